/*
 * Checks the control that holds a value of one of several number types together with its range,
 * steps and flags, without any window. Most tests feed it a description list, which sets type,
 * range, steps and value in one go, then move the value or send a value list and read the result
 * back as text or number. A small subclass counts the two hooks, because a good part of the
 * contract is when they run: descriptions and value lists set the value silently, while moves and
 * setters notify on a real change. Flags select the special stepping through a gain table or a
 * logarithmic frequency grid.
 */
#include "CustomRangeControl.h"
#include "PrmValueOps.h"
#include "ValueCases.h"

#include <gtest/gtest.h>

// Counts the hooks instead of acting on them. A fresh object is used for each table row, so the
// counts start at 0.
class CountingRangeControl : public CustomRangeControl {
public:
    int valueChanges = 0;
    int flagChecks = 0;
    void checkFlags() override { ++flagChecks; }

protected:
    void valueChange() override { ++valueChanges; }
};

CustomRangeControl controlWith(const QStringList& info)
{
    CustomRangeControl c;
    c.setPrmInfo(info);
    return c;
}

// Each flag is tried with the type it applies to: the gain flag on integers of code 2, the
// logarithmic flag on floats, and the reversed flag, which swaps what counts as top and bottom.
constexpr unsigned kGainFlag = 0x100000;
constexpr unsigned kLogFlag = 0x200000;
constexpr unsigned kReversedFlag = 0x400000;

// The list gives type, minimum, maximum, default, line step, value and flags in that order. Here
// that is a float from 20 to 20000 at 1000, with step 0, which reads as 1.
const QStringList& frequencyInfo()
{
    static const QStringList info = prmInfoList(10, "20", "20000", "1000", "0", "1000", kLogFlag);
    return info;
}

// The value starts at 0, the top of the range, so a move upwards has nowhere to go and a move
// downwards shows the distance between table entries.
const QStringList& gainInfo()
{
    static const QStringList info = prmInfoList(2, "-13801", "0", "0", "1", "0", kGainFlag);
    return info;
}

TEST(CustomRangeControl, IntegerDescriptionsSetRangeStepsAndValue)
{
    struct Row {
        const char* what;
        QStringList info;
        int minimum;
        int maximum;
        int defaultValue;
        int line;
        int page;
        int value;
    };
    // The expected pages without a special flag fit a tenth of the range, taken up to whole lines
    // and at least two lines. For 0 to 95 by 4 that is 9.5, so 12; for -5 to 5 by 1 it is 1, so 2.
    // In the code 7 row the byte of -56 is 200, and the byte of -1 is 255, which is clamped to
    // 200.
    const Row rows[] = {
        {"ends in either order", prmInfoList(2, "10", "-10", "0", "1", "3"), -10, 10, 0, 1, 2, 3},
        {"step 0 reads as 1", prmInfoList(3, "0", "100", "50", "0", "7"), 0, 100, 50, 1, 10, 7},
        {"page twice a large step", prmInfoList(3, "0", "100", "0", "30", "0"), 0, 100, 0, 30, 60, 0},
        {"page a multiple of the line", prmInfoList(3, "0", "95", "0", "4", "0"), 0, 95, 0, 4, 12, 0},
        {"code 4 reads unsigned", prmInfoList(4, "0", "255", "200", "1", "250"), 0, 255, 200, 1, 26, 250},
        // Byte 200 orders below 0 as a signed code 7 value, but the range holds
        // it as 200: the ends are ordered as the range holds them.
        {"code 7 loads its byte unsigned", prmInfoList(7, "200", "0", "-56", "1", "-1"), 0, 200, 200, 1, 20, 200},
        {"code 8 reads signed", prmInfoList(8, "-300", "300", "-1", "1", "-1"), -300, 300, -1, 1, 60, -1},
        {"value clamped into the range", prmInfoList(1, "-5", "5", "0", "1", "100"), -5, 5, 0, 1, 2, 5},
        {"gain table page is 103 entries", gainInfo(), -13801, 0, 0, 1, 103, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CountingRangeControl c;
        c.setPrmInfo(row.info);
        EXPECT_EQ(c.minValue(), row.minimum);
        EXPECT_EQ(c.maxValue(), row.maximum);
        EXPECT_EQ(c.defaultValue(), row.defaultValue);
        EXPECT_EQ(c.lineStep(), row.line);
        EXPECT_EQ(c.pageStep(), row.page);
        EXPECT_EQ(c.value(), row.value);
        EXPECT_EQ(c.valueChanges, 0) << "a description sets the value without notification";
        // The check runs once per description, also in the rows whose flags are 0.
        EXPECT_EQ(c.flagChecks, 1);
        EXPECT_TRUE(c.isValid());
        EXPECT_TRUE(c.isReady());
        EXPECT_EQ(c.valueText(), "text");
        EXPECT_EQ(c.infoText7(), "info7");
        EXPECT_EQ(c.infoText8(), "info8");
    }
}

TEST(CustomRangeControl, TypedDescriptions)
{
    // The numbers are above what a signed 32-bit integer holds and the ends are given in the wrong
    // order. The page is (4000000000 - 100) / 10 = 399999990.
    const CustomRangeControl u = controlWith(prmInfoList(6, "4000000000", "100", "300", "0", "3000000000"));
    EXPECT_EQ(u.uintMinimum(), 100u);
    EXPECT_EQ(u.uintMaximum(), 4000000000u);
    EXPECT_EQ(u.uintDefault(), 300u);
    EXPECT_EQ(u.uintLineStep(), 1u);
    EXPECT_EQ(u.uintPageStep(), 399999990u);
    EXPECT_EQ(u.uintValue(), 3000000000u);
    EXPECT_EQ(u.valueString(), "3000000000");
    // Each type keeps its own range, so a code 6 description leaves the integer range at its
    // initial 0 to 99.
    EXPECT_EQ(u.minValue(), 0) << "the integer range is not touched";
    EXPECT_EQ(u.maxValue(), 99);

    const CustomRangeControl f = controlWith(frequencyInfo());
    EXPECT_FLOAT_EQ(f.floatDefault(), 1000.0f);
    EXPECT_FLOAT_EQ(f.floatLineStep(), 1.0f);
    // With the logarithmic flag the page counts grid steps and not units of the value, so it is 25
    // although the range is almost 20000 wide.
    EXPECT_FLOAT_EQ(f.floatPageStep(), 25.0f);
    EXPECT_FLOAT_EQ(f.floatValue(), 1000.0f);

    struct Snap {
        const char* defaultText;
        float expected;
    };
    // The expected values lie on a grid of 15.848932 * 10^(n / 80) with n from 0 to 255. 1010 is
    // nearest to step 144, which is 1000; 10 falls to step 0 and 99999 to step 255. A snapped
    // default may therefore lie outside the range of 20 to 20000.
    for (const Snap& s : {Snap{"1010", 1000.0f}, Snap{"10", 15.848932f}, Snap{"99999", 24406.19f}}) {
        SCOPED_TRACE(s.defaultText);
        const CustomRangeControl snapped =
            controlWith(prmInfoList(10, "20", "20000", s.defaultText, "1", "20", kLogFlag));
        EXPECT_NEAR(snapped.floatDefault(), s.expected, 0.01);
    }
    // Without the flag the default of 1010 is kept as given, even beyond the maximum of 50. The
    // page is twice the line of 10, because a tenth of the range is only 5.
    const CustomRangeControl plain = controlWith(prmInfoList(10, "0", "50", "1010", "10", "20"));
    EXPECT_FLOAT_EQ(plain.floatDefault(), 1010.0f) << "only logarithmic defaults snap";
    EXPECT_FLOAT_EQ(plain.floatPageStep(), 20.0f);

    // The ends are swapped into order first and the value of 2 is then clamped to the upper one.
    const CustomRangeControl d = controlWith(prmInfoList(12, "1", "0", "0.5", "0.01", "2"));
    EXPECT_DOUBLE_EQ(d.doubleMinimum(), 0.0);
    EXPECT_DOUBLE_EQ(d.doubleMaximum(), 1.0);
    EXPECT_DOUBLE_EQ(d.doubleLineStep(), 0.01);
    EXPECT_DOUBLE_EQ(d.doublePageStep(), 0.1);
    EXPECT_DOUBLE_EQ(d.doubleValue(), 1.0);
}

TEST(CustomRangeControl, BadDescriptionsStopWhereTheyFail)
{
    CountingRangeControl c;
    // A good description comes first, so the failures below show which parts of it survive. It
    // also accounts for the single flag check counted further down.
    c.setPrmInfo(prmInfoList(3, "0", "100", "0", "1", "40", 0x10, 0x20));
    QStringList badType = prmInfoList(5, "0", "10", "0", "1", "5");
    // The type is read before anything is stored, so a failure here leaves the earlier type and
    // range alone and only takes away the ready state.
    badType[0] = "three";
    c.setPrmInfo(badType);
    EXPECT_FALSE(c.isReady());
    EXPECT_TRUE(c.isValid()) << "an earlier description stays";
    EXPECT_EQ(c.valueType(), 3);
    EXPECT_EQ(c.maxValue(), 100);

    QStringList badExFlags = prmInfoList(6, "0", "10", "0", "1", "5", 0x30);
    // Entry 10 holds the extra flags. By the time it fails the type and the flags before it are
    // already stored, so the control ends up with the new type 6 but the old extra flags.
    badExFlags[10] = "";
    c.setPrmInfo(badExFlags);
    EXPECT_EQ(c.valueType(), 6) << "applied before the failing entry";
    EXPECT_EQ(c.prmFlags(), 0x30u);
    EXPECT_EQ(c.prmExFlags(), 0x20u);
    // The value 99 is the initial unsigned maximum, not the 10 from the list.
    EXPECT_EQ(c.uintMaximum(), 99u) << "the range is not reached";
    EXPECT_EQ(c.flagChecks, 1);
    EXPECT_FALSE(c.isReady());

    CustomRangeControl fresh;
    QStringList badFlags = prmInfoList(3, "0", "10", "0", "1", "5");
    // Flags are read as decimal digits, so the hexadecimal spelling fails. This control had no
    // earlier description to fall back on and is therefore not valid either.
    badFlags[9] = "0x10";
    fresh.setPrmInfo(badFlags);
    EXPECT_FALSE(fresh.isValid());
    EXPECT_FALSE(fresh.isReady());

    // A list shorter than a description is refused whole, also by a control
    // that is ready: nothing past its end is read and nothing changes.
    CustomRangeControl ready = controlWith(prmInfoList(3, "0", "100", "0", "1", "40"));
    // Type 4 and a range up to 10 differ from what the control holds, so a partly applied list
    // would show in the checks below.
    QStringList shortList = prmInfoList(4, "0", "10", "0", "1", "5");
    shortList.removeLast();
    ready.setPrmInfo(shortList);
    EXPECT_TRUE(ready.isReady());
    EXPECT_EQ(ready.valueType(), 3);
    EXPECT_EQ(ready.maxValue(), 100);
    EXPECT_EQ(ready.value(), 40);
    ready.setPrmInfo({});
    EXPECT_EQ(ready.value(), 40);
}

TEST(CustomRangeControl, ValueStringLists)
{
    CountingRangeControl c;
    // The first entry of a value list is compared with this address, so it has to be set before
    // the lists are sent.
    c.setNamedAddress("amp/1/gain");
    c.setPrmInfo(prmInfoList(3, "0", "100", "0", "1", "40", 0x10, 0x20));
    // Drops the check caused by the description, leaving only those caused by value lists.
    c.flagChecks = 0;

    c.setValueStr(QStringList{"amp/2/gain", "60", "60 dB", "0", "0"});
    EXPECT_EQ(c.value(), 40) << "a list for another address changes nothing";
    EXPECT_EQ(c.valueText(), "text");

    // 16 and 32 are the decimal spellings of the flags 0x10 and 0x20 already set, so the value and
    // its text change but the flags do not.
    c.setValueStr(QStringList{"amp/1/gain", "60", "60 dB", "16", "32"});
    EXPECT_EQ(c.value(), 60);
    EXPECT_EQ(c.valueText(), "60 dB");
    EXPECT_EQ(c.flagChecks, 0) << "same flags: no check";
    EXPECT_EQ(c.valueChanges, 0);

    // The two flag entries are read independently: x leaves the first at 0x10, while 48 replaces
    // the 32 of the second and so triggers one check. The value of 70 is still taken.
    c.setValueStr(QStringList{"amp/1/gain", "70", "70 dB", "x", "48"});
    EXPECT_EQ(c.prmFlags(), 0x10u) << "flags that do not parse are kept";
    EXPECT_EQ(c.prmExFlags(), 48u);
    EXPECT_EQ(c.flagChecks, 1);

    // Four entries where five are needed. The address matches and 80 is a good number, yet the
    // value stays at 70.
    c.setValueStr(QStringList{"amp/1/gain", "80", "80 dB", "0"});
    EXPECT_EQ(c.value(), 70) << "a short list is refused";
}

TEST(CustomRangeControl, ValueAtPosition)
{
    struct Row {
        const char* what;
        QStringList info;
        int position;
        int count;
        const char* expected; // the value as text after setValueAtPosition
        int positionBack;     // what prmValueAtStep writes back
    };
    // Position 3 of 7 in 0 to 100 is 42.9, which snaps to 45 on a line of 5, and 45 lies at 3.15,
    // so position 3 again. At 39 of 40 in 0 to 99 the value 96.5 snaps to 100 and is clamped to
    // 99, which is position 40. The two ends are taken exactly, so 97 is reached although it is no
    // multiple of 5.
    const Row rows[] = {
        {"3 of 7, line 5", prmInfoList(3, "0", "100", "0", "5", "10"), 3, 7, "45", 3},
        {"position 0 is the minimum", prmInfoList(3, "-20", "100", "0", "5", "10"), 0, 7, "-20", 0},
        {"position n is the maximum", prmInfoList(3, "0", "97", "0", "5", "10"), 7, 7, "97", 7},
        {"snapped past the top is clamped", prmInfoList(3, "0", "99", "0", "10", "0"), 39, 40, "99", 40},
        {"negative position: nothing", prmInfoList(3, "0", "100", "0", "5", "10"), -1, 7, "10", -1},
        {"count 0: nothing", prmInfoList(3, "0", "100", "0", "5", "10"), 1, 0, "10", 1},
        {"empty range: nothing", prmInfoList(3, "5", "5", "0", "1", "5"), 1, 2, "5", 1},
        {"code 6 rounds down to the line", prmInfoList(6, "0", "1000", "0", "100", "0"), 3, 7, "400", 2},
        {"float snaps to the line", prmInfoList(10, "0", "10", "0", "0.5", "0"), 1, 3, "3.5", 1},
        {"double snaps to the line", prmInfoList(12, "-1", "1", "0", "0.25", "0"), 2, 3, "0.25", 2},
        {"wide range needs 64 bits", prmInfoList(3, "-2000000000", "2000000000", "0", "1", "0"), 3, 4, "1000000000", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CountingRangeControl c;
        c.setPrmInfo(row.info);
        // Passed by address and possibly rewritten, so a copy is used and the setter below still
        // gets the position from the table.
        int position = row.position;
        KXPRM_VAL at{};
        // The query comes before the setter, which shows that it works from the position alone and
        // leaves the value to be set later.
        const bool computed = c.prmValueAtStep(&position, row.count, &at);
        c.setValueAtPosition(row.position, row.count);
        EXPECT_EQ(c.valueString(), row.expected);
        EXPECT_EQ(position, row.positionBack);
        // The rows marked as doing nothing give no computed value to compare, so they are checked
        // by their unchanged text only.
        if (computed) {
            KXPRM_VAL now{};
            c.prmValue(&now);
            EXPECT_EQ(KXWidgets::comparePrmVal(at, now), 0) << "the query matches what is set";
        }
    }

    CountingRangeControl c;
    c.setPrmInfo(prmInfoList(3, "0", "100", "0", "5", "10"));
    c.setValueAtPosition(3, 7);
    // Setting by position counts as a change and notifies, in contrast to descriptions and value
    // lists.
    EXPECT_EQ(c.valueChanges, 1);
}

TEST(CustomRangeControl, StepOfValue)
{
    struct Row {
        QStringList info;
        int count;
        bool ok;
        int step;
    };
    // The step is the value's share of the range times the count, with the fraction dropped: 45 of
    // 100 in 7 steps is 3.15, so 3. The code 6 row gives 3000000000 * 8 / 4000000000 = 6, whose
    // product does not fit in 32 bits.
    const Row rows[] = {
        {prmInfoList(3, "0", "100", "0", "1", "45"), 7, true, 3},
        {prmInfoList(3, "0", "100", "0", "1", "0"), 7, true, 0},
        {prmInfoList(3, "0", "100", "0", "1", "100"), 7, true, 7},
        {prmInfoList(3, "0", "100", "0", "1", "45"), 0, false, -1},
        {prmInfoList(6, "0", "4000000000", "0", "1", "3000000000"), 8, true, 6},
        {prmInfoList(10, "0", "10", "0", "1", "2.5"), 4, true, 1},
        {prmInfoList(12, "0", "10", "0", "1", "7.5"), 4, true, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.info.join(QLatin1Char(',')).toStdString());
        const CustomRangeControl c = controlWith(row.info);
        // The -1 shows in the failing row that the output is left alone when no step can be given.
        int step = -1;
        EXPECT_EQ(c.stepOfValue(&step, row.count), row.ok);
        EXPECT_EQ(step, row.step);
    }
    int step = -1;
    EXPECT_FALSE(CustomRangeControl().stepOfValue(&step, 4)) << "no value without a type";
}

TEST(CustomRangeControl, LineAndPageMoves)
{
    using Move = void (CustomRangeControl::*)();
    // Holds a pointer to the member to call, so the four moves share one loop.
    struct Row {
        const char* what;
        QStringList info;
        Move move;
        const char* expected;
    };
    // For integers from 0 to 100 by 3 the page is 12, so 50 goes down to 38. In code 6, 7 less a
    // page of 10 would wrap around below zero, so it stops at 0 and is then raised to the minimum
    // of 5. On the gain table one entry is -5 and a page of 103 entries is -515. On the grid 1000
    // is step 144, and step 145 is 1029.2.
    const Row rows[] = {
        {"integer line", prmInfoList(3, "0", "100", "0", "3", "50"), &CustomRangeControl::addLineValue, "53"},
        {"integer page down", prmInfoList(3, "0", "100", "0", "3", "50"), &CustomRangeControl::subtractPageValue, "38"},
        {"code 6 stops at 0, then the minimum", prmInfoList(6, "5", "100", "0", "1", "7"),
         &CustomRangeControl::subtractPageValue, "5"},
        {"code 6 page up", prmInfoList(6, "5", "100", "0", "1", "7"), &CustomRangeControl::addPageValue, "17"},
        {"float line clamps", prmInfoList(10, "0", "10", "0", "0.5", "9.75"), &CustomRangeControl::addLineValue, "10"},
        {"double page", prmInfoList(12, "0", "10", "0", "0.5", "5"), &CustomRangeControl::subtractPageValue, "4"},
        {"gain table page at the top", gainInfo(), &CustomRangeControl::addPageValue, "0"},
        {"gain table line down", gainInfo(), &CustomRangeControl::subtractLineValue, "-5"},
        {"gain table page down", gainInfo(), &CustomRangeControl::subtractPageValue, "-515"},
        {"gain flag on code 8 does nothing", prmInfoList(8, "-13801", "0", "0", "1", "-100", kGainFlag),
         &CustomRangeControl::addLineValue, "-100"},
        {"grid line up", frequencyInfo(), &CustomRangeControl::addLineValue, "1029.2"},
        {"grid page up", frequencyInfo(), &CustomRangeControl::addPageValue, "2053.53"},
        {"grid page down", frequencyInfo(), &CustomRangeControl::subtractPageValue, "486.968"},
        {"grid step clamped to the range", prmInfoList(10, "20", "20000", "0", "1", "19000", kLogFlag),
         &CustomRangeControl::addPageValue, "20000"},
        {"grid below its first step does nothing", prmInfoList(10, "0", "100", "0", "1", "5", kLogFlag),
         &CustomRangeControl::addLineValue, "5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CountingRangeControl c;
        c.setPrmInfo(row.info);
        const QString before = c.valueString();
        (c.*row.move)();
        EXPECT_EQ(c.valueString(), row.expected);
        // A move that ends where it began, such as a page up from the top of the gain table, must
        // not notify.
        EXPECT_EQ(c.valueChanges, before == row.expected ? 0 : 1);
    }
}

// The step queries move by a page and not by a line: 0 goes up to 20 for -100 to 100 by 5. They
// hand the result back and leave the control as it is.
TEST(CustomRangeControl, StepUpAndDownAreNotSet)
{
    struct Row {
        const char* what;
        QStringList info;
        bool up;
        const char* expected; // "" for a value holding only its type code
    };
    // For the row at the top of the grid the maximum is 30000, but the last grid step is about
    // 24406.2, so the grid ends the move before the range does.
    const Row rows[] = {
        {"code 6 stops at the minimum", prmInfoList(6, "0", "100", "0", "5", "3"), false, "0"},
        {"code 6 up is clamped", prmInfoList(6, "0", "100", "0", "5", "95"), true, "100"},
        {"integer up", prmInfoList(2, "-100", "100", "0", "5", "0"), true, "20"},
        {"gain table at the top", gainInfo(), true, "0"},
        {"gain table down a page", gainInfo(), false, "-515"},
        {"grid down a page", frequencyInfo(), false, "486.968"},
        {"grid up at the top", prmInfoList(10, "20", "30000", "0", "1", "24000", kLogFlag), true, "24406.2"},
        {"grid fails below its first step", prmInfoList(10, "0", "100", "0", "1", "5", kLogFlag), false, ""},
        {"float", prmInfoList(10, "0", "100", "0", "1", "5"), false, "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const CustomRangeControl c = controlWith(row.info);
        const QString before = c.valueString();
        KXPRM_VAL v{};
        // All bits are set beforehand, so the zero expected after a failure proves that the number
        // was cleared and not just left over.
        v.value.raw = ~0ull;
        row.up ? c.stepUpPrmValue(&v) : c.stepDownPrmValue(&v);
        // The type code is filled in for a failed step as well, so a caller cannot tell failure
        // from the type.
        EXPECT_EQ(v.type, static_cast<DWORD>(c.valueType()));
        if (*row.expected)
            EXPECT_EQ(CustomRangeControl::prmValToStr(v), row.expected);
        else
            EXPECT_EQ(v.value.raw, 0u);
        EXPECT_EQ(c.valueString(), before);
    }
}

// The text goes through three stages: a leading number with an optional k for thousands, clamping
// to the range, and snapping to the grid. Since snapping comes last, 20 becomes 19.952623,
// slightly below the minimum of 20.
TEST(CustomRangeControl, FrequencyText)
{
    const CustomRangeControl c = controlWith(frequencyInfo());
    struct Row {
        const char* text;
        bool ok;
        float expected;
    };
    // 2.5k is 2500, which is nearest to step 176, or 15.848932 * 10^(176 / 80) = 2511.886. 50000
    // is first clamped to 20000 and then lands on step 248.
    const Row rows[] = {
        {"2.5k", true, 2511.886f},  // grid step 176
        {"20Hz", true, 19.952623f}, // step 8
        {"50000", true, 19952.62f}, // clamped to 20000, step 248
        {"1", true, 19.952623f},    // clamped to 20
        {"1000", true, 1000.0f},    {"abc", false, 0}, {"k", false, 0}, {"", false, 0},
        {" 2k", false, 0}, // the number must lead the text
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        KXPRM_VAL v{};
        EXPECT_EQ(c.frequencyTextToPrmVal(&v, QString::fromLatin1(row.text)), row.ok);
        if (row.ok) {
            EXPECT_EQ(v.type, static_cast<DWORD>(KXPrmType::Float));
            EXPECT_NEAR(v.value.f, row.expected, 0.01);
        }
    }
}

TEST(CustomRangeControl, EndsFlagsAndAccess)
{
    // No type has been set, so there is no value: the query fails and the text is empty, while
    // both end tests answer true. Code that asks for an end has to allow for that.
    const CustomRangeControl none;
    EXPECT_TRUE(none.isAtTop()) << "no value compares equal to every end";
    EXPECT_TRUE(none.isAtBottom());
    KXPRM_VAL v{};
    EXPECT_FALSE(none.prmValue(&v));
    EXPECT_EQ(none.valueString(), "");

    const CustomRangeControl top = controlWith(prmInfoList(10, "0", "10", "0", "1", "10"));
    EXPECT_TRUE(top.isAtTop());
    EXPECT_FALSE(top.isAtBottom());
    // The value sits at the maximum of 10, but the reversed flag makes that the bottom.
    const CustomRangeControl reversed = controlWith(prmInfoList(3, "0", "10", "0", "1", "10", kReversedFlag));
    EXPECT_FALSE(reversed.isAtTop());
    EXPECT_TRUE(reversed.isAtBottom());

    // Roles 0, 1, 2, 4 and 8 read two bits each: full 0, read only 1, hidden
    // 2. Any other role id is view only, never the full access of role 0.
    const CustomRangeControl access = controlWith(prmInfoList(3, "0", "10", "0", "1", "0", 0, 0x8000 | 0x2E4));
    // The low bits 0x2E4 are 10 11 10 01 00 in pairs, read from the right for roles 0, 1, 2, 4 and
    // 8, which gives 0, 1, 2, 3 and 2. The role -1 turns into the largest unsigned number and is
    // treated like any other unknown role.
    const int expected[][2] = {{0, 0}, {1, 1}, {2, 2}, {4, 3}, {8, 2}, {3, 1}, {16, 1}, {-1, 1}};
    for (const auto& e : expected)
        EXPECT_EQ(access.modeBits(static_cast<DWORD>(e[0])), e[1]) << "role " << e[0];
    // The bit 0x8000 in the extra flags is what differs here; with extra flags of 0 the other
    // control does follow its value.
    EXPECT_FALSE(access.followsValue());
    EXPECT_TRUE(top.followsValue());
}

TEST(CustomRangeControl, TypedRecordsOutliveTypeChangesAndAreCopied)
{
    CountingRangeControl c;
    c.setPrmInfo(prmInfoList(6, "0", "1000", "0", "1", "700"));
    // Switching the type hides the unsigned record but does not discard it, which is what the
    // return to type 6 below depends on.
    c.setValueType(3);
    EXPECT_FALSE(c.hasUIntRange());
    EXPECT_EQ(c.uintValue(), 0u) << "accessors answer 0 for another type";
    c.setUIntValue(5);
    c.setFloatValue(5);
    EXPECT_EQ(c.valueChanges, 0) << "setters of another type do nothing";
    c.setValueType(11);
    EXPECT_EQ(c.valueType(), 3) << "codes without a number are not taken";
    c.setValueType(6);
    EXPECT_EQ(c.uintValue(), 700u) << "the record kept its contents";

    // The copy is changed first and the original read afterwards, so records shared between the
    // two would show up as 100 in both.
    CustomRangeControl copy = c;
    copy.setUIntValue(100);
    EXPECT_EQ(copy.uintValue(), 100u);
    EXPECT_EQ(c.uintValue(), 700u) << "a copy has records of its own";
    EXPECT_EQ(copy.uintPrevValue(), 700u);

    c.setUIntValue(5000);
    EXPECT_EQ(c.uintValue(), 1000u);
    EXPECT_EQ(c.valueChanges, 1);
    // Setting the same number again does not notify, but it still moves the current value into the
    // previous one. That is why the previous value read below is 1000 and not 700.
    c.setUIntValue(1000);
    EXPECT_EQ(c.valueChanges, 1);

    KXPRM_VAL prev{};
    EXPECT_TRUE(c.prevPrmValue(&prev));
    EXPECT_EQ(prev.value.u32, 1000u);
    EXPECT_EQ(c.boundUInt(2000), 1000u);
    // The bounding helpers follow the current type as well: for a type 6 control the float one
    // answers 0.
    EXPECT_EQ(c.boundFloat(2000), 0.0f);
    // Typed ends are stored unclamped and without notification.
    c.setMinPrmValue(typedVal(6, 900));
    c.setMaxPrmValue(typedVal(6, 950));
    // The value of 1000 now lies above the new maximum of 950 and stays there, as moving the ends
    // does not clamp it.
    EXPECT_EQ(c.uintValue(), 1000u);
    EXPECT_EQ(c.valueChanges, 1);
    EXPECT_TRUE(KXWidgets::comparePrmVal(c.minPrmValue(), typedVal(6, 900)) == 0);

    const CustomRangeControl f = controlWith(prmInfoList(10, "0", "1", "0", "1", "0"));
    EXPECT_FLOAT_EQ(f.floatMaximum(), 1.0f);
    // With no description loaded, each type shows the range it starts with: up to 50 for float and
    // double, up to 99 for unsigned.
    CustomRangeControl fresh;
    fresh.setValueType(10);
    EXPECT_FLOAT_EQ(fresh.floatMaximum(), 50.0f) << "a new float range";
    EXPECT_FLOAT_EQ(fresh.floatPageStep(), 10.0f);
    fresh.setValueType(12);
    EXPECT_DOUBLE_EQ(fresh.doubleMaximum(), 50.0);
    fresh.setValueType(6);
    EXPECT_EQ(fresh.uintMaximum(), 99u);
}
