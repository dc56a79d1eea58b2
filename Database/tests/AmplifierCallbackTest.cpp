// The amplifier databases' callbacks, called through their tables on blocks
// laid out from them (for the bridged amplifiers over the selected elements).

#include "AllDatabases.h"
#include "CallbackCells.h"
#include "ComponentBlock.h"
#include "FirmComponentInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The component of db after its full pass, laid out for the amplifier mode.
ComponentBlock amplifier(const char* db, std::int32_t ampMode = 0)
{
    // Takes the database's first component. The mode passed here selects which elements are laid
    // out; it does not set the component's own mode parameter, which the tests do separately.
    const FirmComponentInfo info(database(db).tableBlock);
    ComponentBlock b(static_cast<const KXComponentDescriptor*>(info.descriptorOf(info.displayName(0))),
                     selectedElements(info, 0, ampMode));
    // The initial function is optional in a descriptor. Where there is one it runs before the full
    // pass, which then works on initialised values.
    if (b.descriptor()->initFn) {
        // An EXPECT rather than an ASSERT, because an ASSERT returns without a value and so cannot
        // stand in a function that returns one.
        EXPECT_EQ(b.runInit(), 1);
    }
    EXPECT_EQ(b.runComponent(kxModeAll), 1);
    // The finished state becomes the previous one, so an edit pass in a test sees just what that
    // test changes afterwards.
    b.commit();
    return b;
}

// GRx and LM7Z: channel 0 = channel 1 + offset while linked, neither above 0 dB.
TEST(AttenuationLink, EditsMoveTheOtherChannel)
{
    // Both channels start in step with the offset: at offset 100 they are -300 and -400. Editing
    // channel 1 to -300 gives channel 0 -300 + 100 = -200. Editing it to -50 would give channel 0
    // +50, so channel 0 stops at 0 and the edited channel itself is pulled back to 0 - 100 = -100.
    const struct {
        const char* db;
        std::int32_t offset;
        // 1 can serve as the mark for "not edited" because an attenuation does not go above 0.
        std::int32_t edit0; // 1 = not edited
        std::int32_t edit1;
        std::int32_t a0;
        std::int32_t a1;
    } cases[] = {
        {"GRx", 100, 1, -300, -200, -300},    {"GRx", 100, 1, -50, 0, -100}, // channel 0 would rise above 0 dB
        {"GRx", -100, -50, 1, -100, 0},                                      // likewise channel 1
        {"GRx", 100, -600, -300, -200, -300},                                // both edited: channel 1 wins
        {"GRx", 100, -500, 1, -500, -600},    {"LM7Z", 100, 1, -300, -200, -300}, {"LM7Z", -100, -50, 1, -100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.db) + " offset " + std::to_string(c.offset) + " edits " + std::to_string(c.edit0)
                     + ", " + std::to_string(c.edit1));
        ComponentBlock b = amplifier(c.db);
        b.set("AttenuationLink", 0, "Link", 1);
        b.set("AttenuationLink", 0, "_Offset", c.offset);
        b.set("Output", 0, "Attenuation", -400 + c.offset);
        b.set("Output", 1, "Attenuation", -400);
        // Link, offset and the matching attenuations are committed together; otherwise the pass
        // below would also see the link being switched on, which takes a new offset from the
        // channels.
        b.commit();
        if (c.edit0 != 1)
            b.set("Output", 0, "Attenuation", c.edit0);
        if (c.edit1 != 1)
            b.set("Output", 1, "Attenuation", c.edit1);
        EXPECT_EQ(b.runComponent(kxModeEdit), 1);
        EXPECT_EQ(b.get("Output", 0, "Attenuation"), c.a0);
        EXPECT_EQ(b.get("Output", 1, "Attenuation"), c.a1);
        // The offset survives even where the 0 dB limit moved both channels.
        EXPECT_EQ(b.get("AttenuationLink", 0, "_Offset"), c.offset);
    }
}

// Switching the link on derives the offset from the channels as they stand. Here the difference is
// -900 - -200 = -700, but the offset ends at -605, so channel 0 is moved to -200 - 605 = -805
// while channel 1 keeps its value.
TEST(AttenuationLink, TurningItOnTakesTheOffset)
{
    ComponentBlock b = amplifier("GRx");
    b.set("Output", 0, "Attenuation", -900);
    b.set("Output", 1, "Attenuation", -200);
    b.commit();
    b.set("AttenuationLink", 0, "Link", 1);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    EXPECT_EQ(b.get("Output", 0, "Attenuation"), -805);
    EXPECT_EQ(b.get("Output", 1, "Attenuation"), -200);
    EXPECT_EQ(b.get("AttenuationLink", 0, "_Offset"), -605);

    // The initial pass takes the offset too; unlinked channels move alone.
    b.set("Output", 0, "Attenuation", -100);
    // A full pass takes -100 - -200 = 100 as the offset, although the cell still held -605; in an
    // edit pass on a linked pair the stored offset would decide instead.
    EXPECT_EQ(b.runComponent(kxModeAll), 1);
    EXPECT_EQ(b.get("AttenuationLink", 0, "_Offset"), 100);
    b.set("AttenuationLink", 0, "Link", 0);
    // Committing after the link is cleared hides that change from the next pass, which then has
    // just channel 1's attenuation to judge.
    b.commit();
    b.set("Output", 1, "Attenuation", -300);
    EXPECT_EQ(b.runComponent(kxModeEdit), 0);
    EXPECT_EQ(b.get("Output", 0, "Attenuation"), -100);
}

// Entering the bridge, mode 1, copies channel 0's values to channel 1, clears the link offset and
// locks channel 1's cells as well as the link switch.
TEST(Bridge, GRxMirrorsChannelZeroAndLocksChannelOne)
{
    ComponentBlock b = amplifier("GRx");
    b.set("Output", 0, "Mute", 1);
    b.set("Output", 0, "Attenuation", -300);
    b.set("Solo", 0, "_Mute", 1);
    b.set("AttenuationLink", 0, "_Offset", 50);
    b.commit();
    b.set("Mode", 0, "_PowerAmpMode", 1);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    EXPECT_EQ(b.get("Output", 1, "Mute"), 1);
    EXPECT_EQ(b.get("Output", 1, "Attenuation"), -300);
    EXPECT_EQ(b.get("Solo", 1, "_Mute"), 1);
    EXPECT_EQ(b.get("AttenuationLink", 0, "_Offset"), 0);

    const KXElementEntry* elements = b.descriptor()->elements;
    // Three cells are named by hand; the rest come from the descriptor, so a parameter added to
    // either of the two elements is checked as well.
    std::vector<std::pair<std::string, std::string>> locked = {
        {"Output", "Mute"}, {"Output", "Attenuation"}, {"Solo", "_Mute"}};
    for (std::uint32_t e = 0; e < b.descriptor()->elementCount; ++e)
        if (std::string(elements[e].name) == "OutputSignalChain" || std::string(elements[e].name) == "Calibration")
            for (std::uint32_t p = 0; p < elements[e].parameterCount; ++p)
                locked.emplace_back(elements[e].name, elements[e].parameters[p]->name);
    // Guards the loop above: if an element name no longer matched, its parameters would drop out
    // of the list and the checks below would pass without them.
    EXPECT_EQ(locked.size(), 3u + 11u + 7u);
    for (const auto& [element, parameter] : locked) {
        EXPECT_EQ(b.flag(element.c_str(), 1, parameter.c_str()), kxNotEditable) << element << " " << parameter;
        // Channel 0 stays the editable side, so a lock written to the wrong instance shows up
        // here.
        EXPECT_EQ(b.flag(element.c_str(), 0, parameter.c_str()), kxEditable) << element << " " << parameter;
    }
    EXPECT_EQ(b.flag("AttenuationLink", 0, "Link"), kxNotEditable);

    // An edit of either channel reaches the other.
    b.commit();
    // The flag does not prevent this write to a locked cell. The component function compares
    // values, finds channel 1 edited and carries -200 to channel 0.
    b.set("Output", 1, "Attenuation", -200);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    EXPECT_EQ(b.get("Output", 0, "Attenuation"), -200);
    b.commit();
    b.set("Solo", 0, "_Mute", 0);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    EXPECT_EQ(b.get("Solo", 1, "_Mute"), 0);

    // Leaving the bridge unlocks channel 1 and lets it go its own way.
    b.commit();
    // Mode 2 is not a bridge for this database: the locks are lifted, and the later edit of
    // channel 1's Mute returns 0 and leaves channel 0 muted.
    b.set("Mode", 0, "_PowerAmpMode", 2);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    EXPECT_EQ(b.flag("Output", 1, "Attenuation"), kxEditable);
    EXPECT_EQ(b.flag("Calibration", 1, "_ProgramDetectedImp"), kxEditable);
    b.commit();
    b.set("Output", 1, "Mute", 0);
    EXPECT_EQ(b.runComponent(kxModeEdit), 0);
    EXPECT_EQ(b.get("Output", 0, "Mute"), 1);
}

// This database has a Polarity beside Mute and Attenuation, and the bridge has to copy and lock it
// with them.
TEST(Bridge, LM7ZMirrorsPolarityToo)
{
    ComponentBlock b = amplifier("LM7Z");
    b.set("Output", 0, "Polarity", 1);
    b.set("Output", 0, "Attenuation", -120);
    b.commit();
    b.set("Mode", 0, "_PowerAmpMode", 1);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    EXPECT_EQ(b.get("Output", 1, "Polarity"), 1);
    EXPECT_EQ(b.get("Output", 1, "Attenuation"), -120);
    // Naming std::pair in the first entry gives the list its type, a pair of const char*, which
    // the bare braces after it then use.
    for (auto [element, parameter] : {std::pair{"Output", "Mute"},
                                      {"Output", "Attenuation"},
                                      {"Output", "Polarity"},
                                      {"AnalogInputVoltage", "AlertMaxTH"},
                                      {"AnalogInputVoltage", "Enable"},
                                      {"Solo", "_Mute"}}) {
        EXPECT_EQ(b.flag(element, 1, parameter), kxNotEditable) << element << " " << parameter;
        EXPECT_EQ(b.flag(element, 0, parameter), kxEditable) << element << " " << parameter;
    }
    EXPECT_EQ(b.flag("AttenuationLink", 0, "Link"), kxNotEditable);
    // The lock is selective: the thermal alert limit of channel 1 remains editable in the bridge.
    EXPECT_EQ(b.flag("ThermalMeter", 1, "AlertMaxTH"), kxEditable);
}

// Editing the tone's frequency type puts the whole detection setup of both channels back to
// defaults, calibration results included, though just one tone instance was edited.
TEST(GRx, AToneChangeResetsTheOutputDetection)
{
    ComponentBlock b = amplifier("GRx");
    for (int channel : {0, 1}) {
        b.set("OutputSignalChain", channel, "HFreqEnable", 1);
        b.set("OutputSignalChain", channel, "HFreqLevel", 50);
        b.set("OutputSignalChain", channel, "LFreqDetectionImpMax", 700);
        b.set("OutputSignalChain", channel, "DetectionTime", 10);
        b.set("Calibration", channel, "_HFreqDetectedImp", 300);
        b.set("Calibration", channel, "LFreqEnable", 1);
    }
    EXPECT_EQ(b.runComponent(kxModeAll), 1);
    // The full pass keeps the 50 set above, which shows that the reset depends on an edited tone
    // and not on the pass as such.
    EXPECT_EQ(b.get("OutputSignalChain", 1, "HFreqLevel"), 50);
    b.commit();

    b.set("OutputSignalChainTone", 0, "FrequencyType", 1);
    EXPECT_EQ(b.runComponent(kxModeEdit), 1);
    // Defaults are not simply zero: a level returns to 1 and the upper impedance limits to 2500.
    // HFreqEnable, HFreqLevel, LFreqDetectionImpMax and DetectionTime were given other values
    // above, so those four prove that the reset writes.
    const std::pair<const char*, std::int32_t> defaults[] = {{"HFreqEnable", 0},
                                                             {"LFreqEnable", 0},
                                                             {"HFreqLevel", 1},
                                                             {"LFreqLevel", 1},
                                                             {"HFreqDetectionImpMax", 2500},
                                                             {"HFreqDetectionImpMin", 0},
                                                             {"LFreqDetectionImpMax", 2500},
                                                             {"LFreqDetectionImpMin", 0},
                                                             {"HFreqDetectionTH", 100},
                                                             {"LFreqDetectionTH", 100},
                                                             {"DetectionTime", 99}};
    for (int channel : {0, 1}) {
        for (auto [parameter, value] : defaults)
            EXPECT_EQ(b.get("OutputSignalChain", channel, parameter), value) << channel << " " << parameter;
        EXPECT_EQ(b.get("Calibration", channel, "_HFreqDetectedImp"), 0);
        EXPECT_EQ(b.get("Calibration", channel, "LFreqEnable"), 0);
    }
}

// Mode 0 locks all six settings and mode 1 frees AutoReturn alone. Mode 2 frees AutoReturn,
// OverrideChannelLink and both thresholds, and the delays too if AutoReturn is on. With the
// channels linked, channel 1's delay stays locked, as in the row 2, 1, 1, while its threshold does
// not.
TEST(GRx, RedundancyModeLocksItsSettings)
{
    // RedundantMode, AutoReturn, OverrideChannelLink, then the flags of
    // AutoReturn, OverrideChannelLink, both OverrideThresholds and both
    // AutoReturnDelays.
    const struct {
        std::int32_t mode;
        std::int32_t autoReturn;
        std::int32_t channelLink;
        // 1 means locked and 0 editable, in the order in which the flags are read back below.
        std::uint16_t flags[6];
    } cases[] = {
        {0, 1, 1, {1, 1, 1, 1, 1, 1}}, {1, 0, 0, {0, 1, 1, 1, 1, 1}}, {1, 1, 1, {0, 1, 1, 1, 1, 1}},
        {2, 0, 0, {0, 0, 0, 0, 1, 1}}, {2, 0, 1, {0, 0, 0, 0, 1, 1}}, {2, 1, 0, {0, 0, 0, 0, 0, 0}},
        {2, 1, 1, {0, 0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.autoReturn) + " " + std::to_string(c.channelLink));
        ComponentBlock b = amplifier("GRx");
        b.set("InputRedundantMode", 0, "RedundantMode", c.mode);
        b.set("InputRedundantMode", 0, "AutoReturn", c.autoReturn);
        b.set("InputRedundantMode", 0, "OverrideChannelLink", c.channelLink);
        EXPECT_EQ(b.runComponent(kxModeEdit), c.mode == 0 && c.autoReturn == 0 && c.channelLink == 0 ? 0 : 1);
        const std::uint16_t flags[6] = {
            b.flag("InputRedundantMode", 0, "AutoReturn"),     b.flag("InputRedundantMode", 0, "OverrideChannelLink"),
            b.flag("InputRedundancy", 0, "OverrideThreshold"), b.flag("InputRedundancy", 1, "OverrideThreshold"),
            b.flag("InputRedundancy", 0, "AutoReturnDelay"),   b.flag("InputRedundancy", 1, "AutoReturnDelay")};
        // The index in the message tells which of the six settings failed, since the trace names
        // just the case.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(flags[i], c.flags[i]) << i;
    }
}

// The component function is several steps, and an error in one must not keep the others from
// running. It is called directly because the test has to pass a size, 3 x 1, that the component
// does not have.
TEST(GRx, AWrongSizeFailsButTheOtherStepsRun)
{
    ComponentBlock b = amplifier("GRx");
    b.set("Mode", 0, "_PowerAmpMode", 1);
    EXPECT_EQ(b.descriptor()->componentFn(b.values.data(), b.flags.data(), b.previousValues.data(),
                                          b.previousFlags.data(), 3, 1, kxModeAll),
              kxCallbackError(2));
    // The bridge step did its work in the same call that returned the error.
    EXPECT_EQ(b.flag("Output", 1, "Mute"), kxNotEditable);
    EXPECT_EQ(b.descriptor()->componentFn(nullptr, b.flags.data(), b.previousValues.data(), b.previousFlags.data(), 2,
                                          1, kxModeAll),
              kxCallbackError(2));
}

// When one limit of a pair is edited past the other, the edited one is set to its partner: a
// maximum of 60 becomes the minimum, 70, and a minimum of 100 then becomes the maximum, 70.
TEST(LimitPairs, TheEditedLimitGivesWay)
{
    ComponentBlock b = amplifier("GRx");
    b.set("LineVoltage", 0, "AlertMaxTH", 60);
    EXPECT_EQ(b.runElement("LineVoltage", 0, kxModeEdit), 1);
    EXPECT_EQ(b.get("LineVoltage", 0, "AlertMaxTH"), 70);
    b.commit();
    b.set("LineVoltage", 0, "AlertMinTH", 100);
    EXPECT_EQ(b.runElement("LineVoltage", 0, kxModeEdit), 1);
    EXPECT_EQ(b.get("LineVoltage", 0, "AlertMinTH"), 70);
    b.set("LineVoltage", 0, "AlertMinTH", 200);
    // A full pass has no edited side to correct, so here the maximum gives way and rises to the
    // minimum, 200.
    EXPECT_EQ(b.runElement("LineVoltage", 0, kxModeAll), 1);
    EXPECT_EQ(b.get("LineVoltage", 0, "AlertMaxTH"), 200);
    // A mode the function does not handle is answered with 0, not with an error.
    EXPECT_EQ(b.runElement("LineVoltage", 0, 3), 0);

    b.commit();
    // Two pairs are settled in one call. The high-frequency minimum was edited alone and falls
    // back to its maximum, 2500. Both low-frequency limits were edited, and then the maximum gives
    // way as in a full pass: 100 rises to 300.
    b.set("OutputSignalChain", 1, "HFreqDetectionImpMin", 2600);
    b.set("OutputSignalChain", 1, "LFreqDetectionImpMax", 100);
    b.set("OutputSignalChain", 1, "LFreqDetectionImpMin", 300);
    EXPECT_EQ(b.runElement("OutputSignalChain", 1, kxModeEdit), 1);
    EXPECT_EQ(b.get("OutputSignalChain", 1, "HFreqDetectionImpMin"), 2500);
    EXPECT_EQ(b.get("OutputSignalChain", 1, "LFreqDetectionImpMax"), 300);
    EXPECT_EQ(b.get("OutputSignalChain", 1, "LFreqDetectionImpMin"), 300);

    // The same rule for the maximum in a full pass, checked on three more databases that share the
    // SpeakerOutputImp element.
    for (const char* db : {"GR6x", "H9y", "LM5306Z"}) {
        ComponentBlock amp = amplifier(db);
        amp.set("SpeakerOutputImp", 1, "AlertMaxTH", 10);
        amp.set("SpeakerOutputImp", 1, "AlertMinTH", 20);
        EXPECT_EQ(amp.runElement("SpeakerOutputImp", 1, kxModeAll), 1) << db;
        EXPECT_EQ(amp.get("SpeakerOutputImp", 1, "AlertMaxTH"), 20) << db;
    }
}

// Sensitivity and gain have a fixed sum, and the maximum input lies a fixed distance above the
// sensitivity. For GR6x these are 424 and 14: sensitivity 50 gives gain 424 - 50 = 374 and maximum
// input 50 + 14 = 64. For GR2x they are 412 and 26. The bridged element raises the sum by 60, to
// 484 or 472, and keeps the distance.
TEST(SensitivityLink, KeepsSensitivityAndGainTogether)
{
    const struct {
        const char* db;
        std::int32_t ampMode; // 1 selects the bridged element
        const char* edited;
        std::int32_t value;
        int mode;
        std::int32_t sensitivity;
        std::int32_t gain;
        std::int32_t maxIn;
    } cases[] = {
        {"GR6x", 0, "PowerAmpGain", 320, kxModeAll, 104, 320, 118},
        {"GR6x", 0, "Sensitivity", 50, kxModeEdit, 50, 374, 64},
        {"GR6x", 0, "_SensitivityMaxIn", 100, kxModeEdit, 86, 338, 100},
        {"GR2x", 0, "Sensitivity", 104, kxModeEdit, 104, 308, 130},
        {"GR2x", 0, "PowerAmpGain", 300, kxModeEdit, 112, 300, 138},
        {"GR6x", 1, "PowerAmpGain", 400, kxModeEdit, 84, 400, 98},
        {"GR2x", 1, "Sensitivity", 50, kxModeEdit, 50, 422, 76},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.db) + (c.ampMode ? " bridged " : " ") + c.edited);
        // The mode parameter of the component is left alone here: the bridged sum comes from the
        // element that was selected for the layout.
        ComponentBlock b = amplifier(c.db, c.ampMode);
        b.set("Sensitivity", 1, c.edited, c.value);
        EXPECT_EQ(b.runElement("Sensitivity", 1, c.mode), 1);
        EXPECT_EQ(b.get("Sensitivity", 1, "Sensitivity"), c.sensitivity);
        EXPECT_EQ(b.get("Sensitivity", 1, "PowerAmpGain"), c.gain);
        EXPECT_EQ(b.get("Sensitivity", 1, "_SensitivityMaxIn"), c.maxIn);
    }
}

// The channels are linked in amplifier modes 1 and 2, and in gain mode 1 whatever the amplifier
// mode. Gains are written as the sum less the sensitivity, so 484 - 100 is a bridged GR6x at
// sensitivity 100.
TEST(SensitivityLink, AmplifierModeLinksTheChannels)
{
    // PowerAmpMode, GainMode, then channel 0's and channel 1's gains.
    const struct {
        const char* db;
        std::int32_t ampMode;
        std::int32_t gainMode;
        std::int32_t gain0;
        std::int32_t gain1;
        bool linked;
    } cases[] = {
        {"GR6x", 1, 0, 484 - 100, 484 - 100, true}, {"GR2x", 1, 0, 472 - 100, 472 - 100, true},
        {"GR6x", 2, 0, 424 - 100, 424 - 100, true}, {"GR6x", 0, 1, 424 - 100, 424 - 100, true},
        {"GR2x", 2, 1, 412 - 100, 412 - 100, true}, {"GR6x", 0, 0, 424 - 100, 424 - 50, false},
        {"GR2x", 0, 0, 412 - 100, 412 - 50, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.db) + " " + std::to_string(c.ampMode) + " " + std::to_string(c.gainMode));
        ComponentBlock b = amplifier(c.db, c.ampMode);
        b.set("Mode", 0, "PowerAmpMode", c.ampMode);
        b.set("Mode", 0, "GainMode", c.gainMode);
        b.set("Sensitivity", 0, "Sensitivity", 100);
        // 150 deliberately breaks the fixed distance, which would give 114 or 126. Finding 150 on
        // channel 1 shows that the component function copies the cell instead of deriving it.
        b.set("Sensitivity", 0, "_SensitivityMaxIn", 150);
        b.set("Sensitivity", 1, "Sensitivity", 50);
        // Read before the pass, because unlinked channels must keep whatever the element's initial
        // value was.
        const std::int32_t maxIn1 = b.get("Sensitivity", 1, "_SensitivityMaxIn");
        EXPECT_EQ(b.runComponent(kxModeAll), 1);
        EXPECT_EQ(b.get("Sensitivity", 0, "PowerAmpGain"), c.gain0);
        EXPECT_EQ(b.get("Sensitivity", 1, "PowerAmpGain"), c.gain1);
        // Both channels differ from their previous values in this full pass, and channel 0
        // prevails: channel 1's 50 is replaced by 100.
        EXPECT_EQ(b.get("Sensitivity", 1, "Sensitivity"), c.linked ? 100 : 50);
        EXPECT_EQ(b.get("Sensitivity", 1, "_SensitivityMaxIn"), c.linked ? 150 : maxIn1);

        // While linked, an edit of channel 1 reaches channel 0.
        b.commit();
        b.set("Sensitivity", 1, "Sensitivity", 60);
        // In an edit pass the direction follows the edit, so channel 1's 60 overwrites channel 0.
        // Unlinked, nothing is carried over and the result is 0.
        EXPECT_EQ(b.runComponent(kxModeEdit), c.linked ? 1 : 0);
        EXPECT_EQ(b.get("Sensitivity", 0, "Sensitivity"), c.linked ? 60 : 100);
    }
}

// Each database's own gains, pinned by the results its callbacks gave when
// the gains were constants in code: after a full pass in the amplifier and
// gain mode, channel 1's edit runs its element function, then the component
// function carries it over while the channels are linked.
TEST(SensitivityLink, EachDatabaseKeepsItsGains)
{
    // One channel's expected triple; a row can be checked by hand, as in 94 + 378 = 472 and 94 +
    // 26 = 120 for a bridged GR2x.
    struct Sensitivity {
        std::int32_t sensitivity;
        std::int32_t gain;
        std::int32_t maxIn;
    };
    // In the rows with both modes 0, channel 0's triple is its untouched initial state; in the
    // others it must equal channel 1's. Amplifier mode 2 links the channels but keeps the
    // unbridged sum, so sensitivity 50 on GR2x gives 362 there and 422 in mode 1.
    const struct {
        const char* db;
        std::int32_t ampMode;
        std::int32_t gainMode;
        const char* edited;
        std::int32_t value;
        Sensitivity channel[2];
    } cases[] = {
        {"GR2x", 0, 0, "Sensitivity", 50, {{92, 320, 118}, {50, 362, 76}}},
        {"GR2x", 0, 0, "PowerAmpGain", 300, {{92, 320, 118}, {112, 300, 138}}},
        {"GR2x", 0, 0, "_SensitivityMaxIn", 120, {{92, 320, 118}, {94, 318, 120}}},
        {"GR2x", 0, 1, "PowerAmpGain", 300, {{112, 300, 138}, {112, 300, 138}}},
        {"GR2x", 1, 0, "Sensitivity", 50, {{50, 422, 76}, {50, 422, 76}}},
        {"GR2x", 1, 0, "PowerAmpGain", 300, {{172, 300, 198}, {172, 300, 198}}},
        {"GR2x", 1, 0, "_SensitivityMaxIn", 120, {{94, 378, 120}, {94, 378, 120}}},
        {"GR2x", 2, 0, "Sensitivity", 50, {{50, 362, 76}, {50, 362, 76}}},
        {"GR6x", 0, 0, "Sensitivity", 50, {{104, 320, 118}, {50, 374, 64}}},
        {"GR6x", 0, 0, "PowerAmpGain", 300, {{104, 320, 118}, {124, 300, 138}}},
        {"GR6x", 0, 0, "_SensitivityMaxIn", 120, {{104, 320, 118}, {106, 318, 120}}},
        {"GR6x", 0, 1, "PowerAmpGain", 300, {{124, 300, 138}, {124, 300, 138}}},
        {"GR6x", 1, 0, "Sensitivity", 50, {{50, 434, 64}, {50, 434, 64}}},
        {"GR6x", 1, 0, "PowerAmpGain", 300, {{184, 300, 198}, {184, 300, 198}}},
        {"GR6x", 1, 0, "_SensitivityMaxIn", 120, {{106, 378, 120}, {106, 378, 120}}},
        {"GR6x", 2, 0, "Sensitivity", 50, {{50, 374, 64}, {50, 374, 64}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.db) + " " + std::to_string(c.ampMode) + " " + std::to_string(c.gainMode) + " "
                     + c.edited);
        ComponentBlock b = amplifier(c.db, c.ampMode);
        b.set("Mode", 0, "PowerAmpMode", c.ampMode);
        b.set("Mode", 0, "GainMode", c.gainMode);
        EXPECT_EQ(b.runComponent(kxModeAll), 1);
        b.commit();
        b.set("Sensitivity", 1, c.edited, c.value);
        // The order matters: the element function first brings channel 1's three values into
        // agreement, and the component function then carries them to channel 0. The other way
        // round, channel 0 would receive an edit whose partner values were still old.
        EXPECT_EQ(b.runElement("Sensitivity", 1, kxModeEdit), 1);
        const bool linked = c.ampMode != 0 || c.gainMode == 1;
        EXPECT_EQ(b.runComponent(kxModeEdit), linked ? 1 : 0);
        for (int channel : {0, 1}) {
            SCOPED_TRACE(channel);
            EXPECT_EQ(b.get("Sensitivity", channel, "Sensitivity"), c.channel[channel].sensitivity);
            EXPECT_EQ(b.get("Sensitivity", channel, "PowerAmpGain"), c.channel[channel].gain);
            EXPECT_EQ(b.get("Sensitivity", channel, "_SensitivityMaxIn"), c.channel[channel].maxIn);
        }
    }
}

// For these two databases the bridge copies channel 0's limiter settings to channel 1 and locks
// channel 1's output alerts.
TEST(GR6x, BridgeLocksChannelOneAlertsAndMirrorsTheLimiters)
{
    for (const char* db : {"GR6x", "GR2x"}) {
        SCOPED_TRACE(db);
        ComponentBlock b = amplifier(db, 1);
        b.set("VoltageLimiter", 0, "Threshold", 300);
        b.set("VoltageLimiter", 0, "Release", 40);
        // Off is tested as well as numbers, so that a copy limited to the thresholds and times
        // would fail.
        b.set("VoltageLimiter", 0, "On", 0);
        b.set("PowerLimiter", 0, "Threshold", 900);
        b.commit();
        b.set("Mode", 0, "PowerAmpMode", 1);
        EXPECT_EQ(b.runComponent(kxModeEdit), 1);
        EXPECT_EQ(b.get("VoltageLimiter", 1, "Threshold"), 300);
        EXPECT_EQ(b.get("VoltageLimiter", 1, "Release"), 40);
        EXPECT_EQ(b.get("VoltageLimiter", 1, "On"), 0);
        EXPECT_EQ(b.get("PowerLimiter", 1, "Threshold"), 900);
        for (auto [element, parameter] : {std::pair{"SpeakerOutputVoltage", "AlertMaxTH"},
                                          {"SpeakerOutputVoltage", "Enable"},
                                          {"SpeakerOutputPower", "AlertMaxTH"},
                                          {"SpeakerOutputPower", "Enable"},
                                          {"SpeakerOutputImp", "AlertMaxTH"},
                                          {"SpeakerOutputImp", "AlertMinTH"},
                                          {"SpeakerOutputImp", "Enable"}}) {
            EXPECT_EQ(b.flag(element, 1, parameter), kxNotEditable) << element << " " << parameter;
            EXPECT_EQ(b.flag(element, 0, parameter), kxEditable) << element << " " << parameter;
        }
        b.commit();
        // Mirroring works in both directions while bridged: an Attack edited on channel 1 reaches
        // channel 0.
        b.set("VoltageLimiter", 1, "Attack", 55);
        EXPECT_EQ(b.runComponent(kxModeEdit), 1);
        EXPECT_EQ(b.get("VoltageLimiter", 0, "Attack"), 55);
    }
}

// The block is built here rather than by amplifier(), which would already have run the initial
// function and the full pass.
TEST(GR6x, InitialFunctionFreesChannelOnesSensitivity)
{
    const FirmComponentInfo info(kxDatabase_GR2x.tableBlock);
    ComponentBlock b(static_cast<const KXComponentDescriptor*>(info.descriptorOf(info.displayName(0))),
                     selectedElements(info, 0, 0));
    // With every flag locked beforehand, an editable flag afterwards must have been written by the
    // initial function. _SensitivityMaxIn staying locked shows that it frees two chosen cells and
    // does not clear the block.
    b.flags.assign(b.flags.size(), kxNotEditable);
    EXPECT_EQ(b.runInit(), 1);
    EXPECT_EQ(b.flag("Sensitivity", 1, "Sensitivity"), kxEditable);
    EXPECT_EQ(b.flag("Sensitivity", 1, "PowerAmpGain"), kxEditable);
    EXPECT_EQ(b.flag("Sensitivity", 1, "_SensitivityMaxIn"), kxNotEditable);
    EXPECT_EQ(b.descriptor()->initFn(nullptr, b.flags.data(), 2, 1), kxCallbackError(2));
}

// Entering the bridge locks the alerts of channel 1 for voltage, power and impedance, and leaving
// it frees them again.
TEST(H9y, BridgeLocksChannelOneAlerts)
{
    for (const char* db : {"H9y", "LM5306Z"}) {
        SCOPED_TRACE(db);
        ComponentBlock b = amplifier(db, 1);
        b.set("Mode", 0, "PowerAmpMode", 1);
        EXPECT_EQ(b.runComponent(kxModeEdit), 1);
        for (const char* element : {"SpeakerOutputVoltage", "SpeakerOutputPower", "SpeakerOutputImp"}) {
            EXPECT_EQ(b.flag(element, 1, "AlertMaxTH"), kxNotEditable) << element;
            EXPECT_EQ(b.flag(element, 1, "Enable"), kxNotEditable) << element;
            EXPECT_EQ(b.flag(element, 0, "Enable"), kxEditable) << element;
        }
        b.commit();
        // With the mode unchanged since the commit there is nothing to do, so a second edit pass
        // reports 0 although the bridge is still on.
        EXPECT_EQ(b.runComponent(kxModeEdit), 0);
        b.set("Mode", 0, "PowerAmpMode", 0);
        EXPECT_EQ(b.runComponent(kxModeEdit), 1);
        EXPECT_EQ(b.flag("SpeakerOutputImp", 1, "AlertMinTH"), kxEditable);
    }
}

} // namespace
