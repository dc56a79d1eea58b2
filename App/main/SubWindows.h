#pragma once
// The windows of the main program that see every document notification while
// the main window holds them, in the order they are told. Until a window's own
// work exists its row makes a SubWindowPlaceholder; a real window replaces the
// placeholder in its one row of subWindowTable (SubWindows.cpp) and needs a
// documentNotify of the same form.

#include "KXInterfaces.h"

#include <QString>
#include <QWidget>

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
    QWidget* (*create)(QWidget* mainWindow);
    void (*notify)(QWidget* window, const GUID* event, tagKXSTR* path, int size, const void* data);
};

// In the order the windows are told; one row per SubWindowId.
extern const SubWindowRow subWindowTable[subWindowCount];

// A window whose own work is not built yet: hidden, it counts what reaches it.
class SubWindowPlaceholder : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(SubWindowPlaceholder)
public:
    explicit SubWindowPlaceholder(QWidget* parent);

    void documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data);
    [[nodiscard]] int notificationCount() const { return m_notifications; }
    [[nodiscard]] GUID lastEvent() const { return m_lastEvent; }

    // Global order of the notifications the placeholders took, so that the
    // order of telling can be seen; every call counts one.
    static int sequence;
    [[nodiscard]] int lastSequence() const { return m_lastSequence; }

private:
    int m_notifications = 0;
    int m_lastSequence = 0;
    GUID m_lastEvent{};
};
