#pragma once
// Runs this thread's file clock an hour ahead for as long as it lives, so that
// files just written count as settled without the test waiting for them.

#include "FileStamp.h"

#include <time.h>

class FileClockAhead {
public:
    FileClockAhead() { FileStamp::setThreadClock(&anHourOn); }
    ~FileClockAhead() { FileStamp::setThreadClock(nullptr); }
    FileClockAhead(const FileClockAhead&) = delete;
    FileClockAhead& operator=(const FileClockAhead&) = delete;

private:
    static struct timespec anHourOn()
    {
        struct timespec time {};
        ::clock_gettime(CLOCK_REALTIME, &time);
        time.tv_sec += 3600;
        return time;
    }
};
