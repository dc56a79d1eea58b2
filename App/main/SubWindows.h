#pragma once
// The windows of the main program that see every document notification while
// the main window holds them, in the order they are told, and the dialogs it
// opens without tracking them. Each window has its one row (SubWindows.cpp)
// and needs what the row calls: a constructor taking the main window and the
// class name, `bool setDocument(IUnknown*, const QString&)`
// (the preparation; the argument is what the opener hands over, a device key
// or a role number, empty for nothing; false when there is nothing to show)
// and, for a tracked window, a documentNotify of the same form; a window whose
// own design names these otherwise (the tree window) gets row functions that
// call its operations. A window the user can close on its own reports it with
// a signal `shownChanged(bool)`.

#include "KXInterfaces.h"

#include <QDomElement>
#include <QString>

#include <functional>

#include <cstddef>

class QObject;
class QWidget;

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

// The row of an untracked dialog class; null for a name no row has, which is
// a mistake in the opener's table.
const DialogClassRow* dialogClassRow(const char* className);
