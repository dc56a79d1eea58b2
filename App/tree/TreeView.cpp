/*
 * Runs the tree window: it turns the document's notifications into queued events, feeds them to
 * the model and then to the tabs, and keeps the toolbar's pictures in step with the selection.
 * notify checks a record against a table, copies what is needed and posts it; customEvent later
 * takes it off the queue, so the handling does not depend on the sender's record. The model is
 * always updated before the tree sees an event. The window owns the model, which must outlive the
 * tab widget that reads it. Requests from the tree pass through as signals to the main window.
 */
#include "TreeView.h"

#include "EmbeddedImages.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "NotifyData.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"
#include "TreeListView.h"
#include "TreeModel.h"
#include "TreeTabWidget.h"
#include "WindowPlacement.h"
#include "WindowStateXml.h"

#include <QDomElement>
#include <QKeyEvent>
#include <QPainter>

#include <cstring>

namespace {

// The channel-label role the tree follows in parameter changes.
const QString labelRoleText = QString::number(CTreeModel::labelRole);

constexpr QSize windowSize(690, 679);
// A request result that only tells how far a step has come.
constexpr DWORD resultProgress = 1;
constexpr int stackPictureSize = 21;

// Three stacked, offset boxes; the front one carries a white plus or minus.
QPixmap stackPicture(bool plus)
{
    QPixmap picture(stackPictureSize, stackPictureSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QColor grey(0x8C, 0x8E, 0x8C);
    // Drawn from back to front so that nearer boxes cover those behind. Box 2 starts at (8, 2),
    // box 1 at (5, 5) and box 0 at (2, 8); with 11 pixels each they end at 18, inside the 21-pixel
    // picture.
    for (int box = 2; box >= 0; --box) {
        const QRect rect(2 + 3 * box, 2 + 3 * (2 - box) - 0, 11, 11);
        painter.fillRect(rect, box == 0 ? Qt::black : grey);
        painter.setPen(Qt::black);
        // drawRect with a one-pixel pen paints one pixel beyond the rectangle's width and height,
        // so the outline is shrunk to stay on the filled box.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    // The same place as box 0. Its centre is (7, 13), so the horizontal stroke runs from x 4 to 10
    // and the vertical one from y 10 to 16.
    const QRect front(2, 8, 11, 11);
    painter.setPen(Qt::white);
    const int midY = front.top() + front.height() / 2;
    const int midX = front.left() + front.width() / 2;
    painter.drawLine(front.left() + 2, midY, front.right() - 2, midY);
    if (plus)
        painter.drawLine(midX, front.top() + 2, midX, front.bottom() - 2);
    return picture;
}

void setButtonPicture(QPushButton* button, const char* name)
{
    const QPixmap picture = QPixmap::fromImage(embeddedImage(QLatin1String(name)));
    button->setIcon(QIcon(picture));
    // The icon takes the button's maximum size, so a button passed here needs a real maximum set
    // in the form; Qt's default is a huge one.
    button->setIconSize(button->maximumSize());
}

} // namespace

// One notification the tree takes: its record size, how it is copied, the
// payload kind and the event it is posted as.
struct CTreeView::NotifyRow {
    // The table below fills these fields by position, so their order matters. size must match the
    // incoming record exactly, and a make function returns null to drop the notification.
    GUID event;
    int size;
    NotifyData* (CTreeView::*make)(const QString& path, int size, const void* record, int kind);
    int kind;
    int code;
};

// The first row with the event's GUID decides. Some make functions ignore the size and read a
// fixed DWORD, GUID or structure, so the size in a row must cover what its function reads.
const CTreeView::NotifyRow CTreeView::notifyTable[] = {
    {DocGuid::AreaInserted, int(kxAreaRecordSize), &CTreeView::makeRecordData, 3, TreeEvent::AreaInserted},
    {DocGuid::AreaRemoved, int(kxAreaRecordSize), &CTreeView::makeRecordData, 3, TreeEvent::AreaRemoved},
    {DocGuid::AreaRenamed, int(kxAreaRecordSize), &CTreeView::makeRecordData, 3, TreeEvent::AreaChanged},
    {DocGuid::DeviceInserted, int(kxDevRecordSize), &CTreeView::makeRecordData, 17, TreeEvent::DeviceInserted},
    {DocGuid::DeviceRemoved, int(kxDevRecordSize), &CTreeView::makeRecordData, 17, TreeEvent::DeviceRemoved},
    {DocGuid::DeviceChanged, int(kxDevRecordSize), &CTreeView::makeRecordData, 17, TreeEvent::DeviceChanged},
    {DocGuid::AmpInserted, int(kxAmpRecordSize), &CTreeView::makeRecordData, 1, TreeEvent::AmpInserted},
    {DocGuid::AmpRemoved, int(kxAmpRecordSize), &CTreeView::makeRecordData, 1, TreeEvent::AmpRemoved},
    {DocGuid::AmpChanged, int(kxAmpRecordSize), &CTreeView::makeRecordData, 1, TreeEvent::AmpChanged},
    {DocGuid::CardCptAdded, int(kxCptRecordSize), &CTreeView::makeComponentData, 10, TreeEvent::ComponentSet},
    {DocGuid::CptRemoved, int(kxCptRecordSize), &CTreeView::makeComponentData, 10, TreeEvent::ComponentCleared},
    {DocGuid::ParametersChanged, int(kxPrmRecordSize), &CTreeView::makeParameterData, 36, TreeEvent::ParameterList},
    {DocGuid::AlertRecord, int(kxLogRecordSize), &CTreeView::makeLogData, 30, TreeEvent::LogRecord},
    {DocGuid::CurrentState, int(kxCurRecordSize), &CTreeView::makeRecordData, 14, TreeEvent::CurrentState},
    {DocGuid::DeviceStatus, int(sizeof(DWORD)), &CTreeView::makeValueData, 51, TreeEvent::DeviceStatus},
    {DocGuid::RequestResult, int(kxResultRecordSize), &CTreeView::makeRecordData, 37, TreeEvent::RequestResult},
    {DocGuid::WindowRequest, int(kxNotifyRawSize), &CTreeView::makeOpenWindowData, 57, TreeEvent::OpenWindow},
    {DocGuid::Identify, int(sizeof(DWORD)), &CTreeView::makeValueData, 58, TreeEvent::IdentifyState},
};

CTreeView::CTreeView(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags), m_notifications(this, TreeEvent::Notifications)
{
    // Both pictures are ready before setUpForm receives the callback that puts them on the
    // buttons.
    expandAllPicture = stackPicture(true);
    collapseAllPicture = stackPicture(false);
    setUpForm(windowSize, [this] {
        pushButton1->setIcon(QIcon(expandAllPicture));
        pushButton1_2->setIcon(QIcon(collapseAllPicture));
    });
    init();
}

CTreeView::~CTreeView()
{
    destroy();
}

void CTreeView::init()
{
    eventList.reset();
    clientServices.reset();
    model = std::make_unique<CTreeModel>();
    setWindowIcon(QPixmap::fromImage(embeddedImage(QStringLiteral("ZI2.duv"))));
    setButtonPicture(pushButton3, "device_new_enable.png");
    const struct {
        QPushButton* button;
        const char* picture;
    } itemButtons[] = {{pushButton3_2, "device_detail_disable.png"},
                       {pushButton3_3, "signal_path_disable.png"},
                       {pushButton3_4, "properties_disable.png"}};
    // The pictures and the four flags below describe the same starting state: a new device can be
    // made, but nothing is selected to open. Change them together.
    for (const auto& look : itemButtons) {
        setButtonPicture(look.button, look.picture);
        look.button->repaint();
    }
    newDeviceEnabled = true;
    detailEnabled = false;
    signalPathEnabled = false;
    propertyEnabled = false;
    // Done before any document is attached, so the tree's first selection change already finds its
    // way back to these buttons.
    m_tabWidget->setTreeView(this);
}

// The tab widget and its device tree go before the model they read.
void CTreeView::destroy()
{
    delete m_tabWidget;
    m_tabWidget = nullptr;
    // From here on notify returns at once, because it requires a model.
    model.reset();
    emit showWindow(false);
    eventList.reset();
    clientServices.reset();
}

bool CTreeView::attachDocument(KXComPtr<IUnknown> document)
{
    if (!document)
        return false;
    eventList = document.query<IKXEventList>();
    if (!eventList)
        return false;
    clientServices = document.query<IKXClientServices>();
    if (!clientServices)
        return false;
    bool ok = false;
    if (model) {
        document->AddRef();
        // The model attaches before the tabs do, since building them already asks it for its
        // areas.
        ok = model->attach(document.get());
    }
    if (ok && m_tabWidget) {
        ok = m_tabWidget->attachDocument(document, model.get());
        if (ok) {
            connect(m_tabWidget, &CTreeTabWidget::signalCallDevInfo, this, &CTreeView::slotCallDeviceInformation);
            connect(m_tabWidget, &CTreeTabWidget::signalCallUpdate, this, &CTreeView::slotCallUpdate);
            connect(m_tabWidget, &CTreeTabWidget::signalCallAlert, this, &CTreeView::slotCallAlert);
            connect(m_tabWidget, &CTreeTabWidget::signalCallSceneDlg, this, &CTreeView::slotCallSceneDlg);
            connect(m_tabWidget, &CTreeTabWidget::signalCallUtility, this, &CTreeView::slotCallUtility);
        }
    }
    // Reached only when the model or the tab widget failed; a null document or a missing interface
    // has returned above without a message.
    if (!ok)
        criticalBoxWithTexts(this, QStringLiteral("Internal error."));
    return ok;
}

// ---- notifications --------------------------------------------------------------------------

void CTreeView::notify(const GUID* event, tagKXSTR* path, int size, const void* record)
{
    // Without the interfaces that attachDocument obtains, notifications are dropped here.
    if (!model || !eventList || !clientServices || !event)
        return;
    // Preference changes carry nothing to copy, so they skip the table and its size check and
    // travel with null data.
    if (*event == DocGuid::AppPreference || *event == DocGuid::AppPreferences) {
        m_notifications.postAlone(TreeEvent::Preferences, nullptr);
        return;
    }
    for (const NotifyRow& row : notifyTable) {
        if (row.event != *event)
            continue;
        // A record of another size is ignored rather than partly read.
        if (size != row.size || !record)
            return;
        const QString where = path ? wideToString(path->str) : QString();
        postCustomEvent((this->*row.make)(where, size, record, row.kind), row.code);
        return;
    }
}

NotifyData* CTreeView::makeRecordData(const QString& path, int size, const void* record, int kind)
{
    KXRecordArea copy{};
    // A negative size becomes a huge unsigned value and is rejected here too. A shorter record
    // leaves the rest of the copy zero.
    if (std::size_t(size) > sizeof copy.bytes)
        return nullptr;
    std::memcpy(copy.bytes, record, std::size_t(size));
    return new NotifyData(kind, path, copy);
}

NotifyData* CTreeView::makeValueData(const QString& path, int, const void* record, int kind)
{
    KXRecordArea copy{};
    std::memcpy(copy.bytes, record, sizeof(DWORD));
    return new NotifyData(kind, path, copy);
}

NotifyData* CTreeView::makeLogData(const QString& path, int size, const void* record, int kind)
{
    // Entries with the lowest bit of alertType set are left out: 3 is dropped, 2 goes on.
    if (static_cast<const tagKXLOG*>(record)->alertType & 1)
        return nullptr;
    return makeRecordData(path, size, record, kind);
}

NotifyData* CTreeView::makeOpenWindowData(const QString& path, int, const void* record, int kind)
{
    KXRawBlock raw{};
    // Only the leading GUID, which names the requested window, is taken from the record; the rest
    // of the block stays zero.
    std::memcpy(raw.bytes, record, sizeof(GUID));
    return new NotifyData(kind, path, raw);
}

// Lets a parameter change through only if at least one of its parameters is a channel label of the
// amp's model. The path starts with the device and the amp and ends with the memory part; an
// unknown amp, or one without info, drops the change.
NotifyData* CTreeView::makeParameterData(const QString& path, int, const void* record, int kind)
{
    const CTreeDevice* device = model->findDevice(firstPathPart(path));
    const CTreeAmp* amp = device ? device->findAmp(firstPathPart(removeFirstPathPart(path))) : nullptr;
    if (!amp || !amp->info())
        return nullptr;
    const QString ampModel = wideToString(amp->info()->record()->desc);
    const QString memory = lastPathPart(path);
    const auto& list = *static_cast<const tagKXPRMS*>(record);
    for (ULONG i = 0; i < list.count && list.items; ++i) {
        // The key is the memory part followed by the ID fields. With cpt 1, elm 2, x 0, y 0, prm 5
        // and index 0 it reads "<memory>/1/2/0/0/5/0", and the amp's model name is put in front
        // for the lookup.
        const KXPRM_ID& id = list.items[i].id;
        const QString address = QStringLiteral("%1/%2/%3/%4/%5/%6/%7")
                                    .arg(memory)
                                    .arg(id.cpt)
                                    .arg(id.elm)
                                    .arg(id.x)
                                    .arg(id.y)
                                    .arg(id.prm)
                                    .arg(id.index);
        if (model->isLabelParameter(appendPath(ampModel, address), labelRoleText))
            return new NotifyData(kind, path, list);
    }
    return nullptr;
}

NotifyData* CTreeView::makeComponentData(const QString& path, int size, const void* record, int kind)
{
    const CTreeDevice* device = model->findDevice(firstPathPart(path));
    if (!device || !device->info())
        return nullptr;
    const QStringList cardSlots = model->stringList(wideToString(device->info()->record()->desc));
    // Only the memory part of the model's first card slot counts; changes in another memory are
    // dropped. Without slots the text is empty, and only a path whose part is empty as well would
    // match.
    const QString memory = cardSlots.isEmpty() ? QString() : firstPathPart(cardSlots.first());
    if (memory != pathPart(path, 2))
        return nullptr;
    return makeRecordData(path, size, record, kind);
}

void CTreeView::postCustomEvent(NotifyData* data, const int event)
{
    // Null is how the make functions say that a notification is of no interest.
    if (!data)
        return;
    // A step's progress comes many to a turn; the tree passes it by, so it
    // may be taken with the others of its turn.
    const bool progress = event == TreeEvent::RequestResult
                          && static_cast<const KXRESULT*>(data->record())->result == resultProgress;
    if (progress)
        m_notifications.post(event, data);
    else
        m_notifications.postAlone(event, data);
}

void CTreeView::customEvent(QEvent* event)
{
    // A handler may run a loop of its own (the paste's list of failed
    // targets) or close the window. In such a loop each notification with a
    // wake of its own comes with all queued before it; only progress, which
    // the tree passes by, waits for the loop to end.
    if (m_notifications.takeAll(event, [this](const NotifyEvent& next) { takeNotification(next); }))
        return;
    // What takeAll leaves may still be a NotifyEvent that came by itself; other custom events
    // belong to QDialog.
    if (auto* posted = dynamic_cast<NotifyEvent*>(event))
        takeNotification(*posted);
    else
        QDialog::customEvent(event);
}

void CTreeView::takeNotification(const NotifyEvent& notification)
{
    NotifyData* data = notification.data();
    if (data && notification.code() == TreeEvent::OpenWindow
        && std::memcmp(data->raw().bytes, &DocGuid::TreeWindow, sizeof DocGuid::TreeWindow) == 0)
        raise();
    bool go = true;
    // The model takes the event first, so the tree reads data that is already up to date. A false
    // result from dispatch keeps the event from the tabs.
    if (model)
        go = model->dispatch(notification.code(), data);
    if (go && m_tabWidget)
        m_tabWidget->notify(notification.code(), data);
}

// ---- buttons --------------------------------------------------------------------------------

void CTreeView::deviceTreeViewSelectChange(bool newDevice, bool deviceDetail, bool signalPath, bool deviceProperty)
{
    // The slots go by these flags and not by the buttons' enabled state, since a button that does
    // not apply stays enabled and still sends its clicks.
    newDeviceEnabled = newDevice;
    detailEnabled = deviceDetail;
    signalPathEnabled = signalPath;
    propertyEnabled = deviceProperty;
    const struct {
        QPushButton* button;
        bool on;
        const char* enabled;
        const char* disabled;
    } looks[] = {{pushButton3, newDevice, "device_new_enable.png", "device_new_disable.png"},
                 {pushButton3_2, deviceDetail, "device_detail_enable.png", "device_detail_disable.png"},
                 {pushButton3_3, signalPath, "signal_path_enable.png", "signal_path_disable.png"},
                 {pushButton3_4, deviceProperty, "properties_enable.png", "properties_disable.png"}};
    for (const auto& look : looks) {
        // A button whose screen updates were off would not be drawn at all;
        // its picture alone shows that it does not apply.
        setButtonPicture(look.button, look.on ? look.enabled : look.disabled);
        // Only ever switches a button on, as the form may have it disabled; there is no matching
        // call to disable it.
        if (look.on)
            look.button->setEnabled(true);
        look.button->repaint();
    }
}

void CTreeView::slotRefresh()
{
    // Takes the same way as a request from the tree itself: the tab widget's signal comes back to
    // slotCallUpdate, which tells the main window.
    if (m_tabWidget)
        m_tabWidget->requestUpdate();
}

void CTreeView::slotOpenAllListView()
{
    m_tabWidget->openAllTree();
}

void CTreeView::slotCloseAllListView()
{
    m_tabWidget->closeAllTree();
}

void CTreeView::slotNewDevice()
{
    // A click on a button showing its disabled picture still arrives here and is ignored; the
    // three slots below work alike.
    if (newDeviceEnabled)
        m_tabWidget->newDevice();
}

void CTreeView::slotOpenDeviceDetailView()
{
    if (detailEnabled)
        m_tabWidget->openDeviceDetail();
}

void CTreeView::slotOpenSignalPath()
{
    if (signalPathEnabled)
        m_tabWidget->openSignalPath();
}

void CTreeView::slotOpenDeviceproperty()
{
    if (propertyEnabled)
        m_tabWidget->openDeviceProperty();
}

// ---- toward the main window -----------------------------------------------------------------

void CTreeView::slotCallDeviceInformation()
{
    emit callDevInfo(true);
}

void CTreeView::slotCallUpdate()
{
    emit callAutoIPUpdate();
}

void CTreeView::slotCallUtility(QString path)
{
    emit callUtility(path);
}

void CTreeView::slotCallSceneDlg(QString path)
{
    emit callSceneDlg(path);
}

void CTreeView::slotCallAlert(QString path)
{
    emit callAlert(path);
}

void CTreeView::broadcastToTree(const QString& path)
{
    if (m_tabWidget)
        m_tabWidget->broadcastToTree(path);
}

// Only a real change is reported, so that the main window's toggle that
// caused it is not told again.
void CTreeView::setVisible(bool visible)
{
    // Read before the base call changes it. When hiding, showWindow(false) goes out while the
    // window is still visible and shownChanged follows afterwards; showing sends shownChanged
    // alone, and hiding a hidden window sends nothing.
    const bool change = visible != isVisible();
    if (!visible && change)
        emit showWindow(false);
    QDialog::setVisible(visible);
    if (change)
        emit shownChanged(visible);
}

void CTreeView::keyPressEvent(QKeyEvent* event)
{
    // The result is not used, so QDialog gets the key even if it was an accelerator, and Escape
    // keeps its usual effect.
    sendAccelKey(event);
    QDialog::keyPressEvent(event);
}

bool CTreeView::sendAccelKey(QKeyEvent* event)
{
    return CTreeListView::notifyAccelKey(clientServices.get(), event);
}

// ---- settings -------------------------------------------------------------------------------

void CTreeView::saveSettings(QDomElement parent)
{
    // Copies of a QDomElement share one node, so what is written through this copy lands in the
    // caller's document.
    QDomElement element = parent;
    WindowStateXml::writeGeometryElement(element, QStringLiteral("Tree"), WindowPlacement::storedGeometry(this));
    if (m_tabWidget)
        m_tabWidget->saveSettings(parent);
}

void CTreeView::loadSettings(QDomElement parent)
{
    // A missing "Tree" element leaves the window where and as large as it is.
    QRect rect = WindowPlacement::storedGeometry(this);
    QDomElement element = parent;
    WindowStateXml::readGeometryElement(element, QStringLiteral("Tree"), rect);
    WindowPlacement::setStoredGeometry(this, rect);
    // Call this after attachDocument: before it the tab widget has no device tree, and the stored
    // column widths would not be applied.
    if (m_tabWidget)
        m_tabWidget->loadSettings(parent);
}
