#pragma once
// The name and start-up choice of a new custom control panel. The panel's
// roles are not the user's to choose: the role of its creator is granted, by
// a checked and disabled row of the (never visible) role list. Two callers:
// the panel manager reads the name, the choice and the role rows and keeps
// the panel until its own OK; the main window's command calls createPanel
// after an accepted run, which inserts the panel into the current area at
// once. The title bar's close button does nothing: the dialog ends through
// OK or Cancel. Its layout is the form CustomControlNewDlg.ui. GUI thread.

#include "FormDialog.h"
#include "KXInterfaces.h"
#include "ui_CustomControlNewDlg.h"

#include <QList>
#include <QStringList>

class QTreeWidgetItem;

class CustomControlNewDlg : public FormDialog<Ui_CustomControlNewDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(CustomControlNewDlg)
public:
    explicit CustomControlNewDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                 Qt::WindowFlags flags = {});
    ~CustomControlNewDlg() override;

    // Takes the host's event list and client services and fills the role
    // rows, checking (and disabling) the row of roleNumber (0: none). False
    // without a host, an interface or a readable role list.
    bool initialize(IUnknown* host, int roleNumber);
    // The main window's preparation: argument is the creator's role number
    // in decimal. The names the new one must not repeat come apart, as a
    // list: a name may hold any character.
    bool setDocument(IUnknown* document, const QString& argument);
    void setExistingNames(const QStringList& names);

    // The name as typed, not trimmed.
    [[nodiscard]] QString panelName() const;
    [[nodiscard]] bool openOnStartup() const;
    // The rows of roles 1 to 4, in that order.
    [[nodiscard]] const QList<QTreeWidgetItem*>& roleRows() const { return m_roleRows; }
    // The role mask of the checked rows: 1, 2, 4 and 8 for the first four.
    [[nodiscard]] DWORD roleMask() const;

    // Frees what out holds and fills it with a new panel: a new Id, the name,
    // Open 1 or 0 and the role mask. Always true.
    bool panelRecord(tagKXCCPANEL& out) const;
    // panelRecord, inserted into the current area; on success a deep copy in
    // out (the caller frees it with freeCCPanelRecord). False, out untouched,
    // when the current area cannot be read or the insert fails.
    bool createPanel(tagKXCCPANEL& out);

public slots:
    virtual void lineEditName_textChanged(const QString& text);
    virtual void pushButtonOK_clicked();
    virtual void pushButtonCancel_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The warning the dialog shows; a test answers it in a subclass.
    virtual void showWarning(const QString& text);

private:
    void clear();
    bool fillRoles(int roleNumber);

    KXComPtr<IUnknown> m_host;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
    QList<QTreeWidgetItem*> m_roleRows;
    QStringList m_existingNames;
};
