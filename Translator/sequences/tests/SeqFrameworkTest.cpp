// The sequence framework: event mapping, reply checks, the step engine's
// routing, and one sequence's send, reply, time-out and abort against a
// simulated device.

#include "SeqFixture.h"

#include <DevSeqSteps.h>
#include <DSDReceiveMsg.h>
#include <ManagerRequests.h>

#include <QStringList>

namespace {

// Records which step ran; its start sends nothing.
class DevSeqRecorder final : public DevSeqSteps<DevSeqRecorder> {
public:
    using DevSeqSteps::DevSeqSteps;
    static int eventOf(int kind, int code) { return mapEvent(kind, code, {22}, {9, 24, 30}); }
    static const Table& table()
    {
        static const Table rows{
            {0, kStartEvent, &DevSeqRecorder::start},
            {1, kFirstReplyEvent, &DevSeqRecorder::first},
            {2, kFirstReplyEvent + 1, &DevSeqRecorder::second},
            {kAnyState, kFirstReplyEvent + 2, &DevSeqRecorder::mark},
        };
        return rows;
    }
    QStringList steps;

private:
    friend class DevSeqSteps<DevSeqRecorder>;
    void start(DevSeqData*) { record(QStringLiteral("start"), 1); }
    void first(DevSeqData*) { record(QStringLiteral("first"), 2); }
    void second(DevSeqData*) { record(QStringLiteral("second"), 0); }
    void mark(DevSeqData*) { record(QStringLiteral("any"), state()); }
    void record(const QString& step, int next)
    {
        steps << step;
        setState(next);
    }
};

std::unique_ptr<DSDReceiveMsg> message(std::initializer_list<std::pair<quint8, quint32>> params, quint8 timedOut = 0)
{
    auto m = std::make_unique<DSDReceiveMsg>();
    m->timedOut = timedOut;
    for (const auto& [type, value] : params) {
        auto p = std::make_unique<ParameterData>();
        switch (type) {
        case 0x01:
            p->setUInt8(quint8(value));
            break;
        case 0x02:
            p->setUInt16(quint16(value));
            break;
        case 0x80:
            p->setBlob("ab", 2);
            break;
        default:
            p->setUInt32(value);
            break;
        }
        m->parameters.append(std::move(p));
    }
    return m;
}

} // namespace

TEST(SeqEvents, KindAndCodeMapToTheSequencesEventNumbers)
{
    const struct {
        int kind, code, event;
    } cases[] = {
        {0, 0, 1}, {0, 22, 0}, {0, 23, 5}, {1, 9, 2}, {1, 24, 3}, {1, 30, 4}, {1, 22, 5}, {1, 0, 5}, {2, 22, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.kind).arg(c.code).toStdString());
        EXPECT_EQ(DevSeqRecorder::eventOf(c.kind, c.code), c.event);
    }
}

TEST(SeqReplies, StatusReplyCheckTakesOnlyAnInTimeReplyOfTheExpectedShape)
{
    const struct {
        const char* name;
        std::unique_ptr<DSDReceiveMsg> msg;
        bool exact;
        bool prefix;
    } cases[] = {
        {"matching", message({{0x04, 0}, {0x01, 1}}), true, true},
        {"largest positive status", message({{0x04, 0x7FFFFFFF}, {0x01, 1}}), true, true},
        {"negative status", message({{0x04, 0x80000000}, {0x01, 1}}), false, false},
        {"timed out", message({{0x04, 0}, {0x01, 1}}, 1), false, false},
        {"one parameter short", message({{0x04, 0}}), false, false},
        {"one parameter more", message({{0x04, 0}, {0x01, 1}, {0x80, 0}}), false, true},
        {"second of another type", message({{0x04, 0}, {0x02, 1}}), false, false},
        {"status of another type", message({{0x02, 0}, {0x01, 1}}), false, false},
        {"time-out reply", message({{0x04, 0x80000000}}, 1), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkStatusReply(c.msg.get(), {0x04, 0x01}), c.exact);
        EXPECT_EQ(checkReplyPrefix(c.msg.get(), {0x04, 0x01}, 2), c.prefix);
    }
    DSDAbort notAMessage(QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    EXPECT_FALSE(checkStatusReply(&notAMessage, {0x04}));
    EXPECT_FALSE(checkStatusReply(nullptr, {0x04}));
}

TEST(SeqEngine, OnlyTheRowOfTheCurrentStateAndEventRuns)
{
    DevSeqRecorder seq(nullptr, GUID{});
    EXPECT_EQ(seq.requestGuidString(), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    EXPECT_EQ(seq.handle(1, 24, nullptr), 0); // a reply before the start
    EXPECT_EQ(seq.handle(0, 22, nullptr), 1);
    EXPECT_EQ(seq.handle(1, 24, nullptr), 1); // waits for another reply
    EXPECT_EQ(seq.handle(1, 77, nullptr), 1); // no event at all
    EXPECT_EQ(seq.handle(1, 9, nullptr), 2);
    EXPECT_EQ(seq.handle(1, 30, nullptr), 2); // a row of every state
    EXPECT_EQ(seq.handle(1, 24, nullptr), 0);
    EXPECT_EQ(seq.steps, QStringList({"start", "first", "any", "second"}));
    EXPECT_EQ(seq.handle(0, 22, nullptr), 1);
    EXPECT_EQ(seq.handle(0, 0, nullptr), 0); // the abort ends every state
    EXPECT_EQ(seq.steps.size(), 5);
}

class SeqFrameworkTest : public SeqFixture {
protected:
    void SetUp() override
    {
        SeqFixture::SetUp();
        startDevice();
        use<DevSeqProbe>(22);
    }
};

TEST_F(SeqFrameworkTest, AnsweredCommandPostsSuccessUnderTheRequest)
{
    const GUID guid = request(22, nullptr);
    ASSERT_TRUE(settle());
    const QList<FakeDocument::Note> r = results();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.at(0).result, 0u);
    EXPECT_EQ(r.at(0).guid, guid);
    EXPECT_EQ(r.at(0).path, unitPath());
    EXPECT_EQ(r.at(0).message, QString());
    EXPECT_EQ(requestsOf(0, 0xF0, 0x05), 1);
}

TEST_F(SeqFrameworkTest, UnansweredCommandFailsOnItsLastTimeOutTick)
{
    sim.setReplyMode(0, 0xF0, 0x05, SimReplyMode::Silent);
    request(22, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(0, 0xF0, 0x05) == 1 && seq->isRunning(); }));
    tick(DeviceInterface::kTimeoutTicks - 1);
    EXPECT_TRUE(seq->isRunning());
    EXPECT_TRUE(results().isEmpty());
    tick(1);
    ASSERT_TRUE(settle());
    ASSERT_EQ(results().size(), 1);
    EXPECT_EQ(results().at(0).result, 0x80000000u);
}

TEST_F(SeqFrameworkTest, AbortWhileWaitingPostsAbortedAndTheLateAnswerIsDropped)
{
    sim.setReplyMode(0, 0xF0, 0x05, SimReplyMode::Hold);
    const GUID guid = request(22, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(0, 0xF0, 0x05) == 1 && seq->isRunning(); }));
    device->dispatch(0, 0, std::make_unique<DSDAbort>(guidToString(guid)), GUID{});
    device->runSequencer();
    sim.setReplyMode(0, 0xF0, 0x05, SimReplyMode::Normal);
    sim.releaseHeldReplies(0);
    ASSERT_TRUE(settle());
    const QList<FakeDocument::Note> r = results();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.at(0).result, 0x80000001u);
    EXPECT_EQ(r.at(0).guid, guid);
}
