// The steps of the online synchronisations share the main thread's time by
// turns of its event loop: which steps run at once, which wait for the end of
// the turn, and what a direction check that waited does when it gets its
// turn, or when its sequence closed while it waited.

#include "OnlineFixture.h"

#include <DevSeqOnlineTurns.h>

#include <functional>

namespace {

// Turns that end when the test says, with no time to share: every step but
// the first of a turn waits for its end.
struct ManualTurns {
    std::function<void()> end;
    DevSeqOnlineTurns turns{0, [this](std::function<void()> fn) { end = std::move(fn); }};

    void endTurn()
    {
        ASSERT_TRUE(end);
        std::function<void()> fn = std::move(end);
        end = nullptr;
        fn();
    }
};

ManualTurns* currentTurns = nullptr;

class TurnedOnline final : public DevSeqOnline {
public:
    using DevSeqOnline::DevSeqOnline;
    DevSeqOnlineTurns& checkTurns() const override { return currentTurns->turns; }
};

} // namespace

TEST(DevSeqOnlineTurns, RunsTheFirstStepOfATurnAndReleasesOnlyTheWantedAtItsEnd)
{
    ManualTurns manual;
    DevSeqOnlineTurns& turns = manual.turns;
    EXPECT_TRUE(turns.mayRun());
    // The budget of 0 is spent by the first check.
    EXPECT_FALSE(turns.mayRun());

    QStringList released;
    const auto waitAs = [&](const std::shared_ptr<quint64>& wanted, const QString& name) {
        *wanted = turns.nextTicket();
        turns.wait(wanted, *wanted, [&released, name] { released << name; });
    };
    auto stillWanted = std::make_shared<quint64>(0);
    auto closedMeanwhile = std::make_shared<quint64>(0);
    auto deleted = std::make_shared<quint64>(0);
    waitAs(stillWanted, QStringLiteral("wanted"));
    waitAs(closedMeanwhile, QStringLiteral("closed"));
    waitAs(deleted, QStringLiteral("deleted"));
    *closedMeanwhile = 0;
    deleted.reset();
    EXPECT_EQ(turns.waitingCount(), 3);
    EXPECT_TRUE(released.isEmpty());

    manual.endTurn();
    EXPECT_EQ(released, QStringList{QStringLiteral("wanted")});
    EXPECT_EQ(turns.waitingCount(), 0);
    // A new turn begins with the next check.
    EXPECT_TRUE(turns.mayRun());
    EXPECT_TRUE(manual.end);
}

class OnlineTurnsTest : public OnlineSequenceTest {
protected:
    void SetUp() override
    {
        OnlineSequenceTest::SetUp();
        currentTurns = &m_turns;
    }
    void TearDown() override
    {
        currentTurns = nullptr;
        OnlineSequenceTest::TearDown();
    }

    [[nodiscard]] quint32 lastProgress() const
    {
        quint32 last = 0;
        for (const FakeDocument::Note& n : results()) {
            if (n.result == DevSeqBase::kInProgress)
                last = n.progress;
        }
        return last;
    }

    // Starts the request and ends turn after turn until its direction check
    // (step 11 of the check's 22 parts of progress, 50) waits; true once it does.
    bool goOnlineUntilTheCheckWaits()
    {
        startDevice();
        use<TurnedOnline>(RequestCode::Online);
        m_guid = goOnline(QStringLiteral("3/0"));
        for (int turn = 0; turn < 100; ++turn) {
            if (!pumpUntil([&] { return m_turns.turns.waitingCount() > 0; }))
                return false;
            if (lastProgress() == 50u)
                return true;
            m_turns.endTurn();
        }
        return false;
    }

    // Ends every turn until the sequencer has nothing left to do.
    bool settleTurns()
    {
        for (int turn = 0; turn < 200; ++turn) {
            const auto idle = [&] {
                return (seq->state() == DeviceManagerSequence::State::Idle
                        || seq->state() == DeviceManagerSequence::State::Online)
                       && !seq->isRunning() && seq->requestCount() == 0 && seq->eventCount() == 0;
            };
            if (!pumpUntil([&] { return m_turns.turns.waitingCount() > 0 || idle(); }))
                return false;
            if (m_turns.turns.waitingCount() == 0)
                return true;
            m_turns.endTurn();
        }
        return false;
    }

    ManualTurns m_turns;
    GUID m_guid{};
};

TEST_F(OnlineTurnsTest, ACheckThatWaitedMarksAndDecidesAsOneThatRanAtOnce)
{
    ASSERT_TRUE(goOnlineUntilTheCheckWaits());
    // Nothing of the check has run: no unit is marked, no transfer started.
    EXPECT_TRUE(online.writes.isEmpty());

    // Every step of the transfer waits for a turn too.
    m_turns.endTurn();
    ASSERT_TRUE(settleTurns());
    const FakeDocument::Note last = results().last();
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded);
    EXPECT_EQ(last.progress, 100u);
    ASSERT_EQ(online.writes.size(), 2);
    EXPECT_EQ(online.writes.at(0).path, device->guidString() + QLatin1Char('/') + onlineseq::kMainKey);
    EXPECT_EQ(online.writes.at(0).value, 15u);
    // Nothing differed: the transfer from the devices ran (its first step at 52).
    QList<quint32> progress;
    for (const FakeDocument::Note& n : results()) {
        if (n.result == DevSeqBase::kInProgress)
            progress.append(n.progress);
    }
    EXPECT_TRUE(progress.contains(52u));
    EXPECT_EQ(statusOf(onlineseq::kMainKey), DevSeqOnline::kOnline);
    EXPECT_EQ(statusOf(onlineseq::kAmpKey), DevSeqOnline::kOnline);
}

TEST_F(OnlineTurnsTest, ASequenceAbortedWhileItsCheckWaitsTakesNoFurtherStep)
{
    ASSERT_TRUE(goOnlineUntilTheCheckWaits());
    // The abort is queued first, the check's turn behind it: the sequence
    // closes, and the turn then reaches it in its closing state, where every
    // reply counts as the units' answer. The turn must not.
    device->dispatch(0, 0, std::make_unique<DSDAbort>(guidToString(m_guid)), GUID{});
    m_turns.endTurn();
    ASSERT_TRUE(settleTurns());
    const QList<FakeDocument::Note> all = results();
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.last().result, DevSeqBase::kAborted);
    EXPECT_EQ(all.last().message, QStringLiteral("Processing was aborted."));
    EXPECT_TRUE(online.writes.isEmpty());
    // Into sync mode and back out, nothing of a transfer.
    EXPECT_EQ(sent(0x00, 0x04).size(), 2);
    EXPECT_EQ(sim.syncMode(0, onlineseq::kAmpIndex), 0);
    EXPECT_EQ(m_turns.turns.waitingCount(), 0);

    // A turn that ends after the close hands the check to nobody.
    const int commandsBefore = int(sim.requests(0).size());
    const int resultsBefore = int(results().size());
    ASSERT_TRUE(m_turns.turns.mayRun());
    m_turns.endTurn();
    ASSERT_TRUE(settleTurns());
    EXPECT_EQ(int(sim.requests(0).size()), commandsBefore);
    EXPECT_EQ(int(results().size()), resultsBefore);
}
