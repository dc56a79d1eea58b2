// The components' own logic as the engine runs it: initial values of a new
// component, what a host write derives, the edit flags and the amplifier
// mode's selection in reads and reports, and states taken in as they stand.
// Against the real databases, through the engine's own requests.

#include "MemEngineTestSupport.h"

#include <cmath>
#include <cstring>

namespace {

// Compares the whole struct byte by byte, so the two trailing members that at() leaves at 0 must
// also be 0 in a reported id for it to match.
bool sameAddress(const KXPRM_ID& a, const KXPRM_ID& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A test component function that refuses the amplifier mode "Parallel".
std::int32_t refuseParallel(std::uint32_t* values, std::uint16_t*, const std::uint32_t*, const std::uint16_t*, int, int,
                            int)
{
    // Taken as a signed 32-bit number, 0x80000007 is negative, which is how a failed write shows
    // in the tests below (result < 0). values[0] is the component's first value, so this stands in
    // for a GRx_2x1 whose amplifier mode comes first. Any other mode returns 0 and passes.
    return values[0] == 2 ? std::int32_t(0x80000007u) : 0;
}

// Fixture for all tests here. A test adds components by the descriptor found with component(),
// addresses their parameters with at(), writes through the engine and then checks two things: the
// state read back, and the change reports collected in m_host.
class MemLogic : public MemEngine {
protected:
    void TearDown() override
    {
        // The engine pointers are locals of the test bodies and are gone by now, so the check also
        // covers whatever was reported up to their release. It runs before the base class tears
        // down.
        EXPECT_TRUE(m_host.onlyParameterChanges());
        MemEngine::TearDown();
    }

    // Each call gives an engine that reports to the same m_host. A test with two engines therefore
    // finds the reports of both in one list.
    KXComPtr<IKXMemEngine> hosted() { return hostedEngine(&m_host, QStringLiteral("dev/amp/1")); }

    // The component whose descriptor has that name ("GRx_2x1", "SpkProc_6x1").
    const tagKXCPTDB& component(const char* database, const char* name)
    {
        // The database is matched by its library name, then the record by the name in its
        // descriptor. The result refers into the database's own list, so nothing is copied and
        // there is nothing to free.
        for (const TestDatabase& db : kTestDatabases) {
            if (std::strcmp(db.library, database) != 0)
                continue;
            const tagKXCPTDBS& list = records(db);
            for (ULONG i = 0; i < list.count; ++i) {
                if (std::strcmp(static_cast<const KXComponentDescriptor*>(list.items[i].descriptor)->name, name) == 0)
                    return list.items[i];
            }
        }
        // ADD_FAILURE records the failure but does not leave the function, so a reference still
        // has to be returned. The static record outlives the call, and its null descriptor makes
        // at() fail in turn instead of reading through it.
        ADD_FAILURE() << "no component " << name << " in " << database;
        static tagKXCPTDB none{};
        return none;
    }

    // The address of a parameter by names; `copy` 1 is an element's second
    // entry of the same name (the bridged copy).
    static KXPRM_ID at(const tagKXCPTDB& record, WORD cpt, const char* element, int copy, WORD x, WORD y,
                       const char* parameter)
    {
        const auto* d = static_cast<const KXComponentDescriptor*>(record.descriptor);
        for (std::uint32_t e = 0; d && e < d->elementCount; ++e) {
            // The || evaluates copy-- only when the name matches, so other elements do not use up
            // the count. With copy 1, the first match sees 1 > 0 and is skipped, and the second
            // sees 0 and is searched.
            if (std::strcmp(d->elements[e].name, element) != 0 || copy-- > 0)
                continue;
            for (std::uint32_t p = 0; p < d->elements[e].parameterCount; ++p) {
                if (std::strcmp(d->elements[e].parameters[p]->name, parameter) == 0)
                    return {cpt, WORD(e + 1), x, y, WORD(p + 1), 0, 0};
            }
        }
        // Reached for a null descriptor, an unknown name or too few copies. The all-zero address
        // returned cannot be mistaken for a real one, as element and parameter numbers start at 1.
        ADD_FAILURE() << "no parameter " << element << "." << parameter;
        return {};
    }

    // Reads a fresh record on each call, so the result is the engine's present state and not a
    // cached one. The number is taken out before the record is freed. Doubles hold 32-bit integers
    // exactly, which lets the tests compare integer values with EXPECT_EQ.
    static double value(IKXMemEngine* engine, const KXPRM_ID& id)
    {
        tagKXPRM prm = read(engine, id);
        const double v = number(prm.vals[kxPrmValueSlot]);
        freePrmRecord(&prm);
        return v;
    }
    // Editability is carried in the record's flags word, while otherCopy() below looks at the
    // select word. The two are independent, and a parameter can have either without the other.
    static bool fixed(IKXMemEngine* engine, const KXPRM_ID& id)
    {
        tagKXPRM prm = read(engine, id);
        const bool result = (prm.flags & KXPrmLogic::Fixed) != 0;
        freePrmRecord(&prm);
        return result;
    }
    static bool otherCopy(IKXMemEngine* engine, const KXPRM_ID& id)
    {
        tagKXPRM prm = read(engine, id);
        const bool result = (prm.select & KXPrmLogic::OtherCopy) != 0;
        freePrmRecord(&prm);
        return result;
    }
    // Writes a value the way a device report or a stored state arrives: with the AsIs bit the
    // value is taken as given and no other value is derived from it, though the edit flags still
    // follow. write() is the counterpart that runs the full logic.
    static HRESULT writeAsIs(IKXMemEngine* engine, const KXPRM_ID& id, const KXPRM_VAL& v)
    {
        tagKXPRM prm{};
        prm.id = id;
        prm.vals[kxPrmValueSlot] = v;
        prm.select = 0x10 | KXPrmLogic::AsIs;
        return engine->set(&KXMEM_PARAMETER, &prm);
    }
    static HRESULT writeFloat(IKXMemEngine* engine, const KXPRM_ID& id, float f) { return write(engine, id, flt(f)); }
    // The request word of the record the reports carry for `id`; 0 when none does.
    DWORD reportedWord(const KXPRM_ID& id, bool* found = nullptr) const
    {
        for (const tagKXPRM& r : m_host.allRecords()) {
            if (sameAddress(r.id, id)) {
                if (found)
                    *found = true;
                return r.select;
            }
        }
        if (found)
            *found = false;
        return 0;
    }

    // Shared by all engines of one test. As a member of the fixture it outlives the engines, which
    // are locals of the test body, so a late report still has somewhere to go.
    HostDouble m_host;
};

// The attenuation link of the two-channel amplifiers with an AttenuationLink.
TEST_F(MemLogic, TheAttenuationLinkKeepsTheChannelsOffsetWhileItIsOn)
{
    for (const char* database : {"GRx", "LM7Z"}) {
        SCOPED_TRACE(database);
        const tagKXCPTDB& amp = component(database, database == std::string("GRx") ? "GRx_2x1" : "LM7Z_2x1");
        KXComPtr<IKXMemEngine> engine = hosted();
        ASSERT_EQ(engine->addCpt(1, &amp), S_OK);
        const KXPRM_ID a0 = at(amp, 1, "Output", 0, 0, 0, "Attenuation");
        const KXPRM_ID a1 = at(amp, 1, "Output", 0, 1, 0, "Attenuation");
        const KXPRM_ID link = at(amp, 1, "AttenuationLink", 0, 0, 0, "Link");
        // Sets an offset of 100 between the channels while the link is off, so that neither write
        // moves the other channel. The link keeps whatever offset exists when a later write comes
        // in.
        ASSERT_EQ(write(engine.get(), a0, i32(-100)), S_OK);
        ASSERT_EQ(write(engine.get(), a1, i32(-200)), S_OK);
        EXPECT_EQ(value(engine.get(), a0), -100) << "link off: each channel alone";
        ASSERT_EQ(write(engine.get(), link, i32(1)), S_OK);
        // Drops the reports of the set-up, so that the count below belongs to the one write that
        // follows.
        m_host.clear();

        ASSERT_EQ(write(engine.get(), a1, i32(-300)), S_OK);
        EXPECT_EQ(value(engine.get(), a0), -200) << "channel A follows with the offset";
        // One write gives one report that carries both ids. A control can then update the written
        // channel and the derived one together.
        ASSERT_EQ(m_host.count(), 1u);
        ASSERT_EQ(m_host.ids(0).size(), 2u);
        EXPECT_TRUE(sameAddress(m_host.ids(0)[0], a1)) << "the written parameter first";
        EXPECT_TRUE(sameAddress(m_host.ids(0)[1], a0));
        ASSERT_EQ(write(engine.get(), a0, i32(-150)), S_OK);
        EXPECT_EQ(value(engine.get(), a1), -250) << "a step on channel A moves B too";
        // With the offset of 100, channel A would have to go to +50. It stops at 0 and channel B
        // is set back to -100, so the offset survives the limit at the cost of the value written.
        ASSERT_EQ(write(engine.get(), a1, i32(-50)), S_OK);
        EXPECT_EQ(value(engine.get(), a1), -100) << "neither channel rises above 0 dB";
        EXPECT_EQ(value(engine.get(), a0), 0);

        ASSERT_EQ(write(engine.get(), link, i32(0)), S_OK);
        ASSERT_EQ(write(engine.get(), a0, i32(-400)), S_OK);
        EXPECT_EQ(value(engine.get(), a1), -100) << "link off: B stays";
    }
}

// The functions see the values as they stand, whatever changed them since
// the last write: another component of the same model written in between,
// a recall, a value the device reported.
TEST_F(MemLogic, TheLogicSeesTheValuesAsTheyStandAfterAnyOtherChange)
{
    const tagKXCPTDB& amp = component("GRx", "GRx_2x1");
    KXComPtr<IKXMemEngine> engine = hosted();
    ASSERT_EQ(engine->addCpt(1, &amp), S_OK);
    ASSERT_EQ(engine->addCpt(2, &amp), S_OK);
    const auto address = [&](WORD cpt, const char* element, WORD x, const char* parameter) {
        return at(amp, cpt, element, 0, x, 0, parameter);
    };
    // Offsets of 100 and 200.
    for (const WORD cpt : {1, 2}) {
        // The link goes on last. Were it on already, the write to channel 1 would drag channel 0
        // along and the intended offset would never arise.
        ASSERT_EQ(write(engine.get(), address(cpt, "Output", 0, "Attenuation"), i32(-200)), S_OK);
        // Gives -300 for component 1 and -400 for component 2. The offsets differ on purpose: if
        // the logic mixed up two components of one model, the check on component 2 below would see
        // -250 instead of -350.
        ASSERT_EQ(write(engine.get(), address(cpt, "Output", 1, "Attenuation"), i32(-200 - 100 * cpt)), S_OK);
        ASSERT_EQ(write(engine.get(), address(cpt, "AttenuationLink", 0, "Link"), i32(1)), S_OK);
    }
    const KXPRM_ID a0 = address(1, "Output", 0, "Attenuation");
    const KXPRM_ID a1 = address(1, "Output", 1, "Attenuation");
    tagKXPRESET saved{};
    // Holds component 1 at -200 and -300 for the recall further down. The engine allocates the
    // data, so the record is freed at the end of the test.
    ASSERT_EQ(engine->get(&KXMEM_CURRENT_DATA, &saved), S_OK);

    ASSERT_EQ(write(engine.get(), a0, i32(-100)), S_OK);
    ASSERT_EQ(value(engine.get(), a1), -200);
    ASSERT_EQ(write(engine.get(), address(2, "Output", 0, "Attenuation"), i32(-150)), S_OK);
    EXPECT_EQ(value(engine.get(), address(2, "Output", 1, "Attenuation")), -350) << "each component its own";
    ASSERT_EQ(write(engine.get(), a0, i32(-120)), S_OK);
    EXPECT_EQ(value(engine.get(), a1), -220) << "after a write to the other component";

    // Back to -200 and -300: a write of -120 again moves channel 1 again.
    ASSERT_EQ(engine->set(&KXMEM_RECALL_DATA, &saved), S_OK);
    ASSERT_EQ(value(engine.get(), a0), -200);
    // The same number as the last host write before the recall. Logic that compared against a
    // remembered -120 would see no change and leave channel 1 at -300, whereas working from the
    // recalled -200 gives a step of +80 and thus -220.
    ASSERT_EQ(write(engine.get(), a0, i32(-120)), S_OK);
    EXPECT_EQ(value(engine.get(), a1), -220) << "after a recall";

    // Both channels are set with AsIs, so the link does not pull one after the other and the
    // offset stays 100. The write of -120 then steps up by 280 from -400, which takes channel 1
    // from -500 to -220.
    ASSERT_EQ(writeAsIs(engine.get(), a0, i32(-400)), S_OK);
    ASSERT_EQ(writeAsIs(engine.get(), a1, i32(-500)), S_OK);
    ASSERT_EQ(value(engine.get(), a0), -400) << "a reported value derives nothing";
    ASSERT_EQ(write(engine.get(), a0, i32(-120)), S_OK);
    EXPECT_EQ(value(engine.get(), a1), -220) << "after values the device reported";
    freePresetRecord(&saved);
}

TEST_F(MemLogic, BridgeModeMirrorsAndFixesTheSecondChannel)
{
    const tagKXCPTDB& grx = component("GRx", "GRx_2x1");
    KXComPtr<IKXMemEngine> engine = hosted();
    ASSERT_EQ(engine->addCpt(1, &grx), S_OK);
    const KXPRM_ID mode = at(grx, 1, "Mode", 0, 0, 0, "_PowerAmpMode");
    const KXPRM_ID a0 = at(grx, 1, "Output", 0, 0, 0, "Attenuation");
    const KXPRM_ID a1 = at(grx, 1, "Output", 0, 1, 0, "Attenuation");
    // Moves channel 1 off its initial value, so that the mirrored -120 after the mode change can
    // only have come from there.
    ASSERT_EQ(write(engine.get(), a0, i32(-120)), S_OK);
    EXPECT_FALSE(fixed(engine.get(), a1));
    // Leaves just the reports of the mode change, so that the LookAgain bit found below was set by
    // bridging.
    m_host.clear();
    ASSERT_EQ(write(engine.get(), mode, i32(1)), S_OK);
    EXPECT_EQ(value(engine.get(), a1), -120) << "bridged: channel 2 takes channel 1's value";
    EXPECT_TRUE(fixed(engine.get(), a1)) << "and is not editable";
    EXPECT_FALSE(fixed(engine.get(), a0));
    bool found = false;
    EXPECT_TRUE(reportedWord(a1, &found) & KXPrmLogic::LookAgain);
    EXPECT_TRUE(found) << "the fixed channel is reported";
    // Mirroring goes on with each later write to channel 1 and is not a single copy made when the
    // mode changes.
    ASSERT_EQ(write(engine.get(), a0, i32(-60)), S_OK);
    EXPECT_EQ(value(engine.get(), a1), -60);
    ASSERT_EQ(write(engine.get(), mode, i32(0)), S_OK);
    EXPECT_FALSE(fixed(engine.get(), a1)) << "stereo again: editable";
    // Back in stereo, channel 2 keeps the last mirrored value of -60 and no longer follows.
    // Leaving bridge mode does not restore what it held before.
    ASSERT_EQ(write(engine.get(), a0, i32(-30)), S_OK);
    EXPECT_EQ(value(engine.get(), a1), -60);
}

// The amplifiers whose elements come in a normal and a bridged copy.
TEST_F(MemLogic, BridgeModeSelectsTheBridgedCopies)
{
    const struct {
        const char* database;
        const char* name;
        // Says whether the case also checks that the bridged copy of VoltageLimiter mirrors
        // channel 1.
        bool limiters;
    } cases[] = {{"GR6x", "GR6x_2x1", true},
                 {"GR2x", "GR2x_2x1", true},
                 {"H9y", "H9y_2x1", false},
                 {"LM5306Z", "LM5306Z_2x1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.database);
        const tagKXCPTDB& amp = component(c.database, c.name);
        KXComPtr<IKXMemEngine> engine = hosted();
        ASSERT_EQ(engine->addCpt(1, &amp), S_OK);
        const KXPRM_ID mode = at(amp, 1, "Mode", 0, 0, 0, "PowerAmpMode");
        const KXPRM_ID normal1 = at(amp, 1, "SpeakerOutputVoltage", 0, 1, 0, "AlertMaxTH");
        // Has the same element and parameter names as normal1 and differs in the element number,
        // because copy 1 picks the second SpeakerOutputVoltage element. Both address the second
        // channel, the one that bridging makes uneditable.
        const KXPRM_ID bridged1 = at(amp, 1, "SpeakerOutputVoltage", 1, 1, 0, "AlertMaxTH");
        const KXPRM_ID impedance1 = at(amp, 1, "SpeakerOutputImp", 0, 1, 0, "AlertMinTH");
        EXPECT_FALSE(otherCopy(engine.get(), normal1));
        // The OtherCopy bit marks the copy that does not apply, so exactly one of the pair carries
        // it and the mode swaps them.
        EXPECT_TRUE(otherCopy(engine.get(), bridged1)) << "stereo: the bridged copy does not apply";
        EXPECT_FALSE(fixed(engine.get(), impedance1));

        m_host.clear();
        ASSERT_EQ(write(engine.get(), mode, i32(1)), S_OK);
        EXPECT_TRUE(otherCopy(engine.get(), normal1)) << "bridged: the normal copy does not apply";
        EXPECT_FALSE(otherCopy(engine.get(), bridged1));
        // The bridged copy now applies and is still fixed on channel 2: which copy is in use and
        // whether it can be edited are decided separately.
        EXPECT_TRUE(fixed(engine.get(), bridged1)) << "channel 2 is not editable";
        EXPECT_TRUE(fixed(engine.get(), impedance1));
        // Both copies change state, one coming into use and one going out of it, so a host that
        // shows either has to read it again.
        for (const KXPRM_ID& id : {normal1, bridged1}) {
            bool found = false;
            EXPECT_TRUE(reportedWord(id, &found) & KXPrmLogic::LookAgain);
            EXPECT_TRUE(found) << "both copies are reported";
        }
        if (c.limiters) {
            // Copy 1 again, the bridged limiter, addressed here for both channels. The mode is
            // still 1 at this point, and the mirroring depends on that.
            const KXPRM_ID threshold0 = at(amp, 1, "VoltageLimiter", 1, 0, 0, "Threshold");
            const KXPRM_ID threshold1 = at(amp, 1, "VoltageLimiter", 1, 1, 0, "Threshold");
            ASSERT_EQ(write(engine.get(), threshold0, i32(300)), S_OK);
            EXPECT_EQ(value(engine.get(), threshold1), 300) << "the bridged limiter mirrors channel 1";
        }

        ASSERT_EQ(write(engine.get(), mode, i32(0)), S_OK);
        EXPECT_FALSE(otherCopy(engine.get(), normal1)) << "stereo again restores the normal copies";
        EXPECT_TRUE(otherCopy(engine.get(), bridged1));
        EXPECT_FALSE(fixed(engine.get(), impedance1));
    }
}

TEST_F(MemLogic, SensitivityAndGainStayTogether)
{
    const struct {
        const char* database;
        const char* name;
        // Gain and maxIn are the values that belong to a sensitivity of 104. From there
        // sensitivity and gain keep a constant sum, 424 for GR6x and 412 for GR2x, while maxIn
        // stays a fixed distance above the sensitivity, 14 and 26.
        double gain;
        double maxIn;
    } cases[] = {{"GR6x", "GR6x_2x1", 320, 118}, {"GR2x", "GR2x_2x1", 308, 130}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.database);
        const tagKXCPTDB& amp = component(c.database, c.name);
        KXComPtr<IKXMemEngine> engine = hosted();
        ASSERT_EQ(engine->addCpt(1, &amp), S_OK);
        const KXPRM_ID s0 = at(amp, 1, "Sensitivity", 0, 0, 0, "Sensitivity");
        const KXPRM_ID p0 = at(amp, 1, "Sensitivity", 0, 0, 0, "PowerAmpGain");
        const KXPRM_ID x0 = at(amp, 1, "Sensitivity", 0, 0, 0, "_SensitivityMaxIn");
        const KXPRM_ID s1 = at(amp, 1, "Sensitivity", 0, 1, 0, "Sensitivity");
        ASSERT_EQ(write(engine.get(), s0, i32(104)), S_OK);
        EXPECT_EQ(value(engine.get(), p0), c.gain);
        EXPECT_EQ(value(engine.get(), x0), c.maxIn);
        const double s1Before = value(engine.get(), s1);
        // Ten down on the sensitivity is ten up on the gain and ten down on the maximum input. For
        // GR6x that gives 330 and 108.
        ASSERT_EQ(write(engine.get(), s0, i32(94)), S_OK);
        EXPECT_EQ(value(engine.get(), p0), c.gain + 10);
        EXPECT_EQ(value(engine.get(), x0), c.maxIn - 10);
        EXPECT_EQ(value(engine.get(), s1), s1Before) << "stereo, gain link off: channels apart";
        // The relation works both ways: writing the gain derives the sensitivity, so 320 on GR6x
        // leads back to 104.
        ASSERT_EQ(write(engine.get(), p0, i32(LONG(c.gain))), S_OK);
        EXPECT_EQ(value(engine.get(), s0), 104);
    }
}

// A maximum set below its minimum is raised to it; a minimum set above its
// maximum lowers nothing but itself.
TEST_F(MemLogic, AlertLimitsStayInOrder)
{
    const struct {
        const char* database;
        const char* name;
        const char* element;
        const char* maximum;
        const char* minimum;
    } cases[] = {
        {"GR6x", "GR6x_2x1", "SpeakerOutputImp", "AlertMaxTH", "AlertMinTH"},
        {"H9y", "H9y_2x1", "SpeakerOutputImp", "AlertMaxTH", "AlertMinTH"},
        {"GRx", "GRx_2x1", "OutputSignalChain", "HFreqDetectionImpMax", "HFreqDetectionImpMin"},
        {"GRx", "GRx_2x1", "OutputSignalChain", "LFreqDetectionImpMax", "LFreqDetectionImpMin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.database) + " " + c.maximum);
        const tagKXCPTDB& amp = component(c.database, c.name);
        KXComPtr<IKXMemEngine> engine = hosted();
        ASSERT_EQ(engine->addCpt(1, &amp), S_OK);
        const KXPRM_ID max = at(amp, 1, c.element, 0, 1, 0, c.maximum);
        const KXPRM_ID min = at(amp, 1, c.element, 0, 1, 0, c.minimum);
        // Needs an initial maximum of at least 1000, as a minimum above its maximum is held down
        // to it and the following checks would then see another number.
        ASSERT_EQ(write(engine.get(), min, i32(1000)), S_OK);
        // The write itself succeeds even though its value is corrected. The caller learns the real
        // value by reading it back or from the report.
        ASSERT_EQ(write(engine.get(), max, i32(500)), S_OK);
        EXPECT_EQ(value(engine.get(), max), 1000) << "the maximum is corrected";
        ASSERT_EQ(write(engine.get(), min, i32(1500)), S_OK);
        EXPECT_EQ(value(engine.get(), min), 1000) << "the minimum is held at the maximum";
    }
}

TEST_F(MemLogic, FourChannelUnitsPatchAndPairTheirAttenuators)
{
    const tagKXCPTDB& uvo = uvo4();
    KXComPtr<IKXMemEngine> engine = hosted();
    ASSERT_EQ(engine->addCpt(1, &uvo), S_OK);
    // The first four of the 16 patch entries start on sources 1 to 4 in order, and the rest start
    // at 0.
    for (WORD i = 0; i < 16; ++i)
        EXPECT_EQ(value(engine.get(), at(uvo, 1, "KOBLPatch", 0, i, 0, "_SourceCh")), i < 4 ? i + 1 : 0) << i;
    const KXPRM_ID att = at(uvo, 1, "SignalProcessing", 0, 2, 0, "ATT");
    const KXPRM_ID digital = at(uvo, 1, "SignalProcessing", 0, 2, 0, "DigitalATT");
    // While unpaired, DigitalATT keeps its initial -99. Switching _AttPair on brings it to ATT's
    // -20 at once, without a further write to either, and after that a write to either one sets
    // the other.
    ASSERT_EQ(write(engine.get(), att, i32(-20)), S_OK);
    EXPECT_EQ(value(engine.get(), digital), -99) << "unpaired";
    ASSERT_EQ(write(engine.get(), at(uvo, 1, "SignalProcessing", 0, 2, 0, "_AttPair"), i32(1)), S_OK);
    EXPECT_EQ(value(engine.get(), digital), -20);
    ASSERT_EQ(write(engine.get(), digital, i32(-30)), S_OK);
    EXPECT_EQ(value(engine.get(), att), -30);
}

TEST_F(MemLogic, MixerSoloAndCardBundles)
{
    const tagKXCPTDB& mixer = component("XbarMix", "XbarMix_4x1");
    KXComPtr<IKXMemEngine> engine = hosted();
    ASSERT_EQ(engine->addCpt(1, &mixer), S_OK);
    // Solo on one input gives a __SoloResult of 1 to that input and 0 to the others. The result
    // also depends on On, so switching the soloed input off clears it.
    ASSERT_EQ(write(engine.get(), at(mixer, 1, "In", 0, 1, 0, "Solo"), i32(1)), S_OK);
    for (WORD i = 0; i < 4; ++i)
        EXPECT_EQ(value(engine.get(), at(mixer, 1, "In", 0, i, 0, "__SoloResult")), i == 1 ? 1 : 0) << i;
    ASSERT_EQ(write(engine.get(), at(mixer, 1, "In", 0, 1, 0, "On"), i32(0)), S_OK);
    EXPECT_EQ(value(engine.get(), at(mixer, 1, "In", 0, 1, 0, "__SoloResult")), 0) << "soloed but off";

    const tagKXCPTDB& card = component("NZ40_VFF", "NZ40_VFF_1x1");
    // Goes into the same engine as number 2, next to the mixer, so its addresses carry 2 as the
    // component number.
    ASSERT_EQ(engine->addCpt(2, &card), S_OK);
    for (WORD i = 0; i < 8; ++i)
        EXPECT_EQ(fixed(engine.get(), at(card, 2, "BundleAssignment", 0, i, 0, "Output")), i >= 4) << i;
    // Input and Output of the bundles are limited separately. With ChPerBundle of In at 3, the
    // inputs of bundles 0 and 1 stay editable and those from 2 on are fixed.
    ASSERT_EQ(write(engine.get(), at(card, 2, "In", 0, 0, 0, "ChPerBundle"), i32(3)), S_OK);
    for (WORD i = 0; i < 8; ++i)
        EXPECT_EQ(fixed(engine.get(), at(card, 2, "BundleAssignment", 0, i, 0, "Input")), i >= 2) << i;
}

TEST_F(MemLogic, SpeakerProcessorsStartFromTheirInitialValues)
{
    const tagKXCPTDB& six = component("SpkProc", "SpkProc_6x1");
    KXComPtr<IKXMemEngine> engine = hosted();
    ASSERT_EQ(engine->addCpt(1, &six), S_OK);
    // Half-decade spacing: each frequency is the square root of 10 times the one before, about
    // 3.162, from 31.6 up to 10000. All six ways start with the same set.
    const float bands[6] = {31.622776f, 100.0f, 316.22775f, 1000.0f, 3162.2776f, 10000.0f};
    for (WORD way = 0; way < 6; ++way) {
        for (WORD b = 0; b < 6; ++b)
            EXPECT_FLOAT_EQ(float(value(engine.get(), at(six, 1, "PEQ", 0, way, b, "Frequency"))), bands[b])
                << "way " << way << " band " << b;
    }
    EXPECT_TRUE(fixed(engine.get(), at(six, 1, "Band", 0, 0, 0, "LPFFrequency"))) << "the top band has no low-pass";
    // Six ways have five crossovers between them, so the centres at index 0 to 4 are real and
    // index 5 has nothing to divide.
    EXPECT_TRUE(fixed(engine.get(), at(six, 1, "Center", 0, 5, 0, "Frequency"))) << "the last centre is none";
    EXPECT_FLOAT_EQ(float(value(engine.get(), at(six, 1, "Center", 0, 0, 0, "Frequency"))), 7943.2822f);

    const tagKXCPTDB& one = component("SpkProc", "SpkProc_1x1");
    ASSERT_EQ(engine->addCpt(2, &one), S_OK);
    // With a single way there is no crossover. The same band 0 low-pass that is fixed in the
    // six-way unit can be edited here and starts at 20000.
    EXPECT_FLOAT_EQ(float(value(engine.get(), at(one, 2, "Band", 0, 0, 0, "LPFFrequency"))), 20000.0f);
    EXPECT_EQ(value(engine.get(), at(one, 2, "Band", 0, 0, 0, "LPFType")), 0);
    EXPECT_FLOAT_EQ(float(value(engine.get(), at(one, 2, "Band", 0, 0, 0, "HPFFrequency"))), 20.0f);
    EXPECT_EQ(value(engine.get(), at(one, 2, "Band", 0, 0, 0, "HPFType")), 17);
    EXPECT_FALSE(fixed(engine.get(), at(one, 2, "Band", 0, 0, 0, "LPFFrequency")));
}

TEST_F(MemLogic, EqualiserAndFilterTypesClampAndFixTheirCells)
{
    const tagKXCPTDB& two = component("SpkProc", "SpkProc_2x1");
    KXComPtr<IKXMemEngine> engine = hosted();
    ASSERT_EQ(engine->addCpt(1, &two), S_OK);
    const KXPRM_ID type = at(two, 1, "PEQ", 0, 1, 0, "Type");
    const KXPRM_ID frequency = at(two, 1, "PEQ", 0, 1, 0, "Frequency");
    const KXPRM_ID gain = at(two, 1, "PEQ", 0, 1, 0, "Gain");
    const KXPRM_ID q = at(two, 1, "PEQ", 0, 1, 0, "Q");
    // Gives the band a cut first, so that the 0 found after the change to type 9 is a visible
    // effect and not just the initial value.
    ASSERT_EQ(write(engine.get(), gain, i32(-300)), S_OK);
    ASSERT_EQ(write(engine.get(), type, i32(9)), S_OK);
    EXPECT_FLOAT_EQ(float(value(engine.get(), frequency)), 501.18723f) << "type 9 starts at 501 Hz";
    EXPECT_EQ(value(engine.get(), gain), 0) << "and has no cut";
    m_host.clear();
    // The stored frequency is the same before and after this write, because 100 is pushed back up
    // to 501.19. A report based on changed values alone would miss it and leave the host's control
    // showing 100.
    ASSERT_EQ(writeFloat(engine.get(), frequency, 100.0f), S_OK);
    EXPECT_FLOAT_EQ(float(value(engine.get(), frequency)), 501.18723f) << "a type 9 band keeps no frequency below";
    ASSERT_EQ(m_host.count(), 1u) << "the corrected write is reported, so that the control shows it";
    EXPECT_TRUE(sameAddress(m_host.ids(0)[0], frequency));

    const struct {
        LONG type;
        bool qFixed;
        bool gainFixed;
    } types[] = {{0, false, false}, {3, true, false}, {6, true, true}, {8, false, true}, {9, true, false}};
    for (const auto& t : types) {
        SCOPED_TRACE(t.type);
        ASSERT_EQ(write(engine.get(), type, i32(t.type)), S_OK);
        EXPECT_EQ(fixed(engine.get(), q), t.qFixed);
        EXPECT_EQ(fixed(engine.get(), gain), t.gainFixed);
    }
    const KXPRM_ID lpfType = at(two, 1, "Band", 0, 1, 0, "LPFType");
    const KXPRM_ID lpfGc = at(two, 1, "Band", 0, 1, 0, "LPFGc");
    // Type 16 comes after type 3 so that the flag has to be cleared again. A flag that was merely
    // set once would pass the first two cases and fail here.
    for (const auto& [filter, gcFixed] : {std::pair{2, false}, std::pair{3, true}, std::pair{16, false}}) {
        ASSERT_EQ(write(engine.get(), lpfType, i32(filter)), S_OK);
        EXPECT_EQ(fixed(engine.get(), lpfGc), gcFixed) << "filter type " << filter;
    }
}

TEST_F(MemLogic, TwoWayCrossoverFollowsItsCentre)
{
    const tagKXCPTDB& two = component("SpkProc", "SpkProc_2x1");
    KXComPtr<IKXMemEngine> engine = hosted();
    ASSERT_EQ(engine->addCpt(1, &two), S_OK);
    const KXPRM_ID centre = at(two, 1, "Center", 0, 0, 0, "Frequency");
    // The crossover lies between the high-pass of band 0, the upper way, and the low-pass of band
    // 1, the lower way.
    const KXPRM_ID high = at(two, 1, "Band", 0, 0, 0, "HPFFrequency");
    const KXPRM_ID low = at(two, 1, "Band", 0, 1, 0, "LPFFrequency");
    const KXPRM_ID step = at(two, 1, "Center", 0, 0, 0, "_Step");
    EXPECT_FLOAT_EQ(float(value(engine.get(), centre)), 794.32825f);
    // Spreads the two filters around the centre, the high-pass above and the low-pass below, and
    // leaves the centre where it was. Equal steps are equal frequency ratios, so the centre is the
    // geometric mean of the two, which the sqrt below checks.
    ASSERT_EQ(write(engine.get(), step, i32(8)), S_OK);
    const double h = value(engine.get(), high);
    const double l = value(engine.get(), low);
    EXPECT_GT(h, 794.33);
    EXPECT_LT(l, 794.32);
    EXPECT_NEAR(std::sqrt(h * l), 794.32825, 0.5) << "both filters lie the same steps from the centre";
    // The band 1 low-pass moved down by the whole width: the centre moves to midway.
    ASSERT_EQ(writeFloat(engine.get(), low, 100.0f), S_OK);
    const double c = value(engine.get(), centre);
    EXPECT_LT(c, 794.0);
    EXPECT_GT(c, 100.0);
    EXPECT_NEAR(c, std::sqrt(100.0 * h), c * 0.05);
}

// No component's logic refuses what its own ranges allow: every parameter
// takes its minimum and its maximum.
TEST_F(MemLogic, EveryComponentTakesEveryValueItsRangesAllow)
{
    for (const TestDatabase& db : kTestDatabases) {
        SCOPED_TRACE(db.library);
        const tagKXCPTDBS& list = records(db);
        KXComPtr<IKXMemEngine> engine = hosted();
        for (ULONG c = 0; c < list.count; ++c) {
            // All components of a database go into one engine and stay there, so the numbers run
            // on from 1 and must not repeat.
            const WORD number = WORD(c + 1);
            ASSERT_EQ(engine->addCpt(number, &list.items[c]), S_OK);
            for (const TableParameter& p :
                 tableParameters(number, static_cast<const KXComponentDescriptor*>(list.items[c].descriptor))) {
                if (p.record->valueType == 0x0301)
                    continue;
                SCOPED_TRACE(p.record->name);
                // Only the result of the write is checked, not the value kept, because the logic
                // may rightly correct it, as it does for a maximum below its minimum.
                for (const KXValue32& bound : {p.record->minimum, p.record->maximum}) {
                    const KXPRM_VAL v =
                        p.record->valueType == 0x0404
                            ? flt(bound.f)
                            : dbl(p.record->valueType == 0x0104 ? double(std::uint32_t(bound.i)) : double(bound.i));
                    // EXPECT and not ASSERT, so one refused bound does not hide the others. The
                    // SCOPED_TRACE lines name the database and parameter in the message.
                    EXPECT_EQ(write(engine.get(), p.id, v), S_OK);
                }
            }
        }
    }
}

TEST_F(MemLogic, AFailingFunctionLeavesTheValuesAndFailsTheWrite)
{
    const tagKXCPTDB& grx = component("GRx", "GRx_2x1");
    // Declared before the engine and so destroyed after it, which keeps the descriptor and its
    // replaced function alive for as long as the engine may call them.
    PlainComponent failing(grx);
    failing.descriptor.componentFn = refuseParallel;
    KXComPtr<IKXMemEngine> engine = hosted();
    ASSERT_EQ(engine->addCpt(1, &failing.record), S_OK);
    const KXPRM_ID mode = at(grx, 1, "Mode", 0, 0, 0, "_PowerAmpMode");
    m_host.clear();
    EXPECT_LT(write(engine.get(), mode, i32(2)), 0);
    EXPECT_EQ(value(engine.get(), mode), 0) << "the value stays";
    // A failed write must not tell the host of a change, as the old value still stands.
    EXPECT_TRUE(m_host.empty());
    EXPECT_EQ(write(engine.get(), mode, i32(1)), S_OK) << "the next write goes through";
    EXPECT_EQ(value(engine.get(), mode), 1);
}

// A group's offset is the host's write too: the logic derives from it, and
// only what it derived is reported.
TEST_F(MemLogic, AnOffsetWriteRunsTheLogic)
{
    const tagKXCPTDB& grx = component("GRx", "GRx_2x1");
    KXComPtr<IKXMemEngine> engine = hosted();
    ASSERT_EQ(engine->addCpt(1, &grx), S_OK);
    const KXPRM_ID a0 = at(grx, 1, "Output", 0, 0, 0, "Attenuation");
    const KXPRM_ID a1 = at(grx, 1, "Output", 0, 1, 0, "Attenuation");
    // Both channels start level, so the link holds an offset of 0 between them and both must end
    // at -300 + 50 = -250.
    ASSERT_EQ(write(engine.get(), a0, i32(-300)), S_OK);
    ASSERT_EQ(write(engine.get(), a1, i32(-300)), S_OK);
    ASSERT_EQ(write(engine.get(), at(grx, 1, "AttenuationLink", 0, 0, 0, "Link"), i32(1)), S_OK);
    m_host.clear();
    tagKXLINK_OFFSET offset{};
    offset.id = 1;
    offset.value = i32(50);
    offset.prm = a0;
    ASSERT_EQ(engine->set(&KXMEM_LINK_OFFSET, &offset), S_OK);
    EXPECT_EQ(value(engine.get(), a0), -250);
    EXPECT_EQ(value(engine.get(), a1), -250) << "the linked channel follows the offset";
    ASSERT_EQ(m_host.count(), 1u);
    // Differs from an ordinary write, which reports the written parameter first and then the
    // derived one. Here the offset's own target a0 is left out and the channel derived from it
    // remains.
    ASSERT_EQ(m_host.ids(0).size(), 1u);
    EXPECT_TRUE(sameAddress(m_host.ids(0)[0], a1));
}

// A parameter link moves a value of a component with logic: that component's
// functions run for it as for a written one, and a failure takes the whole
// write back.
TEST_F(MemLogic, ALinkedValueRunsTheLogicOfTheComponentItReaches)
{
    const tagKXCPTDB& grx = component("GRx", "GRx_2x1");
    PlainComponent failing(grx);
    failing.descriptor.componentFn = refuseParallel;
    KXComPtr<IKXMemEngine> engine = hosted();
    ASSERT_EQ(engine->addCpt(1, &grx), S_OK);
    ASSERT_EQ(engine->addCpt(2, &failing.record), S_OK);
    // Addresses for component 2 are looked up in grx although failing.record was added. That holds
    // as long as PlainComponent keeps the order of elements and parameters.
    const KXPRM_ID source = at(grx, 2, "Output", 0, 0, 0, "Attenuation");
    const KXPRM_ID mode = at(grx, 1, "Mode", 0, 0, 0, "_PowerAmpMode");
    const KXPRM_ID a1 = at(grx, 1, "Output", 0, 1, 0, "Attenuation");
    tagKXLINK link{};
    link.id = 5;
    link.type = 1;
    ASSERT_EQ(engine->insert(&KXMEM_LINKS, &link, nullptr), S_OK);
    // The two linked parameters are the amplifier modes of components 2 and 1. Writes go to
    // component 2, whose function can refuse, and the link carries them on to component 1, whose
    // own logic is intact.
    for (const KXPRM_ID& id : {at(grx, 2, "Mode", 0, 0, 0, "_PowerAmpMode"), mode}) {
        tagKXLINK_ITEM item{};
        item.mem = 1;
        item.prm = id;
        ASSERT_EQ(engine->insert(&KXMEM_LINK_ITEMS, &link, &item), S_OK);
    }
    link.flags = 0x80008000 | 0x100010; // on, same value
    // Switched on only after both items are in, so building the link moves no values by itself.
    ASSERT_EQ(engine->set(&KXMEM_LINK_ON, &link), S_OK);
    // Different attenuations in the two components make the source of the mirrored value visible:
    // -90 on a1 comes from component 1's own channel 0, while -70 would mean that the link or the
    // other component had supplied it.
    ASSERT_EQ(write(engine.get(), source, i32(-70)), S_OK);
    ASSERT_EQ(write(engine.get(), at(grx, 1, "Output", 0, 0, 0, "Attenuation"), i32(-90)), S_OK);

    ASSERT_EQ(write(engine.get(), at(grx, 2, "Mode", 0, 0, 0, "_PowerAmpMode"), i32(1)), S_OK);
    EXPECT_EQ(value(engine.get(), mode), 1) << "ganged";
    EXPECT_EQ(value(engine.get(), a1), -90) << "the reached component bridges";
    EXPECT_TRUE(fixed(engine.get(), a1));
    // Component 2 refuses mode 2. Its own failure must also undo what the link did to component 1,
    // in both the value and the flags, so component 1 stays bridged at mode 1.
    EXPECT_LT(write(engine.get(), at(grx, 2, "Mode", 0, 0, 0, "_PowerAmpMode"), i32(2)), 0);
    EXPECT_EQ(value(engine.get(), mode), 1) << "the failed write is taken back in every component";
    EXPECT_TRUE(fixed(engine.get(), a1));
}

// A state the device holds, a file or a preset: values stand, flags follow.
TEST_F(MemLogic, StatesTakenInStandAsTheyAreAndDeriveTheirFlags)
{
    const tagKXCPTDB& grx = component("GRx", "GRx_2x1");
    const KXPRM_ID mode = at(grx, 1, "Mode", 0, 0, 0, "_PowerAmpMode");
    const KXPRM_ID a0 = at(grx, 1, "Output", 0, 0, 0, "Attenuation");
    const KXPRM_ID a1 = at(grx, 1, "Output", 0, 1, 0, "Attenuation");
    KXComPtr<IKXMemEngine> device = hosted();
    ASSERT_EQ(device->addCpt(1, &grx), S_OK);
    // Channel 2 is set to -400 while channel 1 keeps its initial -805. Any mirroring when a state
    // is taken in would show as -805 on channel 2.
    ASSERT_EQ(write(device.get(), a1, i32(-400)), S_OK);
    m_host.clear();
    ASSERT_EQ(writeAsIs(device.get(), mode, i32(1)), S_OK);
    EXPECT_EQ(value(device.get(), a1), -400) << "a reported value derives no other";
    EXPECT_TRUE(fixed(device.get(), a1)) << "but the flags follow it";
    bool found = false;
    EXPECT_TRUE(reportedWord(a1, &found) & KXPrmLogic::LookAgain);
    EXPECT_TRUE(found);

    // The attribute word handed back with the logic's bit stores none of it.
    tagKXPRM word = read(device.get(), a1);
    word.select = 0x100; // the attribute word alone
    ASSERT_EQ(device->set(&KXMEM_PARAMETER, &word), S_OK);

    tagKXPRESET saved{};
    ASSERT_EQ(device->get(&KXMEM_CURRENT_DATA, &saved), S_OK);
    KXComPtr<IKXMemEngine> opened = hosted();
    ASSERT_EQ(opened->addCpt(1, &grx), S_OK);
    // The new engine starts in stereo, so the flag seen after the recall must come from the
    // recalled mode.
    EXPECT_FALSE(fixed(opened.get(), a1));
    ASSERT_EQ(opened->set(&KXMEM_RECALL_DATA, &saved), S_OK);
    EXPECT_EQ(value(opened.get(), a1), -400) << "a file's values stand as stored";
    EXPECT_EQ(value(opened.get(), a0), -805);
    EXPECT_TRUE(fixed(opened.get(), a1)) << "a project opened bridged shows channel 2 fixed at once";
    tagKXPRESET again{};
    ASSERT_EQ(opened->get(&KXMEM_CURRENT_DATA, &again), S_OK);
    // Compares size and content byte for byte after a full round trip through the second engine. A
    // derived flag stored by either the recall or the save would make the two differ.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(saved.data), int(saved.size)),
              QByteArray(reinterpret_cast<const char*>(again.data), int(again.size)))
        << "the flags never reach the file";
    freePresetRecord(&again);

    // Takes the second engine back to stereo, so that the preset below has to set the flag anew
    // and the check cannot pass on what the recall left behind.
    ASSERT_EQ(writeAsIs(opened.get(), mode, i32(0)), S_OK);
    EXPECT_FALSE(fixed(opened.get(), a1));
    tagKXCPT_PRESET preset{};
    preset.number = 1;
    preset.select = 4;
    // The first engine is still bridged with channel 2 at -400, so the preset of component 1
    // carries both into the second engine. As with the recall, the values are taken over
    // unmirrored and the flag is worked out from the mode.
    ASSERT_EQ(device->get(&KXMEM_CPT_PRESET, &preset), S_OK);
    ASSERT_EQ(opened->set(&KXMEM_CPT_PRESET, &preset), S_OK);
    EXPECT_TRUE(fixed(opened.get(), a1)) << "a bridged preset fixes channel 2";
    EXPECT_EQ(value(opened.get(), a1), -400);
    freeCptPresetRecord(&preset);
    freePresetRecord(&saved);
}

} // namespace
