/*
 * Hosts the device tree as a tab page and relays between it, the document and the surrounding tree
 * window. attachDocument obtains the interfaces, creates the shared helpers and then builds the
 * page; until that has happened the commands and notifications find no tree and do nothing. Events
 * come down through notify, while requests from the tree go up as signals. Column widths are saved
 * per page, with a separate mark for those the user set.
 */
#include "TreeTabWidget.h"

#include "AppGuids.h"
#include "DocQueries.h"
#include "FittedColumns.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "NotifyData.h"
#include "SharedGuids.h"
#include "TreeDeviceListView.h"
#include "TreeIconManager.h"
#include "TreeModel.h"
#include "TreeQueries.h"
#include "TreeView.h"
#include "UpdateGuard.h"
#include "WindowStateXml.h"

#include <QDragEnterEvent>
#include <QTabBar>

#include <algorithm>

#include <cstring>

namespace {

// The events the device tree's notify takes as they come.
constexpr int passedEvents[] = {
    TreeEvent::AreaInserted,  TreeEvent::AreaRemoved,  TreeEvent::AreaChanged,   TreeEvent::DeviceInserted,
    TreeEvent::DeviceRemoved, TreeEvent::AmpInserted,  TreeEvent::AmpRemoved,    TreeEvent::AmpChanged,
    TreeEvent::LogRecord,     TreeEvent::DeviceStatus, TreeEvent::RequestResult, TreeEvent::IdentifyState,
};

// The settings are applied only to a widget of more pages than the tree has.
constexpr int settingsPageMinimum = 4;

} // namespace

CTreeTabWidget::CTreeTabWidget(QWidget* parent, const char* name, Qt::WindowFlags flags) : QTabWidget(parent)
{
    if (name)
        setObjectName(QLatin1String(name));
    if (flags)
        setWindowFlags(flags);
}

CTreeTabWidget::~CTreeTabWidget()
{
    // The tree goes first because it was given the icons and dragInfo pointers; left to QWidget's
    // own child cleanup, it would outlive both.
    delete deviceTree;
    deviceTree = nullptr;
    delete icons;
    icons = nullptr;
    if (dragInfo)
        dragInfo->keys.clear();
    delete dragInfo;
    dragInfo = nullptr;
    document.reset();
    clientServices.reset();
    eventList.reset();
}

bool CTreeTabWidget::attachDocument(KXComPtr<IUnknown> doc, CTreeModel* treeModel)
{
    document = std::move(doc);
    if (!document)
        return false;
    eventList = document.query<IKXEventList>();
    if (!eventList)
        return false;
    clientServices = document.query<IKXClientServices>();
    if (!clientServices)
        return false;
    model = treeModel;
    // Both helpers must exist before buildTabs, which passes their pointers to the tree's
    // constructor.
    if (!icons)
        icons = new CTreeIconManager;
    if (!dragInfo)
        dragInfo = new TreeDragInfo;
    tabBar()->hide();
    return buildTabs();
}

bool CTreeTabWidget::buildTabs()
{
    deviceTree = new CTreeDeviceListView(model, icons, dragInfo, this, "device tree");
    // Connected before the tree attaches and builds, so that a signal sent during either step is
    // already relayed.
    connect(deviceTree, &CTreeListView::devInfoRequested, this, &CTreeTabWidget::requestDevInfo);
    connect(deviceTree, &CTreeListView::updateRequested, this, &CTreeTabWidget::requestUpdate);
    connect(deviceTree, &CTreeDeviceListView::utilityRequested, this, &CTreeTabWidget::requestUtility);
    connect(deviceTree, &CTreeDeviceListView::sceneManagerRequested, this, &CTreeTabWidget::requestSceneDlg);
    connect(deviceTree, &CTreeDeviceListView::alertSetupRequested, this, &CTreeTabWidget::requestAlert);
    connect(deviceTree, &CTreeDeviceListView::selectionStateChanged, this, &CTreeTabWidget::deviceTreeViewSelectChange);
    const bool attached = deviceTree->attachDocument(document);
    deviceTree->buildTree();
    if (!attached) {
        deviceTree->hide();
        return false;
    }
    addTab(deviceTree, QStringLiteral(" Devices "));

    KXCurInfo current;
    // Only the success of this read counts; the record is not used afterwards.
    if (!readCurrent(eventList.get(), CurrentPart::Area, *current.record()))
        return false;
    // The model always holds the entry of the devices of no area.
    if (model && model->areaCount() <= 1) {
        // An area count of 1 therefore means that there is no real area yet. One is created, and
        // the key that newArea fills in makes it the current area.
        QString key;
        if (!newArea(eventList.get(), model, key))
            return false;
        setCurrentArea(key, true);
    }
    return true;
}

void CTreeTabWidget::setCurrentArea(const QString& areaKey, bool store)
{
    if (!store)
        return;
    KXCurInfo current;
    // The flag names the area as the one part of the current state that this record fills in.
    current.record()->flags = CurrentPart::Area;
    stringToGuid(areaKey, current.record()->area.id);
    KXStrInfo empty{QString()};
    (void)setDocRecord(eventList.get(), &DocGuid::CurrentState, empty.record(), current.record());
}

// The result does not tell whether the tree took the event. Preferences comes without data and is
// passed on, yet gives false; an event that no branch names, such as ParameterList, gives true and
// goes no further.
bool CTreeTabWidget::notify(int event, NotifyData* data)
{
    if (!deviceTree)
        return data != nullptr;
    if (!data) {
        if (event == TreeEvent::Preferences)
            deviceTree->notify(event, nullptr);
        return false;
    }
    if (std::find(std::begin(passedEvents), std::end(passedEvents), event) != std::end(passedEvents)) {
        deviceTree->notify(event, data);
    } else if (event == TreeEvent::DeviceChanged) {
        QString oldArea;
        QString newArea;
        deviceTree->deviceChanged(data, oldArea, newArea);
    } else if (event == TreeEvent::ComponentSet || event == TreeEvent::ComponentCleared) {
        // The first path part names the device. The event is dropped when the model has no such
        // device or holds no info for it.
        const CTreeDevice* entry = model ? model->findDevice(firstPathPart(data->path())) : nullptr;
        if (entry && entry->info())
            deviceTree->notify(event, data);
    } else if (event == TreeEvent::OpenWindow) {
        // The payload is raw bytes, so the GUID is copied out rather than read through a cast
        // pointer. A request for the tree window first brings the device tree to the front; the
        // page then current gets the event whatever window it names.
        GUID kind{};
        std::memcpy(&kind, data->raw().bytes, sizeof kind);
        if (kind == DocGuid::TreeWindow)
            setCurrentWidget(deviceTree);
        if (auto* page = qobject_cast<CTreeListView*>(currentWidget()))
            page->notify(event, data);
    }
    return true;
}

// ---- toolbar and requests -------------------------------------------------------------------

void CTreeTabWidget::openAllTree()
{
    if (deviceTree)
        deviceTree->openAllTree();
}

void CTreeTabWidget::closeAllTree()
{
    if (deviceTree)
        deviceTree->closeAllTree();
}

void CTreeTabWidget::openDeviceDetail()
{
    if (deviceTree)
        deviceTree->openDeviceDetail();
}

void CTreeTabWidget::openSignalPath()
{
    if (deviceTree)
        deviceTree->openSignalPath();
}

void CTreeTabWidget::openDeviceProperty()
{
    if (deviceTree)
        deviceTree->openDeviceProperty();
}

void CTreeTabWidget::newDevice()
{
    if (deviceTree)
        deviceTree->newDevice();
}

void CTreeTabWidget::setTreeView(CTreeView* view)
{
    // Not owned. CTreeView passes itself and deletes this widget in its own destroy, so the
    // pointer stays valid for as long as it is used here.
    treeView = view;
}

void CTreeTabWidget::deviceTreeViewSelectChange(bool newDevice, bool deviceDetail, bool signalPath, bool deviceProperty)
{
    if (treeView)
        treeView->deviceTreeViewSelectChange(newDevice, deviceDetail, signalPath, deviceProperty);
}

void CTreeTabWidget::broadcastToTree(const QString& path)
{
    // The window is shown in its normal state first, so a hidden or minimized one is open by the
    // time the tree handles the path.
    if (treeView)
        treeView->showNormal();
    if (deviceTree)
        deviceTree->broadcastToTree(path);
}

void CTreeTabWidget::requestDevInfo()
{
    emit signalCallDevInfo();
}

void CTreeTabWidget::requestUpdate()
{
    emit signalCallUpdate();
}

void CTreeTabWidget::requestUtility(const QString& path)
{
    emit signalCallUtility(path);
}

void CTreeTabWidget::requestSceneDlg(const QString& path)
{
    emit signalCallSceneDlg(path);
}

void CTreeTabWidget::requestAlert(const QString& path)
{
    emit signalCallAlert(path);
}

// ---- settings and drags ---------------------------------------------------------------------

void CTreeTabWidget::saveSettings(QDomElement parent)
{
    WindowStateXml::ColumnWidthMap widths;
    for (int page = 0; page < count(); ++page) {
        // The lookup creates the entry, so a page that is no QTreeWidget is still written, with an
        // empty list. Widths are appended in column order, which makes a list position the column
        // number.
        QList<int>& columns = widths[page];
        if (const auto* view = qobject_cast<const QTreeWidget*>(widget(page))) {
            for (int column = 0; column < view->columnCount(); ++column)
                columns.append(view->columnWidth(column));
        }
    }
    WindowStateXml::writeColumnWidthMap(parent, widths, currentIndex());
    // Which of the device tree's widths the user set: those come back at the
    // next start, the others fit the rows again.
    if (deviceTree && indexOf(deviceTree) >= 0)
        WindowStateXml::writeUserSizedColumns(parent, indexOf(deviceTree),
                                              deviceTree->fittedColumns()->userWidths().keys());
}

void CTreeTabWidget::loadSettings(QDomElement parent)
{
    WindowStateXml::ColumnWidthMap widths;
    WindowStateXml::readColumnWidthMap(parent, widths);
    // The user's widths of the device tree. A layout without the mark (one an
    // older build wrote) restores none: the columns fit their rows.
    QDomElement map;
    // indexOf gives -1 for a tree that was never added as a page, which is the case after a failed
    // attach; no widths are restored for it.
    if (deviceTree && indexOf(deviceTree) >= 0 && WindowStateXml::findColumnWidthMap(parent, map)) {
        const QList<int> stored = widths.value(indexOf(deviceTree));
        for (const int column : WindowStateXml::readUserSizedColumns(map, indexOf(deviceTree))) {
            // A marked column may lie beyond the stored widths; it is skipped and keeps its fitted
            // width.
            if (column < stored.size())
                deviceTree->fittedColumns()->setUserWidth(column, stored.at(column));
        }
    }
    int page = 0;
    // With just the page from buildTabs, count() is 1 and loading ends here, so the user's own
    // widths are the only ones applied.
    if (count() < settingsPageMinimum || !WindowStateXml::readCurPage(parent, page))
        return;
    for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
        if (auto* view = qobject_cast<QTreeWidget*>(widget(it.key()))) {
            for (int column = 0; column < it.value().size(); ++column)
                view->setColumnWidth(column, it.value().at(column));
        }
    }
    setCurrentIndex(page);
}

void CTreeTabWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // Refuses drags over the tab widget's own area.
    event->ignore();
}

void CTreeTabWidget::dragMoveEvent(QDragMoveEvent* event)
{
    event->ignore();
}
