// The update transaction lock on its own: refused nesting on the owning
// thread, waiting on another thread, the remembered mode.

#include "UpdateLock.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

// Spins (yielding) until the condition holds; false after five seconds.
template <class Condition>
bool eventually(Condition condition)
{
    QDeadlineTimer deadline(5000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::yieldCurrentThread();
    }
    return true;
}

TEST(UpdateLock, RefusesNestingOnTheOwningThreadAndKeepsTheOpenMode)
{
    UpdateLock lock;
    EXPECT_EQ(lock.mode(), 0);
    EXPECT_FALSE(lock.busy());
    ASSERT_TRUE(lock.begin(1));
    EXPECT_FALSE(lock.begin(0));
    EXPECT_TRUE(lock.busy());
    EXPECT_EQ(lock.mode(), 1);

    // One end closes the transaction whatever was refused inside it.
    int mode = -1;
    ASSERT_TRUE(lock.end(mode));
    EXPECT_EQ(mode, 1);
    EXPECT_FALSE(lock.busy());
    EXPECT_FALSE(lock.end(mode));
    // The last mode stays after the end.
    EXPECT_EQ(lock.mode(), 1);
    ASSERT_TRUE(lock.begin(0));
    ASSERT_TRUE(lock.end(mode));
    EXPECT_EQ(mode, 0);
}

TEST(UpdateLock, AnotherThreadWaitsForTheEndAndThenOpensItsOwn)
{
    UpdateLock lock;
    ASSERT_TRUE(lock.begin(1));
    std::atomic<bool> ended{false};
    std::atomic<bool> openedBeforeEnd{false};
    std::atomic<int> otherMode{-1};
    std::thread other([&] {
        const bool opened = lock.begin(0);
        openedBeforeEnd = opened && !ended.load();
        int mode = -1;
        if (opened && lock.end(mode))
            otherMode = mode;
    });
    // The other thread is at the gate before the transaction ends.
    ASSERT_TRUE(eventually([&] { return lock.waiting() == 1; }));
    int mode = -1;
    ended = true;
    ASSERT_TRUE(lock.end(mode));
    other.join();
    EXPECT_FALSE(openedBeforeEnd);
    EXPECT_EQ(otherMode.load(), 0);
    EXPECT_EQ(lock.waiting(), 0);
    EXPECT_FALSE(lock.busy());
}

TEST(UpdateLock, AThreadWithoutATransactionCannotEndAnother)
{
    UpdateLock lock;
    ASSERT_TRUE(lock.begin(1));
    bool endedElsewhere = true;
    std::thread other([&] {
        int mode = -1;
        endedElsewhere = lock.end(mode);
    });
    other.join();
    EXPECT_FALSE(endedElsewhere);
    EXPECT_TRUE(lock.busy());
    int mode = -1;
    EXPECT_TRUE(lock.end(mode));
}

} // namespace
