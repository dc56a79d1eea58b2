/*
 * Checks the controls that change a linked group by an offset instead of an absolute value. Typing
 * in the number box or dragging the fader sends relative reports that carry the link ID, and
 * received offsets are added up in the box until its text has faded. The fader's knob stands at
 * the greatest member of the group and moves only when the host sends new values. Timer ticks and
 * posted layout requests are delivered by hand, so the results do not depend on a running event
 * loop.
 */
#include "NumberBoxFixtures.h"
#include "RelativeFader.h"

#include <gtest/gtest.h>

#include <QWheelEvent>

#include <optional>

namespace {

// A relative box on the group {a, b, c} with the given values, as the host
// binds it.
template <class W>
void bindGroup(W* w, const QList<QStringList>& descriptions)
{
    // The link and the addresses come before the descriptions, since each description refers to a
    // group member by its index. The one string in the list names all three members.
    w->setLinkID(7);
    w->setNamedAddressList({"a,b,c"});
    for (int i = 0; i < descriptions.size(); ++i)
        w->setPrmInfoList(indexedInfo(i, descriptions[i]));
}

struct RelativeRig : BoxRig<KXERelativeNumberBox> {
    // The base rig gets an empty description because the box is described through its group.
    explicit RelativeRig(int type = 3) : BoxRig<KXERelativeNumberBox>(QStringList())
    {
        const QStringList info = prmInfoList(type, "-100", "100", "0", "1", "0");
        bindGroup(box, {info, info, info});
        // Floats get a sign and one decimal, so 2 reads "+2.0". Other types show their plain
        // number, without a plus.
        host.formatValue = [](const KXPRM_VAL& v) {
            return v.type == KXPrmType::Float ? QString::asprintf("%+.1f", v.value.f)
                                              : CustomRangeControl::prmValToStr(v);
        };
    }
};

KXPRM_VAL floatOf(float f)
{
    KXPRM_VAL v{};
    v.type = KXPrmType::Float;
    v.value.f = f;
    return v;
}

} // namespace

TEST(RelativeNumberBox, ATypedOffsetGoesOutInStepsWithTheLink)
{
    struct Case {
        const char* step;
        const char* typed;
        std::optional<int> sent;
    };
    // The typed number is divided by the step: 3 / 0.5 = 6 and -1.5 / 0.5 = -3. A step that is no
    // number counts as 1, so 3 stays 3, and typed text that is no number sends nothing.
    for (const Case& c : {Case{"0.5", "3", 6}, {"0.5", "-1.5", -3}, {"abc", "3", 3}, {"0.5", "many", {}}}) {
        SCOPED_TRACE(testing::Message() << c.step << " " << c.typed);
        RelativeRig rig;
        rig.box->setStep(c.step);
        rig.type(c.typed);
        if (!c.sent) {
            EXPECT_TRUE(rig.host.relativeReports.isEmpty());
            continue;
        }
        ASSERT_EQ(rig.host.relativeReports.size(), 1);
        EXPECT_EQ(rig.host.relativeReports[0].linkID, 7);
        EXPECT_EQ(rig.host.relativeReports[0].parameterType, 2);
        EXPECT_EQ(rig.host.relativeReports[0].value.type, KXPrmType::Int32);
        EXPECT_EQ(rig.host.relativeReports[0].value.value.i32, *c.sent);
        EXPECT_EQ(rig.box->shownText(), c.typed) << "shown as typed";
        // A typed offset fades like a received one, so its timer must be running.
        EXPECT_NE(rig.box->fadeTimerId(), 0);
    }
    // An unsigned group moves down too.
    RelativeRig rig(4);
    rig.box->setStep("1");
    rig.type("-2");
    ASSERT_EQ(rig.host.relativeReports.size(), 1);
    EXPECT_EQ(rig.host.relativeReports[0].value.value.u8, 254) << "0 - 2, which the links add modulo 256";
}

TEST(RelativeNumberBox, ReceivedOffsetsAddUpUntilTheTextFades)
{
    RelativeRig rig;
    rig.box->setRelativeValue(floatOf(1.0f));
    // Three ticks are too few to clear the sum, so the next offset adds to it: 1.0 + 1.0.
    rig.tick(rig.box->fadeTimerId(), 3);
    rig.box->setRelativeValue(floatOf(1.0f));
    EXPECT_EQ(rig.box->shownText(), "+2.0");
    const QColor full = rig.box->palette().color(QPalette::WindowText);
    // The second offset has restarted the count. Otherwise these ticks and the next five would
    // make 3 + 10 + 5 = 18, past the limit of 16.
    rig.tick(rig.box->fadeTimerId(), 10);
    EXPECT_NE(rig.box->palette().color(QPalette::WindowText), full) << "fading";
    EXPECT_EQ(rig.box->shownText(), "+2.0");
    rig.tick(rig.box->fadeTimerId(), 5);
    EXPECT_EQ(rig.box->shownText(), "+2.0") << "15 ticks after the last offset";
    rig.tick(rig.box->fadeTimerId());
    EXPECT_TRUE(rig.box->shownText().isEmpty()) << "gone at the 16th";
    EXPECT_EQ(rig.box->fadeTimerId(), 0);
    // The colour must be back in full once the text is gone, or the next offset would start out
    // faded.
    EXPECT_EQ(rig.box->palette().color(QPalette::WindowText), full);
    rig.box->setRelativeValue(floatOf(1.0f));
    EXPECT_EQ(rig.box->shownText(), "+1.0") << "a new sum";

    KXPRM_VAL three{};
    three.type = KXPrmType::Int32;
    three.value.i32 = 3;
    // The sum stood at 1.0 as a float. A value of another type is not added to it but replaces it.
    rig.box->setRelativeValue(three);
    EXPECT_EQ(rig.box->shownText(), "3") << "another type starts again from zero";
    EXPECT_TRUE(rig.reports.isEmpty());
    EXPECT_TRUE(rig.host.relativeReports.isEmpty()) << "shown, never sent";
}

TEST(RelativeNumberBox, TheWheelAndTheArrowsSendNothing)
{
    RelativeRig rig;
    rig.box->setFocus();
    rig.key(QEvent::KeyPress, Qt::Key_Up, false);
    rig.key(QEvent::KeyRelease, Qt::Key_Up, false);
    const QPointF centre = rig.box->rect().center();
    // An angle delta of 120 is one notch of an ordinary mouse wheel.
    QWheelEvent e(centre, rig.box->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(rig.box, &e);
    EXPECT_TRUE(rig.reports.isEmpty());
    EXPECT_TRUE(rig.host.relativeReports.isEmpty());
    EXPECT_EQ(rig.box->spinbox(), nullptr) << "no spin control unless asked for";
}

TEST(RelativeFader, ADragReportsLineStepsAndTheBoxShowsTheOffset)
{
    // Vertical, a travel of 136 pixels over 0 to 136: one unit a pixel.
    QWidget top;
    top.resize(300, 300);
    auto* fader = new KXERelativeFader(&top, "fader");
    fader->setGeometry(10, 10, 60, 177);
    WidgetHost host;
    host.attach(fader);
    host.formatValue = [](const KXPRM_VAL& v) { return CustomRangeControl::prmValToStr(v); };
    auto* box = new KXERelativeNumberBox(&top, "box");
    // The box has a host of its own, so the fader's reports are not mixed with the box's.
    WidgetHost boxHost;
    boxHost.attach(box);
    boxHost.formatValue = [](const KXPRM_VAL& v) { return QString::asprintf("%+d", int(v.value.i32)); };
    QList<QStringList> group;
    for (int value : {0, 5, 10})
        group << prmInfoList(3, "0", "136", "0", "1", QString::number(value));
    bindGroup(fader, group);
    bindGroup(box, group);
    // The layout is done in a posted event. No event loop runs here, so it must be delivered
    // before the knob's place is read.
    QCoreApplication::sendPostedEvents(fader, KXEBaseSlider::kLayoutRequest);

    // The maximum is at the top, so a value v puts the knob at 136 - v. The greatest member, 10,
    // gives 126.
    const int knobTop = 136 - 10;
    ASSERT_EQ(fader->knobRect().top(), knobTop) << "the knob shows the greatest value";
    const QPoint grab(fader->knobRect().center().x(), knobTop + 20);
    sendMouseAt(fader, QEvent::MouseButtonPress, grab);
    // Two pixels up at one unit a pixel make an offset of 2.
    sendMouseAt(fader, QEvent::MouseMove, grab - QPoint(0, 2));
    sendMouseAt(fader, QEvent::MouseButtonRelease, grab - QPoint(0, 2));

    // A drag sends a start with status 2, the move with status 1 and an end with status 0.
    ASSERT_EQ(host.relativeReports.size(), 3);
    EXPECT_EQ(host.relativeReports[0].eventStatus, 2);
    EXPECT_EQ(host.relativeReports[0].value.type, 0u) << "the start carries no value";
    EXPECT_EQ(host.relativeReports[1].eventStatus, 1);
    EXPECT_EQ(host.relativeReports[1].value.type, KXPrmType::Int32);
    EXPECT_EQ(host.relativeReports[1].value.value.i32, 2) << "from 10 to 12";
    EXPECT_EQ(host.relativeReports[1].linkID, 7);
    EXPECT_EQ(host.relativeReports[2].eventStatus, 0);
    EXPECT_EQ(host.relativeReports[2].value.type, KXPrmType::Int32);
    EXPECT_EQ(host.relativeReports[2].value.value.i32, 0);
    EXPECT_TRUE(host.reports.isEmpty()) << "no absolute value";
    // The box follows through the common link ID 7. The test itself passes nothing on to it.
    EXPECT_EQ(box->shownText(), "+2");
    EXPECT_EQ(fader->knobRect().top(), knobTop) << "until the host sends the values";

    // Member c was the greatest with 10, so its new value 12 moves the knob to 136 - 12 = 124.
    fader->setValueStr(valueStr("c", "12", "12"));
    EXPECT_EQ(fader->knobRect().top(), 136 - 12);

    fader->setShownSelectFrame(true);
    // Drops the three reports of the first drag, so that anything found below comes from this one.
    host.relativeReports.clear();
    sendMouseAt(fader, QEvent::MouseButtonPress, grab);
    sendMouseAt(fader, QEvent::MouseMove, grab - QPoint(0, 5));
    sendMouseAt(fader, QEvent::MouseButtonRelease, grab);
    EXPECT_TRUE(host.relativeReports.isEmpty()) << "the selection frame: edit mode";
}

TEST(RelativeFader, NotchesFollowTheGreatestMember)
{
    KXERelativeFader fader(nullptr, "fader");
    fader.resize(60, 177);
    WidgetHost host;
    host.attach(&fader);
    host.formatValue = [](const KXPRM_VAL& v) { return CustomRangeControl::prmValToStr(v); };
    fader.setNotchNumber(1);
    // The current values are 4, -10 and 2, so the first member leads and its range gives the
    // labels 136, 68 and 0. The second member's range would give others.
    bindGroup(&fader, {prmInfoList(3, "0", "136", "0", "1", "4"), prmInfoList(3, "-805", "0", "0", "1", "-10"),
                       prmInfoList(3, "0", "136", "0", "1", "2")});
    QCoreApplication::sendPostedEvents(&fader, KXEBaseSlider::kLayoutRequest);
    QStringList labels;
    for (const tagNotchInfo& n : fader.notchMap())
        labels << n.text;
    EXPECT_EQ(labels, (QStringList{"136", "68", "0"}));

    fader.setShownSelectFrame(true); // properties apply in edit mode
    fader.setNotchNumber(7);
    // The new notch number reaches the map only with the next layout, which has to be delivered
    // again.
    QCoreApplication::sendPostedEvents(&fader, KXEBaseSlider::kLayoutRequest);
    labels.clear();
    for (const tagNotchInfo& n : fader.notchMap())
        labels << n.text;
    EXPECT_EQ(labels.size(), 9) << "the attenuation labels, whatever the parameter";
    EXPECT_TRUE(labels.contains("-INFINITY"));
}
