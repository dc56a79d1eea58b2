#pragma once
// The custom control panels of the current area: add, delete and rename
// them, choose which open on startup, open or close a panel's window with a
// double-click, and (second page, FullScreenPanels) choose each user's panel
// for full-screen mode. Every change is made on working copies; OK writes
// them in four passes (removals, insertions, every kept panel, the changed
// full-screen choices), each stopping silently at its first failed write,
// and closes as accepted; Cancel writes nothing. Window requests go to the
// editor server at once, through the document's notifications.
//
// A panel row is usable only when the panel is open to the logged-on user's
// role. With nobody logged on that holds for every panel, and the edit right
// is granted, only while the project uses no access management. Its layout
// is the form CustomControlManagerDlg.ui. GUI thread.

#include "FormDialog.h"
#include "GuardedRun.h"
#include "KXData.h"
#include "KXInfo.h"
#include "KXInterfaces.h"
#include "ui_CustomControlManagerDlg.h"

#include <memory>
#include <vector>

class CustomControlNewDlg;
class FullScreenPanels;
class QTreeWidgetItem;

class CustomControlManagerDlg : public FormDialog<Ui_CustomControlManagerDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(CustomControlManagerDlg)
public:
    explicit CustomControlManagerDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                     Qt::WindowFlags flags = {});
    ~CustomControlManagerDlg() override;

    // Takes the host's event list, client services and the editor server,
    // then loads the current area's panels. False (the dialog is not to be
    // shown) when an interface is missing; true otherwise, with only Cancel
    // usable without a host or when loading failed.
    bool initialize(IUnknown* host);
    // The main window's preparation: initialize; the argument is not used.
    bool setDocument(IUnknown* document, const QString& argument = QString());

    // The tri-state row every panel row is a child of.
    [[nodiscard]] QTreeWidgetItem* rootRow() const { return m_root; }
    // The working copy of a panel row; null for the root or no row.
    [[nodiscard]] const tagKXCCPANEL* copyOf(const QTreeWidgetItem* row) const;
    [[nodiscard]] QTreeWidgetItem* rowOf(const QString& label) const;
    [[nodiscard]] bool editRight() const { return m_editRight; }
    [[nodiscard]] FullScreenPanels& fullScreen() const { return *m_fullScreen; }

public slots:
    virtual void pushButtonNew_clicked();
    virtual void pushButtonDelete_clicked();
    virtual void pushButtonOK_clicked();
    virtual void pushButtonCancel_clicked();
    virtual void listViewCustomControl_pressed(QTreeWidgetItem* item, const QPoint& point, int column);
    virtual void listViewCustomControl_itemRenamed(QTreeWidgetItem* item, int column, const QString& text);
    virtual void listViewCustomControl_doubleClicked(QTreeWidgetItem* item);
    virtual void tabWidget_selected(const QString& label);
    virtual void listViewFullScreen_pressed(QTreeWidgetItem* item, const QPoint& point, int column);
    virtual void cmbFullScreen_activated(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The delete question (true for OK) and the run of the New dialog; a
    // test answers them in a subclass.
    virtual bool confirmDelete();
    virtual ModalRunner newDialogRunner();

private:
    struct PanelCopy {
        QTreeWidgetItem* row;
        std::unique_ptr<KXCCPanelInfo> copy;
    };

    void prepareLists();
    bool load();
    void disableAll();
    void fillPanelList();
    QTreeWidgetItem* addPanelRow(const tagKXCCPANEL& panel, bool sortedNaturally);
    [[nodiscard]] PanelCopy* findCopy(const QTreeWidgetItem* row);
    [[nodiscard]] QList<const tagKXCCPANEL*> copies() const;
    void setRowState(QTreeWidgetItem* row, bool on);
    void showRootState();
    void setRowLabel(QTreeWidgetItem* row, const QString& label);
    // Whether the logged-on user's role reaches a panel of this mask.
    [[nodiscard]] bool accessible(DWORD panelRoles) const;
    [[nodiscard]] bool readRoleValue(DWORD& value) const;
    [[nodiscard]] QString panelPath(const GUID& panel) const;
    void sendPanelRequest(const tagKXCCPANEL& panel, bool show);
    [[nodiscard]] bool panelWindowOpen(const GUID& panel) const;
    void writePanels();

    KXComPtr<IUnknown> m_host;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
    KXComPtr<IKXEditor> m_editor;
    KXRoleData m_roles;
    KXUserData m_users;
    KXAreaData m_areas;
    GUID m_area{};
    GUID m_user{};
    bool m_editRight = true;
    // The current area's panels as loaded: what OK compares the copies with.
    KXCCPanelData m_loaded;
    // In the order the rows were made, which is the order OK inserts in.
    std::vector<PanelCopy> m_copies;
    QTreeWidgetItem* m_root = nullptr;
    bool m_rootState = false;
    bool m_accepted = false;
    std::unique_ptr<FullScreenPanels> m_fullScreen;
    // Set while the dialog itself changes a row, which is no user's change.
    bool m_settingRow = false;
    // A click that toggled a check box has been handled as its press.
    bool m_toggledInClick = false;
};
