#pragma once
// What the main window's tests share: a panel that records the handlers its
// events reach, and a fixture with its own registry, documents and runtime
// folders in which the document server is registered.

#include "MainPanel.h"
#include "NotifyData.h"
#include "Velmora2MainWindow.h"

#include <QPointer>
#include <QTimer>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// A panel whose handlers of other work only record that they ran, and which
// exposes the state the status display keeps.
class RecordingPanel : public MainPanel {
public:
    using MainPanel::currentSceneLinkIndex;
    using MainPanel::displayOutSceneLink;
    using MainPanel::flashWritingDevices;
    using MainPanel::onlineState;
    using MainPanel::projectPath;
    using MainPanel::sceneLinks;

    QStringList calls;
    // Kind and path of the data each handler was given ("-" for none).
    QStringList payloads;

    // Every event posted to the panel is recorded before it is dispatched.
    struct Posted {
        int code;
        int kind; // -1 without data
        QString path;
        QByteArray record;
    };
    QList<Posted> posted;
    bool dispatch = true;

    void customEvent(QEvent* e) override;

    void deliver();

protected:
    void note(const char* name, NotifyData* data = nullptr, bool withData = false);
    void notifyArea() override { note("notifyArea"); }
    void refreshSceneLinks() override { note("refreshSceneLinks"); }
    void notifySLinkRecall(NotifyData* d) override { note("notifySLinkRecall", d, true); }
    void notifySoloSet(NotifyData* d) override { note("notifySoloSet", d, true); }
    void notifyOpenWnd(NotifyData* d) override { note("notifyOpenWnd", d, true); }
    bool applyAutoSaveSetting() override
    {
        note("applyAutoSaveSetting");
        return true;
    }
    void notifyMessage(NotifyData* d) override { note("notifyMessage", d, true); }
    void notifySyncDir(NotifyData* d) override { note("notifySyncDir", d, true); }
    void notifyAskSyncDir(NotifyData* d) override { note("notifyAskSyncDir", d, true); }
    void restartAddressServer() override { note("restartAddressServer"); }
    void loadProjectFileEvent(const QString& path) override { calls << "loadProjectFileEvent:" + path; }
    void refreshSoloState() override { note("refreshSoloState"); }
    void takeSoloDeviceState(const QString& path, int value) override
    {
        calls << QStringLiteral("takeSoloDeviceState:%1:%2").arg(path).arg(value);
    }
    void actionEventLog_toggled(bool on) override { calls << QStringLiteral("eventLog:%1").arg(on); }
    bool actionSave_activated() override
    {
        calls << "save";
        return true;
    }
};

// The device's state value as the document reports it, delivered.
void postNotifyState(RecordingPanel& panel, int value, const QString& device = QStringLiteral("{M1}/{D1}"));
// A notification with a 32-bit value as its record.
HRESULT notifyWord(MainPanel& panel, const char* event, const QString& path, DWORD value, int size = 4);

// Own registry (with the document server registered), documents folder and
// runtime folder per test; COM initialised; every server released at the end.
class MainFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers the document server into this test's registry; with
    // doubles, stand-ins for the Translator and the editor server too.
    void registerDocument(bool withDoubles = false);
    [[nodiscard]] QProcessEnvironment programEnvironment() const;

    QTemporaryDir dir;
    QString registry;
};

// Answers the modal windows that open while it lives, in order, as a user
// would: each step gets the next one. What each window said is kept as
// "<kind>:<text>" (a message box's icon and text, a dialog's caption); a
// window with no step left is rejected and noted with "unexpected ".
class ModalScript : public QObject {
public:
    using Step = std::function<void(QWidget*)>;
    explicit ModalScript(QList<Step> steps = {});

    // A message box button by the program's code, or a toolkit box's own.
    static Step press(int code);
    static Step pressStandard(int button);
    // The project name dialog: the name typed, the check box set, OK.
    static Step name(const QString& text, bool check = false);
    // The folder dialog: the folder picked.
    static Step folder(const QString& path);
    static Step cancel();

    // A window the script leaves to the test, such as the dialog whose
    // buttons a step is pressing while this script answers its boxes.
    void leaveAlone(QWidget* window) { m_left.append(window); }

    QStringList seen;
    // The name dialog's input state when it showed (text, enabled).
    QString shownName;
    bool nameEditable = true;

private:
    void poll();

    QList<Step> m_steps;
    QPointer<QWidget> m_last;
    QList<QPointer<QWidget>> m_left;
    QTimer m_timer;
};

// The program's own window, its actions untouched, with the document and the
// alert window in reach.
class ProgramWindow : public Velmora2MainWindow {
public:
    using MainPanel::alertDlg;
    using MainPanel::eventList;
    ProgramWindow() : Velmora2MainWindow(nullptr, QString(), kMainWindowFlags, nullptr) {}
};

// The program's main window with the state the tests look at in reach; the
// library picking gives the files the test names unless the test lets the
// window ask.
class DocumentWindow : public Velmora2MainWindow {
public:
    using MainPanel::alertDlg;
    using MainPanel::autoSaveTimer;
    using MainPanel::changeUserPassword;
    using MainPanel::clientServices;
    using MainPanel::deviceMatching;
    using MainPanel::dropEvent;
    using MainPanel::eventList;
    using MainPanel::logOn;
    using MainPanel::onlineState;
    using MainPanel::projectPath;
    using MainPanel::syncDialogFlag;
    DocumentWindow() : Velmora2MainWindow(nullptr, QString(), kMainWindowFlags, nullptr) {}

    QStringList libraries;
    // The window's own library choice instead of `libraries`.
    bool choosesLibraries = false;
    QStringList treeToggles;

protected:
    QStringList selectLibraryFiles() override
    {
        return choosesLibraries ? Velmora2MainWindow::selectLibraryFiles() : libraries;
    }
    void actionTree_toggled(bool on) override { treeToggles << QStringLiteral("tree:%1").arg(on); }
};

// An application preference written through the document.
bool setPreference(IKXClientServices* services, const GUID& kind, DWORD value);
bool setPreferenceText(IKXClientServices* services, const GUID& kind, const QString& text);
QString preferenceText(IKXClientServices* services, const GUID& kind);
// Shows a started main window as the program's start does, and returns once
// the window system has exposed it and the tool windows that wait for its
// first paint have shown; false when it is never exposed.
bool showStarted(QWidget* window);

// Writes a project file again as another program would: the same text in a
// container of its own, so that the setup folder saved with it no longer
// names it. False when it cannot be read or written.
bool rewriteProjectFileOutside(const QString& path);

// MainFixture with the program's window started on the document, shown (a
// box of a hidden window waits for it to show).
class DocumentWindowFixture : public MainFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<DocumentWindow> window;
};
