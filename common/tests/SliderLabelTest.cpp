// The range slider label and the popup slider offscreen: handle positions,
// dragging with and without Shift, arrow keys on straight and reversed
// scales, confirmation and cancel, and value texts from a document double or
// the number formats.

#include "GuidLiteral.h"
#include "GuidPath.h"
#include "ObjectCreation.h"
#include "PopupSlider.h"
#include "SharedGuids.h"
#include "SliderLabel.h"
#include "TipLabel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <memory>

namespace {

// Builds a parameter value from a double, which holds every 32-bit integer exactly. The number
// must fit the type, as an out-of-range conversion to an integer is undefined. Codes without a
// case keep their type but store no number, which the tests for text and unknown codes rely on.
KXPRM_VAL sliderVal(DWORD type, double n)
{
    KXPRM_VAL v{};
    v.type = type;
    switch (type) {
    case KXPrmType::Int8:
        v.value.i8 = static_cast<signed char>(n);
        break;
    case KXPrmType::Int16:
        v.value.i16 = static_cast<SHORT>(n);
        break;
    case KXPrmType::Int32:
        v.value.i32 = static_cast<LONG>(n);
        break;
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        v.value.u8 = static_cast<BYTE>(n);
        break;
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
        v.value.u16 = static_cast<WORD>(n);
        break;
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
        v.value.u32 = static_cast<DWORD>(n);
        break;
    case KXPrmType::Float:
        v.value.f = static_cast<float>(n);
        break;
    case KXPrmType::Double:
        v.value.d = n;
        break;
    default:
        break;
    }
    return v;
}

KXPRM_VAL i32(double n)
{
    return sliderVal(KXPrmType::Int32, n);
}

// The value's code and bytes as text, so that a mismatch shows both.
QString show(const KXPRM_VAL& v)
{
    // Stays 0 for codes that have no number, so such values differ in their text only by the code.
    double n = 0;
    switch (v.type) {
    case KXPrmType::Int8:
        n = v.value.i8;
        break;
    case KXPrmType::Int16:
        n = v.value.i16;
        break;
    case KXPrmType::Int32:
        n = v.value.i32;
        break;
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        n = v.value.u8;
        break;
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
        n = v.value.u16;
        break;
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
        n = v.value.u32;
        break;
    case KXPrmType::Float:
        n = v.value.f;
        break;
    case KXPrmType::Double:
        n = v.value.d;
        break;
    default:
        break;
    }
    // Twelve significant digits write out any 32-bit integer in full; the largest, 4294967295, has
    // ten. A Bits8 value of 200 has code 7 and reads "7:200".
    return QStringLiteral("%1:%2").arg(v.type).arg(n, 0, 'g', 12);
}

// The expected number takes the same way through the value type as the actual one, so rounding to
// float affects both sides alike.
QString show(DWORD type, double n)
{
    return show(sliderVal(type, n));
}

// Sends one mouse event straight to the widget; it has been handled when the call returns. The
// height is fixed at 7, the middle of the 14-pixel slider.
void mouse(QWidget* w, QEvent::Type type, int x, Qt::MouseButtons buttons = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF at(x, 7);
    // For a move Qt expects no causing button; the buttons held down are passed separately in
    // buttons. A release therefore passes NoButton there, the left button being up by then.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, w->mapToGlobal(at), button, buttons, modifiers);
    QCoreApplication::sendEvent(w, &event);
}

void key(QWidget* w, int code)
{
    QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// Writes each recorded signal as "handle=code:value", so that whole sequences compare as lists and
// a mismatch can be read.
QList<QString> emitted(const QSignalSpy& spy)
{
    QList<QString> out;
    for (const QList<QVariant>& args : spy)
        out << QStringLiteral("%1=%2").arg(args.at(0).toInt()).arg(show(args.at(1).value<KXPRM_VAL>()));
    return out;
}

QString emittedAs(int handle, DWORD type, double n)
{
    return QStringLiteral("%1=%2").arg(handle).arg(show(type, n));
}

// The slider is 200 pixels wide, so on the common range 0 to 100 one unit takes two pixels and
// positions can be checked by head.
class SliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before a QSignalSpy is created, since the spy stores KXPRM_VAL arguments as
        // QVariants and needs their type registered.
        registerKXSignalTypes();
        slider.resize(200, 14);
        slider.setTwoHandles(true);
    }
    // Hiding ends an interaction: it releases the active handle and takes down the tip, which is a
    // window of its own.
    void TearDown() override { slider.hide(); }

    SliderLabel slider;
};

TEST_F(SliderTest, SetValuesClampsAndPlacesTheHandles)
{
    // A position is (value - min) * width / (max - min): 25 on 0 to 100 gives 25 * 200 / 100 = 50.
    // Integer values outside the range are clamped first, doubles are not, so -0.5 on 0 to 1 lands
    // at -100, left of the widget.
    struct Case {
        const char* name;
        KXPRM_VAL min, max, low, high;
        int lowPos, highPos;
        double lowHeld, highHeld;
    };
    const DWORD u32 = KXPrmType::UInt32;
    const DWORD dbl = KXPrmType::Double;
    const Case cases[] = {
        {"25 and 75", i32(0), i32(100), i32(25), i32(75), 50, 150, 25, 75},
        {"-5 clamps to 0", i32(0), i32(100), i32(-5), i32(175), 0, 200, 0, 100},
        // Products past 32 bits keep their place instead of wrapping.
        {"wide unsigned range", sliderVal(u32, 0), sliderVal(u32, 4e9), sliderVal(u32, 1e9), sliderVal(u32, 3e9), 50,
         150, 1e9, 3e9},
        {"doubles are not clamped", sliderVal(dbl, 0), sliderVal(dbl, 1), sliderVal(dbl, -0.5), sliderVal(dbl, 0.25),
         -100, 50, -0.5, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(slider.setValues(c.min, c.max, c.low, c.high));
        EXPECT_EQ(slider.lowPos(), c.lowPos);
        EXPECT_EQ(slider.highPos(), c.highPos);
        // The held value carries the code of the range, so both the number and the type are
        // checked.
        EXPECT_EQ(show(slider.lowValue()), show(c.min.type, c.lowHeld));
        EXPECT_EQ(show(slider.highValue()), show(c.min.type, c.highHeld));
    }
}

TEST_F(SliderTest, SetValuesRefusesWhatIsNoRange)
{
    struct Case {
        const char* name;
        KXPRM_VAL min, max;
    };
    const Case cases[] = {
        {"equal ends", i32(5), i32(5)},
        {"ends reversed", i32(9), i32(1)},
        {"no code", KXPRM_VAL{}, KXPRM_VAL{}},
        {"text", sliderVal(KXPrmType::Text, 0), sliderVal(KXPrmType::Text, 0)},
        {"unknown code", sliderVal(13, 0), sliderVal(13, 0)},
        {"codes differ", i32(0), sliderVal(KXPrmType::Int16, 10)},
    };
    // Gives the slider a valid state first, so that each refused call can be shown to leave the
    // handles at 50 and 150.
    ASSERT_TRUE(slider.setValues(i32(0), i32(100), i32(25), i32(75)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(slider.setValues(c.min, c.max, c.min, c.max));
        EXPECT_EQ(slider.lowPos(), 50);
        EXPECT_EQ(slider.highPos(), 150);
    }
}

TEST_F(SliderTest, AStepThatDoesNotSuitBecomesOneUnit)
{
    struct Case {
        const char* name;
        KXPRM_VAL min, max, step, expected;
    };
    const DWORD f = KXPrmType::Float;
    // A step is kept only if it has the range's code and is above zero; otherwise it becomes 1 in
    // the range's code. For the float range 0 to 1 that single step spans the whole bar.
    const Case cases[] = {
        {"suits", i32(0), i32(100), i32(10), i32(10)},
        {"another code", i32(0), i32(100), sliderVal(KXPrmType::Int16, 10), i32(1)},
        {"zero", i32(0), i32(100), i32(0), i32(1)},
        {"negative", i32(0), i32(100), i32(-10), i32(1)},
        {"float", sliderVal(f, 0), sliderVal(f, 1), KXPRM_VAL{}, sliderVal(f, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before setValues, because that is the call that checks the step and replaces it.
        slider.step = c.step;
        ASSERT_TRUE(slider.setValues(c.min, c.max, c.min, c.max));
        EXPECT_EQ(show(slider.step), show(c.expected));
    }
}

TEST_F(SliderTest, DraggingSnapsToStepsButSparesBothEnds)
{
    struct Case {
        const char* name;
        KXPRM_VAL min, max, step;
        int x;
        int pos;
        double value;
    };
    const DWORD f = KXPrmType::Float;
    // The handle follows the mouse by whole units while the value snaps down to a step. At x 131
    // the unit is 65 (65.5 cut off), placed at 130, and the value becomes 60. On the signed range
    // 131 * 255 / 200 gives 167, placed at 130; ten steps of 16 fit, so the value is -128 + 160 =
    // 32. A float range has no whole units: 0.75 stays at 150 and snaps to 0.5.
    const Case cases[] = {
        {"x 131", i32(0), i32(100), i32(10), 131, 130, 60},
        {"x 200 is the maximum", i32(0), i32(100), i32(10), 200, 200, 100},
        {"past the end", i32(0), i32(100), i32(10), 260, 200, 100},
        {"before the start", i32(0), i32(100), i32(10), -40, 0, 0},
        {"signed range", sliderVal(KXPrmType::Int8, -128), sliderVal(KXPrmType::Int8, 127),
         sliderVal(KXPrmType::Int8, 16), 131, 130, -128 + 160},
        {"float", sliderVal(f, 0), sliderVal(f, 1), sliderVal(f, 0.5), 150, 150, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slider.step = c.step;
        ASSERT_TRUE(slider.setValues(c.min, c.max, c.min, c.max));
        // The high handle starts at 200, so a press 5 pixels beside it still takes hold of it.
        mouse(&slider, QEvent::MouseButtonPress, 195);
        ASSERT_EQ(slider.activeHandle(), 2);
        mouse(&slider, QEvent::MouseMove, c.x);
        EXPECT_EQ(slider.highPos(), c.pos);
        EXPECT_EQ(show(slider.highValue()), show(c.min.type, c.value));
        // Releases the handle; otherwise the next case's press would only confirm the current one.
        slider.hide();
    }
}

// With no handle active, Left and Right take the low handle and Up takes the high one. Each case
// moves one handle and checks that the other stays put.
TEST_F(SliderTest, StepsStopAtTheEndsWithoutWrapping)
{
    struct Case {
        const char* name;
        DWORD type;
        double min, max, low, high, step;
        int key;
        double expectedLow, expectedHigh;
    };
    const DWORD u8 = KXPrmType::UInt8;
    const DWORD i8 = KXPrmType::Int8;
    // Each limit case would wrap in its own type: 3 - 5 would be 254 in an unsigned byte, 120 + 10
    // would be -126 in a signed one, and 4294967290 + 10 would be 4 in 32 bits. The Bits8 case
    // would read 200 as -56 if it were taken as signed.
    const Case cases[] = {
        {"u8 3 down by 5", u8, 0, 255, 3, 200, 5, Qt::Key_Left, 0, 200},
        {"u8 253 up by 5", u8, 0, 255, 0, 253, 5, Qt::Key_Up, 0, 255},
        {"u8 of code 7 read unsigned", KXPrmType::Bits8, 0, 255, 0, 200, 5, Qt::Key_Up, 0, 205},
        {"i8 120 up by 10", i8, -128, 127, 0, 120, 10, Qt::Key_Up, 0, 127},
        {"i8 -120 down by 10", i8, -128, 127, -120, 0, 10, Qt::Key_Left, -128, 0},
        {"u32 near the top", KXPrmType::UInt32, 0, 4294967295.0, 0, 4294967290.0, 10, Qt::Key_Up, 0, 4294967295.0},
        {"a plain step", u8, 0, 255, 10, 100, 5, Qt::Key_Right, 15, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slider.step = sliderVal(c.type, c.step);
        ASSERT_TRUE(slider.setValues(sliderVal(c.type, c.min), sliderVal(c.type, c.max), sliderVal(c.type, c.low),
                                     sliderVal(c.type, c.high)));
        key(&slider, c.key);
        EXPECT_EQ(show(slider.lowValue()), show(c.type, c.expectedLow));
        EXPECT_EQ(show(slider.highValue()), show(c.type, c.expectedHigh));
        slider.hide();
    }
}

// With Shift the direction of a move counts, not its length. From 100 to 180 is 80 pixels or 40
// units, yet the value goes up by one step, from 50 to 60.
TEST_F(SliderTest, ShiftStepsOnePerMoveWhateverTheDistance)
{
    slider.step = i32(10);
    ASSERT_TRUE(slider.setValues(i32(0), i32(100), i32(0), i32(50)));
    mouse(&slider, QEvent::MouseButtonPress, 100);
    mouse(&slider, QEvent::MouseMove, 180, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(show(slider.highValue()), show(i32(60)));
    EXPECT_EQ(slider.highPos(), 120);
    // A move straight up or down (same x) steps down.
    mouse(&slider, QEvent::MouseMove, 180, Qt::LeftButton, Qt::ShiftModifier);
    // The unmoved event before this one took the value back to 50, and the move to the left takes
    // it to 40.
    mouse(&slider, QEvent::MouseMove, 10, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(show(slider.highValue()), show(i32(40)));
}

TEST_F(SliderTest, CrossedHandlesReportTheSmallerValueAsTheLowOne)
{
    QSignalSpy changes(&slider, &SliderLabel::changeVal);
    // The low handle is given the larger value, so it sits at 160 and the high handle at 40.
    ASSERT_TRUE(slider.setValues(i32(0), i32(100), i32(80), i32(20)));
    mouse(&slider, QEvent::MouseButtonPress, 42);
    // A press at 42 lands on the handle at 40, which is handle 2 although it is the left one.
    ASSERT_EQ(slider.activeHandle(), 2);
    key(&slider, Qt::Key_Return);
    // The numbers in the signals name the ends of the range, not the handles moved: the smaller
    // value 20 goes out as 1 and the larger 80 as 2.
    EXPECT_EQ(emitted(changes),
              (QList<QString>{emittedAs(1, KXPrmType::Int32, 20), emittedAs(2, KXPrmType::Int32, 80)}));

    // A confirmation keeps the handle until the owner ends the interaction;
    // a press meanwhile only confirms again.
    mouse(&slider, QEvent::MouseButtonPress, 160);
    EXPECT_EQ(slider.activeHandle(), 2);
    // While the handles are crossed, one confirmation sends both ends, so two confirmations make
    // four signals. The second press falls on the other handle at 160 but does not take it.
    EXPECT_EQ(changes.count(), 4);
    slider.hide();
    EXPECT_EQ(slider.activeHandle(), 0);
}

TEST_F(SliderTest, AReversedScaleHoldsMirroredValuesAndReportsThemBack)
{
    QSignalSpy changes(&slider, &SliderLabel::changeVal);
    // The reversed flag is in place before setValues, which then mirrors the values it is given.
    slider.setParameter(nullptr, nullptr, kxPrmReversedScale);
    ASSERT_TRUE(slider.setValues(i32(0), i32(10), i32(2), i32(0)));
    // Mirroring takes min + max - value: 0 + 10 - 2 = 8, which is 160 pixels along the bar. The
    // high value 0 is held as 10.
    EXPECT_EQ(show(slider.lowValue()), show(i32(8)));
    EXPECT_EQ(slider.lowPos(), 160);
    mouse(&slider, QEvent::MouseButtonPress, 160);
    ASSERT_EQ(slider.activeHandle(), 1);
    mouse(&slider, QEvent::MouseButtonRelease, 160, Qt::NoButton);
    // Mirrored back before it is reported: 10 - 8 = 2. The handles are not crossed here, so only
    // the released one is reported.
    EXPECT_EQ(emitted(changes), QList<QString>{emittedAs(1, KXPrmType::Int32, 2)});
    slider.hide();

    // Left acts as Down: the high handle (held 10) steps down the bar, which
    // is up for the parameter.
    key(&slider, Qt::Key_Left);
    EXPECT_EQ(slider.activeHandle(), 2);
    EXPECT_EQ(show(slider.highValue()), show(i32(9)));
    key(&slider, Qt::Key_Enter);
    // Held 9 goes out as 10 - 9 = 1.
    EXPECT_EQ(emitted(changes).last(), emittedAs(2, KXPrmType::Int32, 1));
}

TEST_F(SliderTest, OneHandleModeMovesOnlyTheHighHandle)
{
    slider.setTwoHandles(false);
    slider.setCaption(QStringLiteral("Level"));
    ASSERT_TRUE(slider.setValues(i32(0), i32(100), i32(0), i32(50)));
    // Left and Right belong to the low handle, which does not exist in this mode, so neither
    // activates anything; nor does the press at 2, next to where it would sit.
    key(&slider, Qt::Key_Left);
    key(&slider, Qt::Key_Right);
    EXPECT_EQ(slider.activeHandle(), 0);
    mouse(&slider, QEvent::MouseButtonPress, 2);
    EXPECT_EQ(slider.activeHandle(), 0);

    // The high handle is at 100, so this press is 4 pixels off and still within reach.
    mouse(&slider, QEvent::MouseButtonPress, 104);
    ASSERT_EQ(slider.activeHandle(), 2);
    ASSERT_TRUE(slider.tip());
    EXPECT_TRUE(slider.tip()->isVisible());
    // With one handle the caption stands where "Min" or "Max" would be with two.
    EXPECT_EQ(slider.tip()->text(), QStringLiteral("Level : 50"));
    slider.hide();
    EXPECT_FALSE(slider.tip()->isVisible());
}

TEST_F(SliderTest, EscapeOnlyCancels)
{
    // Both signals are watched because cancelling must send its own signal once and no value at
    // all.
    QSignalSpy changes(&slider, &SliderLabel::changeVal);
    QSignalSpy cancels(&slider, &SliderLabel::cancel);
    ASSERT_TRUE(slider.setValues(i32(0), i32(100), i32(25), i32(75)));
    mouse(&slider, QEvent::MouseButtonPress, 150);
    key(&slider, Qt::Key_Escape);
    EXPECT_EQ(cancels.count(), 1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(show(slider.lowValue()), show(i32(25)));
    EXPECT_EQ(show(slider.highValue()), show(i32(75)));
}

TEST_F(SliderTest, TipsNameTheEndEachHandleStandsFor)
{
    ASSERT_TRUE(slider.setValues(i32(0), i32(100), i32(25), i32(75)));
    // Takes the low handle, which sits at 25 * 2 = 50.
    mouse(&slider, QEvent::MouseButtonPress, 50);
    EXPECT_EQ(slider.tip()->text(), QStringLiteral("Min : 25"));
    // Dragged past the high handle, the low handle stands for the maximum.
    mouse(&slider, QEvent::MouseMove, 190);
    EXPECT_EQ(slider.tip()->text(), QStringLiteral("Max : 95"));
    // The tip stands above the slider and follows the active handle. With lowPos 190 and height 14
    // its corner is at (192, -24) in slider coordinates, turned into screen coordinates because
    // the tip is a separate window.
    const QPoint expected = slider.mapToGlobal(QPoint(slider.lowPos() + 2, -(slider.height() + 10)));
    EXPECT_EQ(slider.tip()->pos(), expected);
}

// Answers the parameter read with a display text, and keeps what was asked.
class ParameterTextDoc final : public IKXEventList {
public:
    // Offers no further interface. COM requires the output pointer to be cleared when the query
    // fails.
    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Only counts and never deletes, because the object lives on the test's stack.
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT BeginUpdate(int) override { return S_OK; }
    HRESULT EndUpdate() override { return S_OK; }
    HRESULT Get(const GUID* type, tagKXSTR* path, void* out) override
    {
        EXPECT_EQ(guidToString(*type), guidToString(DocGuid::Parameter));
        askedPath = wideToString(path->str);
        auto* record = static_cast<tagKXPRM*>(out);
        // Copied before the record is changed, so the test sees the request as the slider sent it.
        asked = *record;
        // With a failing result or no answer the record goes back as it came, so its text slot
        // stays without a text.
        if (answer.isNull() || FAILED(result))
            return result;
        // The display text is returned in slot 5, the slot that the request's select bit asks for.
        record->vals[5].type = KXPrmType::Text;
        record->vals[5].value.str = toWideString(answer);
        return S_OK;
    }
    HRESULT GetList(const GUID*, tagKXSTR*, void*) override { return E_NOTIMPL; }
    HRESULT Set(const GUID*, tagKXSTR*, const void*) override { return E_NOTIMPL; }
    HRESULT SetParams(const GUID*, tagKXSTR*, void*) override { return E_NOTIMPL; }
    HRESULT Insert(const GUID*, tagKXSTR*, const void*, int*) override { return E_NOTIMPL; }
    HRESULT Remove(const GUID*, tagKXSTR*, const void*) override { return E_NOTIMPL; }

    // A null string makes the read succeed without delivering a text.
    QString answer;
    HRESULT result = S_OK;
    QString askedPath;
    tagKXPRM asked{};
    // Starts at 1 for the test's own hold, so each reference taken by the slider shows on top of
    // it.
    ULONG refs = 1;
};

// The two keys differ, so a path with its parts swapped would not match.
constexpr GUID kSliderDevice = kxGuid("{3F2B7C10-5A4E-4D21-9B8C-1E6F0A2D3C45}");
constexpr GUID kSliderAmp = kxGuid("{A1B2C3D4-E5F6-4789-8ABC-DEF012345678}");

TEST_F(SliderTest, ValueTextsComeFromTheDocumentWhenItAnswers)
{
    ParameterTextDoc doc;
    doc.answer = QStringLiteral("-3.0dB");
    // The reserved field is deliberately nonzero here, so that the 0 checked in the request proves
    // that the slider cleared it.
    const KXPRM_ID address{12, 3, 1, 2, 40, 0x7777, 9};
    slider.setParameter(&doc, &address, 0);
    // The slider holds its own reference to the document, one on top of the initial 1.
    EXPECT_EQ(doc.refs, 2u);
    slider.pathKey1 = kSliderDevice;
    slider.pathKey2 = kSliderAmp;
    slider.pathNumber = 7;

    EXPECT_EQ(slider.valueText(sliderVal(KXPrmType::Int16, -30)), QStringLiteral("-3.0dB"));
    EXPECT_EQ(doc.askedPath, guidToString(kSliderDevice) + "/" + guidToString(kSliderAmp) + "/7");
    // 32 is 1 << 5, the bit for slot 5, where the answer puts its text.
    EXPECT_EQ(doc.asked.select, 32u);
    EXPECT_EQ(doc.asked.id.cpt, 12);
    EXPECT_EQ(doc.asked.id.prm, 40);
    EXPECT_EQ(doc.asked.id.reserved, 0);
    EXPECT_EQ(doc.asked.id.index, 9u);
    // The value to be written out travels in the request, so the text can be asked for any value,
    // not just the current one.
    EXPECT_EQ(show(doc.asked.vals[kxPrmValueSlot]), show(KXPrmType::Int16, -30));

    // A failed read, or a read without a text, falls back to the number.
    doc.result = E_FAIL;
    EXPECT_EQ(slider.valueText(sliderVal(KXPrmType::Int16, -30)), QStringLiteral("-30"));
    doc.result = S_OK;
    doc.answer = QString();
    EXPECT_EQ(slider.valueText(sliderVal(KXPrmType::Int16, -30)), QStringLiteral("-30"));

    // The slider belongs to the fixture and outlives doc, so it must let go of the document before
    // the test body ends.
    slider.setParameter(nullptr, nullptr, 0);
    EXPECT_EQ(doc.refs, 1u);
}

TEST_F(SliderTest, WithoutADocumentValuesAreWrittenByTheirCode)
{
    struct Case {
        DWORD type;
        double n;
        const char* text;
    };
    // Integers are written in plain decimal, floating values with two decimals. Bits32 4000000000
    // lies above the signed maximum 2147483647, so a signed reading would turn it negative.
    const Case cases[] = {
        {KXPrmType::Int8, -5, "-5"},
        {KXPrmType::Int16, -80, "-80"},
        {KXPrmType::Int32, -2000000000, "-2000000000"},
        {KXPrmType::UInt8, 255, "255"},
        {KXPrmType::Bits8, 200, "200"},
        {KXPrmType::UInt16, 65535, "65535"},
        {KXPrmType::Bits32, 4000000000.0, "4000000000"},
        {KXPrmType::Float, 1.5, "1.50"},
        {KXPrmType::Double, -2.5, "-2.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(slider.valueText(sliderVal(c.type, c.n)), QString::fromLatin1(c.text));
    }
    // A value without a numeric code gives a null string rather than "0".
    EXPECT_TRUE(slider.valueText(KXPRM_VAL{}).isNull());
    EXPECT_TRUE(slider.valueText(sliderVal(KXPrmType::Text, 0)).isNull());
}

class PopupSliderTest : public ::testing::Test {
protected:
    // Registered before a test attaches its QSignalSpy to changeVal.
    void SetUp() override { registerKXSignalTypes(); }
    PopupSlider popup;
};

TEST_F(PopupSliderTest, EndLabelsShowTheRangeWithItsUnit)
{
    const DWORD i16 = KXPrmType::Int16;
    EXPECT_EQ(popup.size(), QSize(250, 50));
    // The slider leaves 13 pixels free on either side: 13 + 224 + 13 = 250.
    EXPECT_EQ(popup.slider()->geometry(), QRect(13, 28, 224, 14));
    ASSERT_TRUE(popup.setPrmValue(sliderVal(i16, -80), sliderVal(i16, 10), sliderVal(i16, -40), sliderVal(i16, 0),
                                  QStringLiteral(" dB")));
    EXPECT_EQ(popup.minLabel()->text(), QStringLiteral("-80 dB"));
    EXPECT_EQ(popup.maxLabel()->text(), QStringLiteral("10 dB"));
    // QRect::right() is left + width - 1, hence the + 1. The label is right-aligned and ends 5
    // pixels before the popup's edge, whatever its text.
    EXPECT_EQ(popup.maxLabel()->geometry().right() + 1, popup.width() - 5);

    // Refused values leave the end texts as they were.
    EXPECT_FALSE(popup.setPrmValue(sliderVal(i16, 10), sliderVal(i16, -80), sliderVal(i16, 0), sliderVal(i16, 0),
                                   QStringLiteral(" %")));
    EXPECT_FALSE(popup.setPrmValue(sliderVal(KXPrmType::Text, 0), sliderVal(KXPrmType::Text, 0),
                                   sliderVal(KXPrmType::Text, 0), sliderVal(KXPrmType::Text, 0), QStringLiteral(" %")));
    EXPECT_EQ(popup.minLabel()->text(), QStringLiteral("-80 dB"));
    EXPECT_EQ(popup.maxLabel()->text(), QStringLiteral("10 dB"));
}

TEST_F(PopupSliderTest, RepeatsTheSlidersConfirmationAndClosesOnEscape)
{
    QSignalSpy changes(&popup, &PopupSlider::changeVal);
    popup.setMode(0);
    popup.setCaption(QStringLiteral("Gain"));
    ASSERT_TRUE(popup.setPrmValue(i32(0), i32(100), i32(0), i32(50), QString()));
    popup.show();
    // Sent to the popup, which passes it on to its slider; in one-handle mode Up moves the only
    // handle from 50 to 51.
    key(&popup, Qt::Key_Up);
    EXPECT_EQ(popup.slider()->tip()->text(), QStringLiteral("Gain : 51"));
    key(&popup, Qt::Key_Return);
    // One confirmation passes through the popup as one signal, with the slider's handle number and
    // value unchanged.
    EXPECT_EQ(emitted(changes), QList<QString>{emittedAs(2, KXPrmType::Int32, 51)});
    EXPECT_EQ(show(popup.slider()->lowValue()), show(i32(0)));

    // The handle is still active after Return, so Escape has to release it, hide the tip and close
    // the popup without a second report.
    key(&popup, Qt::Key_Escape);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(popup.slider()->activeHandle(), 0);
    EXPECT_FALSE(popup.slider()->tip()->isVisible());
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(PopupSliderTest, TheCloseButtonEndsADragWithoutReporting)
{
    QSignalSpy changes(&popup, &PopupSlider::changeVal);
    ASSERT_TRUE(popup.setPrmValue(i32(0), i32(100), i32(20), i32(80), QString()));
    popup.show();
    // The place is asked from the slider because its 224 pixels give no round position: 80 percent
    // would be 179.2.
    mouse(popup.slider(), QEvent::MouseButtonPress, popup.slider()->highPos());
    ASSERT_EQ(popup.slider()->activeHandle(), 2);
    ASSERT_TRUE(popup.slider()->tip()->isVisible());
    // No release is sent before the click, so closing alone has to end the drag, and the value
    // must not go out.
    popup.closeButton()->click();
    EXPECT_FALSE(popup.isVisible());
    EXPECT_FALSE(popup.slider()->tip()->isVisible());
    EXPECT_EQ(popup.slider()->activeHandle(), 0);
    EXPECT_EQ(changes.count(), 0);
}

} // namespace
