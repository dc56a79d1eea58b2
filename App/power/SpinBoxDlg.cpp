#include "SpinBoxDlg.h"

namespace {

const QSize spinBoxDlgSize(201, 81);

void setLabel(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

} // namespace

SpinBoxDlg::SpinBoxDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setupUi(this);
    setObjectName(name ? QLatin1String(name) : QLatin1String("SpinBoxDlg"));
    setModal(modal);
    languageChange();
    resize(spinBoxDlgSize.expandedTo(minimumSizeHint()));
    connect(pushButtonOK, &QPushButton::clicked, this, &SpinBoxDlg::pushButtonOK_clicked);
    connect(pushButtonCalcel, &QPushButton::clicked, this, &SpinBoxDlg::pushButtonCalcel_clicked);
}

SpinBoxDlg::~SpinBoxDlg() = default;

void SpinBoxDlg::languageChange()
{
    retranslateUi(this);
    textLabel1->clear();
    textLabel2->clear();
}

void SpinBoxDlg::setup(const QString& caption, const QString& label, const QString& unit, int maximum, int minimum,
                       int value)
{
    setWindowTitle(caption);
    setLabel(textLabel1, label);
    setLabel(textLabel2, unit);
    spinBoxVal->setMaximum(maximum);
    spinBoxVal->setMinimum(minimum);
    spinBoxVal->setValue(value);
}

int SpinBoxDlg::value() const
{
    return spinBoxVal->value();
}

void SpinBoxDlg::pushButtonOK_clicked()
{
    accept();
}

void SpinBoxDlg::pushButtonCalcel_clicked()
{
    reject();
}
