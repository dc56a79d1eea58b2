#pragma once
// The custom control panels of the current area in the View menu: listed by
// name, marked while the editor shows them, greyed for roles that may not
// use them; the editor opens and closes them on a window request. It also
// reopens the panels the panel state names. It owns the panel list, its menu
// entries and the list to reopen; the menu and its two fixed actions it is
// given. GUI thread.

#include "KXInterfaces.h"

#include <QMap>
#include <QObject>
#include <QStringList>

class KXCCPanelInfo;
class MainDocument;
class QAction;
class QDomElement;
class QMenu;
struct tagKXCCPANEL;

class CustomPanelMenu : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(CustomPanelMenu)
public:
    // The window's menu and actions the panel list drives.
    struct Controls {
        QMenu* viewMenu = nullptr;
        QMenu* menu = nullptr;
        QAction* newPanel = nullptr;
        QAction* viewCreator = nullptr;
    };
    // The state the window also names as its own (MainPanel.h).
    struct State {
        // The current area's panels sorted by name, by position; owned.
        QMap<int, KXCCPanelInfo*> panels;
        // One action per listed panel, by position; owned.
        QMap<int, QAction*> panelActions;
        // The GUID texts of the panels to reopen, from the panel state.
        QStringList ccPanelsToOpen;
    };

    explicit CustomPanelMenu(const MainDocument& document);
    ~CustomPanelMenu() override;

    void setControls(const Controls& controls);
    [[nodiscard]] State& state() { return m_state; }

    bool loadPanelList();
    void rebuildPanelMenu();
    // The item of id (position + 1): an open panel closes, another opens.
    void openCCPanel(int id);
    void openPanel(const tagKXCCPANEL& panel, bool open);
    void openCCPanelFromOpenList();
    bool panelRoleAllowed(const tagKXCCPANEL& panel, bool& allowed);
    // Whether the editor shows the panel; false when it cannot tell.
    bool isPanelOpen(const tagKXCCPANEL& panel, bool& open);
    // The user's role id in the area (1, 2, 4 or 8; 0 the role with every
    // right).
    bool readUserRole(const GUID& user, const GUID& area, DWORD& roleId);
    // The role number of the logged-on user in the current area; false
    // without a current area or a role to read.
    bool currentRoleNumber(DWORD& roleNumber);
    // Whether the logged-on user may create panels (see DECISIONS on access).
    [[nodiscard]] bool mayCreatePanels();
    [[nodiscard]] QStringList panelNames() const;
    // The panel button: the View menu's entry taken out, the list reloaded
    // and the submenu shown at the pointer.
    void popUp();

    // The panel state's "CCPanelOpen": the open panels written, the list to
    // reopen read.
    void saveOpenPanels(QDomElement& element);
    void setOpenList(const QDomElement& element);

private:
    bool sendPanelRequest(const tagKXCCPANEL& panel, bool open, DWORD from);
    void clearPanels();
    void clearActions();

    const MainDocument& m_document;
    Controls m_controls;
    State m_state;
};
