#pragma once
// What the event scheduler keeps while its window is open: the targets of the
// current area (each amplifier, and each device that has none), the events of
// all of them in one list, and the schedule files "SCD_SETUP.DAT" in the
// project's setup folder that are the only store of those events. The
// document holds no schedule; the Translator sends each file to its device
// unchanged. GUI thread.
//
// The entry list keeps the load order, with added and pasted events at its
// end: that order, not the order of the rows shown, is the order a target's
// file is written in.

#include "KXData.h"
#include "KXInfo.h"
#include "KXInterfaces.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

// One schedulable unit: an amplifier, or a device without amplifiers.
struct CAmpInfo {
    KXDevInfo dev; // filled for a device target only
    KXAmpInfo amp; // filled for an amplifier target only
    // The amplifier's device; the null GUID for a device target.
    GUID deviceId{};
    int isDevice = 0;

    // The amplifier's GUID, or the device's for a device target.
    [[nodiscard]] GUID ownId() const;
    // "<device>/<amplifier>"; a device target gives its own GUID text and
    // the null GUID text.
    [[nodiscard]] QString pathKey() const;
    [[nodiscard]] QString targetModelName() const;
};

// One event of a target. The row key names the entry's row while the window
// is open and is written nowhere.
struct CEvtItemInfo {
    KXEvtItemInfo event;
    GUID owner{};
    GUID rowKey{};
};
// Shared so that the copy buffer keeps an entry the list has let go.
using EventEntry = std::shared_ptr<CEvtItemInfo>;

class ScheduleEntries {
public:
    ScheduleEntries() = default;
    ScheduleEntries(const ScheduleEntries&) = delete;
    ScheduleEntries& operator=(const ScheduleEntries&) = delete;

    void attach(KXComPtr<IKXEventList> list, KXComPtr<IKXClientServices> services);

    // The targets of the current area's devices in document order; first is
    // the own GUID of the first target made (unchanged when none is). False
    // when the current area or the device list cannot be read, the area is
    // null or the project holds no device at all. A device whose amplifier
    // list cannot be read gives no target.
    bool loadTargets(GUID& first);
    // The target's schedule file in the setup folder, its folders made; false
    // when the setup folder cannot be had. deviceText is the null GUID text
    // for a device target.
    bool scheduleFilePath(const QString& deviceText, const QString& ownText, QString& path) const;
    // Every target's file read into the entry list, in target order; a file
    // that cannot be read gives its target no events.
    bool loadEntries();
    // Copies of the owner's events in entry order; false when memory runs out.
    bool buildEventArray(const GUID& owner, KXEvtItemData& events) const;
    // Writes every target's file; a target with no events gets a file without
    // events. A file the schedule file refuses to build keeps its old content.
    void saveScheduleFiles() const;
    // One set-scheduler request per target, not awaited.
    void sendSchedules(IKXTrans* trans) const;

    [[nodiscard]] const std::vector<std::unique_ptr<CAmpInfo>>& targets() const { return m_targets; }
    [[nodiscard]] const CAmpInfo* target(const GUID& own) const;
    [[nodiscard]] const QList<EventEntry>& entries() const { return m_entries; }
    // The entry whose row key has this text; null when there is none.
    [[nodiscard]] EventEntry find(const QString& rowKeyText) const;
    void append(EventEntry entry);
    // Takes the entry out of the list; null when there is none.
    EventEntry take(const QString& rowKeyText);
    // A new entry holding a copy of the record; a null row key gets a new one.
    [[nodiscard]] static EventEntry makeEntry(const tagKXEVT_ITEM& record, const GUID& owner,
                                              const GUID& rowKey = GUID{});

private:
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
    std::vector<std::unique_ptr<CAmpInfo>> m_targets;
    QList<EventEntry> m_entries;
};
