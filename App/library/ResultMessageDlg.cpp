/*
 * Shows the two texts handed to setResultText in the form's label and text box, and closes as
 * accepted on OK.
 */
#include "ResultMessageDlg.h"

ResultMessageDlg::ResultMessageDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(186, 176));
    connect(okButton, &QPushButton::clicked, this, &ResultMessageDlg::okButton_clicked);
    // The old toolkit's icon text of a button has no Qt 6 place.
    okButton->setProperty("iconText", QStringLiteral("OK"));
}

ResultMessageDlg::~ResultMessageDlg() = default;

void ResultMessageDlg::okButton_clicked()
{
    accept();
}

void ResultMessageDlg::setResultText(const QString& message, const QString& text)
{
    // Both texts are replaced, not appended, so a second call leaves nothing of the first.
    messageLabel->setText(message);
    resultTextBox->setPlainText(text);
}
