/*
 * Guards two ways of ending the dialog: closeEvent() and reject() both ask isCloseButtonEnabled()
 * first, so a change to one check needs the same change in the other.
 */
#include "MyProgressDialog.h"

#include <QCloseEvent>

MyProgressDialog::MyProgressDialog(QWidget* parent, const QString& name, bool modal, Qt::WindowFlags flags)
    : CodeLayoutDialog(name, nullptr, modal, parent, flags)
{
}

MyProgressDialog::MyProgressDialog(const QString& labelText, const QString& cancelButtonText, int totalSteps,
                                   QWidget* parent, const QString& name, bool modal, Qt::WindowFlags flags)
    : CodeLayoutDialog(name, nullptr, modal, labelText, cancelButtonText, 0, totalSteps, parent, flags)
{
}

MyProgressDialog::~MyProgressDialog() = default;

void MyProgressDialog::closeEvent(QCloseEvent* e)
{
    // A disabled Close refuses the window's own close request as well.
    if (!isCloseButtonEnabled()) {
        e->ignore();
        return;
    }
    // QProgressDialog's own closeEvent() is not called, so closing the window this way emits no
    // canceled() signal.
    QDialog::accept();
}

void MyProgressDialog::reject()
{
    if (isCloseButtonEnabled())
        QProgressDialog::reject();
}
