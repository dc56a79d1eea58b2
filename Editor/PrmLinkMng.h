#pragma once
// The parameter-link manager of the editor manager. Its link dialog does not
// exist yet, so nothing here shows or stores one.

#include <QObject>

class CKXEditorMngCore;

class CPrmLinkMng : public QObject {
public:
    explicit CPrmLinkMng(CKXEditorMngCore* mng);
    Q_DISABLE_COPY(CPrmLinkMng)

    // Shows (true) or hides (false) the link dialog when it exists.
    void showLinkDialog(bool show);
    // Stores the link dialog's geometry as a document preference when the
    // dialog exists.
    void storeDialogGeometry();
    // Shows the page of the selected link kind again when the dialog exists.
    void refreshDialog();

private:
    [[maybe_unused]] CKXEditorMngCore* m_mng;
};
