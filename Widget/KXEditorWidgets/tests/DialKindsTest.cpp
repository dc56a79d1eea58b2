/*
 * Tests what the sampling-rate and sign dials show in their sign strip, and how dials exchange
 * properties with the edit dialog and with other controls. A descriptor or a rate goes in, and the
 * result is read from getters or by comparing the painted strip with one built here from the same
 * pictures or label texts. The property tests put a script or runner in place of the modal dialog;
 * it has to be installed first, because the dialog runs inside the call that opens it.
 */
#include "DialFixtures.h"
#include "Fader.h"
#include "DialProperty.h"
#include "PropertyScript.h"

#include <gtest/gtest.h>

#include <functional>

// ---- sampling-rate dial ----

TEST(FsDial, ItsSignRowIsTheOffsetPlusTheRateIndex)
{
    DialRig<KXEFsDial> rig(QSize(42, 38));
    EXPECT_EQ(rig.dial->lowerSignIndex(), 1) << "48000 until the host says";
    rig.dial->setSignIndexOffset(8);
    EXPECT_EQ(rig.dial->lowerSignIndex(), 1) << "the offset waits for the next rate";
    // The rate indexes are 44100, 48000, 88200 and 96000 from 0 up, so with offset 8 a rate of
    // 96000 gives 8 + 3 = 11. The other rates tried here count as 48000, both for the row and for
    // fsType().
    const struct {
        int rate;
        int row;
        int fs;
    } cases[] = {{96000, 11, 96000}, {44100, 8, 44100}, {88200, 10, 88200}, {32000, 9, 48000}, {0, 9, 48000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        // The host writes the rate into the property.
        rig.dial->setProperty("fs", c.rate);
        EXPECT_EQ(rig.dial->lowerSignIndex(), c.row);
        EXPECT_EQ(rig.dial->fsType(), c.fs);
    }
    rig.dial->setPrmInfo(intInfo(0, 10, 5));
    rig.dial->setFsType(96000);
    EXPECT_EQ(rig.signStrip(), expectedSigns("FsDialSignMin.png", "FsDialSignMax.png", 11, 42));
}

// ---- sign dial ----

namespace {

// A sign dial whose host writes its range's ends as the table says.
struct SignRig : DialRig<KXESignDial> {
    SignRig(int minimum, int maximum, const QString& minText, const QString& maxText, unsigned flags = 0)
        : DialRig<KXESignDial>(QSize(33, 38))
    {
        // The lambda copies its texts and bounds, since the host keeps it after the constructor's
        // reference parameters are gone. Any value but the minimum is written as maxText, which is
        // enough for a range's two ends.
        host.formatValue = [=](const KXPRM_VAL& v) { return v.value.i32 == minimum ? minText : maxText; };
        dial->setPrmInfo(intInfo(minimum, maximum, minimum, QString(), flags));
    }
    // Delivers just this dial's posted knob selection, without running an event loop.
    void settle() { QCoreApplication::sendPostedEvents(dial, KXESignDial::kKnobSelect); }
};

QImage labels(const QString& left, const QString& right, int width)
{
    ImageSource source;
    source.width = width;
    source.setImage(left, right);
    return source.pixmap().toImage();
}

} // namespace

TEST(SignDial, TheKnobSetFollowsTheRangeOnceTheDescriptorIsIn)
{
    const struct {
        const char* name;
        int minimum;
        int maximum;
        const char* minText;
        const char* maxText;
        int knobType;
    } cases[] = {
        {"gain", -120, 120, "-12.0", "+12.0", 1},
        {"pan", -63, 63, "L63", "R63", 1},
        {"level", 0, 10, "0", "10", 0},
        // Unanswered, the dial writes the ends itself.
        {"unformatted", -5, 5, "", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SignRig rig(c.minimum, c.maximum, c.minText, c.maxText);
        // 3 is neither of the expected sets, so each case shows a change made by the event: ends
        // that mirror each other give 1, 0 to 10 gives 0.
        rig.dial->setKnobType(3);
        EXPECT_EQ(rig.dial->knobType(), 3) << "until the posted event";
        rig.settle();
        EXPECT_EQ(rig.dial->knobType(), c.knobType);
    }
}

TEST(SignDial, ItsStripShowsTheRangesEndsWithTheLeftStopsOnTheLeft)
{
    SignRig plain(0, 10, "0", "10");
    EXPECT_EQ(plain.dial->lowerSignIndex(), 0);
    EXPECT_EQ(plain.dial->getSignImage().toImage(), labels("0", "10", 33));
    SignRig reversed(0, 10, "0", "10", KXPrmFlag::Reversed);
    EXPECT_EQ(reversed.dial->getSignImage().toImage(), labels("10", "0", 33));
    // Texts the pixel font cannot draw give the placeholder.
    SignRig unknown(0, 10, "?", "?");
    EXPECT_EQ(unknown.dial->getSignImage().toImage(), labels("------", QString(), 33));
    // The host's texts come first, the dial's own when it has none.
    SignRig unanswered(0, 10, "", "");
    EXPECT_EQ(unanswered.dial->getSignImage().toImage(), labels("0", "10", 33));

    // The painted strip is the labels over the dial's fill, while getSignImage() returns the
    // labels alone. The temporary painter ends with its statement, before the image is compared.
    QImage expected = emptySigns(33);
    QPainter(&expected).drawImage(0, 0, labels("10", "0", 33));
    EXPECT_EQ(reversed.signStrip(), expected);
    reversed.dial->setShowScale(false);
    // Without the strip the 33 pixel square is centred over the full height of 38: three rows
    // above, two below. Row 37 is therefore bare fill.
    EXPECT_EQ(reversed.dial->knobSquare(), QRect(0, 3, 33, 33));
    EXPECT_EQ(reversed.at(QPoint(16, 37)), kTestFill);
}

// ---- property exchange ----

namespace {

constexpr char kKnobDialog[] = "KXEDialProperty";

// The property is set last, as it is what opens the dialog; edit mode and the frame are set up
// before it. On return the dialog has closed and its accepted changes are applied.
template <class D>
void openInEditMode(DialRig<D>& rig)
{
    rig.host.editMode = true;
    rig.dial->setShownSelectFrame(true);
    rig.dial->setProperty("propertyStatus", true);
}

} // namespace

TEST(DialProperty, OnlyWhatTheUserChangedIsAppliedAndReported)
{
    struct Case {
        const char* name;
        PropertyScript::Script act;
        QList<QStringList> reported;
        QSize size;
        QColor knob;
    };
    const QSize before(33, 38);
    const Case cases[] = {
        {"unchanged", [](PropertyMap&) { return int(QDialog::Accepted); }, {}, before, kTestKnob},
        {"same size",
         [&](PropertyMap& m) {
             // An edit that sets the value the dial already has counts as no change.
             edit(m, "width", before.width());
             edit(m, "height", before.height());
             return int(QDialog::Accepted);
         },
         {},
         before,
         kTestKnob},
        {"colours and size",
         [](PropertyMap& m) {
             // A new width is reported as size, and the report does not follow the order of the
             // edits. The height, left alone, stays 38.
             edit(m, "knobColor", QColor(1, 2, 3));
             edit(m, "showScale", false);
             edit(m, "width", 50);
             return int(QDialog::Accepted);
         },
         {{"size", "knobColor", "showScale"}},
         QSize(50, 38),
         QColor(1, 2, 3)},
        {"cancelled",
         [](PropertyMap& m) {
             edit(m, "knobColor", QColor(1, 2, 3));
             return int(QDialog::Rejected);
         },
         {},
         before,
         kTestKnob},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropertyScript script(kKnobDialog, c.act);
        DialRig<> rig(before);
        // A range whose ends the host writes as a symmetric pair: the knob set
        // of the form stays all the same.
        rig.host.formatValue = [](const KXPRM_VAL& v) { return v.value.i32 < 0 ? QString("-10") : QString("+10"); };
        rig.dial->setPrmInfo(intInfo(-10, 10, 0));
        openInEditMode(rig);
        EXPECT_EQ(script.runs, 1);
        EXPECT_TRUE(script.parentOk);
        EXPECT_EQ(rig.host.prepareCount, 1);
        EXPECT_EQ(rig.host.propertyReports, c.reported);
        EXPECT_EQ(rig.dial->size(), c.size);
        EXPECT_EQ(rig.dial->knobColor(), c.knob);
        EXPECT_EQ(rig.dial->knobType(), 0);
    }
}

TEST(DialProperty, OnlyThePlainAndTheSignDialOfferTheirParameter)
{
    struct Case {
        const char* name;
        std::function<KXEBaseDial*(QWidget*)> make;
        const char* parameterName;
        bool offersAddress;
    };
    const Case cases[] = {
        {"dial", [](QWidget* p) { return new KXEDial(p, "d"); }, "Gain", true},
        {"host's parameter", [](QWidget* p) { return new KXEDial(p, "d"); }, "_Gain", false},
        {"sign dial", [](QWidget* p) { return new KXESignDial(p, "d"); }, "Gain", true},
        {"sign dial, host's parameter", [](QWidget* p) { return new KXESignDial(p, "d"); }, "_Gain", false},
        {"sampling-rate dial", [](QWidget* p) { return new KXEFsDial(p, "d"); }, "Gain", false},
        {"delay dial", [](QWidget* p) { return new KXEDelayDial(p, "d"); }, "Gain", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropertyScript script(kKnobDialog, [](PropertyMap&) { return int(QDialog::Rejected); });
        QWidget top;
        KXEBaseDial* dial = c.make(&top);
        WidgetHost host;
        host.editMode = true;
        host.attach(dial);
        QStringList info = intInfo(0, 10, 1);
        // Entry 8 of the descriptor is the parameter's name. A leading underscore marks it as the
        // host's, and the dialog then leaves out both address and name.
        info[8] = QString::fromLatin1(c.parameterName);
        dial->setPrmInfo(info);
        dial->setShownSelectFrame(true);
        dial->setProperty("propertyStatus", true);
        ASSERT_EQ(script.runs, 1);
        EXPECT_EQ(script.offered.contains("namedAddress"), c.offersAddress);
        EXPECT_EQ(script.offered.contains("prmName"), c.offersAddress);
        for (const char* key : {"width", "height", "knobColor", "fillBackground", "fillColor", "showScale"})
            EXPECT_TRUE(script.offered.contains(key)) << key;
    }
}

TEST(DialProperty, ANewParameterIsAssignedAndShowsItsRangeAsText)
{
    PropertyScript script(kKnobDialog, [](PropertyMap& m) {
        edit(m, "namedAddress", "dev/amp/1/2/1/5/0/0/3");
        return int(QDialog::Accepted);
    });
    DialRig<> rig(QSize(33, 38));
    // A row set beforehand, so that the strip check at the end can tell the range's texts from the
    // sign pictures.
    rig.dial->setLowerSignIndex(4);
    rig.host.formatValue = [](const KXPRM_VAL& v) { return v.value.i32 < 0 ? QString("-6") : QString("+6"); };
    rig.dial->setPrmInfo(intInfo(-6, 6, 0));
    openInEditMode(rig);
    // The nine address fields are split in two, four and five. The extra parentheses keep the
    // commas inside the braces from being read as separate macro arguments.
    EXPECT_EQ(rig.host.assignments, (QList<QStringList>{{"dev/amp/1/2", "1/5/0/0/3"}}));
    // knobType is reported because a newly assigned parameter chooses the set from its range, here
    // -6 to +6; without a new address the set stays.
    EXPECT_EQ(rig.host.propertyReports, (QList<QStringList>{{"namedAddress", "changeNamedAddress", "knobType"}}));
    EXPECT_TRUE(rig.dial->changeNamedAddress());
    EXPECT_EQ(rig.dial->knobType(), 1);
    // The sign row gives way to the range's ends.
    QImage expected = emptySigns(33);
    QPainter(&expected).drawImage(0, 0, labels("-6", "+6", 33));
    rig.dial->setShownSelectFrame(false);
    EXPECT_EQ(rig.signStrip(), expected);
}

TEST(DialProperty, OpeningRunsTheKnobDialogOnTheDial)
{
    DialRig<> rig;
    rig.dial->setPrmInfo(intInfo(0, 10, 1));
    int runs = 0;
    setPropertyDialogRunner([&](QDialog* d) {
        ++runs;
        EXPECT_NE(qobject_cast<KXEDialProperty*>(d), nullptr);
        EXPECT_EQ(d->parentWidget(), rig.dial);
        EXPECT_EQ(d->windowTitle(), "Knob Properties");
        return int(QDialog::Rejected);
    });
    openInEditMode(rig);
    // The runner holds references to this test's locals, so it is removed before they go out of
    // scope.
    setPropertyDialogRunner({});
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(rig.host.prepareCount, 1);
    EXPECT_TRUE(rig.host.propertyReports.isEmpty());
}

TEST(DialConversion, ADialAsksAboutControlsOfItsOwnClass)
{
    // Declared first so that it is destroyed last: the dials on the stack must leave their parent
    // before it would delete its children.
    QWidget top;
    KXEDial dial(&top);
    KXEDial other(&top);
    KXEFsDial fs(&top);
    bool same = false;
    dial.widgetCategory(&other, 0, &same);
    EXPECT_TRUE(same);
    // The flag still holds true from the call before, so false here shows that the answer is
    // written.
    dial.widgetCategory(&fs, 0, &same);
    EXPECT_FALSE(same);
    dial.widgetCategory(nullptr, 0, &same);
    EXPECT_FALSE(same);
    dial.widgetCategory(&other, 0, nullptr);

    KXEFader fader(&top);
    fader.setKnobColor(Qt::yellow);
    fader.setGeometry(5, 6, 30, 120);
    // Place and width come from the fader, its height of 120 does not: the dial ends up 40 high.
    dial.setSrcWidget(&fader);
    EXPECT_EQ(dial.knobColor(), QColor(Qt::yellow));
    EXPECT_EQ(dial.geometry(), QRect(5, 6, 30, 40));
}
