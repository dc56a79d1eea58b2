// The parameter sequence: the value-type table, and changes through the
// sequencer against a simulated device: answered, refused, for another
// address, timed out, aborted, unanswered; the notified form of a change.

#include "SeqFixture.h"

#include <CommandGuids.h>
#include <DevSeqPrm.h>
#include <ManagerRequests.h>
#include <PrmValue.h>
#include <PrmWireValue.h>

#include <cstring>

namespace {

// The raw member covers the whole union, so a float or double is passed as its bit pattern. Text
// values are built separately, since they need an allocated string.
KXPRM_VAL prmValue(DWORD type, ULONGLONG raw)
{
    KXPRM_VAL v{};
    v.type = type;
    v.value.raw = raw;
    return v;
}

// The highest byte comes first: be(0x1234, 2) appends 0x12 and then 0x34. Bits above the given
// width are dropped.
QByteArray be(quint64 value, int width)
{
    QByteArray out;
    for (int i = width - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

// The device's key of parameter 1/2/3/4/5/6 of unit 0: the address as sent.
const QByteArray kAddress = be(0, 2) + be(1, 4) + be(2, 2) + be(3, 2) + be(4, 2) + be(5, 2) + be(6, 4);

// The reply begins with the status, then repeats the address in the order of kAddress, and ends
// with type word and value. The id parts 1, 3, 4, 5 and 6 are fixed, so a caller makes it match
// the change from change() by passing 2 as elm, and makes it foreign with another number.
SimBlock prmAnswer(quint32 status, quint16 unit, quint16 elm, quint16 word, const QByteArray& value)
{
    return {SimParam::u32(status), SimParam::u16(unit), SimParam::u32(1), SimParam::u16(elm),  SimParam::u16(3),
            SimParam::u16(4),      SimParam::u16(5),    SimParam::u32(6), SimParam::u16(word), SimParam::blob(value)};
}

} // namespace

// For the integer types the low byte of the word equals the number of bytes sent: 0x0104 goes with
// four and 0x0202 with two. Type 3 has a word but is not sent, whereas 0 and 13 have neither word
// nor bytes.
TEST(PrmWire, ValueTypesEncodeAsTheWireTableSaysAndDecodeBack)
{
    float f = 1.5f;
    DWORD fBits = 0;
    // Copying the bytes gives the bit pattern without a numeric conversion: 1.5f becomes 3fc00000.
    std::memcpy(&fBits, &f, 4);
    double d = 1.5;
    ULONGLONG dBits = 0;
    std::memcpy(&dBits, &d, 8);
    const struct {
        DWORD type;
        ULONGLONG raw;
        quint16 word;
        const char* hex; // null: not sent
    } cases[] = {
        {1, 0x12, 0x0001, "12"},
        {2, 0x1234, 0x0002, "1234"},
        {3, 0x12345678, 0x0004, nullptr},
        {4, 0xFE, 0x0101, "fe"},
        {5, 0x1234, 0x0102, "1234"},
        {6, 0x12345678, 0x0104, "12345678"},
        {7, 0x01, 0x0201, "01"},
        {8, 0xBEEF, 0x0202, "beef"},
        {9, 0xCAFEF00D, 0x0204, "cafef00d"},
        {10, fBits, 0x0404, "3fc00000"},
        {12, dBits, 0x0404, "3ff8000000000000"},
        {0, 1, 0x0000, nullptr},
        {13, 1, 0x0000, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(valueTypeWord(c.type), c.word);
        QByteArray bytes;
        EXPECT_EQ(encodeWireValue(prmValue(c.type, c.raw), bytes), c.hex != nullptr);
        // A refused value must leave the output empty, which the empty string stands for here.
        EXPECT_EQ(bytes.toHex(), QByteArray(c.hex ? c.hex : ""));
        // Types 10 and 12 share the word 0x0404, so the word alone cannot lead back to type 12,
        // and the double is left out of the round trip.
        if (!c.hex || c.type == 12)
            continue;
        KXPRM_VAL back{};
        ASSERT_TRUE(decodeWireValue(typeCodeOfWord(c.word), bytes, back));
        EXPECT_EQ(back.type, c.type);
        EXPECT_EQ(back.value.raw, c.raw);
    }
    KXPRM_VAL text{};
    text.type = 11;
    text.value.str = toWideString(QStringLiteral("abc"));
    QByteArray bytes;
    EXPECT_TRUE(encodeWireValue(text, bytes));
    EXPECT_EQ(bytes, QByteArray("abc", 4));
    EXPECT_EQ(valueTypeWord(11), 0x0301);
    // The string has to be released before the same variable receives the decoded text; the new
    // pointer would otherwise replace the last reference to it. The decoded string belongs to the
    // caller too and is released at the end.
    freePrmVal(&text);
    // Decoding stops at the zero byte, so of the five bytes received only ab becomes text.
    ASSERT_TRUE(decodeWireValue(typeCodeOfWord(0x0301), QByteArray("ab\0cd", 5), text));
    EXPECT_EQ(wideToString(text.value.str), QStringLiteral("ab"));
    freePrmVal(&text);
}

TEST(PrmWire, AnswersOutsideTheTableOrTooShortDoNotDecodeToAValue)
{
    KXPRM_VAL v{};
    EXPECT_FALSE(decodeWireValue(typeCodeOfWord(0x0000), QByteArray(4, 1), v));
    // 0x0004 is the word of type 3, so a type that cannot be sent is not accepted in an answer
    // either.
    EXPECT_FALSE(decodeWireValue(typeCodeOfWord(0x0004), QByteArray(4, 1), v));
    EXPECT_FALSE(decodeWireValue(typeCodeOfWord(0x0505), QByteArray(4, 1), v));
    // Too few bytes for a known type still count as decoded: the type stays 6 and the value is 0.
    // Callers see no failure in that case.
    ASSERT_TRUE(decodeWireValue(6, QByteArray(3, 1), v));
    EXPECT_EQ(v.type, 6u);
    EXPECT_EQ(v.value.raw, 0u);
    // The device's own messages keep the record with type code 0.
    decodeDeviceValue(0x0004, QByteArray(4, 1), v);
    EXPECT_EQ(v.type, 0u);
    EXPECT_EQ(v.value.raw, 0u);
    // This function takes the type word itself, where decodeWireValue takes the type code made
    // from it.
    decodeDeviceValue(0x0102, QByteArray("\x12\x34", 2), v);
    EXPECT_EQ(v.type, 5u);
    EXPECT_EQ(v.value.u16, 0x1234);
}

// Both request codes run the same sequence class. Code 13 stores the device's answer in the
// document, and 53 broadcasts it as a notification. The device must be started before the
// sequences are registered on it.
class PrmSeqTest : public SeqFixture {
protected:
    void SetUp() override
    {
        SeqFixture::SetUp();
        startDevice();
        use<DevSeqPrm>(13);
        use<DevSeqPrm>(53);
    }

    // The first number after the unit path is the unit, 0, and the other six are the parameter id,
    // the same numbers as in kAddress.
    [[nodiscard]] QString prmPath() const { return unitPath() + QStringLiteral("/0/1/2/3/4/5/6"); }

    // The sixth initialiser is a 0 between the 5 and the index 6, so the record has one member
    // more than the path has id parts. The top bit of select asks for an answer; without it the
    // change is sent unanswered.
    std::unique_ptr<DSDPrm> change(const KXPRM_VAL& value, bool answered)
    {
        tagKXPRM record{};
        record.id = {1, 2, 3, 4, 5, 0, 6};
        record.vals[kxPrmValueSlot] = value;
        record.select = answered ? 0x80000000u : 0;
        return std::make_unique<DSDPrm>(prmPath(), record);
    }

    // The parameter requests the device saw since the baseline: (command
    // code, parameter count).
    [[nodiscard]] QList<QPair<quint16, int>> prmRequests() const
    {
        // Counting starts at the baseline, so a case in a loop sees just its own requests. The
        // parameter count tells the forms apart: a change has nine, with the value last, and a
        // read-back has eight.
        QList<QPair<quint16, int>> out;
        const QList<SimRequest> all = sim.requests(0);
        for (qsizetype i = baseline; i < all.size(); ++i) {
            const SimRequest& r = all.at(i);
            if (r.record.commandClass == 0x01 && r.record.subClass == 0x00 && !r.record.blocks.isEmpty())
                out.append({r.record.command, int(r.record.blocks.at(0).size())});
        }
        return out;
    }

    // The answer to the change is the given one, the read-back's the device's own.
    void answerChangeWith(const SimBlock& answer)
    {
        // The prepared answer is held back so that it can be swapped for the device's own before
        // the read-back is asked for. Without the hold the read-back could meet the same prepared
        // answer.
        sim.setReplyBlocks(0, 0x01, 0x00, {answer});
        sim.setReplyMode(0, 0x01, 0x00, SimReplyMode::Hold);
        held = true;
    }

    void releaseFirstAnswer()
    {
        if (!held)
            return;
        // The change must have arrived before the prepared answer is withdrawn, since the device
        // would otherwise give its own. The normal mode is set before the release because the
        // released answer may trigger the read-back at once.
        ASSERT_TRUE(pumpUntil([&] { return prmRequests().size() == 1; }));
        sim.setReplyBlocks(0, 0x01, 0x00, {});
        sim.setReplyMode(0, 0x01, 0x00, SimReplyMode::Normal);
        sim.releaseHeldReplies(0);
        held = false;
    }

    bool held = false;
    qsizetype baseline = 0;
};

// An answer counts when the top bit of its status is clear and its id matches: 0x7FFFFFFF passes
// and 0x80000000 does not, and a different unit address is ignored. A foreign or refused answer
// leads to one read-back, whose value is then stored. An accepted answer with type word 0 fails
// the request without a read-back.
TEST_F(PrmSeqTest, AnsweredChangeOutcomes)
{
    const quint16 w = 0x0102;
    const QByteArray v("\x12\x34", 2);
    const struct {
        const char* name;
        SimBlock firstAnswer; // empty: the device's own
        bool silent;
        int readBacks;
        bool posted;
        bool failed;
    } cases[] = {
        {"matching answer", {}, false, 0, true, false},
        {"answer from another unit address", prmAnswer(0, 0x0505, 2, w, v), false, 0, true, false},
        {"largest positive status", prmAnswer(0x7FFFFFFF, 0, 2, w, v), false, 0, true, false},
        {"answer for another id1", prmAnswer(0, 0, 9, w, v), false, 1, true, false},
        {"refused answer", prmAnswer(0x80000000, 0, 2, w, v), false, 1, true, false},
        {"answer without a value type", prmAnswer(0, 0, 2, 0x0000, v), false, 0, false, true},
        {"change and read-back unanswered", {}, true, 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        baseline = sim.requests(0).size();
        doc.notes.clear();
        doc.received.clear();
        if (!c.firstAnswer.isEmpty())
            answerChangeWith(c.firstAnswer);
        if (c.silent)
            sim.setReplyMode(0, 0x01, 0x00, SimReplyMode::Silent);
        request(13, change(prmValue(5, 0x1234), true));
        releaseFirstAnswer();
        if (c.silent) {
            // Each time-out has to run after its request is on the way. The first one turns the
            // unanswered change into a read-back, the second ends the request as failed.
            ASSERT_TRUE(pumpUntil([&] { return prmRequests().size() == 1; }));
            tick(DeviceInterface::kTimeoutTicks);
            ASSERT_TRUE(pumpUntil([&] { return prmRequests().size() == 2; }));
            tick(DeviceInterface::kTimeoutTicks);
        }
        ASSERT_TRUE(settle());
        // The mode outlives the case, so it is put back before the next one starts.
        sim.setReplyMode(0, 0x01, 0x00, SimReplyMode::Normal);
        // The top bit of the command marks a request that wants an answer: 0x8000 is the change
        // and 0x8010 the read-back.
        QList<QPair<quint16, int>> expected{{0x8000, 9}};
        for (int i = 0; i < c.readBacks; ++i)
            expected.append({0x8010, 8});
        EXPECT_EQ(prmRequests(), expected);
        ASSERT_EQ(doc.received.size(), c.posted ? 1 : 0);
        if (c.posted) {
            const FakeDocument::Note& post = doc.received.at(0);
            EXPECT_EQ(post.event, CommandGuid::SetParameter);
            EXPECT_EQ(post.path, prmPath());
            EXPECT_EQ(post.size, 152);
            EXPECT_EQ(post.parameter.vals[kxPrmValueSlot].type, 5u);
            EXPECT_EQ(post.parameter.vals[kxPrmValueSlot].value.u16, 0x1234);
            EXPECT_EQ(post.parameter.id.elm, 2);
            EXPECT_EQ(post.parameter.id.index, 6u);
        }
        ASSERT_EQ(results().size(), c.failed ? 1 : 0);
        if (c.failed) {
            EXPECT_EQ(results().at(0).result, 0x80000000u);
            // A failure is reported for the unit and not for the parameter, and carries no message
            // text.
            EXPECT_EQ(results().at(0).path, unitPath());
            EXPECT_EQ(results().at(0).message, QString());
        }
    }
}

TEST_F(PrmSeqTest, NotifiedChangeBroadcastsTheAnswerInsteadOfStoringIt)
{
    KXPRM_VAL text{};
    text.type = 11;
    text.value.str = toWideString(QStringLiteral("abc"));
    std::unique_ptr<DSDPrm> data = change(text, true);
    // The text is released before the request is made, so DSDPrm must have taken a copy; the abc
    // expected at the end comes from there.
    freePrmVal(&text);
    request(53, std::move(data), CommandGuid::SendParameter);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(doc.received.isEmpty());
    const QList<FakeDocument::Note> notes = doc.notesOf(CommandGuid::SendParameter);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.at(0).path, prmPath());
    EXPECT_EQ(notes.at(0).size, 152);
    EXPECT_EQ(notes.at(0).valueText, QStringLiteral("abc"));
    // The device keeps the text with its terminating zero, under the type word of type 11.
    EXPECT_EQ(sim.parameterValue(0, kAddress), qMakePair(quint16(0x0301), QByteArray("abc", 4)));
}

TEST_F(PrmSeqTest, AbortWhileTheAnswerIsAwaitedLeavesNoValue)
{
    sim.setReplyMode(0, 0x01, 0x00, SimReplyMode::Hold);
    const GUID guid = request(13, change(prmValue(5, 7), true));
    // The abort is sent once the change is out and the sequence is waiting, so it meets a running
    // request and not a queued one.
    ASSERT_TRUE(pumpUntil([&] { return prmRequests().size() == 1 && seq->isRunning(); }));
    device->dispatch(0, 0, std::make_unique<DSDAbort>(guidToString(guid)), GUID{});
    device->runSequencer();
    sim.setReplyMode(0, 0x01, 0x00, SimReplyMode::Normal);
    // The late answer arrives after the abort and must be dropped: nothing is stored, and the one
    // result has the abort code 0x80000001 in place of the 0x80000000 of a failure.
    sim.releaseHeldReplies(0);
    ASSERT_TRUE(settle());
    ASSERT_EQ(results().size(), 1);
    EXPECT_EQ(results().at(0).result, 0x80000001u);
    EXPECT_EQ(results().at(0).guid, guid);
    EXPECT_TRUE(doc.received.isEmpty());
}

// Such a change disappears without a result, so the requester gets no notice that nothing was
// sent.
TEST_F(PrmSeqTest, ValuesTheDeviceCannotTakeAreNotSent)
{
    request(13, change(prmValue(3, 1), true));
    request(13, change(prmValue(0, 1), true));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(prmRequests().isEmpty());
    EXPECT_TRUE(results().isEmpty());
    EXPECT_TRUE(doc.received.isEmpty());
}

// A monitored unit is never changed, whichever request asks; the same
// change goes out once the unit is online.
TEST_F(PrmSeqTest, AMonitoredUnitIsNotWritten)
{
    setStatus(DeviceManager::kStatusMonitor);
    request(13, change(prmValue(5, 0x1234), true));
    request(53, change(prmValue(5, 0x1234), true));
    request(13, change(prmValue(5, 0x1234), false));
    // An unanswered change leaves on a tick, so without this one its absence would prove nothing.
    tick(1);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(prmRequests().isEmpty());
    EXPECT_TRUE(results().isEmpty());

    setStatus(DeviceManager::kStatusOnline);
    request(13, change(prmValue(5, 0x1234), true));
    ASSERT_TRUE(settle());
    // The same change gets through now, which shows that the status alone held it back before.
    EXPECT_FALSE(prmRequests().isEmpty());
}

// An unanswered change goes out on the next tick without a time-out of its
// own: an answered change that is still waiting when such a time-out would
// have fallen due gets its own answer, not a made-up one.
TEST_F(PrmSeqTest, UnansweredChangeIsSentOnceAndNeverTimesOut)
{
    request(13, change(prmValue(5, 0x1234), false));
    EXPECT_TRUE(prmRequests().isEmpty());
    tick(1);
    ASSERT_TRUE(settle());
    // The command has its top bit clear because no answer is wanted, but the nine parameters are
    // those of an answered change.
    ASSERT_EQ(prmRequests(), (QList<QPair<quint16, int>>{{0x0000, 9}}));
    EXPECT_EQ(sim.parameterValue(0, kAddress), qMakePair(quint16(0x0102), QByteArray("\x12\x34", 2)));
    EXPECT_TRUE(doc.received.isEmpty());
    EXPECT_TRUE(results().isEmpty());

    // This stops three ticks short of the time-out counted from the first change; the 25 ticks
    // further down pass it by 22. The second change has then waited 25 ticks, which must stay
    // below kTimeoutTicks or it would time out by itself.
    tick(DeviceInterface::kTimeoutTicks - 3);
    sim.setReplyMode(0, 0x01, 0x00, SimReplyMode::Hold);
    request(13, change(prmValue(5, 0x4321), true));
    ASSERT_TRUE(pumpUntil([&] { return prmRequests().size() == 2 && seq->isRunning(); }));
    tick(25); // beyond the unanswered change's time-out, some 15 s after it
    sim.setReplyMode(0, 0x01, 0x00, SimReplyMode::Normal);
    sim.releaseHeldReplies(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(prmRequests().size(), 2); // no read-back
    EXPECT_TRUE(results().isEmpty());
    ASSERT_EQ(doc.received.size(), 1);
    EXPECT_EQ(doc.received.at(0).parameter.vals[kxPrmValueSlot].value.u16, 0x4321);
}
