#include "FormDialog.h"

#include <QDialog>

void FormDialogSteps::nameAndModality(QWidget* widget, const DialogName& name, const char* defaultName, bool modal)
{
    if (name.isGiven())
        widget->setObjectName(name.text());
    else if (defaultName)
        widget->setObjectName(QLatin1String(defaultName));
    if (auto* dialog = qobject_cast<QDialog*>(widget))
        dialog->setModal(modal);
}

void FormDialogSteps::openAtFormSize(QWidget* widget, const QSize& formSize)
{
    widget->resize(formSize.expandedTo(widget->minimumSizeHint()));
}
