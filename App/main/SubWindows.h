#pragma once
// The windows of the main program that see every document notification while
// the main window holds them, in the order they are told, and the dialogs it
// opens without tracking them. Until a window's own work exists its row makes
// a SubWindowPlaceholder; a real window replaces the placeholder in its one
// row (SubWindows.cpp) and needs what the row calls: a constructor taking the
// main window and the class name, `bool setDocument(IUnknown*, const QString&)`
// (the preparation; the argument is what the opener hands over, a device key
// or a role number, empty for nothing; false when there is nothing to show)
// and, for a tracked window, a documentNotify of the same form; a window whose
// own design names these otherwise (the tree window) gets row functions that
// call its operations. A window the user can close on its own reports it with
// a signal `shownChanged(bool)`.

#include "FormDialog.h"
#include "KXInterfaces.h"
#include "ui_SubWindowPlaceholder.h"

#include <QDialog>
#include <QDomElement>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

#include <cstddef>

enum class SubWindowId {
    TreeView,
    SceneMemoryManager,
    SceneLinkDlg,
    EventLogDlg,
    DeviceInformationDlg,
    UtilityDlg,
    FirmwareUpdateDlg,
    SynchronizationDlg,
    AccessManagementDlg,
    SPLibraryManagerDlg,
    ReconstructFromDeviceDlg,
    NewAlertSetup,
    WordClockDlg,
    ExternalDevicePortDlg,
    NotifyMessageDlg,
    PowerSequenceSetupDlg,
    ClockSetupDlg,
};
inline constexpr std::size_t subWindowCount = 17;

struct SubWindowRow {
    SubWindowId id;
    const char* className;
    QWidget* (*create)(QWidget* mainWindow, const char* className);
    void (*notify)(QWidget* window, const GUID* event, tagKXSTR* path, int size, const void* data);
    bool (*prepare)(QWidget* window, IUnknown* document, const QString& argument);
    // The window's own layout in its element of the panel state; null for a
    // window that keeps none there.
    void (*saveState)(QWidget* window, QDomElement element);
    void (*loadState)(QWidget* window, QDomElement element);
    // Connects the window's shownChanged(bool) to report; null for a window
    // without it.
    void (*reportShown)(QWidget* window, QObject* context, std::function<void(bool)> report);
    // Hands the scene manager the device to show; null for every other
    // window.
    void (*setCurrentDevice)(QWidget* window, const QString& deviceKey);
};

// In the order the windows are told; one row per SubWindowId.
extern const SubWindowRow subWindowTable[subWindowCount];

// A dialog the main window opens, runs and deletes without telling it the
// document's notifications.
struct DialogClassRow {
    const char* className;
    QWidget* (*create)(QWidget* mainWindow, const char* className);
    bool (*prepare)(QWidget* window, IUnknown* document, const QString& argument);
};

// The row of an untracked dialog class; one that has none makes a placeholder.
const DialogClassRow& dialogClassRow(const char* className);

// A window or dialog whose own work is not built yet. It says in its title
// and its text which window it stands for, counts what reaches it, records
// what it was handed and answers its preparation as scripted for its class
// (true unless scripted). Run, it shows itself modal until the user closes
// it, or, while `scripted`, answers at once as scripted (Rejected unless
// scripted).
class SubWindowPlaceholder : public FormDialog<Ui_SubWindowPlaceholder> {
    Q_OBJECT
    Q_DISABLE_COPY(SubWindowPlaceholder)
public:
    SubWindowPlaceholder(QWidget* parent, const char* className);

    void documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data);
    // The preparation every dialog of the main program gets first; argument
    // is what the opener hands over with the document (a device key, a role
    // number), empty for nothing.
    bool setDocument(IUnknown* document, const QString& argument = QString());
    int exec() override;
    // The title and the text name the window the placeholder stands for.
    void languageChange() override;

    [[nodiscard]] QString className() const { return m_className; }
    [[nodiscard]] int notificationCount() const { return m_notifications; }
    [[nodiscard]] GUID lastEvent() const { return m_lastEvent; }
    [[nodiscard]] QStringList preparations() const { return m_preparations; }
    [[nodiscard]] int runs() const { return m_runs; }

    // Global order of the notifications the placeholders took, so that the
    // order of telling can be seen; every call counts one.
    static int sequence;
    [[nodiscard]] int lastSequence() const { return m_lastSequence; }

    // The name a placeholder shows for its class: the class name itself.
    [[nodiscard]] static QString windowName(const QString& className);

    // Whether a run answers at once as scripted instead of showing; set by
    // the tests, which have nobody to close the window.
    static bool scripted;
    // What setDocument and exec of a class answer; cleared by resetScript.
    static QHash<QString, bool> preparedAnswer;
    static QHash<QString, int> runAnswer;
    // "<class>:<argument>" of every setDocument and "<class>:run" of every
    // exec of any placeholder, in order.
    static QStringList journal;
    // What happens while a placeholder runs, as if the user did it then.
    static std::function<void(SubWindowPlaceholder*)> whileRunning;
    static void resetScript();

signals:
    // The user closed the window with its own close button.
    void shownChanged(bool on);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_className;
    int m_notifications = 0;
    int m_lastSequence = 0;
    int m_runs = 0;
    GUID m_lastEvent{};
    QStringList m_preparations;
};
