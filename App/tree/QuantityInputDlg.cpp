#include "QuantityInputDlg.h"

#include "HexSpinBox.h"
#include "MyMessageBox.h"
#include "TreeDialogForm.h"

#include <algorithm>

namespace {

// The hexadecimal box is wider than the decimal one: the form gets less
// height and at least what its layout needs.
const QSize formSize(254, 233);
const QSize hexFormSize(254, 224);

} // namespace

CQuantityInputDlg::CQuantityInputDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    buildTreeDialog(*this, name, modal, formSize);
    m_hexStartBox = nullptr;
}

CQuantityInputDlg::~CQuantityInputDlg() = default;

void CQuantityInputDlg::languageChange()
{
    retranslateUi(this);
}

bool CQuantityInputDlg::setRange(unsigned maxCount, const QString& range, const QList<ulong>& freeIds, int start,
                                 bool hex)
{
    m_quantSpnBox->setMinimum(1);
    m_quantSpnBox->setMaximum(int(maxCount));
    m_quantSpnBox->setValue(1);
    m_firstId = range.section(QLatin1Char('/'), 0, 0).toInt();
    m_lastId = range.section(QLatin1Char('/'), 1, 1).toInt();
    m_maxCount = maxCount;
    m_startIDSpinBox->setMinimum(m_firstId);
    m_startIDSpinBox->setMaximum(m_lastId);
    m_startIDSpinBox->setValue(start);
    m_allowedIds = freeIds;
    if (hex) {
        m_startIDSpinBox->hide();
        m_hexStartBox = new HexSpinBox(this);
        m_hexStartBox->setMinimum(m_firstId);
        m_hexStartBox->setMaximum(m_lastId);
        m_hexStartBox->setValue(start);
        layout3->addWidget(m_hexStartBox);
        resize(hexFormSize.expandedTo(minimumSizeHint()));
        connect(m_hexStartBox, &QSpinBox::valueChanged, this, &CQuantityInputDlg::startValueChanged);
    }
    // The spin box reports no change when the start is already its value:
    // the limit must hold all the same.
    startValueChanged();
    return true;
}

int CQuantityInputDlg::startValue() const
{
    return m_hexStartBox ? m_hexStartBox->value() : m_startIDSpinBox->value();
}

void CQuantityInputDlg::startValueChanged()
{
    const long room = long(m_lastId) - startValue() + 1;
    m_quantSpnBox->setMaximum(int(std::min<long>(long(m_maxCount), room)));
}

void CQuantityInputDlg::accept()
{
    const int count = m_quantSpnBox->value();
    const int start = startValue();
    m_result.clear();
    for (int id = start; id < start + count; ++id) {
        if (id < 0 || !m_allowedIds.contains(ulong(id))) {
            m_result.clear();
            warningBoxWithTexts(this, tr("Same device ID already exists."));
            return;
        }
        m_result.append(ulong(id));
    }
    QDialog::accept();
}
