#pragma once
// The main window's status display: the caption with the open project's name
// and the mark of unsaved changes, the busy lamp at the right of the menu bar
// while a device writes its flash memory, the online image of the
// synchronisation button, the device states with the overall online state,
// and the enabling of the controls the logged-on user's rights allow. It owns
// the device states and the lamp; the window's controls it is given. GUI
// thread.

#include "FileStamp.h"
#include "KXInterfaces.h"
#include "OnlineState.h"

#include <array>

#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>

class MainDocument;
class PushButton;
class QAction;
class QLabel;
class QMenuBar;
struct tagKXCUR;

class StatusDisplay : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(StatusDisplay)
public:
    // The window's controls the display drives.
    struct Controls {
        QMenuBar* menuBar = nullptr;
        PushButton* syncButton = nullptr;
        PushButton* sceneLinkListButton = nullptr;
        PushButton* eventLogButton = nullptr;
        QAction* save = nullptr;
        QAction* saveAs = nullptr;
        QAction* firmwareUpdate = nullptr;
        QAction* recoveryUpdate = nullptr;
        QAction* eventLog = nullptr;
        QAction* utility = nullptr;
        QAction* libraryConverter = nullptr;
    };
    // The state the window also names as its own (MainPanel.h).
    struct State {
        OnlineState onlineState = OnlineState::Lost;
        // The last non-zero state value reported per device path; changed
        // only through takeDeviceState, which keeps the counts beside it.
        QMap<QString, int> deviceStates;
        // The devices' managers that reported flash writing on.
        QStringList flashWritingDevices;
        QLabel* busyLamp = nullptr;
        int busyLampMenuId = 0;
    };

    explicit StatusDisplay(const MainDocument& document);
    ~StatusDisplay() override;

    void setControls(const Controls& controls);
    [[nodiscard]] State& state() { return m_state; }
    [[nodiscard]] OnlineState onlineState() const { return m_state.onlineState; }
    [[nodiscard]] bool busyLampOn() const { return m_busyLampOn; }

    // The caption "Tarnel - <folder's name>" ("Untitled" for none) and the
    // busy lamp's picture.
    void showProjectName(QString path, bool busy);
    void showUserName();
    void showSyncState(int state);
    void showUserSecurity(DWORD security);
    // The controls by the role's rights. An event log shown to a user
    // without the right is switched off through eventLogToggled.
    void showRoleRights(DWORD security);
    void showLibraryConverter(bool on);
    // The reads behind the display: the current user's name and access
    // value, and the rights of the user's role in the current area.
    bool readUserName(QString& name) const;
    bool readUserSecurity(DWORD& security) const;
    bool readRoleRights(DWORD& rights) const;
    // The rights of the user's role in the area (see DECISIONS on access).
    bool getRoleSecurity(const GUID& user, const GUID& area, DWORD& rights) const;

    // A device's state value: the overall state follows; true when the
    // devices went offline and the lamp is to go out with them.
    bool takeDeviceState(const QString& device, int value);
    // A device's manager reports flash writing on or off: true when the lamp
    // changes.
    bool takeFlashWriting(const QString& manager, bool writing);
    void deviceSetupMenuAboutToShow();
    // Asks the document for its modified flag once the call that led here
    // has ended.
    void scheduleModifiedMark();

signals:
    // The event log's action changed with the rights; the window's toggle
    // slot follows it.
    void eventLogToggled(bool on);

private:
    // How many devices of deviceStates hold each of the four states, so that
    // a state notification finds the highest without walking every device:
    // a search or Going Online reports each device several times.
    std::array<int, 4> m_stateCounts{};

    // A picture decoded from its file, with the file's stamp then.
    struct KeptPicture {
        QString path;
        bool there = false;
        FileStamp stamp;
        QPixmap pixmap;
    };

    void refreshModifiedMark();
    // The picture of the file, decoded again only when the file changed:
    // Going Online changes the state of every device several times, and
    // decoding the button's picture for each was a fifth of the display's
    // work.
    [[nodiscard]] QPixmap syncPicture(const QString& path, bool online);

    const MainDocument& m_document;
    Controls m_controls;
    State m_state;
    bool m_busyLampOn = false;
    bool m_modifiedMarkPending = false;
    // Offline [0] and online [1].
    KeptPicture m_syncPictures[2];
};
