#include "AreaSolo.h"

#include "AppGuids.h"
#include "DocQueries.h"
#include "EmbeddedImages.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MainDocument.h"
#include "NaturalOrder.h"
#include "NotifyData.h"
#include "PushButton.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPointer>

#include <utility>

namespace {

constexpr DWORD rightSolo = 0x10;
constexpr int buttonYes = 3;

} // namespace

AreaSolo::AreaSolo(const MainDocument& document, Asks asks) : m_document(document), m_asks(std::move(asks)) {}

AreaSolo::~AreaSolo() = default;

void AreaSolo::setControls(const Controls& controls)
{
    m_controls = controls;
}

bool AreaSolo::loadAreaList()
{
    IKXEventList* list = m_document.eventList().get();
    if (!list)
        return false;
    KXAreaData areas;
    KXStrInfo root(QString{});
    if (!getDocRecords(list, &DocGuid::Area, root.record(), areas.list()))
        return false;
    m_state.areaNames.clear();
    m_state.areaIds.clear();
    if (areas.count() == 0)
        return false;
    QStringList names;
    for (ULONG i = 0; i < areas.count(); ++i)
        names << wideToString(areas.items()[i].name);
    int position = 0;
    for (int i : naturalOrder(names)) {
        m_state.areaNames << names.at(i);
        m_state.areaIds.insert(position++, guidToString(areas.items()[i].id));
    }
    return true;
}

bool AreaSolo::syncCurrentArea()
{
    KXCurInfo current;
    bool read = false;
    if (loadAreaList())
        read = m_document.readCurrentState(current.record(), CurrentPart::Area);
    GUID area = current.record()->area.id;
    QString areaName = wideToString(current.record()->area.name);
    // No area seen yet means none to keep: writing the null area back would
    // leave the project without a current area.
    if (m_asks.onlineState && m_asks.onlineState() == OnlineState::Online && m_state.currentAreaId != GUID_NULL
        && area != m_state.currentAreaId) {
        // While devices are online the current area stays: a change made
        // elsewhere is undone here.
        KXCurInfo back;
        back.record()->area.id = m_state.currentAreaId;
        back.record()->area.name = toWideString(m_state.currentAreaName);
        back.record()->flags = CurrentPart::Area;
        KXStrInfo root(QString{});
        (void)setDocRecord(m_document.eventList().get(), &DocGuid::CurrentState, root.record(), back.record());
        area = m_state.currentAreaId;
        areaName = m_state.currentAreaName;
    }
    if (!read || area == GUID_NULL)
        return false;
    m_state.currentAreaId = area;
    m_state.currentAreaName = areaName;
    const QString id = guidToString(m_state.currentAreaId);
    for (auto it = m_state.areaIds.cbegin(); it != m_state.areaIds.cend(); ++it) {
        if (it.value() == id)
            m_state.currentAreaIndex = it.key();
    }
    return true;
}

void AreaSolo::notifySoloSet(NotifyData* data)
{
    if (!data)
        return;
    KXSoloInfo solo;
    data->copyRecord(data->record(), solo.record());
    if (solo.record()->mode != 0)
        showSoloModeLast();
    else
        showSoloModeMix();
    displayOutSoloState(solo.record()->state != 0);
}

void AreaSolo::displayOutSoloState(bool on)
{
    m_controls.masterEnable->setChecked(on);
    m_controls.masterDisable->setChecked(!on);
    m_controls.mix->setEnabled(on);
    m_controls.last->setEnabled(on);
    const QString file =
        imageFolderPath() + (on ? QStringLiteral("/Button_Solo_On.png") : QStringLiteral("/Button_Solo_Off.png"));
    m_controls.soloButton->setPixmapAt(QPixmap::fromImage(lookupImage(file)), QSize(77, 19));
    m_controls.soloButton->setProperty("soloOn", on);
}

void AreaSolo::showSoloModeMix()
{
    m_controls.mix->setCheckable(true);
    m_controls.mix->setChecked(true);
    m_controls.last->setChecked(false);
    m_controls.last->setCheckable(false);
    m_controls.modeLabel->setText(QStringLiteral(" Mix"));
    m_state.soloMode = 0;
}

void AreaSolo::showSoloModeLast()
{
    m_controls.mix->setChecked(false);
    m_controls.mix->setCheckable(false);
    m_controls.last->setCheckable(true);
    m_controls.last->setChecked(true);
    m_controls.modeLabel->setText(QStringLiteral(" Last"));
    m_state.soloMode = 1;
}

void AreaSolo::refreshSoloState()
{
    m_online.clear();
    KXDevData devices;
    KXStrInfo root(QString{});
    if (IKXEventList* list = m_document.eventList().get();
        list && getDocRecords(list, &DocGuid::Device, root.record(), devices.list())) {
        for (ULONG i = 0; i < devices.count(); ++i) {
            const QString id = guidToString(devices.items()[i].id);
            LONG status = 0;
            if (readDeviceStatus(list, id, status) && status == 3)
                m_online.insert(id);
        }
    }
    showSoloAvailable(onlineInCurrentArea());
}

void AreaSolo::takeDeviceState(const QString& path, int value)
{
    // Only a device's main unit counts, as in refreshSoloState.
    if (pathPart(path, 1) != QLatin1String(kxNullGuidText))
        return;
    const QString device = firstPathPart(path);
    if (value == 3) {
        if (m_online.contains(device))
            return;
        m_online.insert(device);
        // One more device online leaves an available solo available.
        if (!m_state.soloAvailable)
            showSoloAvailable(onlineInCurrentArea());
        return;
    }
    if (m_online.remove(device) && m_state.soloAvailable)
        showSoloAvailable(onlineInCurrentArea());
}

bool AreaSolo::onlineInCurrentArea()
{
    IKXEventList* list = m_document.eventList().get();
    if (m_online.isEmpty() || !list)
        return false;
    KXCurInfo current;
    if (!m_document.readCurrentState(current.record(), CurrentPart::Area))
        return false;
    for (auto it = m_online.begin(); it != m_online.end();) {
        KXStrInfo path(*it);
        KXDevInfo device;
        LONG status = 0;
        if (!getDocRecord(list, &DocGuid::Device, path.record(), device.record())
            || !readDeviceStatus(list, *it, status) || status != 3) {
            it = m_online.erase(it);
            continue;
        }
        if (device.record()->area == current.record()->area.id)
            return true;
        ++it;
    }
    return false;
}

void AreaSolo::showSoloAvailable(bool available)
{
    if (available == m_state.soloAvailable)
        return;
    m_state.soloAvailable = available;
    m_controls.masterEnable->setEnabled(available);
    m_controls.masterDisable->setEnabled(available);
    if (!available) {
        displayOutSoloState(false);
        m_controls.mix->setEnabled(false);
        m_controls.last->setEnabled(false);
        m_controls.solo->setEnabled(false);
        return;
    }
    QString area;
    KXSoloInfo solo;
    if (!readAreaSolo(area, solo))
        return;
    const bool on = solo.record()->state != 0;
    displayOutSoloState(on);
    if (!on) {
        m_controls.mix->setEnabled(false);
        m_controls.last->setEnabled(false);
    } else if (solo.record()->mode != 0) {
        showSoloModeLast();
    } else {
        showSoloModeMix();
    }
    m_controls.solo->setEnabled(true);
}

bool AreaSolo::getSoloModeStatus(const QString& areaId, KXSoloInfo& solo)
{
    if (areaId == QLatin1String(kxNullGuidText))
        return false;
    KXStrInfo path(areaId);
    return getDocRecord(m_document.eventList().get(), &DocGuid::SoloState, path.record(), solo.record());
}

void AreaSolo::setSoloModeStatus(const QString& areaId, KXSoloInfo& solo)
{
    if (areaId == QLatin1String(kxNullGuidText))
        return;
    KXStrInfo path(areaId);
    (void)setDocRecord(m_document.eventList().get(), &DocGuid::SoloState, path.record(), solo.record());
}

void AreaSolo::clearSoloInAllAreas()
{
    KXAreaData areas;
    KXStrInfo root(QString{});
    if (!getDocRecords(m_document.eventList().get(), &DocGuid::Area, root.record(), areas.list()))
        return;
    for (ULONG i = 0; i < areas.count(); ++i) {
        const QString id = guidToString(areas.items()[i].id);
        KXSoloInfo solo;
        if (!getSoloModeStatus(id, solo))
            continue;
        solo.record()->state = 0;
        setSoloModeStatus(id, solo);
    }
}

bool AreaSolo::readAreaSolo(QString& areaId, KXSoloInfo& solo)
{
    KXCurInfo current;
    if (!m_document.readCurrentState(current.record(), CurrentPart::Area))
        return false;
    areaId = guidToString(current.record()->area.id);
    return getSoloModeStatus(areaId, solo);
}

bool AreaSolo::soloCommandAllowed()
{
    // Without a logged-on user the solo right holds only while the project
    // uses no access management (hasAccessRight).
    const KXComPtr<IKXEventList>& list = m_document.eventList();
    return list && hasAccessRight(list, rightSolo) && anyDeviceInState3(list.get());
}

int AreaSolo::askSolo(const QString& text) const
{
    return m_asks.askSolo ? m_asks.askSolo(text) : 0;
}

void AreaSolo::soloButtonClicked()
{
    if (!soloCommandAllowed())
        return;
    QString area;
    KXSoloInfo solo;
    if (!readAreaSolo(area, solo))
        return;
    // The question runs a loop of its own, in which the window may go.
    const QPointer<AreaSolo> alive(this);
    if (solo.record()->state != 0) {
        if (askSolo(tr("Are you sure you want to disable Solo Master?")) != buttonYes) {
            if (alive)
                m_controls.masterDisable->setChecked(false);
            return;
        }
    } else if (askSolo(tr("Are you sure you want to enable Solo Master?\n\nNote: RLQ series does not support Solo "
                          "function.\nPlease mute manually, as required."))
               != buttonYes) {
        if (alive)
            m_controls.masterEnable->setChecked(false);
        return;
    }
    if (!alive)
        return;
    solo.record()->state = solo.record()->state != 0 ? 0 : 1;
    setSoloModeStatus(area, solo);
}

void AreaSolo::masterEnable()
{
    QString area;
    KXSoloInfo solo;
    if (!readAreaSolo(area, solo))
        return;
    if (solo.record()->state != 0)
        m_controls.masterEnable->setChecked(true);
    else
        soloButtonClicked();
}

void AreaSolo::masterDisable()
{
    QString area;
    KXSoloInfo solo;
    if (!readAreaSolo(area, solo))
        return;
    if (solo.record()->state != 0)
        soloButtonClicked();
    else
        m_controls.masterDisable->setChecked(true);
}

void AreaSolo::mix()
{
    if (m_controls.mix->isChecked())
        return;
    QString area;
    KXSoloInfo solo;
    if (!readAreaSolo(area, solo))
        return;
    solo.record()->mode = 0;
    setSoloModeStatus(area, solo);
}

void AreaSolo::last()
{
    if (m_controls.last->isChecked())
        return;
    QString area;
    KXSoloInfo solo;
    if (!readAreaSolo(area, solo))
        return;
    solo.record()->mode = 1;
    setSoloModeStatus(area, solo);
}

int AreaSolo::chooseModeFromMenu()
{
    // The menu goes with the window should the window go while it is open.
    const QPointer<QMenu> menu = new QMenu(m_document.window());
    menu->setMouseTracking(true);
    QAction* mixItem = menu->addAction(tr("Mix"));
    QAction* lastItem = menu->addAction(tr("Last"));
    mixItem->setCheckable(true);
    lastItem->setCheckable(true);
    (m_state.soloMode == 0 ? mixItem : lastItem)->setChecked(true);
    QAction* chosen = menu->exec(QCursor::pos());
    if (!menu)
        return -1;
    const int mode = chosen == mixItem ? 0 : chosen == lastItem ? 1 : -1;
    delete menu.data();
    return mode;
}

void AreaSolo::modeButtonClicked()
{
    if (!soloCommandAllowed())
        return;
    QString area;
    KXSoloInfo solo;
    if (!readAreaSolo(area, solo) || solo.record()->state == 0)
        return;
    const QPointer<AreaSolo> alive(this);
    const int chosen = m_asks.chooseSoloMode ? m_asks.chooseSoloMode() : -1;
    if (!alive)
        return;
    if (chosen < 0 || DWORD(chosen) == solo.record()->mode)
        return;
    solo.record()->mode = DWORD(chosen);
    setSoloModeStatus(area, solo);
}
