// The group toggle button from forms against the stand-in host: status and
// look from every address, the clicks and the "All Off"/"All On" menu with
// the link report or the base report, the visibility rules by column and
// the property exchange.

#include "ButtonFixtures.h"
#include "GroupToggleButton.h"
#include "PropertyScript.h"

namespace {

const QString kGroupFirst = "_0_5_0_0_1_";
const QString kGroupSecond = "_1_5_0_0_1_";

// Form XML that binds a button to both addresses under link 7. With type 1 the button reports the
// joined address; types 2 and 3 report through the link.
QByteArray groupToggleProperties(int parameterType = 3)
{
    return "<property name=\"parameterType\"><number>" + QByteArray::number(parameterType)
           + "</number></property>"
             "<property name=\"linkID\"><number>7</number></property>"
             "<property name=\"templateNamedAddressList\"><stringlist><string>"
           + kGroupFirst.toUtf8() + "</string><string>" + kGroupSecond.toUtf8() + "</string></stringlist></property>";
}

// The button has its addresses from the start but gets its values only from describe, so a test
// calls that before it looks at the status or clicks.
struct GroupForm : ButtonForm {
    explicit GroupForm(int parameterType = 3)
        : ButtonForm(oneButton("KXEGroupToggleButton", QSize(60, 20), groupToggleProperties(parameterType)))
    {
    }
    KXEGroupToggleButton* toggle() const { return button<KXEGroupToggleButton>(); }
    // Both addresses over 0..max at their values.
    void describe(int first, int second, int max = 1, unsigned flags = 0, unsigned secondExFlags = 0) const
    {
        // Each address gets its own description under its index. The role flags go to the second
        // address only, so a test can restrict one member and see whether the whole button
        // follows.
        toggle()->setProperty("prmInfoList", indexedInfo(0, intInfo(0, max, first, QString(), flags), "0"));
        toggle()->setProperty("prmInfoList",
                              indexedInfo(1, intInfo(0, max, second, QString(), flags, secondExFlags), "0"));
    }
};

} // namespace

// The status is 1 with both addresses at the maximum, 0 with both at zero and 2 otherwise. With
// max 2, the values 2 and 1 are a mix, since 1 is neither end. Reversing swaps the on and off
// colours but leaves the status number and the mix colour.
TEST(GroupToggleButton, StatusAndFaceFollowEveryAddress)
{
    const struct {
        const char* name;
        int first;
        int second;
        int max;
        bool reverse;
        int status;
        QColor body;
    } cases[] = {
        {"all on", 1, 1, 1, false, 1, QColor(0xFF, 0x66, 0x66)},
        {"all off", 0, 0, 1, false, 0, QColor(0x33, 0x33, 0x33)},
        {"mixed", 1, 0, 1, false, 2, QColor(255, 235, 51)},
        {"one between the ends", 2, 1, 2, false, 2, QColor(255, 235, 51)},
        {"reversed on shows off", 1, 1, 1, true, 1, QColor(0x33, 0x33, 0x33)},
        {"reversed mix stays mix", 0, 1, 1, true, 2, QColor(255, 235, 51)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        GroupForm form;
        KXEGroupToggleButton* b = form.toggle();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->namedAddress(), kGroupFirst + "/" + kGroupSecond);
        b->setReverseStatus(k.reverse);
        form.describe(k.first, k.second, k.max);
        EXPECT_EQ(b->buttonStatus(), k.status);
        EXPECT_EQ(bodyColour(b), k.body.rgb());
    }
    GroupForm form;
    EXPECT_EQ(form.toggle()->mixText(), "Mix");
}

// Off asks for the top, on for the bottom, a mix opens the menu; type 1
// reports the joined address, any other type the group's link.
TEST(GroupToggleButton, ClicksAndMenuReportByParameterType)
{
    // Reversal acts on the menu but not on a plain click. With status 1 a click sends 0 either
    // way, while "All On" sends 1, or 0 when reversed, because a reversed button shows off for the
    // value 1.
    const struct {
        const char* name;
        int parameterType;
        int first;
        int second;
        bool reverse;
        const char* choice;
        int value;
    } cases[] = {
        {"off", 3, 0, 0, false, nullptr, 1},
        {"on", 3, 1, 1, false, nullptr, 0},
        {"on, reversed", 3, 1, 1, true, nullptr, 0},
        {"mix, all on", 3, 1, 0, false, "All On", 1},
        {"mix, all off", 3, 1, 0, false, "All Off", 0},
        {"mix, all on reversed", 3, 1, 0, true, "All On", 0},
        {"mix, all off reversed", 3, 0, 1, true, "All Off", 1},
        {"solo item", 1, 0, 0, false, nullptr, 1},
        {"solo item, mix", 1, 1, 0, false, "All On", 1},
        {"link type 2", 2, 1, 1, false, nullptr, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        GroupForm form(k.parameterType);
        KXEGroupToggleButton* b = form.toggle();
        ASSERT_NE(b, nullptr);
        b->setReverseStatus(k.reverse);
        form.describe(k.first, k.second);
        click(b);
        // The menu exists only once a mix has been clicked; a click on an even state reports at
        // once and creates none.
        if (k.choice) {
            ASSERT_NE(b->menu(), nullptr);
            EXPECT_TRUE(b->menu()->isVisible());
            EXPECT_TRUE(form.host.reports.isEmpty() && form.host.relativeReports.isEmpty())
                << "a mix only opens the menu";
            QAction* item = menuItem(b->menu(), k.choice);
            ASSERT_NE(item, nullptr);
            item->trigger();
            // Triggering the action from code does not close the popup, so it is hidden by hand.
            b->menu()->hide();
        } else {
            EXPECT_EQ(b->menu(), nullptr);
        }
        if (k.parameterType == 1) {
            ASSERT_EQ(form.host.reports.size(), 1);
            EXPECT_TRUE(form.host.relativeReports.isEmpty());
            EXPECT_EQ(form.host.reports[0].address, kGroupFirst + "/" + kGroupSecond);
            EXPECT_EQ(form.host.reportedValues(), QList<int>{k.value});
        } else {
            ASSERT_EQ(form.host.relativeReports.size(), 1);
            EXPECT_TRUE(form.host.reports.isEmpty());
            const WidgetHost::RelativeReport& r = form.host.relativeReports[0];
            EXPECT_EQ(r.linkID, 7);
            EXPECT_EQ(int(r.value.value.i32), k.value);
            EXPECT_EQ(r.parameterType, k.parameterType);
            EXPECT_EQ(r.eventStatus, 0);
        }
        // Nothing here sends the requested value back, so the status must still be that of the
        // described values. With a maximum of 1, two equal values are themselves the status.
        EXPECT_EQ(b->buttonStatus(), k.first == k.second ? k.first : 2) << "only values coming back move it";
    }
}

TEST(GroupToggleButton, NoAddressOrAnOtherClickSendsNothing)
{
    // This button gets valid input but has no address. The bound one below has addresses but gets
    // a right click and the choice 5, for which nothing may be sent.
    ButtonForm form(oneButton("KXEGroupToggleButton"));
    auto* b = form.button<KXEGroupToggleButton>();
    ASSERT_NE(b, nullptr);
    click(b);
    b->selectedItem(KXEGroupToggleButton::AllOn);
    GroupForm bound;
    bound.describe(0, 0);
    click(bound.toggle(), Qt::RightButton);
    bound.toggle()->selectedItem(5);
    EXPECT_TRUE(form.host.relativeReports.isEmpty());
    EXPECT_TRUE(bound.host.relativeReports.isEmpty());
}

TEST(GroupToggleButton, EqualTextsAndColoursDoNotRepaint)
{
    GroupForm form;
    KXEGroupToggleButton* b = form.toggle();
    ASSERT_NE(b, nullptr);
    form.describe(0, 0);
    // Counting starts after the description, so a repaint caused by that is left out. "Off" and
    // this yellow are already in place, so setting them again must cost no paint.
    PaintCounter counter(b);
    b->setOffText("Off");
    b->setMixColor(QColor(255, 235, 51));
    EXPECT_EQ(counter.paints(), 0);
    b->setOffText("Down");
    EXPECT_EQ(counter.paints(), 1);
    b->hide();
    b->setOnText("Up");
    EXPECT_EQ(counter.paints(), 1);
    EXPECT_EQ(b->onText(), "Up") << "a hidden button stores the text";
}

// Column 0 holds every address: unavailable only when all are; the role's
// access over the column; edit mode enables. A solo item only comes back
// into view.
TEST(GroupToggleButton, StateFollowsTheColumn)
{
    // One member restricted for the role is enough to hide or lock the button, and edit mode
    // overrides both kinds of flag. An unavailable solo item differs from type 3 only in staying
    // enabled.
    const struct {
        const char* name;
        int parameterType;
        unsigned flags;
        unsigned secondExFlags;
        int editorType;
        bool editMode;
        bool enabled;
        bool shown;
    } cases[] = {
        {"usable", 3, 0, 0, 0, false, true, true},
        {"unavailable in an editor", 3, KXPrmFlag::Disabled, 0, 0, false, false, false},
        {"unavailable on a panel", 3, KXPrmFlag::Disabled, 0, 6, false, false, true},
        {"second hidden for the role", 3, 0, kRole1Hidden, 6, false, true, false},
        {"second read only for the role", 3, 0, kRole1ReadOnly, 6, false, false, true},
        {"edit mode", 3, KXPrmFlag::Disabled, kRole1ReadOnly, 6, true, true, true},
        {"solo item unavailable in an editor", 1, KXPrmFlag::Disabled, 0, 0, false, true, false},
        {"solo item unavailable on a panel", 1, KXPrmFlag::Disabled, 0, 6, false, true, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        GroupForm form(k.parameterType);
        KXEGroupToggleButton* b = form.toggle();
        ASSERT_NE(b, nullptr);
        // Editor type, edit mode and role are set before the description and the update signal, so
        // the state is worked out under them.
        form.host.editorType = k.editorType;
        form.host.editMode = k.editMode;
        emit form.host.setCurrentRoleID(1);
        form.describe(0, 0, 1, k.flags, k.secondExFlags);
        emit form.host.updateParam(1);
        EXPECT_EQ(b->isEnabled(), k.enabled);
        EXPECT_EQ(b->face().isEnabled(), k.enabled);
        EXPECT_EQ(b->isVisible(), k.shown);
        emit form.host.setCurrentRoleID(0);
    }

    GroupForm solo(1);
    // Hidden by hand first, so that only the update can bring it back.
    solo.toggle()->hide();
    solo.describe(0, 0);
    emit solo.host.updateParam(1);
    EXPECT_TRUE(solo.toggle()->isVisible()) << "usable again, the solo item shows";
    GroupForm dead(3);
    KXEGroupToggleButton* gone = dead.toggle();
    dead.describe(0, 0);
    // This button is usable and would otherwise show; the name alone keeps it out of view after
    // the update.
    gone->setObjectName("qt_dead_widget_toggle");
    emit dead.host.updateParam(1);
    EXPECT_FALSE(gone->isVisible());
}

// The values are a mix, which would show yellow; with the off status in use, the disabled face
// takes the off colour instead. darker(250) divides the brightness by 2.5, so 0x33, which is 51,
// becomes about 20.
TEST(GroupToggleButton, DimmedFaceWithOffStatusShowsOffWhateverTheStatus)
{
    GroupForm form;
    KXEGroupToggleButton* b = form.toggle();
    ASSERT_NE(b, nullptr);
    form.describe(1, 0);
    b->setUseOffStatus(true);
    b->setEnabled(false);
    EXPECT_EQ(bodyColour(b), QColor(0x33, 0x33, 0x33).darker(250).rgb());
}

TEST(GroupToggleButton, PropertiesOfferTheFaceAndReportWhatChanged)
{
    GroupForm form;
    KXEGroupToggleButton* b = form.toggle();
    ASSERT_NE(b, nullptr);
    // Setting the property status opens the dialog and this script answers for it, so the script
    // must exist before that call.
    PropertyScript script("KXEButtonPropertyDlg", [](PropertyMap& map) {
        map["mixText"] = {QStringLiteral("Some"), true};
        map["height"] = {30, true};
        map["offButtonColor"] = {QColor(Qt::blue), true};
        return int(QDialog::Accepted);
    });
    b->setPropertyStatus(true);
    EXPECT_EQ(script.runs, 1);
    EXPECT_EQ(script.offered, (QStringList{"font", "height", "mixButtonColor", "mixText", "offButtonColor", "offText",
                                           "onButtonColor", "onText", "width"}));
    EXPECT_EQ(form.host.prepareCount, 1);
    // The new height is reported as "size": 60 by 20 becomes 60 by 30 with the width untouched.
    // One report names the three changes and none of the other entries offered.
    EXPECT_EQ(form.host.propertyReports, QList<QStringList>{(QStringList{"size", "mixText", "offButtonColor"})});
    EXPECT_EQ(b->mixText(), "Some");
    EXPECT_EQ(b->size(), QSize(60, 30));
    EXPECT_EQ(b->offColor(), QColor(Qt::blue));
    EXPECT_TRUE(b->propertyStatus());
}
