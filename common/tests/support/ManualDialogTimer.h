#pragma once
// A dialog timer that fires only when the test says so; it keeps the interval
// it was last started with. GUI thread.

#include "DialogTimer.h"

class ManualTimer final : public DialogTimer {
public:
    using DialogTimer::DialogTimer;

    void start(int msec) override
    {
        interval = msec;
        active = true;
        ++starts;
    }
    void stop() override { active = false; }
    [[nodiscard]] bool isActive() const override { return active; }
    void fire() { emit timeout(); }

    int interval = 0;
    bool active = false;
    // How often it was (re)started.
    int starts = 0;
};
