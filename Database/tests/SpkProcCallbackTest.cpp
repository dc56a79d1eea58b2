// The speaker processor's callbacks, called through its tables on blocks laid
// out from them.

#include "AllDatabases.h"
#include "CallbackCells.h"
#include "ComponentBlock.h"
#include "FirmComponentInfo.h"
#include "ValueConversion.h"

#include <gtest/gtest.h>

namespace {

// The result starts at 0, so a conversion that writes nothing cannot hand back an indeterminate
// value.
float stepHz(int step)
{
    float hz = 0;
    freqStepToHz(&hz, step);
    return hz;
}

// The inverse of stepHz, which lets the tests compare positions as whole steps: 794.32825 Hz gives
// 136.
int stepOf(float hz)
{
    std::uint32_t step = 0;
    hzToFreqStep(&step, hz);
    return static_cast<int>(step);
}

// A new N-way component: defaults, the initial function and a full pass.
class SpeakerProcessor : public ::testing::Test {
protected:
    // The components are listed by their number of ways, so the N-way one has index N - 1. Neither
    // the initial function nor a pass has run on the returned block.
    static ComponentBlock component(int ways)
    {
        const FirmComponentInfo info(kxDatabase_SpkProc.tableBlock);
        return ComponentBlock(static_cast<const KXComponentDescriptor*>(info.descriptorOf(info.displayName(ways - 1))));
    }
    // Both calls must report a change. The commit then makes their result the previous state, so
    // that a later edit pass sees only what the test itself writes.
    static ComponentBlock started(int ways)
    {
        ComponentBlock b = component(ways);
        EXPECT_EQ(b.runInit(), 1);
        EXPECT_EQ(b.runComponent(kxModeAll), 1);
        b.commit();
        return b;
    }
};

TEST_F(SpeakerProcessor, OneWayPassesTheWholeBand)
{
    ComponentBlock b = component(1);
    // With every flag locked beforehand, the ones found editable below must have been opened by
    // the initial function.
    b.flags.assign(b.flags.size(), kxNotEditable);
    EXPECT_EQ(b.runInit(), 1);
    EXPECT_EQ(b.getFloat("Band", 0, "HPFFrequency"), 20.0f);
    EXPECT_EQ(b.get("Band", 0, "HPFType"), 17);
    EXPECT_EQ(b.getFloat("Band", 0, "LPFFrequency"), 20000.0f);
    EXPECT_EQ(b.get("Band", 0, "LPFType"), 0);
    EXPECT_EQ(b.get("Band", 0, "_LPFBypass"), 0);
    for (const char* p : {"LPFFrequency", "LPFType", "LPFGc"})
        EXPECT_EQ(b.flag("Band", 0, p), kxEditable) << p;
    EXPECT_EQ(b.flag("Band", 0, "HPFGc"), kxNotEditable);
    EXPECT_EQ(b.flag("Center", 0, "Frequency"), kxNotEditable);
}

TEST_F(SpeakerProcessor, InitialCrossoversLieOnTheFrequencyScale)
{
    // Row ways - 2 holds the centres from the highest crossover down, so way 0 is the top one.
    // With 80 steps to a decade and step 64 at 100 Hz, 794.32825 Hz is step 136.
    const std::vector<std::vector<float>> centres = {{794.32825f},
                                                     {5011.8726f, 501.18723f},
                                                     {5011.8726f, 794.32825f, 199.52623f},
                                                     {6309.5732f, 1584.8932f, 398.10718f, 100.0f},
                                                     {7943.2822f, 2511.8865f, 794.32825f, 251.18864f, 79.432823f}};
    const float eq[] = {31.622776f, 100.0f, 316.22775f, 1000.0f, 3162.2776f, 10000.0f};
    for (int ways = 2; ways <= 6; ++ways) {
        SCOPED_TRACE(ways);
        ComponentBlock b = component(ways);
        EXPECT_EQ(b.runInit(), 1);
        for (int c = 0; c + 1 < ways; ++c) {
            const float hz = b.getFloat("Center", c, "Frequency");
            EXPECT_EQ(hz, centres[ways - 2][c]);
            // The floats are compared exactly on purpose: a centre lying between two steps would
            // not survive the trip to a step and back.
            EXPECT_EQ(stepHz(stepOf(hz)), hz);
        }
        EXPECT_EQ(b.get("Band", 0, "_LPFBypass"), 1);
        for (const char* p : {"LPFFrequency", "LPFType", "LPFGc"})
            EXPECT_EQ(b.flag("Band", 0, p), kxNotEditable) << p;
        // N ways have N - 1 crossovers, so the last centre has nothing to separate and stays
        // locked.
        EXPECT_EQ(b.flag("Center", ways - 1, "Frequency"), kxNotEditable);
        EXPECT_EQ(b.flag("Center", 0, "Frequency"), kxEditable);
        // PEQ instances are grouped by band and then by way: in a three-way, band 2 of way 1 is
        // instance 2 * 3 + 1 = 7 and starts at 316 Hz.
        for (int w = 0; w < ways; ++w)
            for (int band = 0; band < 6; ++band)
                EXPECT_EQ(b.getFloat("PEQ", band * ways + w, "Frequency"), eq[band]);
    }
}

TEST_F(SpeakerProcessor, SizesAndBlocksAreChecked)
{
    ComponentBlock b = component(3);
    EXPECT_LT(b.descriptor()->initFn(b.values.data(), b.flags.data(), 3, 2), 0);
    EXPECT_LT(b.descriptor()->initFn(b.values.data(), b.flags.data(), 7, 1), 0);
    // A null block is reported by its place among the arguments: 0 for the values, 1 for the
    // flags.
    EXPECT_EQ(b.descriptor()->initFn(nullptr, b.flags.data(), 3, 1), kxCallbackError(0));
    EXPECT_EQ(b.descriptor()->componentFn(b.values.data(), nullptr, b.previousValues.data(), b.previousFlags.data(), 3,
                                          1, kxModeAll),
              kxCallbackError(1));
    // Every pass reports the wrong size; the one-way has no crossover pass.
    EXPECT_EQ(b.descriptor()->componentFn(b.values.data(), b.flags.data(), b.previousValues.data(),
                                          b.previousFlags.data(), 3, 2, kxModeAll),
              kxCallbackError(3));
    EXPECT_EQ(b.descriptor()->componentFn(b.values.data(), b.flags.data(), b.previousValues.data(),
                                          b.previousFlags.data(), 1, 2, kxModeEdit),
              kxCallbackError(3));
}

TEST_F(SpeakerProcessor, ChangingTheCrossoverWidthMovesBothFilters)
{
    ComponentBlock b = started(2);
    const int centre = stepOf(b.getFloat("Center", 0, "Frequency"));
    // The high-pass lies on the centre itself, so the half-width starts at 0.
    EXPECT_EQ(b.getFloat("Band", 0, "HPFFrequency"), stepHz(centre));
    b.set("Center", 0, "_Step", 4);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    b.commit();
    b.set("Center", 0, "_Step", 8);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    // Centre 136 with half-width 8 puts the upper way's high-pass at step 144 (1000 Hz) and the
    // lower way's low-pass at 128 (631 Hz).
    EXPECT_EQ(b.getFloat("Band", 0, "HPFFrequency"), stepHz(centre + 8));
    EXPECT_EQ(b.getFloat("Band", 1, "LPFFrequency"), stepHz(centre - 8));
    EXPECT_EQ(stepOf(b.getFloat("Center", 0, "Frequency")), centre);
    b.commit();
    // Once its own results are committed, the pass must find nothing left to do.
    EXPECT_EQ(b.runComponent(kxModeEdit), 0);
}

TEST_F(SpeakerProcessor, EditingAFilterMovesTheCentreMidway)
{
    // Centre 136 (794 Hz) with a half-width of 4: high-pass 140, low-pass 132.
    const struct {
        const char* edited;
        int newStep;
        // The edited filter is the fixed point, and the cut half-width is counted from it. A
        // low-pass at 149 gives 149 + (-4) = 145, and a high-pass at 147 gives 147 - 7 = 140.
        // Simply halving the sum would give 144 and 139.
        int centre;
        // High-pass step minus low-pass step, halved and cut toward zero. It is negative when the
        // two filters overlap.
        int halfWidth;
    } cases[] = {
        {"LPFFrequency", 127, 133, 6},  // (140 - 127) / 2 = 6.5, cut to 6
        {"LPFFrequency", 150, 145, -5}, // the low-pass above the high-pass: -5.0
        {"LPFFrequency", 149, 145, -4}, // -4.5 cuts toward zero
        {"HPFFrequency", 147, 140, 7},  // the high-pass keeps its place
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edited) + " " + std::to_string(c.newStep));
        ComponentBlock b = started(2);
        b.set("Center", 0, "_Step", 4);
        EXPECT_EQ(b.runComponent(kxModeEdit), 1);
        b.commit();
        // The expected values in the table hold only from these two positions, so the case stops
        // here if the start differs.
        ASSERT_EQ(stepOf(b.getFloat("Band", 0, "HPFFrequency")), 140);
        ASSERT_EQ(stepOf(b.getFloat("Band", 1, "LPFFrequency")), 132);
        // A crossover joins the high-pass of the upper way, band 0, to the low-pass of the lower
        // way, band 1.
        b.setFloat("Band", std::string(c.edited) == "LPFFrequency" ? 1 : 0, c.edited, stepHz(c.newStep));
        EXPECT_EQ(b.runComponent(kxModeEdit), 1);
        EXPECT_EQ(b.getFloat("Center", 0, "Frequency"), stepHz(c.centre));
        EXPECT_EQ(b.get("Center", 0, "_Step"), c.halfWidth);
    }
}

TEST_F(SpeakerProcessor, EqualiserBypassFollowsPeqOnAndBypass)
{
    ComponentBlock b = started(2);
    for (int band = 0; band < 6; ++band)
        ASSERT_EQ(b.get("PEQ", band * 2 + 0, "__BypassResult"), 0);
    // Switching a way's equaliser off bypasses all six of its bands and leaves the other way
    // alone. With two ways, even instances belong to way 0 and odd ones to way 1.
    b.set("Out", 0, "PEQOn", 0);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    for (int band = 0; band < 6; ++band) {
        EXPECT_EQ(b.get("PEQ", band * 2 + 0, "__BypassResult"), 1) << band;
        EXPECT_EQ(b.get("PEQ", band * 2 + 1, "__BypassResult"), 0) << band;
    }
    b.commit();
    b.set("Out", 0, "PEQOn", 1);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    b.commit();
    // Instance 7 is band 3 of way 1. The loop below also shows that way 0 lost its bypass when
    // PEQOn came back.
    b.set("PEQ", 3 * 2 + 1, "Bypass", 1);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    for (int band = 0; band < 6; ++band) {
        EXPECT_EQ(b.get("PEQ", band * 2 + 0, "__BypassResult"), 0) << band;
        EXPECT_EQ(b.get("PEQ", band * 2 + 1, "__BypassResult"), band == 3 ? 1 : 0) << band;
    }
}

TEST_F(SpeakerProcessor, LimiterFollowsTheHighPassClass)
{
    const struct {
        float hz;
        std::int32_t type;
        // Class 1 starts at 31.5 Hz itself, but the later limits tested belong to the class below
        // them: 63.0 is still class 1 and 63.01 is class 2. Type 0 gives class 0 at any frequency,
        // and 0x10000 does the same because its low 16 bits are zero.
        std::int32_t limiterClass;
    } cases[] = {{31.0f, 3, 0},   {31.5f, 3, 1},   {63.0f, 3, 1},   {63.01f, 3, 2},
                 {125.0f, 3, 2},  {250.0f, 3, 3},  {500.0f, 3, 4},  {1000.0f, 3, 5},
                 {2000.0f, 3, 6}, {2000.5f, 3, 7}, {5000.0f, 0, 0}, {5000.0f, 0x10000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hz) + " type " + std::to_string(c.type));
        ComponentBlock b = started(3);
        b.setFloat("Band", 2, "HPFFrequency", c.hz);
        b.set("Band", 2, "HPFType", c.type);
        // Some cases may leave everything as it was, so 0 is accepted here and only an error
        // fails.
        EXPECT_GE(b.runComponent(kxModeEdit), 0);
        EXPECT_EQ(b.get("Limiter", 2, "__HighFreqResult"), c.limiterClass);
    }
}

TEST_F(SpeakerProcessor, BandTypesUnlockGainCompensation)
{
    ComponentBlock b = started(2);
    b.set("Band", 1, "LPFType", 2);
    b.set("Band", 1, "HPFType", 3);
    EXPECT_EQ(b.runElement("Band", 1, kxModeAll), 1);
    EXPECT_EQ(b.flag("Band", 1, "LPFGc"), kxEditable);
    EXPECT_EQ(b.flag("Band", 1, "HPFGc"), kxNotEditable);
    b.commit();
    // Only a type that changed sets its flag after an edit.
    b.set("Band", 1, "HPFType", 16);
    // This flag contradicts LPFType 2, which opens it in a full pass. If it stays locked, the edit
    // pass did not touch the type that had not changed.
    b.flags[static_cast<std::size_t>(b.cell("Band", 1, "LPFGc"))] = kxNotEditable;
    EXPECT_EQ(b.runElement("Band", 1, kxModeEdit), 1);
    EXPECT_EQ(b.flag("Band", 1, "HPFGc"), kxEditable);
    EXPECT_EQ(b.flag("Band", 1, "LPFGc"), kxNotEditable);
    // The HPFType edit has not been committed, yet mode 2 reports no change.
    EXPECT_EQ(b.runElement("Band", 1, 2), 0);
}

TEST_F(SpeakerProcessor, HornEqualiserClampsGainAndFrequency)
{
    ComponentBlock b = started(1);
    b.set("PEQ", 0, "Type", 9);
    // Type 9 allows no cut and no frequency below 501.18723 Hz, which is step 120. Both values set
    // here lie under their limits and are raised to them.
    b.set("PEQ", 0, "Gain", -3);
    b.setFloat("PEQ", 0, "Frequency", 100.0f);
    EXPECT_EQ(b.runElement("PEQ", 0, kxModeAll), 1);
    EXPECT_EQ(b.get("PEQ", 0, "Gain"), 0);
    EXPECT_EQ(b.getFloat("PEQ", 0, "Frequency"), 501.18723f);
    EXPECT_EQ(b.flag("PEQ", 0, "Q"), kxNotEditable);
    EXPECT_EQ(b.flag("PEQ", 0, "Gain"), kxEditable);
    b.commit();
    // Later edits of gain and frequency are clamped again.
    b.set("PEQ", 0, "Gain", -50);
    b.setFloat("PEQ", 0, "Frequency", 400.0f);
    EXPECT_EQ(b.runElement("PEQ", 0, kxModeEdit), 1);
    EXPECT_EQ(b.get("PEQ", 0, "Gain"), 0);
    EXPECT_EQ(b.getFloat("PEQ", 0, "Frequency"), 501.18723f);
    b.commit();
    // An edit that needs no correction, a gain boost or a type with the same
    // edit flags, changes nothing and answers so.
    b.set("PEQ", 0, "Gain", 30);
    EXPECT_EQ(b.runElement("PEQ", 0, kxModeEdit), 0);
    EXPECT_EQ(b.get("PEQ", 0, "Gain"), 30);
    b.commit();
    b.set("PEQ", 0, "Type", 1);
    // The copy is taken after the write, so comparing whole blocks reveals any cell or flag the
    // function touches. Type 1 locks Q and leaves gain open just as type 9 does, hence the answer
    // 0.
    const ComponentBlock written = b;
    EXPECT_EQ(b.runElement("PEQ", 0, kxModeEdit), 0);
    EXPECT_EQ(b.values, written.values);
    EXPECT_EQ(b.flags, written.flags);
}

TEST_F(SpeakerProcessor, EqualiserTypesLockQAndGain)
{
    const struct {
        std::int32_t type;
        std::int32_t result;
        std::uint16_t q;
        std::uint16_t gain;
    } cases[] = {{0, 1, kxEditable, kxEditable},    {1, 1, kxNotEditable, kxEditable},
                 {4, 1, kxNotEditable, kxEditable}, {5, 1, kxNotEditable, kxNotEditable},
                 {8, 1, kxEditable, kxNotEditable}, {9, 1, kxNotEditable, kxEditable},
                 {10, kxCallbackError(0), 7, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ComponentBlock b = started(1);
        // The value 7 marks a flag that nobody has written. A valid type must replace both marks,
        // while the refused type 10 must leave them in place.
        b.flags.assign(b.flags.size(), 7);
        b.set("PEQ", 0, "Type", c.type);
        b.set("PEQ", 0, "Gain", -30);
        EXPECT_EQ(b.runElement("PEQ", 0, kxModeAll), c.result);
        EXPECT_EQ(b.flag("PEQ", 0, "Q"), c.q);
        EXPECT_EQ(b.flag("PEQ", 0, "Gain"), c.gain);
        // Only type 9 raises the negative gain to 0. The others keep -30, even those that lock the
        // gain.
        EXPECT_EQ(b.get("PEQ", 0, "Gain"), c.type == 9 ? 0 : -30);
    }
}

TEST_F(SpeakerProcessor, ManualDynamicsUnlockAttackAndRelease)
{
    ComponentBlock b = started(2);
    b.set("Limiter", 1, "AttackMode", 3);
    // The low byte of 0x103 is 3, the manual mode, so it unlocks the release time just as 3 does
    // for the attack.
    b.set("Limiter", 1, "ReleaseMode", 0x103); // only the low byte counts
    EXPECT_EQ(b.runElement("Limiter", 1, kxModeAll), 1);
    EXPECT_EQ(b.flag("Limiter", 1, "Attack"), kxEditable);
    EXPECT_EQ(b.flag("Limiter", 1, "Release"), kxEditable);
    b.commit();
    // Only the attack mode changes after the commit, so the attack time locks again while the
    // release time stays open.
    b.set("Limiter", 1, "AttackMode", 1);
    EXPECT_EQ(b.runElement("Limiter", 1, kxModeEdit), 1);
    EXPECT_EQ(b.flag("Limiter", 1, "Attack"), kxNotEditable);
    EXPECT_EQ(b.flag("Limiter", 1, "Release"), kxEditable);
}

} // namespace
