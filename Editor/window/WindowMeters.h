#pragma once
// The meters of an editor window: while the window is shown it holds the
// device's reports of every meter block its controls are bound to, keeps the
// latest values per meter address and, every 50 ms, hands the changed ones to
// the controls.
//
// Reports arrive on the GUI thread like everything else, but the table keeps
// its lock (see the window's header): control properties are set only after
// it is released, since a setter that runs the event loop could take it
// again. The tick is a timer of the window's, which hands its firing here.

#include "EditorWindow.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>

#include <vector>

class CWidgetMng;

// One meter address's state: fresh until its first report, changed until the
// next tick; the value holds the meter in bits 0-15, the peak in 16-31.
struct MeterState {
    int fresh = 1;
    int changed = 0;
    int value = 0;
};

// What a meter control shows for no value.
constexpr int kNoMeterValue = int(0x80000000);
// The range a group meter fixes for every member's meter value.
constexpr int kGroupMeterTop = 1024;

class WindowMeters {
public:
    explicit WindowMeters(CWidgetMng& window);
    // A meter address: its first five numbers read as "_n_-1_-1_-1_m_",
    // whatever follows them (a sixth number may). It names a meter of the
    // component's block, not a parameter.
    static bool isMeterAddress(const QString& address);
    WindowMeters(const WindowMeters&) = delete;
    WindowMeters& operator=(const WindowMeters&) = delete;

    // Asks the manager for (or gives back) every meter block the window's
    // meter addresses name, and runs the tick while there are any.
    void setMeterRequest(bool on);
    void receiveMeterData(const QString& path, const MeterItem* items, ULONG count);
    // The 50 ms step: pushes the changed values to their controls.
    void meterTick();
    // The window's timer fired: true when it was the tick's.
    bool timerFired(int id);
    void stopTimer();
    void resetMeters();
    void applyMeterPreference();
    [[nodiscard]] bool isTimerRunning() const { return m_meterTimer != -1; }
    [[nodiscard]] QMap<QString, MeterState> meterTable() const;

    // A member's meter value in a group meter's range: mapped from the range
    // the meter's own description gives (its `_Meter` parameter) onto
    // 0..kGroupMeterTop, since a group meter reads every value in that range
    // whatever its members report. A value of a meter without a description,
    // and no value, stay as they are.
    [[nodiscard]] int groupMeterValue(const QString& address, int value);

private:
    // One meter address the window shows, with its state.
    struct Entry {
        QString address;
        MeterState state;
    };

    void requestMeterBlock(int key, bool on);
    // The (minimum, maximum) of each meter of the component's block, by meter
    // number: the instances of the elements that have a `_Meter` parameter,
    // elements in table order (the first of a name), each element's
    // instances channel by channel, as the forms number them.
    [[nodiscard]] QList<QPair<int, int>> readMeterRanges(int key) const;
    // The window's key of a block path as reports name it (in any case);
    // -1 when the window shows none of it.
    int keyOfBlock(const QString& path);

    CWidgetMng& m_window;
    // Reports come for every block of every device a system view shows,
    // twenty times a second each: they find their meters by number, not by
    // building and comparing address texts.
    std::vector<Entry> m_entries;
    // (window key << 32 | meter number) -> index into m_entries.
    QHash<quint64, int> m_byMeter;
    // The entries changed since the last tick, each once.
    std::vector<int> m_changed;
    // Report path -> window key (-1: none), while the window's address map
    // is still the one kept here.
    QHash<QString, int> m_blockKeys;
    QMap<QString, QString> m_mapSeen;
    int m_meterTimer = -1;
    int m_meterRequested = 0;
    mutable QMutex m_meterLock;
    // By component path, read once: a block's meters do not change.
    QMap<QString, QList<QPair<int, int>>> m_meterRanges;
};
