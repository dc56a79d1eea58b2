#pragma once
#include <QtGlobal>

// One outstanding request of a device interface.
class TimeOutCheckInfo {
public:
    TimeOutCheckInfo() = default;
    virtual ~TimeOutCheckInfo();

    quint32 tracked = 0;   // 1: counts down and may time out
    qint32 remaining = -1; // ticks left; -1 never
    qint32 expected = 0;   // replies still expected
    qint32 reload = 0;     // ticks counted again after each reply, fragment or time-out
    quint16 commandClass = 0;
    quint16 subClass = 0;
};
