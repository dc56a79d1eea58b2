// The value texts of the property dialogs: every rule's worked examples and
// the edges where its rounding or limits decide.

#include "PropDlg.h"
#include "PropValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace propValueTextTest {

using namespace PropText;

namespace {

// Wide enough to leave the results alone, so that a case testing the limits has to bring its own
// range.
const Range kLevelRange{-1000, 1000};

// Brings numbers and failures to one text form, so that rules with different return types fit into
// one table.
QString orFailed(const std::optional<int>& value)
{
    return value ? QString::number(*value) : QStringLiteral("failed");
}

QString orFailed(const std::optional<QString>& text)
{
    return text ? *text : QStringLiteral("failed");
}

} // namespace

TEST(PropValueText, RulesGiveTheirTexts)
{
    const struct {
        const char* what;
        // The rule is stored as a function and called inside the loop, after its name has been put
        // on the trace.
        std::function<QString()> rule;
        const char* expected;
    } cases[] = {
        {"0 dBu as volts", [] { return dbuVoltsText(0, kLevelRange); }, "775m"},
        {"0 V as dBu, unclamped", [] { return orFailed(dbuFromVoltsText("0", kLevelRange)); }, "-180"},
        {"0 V clamped",
         [] {
             // The same input gave -180 in the wide range, so the lower limit of -100 decides
             // here. Levels are in tenths of a dB: 1.55 V is twice the 0.775 V of 0 dBu, about 6.0
             // dB, and reads as 60.
             return orFailed(dbuFromVoltsText("0", {-100, 100}));
         },
         "-100"},
        {"1.55 V", [] { return orFailed(dbuFromVoltsText("1.55", kLevelRange)); }, "60"},
        {"a negative voltage has no level", [] { return orFailed(dbuFromVoltsText("-1", kLevelRange)); }, "failed"},
        {"775m read back", [] { return orFailed(dbuFromVoltsText("775m", kLevelRange)); }, "0"},
        {"dBFS -240 with offset 240", [] { return dbfsDbuText(-240, kLevelRange, 240); }, "0.0"},
        {"dBFS -245 with offset 240", [] { return dbfsDbuText(-245, kLevelRange, 240); }, "-0.5"},
        {"dBFS -INFINITY",
         [] {
             return orFailed(dbfsFromDbuText("-INFINITY", {-100, -10}, 240));
         },
         "0"},
        {"dBFS from 4.0 dBu", [] { return orFailed(dbfsFromDbuText("4.0", kLevelRange, 240)); }, "-200"},
        {"scale 10: 0.7", [] { return orFailed(decimalValue("0.7", 10)); }, "7"},
        {"scale 10: 2.3", [] { return orFailed(decimalValue("2.3", 10)); }, "23"},
        {"scale 10: -0.05 away from zero", [] { return orFailed(decimalValue("-0.05", 10)); }, "-1"},
        {"decimal -5 at 10", [] { return decimalText(-5, 10); }, "-0.5"},
        {"decimal 0 at 10", [] { return decimalText(0, 10); }, "0.0"},
        {"freq 25", [] { return orFailed(parseFreqText("25")); }, "16"},
        {"freq 100000 capped", [] { return orFailed(parseFreqText("100000")); }, "248"},
        {"freq 1.5k", [] { return orFailed(parseFreqText("1.5k")); }, "158"},
        {"freq 1,5k reads 1", [] { return orFailed(parseFreqText("1,5k")); }, "8"},
        {"freq leading space", [] { return orFailed(parseFreqText(" 100")); }, "failed"},
        {"freq empty", [] { return orFailed(parseFreqText(QString())); }, "failed"},
        {"step 0", [] { return orFailed(freqStepText(0)); }, "16.0"},
        {"step 8", [] { return orFailed(freqStepText(8)); }, "20.0"},
        {"step 63", [] { return orFailed(freqStepText(63)); }, "97.2"},
        {"step 144", [] { return orFailed(freqStepText(144)); }, "1.00k"},
        {"step 248", [] { return orFailed(freqStepText(248)); }, "20.0k"},
        {"step 255", [] { return orFailed(freqStepText(255)); }, "24.4k"},
        {"step 256", [] { return orFailed(freqStepText(256)); }, "failed"},
        {"step value 300 clamps", [] { return freqStepValueText(300); }, "24.4k"},
        {"1000 Hz", [] { return orFailed(freqToStep(1000)); }, "144"},
        {"10 Hz below the grid", [] { return orFailed(freqToStep(10)); }, "failed"},
        {"Hz 999", [] { return hzText(999); }, "999"},
        {"Hz 1000", [] { return hzText(1000); }, "1.000k"},
        {"Hz 1050", [] { return hzText(1050); }, "1.050k"},
        {"Hz from 1.05k", [] { return orFailed(hzValue("1.05k")); }, "1050"},
        {"release 0", [] { return releaseText(0); }, "0.00m"},
        {"release 5", [] { return releaseText(5); }, "50.0m"},
        {"release 150", [] { return releaseText(150); }, "1.50"},
        {"release 1234", [] { return releaseText(1234); }, "12.3"},
        {"release from 50m", [] { return orFailed(releaseValue("50m")); }, "5"},
        {"release from 1.5", [] { return orFailed(releaseValue("1.5")); }, "150"},
        {"Q 63", [] { return orFailed(qValue("63")); }, "0"},
        {"Q 64", [] { return orFailed(qValue("64")); }, "0"},
        {"Q 10.2 takes the larger Q", [] { return orFailed(qValue("10.2")); }, "31"},
        {"Q 0.05", [] { return orFailed(qValue("0.05")); }, "112"},
        {"Q text 30", [] { return qText(30); }, "11"},
        {"Q text 31", [] { return qText(31); }, "10.5"},
        {"Q text 112", [] { return qText(200); }, "0.1"},
        {"threshold 1234", [] { return thresholdText(1234); }, "12.3"},
        {"threshold 5", [] { return thresholdText(5); }, "0.0"},
        {"threshold -1234", [] { return thresholdText(-1234); }, "-12.3"},
        {"threshold from 12.3, step 5", [] { return orFailed(thresholdValue("12.3", 5)); }, "1230"},
        {"threshold step 0 counts as 1", [] { return orFailed(thresholdValue("1", 0)); }, "100"},
        {"milli 0.00123", [] { return milliText(0.00123); }, "1.23m"},
        {"milli 0.0123", [] { return milliText(0.0123); }, "12.3m"},
        {"milli 0.009999", [] { return milliText(0.009999); }, "10.00m"},
        {"milli 123.4", [] { return milliText(123.4); }, "123"},
        {"milli -1.234", [] { return milliText(-1.234); }, "-1.23"},
        {"volts as dBu 4.0",
         [] {
             // The value counts tenths of a volt: 12 is 1.2 V, and 20 * log10(1.2 / 0.775) is
             // about 3.8 dBu.
             return voltDbuText(12, {0, 100});
         },
         "3.8"},
        {"tenths -1.26", [] { return QString::number(roundToTenths(-1.26)); }, "-13"},
        {"infinity", [] { return withInfinitySign("-INFINITY"); }, "-\u221E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected texts are UTF-8, which matters for the infinity sign in the last case.
        EXPECT_EQ(c.rule(), QString::fromUtf8(c.expected));
    }
}

// Every step's text is the list's three digits in the decade of the step.
TEST(PropValueText, EveryGridStepHasANominalText)
{
    // 255 is the last step of the grid; the table above shows 256 failing.
    for (int step = 0; step <= 255; ++step) {
        SCOPED_TRACE(step);
        const auto text = freqStepText(step);
        // A fatal assertion, because the optional is dereferenced next.
        ASSERT_TRUE(text.has_value());
        QString number = *text;
        const bool kilo = number.endsWith(QLatin1Char('k'));
        if (kilo)
            number.chop(1);
        const double nominal = number.toDouble() * (kilo ? 1000 : 1);
        // Within 3 % of the grid frequency: the list rounds to three digits.
        EXPECT_NEAR(nominal / stepToFreq(step), 1.0, 0.03);
    }
}

// A Float parameter holds hertz, while the controls work with whole grid steps. The two are tied
// by f = 10^((step + 96) / 80), and the conversion is tried in both directions, followed by the
// integer types and text.
TEST(PropValueText, FrequenciesTravelAsGridSteps)
{
    KXPRM_VAL value{};
    value.type = KXPrmType::Float;
    value.value.f = 1000.0f;
    bool ok = false;
    // 80 * log10(1000) - 96 = 240 - 96 = 144.
    EXPECT_EQ(CPropDlg::prmValToInt(value, &ok), 144);
    EXPECT_TRUE(ok);
    value.value.f = 10.0f;
    // 10 Hz would be step 80 - 96 = -16, which does not exist. Only the flag tells of the failure,
    // so the returned number is not looked at.
    CPropDlg::prmValToInt(value, &ok);
    EXPECT_FALSE(ok) << "below the grid";
    const KXPRM_VAL written = CPropDlg::intToPrmVal(KXPrmType::Float, 150);
    EXPECT_EQ(written.type, DWORD(KXPrmType::Float));
    // Step 150 gives the exponent (150 + 96) / 80 = 3.075, about 1188.5 Hz. The exact grid
    // frequency is written, not the rounded one of the texts.
    EXPECT_NEAR(written.value.f, std::pow(10.0, 246 / 80.0), 0.01);

    // Each value goes into a parameter of its type and back. A UInt8 comes back as a signed byte,
    // so 200 returns as 200 - 256 = -56. A Text parameter carries no number and gives 0.
    const struct {
        int type;
        int value;
        int back;
    } ints[] = {{KXPrmType::Int8, -5, -5},
                {KXPrmType::UInt8, 200, -56},
                {KXPrmType::Int16, -300, -300},
                {KXPrmType::UInt32, 70000, 70000},
                {KXPrmType::Text, 5, 0}};
    for (const auto& c : ints) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(CPropDlg::prmValToInt(CPropDlg::intToPrmVal(c.type, c.value)), c.back);
    }
}

TEST(PropValueText, BindingTextsName)
{
    PrmBinding binding;
    // A binding text has three parts divided by slashes, the last being the address. The address
    // lists index, elm, x, y and prm between underscores; cpt is not among them and comes from the
    // head.
    ASSERT_TRUE(CPropDlg::parseBindingText(QStringLiteral("1/1/_0_4_1_0_0_"), binding));
    KXPRM_ID id{};
    ASSERT_TRUE(CPropDlg::prmFromAddress(binding.address, binding.prmIdHead, id));
    EXPECT_EQ(binding.prmNo, 1);
    EXPECT_EQ(QStringLiteral("%1/%2/%3/%4/%5/%6").arg(id.cpt).arg(id.elm).arg(id.x).arg(id.y).arg(id.prm).arg(id.index),
              QStringLiteral("1/4/1/0/0/0"));
    // The index is changed to 7 because the other fields hold only 0, 1 and 4: its place at the
    // front of the address can then not be mistaken.
    id.index = 7;
    EXPECT_EQ(CPropDlg::addressFromPrmId(id), QStringLiteral("_7_4_1_0_0_"));
    // In turn: an address one number short, a missing part, a head that is no number, and a part
    // too many.
    for (const char* bad : {"1/1/_0_4_1_0_", "1/_0_4_1_0_0_", "x/1/_0_4_1_0_0_", "1/1/_0_4_1_0_0_/2"}) {
        SCOPED_TRACE(bad);
        PrmBinding untouched;
        // None of the texts contains a 9, so a parser that stored a part before finding the error
        // would be noticed.
        untouched.prmNo = 9;
        EXPECT_FALSE(CPropDlg::parseBindingText(QString::fromLatin1(bad), untouched));
        EXPECT_EQ(untouched.prmNo, 9);
    }
}

} // namespace propValueTextTest
