/*
 * Checks label widgets that turn values into display text: each test hands a widget its values
 * through setters or properties and reads the result back. Labels that receive data meant for
 * several amplifiers get their own ids first and must ignore what is addressed elsewhere. In the
 * meter and amplifier name labels, setUseText(true) freezes the text against later values. Several
 * tests use one widget from start to end, so the order of their steps is part of what they check.
 */
#include "BoundTexts.h"
#include "ControlFixtures.h"
#include "GuidLiteral.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(LibraryFileName, ShowsTheNameCutToItsLimit)
{
    KXELibraryFileName name;
    EXPECT_FALSE(name.useText());
    const QString full = "Main hall preset 2024";
    ASSERT_EQ(full.size(), 21);
    name.setProperty("text", full);
    // The default limit is 16 characters, which gives "Main hall preset".
    EXPECT_EQ(name.text(), full.left(16));
    EXPECT_EQ(name.fullText(), full);
    // Zero and negative limits both mean no cut. The full text is kept apart from the shown one,
    // so lifting a limit brings the rest back.
    name.setStringLimit(0);
    EXPECT_EQ(name.text(), full);
    name.setStringLimit(4);
    EXPECT_EQ(name.text(), "Main");
    name.setStringLimit(-1);
    EXPECT_EQ(name.text(), full);
}

TEST(MeterValueText, FormatsVoltsToThreeFigures)
{
    // Below 1 V the text is in millivolts, and the size without its sign sets the number of
    // decimals. That is chosen before rounding, so 9.996 keeps two decimals and becomes "10.00".
    // Below 1 mV two decimals remain: 0.775 mV gives "0.78m".
    const struct {
        double volts;
        const char* text;
    } cases[] = {
        {0.775, "775m"}, {1.2283, "1.23"},   {12.283, "12.3"}, {0.0775, "77.5m"}, {0.000775, "0.78m"},
        {245.1, "245"},  {-1.2283, "-1.23"}, {0.0, "0.00m"},   {9.996, "10.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volts);
        EXPECT_EQ(KXEMeterValueText::formatVolts(c.volts), c.text);
    }
}

// The level is in tenths of a dBu: volts from the level, dBu from its text.
TEST(MeterValueText, ReadsTheLevelInVoltsOrDbu)
{
    KXEMeterValueText meter;
    meter.setPreposition("[");
    meter.setPostposition("]");
    // 40 means 4.0 dBu, and 0.775 x 10^(4/20) is about 1.228 V, shown as 1.23.
    meter.setValueStr(valueStr("_0_1_0_0_7_", "40", "+4.0"));
    EXPECT_EQ(meter.text(), "[1.23V]");
    meter.setUnitType(1);
    EXPECT_EQ(meter.text(), "+4.0dBu") << "a unit change shows the bare reading";
    // Without a text the raw number is shown, not divided by ten: -200 and not -20.0.
    meter.setValueStr(valueStr("_0_1_0_0_7_", "-200", ""));
    EXPECT_EQ(meter.text(), "[-200dBu]") << "the value when the host gives no text";
    meter.setPrmInfo(intInfo(-1000, 240, 240, "+24.0"));
    EXPECT_EQ(meter.text(), "[+24.0dBu]");
    // The level survives the unit change: 240 is 24.0 dBu, or about 12.28 V.
    meter.setUnitType(0);
    EXPECT_EQ(meter.text(), "12.3V");

    meter.setUseText(true);
    meter.setValueStr(valueStr("_0_1_0_0_7_", "0", "0.0"));
    EXPECT_EQ(meter.text(), "12.3V") << "a typed text stays";
}

TEST(FsText, ShowsTheSamplingRateAndReadsIt)
{
    KXEFsText fs;
    EXPECT_EQ(fs.namedAddress(), "_0_0_0_0_0_");
    EXPECT_EQ(fs.fs(), 48000);
    // The rate set, the text shown and the rate read back. 32000 is not among the rates shown, so
    // it falls back to 48 kHz in both the text and the reading.
    const struct {
        int rate;
        const char* text;
        int read;
    } cases[] = {{44100, "FS=44.1kHz", 44100},
                 {96000, "FS=96.0kHz", 96000},
                 {88200, "FS=88.2kHz", 88200},
                 {48000, "FS=48.0kHz", 48000},
                 {32000, "FS=48.0kHz", 48000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        fs.setFsType(c.rate);
        EXPECT_EQ(fs.text(), c.text);
        EXPECT_EQ(fs.property("fs").toInt(), c.read);
    }
}

TEST(UnitText, ShowsTheUnitOnItsOwnGround)
{
    KXEUnitText unit;
    EXPECT_TRUE(unit.useText()) << "the unit follows the host regardless";
    EXPECT_TRUE(unit.fillBackground());
    EXPECT_EQ(unit.fillColor(), QColor(4, 4, 4));
    EXPECT_EQ(unit.text(), "V");
    // 0 is V and 1 is dBu; the other values tried, a negative one included, give dBFS.
    const struct {
        int type;
        const char* text;
    } cases[] = {{2, "dBFS"}, {3, "dBFS"}, {-1, "dBFS"}, {1, "dBu"}, {0, "V"}};
    for (const auto& c : cases) {
        unit.setUnitType(c.type);
        EXPECT_EQ(unit.text(), c.text) << c.type;
    }
}

// The host sends every amplifier's name to every name label.
TEST(AmpName, TakesOnlyTheNameOfItsOwnAmplifier)
{
    KXEAmpName name;
    name.setDevID("{D1}");
    name.setAmpID("{A1}");
    // The rows run in order on one label, so a rejected name leaves the last accepted one in
    // place. Only the first two slashes separate, which keeps "Fill 1/2" whole, and a string
    // without a name part is ignored.
    const struct {
        const char* sent;
        const char* shown;
    } cases[] = {
        {"{D1}/{A1}/Front L", "Front L"},   {"{D1}/{A2}/Front R", "Front L"}, {"{D2}/{A1}/Sub", "Front L"},
        {"{D1}/{A1}/Fill 1/2", "Fill 1/2"}, {"{D1}/{A1}", "Fill 1/2"},
    };
    for (const auto& c : cases) {
        name.setAmpName(c.sent);
        EXPECT_EQ(name.property("ampName").toString(), c.shown) << c.sent;
    }
    name.setUseText(true);
    name.setAmpName("{D1}/{A1}/Other");
    EXPECT_EQ(name.text(), "Fill 1/2");
}

TEST(GroupName, ShowsTheNameOfItsLevel)
{
    KXEGroupName group;
    group.setText("none");
    group.setGroupLevel(3);
    group.setGroupName({"Stage", "Left"});
    EXPECT_EQ(group.text(), "none") << "a level past the list keeps the text";
    // The level is an index from 0 into the list. Changing it alone reads the name from the list
    // kept earlier.
    group.setGroupLevel(1);
    EXPECT_EQ(group.text(), "Left");
    group.setGroupName({"Hall", "Balcony"});
    EXPECT_EQ(group.text(), "Balcony");
}

TEST(SceneName, ShowsTheSceneRecalledOnItsAmplifier)
{
    const GUID device = kxGuid("{6B0A1D2C-0000-4000-8000-00000000D001}");
    const GUID amp = kxGuid("{6B0A1D2C-0000-4000-8000-00000000A001}");
    auto recalled = [&](int number, const char* name, int kind = 1, GUID onAmp = GUID_NULL) {
        SCENE_RECALL_INFO info;
        info.kind = kind;
        info.device = device;
        // A default argument cannot use the local amp, so GUID_NULL stands for it here.
        info.amp = IsEqualGUID(onAmp, GUID_NULL) ? amp : onAmp;
        info.number = number;
        info.name = QString::fromLatin1(name);
        return info;
    };
    KXESceneName scene;
    // Compared as identifiers: case and braces do not matter.
    scene.setDevID("6b0a1d2c-0000-4000-8000-00000000d001");
    scene.setAmpID("{6B0A1D2C-0000-4000-8000-00000000A001}");
    scene.changeCurrentScene(recalled(5, "Opening"));
    EXPECT_EQ(scene.text(), "No.05 / Name:Opening");
    scene.changeCurrentScene(recalled(12, "Speech"));
    EXPECT_EQ(scene.text(), "No.12 / Name:Speech");
    // Neither recall may show: the first has kind 0, the second has the right kind but another
    // amplifier.
    scene.changeCurrentScene(recalled(7, "Link", 0));
    scene.changeCurrentScene(recalled(8, "Elsewhere", 1, kxGuid("{6B0A1D2C-0000-4000-8000-00000000A002}")));
    EXPECT_EQ(scene.text(), "No.12 / Name:Speech") << "links and other amplifiers are not this label's";

    scene.setFormat("Scene %1");
    // The type picks what fills the format: 1 the number padded to two digits, 2 the name, 3
    // nothing at all.
    scene.setType(1);
    scene.changeCurrentScene(recalled(3, "Break"));
    EXPECT_EQ(scene.text(), "Scene 03");
    scene.setType(2);
    scene.changeCurrentScene(recalled(3, "Break"));
    EXPECT_EQ(scene.text(), "Scene Break");
    scene.setType(3);
    scene.changeCurrentScene(recalled(3, "Break"));
    EXPECT_EQ(scene.text(), "");
}
