#pragma once
// The windows the main window holds: the table of sub-windows that hear the
// document's notifications while held (the tool windows made for each project,
// two of them only once first wanted and at the start the others once the
// main window is first exposed, and the dialogs open at most once), the
// alert window, showing and hiding the five tool windows in step with their
// actions and panel buttons, where the windows stand (beside the main window,
// and as the panel state places them) and the tool windows' parts of the panel
// state. It owns the window table, the alert window, the splash screen's
// pointer and the event log folder; the actions and buttons it is given. GUI
// thread.

#include "KXInterfaces.h"
#include "SubWindows.h"

#include <QDomElement>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <cstddef>

class AlertDlg;
class MainDocument;
class NotifyData;
class PushButton;
class QAction;
class QSplashScreen;

class SubWindowHost : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(SubWindowHost)
public:
    // The action and the panel button of a tool window.
    struct ToolControls {
        QAction* action = nullptr;
        PushButton* button = nullptr;
    };
    // The state the window also names as its own (MainPanel.h).
    struct State {
        // Built once at start, kept for the event log window; owned.
        AlertDlg* alertDlg = nullptr;
        bool subWindowsCreated = false;
    };

    explicit SubWindowHost(const MainDocument& document);
    ~SubWindowHost() override;

    [[nodiscard]] State& state() { return m_state; }
    void makeAlertWindow();
    // The controls of a tool window (tree, event log, device information,
    // scene manager, scene link manager).
    void setToolControls(SubWindowId id, const ToolControls& controls);

    // The window of a row of the table; null while not held, as a window of
    // the project is while it waits to be wanted.
    [[nodiscard]] QWidget* subWindow(SubWindowId id) const { return m_windows[std::size_t(id)]; }
    // The window of a row, a window of the project that waits made now; null
    // where there is none, and for a window waiting for the main window's
    // expose while a write of this thread holds the document.
    [[nodiscard]] QWidget* window(SubWindowId id);
    // Tells every held window the notification, in the table's order.
    void tellWindows(const GUID* event, tagKXSTR* path, int size, const void* data);
    // Makes the windows of a project anew (windowMade for each, once it has
    // the document); the ones whose contents the document alone gives wait
    // until first wanted (window). At the start, with the main window not yet
    // shown, the others wait for makeWindowsAfterExpose, or for the first
    // notification or caller that wants one.
    void createProjectWindows();
    void makeWindowsAfterExpose();
    // The tool windows whose actions are on show, once placed.
    void showCheckedToolWindows();
    // Hides the splash screen the first time the windows are made.
    void finishCreation();
    // A dialog of the table for the opener to run, held from now until it is
    // deleted; null while one is held already.
    [[nodiscard]] QWidget* makeTracked(SubWindowId id);
    void deleteWindows();

    // The tool windows: show or hide by the action, follow the window's own
    // report, set the button as the action is.
    void toggleToolWindow(SubWindowId id, bool on);
    void toolWindowReported(SubWindowId id, bool on);
    void toolButtonReleased(SubWindowId id);
    void showSceneLinkManager();
    // Hands the scene manager the device it is to show.
    void setCurrentDevice(const QString& deviceKey);
    // The notification message window shows a message, made first when
    // missing.
    void showNotification(NotifyData* data);
    // The tree window shows and selects a device.
    void showDeviceInTree(const QString& device);

    void setSplashScreen(QSplashScreen* splash);
    [[nodiscard]] QSplashScreen* splashScreen() const { return m_splash; }
    void hideSplash();

    // Where the windows stand: the main window at the work area's top left,
    // the tree below its frame, the messages right of it and the other tool
    // windows below it, each unless the panel state placed it.
    void placeWindows();
    // The main window moved: once the window system framed it, the windows
    // beside it are placed again.
    void mainWindowMoved();
    // The parts of the panel state the windows keep: their elements with
    // "show", the main window's geometry, and the event log folder.
    void writeToolWindows(QDomElement& root);
    // The window of the element reads its own layout from it.
    void readToolWindowState(const QDomElement& element);
    // Whether a project's panel state restores the visibility of the
    // element's window, and which window that is.
    [[nodiscard]] static bool restoresVisibility(const QString& element, SubWindowId& id);
    void fitToolWindow(const QString& element);
    void writeMainPanelGeometry(QDomElement& root);
    void readMainPanelGeometry(QDomElement& root);
    [[nodiscard]] static QPoint fitToScreen(const QRect& frame);
    [[nodiscard]] static bool readShowFlag(const QDomElement& element);
    // The element's "show": "1" for a window shown, else "0".
    static void saveDlgState(QDomElement element, bool show);
    [[nodiscard]] const QString& logFolder() const { return m_logPath; }
    void setLogFolder(const QString& folder) { m_logPath = folder; }

signals:
    // A window of the table was made and handed the document: the main
    // window connects to it.
    void windowMade(SubWindowId id, QWidget* window);

private:
    // Deletes a held window unheard: the tree window reports hiding as it
    // goes, which must not turn off the action of the window that follows it.
    void deleteSubWindow(QPointer<QWidget>& held);
    void placeBesideMainWindow();
    void placeBeside(SubWindowId id);
    [[nodiscard]] static bool madeWhenWanted(SubWindowId id);
    void makeProjectWindow(SubWindowId id);
    // The windows waiting for the expose made now, unless a write of this
    // thread holds the document.
    void makeWindowsWhenReadable();
    // A window waiting made now, placed and given the layouts it waited with.
    void makeWaiting(SubWindowId id);
    void forgetWaitingWindows();
    static void fitToScreenNow(QWidget* window);

    const MainDocument& m_document;
    State m_state;
    std::array<QPointer<QWidget>, subWindowCount> m_windows{};
    std::array<ToolControls, subWindowCount> m_tools{};
    // The project's windows not made until wanted, and the panel state's
    // elements they read once made, in the order they were given.
    std::array<bool, subWindowCount> m_waiting{};
    std::array<QList<QDomElement>, subWindowCount> m_waitingLayouts{};
    // The windows made with the project are still waiting.
    bool m_madeWithProjectWaiting = false;
    QString m_projectLogPath;
    // The program deletes its splash once the window shows.
    QPointer<QSplashScreen> m_splash;
    QString m_logPath;
    // The windows beside the main window wait for its frame to stand beside
    // it.
    bool m_besidePending = false;
    // The windows the panel state placed, which keep that place.
    std::array<bool, subWindowCount> m_storedPlace{};
};
