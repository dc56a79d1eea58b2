/*
 * Files the logs of one device or amplifier into groups keyed by log ID and answers queries from
 * those groups. Only appendLog creates a group; the other methods look it up with find, so asking
 * for an unknown ID leaves the map unchanged. Dropping items keeps the group with its severity,
 * count and first arrival, so a group can outlive its items. The device and amplifier records are
 * separate copies, which displayStrings combines into one row.
 */
#include "LogStore.h"

#include "GuidPath.h"

namespace {

QDateTime localNow()
{
    return QDateTime::currentDateTime();
}

bool sameText(LPCWSTR a, LPCWSTR b)
{
    // Compares the text, since two records with the same label may hold different pointers.
    return wideToString(a) == wideToString(b);
}

} // namespace

CFromDeviceInfo::CFromDeviceInfo(const tagKXDEV& device) : m_device(device), m_clock(&localNow) {}

CFromDeviceInfo::CFromDeviceInfo(const tagKXDEV& device, const tagKXAMP& amp)
    : m_device(device), m_amp(amp), m_clock(&localNow)
{
}

int CFromDeviceInfo::appendLog(DWORD logID, const KXLOG& log)
{
    // Read once, so that a group's first arrival and its first item's received time are the same
    // instant.
    const QDateTime now = m_clock();
    LogGroup& group = m_groups[logID];
    // The count is tested, not the list: after one append, one drop and another append the count
    // is 2, and the first date stays that of the dropped log.
    if (group.count == 0) {
        group.firstDate = now.date();
        group.firstTime = now.time();
    }
    group.severity = log.alertType;
    tagLOGITEMS item;
    item.logNo = log.logId;
    item.alertText = wideToString(log.text);
    item.deviceDate = QDate(log.year, log.month, log.day);
    item.deviceTime = QTime(log.hour, log.minute, log.second, 0);
    item.receivedDate = now.date();
    item.receivedTime = now.time();
    item.severity = log.alertType;
    item.occurred = log.status != 0;
    item.subNo = log.count;
    group.items.append(item);
    ++group.count;
    return int(group.items.size());
}

std::unique_ptr<LatestLog> CFromDeviceInfo::latestLog(DWORD logID) const
{
    const auto found = m_groups.find(logID);
    if (found == m_groups.end() || found->second.items.isEmpty())
        return nullptr;
    const LogGroup& group = found->second;
    const tagLOGITEMS& last = group.items.constLast();
    auto view = std::make_unique<LatestLog>();
    tagKXLOG* record = view->log.record();
    record->logId = last.logNo;
    record->alertType = group.severity;
    record->status = last.occurred ? 1 : 0;
    record->count = last.subNo;
    record->text = toWideString(last.alertText);
    view->firstDate = group.firstDate;
    view->firstTime = group.firstTime;
    view->lastDate = last.receivedDate;
    view->lastTime = last.receivedTime;
    view->count = group.count;
    return view;
}

DWORD CFromDeviceInfo::severityOf(DWORD logID) const
{
    const auto found = m_groups.find(logID);
    return found == m_groups.end() ? 0 : found->second.severity;
}

int CFromDeviceInfo::dropOldestLog(DWORD logID)
{
    const auto found = m_groups.find(logID);
    if (found == m_groups.end())
        return 0;
    QList<tagLOGITEMS>& items = found->second.items;
    if (!items.isEmpty())
        items.removeFirst();
    return int(items.size());
}

QStringList CFromDeviceInfo::logIds(DWORD mask) const
{
    QStringList ids;
    for (const auto& [logID, group] : m_groups) {
        // One shared bit is enough: severity 4 matches mask 6 but not mask 3. A group of severity
        // 0 matches no mask.
        if (group.severity & mask)
            ids << QString::number(logID);
    }
    return ids;
}

bool CFromDeviceInfo::copyLogs(DWORD logID, QList<tagLOGITEMS>& out) const
{
    const auto found = m_groups.find(logID);
    if (found == m_groups.end())
        return false;
    out.append(found->second.items);
    return true;
}

QStringList CFromDeviceInfo::displayStrings() const
{
    const tagKXDEV& dev = device();
    QString label = wideToString(dev.label);
    QString model = wideToString(dev.desc);
    if (isAmpEntry()) {
        const tagKXAMP& a = amp();
        // The stored number is one above the shown one: no 1 gives "00:" before the amplifier's
        // label.
        label = appendPath(label, QString::asprintf("%02d:", int(a.no) - 1) + wideToString(a.label));
        model = wideToString(a.desc);
    }
    return {guidToString(dev.area), label, model, QString::number(dev.no)};
}

bool CFromDeviceInfo::updateDevice(const tagKXDEV& device)
{
    const tagKXDEV& old = this->device();
    // Must be worked out before the assign below, because old refers to the held record and would
    // then show the new values.
    const bool changed = old.area != device.area || !sameText(old.label, device.label) || old.no != device.no;
    m_device.assign(device);
    return changed;
}

bool CFromDeviceInfo::updateAmp(const tagKXAMP& amp)
{
    const tagKXAMP& old = this->amp();
    const bool changed = !sameText(old.label, amp.label) || old.no != amp.no;
    m_amp.assign(amp);
    return changed;
}

bool CFromDeviceInfo::isAmpEntry() const
{
    return amp().id != GUID_NULL;
}
