/*
 * Each button stores its answer before it closes the box, so the caller runs the box first and
 * reads answer() afterwards. Both Yes buttons close it as accepted, No and Cancel as rejected, so
 * the dialog's result alone does not tell the four apart.
 */
#include "OverwriteMessageBox.h"

#include <QApplication>
#include <QStyle>

OverwriteMessageBox::OverwriteMessageBox(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(370, 90));
    connect(yesButton, &QPushButton::clicked, this, &OverwriteMessageBox::yesButton_clicked);
    connect(yesAllButton, &QPushButton::clicked, this, &OverwriteMessageBox::yesAllButton_clicked);
    connect(noButton, &QPushButton::clicked, this, &OverwriteMessageBox::noButton_clicked);
    connect(cancelButton, &QPushButton::clicked, this, &OverwriteMessageBox::cancelButton_clicked);
}

OverwriteMessageBox::~OverwriteMessageBox() = default;

void OverwriteMessageBox::yesButton_clicked()
{
    m_answer = Yes;
    accept();
}

void OverwriteMessageBox::yesAllButton_clicked()
{
    m_answer = YesAll;
    accept();
}

void OverwriteMessageBox::noButton_clicked()
{
    m_answer = No;
    // The base is called by name: this class's own reject() would turn the No just stored into
    // Cancel.
    QDialog::reject();
}

void OverwriteMessageBox::cancelButton_clicked()
{
    m_answer = Cancel;
    QDialog::reject();
}

void OverwriteMessageBox::reject()
{
    m_answer = Cancel;
    QDialog::reject();
}

void OverwriteMessageBox::setDialogText(const QString& upperText, const QString& fileName)
{
    overwriteWarningText->setAlignment(Qt::AlignCenter);
    fileNameText->setAlignment(Qt::AlignCenter);
    overwriteWarningText->setText(upperText);
    fileNameText->setText(fileName);
    // The icon is requested as a square of the label's width.
    const int side = pixmapLabel1->width();
    pixmapLabel1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(side, side));
}
