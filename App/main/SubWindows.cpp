#include "SubWindows.h"

namespace {

template <class W>
QWidget* makeWindow(QWidget* mainWindow)
{
    return new W(mainWindow);
}

template <class W>
void tellWindow(QWidget* window, const GUID* event, tagKXSTR* path, int size, const void* data)
{
    static_cast<W*>(window)->documentNotify(event, path, size, data);
}

template <class W>
constexpr SubWindowRow row(SubWindowId id, const char* className)
{
    return {id, className, &makeWindow<W>, &tellWindow<W>};
}

} // namespace

const SubWindowRow subWindowTable[subWindowCount] = {
    row<SubWindowPlaceholder>(SubWindowId::TreeView, "CTreeView"),
    row<SubWindowPlaceholder>(SubWindowId::SceneMemoryManager, "SceneMemoryManager"),
    row<SubWindowPlaceholder>(SubWindowId::SceneLinkDlg, "SceneLinkDlg"),
    row<SubWindowPlaceholder>(SubWindowId::EventLogDlg, "EventLogDlg"),
    row<SubWindowPlaceholder>(SubWindowId::DeviceInformationDlg, "DeviceInformationDlg"),
    row<SubWindowPlaceholder>(SubWindowId::UtilityDlg, "UtilityDlg"),
    row<SubWindowPlaceholder>(SubWindowId::FirmwareUpdateDlg, "FirmwareUpdateDlg"),
    row<SubWindowPlaceholder>(SubWindowId::SynchronizationDlg, "SynchronizationDlg"),
    row<SubWindowPlaceholder>(SubWindowId::AccessManagementDlg, "AccessManagementDlg"),
    row<SubWindowPlaceholder>(SubWindowId::SPLibraryManagerDlg, "SPLibraryManagerDlg"),
    row<SubWindowPlaceholder>(SubWindowId::ReconstructFromDeviceDlg, "ReconstructFromDeviceDlg"),
    row<SubWindowPlaceholder>(SubWindowId::NewAlertSetup, "NewAlertSetup"),
    row<SubWindowPlaceholder>(SubWindowId::WordClockDlg, "WordClockDlg"),
    row<SubWindowPlaceholder>(SubWindowId::ExternalDevicePortDlg, "ExternalDevicePortDlg"),
    row<SubWindowPlaceholder>(SubWindowId::NotifyMessageDlg, "NotifyMessageDlg"),
    row<SubWindowPlaceholder>(SubWindowId::PowerSequenceSetupDlg, "PowerSequenceSetupDlg"),
    row<SubWindowPlaceholder>(SubWindowId::ClockSetupDlg, "ClockSetupDlg"),
};

int SubWindowPlaceholder::sequence = 0;

SubWindowPlaceholder::SubWindowPlaceholder(QWidget* parent) : QWidget(parent, Qt::Window)
{
    hide();
}

void SubWindowPlaceholder::documentNotify(const GUID* event, tagKXSTR*, int, const void*)
{
    ++m_notifications;
    m_lastSequence = ++sequence;
    m_lastEvent = event ? *event : GUID{};
}
