/*
 * Drives delay and sampling-rate faders through descriptors, rates and unit values, then the
 * exchange of properties between a fader and its dialog. Scale tests send the posted layout
 * request themselves, because labels and the scale's cache key are renewed only by a layout.
 * Dialog tests install a runner that stands in for the user, switch the host to edit mode and set
 * a property that opens the dialog. The runner edits the offered map and returns the dialog's
 * result, after which the tests read the fader and what the host recorded. The runner is shared by
 * the whole program, so each test that sets one clears it again.
 */
#include "FaderFixtures.h"
#include "FaderPropertyDlg.h"
#include "PropertyDialogRegistry.h"
#include "PropertyMapDialog.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// ---- sampling-rate and delay faders ----

const QString kDelayAddress = QStringLiteral("_0_7_0_0_1_");
// Belongs to the third entry of the address list DelayRig sets, with "_0" in front. That entry is
// sub-range 2, which holds the unit.
const QString kUnitAddress = QStringLiteral("_0_7_0_0_4_");

// A delay fader over 0 to 1 s in microseconds whose scale is in `unit`.
struct DelayRig : FaderRig<KXEDelayFader> {
    explicit DelayRig(int unit, int notchNumber = 0, const char* maximum = "1000000")
        : FaderRig<KXEDelayFader>(0, notchNumber)
    {
        // Replaces the address the base rig has already given the fader.
        fader->setNamedAddress(kDelayAddress);
        fader->setPrmInfo(prmInfoList(6, "0", maximum, "0", "1", "0"));
        fader->setNamedAddressListStr(QStringLiteral("_7_0_0_2_,_7_0_0_3_,_7_0_0_4_"));
        // Wider than the six units, to reach one that does not exist.
        fader->setPrmInfoList(QStringList{"2"} + prmInfoList(3, "0", "9", "0", "1", QString::number(unit)));
        // The setters only post a request for layout; without this call the labels would not match
        // the descriptors just given.
        layout();
    }
};

TEST(DelayFader, ItsScaleIsInTheDelayUnit)
{
    struct Case {
        const char* name;
        int unit;
        int notchNumber;
        QStringList labels;
        // Rows that leave this out span one second, given in microseconds.
        const char* maximum = "1000000";
    };
    // Labels run from the maximum down, and a notch count of n adds n labels between the two ends.
    // One second reads 48000 samples, 1000 ms or 343.6 m. The long row is 4000000 ms, which has
    // seven digits and so appears as 4e+06. Units count from 0, so 6 is the first that does not
    // exist and leaves both labels blank.
    const Case cases[] = {
        // Samples count at 48000 per second until the host gives the rate.
        {"samples", 1, 0, {"48000", "0"}},
        {"milliseconds", 0, 1, {"1000", "500", "0"}},
        {"metres", 2, 0, {"343.6", "0"}},
        {"no unit", 6, 0, {"", ""}},
        // Past 32 bits in the middle: 4000 s times the notch count.
        {"long", 0, 3, {"4e+06", "3e+06", "2e+06", "1e+06", "0"}, "4000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DelayRig rig(c.unit, c.notchNumber, c.maximum);
        EXPECT_EQ(rig.labels(), c.labels);
    }
}

TEST(DelayFader, ANewRateOrUnitRegeneratesTheScale)
{
    DelayRig rig(1);
    rig.fader->setFs(96000);
    rig.layout();
    EXPECT_EQ(rig.labels(), (QStringList{"96000", "0"}));
    // A key is present while the generated scale is current. A change that affects the scale
    // empties it until the next layout, which lets the test tell a real change from a repeated
    // value.
    const QString key = rig.fader->scaleCacheKey();
    EXPECT_FALSE(key.isEmpty());

    // The unit's current value again changes nothing.
    rig.fader->setValueStr(valueStr(kUnitAddress, "1", "SAMPLE"));
    EXPECT_EQ(rig.fader->scaleCacheKey(), key);
    rig.fader->setValueStr(valueStr(kUnitAddress, "0", "msec"));
    EXPECT_TRUE(rig.fader->scaleCacheKey().isEmpty());
    rig.layout();
    EXPECT_EQ(rig.labels(), (QStringList{"1000", "0"}));

    // Both properties read back as empty lists, although descriptors and values have been handed
    // to the fader by now.
    EXPECT_TRUE(rig.fader->property("prmInfoList").toStringList().isEmpty());
    EXPECT_TRUE(rig.fader->property("valueString").toStringList().isEmpty());
}

TEST(DelayFader, StrayDescriptorsAndAddressListsAreHarmless)
{
    FaderRig<KXEDelayFader> rig;
    rig.fader->setPrmInfoList(QStringList{"0"} + pixelInfo(1));
    // Sub-ranges do not exist until an address list arrives, so the descriptor for index 0 sent
    // before it is dropped.
    EXPECT_EQ(rig.fader->subRange(0), nullptr);
    rig.fader->setNamedAddressListStr(QStringLiteral("_7_0_0_2_"));
    ASSERT_NE(rig.fader->subRange(2), nullptr);
    // One past the last index, a negative one and text that is no number: none may reach a
    // sub-range, so those looked at below stay invalid.
    for (const char* index : {"3", "-1", "x"})
        rig.fader->setPrmInfoList(QStringList{index} + pixelInfo(1));
    EXPECT_FALSE(rig.fader->subRange(0)->isValid());
    EXPECT_FALSE(rig.fader->subRange(2)->isValid());
}

TEST(FsFader, TheScaleColumnIsAtLeast25WideWhenVertical)
{
    // Labels "0" and "1" are far narrower than 25 pixels.
    FaderRig<KXEFsFader> vertical;
    vertical.describe(prmInfoList(3, "0", "1", "0", "1", "0"));
    EXPECT_EQ(vertical.fader->scaleRect().width(), KXEFsFader::kMinScaleWidth);
    FaderRig<KXEFsFader> horizontal(1);
    horizontal.describe(prmInfoList(3, "0", "1", "0", "1", "0"));
    // A horizontal fader has its scale above the groove, which therefore starts where the scale's
    // height ends. The minimum applies to the width of a vertical scale only, so this height may
    // stay below it.
    EXPECT_EQ(horizontal.fader->grooveRect().y(), horizontal.fader->scaleRect().height());
    EXPECT_LT(horizontal.fader->scaleRect().height(), KXEFsFader::kMinScaleWidth);

    // The stored rate again does nothing; a new one regenerates, outside edit
    // mode too.
    const QString key = vertical.fader->scaleCacheKey();
    // No rate has been given to this fader yet, so 0 equals the stored one and the key survives.
    vertical.fader->setFs(0);
    EXPECT_EQ(vertical.fader->scaleCacheKey(), key);
    vertical.fader->setFs(44100);
    EXPECT_TRUE(vertical.fader->scaleCacheKey().isEmpty());
}

// ---- property exchange ----

// The runner plays the user on the slider dialog's map: it remembers what
// the fader offered and changes the map as a user would.
struct DialogScript {
    QStringList offered;
    std::function<int(PropertyMap&)> act;

    DialogScript()
    {
        setPropertyDialogRunner([this](QDialog* d) {
            PropertyMap* map = qobject_cast<PropertyMapDialog*>(d)->propertyMap();
            // Read before act runs, because change() adds a key that was not offered.
            offered = map->keys();
            return act(*map);
        });
    }
    // The runner holds this object's address, so it must go before the object does; copying is
    // disabled for the same reason.
    ~DialogScript() { setPropertyDialogRunner({}); }
    Q_DISABLE_COPY(DialogScript)
};

void change(PropertyMap& map, const char* key, const QVariant& value)
{
    // The true marks the entry as changed by the user. Indexing inserts a missing key, so a test
    // can also force in an entry the fader never offered.
    map[key] = {value, true};
}

template <class F>
void openInEditMode(FaderRig<F>& rig)
{
    // Edit mode and the select frame come first, as the property write opens the dialog. The
    // runner answers within that call, so results can be read as soon as this returns.
    rig.host.editMode = true;
    rig.fader->setShownSelectFrame(true);
    rig.fader->setProperty("propertyStatus", true);
}

} // namespace

TEST(FaderProperty, OnlyWhatTheUserChangedIsAppliedAndReported)
{
    struct Case {
        const char* name;
        std::function<int(PropertyMap&)> act;
        QList<QStringList> reported;
        QSize size;
    };
    const QSize before(60, kTestLength);
    const Case cases[] = {
        {"colours",
         [](PropertyMap& m) {
             change(m, "baseColor", QColor(1, 2, 3));
             change(m, "thumbColor", QColor(4, 5, 6));
             return int(QDialog::Accepted);
         },
         {{"baseColor", "thumbColor"}},
         before},
        {"same size",
         [&](PropertyMap& m) {
             // Flagged as changed but equal to the present size, so the fader has nothing to apply
             // and reports nothing.
             change(m, "width", before.width());
             change(m, "height", before.height());
             return int(QDialog::Accepted);
         },
         {},
         before},
        {"new height",
         [](PropertyMap& m) {
             // Only the height is flagged; the width stays 60, and the host hears of it as "size".
             change(m, "height", 150);
             return int(QDialog::Accepted);
         },
         {{"size"}},
         QSize(60, 150)},
        {"cancelled",
         [](PropertyMap& m) {
             change(m, "baseColor", QColor(1, 2, 3));
             return int(QDialog::Rejected);
         },
         {},
         before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScript script;
        script.act = c.act;
        FaderRig<> rig;
        rig.describe(pixelInfo(10));
        openInEditMode(rig);
        // The host is told to prepare once per opening, even when the dialog is then cancelled.
        EXPECT_EQ(rig.host.prepareCount, 1);
        EXPECT_EQ(rig.host.propertyReports, c.reported);
        EXPECT_EQ(rig.fader->size(), c.size);
        const bool coloured = QString(c.name) == "colours";
        EXPECT_EQ(rig.fader->baseColor(), coloured ? QColor(1, 2, 3) : QColor(102, 102, 102));
        EXPECT_EQ(rig.fader->knobColor(), coloured ? QColor(4, 5, 6) : QColor(Qt::white));
    }
}

TEST(FaderProperty, OnlyAPlainFaderOffersItsParameter)
{
    struct Case {
        const char* name;
        std::function<KXEBaseSlider*(QWidget*)> make;
        const char* parameterName;
        bool offersAddress;
    };
    const Case cases[] = {
        {"fader", [](QWidget* p) { return new KXEFader(p, "f"); }, "Gain", true},
        {"host's parameter", [](QWidget* p) { return new KXEFader(p, "f"); }, "_Gain", false},
        {"sampling-rate fader", [](QWidget* p) { return new KXEFsFader(p, "f"); }, "Gain", false},
        {"delay fader", [](QWidget* p) { return new KXEDelayFader(p, "f"); }, "Gain", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScript script;
        script.act = [](PropertyMap&) { return int(QDialog::Rejected); };
        QWidget top;
        KXEBaseSlider* fader = c.make(&top);
        WidgetHost host;
        host.editMode = true;
        host.attach(fader);
        QStringList info = pixelInfo(1);
        // Entry 8 of a descriptor is the parameter's name. A leading underscore marks it as the
        // host's own, and then a plain fader offers neither address nor name.
        info[8] = QString::fromLatin1(c.parameterName);
        fader->setPrmInfo(info);
        fader->setShownSelectFrame(true);
        fader->setProperty("propertyStatus", true);
        EXPECT_EQ(script.offered.contains("namedAddress"), c.offersAddress);
        EXPECT_EQ(script.offered.contains("prmName"), c.offersAddress);
        EXPECT_TRUE(script.offered.contains("notchNumber"));
        EXPECT_TRUE(script.offered.contains("thumbSize"));
    }
}

TEST(FaderProperty, ANewParameterIsAssignedThroughTheHost)
{
    DialogScript script;
    script.act = [](PropertyMap& m) {
        change(m, "namedAddress", "dev/amp/1/2/1/5/0/0/3");
        return int(QDialog::Accepted);
    };
    FaderRig<> rig;
    rig.describe(pixelInfo(10));
    openInEditMode(rig);
    // The nine-part address is split after its fourth part, and the host gets the two halves.
    EXPECT_EQ(rig.host.assignments, (QList<QStringList>{{"dev/amp/1/2", "1/5/0/0/3"}}));
    EXPECT_EQ(rig.host.propertyReports, (QList<QStringList>{{"namedAddress", "changeNamedAddress"}}));
    EXPECT_TRUE(rig.fader->changeNamedAddress());
}

TEST(FaderProperty, OpensTheSliderDialogOwnedByTheFader)
{
    FaderRig<> rig;
    rig.describe(pixelInfo(10));
    QDialog* shown = nullptr;
    setPropertyDialogRunner([&](QDialog* d) {
        shown = d;
        EXPECT_NE(qobject_cast<KXEFaderPropertyDlg*>(d), nullptr);
        EXPECT_EQ(d->parentWidget(), rig.fader);
        EXPECT_EQ(d->windowTitle(), "Slider Properties");
        return int(QDialog::Rejected);
    });
    openInEditMode(rig);
    // Cleared by hand, since the runner refers to local variables of this test.
    setPropertyDialogRunner({});
    EXPECT_NE(shown, nullptr);
    EXPECT_EQ(rig.host.prepareCount, 1);
    EXPECT_TRUE(rig.host.propertyReports.isEmpty());
}

TEST(FaderProperty, NotchNumberIsOfferedOnlyForOrdinaryScales)
{
    DialogScript script;
    script.act = [](PropertyMap& m) {
        // Puts the entry in although it was not offered. The fader must ignore it: its notch
        // number stays 0 and no report goes out.
        change(m, "notchNumber", 4);
        return int(QDialog::Accepted);
    };
    FaderRig<> rig;
    rig.describe(prmInfoList(10, "20", "20000", "20", "1", "20", KXPrmFlag::LogFrequency));
    openInEditMode(rig);
    EXPECT_FALSE(script.offered.contains("notchNumber"));
    EXPECT_EQ(rig.fader->notchNumber(), 0);
    EXPECT_TRUE(rig.host.propertyReports.isEmpty());
}
