#pragma once
// The tree's dialogs are forms generated from their descriptions: each is
// built with the object name and modality its creator asks for, gets its
// texts, and opens at the form's size or at the least its layout needs,
// whichever is larger.

#include <QLatin1String>
#include <QSize>

template <typename Dialog>
void buildTreeDialog(Dialog& dialog, const char* name, bool modal, const QSize& formSize)
{
    if (name)
        dialog.setObjectName(QLatin1String(name));
    dialog.setModal(modal);
    dialog.setupUi(&dialog);
    dialog.retranslateUi(&dialog);
    dialog.resize(formSize.expandedTo(dialog.minimumSizeHint()));
}
