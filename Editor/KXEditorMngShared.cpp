// What the editor windows share through the manager: meters the Translator
// polls once however many windows show them, group links made once however
// many controls drive them, and the services that concern the windows as a
// whole or reach the main program.

#include "KXEditorMngCore.h"

#include "EditorEvents.h"
#include "EditorGuids.h"
#include "EditorWindow.h"
#include "GuiResources.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXEditorInit.h"
#include "KXInfo.h"
#include "Registry.h"
#include "UpdateGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>

#include <cstring>

namespace {

QString countKey(const QString& path, int n)
{
    return appendPath(path, QString::number(n));
}

// The device states that count as active.
bool isActive(DWORD state)
{
    return state == 2 || state == 3;
}

} // namespace

// ---- shared meters and group links ------------------------------------------------------------------

void CKXEditorMngCore::meterSubscribe(const QString& cptPath, int meter, bool on)
{
    const QString key = countKey(cptPath, meter);
    const auto found = m_meterCounts.find(key);
    if (found == m_meterCounts.end()) {
        if (!on)
            return;
        m_meterCounts.insert(key, 1);
    } else if (on) {
        if (++found.value() != 1)
            return;
    } else {
        // A release at 0 would make the count negative, and the next window
        // to show the meter would then never have it polled.
        if (found.value() <= 0)
            return;
        if (--found.value() != 0)
            return;
    }
    QList<int>& refused = m_meterRefused[cptPath];
    if (!on && refused.removeAll(meter) > 0) {
        // Never started, so there is nothing to stop.
        if (refused.isEmpty())
            m_meterRefused.remove(cptPath);
        return;
    }
    const bool sent = sendMeterCommand(cptPath, meter, on);
    if (on && !sent && !refused.contains(meter))
        refused.append(meter);
    if (refused.isEmpty())
        m_meterRefused.remove(cptPath);
}

bool CKXEditorMngCore::sendMeterCommand(const QString& cptPath, int meter, bool on)
{
    KXCptData request;
    auto* record = static_cast<tagKXCPT*>(CoTaskMemAlloc(sizeof(tagKXCPT)));
    if (!record)
        return false;
    std::memset(static_cast<void*>(record), 0, sizeof(tagKXCPT));
    record->number = DWORD(meter);
    request.list()->count = 1;
    request.list()->items = record;
    KXStrInfo path(cptPath);
    return m_server->transQuery(on ? EditorGuid::StartMeters : EditorGuid::StopMeters, path.record(),
                                int(kxCptRecordSize), request.list());
}

void CKXEditorMngCore::retryMeters(const QString& path, DWORD state)
{
    if (!isActive(state) || m_meterRefused.isEmpty())
        return;
    const QString head = path + QLatin1Char('/');
    for (auto it = m_meterRefused.begin(); it != m_meterRefused.end();) {
        if (it.key().startsWith(head, Qt::CaseInsensitive)) {
            // Each kept start is asked once more; what is refused again
            // stays for the next device state.
            const QString cptPath = it.key();
            QList<int> still;
            for (int meter : std::as_const(it.value())) {
                if (!sendMeterCommand(cptPath, meter, true))
                    still.append(meter);
            }
            it.value() = still;
        }
        if (it.value().isEmpty())
            it = m_meterRefused.erase(it);
        else
            ++it;
    }
}

int CKXEditorMngCore::meterCount(const QString& cptPath, int meter) const
{
    return m_meterCounts.value(countKey(cptPath, meter), 0);
}

bool CKXEditorMngCore::acquireGpLink(const QString& path, int n, const tagKXLINK* link, int* index, bool* existed)
{
    const QString key = countKey(path, n);
    const auto found = m_gpLinkUses.find(key);
    if (found != m_gpLinkUses.end()) {
        const int documentIndex = found.value().section(QLatin1Char('/'), 0, 0).toInt();
        const int users = found.value().section(QLatin1Char('/'), -1).toInt();
        *index = documentIndex;
        *existed = true;
        found.value() = QStringLiteral("%1/%2").arg(documentIndex).arg(users + 1);
        return true;
    }
    *existed = false;
    int documentIndex = 0;
    if (!insertGpLink(path, link, &documentIndex))
        return false;
    *index = documentIndex;
    m_gpLinkUses.insert(key, QStringLiteral("%1/1").arg(documentIndex));
    return true;
}

void CKXEditorMngCore::releaseGpLink(const QString& path, int n)
{
    const QString key = countKey(path, n);
    const auto found = m_gpLinkUses.find(key);
    if (found == m_gpLinkUses.end())
        return;
    const QString documentIndex = found.value().section(QLatin1Char('/'), 0, 0);
    const int users = found.value().section(QLatin1Char('/'), -1).toInt() - 1;
    if (users != 0) {
        found.value() = QStringLiteral("%1/%2").arg(documentIndex).arg(users);
        return;
    }
    m_gpLinkUses.erase(found);
    // Removed from the event loop, once the releasing control is done.
    QCoreApplication::postEvent(this, new DeleteGroupEvent(appendPath(path, documentIndex)));
}

namespace {

bool collectGroup(CKXEditorMngCore& mng, const QString& path, QStringList& list)
{
    KXGpItemData items;
    if (!mng.getGpItemList(path, items))
        return false;
    for (ULONG i = 0; i < items.count(); ++i) {
        const tagKXGP_ITEM& item = items.items()[i];
        list << QStringLiteral("%1/%2/%3").arg(guidToString(item.dev), guidToString(item.amp)).arg(item.ch);
    }
    KXGpData groups;
    if (!mng.getSubGroupList(path, groups))
        return false;
    for (ULONG g = 0; g < groups.count(); ++g) {
        if (!collectGroup(mng, appendPath(path, guidToString(groups.items()[g].id)), list))
            return false;
    }
    return true;
}

} // namespace

bool CKXEditorMngCore::collectGpMembers(const QString& groupPath, QStringList& list)
{
    const UpdateGuard transaction(m_server->eventList(), UpdateMode::Read);
    if (!transaction.isOpen())
        return false;
    return collectGroup(*this, groupPath, list);
}

// ---- services for the windows ---------------------------------------------------------------------

void CKXEditorMngCore::closeEditors()
{
    // Closing takes a window out of the list: collect first, close after.
    QList<EditorWindow*> shown;
    for (EditorWindow* window : std::as_const(m_windowSet.windows())) {
        if (window->isWindowVisible())
            shown << window;
    }
    for (EditorWindow* window : std::as_const(shown))
        window->closeWindow();
}

void CKXEditorMngCore::closeShownNonPanelEditors()
{
    QList<EditorWindow*> shown;
    for (EditorWindow* window : std::as_const(m_windowSet.windows())) {
        if (window->isWindowVisible() && window->editorKind() != 6)
            shown << window;
    }
    for (EditorWindow* window : std::as_const(shown))
        window->closeWindow();
}

bool CKXEditorMngCore::handleQuotaOk(DWORD extra)
{
    const DWORD gdiQuota = guiHandleQuota("GDIProcessHandleQuota", 5000);
    const DWORD userQuota = guiHandleQuota("USERProcessHandleQuota", 5000);
    const DWORD userObjects = guiResourceCount(GR_USEROBJECTS);
    const DWORD gdiObjects = guiResourceCount(GR_GDIOBJECTS);
    return userObjects + extra + 1000 < userQuota && gdiObjects + 1000 < gdiQuota;
}

bool CKXEditorMngCore::forEachAmpOfArea(const QString& key, const AmpVisitor& visit)
{
    KXDevData devices;
    if (!getDevList(devices))
        return false;
    for (ULONG d = 0; d < devices.count(); ++d) {
        const tagKXDEV& device = devices.items()[d];
        if (guidToString(device.area) != key)
            continue;
        const QString deviceId = guidToString(device.id);
        KXAmpData amps;
        if (!getAmpList(deviceId, amps))
            continue;
        for (ULONG a = 0; a < amps.count(); ++a) {
            if (visit(device, amps.items()[a], appendPath(deviceId, guidToString(amps.items()[a].id))))
                return true;
        }
    }
    return true;
}

bool CKXEditorMngCore::hasOnlineAmp(const QString& key)
{
    bool online = false;
    forEachAmpOfArea(key, [&](const tagKXDEV&, const tagKXAMP&, const QString& ampPath) {
        DWORD state = 0;
        online = getDevState(ampPath, &state) && isActive(state);
        return online;
    });
    return online;
}

QStringList CKXEditorMngCore::onlineList(const QString& key)
{
    QStringList list;
    forEachAmpOfArea(key, [&](const tagKXDEV&, const tagKXAMP&, const QString& ampPath) {
        DWORD state = 0;
        if (getDevState(ampPath, &state))
            list << appendPath(ampPath, QString::number(state));
        return false;
    });
    return list;
}

DWORD CKXEditorMngCore::ampState(const QString& device, const QString& amp)
{
    DWORD state = 0;
    return getDevState(appendPath(device, amp), &state) ? state : 0;
}

void CKXEditorMngCore::requestOnline(const QString&, bool online)
{
    tagKXOPENWND request{};
    request.kind = EditorGuid::OnlineRequest;
    request.flags = 1;
    const DWORD word = online ? 3 : 1;
    std::memcpy(request.item.bytes, &word, sizeof word);
    KXStrInfo empty{QString()};
    m_server->notifyAll(EditorGuid::OpenWindow, empty.record(), int(kxOpenWndRecordSize), &request);
}

bool CKXEditorMngCore::forwardAccelKey(const QKeyEvent& event)
{
    KXAccelKey key;
    key.record()->key = LONG(event.key() & 0xFFFF);
    key.record()->ascii = LONG(event.text().isEmpty() ? 0 : (event.text().at(0).unicode() & 0xFF));
    key.record()->state = LONG(int(event.modifiers() | QGuiApplication::mouseButtons()) >> 16 & 0xFFFF);
    key.record()->text = toWideString(event.text());
    KXStrInfo empty{QString()};
    return m_server->notifyAll(DocGuid::AccelKey, empty.record(), int(kxAccelKeyRecordSize), key.record());
}

bool CKXEditorMngCore::hasFullScreenEditor() const
{
    for (const EditorWindow* window : m_windowSet.windows()) {
        if (window->isFullScreen())
            return true;
    }
    return false;
}

bool CKXEditorMngCore::copyFile(const QString& source, const QString& target)
{
    const QString from = QDir::toNativeSeparators(source);
    const QString to = QDir::toNativeSeparators(target);
    // The target is overwritten, as the copy of the old platform did.
    if (QFile::exists(to) && !QFile::remove(to))
        return false;
    return QFile::copy(from, to);
}
