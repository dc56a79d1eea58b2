// The callbacks of the card databases, the UVO components, the matrix mixer
// and the oscillator, called through their tables on blocks laid out from them.

#include "AllDatabases.h"
#include "CallbackCells.h"
#include "ComponentBlock.h"
#include "FirmComponentInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The index reaches the descriptor through the display name. info ends with this call while the
// block keeps the descriptor pointer, so that pointer has to lead into db's own tables.
ComponentBlock fresh(const KXDatabaseModule& db, int component = 0)
{
    const FirmComponentInfo info(db.tableBlock);
    return ComponentBlock(static_cast<const KXComponentDescriptor*>(info.descriptorOf(info.displayName(component))));
}

// After the initial function and the full pass, as a new instance.
ComponentBlock started(const KXDatabaseModule& db, int component = 0)
{
    ComponentBlock b = fresh(db, component);
    if (b.descriptor()->initFn) {
        EXPECT_EQ(b.runInit(), 1);
    }
    if (b.descriptor()->componentFn) {
        EXPECT_EQ(b.runComponent(kxModeAll), 1);
    }
    // Makes the started state the previous one, so that the next edit pass sees only what the test
    // itself changes.
    b.commit();
    return b;
}

// Character i stands for bundle i and is 1 when that bundle is not editable: "00111111" leaves
// only bundles 0 and 1 open. direction is the parameter name, Input or Output.
std::string lockedBundles(const ComponentBlock& b, const char* direction)
{
    std::string locked;
    for (int i = 0; i < 8; ++i)
        locked += b.flag("BundleAssignment", i, direction) == kxNotEditable ? '1' : '0';
    return locked;
}

TEST(VffCard, ChannelsPerBundleLockTheUnusedBundles)
{
    ComponentBlock b = started(kxDatabase_NZ40_VFF);
    EXPECT_EQ(lockedBundles(b, "Input"), "00000000");
    EXPECT_EQ(lockedBundles(b, "Output"), "00001111"); // from the start
    // The result tells whether the locks changed: Input 1 and Output 2 ask for what the started
    // block already has and give 0. Values 1, 2, 3 and 7 leave 8, 4, 2 and 0 bundles open.
    const struct {
        const char* direction;
        std::int32_t chPerBundle;
        const char* locked;
        std::int32_t result;
    } cases[] = {
        {"Input", 3, "00111111", 1}, {"Input", 2, "00001111", 1},  {"Input", 1, "00000000", 0},
        {"Input", 7, "11111111", 1}, {"Output", 3, "00111111", 1}, {"Output", 2, "00001111", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.direction) + " " + std::to_string(c.chPerBundle));
        // Each case edits its own copy, so all start from the same committed state.
        ComponentBlock edit = b;
        edit.set(std::string(c.direction) == "Input" ? "In" : "Out", 0, "ChPerBundle", c.chPerBundle);
        EXPECT_EQ(edit.runComponent(kxModeEdit), c.result);
        EXPECT_EQ(lockedBundles(edit, c.direction), c.locked);
    }
}

TEST(VffCard, HighRateFormatsStayEqual)
{
    ComponentBlock b = started(kxDatabase_NZ40_VFF);
    b.set("In", 0, "HighFsFormat", 0);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    EXPECT_EQ(b.get("Out", 0, "HighFsFormat"), 0);
    // Leaves Out as the only difference from the previous block in the second edit, which shows
    // that the copy works in both directions.
    b.commit();
    b.set("Out", 0, "HighFsFormat", 1);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    EXPECT_EQ(b.get("In", 0, "HighFsFormat"), 1);
    EXPECT_EQ(
        b.descriptor()->componentFn(b.values.data(), b.flags.data(), nullptr, b.previousFlags.data(), 1, 1, kxModeAll),
        kxCallbackError(0));
    EXPECT_EQ(b.descriptor()->initFn(b.values.data(), nullptr, 1, 1), kxCallbackError(0));
}

TEST(Rb18Card, HighRateFormatAndDoubleRateStayEqual)
{
    ComponentBlock b = started(kxDatabase_NZ24_RB18);
    b.set("In", 0, "HighFsFormat", 1);
    // This rule sits in the element function, which gets one instance's cells; whichever of the
    // two values was edited sets the other.
    EXPECT_EQ(b.runElement("In", 0, kxModeEdit), 1);
    EXPECT_EQ(b.get("In", 0, "DoubleFs"), 1);
    b.commit();
    b.set("In", 0, "DoubleFs", 0);
    EXPECT_EQ(b.runElement("In", 0, kxModeEdit), 1);
    EXPECT_EQ(b.get("In", 0, "HighFsFormat"), 0);
    // The initial pass leaves both as they are.
    b.set("In", 0, "HighFsFormat", 2);
    // The previous block still holds format 1 and DoubleFs 1 here, but the full pass does not act
    // on the differences.
    EXPECT_EQ(b.runElement("In", 0, kxModeAll), 1);
    EXPECT_EQ(b.get("In", 0, "DoubleFs"), 0);
    EXPECT_EQ(b.runElement("In", 0, 4), 0);
}

TEST(Uvo, BlockLayoutAndInitialPatches)
{
    // Byte offsets of the values block that the UVO callbacks rely on.
    const struct {
        int component;
        int channels;
        int impedance;
        int hpf;
    } sizes[] = {{0, 4, 504, 532}, {1, 8, 584, 620}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.channels);
        ComponentBlock b = fresh(kxDatabase_RLQ, s.component);
        // Cells are 4 bytes wide, so byte 424 is cell 106. ATT lies at the same place in both
        // components, while Impedance moves by 80 bytes, or 20 cells, for 4 more channels.
        EXPECT_EQ(4 * b.cell("SignalProcessing", 0, "ATT"), 424);
        EXPECT_EQ(4 * b.cell("Impedance", 0, "_Mode"), s.impedance);
        EXPECT_EQ(4 * b.cell("HPF", 0, "HPF"), s.hpf);
        EXPECT_EQ(b.runInit(), 1);
        // Sources count from 1 and 0 fills the rest: with 4 channels the 16 patches become 1, 2,
        // 3, 4 and twelve zeros.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(b.get("KOBLPatch", i, "_SourceCh"), i < s.channels ? i + 1 : 0) << i;
    }
    ComponentBlock b = fresh(kxDatabase_RLQ);
    // Sizes the callbacks refuse: 6 by 1 gives error 0 from the initial function, 4 by 2 gives
    // error 2 from the component function.
    EXPECT_EQ(b.descriptor()->initFn(b.values.data(), b.flags.data(), 6, 1), kxCallbackError(0));
    EXPECT_EQ(b.descriptor()->componentFn(b.values.data(), b.flags.data(), b.previousValues.data(),
                                          b.previousFlags.data(), 4, 2, kxModeAll),
              kxCallbackError(2));
}

TEST(Uvo, PairedAttenuatorsFollowEachOther)
{
    ComponentBlock b = started(kxDatabase_RLQ, 1);
    b.set("SignalProcessing", 5, "ATT", -20);
    b.set("SignalProcessing", 5, "_AttPair", 1);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    EXPECT_EQ(b.get("SignalProcessing", 5, "DigitalATT"), -20);
    // Once both attenuators are equal, only the previous block can tell which one is edited next,
    // so the equal pair is committed before one is moved.
    b.commit();
    b.set("SignalProcessing", 5, "DigitalATT", -30);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    EXPECT_EQ(b.get("SignalProcessing", 5, "ATT"), -30);
    b.commit();
    b.set("SignalProcessing", 5, "ATT", -40);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    EXPECT_EQ(b.get("SignalProcessing", 5, "DigitalATT"), -40);
    // Unpaired channels stay apart.
    b.commit();
    b.set("SignalProcessing", 4, "ATT", -10);
    // The result is 0 because the pass adjusted nothing, although ATT itself was edited.
    EXPECT_EQ(b.runComponent(kxModeEdit), 0);
    EXPECT_EQ(b.get("SignalProcessing", 4, "DigitalATT"), -99);
}

TEST(Uvo, LowImpedanceKeepsThePairsHighPassOn)
{
    ComponentBlock b = started(kxDatabase_RLQ);
    // Impedance i governs filters 2i and 2i + 1, so entry 1 switches filters 2 and 3 on with value
    // 2 and leaves filter 1 off.
    b.set("Impedance", 1, "_Mode", 1);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    EXPECT_EQ(b.get("HPF", 2, "HPF"), 2);
    EXPECT_EQ(b.get("HPF", 3, "HPF"), 2);
    EXPECT_EQ(b.get("HPF", 1, "HPF"), 0);
    b.commit();
    // Switching a filter off is refused: it gets its previous value back.
    b.set("HPF", 3, "HPF", 0);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    EXPECT_EQ(b.get("HPF", 3, "HPF"), 2);
    b.set("HPF", 2, "HPF", 1);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    EXPECT_EQ(b.get("HPF", 2, "HPF"), 1);
    b.commit();
    // The committed value is now 1, so the refusal restores 1; a callback that put back a fixed 2
    // would fail here.
    b.set("HPF", 2, "HPF", 0);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    EXPECT_EQ(b.get("HPF", 2, "HPF"), 1);
    b.commit();
    // Leaving mode 1 switches both filters off, whatever value they had: 1 and 2 here.
    b.set("Impedance", 1, "_Mode", 0);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    EXPECT_EQ(b.get("HPF", 2, "HPF"), 0);
    EXPECT_EQ(b.get("HPF", 3, "HPF"), 0);
    // The initial pass turns on only the filters that are off.
    b.set("Impedance", 0, "_Mode", 1);
    b.set("HPF", 1, "HPF", 1);
    EXPECT_EQ(b.runComponent(kxModeAll), 1);
    EXPECT_EQ(b.get("HPF", 0, "HPF"), 2);
    EXPECT_EQ(b.get("HPF", 1, "HPF"), 1);
    EXPECT_EQ(b.get("HPF", 2, "HPF"), 0);
}

TEST(Mixer, SoloLeavesOnlySoloedInputsSounding)
{
    ComponentBlock b = started(kxDatabase_XbarMix, 3); // 4 x 2
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b.get("In", i, "__SoloResult"), 1) << i;
    b.set("In", 2, "On", 0);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    EXPECT_EQ(b.get("In", 2, "__SoloResult"), 0);
    b.commit();

    b.set("In", 1, "Solo", 1);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b.get("In", i, "__SoloResult"), i == 1 ? 1 : 0) << i;
    b.commit();

    // A soloed input that is off still silences the others, so no input is left sounding.
    b.set("In", 1, "On", 0);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b.get("In", i, "__SoloResult"), 0) << i;
    b.commit();
    b.set("In", 1, "Level", -300);
    // Level plays no part in the solo results, so the pass reports no change.
    EXPECT_EQ(b.runComponent(kxModeEdit), 0);

    EXPECT_EQ(b.descriptor()->componentFn(b.values.data(), b.flags.data(), b.previousValues.data(),
                                          b.previousFlags.data(), 3, 2, kxModeAll),
              kxCallbackError(1));
}

TEST(Oscillator, TheMonoComponentsSecondOscillatorStartsReadOnly)
{
    ComponentBlock b = fresh(kxDatabase_Oscillator);
    EXPECT_EQ(b.runInit(), 1);
    for (const char* p : {"Level", "On", "VariFrequency", "Waveform", "___PairOn", "___PairMoveType"}) {
        EXPECT_EQ(b.flag("Oscillator", 1, p), kxNotEditable) << p;
        EXPECT_EQ(b.flag("Oscillator", 0, p), kxEditable) << p;
    }
    const InitFn init = b.descriptor()->initFn;
    // A separate zeroed flags block shows that neither the refused 2 by 2 call nor the accepted 4
    // by 1 call locks a cell.
    std::vector<std::uint16_t> flags(b.flags.size(), 0);
    EXPECT_EQ(init(b.values.data(), flags.data(), 2, 2), kxCallbackError(1));
    EXPECT_EQ(init(b.values.data(), flags.data(), 4, 1), 1);
    EXPECT_EQ(flags, std::vector<std::uint16_t>(b.flags.size(), 0));
    EXPECT_EQ(init(nullptr, flags.data(), 2, 1), kxCallbackError(0));
}

} // namespace
