/*
 * Describes window classes by rows of plain function pointers, so that code holding a QWidget* can
 * create, prepare, notify, save and restore a window without knowing its class. Function templates
 * are instantiated per class and cast the QWidget* back unchecked, so a row's functions must be
 * given a window that the same row's create made. Optional members are detected at compile time,
 * and a missing signal or device setter leaves a null pointer that callers must test. Tracked
 * windows stand in a table in enum order, while untracked dialogs are looked up by class name.
 */
#include "SubWindows.h"

#include "AboutDlg.h"
#include "AccessManagementDlg.h"
#include "ClockSetupDlg.h"
#include "CustomControlManagerDlg.h"
#include "CustomControlNewDlg.h"
#include "EventSchedulerDlg.h"
#include "DeviceInformationDlg.h"
#include "ExternalDevicePortDlg.h"
#include "EventLogDlg.h"
#include "FirmwareUpdateDlg.h"
#include "GpiDlg.h"
#include "KXPanelCreatorDlg.h"
#include "NetworkSetupDlg.h"
#include "NewAlertSetup.h"
#include "NotifyMessageDlg.h"
#include "PowerSequenceSetupDlg.h"
#include "PreferencesDlg.h"
#include "ReconstructFromDeviceDlg.h"
#include "SPLibraryManagerDlg.h"
#include "SceneLinkDlg.h"
#include "SceneMemoryManager.h"
#include "SynchronizationDlg.h"
#include "TreeView.h"
#include "UserDefinedManagerDlg.h"
#include "UtilityDlg.h"
#include "WordClockDlg.h"

#include <type_traits>
#include <utility>

namespace {

// False for a class in which &W::holdWhileHidden is not a valid expression: the specialization
// below then drops out instead of failing to compile. A private or overloaded member counts as
// missing too, so a rename or a second overload switches the holding off without an error.
template <class W, class = void>
struct HoldsWhileHidden : std::false_type {
};
template <class W>
struct HoldsWhileHidden<W, std::void_t<decltype(&W::holdWhileHidden)>> : std::true_type {
};

template <class W>
QWidget* makeWindow(QWidget* mainWindow, const char* className)
{
    // The hold is set right after construction, before the caller has the window to prepare or
    // show. The if constexpr lets a class without the member compile.
    auto* window = new W(mainWindow, className);
    // A window that can wait while hidden builds nothing nobody sees.
    if constexpr (HoldsWhileHidden<W>::value)
        window->holdWhileHidden(true);
    return window;
}

template <class W>
void tellWindow(QWidget* window, const GUID* event, tagKXSTR* path, int size, const void* data)
{
    static_cast<W*>(window)->documentNotify(event, path, size, data);
}

template <class W>
bool prepareWindow(QWidget* window, IUnknown* document, const QString& argument)
{
    return static_cast<W*>(window)->setDocument(document, argument);
}

template <class W, class = void>
struct ReportsShown : std::false_type {
};
template <class W>
struct ReportsShown<W, std::void_t<decltype(&W::shownChanged)>> : std::true_type {
};

// The window's own report that the user showed or closed it.
template <class W>
constexpr auto reportShownOf()
{
    // Stays null for a class without the signal, which tells a caller that there is nothing to
    // connect.
    void (*report)(QWidget*, QObject*, std::function<void(bool)>) = nullptr;
    // The lambda captures nothing, since otherwise it would not convert to a plain function
    // pointer; the callable comes in as an argument instead.
    if constexpr (ReportsShown<W>::value)
        report = [](QWidget* window, QObject* context, std::function<void(bool)> shown) {
            // Qt drops the connection when the window or context is destroyed, so the callable is
            // not run for a context that is gone.
            QObject::connect(static_cast<W*>(window), &W::shownChanged, context, std::move(shown));
        };
    return report;
}

template <class W, class = void>
struct ShowsDevices : std::false_type {
};
template <class W>
struct ShowsDevices<W, std::void_t<decltype(&W::setCurrentDeviceChange)>> : std::true_type {
};

// The window's own way to the device the opener names.
template <class W>
constexpr auto setCurrentDeviceOf()
{
    // Filled in through rowWithState; a class listed through row gets null here even if it has the
    // setter.
    void (*set)(QWidget*, const QString&) = nullptr;
    if constexpr (ShowsDevices<W>::value)
        set = [](QWidget* window, const QString& deviceKey) {
            static_cast<W*>(window)->setCurrentDeviceChange(deviceKey);
        };
    return set;
}

template <class W>
constexpr SubWindowRow row(SubWindowId id, const char* className)
{
    // The nulls are saveState, loadState and, at the end, setCurrentDevice.
    return {id,      className, &makeWindow<W>,     &tellWindow<W>, &prepareWindow<W>,
            nullptr, nullptr,   reportShownOf<W>(), nullptr};
}

template <class W>
void saveWindow(QWidget* window, QDomElement element)
{
    // The element comes by value, but a copied QDomElement refers to the same node, so what the
    // window writes lands in the caller's document.
    static_cast<W*>(window)->saveSettings(element);
}

template <class W>
void loadWindow(QWidget* window, QDomElement element)
{
    static_cast<W*>(window)->loadSettings(element);
}

// A window that keeps its own layout in the main window's panel state.
template <class W>
constexpr SubWindowRow rowWithState(SubWindowId id, const char* className)
{
    // Filled by position in the field order of SubWindowRow. saveState and loadState have the same
    // type, so swapping the two would still compile.
    return {id,
            className,
            &makeWindow<W>,
            &tellWindow<W>,
            &prepareWindow<W>,
            &saveWindow<W>,
            &loadWindow<W>,
            reportShownOf<W>(),
            setCurrentDeviceOf<W>()};
}

template <class W>
constexpr DialogClassRow dialogRow(const char* className)
{
    // Shares makeWindow with the tracked rows, so a dialog that has holdWhileHidden is held as
    // well.
    return {className, &makeWindow<W>, &prepareWindow<W>};
}

// The tree window keeps the names of its own design: it stands alone with the
// frame the main window gives it, is handed the document through
// attachDocument and hears the notifications through notify.
QWidget* makeTreeView(QWidget* mainWindow, const char* className)
{
    // Does not go through makeWindow, so holdWhileHidden is not called for the tree here.
    return new CTreeView(mainWindow, className, false, CTreeView::mainWindowFlags);
}

void tellTreeView(QWidget* window, const GUID* event, tagKXSTR* path, int size, const void* data)
{
    static_cast<CTreeView*>(window)->notify(event, path, size, data);
}

// The window keeps a reference of its own to the document object itself,
// whichever of its interfaces the main window holds.
bool prepareTreeView(QWidget* window, IUnknown* document, const QString&)
{
    // COM returns the same IUnknown pointer for an object whichever interface is asked, while the
    // pointer passed in may belong to another interface.
    return static_cast<CTreeView*>(window)->attachDocument(KXComPtr<IUnknown>(document).query<IUnknown>());
}

// The notification window keeps its geometry in its element of the panel
// state.
void saveNotifyMessage(QWidget* window, QDomElement element)
{
    static_cast<NotifyMessageDlg*>(window)->saveGeometry(element);
}

void loadNotifyMessage(QWidget* window, QDomElement element)
{
    static_cast<NotifyMessageDlg*>(window)->loadGeometry(element);
}

// The event log window keeps its layout in its element of the panel state,
// with the file name for fetched logs as the element's "Path".
void saveEventLog(QWidget* window, QDomElement element)
{
    auto* eventLog = static_cast<EventLogDlg*>(window);
    eventLog->saveSettings(element);
    // Set after saveSettings, so this value stands even where saveSettings wrote a Path itself.
    element.setAttribute(QStringLiteral("Path"), eventLog->getLogPath());
}

// Order is free here because the lookup goes by name. The string must match the template argument
// by hand, as the compiler does not compare them.
const DialogClassRow dialogClassTable[] = {
    dialogRow<PreferencesDlg>("PreferencesDlg"),
    dialogRow<CustomControlNewDlg>("CustomControlNewDlg"),
    dialogRow<NetworkSetupDlg>("NetworkSetupDlg"),
    dialogRow<EventSchedulerDlg>("EventSchedulerDlg"),
    dialogRow<GpiDlg>("GpiDlg"),
    dialogRow<UserDefinedManagerDlg>("UserDefinedManagerDlg"),
    dialogRow<CustomControlManagerDlg>("CustomControlManagerDlg"),
    dialogRow<KXPanelCreatorDlg>("KXPanelCreatorDlg"),
    dialogRow<AboutDlg>("AboutDlg"),
};

} // namespace

// Row k must hold the id with value k: EventLogDlg is 3 and stands fourth. A row too many fails to
// compile, but a forgotten one leaves a zeroed last row with the id TreeView and null functions.
// The rows written out in full are those where the templates do not fit all fields.
const SubWindowRow subWindowTable[subWindowCount] = {
    {SubWindowId::TreeView, "CTreeView", &makeTreeView, &tellTreeView, &prepareTreeView, &saveWindow<CTreeView>,
     &loadWindow<CTreeView>, reportShownOf<CTreeView>(), nullptr},
    rowWithState<SceneMemoryManager>(SubWindowId::SceneMemoryManager, "SceneMemoryManager"),
    rowWithState<SceneLinkDlg>(SubWindowId::SceneLinkDlg, "SceneLinkDlg"),
    {SubWindowId::EventLogDlg, "EventLogDlg", &makeWindow<EventLogDlg>, &tellWindow<EventLogDlg>,
     &prepareWindow<EventLogDlg>, &saveEventLog, &loadWindow<EventLogDlg>, reportShownOf<EventLogDlg>(), nullptr},
    rowWithState<DeviceInformationDlg>(SubWindowId::DeviceInformationDlg, "DeviceInformationDlg"),
    row<UtilityDlg>(SubWindowId::UtilityDlg, "UtilityDlg"),
    row<FirmwareUpdateDlg>(SubWindowId::FirmwareUpdateDlg, "FirmwareUpdateDlg"),
    row<SynchronizationDlg>(SubWindowId::SynchronizationDlg, "SynchronizationDlg"),
    row<AccessManagementDlg>(SubWindowId::AccessManagementDlg, "AccessManagementDlg"),
    row<SPLibraryManagerDlg>(SubWindowId::SPLibraryManagerDlg, "SPLibraryManagerDlg"),
    row<ReconstructFromDeviceDlg>(SubWindowId::ReconstructFromDeviceDlg, "ReconstructFromDeviceDlg"),
    row<NewAlertSetup>(SubWindowId::NewAlertSetup, "NewAlertSetup"),
    row<WordClockDlg>(SubWindowId::WordClockDlg, "WordClockDlg"),
    row<ExternalDevicePortDlg>(SubWindowId::ExternalDevicePortDlg, "ExternalDevicePortDlg"),
    {SubWindowId::NotifyMessageDlg, "NotifyMessageDlg", &makeWindow<NotifyMessageDlg>, &tellWindow<NotifyMessageDlg>,
     &prepareWindow<NotifyMessageDlg>, &saveNotifyMessage, &loadNotifyMessage, nullptr, nullptr},
    row<PowerSequenceSetupDlg>(SubWindowId::PowerSequenceSetupDlg, "PowerSequenceSetupDlg"),
    row<ClockSetupDlg>(SubWindowId::ClockSetupDlg, "ClockSetupDlg"),
};

// Finds the first row whose name matches exactly, case included. The row is static, so the pointer
// stays valid and is not the caller's to free.
const DialogClassRow* dialogClassRow(const char* className)
{
    for (const DialogClassRow& row : dialogClassTable) {
        // qstrcmp accepts null, so a null className matches no row and ends in the null return.
        if (qstrcmp(row.className, className) == 0)
            return &row;
    }
    return nullptr;
}
