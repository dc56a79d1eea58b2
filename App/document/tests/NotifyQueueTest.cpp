// The notifications of one window carried by one posted event: taken in the
// order they came, one wake for a turn's worth, one posted alone where its
// own event stood among the other windows' events, and a loop of the
// window's own inside one of them goes on with those behind it.

#include "NotifyQueue.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr int kWake = 1090;

QString textOf(const NotifyEvent& event)
{
    return QString::number(event.code()) + ":" + (event.data() ? event.data()->path() : QString());
}

class QueueWindow : public QObject {
public:
    explicit QueueWindow(QStringList& log) : m_log(log) {}

    void customEvent(QEvent* event) override
    {
        if (const std::optional<NotifyQueue::Reach> reach = queue.takeWake(event)) {
            ++wakes;
            while (std::unique_ptr<NotifyEvent> next = queue.takeNext(*reach)) {
                m_log << textOf(*next);
                if (onTaken)
                    onTaken(*next);
            }
        } else if (auto* alone = dynamic_cast<NotifyEvent*>(event)) {
            m_log << "other " + textOf(*alone);
        }
    }

    NotifyQueue queue{this, kWake};
    int wakes = 0;
    std::function<void(const NotifyEvent&)> onTaken;

private:
    QStringList& m_log;
};

NotifyData* at(const char* path)
{
    return new NotifyData(0, QString::fromLatin1(path));
}

TEST(NotifyQueue, ATurnsNotificationsComeInOrderFromOneEvent)
{
    QStringList log;
    QueueWindow window(log);
    window.queue.post(1047, at("a"));
    window.queue.post(1076, at("b"));
    window.queue.post(1047, nullptr);
    QCoreApplication::sendPostedEvents(&window, 0);
    EXPECT_EQ(log, (QStringList{"1047:a", "1076:b", "1047:"}));
    EXPECT_EQ(window.wakes, 1);

    // Once taken, the next notification wakes the window again.
    window.queue.post(1006, at("c"));
    QCoreApplication::sendPostedEvents(&window, 0);
    EXPECT_EQ(log.last(), "1006:c");
    EXPECT_EQ(window.wakes, 2);

    // What a window that goes leaves queued goes with it (the sanitizer
    // build reports a leak otherwise).
    auto gone = std::make_unique<QueueWindow>(log);
    gone->queue.post(1047, at("d"));
    gone->queue.postAlone(1047, at("e"));
    gone.reset();
    QCoreApplication::sendPostedEvents(nullptr, 0);
}

// Another window's events, posted in between, show where each is taken: the
// queued ones may come sooner, one posted alone comes where its own event
// would, after all queued before it, and those after it after it.
TEST(NotifyQueue, OnePostedAloneIsTakenWhereItsOwnEventStood)
{
    QStringList log;
    QueueWindow window(log);
    QueueWindow other(log);
    window.queue.post(1047, at("a"));
    QCoreApplication::postEvent(&other, new NotifyEvent(1076, at("x1")));
    window.queue.post(1047, at("b"));
    window.queue.postAlone(1047, at("end"));
    QCoreApplication::postEvent(&other, new NotifyEvent(1076, at("x2")));
    window.queue.post(1047, at("c"));
    QCoreApplication::sendPostedEvents(nullptr, 0);
    EXPECT_EQ(log, (QStringList{"1047:a", "1047:b", "other 1076:x1", "1047:end", "other 1076:x2", "1047:c"}));
}

TEST(NotifyQueue, ALoopInsideOneGoesOnWithThoseBehindIt)
{
    QStringList log;
    QueueWindow window(log);
    QStringList seenInLoop;
    window.onTaken = [&](const NotifyEvent& taken) {
        if (taken.data()->path() != "first")
            return;
        // As a modal dialog would: what is queued behind keeps coming in
        // the dialog's own loop (here one pass of it), one posted alone
        // after those before it, and so does what comes meanwhile.
        window.queue.resume();
        window.queue.post(1076, at("during"));
        QCoreApplication::sendPostedEvents(&window, 0);
        seenInLoop = log;
    };
    window.queue.post(1047, at("first"));
    window.queue.post(1047, at("second"));
    window.queue.postAlone(1047, at("end"));
    window.queue.post(1047, at("after"));
    QCoreApplication::sendPostedEvents(&window, 0);
    EXPECT_EQ(seenInLoop, (QStringList{"1047:first", "1047:second", "1047:end", "1047:after", "1076:during"}));
    EXPECT_EQ(log, seenInLoop) << "each taken once, in the order they came";
}

} // namespace
