// The notifications of one window carried by one posted event: taken in the
// order they came, one wake for a turn's worth, and a loop of the window's
// own inside one of them goes on with those behind it.

#include "NotifyQueue.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr int kWake = 1090;

class QueueWindow : public QObject {
public:
    void customEvent(QEvent* event) override
    {
        if (!queue.takeWake(event))
            return;
        ++wakes;
        while (std::unique_ptr<NotifyEvent> next = queue.takeNext()) {
            taken << QString::number(next->code()) + ":" + (next->data() ? next->data()->path() : QString());
            if (onTaken)
                onTaken(*next);
        }
    }

    NotifyQueue queue{this, kWake};
    QStringList taken;
    int wakes = 0;
    std::function<void(const NotifyEvent&)> onTaken;
};

TEST(NotifyQueue, ATurnsNotificationsComeInOrderFromOneEvent)
{
    QueueWindow window;
    window.queue.post(1047, new NotifyData(37, QStringLiteral("a")));
    window.queue.post(1076, new NotifyData(51, QStringLiteral("b")));
    window.queue.post(1047, nullptr);
    QCoreApplication::sendPostedEvents(&window, 0);
    EXPECT_EQ(window.taken, (QStringList{"1047:a", "1076:b", "1047:"}));
    EXPECT_EQ(window.wakes, 1);

    // Once taken, the next notification wakes the window again.
    window.queue.post(1006, new NotifyData(17, QStringLiteral("c")));
    QCoreApplication::sendPostedEvents(&window, 0);
    EXPECT_EQ(window.taken.last(), "1006:c");
    EXPECT_EQ(window.wakes, 2);

    // What a window that goes leaves queued goes with it (the sanitizer
    // build reports a leak otherwise).
    auto gone = std::make_unique<QueueWindow>();
    gone->queue.post(1047, new NotifyData(37, QStringLiteral("d")));
    gone.reset();
    QCoreApplication::sendPostedEvents(nullptr, 0);
}

TEST(NotifyQueue, ALoopInsideOneGoesOnWithThoseBehindIt)
{
    QueueWindow window;
    QStringList seenInLoop;
    window.onTaken = [&](const NotifyEvent& taken) {
        if (taken.data()->path() != "first")
            return;
        // As a modal dialog would: what is queued behind keeps coming in
        // the dialog's own loop (here one pass of it), and so does what
        // comes meanwhile.
        window.queue.resume();
        window.queue.post(1076, new NotifyData(51, QStringLiteral("during")));
        QCoreApplication::sendPostedEvents(&window, 0);
        seenInLoop = window.taken;
    };
    window.queue.post(1047, new NotifyData(37, QStringLiteral("first")));
    window.queue.post(1047, new NotifyData(37, QStringLiteral("second")));
    QCoreApplication::sendPostedEvents(&window, 0);
    EXPECT_EQ(seenInLoop, (QStringList{"1047:first", "1047:second", "1076:during"}));
    EXPECT_EQ(window.taken, seenInLoop) << "each taken once, in the order they came";
}

} // namespace
