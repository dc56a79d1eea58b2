/*
 * Hands file work to one installed runner or calls it directly, and keeps the busy flag and
 * percentage in atomics that two threads can touch.
 */
#include "BackgroundFileWork.h"

#include <atomic>
#include <utility>

namespace BackgroundFileWork {
namespace {

Runner& installed()
{
    static Runner runner;
    return runner;
}

std::atomic<bool> runningNow{false};
std::atomic<int> percentDone{0};

} // namespace

void setRunner(Runner runner)
{
    installed() = std::move(runner);
}

void run(const std::function<void()>& work)
{
    const Runner& runner = installed();
    if (!runner || runningNow) {
        work();
        return;
    }
    runningNow = true;
    percentDone = 0;
    // A destructor clears the flag even if the runner throws.
    struct Reset {
        ~Reset() { runningNow = false; }
    } reset;
    runner(work);
}

bool running()
{
    return runningNow;
}

void setProgress(int percent)
{
    percentDone = percent;
}

int progress()
{
    return percentDone;
}

} // namespace BackgroundFileWork
