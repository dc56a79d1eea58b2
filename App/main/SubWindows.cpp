#include "SubWindows.h"

#include "MainPanel.h"
#include "TreeView.h"

#include <QMetaMethod>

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

// The tree window is a top-level window of its own; its signals reach the
// main window's slots of these names where the main window has them.
QWidget* makeTreeView(QWidget* mainWindow)
{
    auto* tree = new CTreeView(nullptr, nullptr, false, CTreeView::mainWindowFlags);
    static const char* const wiring[][2] = {
        {"showWindow(bool)", "openTreeView( bool )"},
        {"callDevInfo(bool)", "openDeviceInformation( bool )"},
        {"callAutoIPUpdate()", "AutoIPUpdate()"},
        {"callAlert(QString)", "openAlertSetupDialog( QString )"},
        {"callSceneDlg(QString)", "openSceneManager( QString )"},
        {"callUtility(QString)", "openUtilityDialog( QString )"},
    };
    for (const auto& [signal, slot] : wiring) {
        const QByteArray slotSignature = QMetaObject::normalizedSignature(slot);
        const int slotIndex = mainWindow->metaObject()->indexOfSlot(slotSignature.constData());
        if (slotIndex < 0)
            continue;
        const int signalIndex = tree->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signal).constData());
        QObject::connect(tree, tree->metaObject()->method(signalIndex), mainWindow,
                         mainWindow->metaObject()->method(slotIndex));
    }
    if (auto* panel = qobject_cast<MainPanel*>(mainWindow)) {
        if (KXComPtr<IUnknown> document = panel->documentInterface())
            tree->attachDocument(std::move(document));
    }
    return tree;
}

void tellTreeView(QWidget* window, const GUID* event, tagKXSTR* path, int size, const void* data)
{
    static_cast<CTreeView*>(window)->notify(event, path, size, data);
}

} // namespace

const SubWindowRow subWindowTable[subWindowCount] = {
    {SubWindowId::TreeView, "CTreeView", &makeTreeView, &tellTreeView},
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
