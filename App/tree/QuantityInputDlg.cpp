#include "QuantityInputDlg.h"

#include "HexSpinBox.h"
#include "MyMessageBox.h"

#include <QLineEdit>

#include <algorithm>

namespace {

// The hexadecimal box is wider than the decimal one: the form gets less
// height and at least what its layout needs.
const QSize quantityInputDlgFormSize(254, 233);
const QSize hexFormSize(254, 224);

// The hexadecimal start box refuses an ID above its range as the decimal one
// does, where its base would take it and clamp it without a word; one below
// the range is unfinished input, as in the decimal box. Its own display
// ("0Ah") counts as a finished entry.
class HexStartBox final : public HexSpinBox {
public:
    using HexSpinBox::HexSpinBox;

protected:
    QValidator::State validate(QString& input, int& pos) const override
    {
        QString digits = input;
        if (digits.endsWith(QLatin1Char('h')))
            digits.chop(1);
        int digitsPos = std::min(pos, int(digits.size()));
        const QValidator::State state = HexSpinBox::validate(digits, digitsPos);
        if (state == QValidator::Invalid)
            return state;
        bool number = false;
        const qulonglong id = digits.toULongLong(&number, 16);
        if (!number || id < qulonglong(std::max(minimum(), 0)))
            return QValidator::Intermediate;
        return id > qulonglong(std::max(maximum(), 0)) ? QValidator::Invalid : state;
    }
};

} // namespace

CQuantityInputDlg::CQuantityInputDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(quantityInputDlgFormSize);
    m_hexStartBox = nullptr;
    // Room for a reason of two lines, so that the rows stay put when one
    // shows.
    m_reasonLabel->setMinimumHeight(2 * m_reasonLabel->fontMetrics().lineSpacing());
    watchEntry(m_startIDSpinBox);
    watchEntry(m_quantSpnBox);
}

CQuantityInputDlg::~CQuantityInputDlg() = default;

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
        m_hexStartBox = new HexStartBox(this);
        m_hexStartBox->setMinimum(m_firstId);
        m_hexStartBox->setMaximum(m_lastId);
        m_hexStartBox->setValue(start);
        layout3->addWidget(m_hexStartBox);
        resize(hexFormSize.expandedTo(minimumSizeHint()));
        connect(m_hexStartBox, &QSpinBox::valueChanged, this, &CQuantityInputDlg::startValueChanged);
        watchEntry(m_hexStartBox);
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
    const int count = m_quantSpnBox->value();
    const long room = long(m_lastId) - startValue() + 1;
    m_quantSpnBox->setMaximum(int(std::min<long>(long(m_maxCount), room)));
    // The box lowers the number on its own; the user hears why.
    if (m_quantSpnBox->value() < count)
        m_reasonLabel->setText(rangeReason(m_quantSpnBox));
}

QString CQuantityInputDlg::idText(int id) const
{
    return m_hexStartBox ? m_hexStartBox->mapValueToText(id) : QString::number(id);
}

QString CQuantityInputDlg::rangeReason(const QAbstractSpinBox* box) const
{
    if (box == m_quantSpnBox)
        return tr("The number of devices must be from %1 to %2.")
            .arg(m_quantSpnBox->minimum())
            .arg(m_quantSpnBox->maximum());
    return tr("The ID must be from %1 to %2.").arg(idText(m_firstId), idText(m_lastId));
}

void CQuantityInputDlg::noteEntry(QAbstractSpinBox* box)
{
    m_reasonLabel->setText(rangeReason(box));
    m_unsettled = box->hasAcceptableInput() ? nullptr : box;
}

void CQuantityInputDlg::watchEntry(QAbstractSpinBox* box)
{
    auto* edit = box->findChild<QLineEdit*>();
    if (!edit)
        return;
    connect(edit, &QLineEdit::inputRejected, this, [this, box] { noteEntry(box); });
    connect(edit, &QLineEdit::textEdited, this, [this, box] {
        if (!box->hasAcceptableInput()) {
            noteEntry(box);
            return;
        }
        m_reasonLabel->clear();
        m_unsettled = nullptr;
    });
}

void CQuantityInputDlg::accept()
{
    if (m_unsettled) {
        // The box has just put its value back: say why, and let the user
        // see what OK would take.
        const QString reason = rangeReason(m_unsettled);
        m_unsettled = nullptr;
        warningBoxWithTexts(this, reason);
        return;
    }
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
