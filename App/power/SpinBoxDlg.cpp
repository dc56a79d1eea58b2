/*
 * Asks for one whole number: setup fills in the texts, the range and the starting value, and value
 * reads the spin box, which keeps its number after OK or Cancel has closed the dialog.
 */
#include "SpinBoxDlg.h"

namespace {

const QSize spinBoxDlgSize(201, 81);

void setLabel(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

} // namespace

SpinBoxDlg::SpinBoxDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(spinBoxDlgSize);
    connect(pushButtonOK, &QPushButton::clicked, this, &SpinBoxDlg::pushButtonOK_clicked);
    connect(pushButtonCalcel, &QPushButton::clicked, this, &SpinBoxDlg::pushButtonCalcel_clicked);
}

SpinBoxDlg::~SpinBoxDlg() = default;

void SpinBoxDlg::setup(const QString& caption, const QString& label, const QString& unit, int maximum, int minimum,
                       int value)
{
    setWindowTitle(caption);
    setLabel(textLabel1, label);
    setLabel(textLabel2, unit);
    // The range goes in before the value, because QSpinBox clamps setValue to the limits then in
    // force: under its default maximum of 99, a 240 would become 99.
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
