#pragma once
// Events and exceptions as the scheduler's tests write them, and the US
// English locale the date texts are checked in.

#include "KXRecords.h"

#include <QLocale>

#include <cstring>
#include <initializer_list>
#include <vector>

inline tagKXEX_EVT exceptionRecord()
{
    tagKXEX_EVT record;
    std::memset(&record, 0xFF, sizeof record);
    return record;
}
inline tagKXEX_EVT yearException(int year)
{
    tagKXEX_EVT record = exceptionRecord();
    record.year = WORD(year);
    return record;
}
inline tagKXEX_EVT monthException(int month)
{
    tagKXEX_EVT record = exceptionRecord();
    record.month = BYTE(month);
    return record;
}
inline tagKXEX_EVT hourException(int hour)
{
    tagKXEX_EVT record = exceptionRecord();
    record.hour = BYTE(hour);
    return record;
}

// A repeating event with the given rule; exceptions points into the caller's
// storage.
inline tagKXEVT_ITEM repeatingEvent(int cycle, int byWeekday, std::vector<tagKXEX_EVT>* exceptions = nullptr)
{
    tagKXEVT_ITEM event{};
    event.repeat = 1;
    event.cycle = cycle;
    event.byWeekday = byWeekday;
    if (exceptions && !exceptions->empty()) {
        event.exceptions = exceptions->data();
        event.exceptionCount = DWORD(exceptions->size());
    }
    return event;
}

class PinnedLocale {
public:
    PinnedLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~PinnedLocale() { QLocale::setDefault(m_previous); }
    PinnedLocale(const PinnedLocale&) = delete;
    PinnedLocale& operator=(const PinnedLocale&) = delete;

private:
    QLocale m_previous;
};
