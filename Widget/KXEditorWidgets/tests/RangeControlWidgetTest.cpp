/*
 * Checks the behaviour shared by controls that are bound to a host: reporting a change, returning
 * to the confirmed value, and deriving the enabled and shown state from flags, role and edit mode.
 * A user's change goes out as a report while the control falls back to its old value, and only the
 * host's value string moves it. The user role is shared by all bound controls, so tests that
 * change it set it back to 0 at the end. Frames, mouse handling and the queries to the host are
 * covered as well.
 */
#include "ControlFixtures.h"
#include "WidgetHost.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

const QString kBoundAddress = QStringLiteral("_1_0_0_0_0_");

// A bound control described as a type-3 parameter at 10, in [-100, 100].
struct BoundSetup {
    QWidget parent;
    // Owned by the parent widget, which is declared first and so outlives the host.
    BoundControl* control = new BoundControl(&parent, "control");
    WidgetHost host;

    // Passing false leaves the control without a host, for the tests in which nobody receives or
    // answers.
    explicit BoundSetup(bool connectHost = true)
    {
        if (connectHost) {
            // A constructor cannot hold a fatal gtest assertion, so a failed attach is recorded
            // and the setup goes on.
            EXPECT_TRUE(host.attach(control));
        }
        control->setNamedAddress(kBoundAddress);
        control->setIdList({"id1", "id2"});
        control->setPrmInfo(intInfo(-100, 100, 10));
    }
};

} // namespace

TEST(BoundWidget, UserChangeIsReportedOnceAndShownOnlyWhenConfirmed)
{
    BoundSetup s;
    s.control->setValue(20);

    ASSERT_EQ(s.host.reports.size(), 1);
    const WidgetHost::Report& r = s.host.reports.first();
    EXPECT_EQ(r.address, kBoundAddress);
    EXPECT_EQ(r.ids, QStringList({"id1", "id2"}));
    EXPECT_EQ(r.value.type, KXPrmType::Int32);
    EXPECT_EQ(r.value.value.i32, 20);
    EXPECT_EQ(r.fixed, 0);
    EXPECT_EQ(s.control->value(), 10) << "the control keeps the confirmed value";

    // The address matches the control's own, so this acts as the host's confirmation and sets both
    // value and text.
    s.control->setValueStr(valueStr(kBoundAddress, "20", "20 dB"));
    EXPECT_EQ(s.control->value(), 20);
    EXPECT_EQ(s.control->valueText(), "20 dB");
    EXPECT_EQ(s.control->valueStringList(), valueStr(kBoundAddress, "20", "20 dB"));
    EXPECT_EQ(s.host.reports.size(), 1) << "a confirmed value is not reported back";

    // A press is under way while the user drags: the report says so.
    sendMouse(s.control, QEvent::MouseButtonPress, Qt::LeftButton, {1, 1});
    s.control->addLine();
    sendMouse(s.control, QEvent::MouseButtonRelease, Qt::LeftButton, {1, 1});
    ASSERT_EQ(s.host.reports.size(), 2);
    EXPECT_EQ(s.host.reports.last().fixed, 1);
    // One line step up from the confirmed 20. The earlier attempt left nothing behind that could
    // add to it.
    EXPECT_EQ(s.host.reports.last().value.value.i32, 21);
}

TEST(BoundWidget, ChangesThatCannotBeSentStillReturnToTheConfirmedValue)
{
    // No host at all: every step of a drag returns to the value it started at.
    BoundSetup alone(false);
    // Drops what the setup itself recorded, so that the final check sees the drag steps alone.
    alone.control->valueHooks.clear();
    for (int i = 0; i < 3; ++i) {
        alone.control->addLine();
        EXPECT_EQ(alone.control->value(), 10);
    }
    EXPECT_TRUE(alone.control->valueHooks.isEmpty());

    BoundSetup blocked;
    // Blocked signals keep the report from reaching the attached host, yet the value must still go
    // back.
    blocked.control->blockSignals(true);
    blocked.control->setValue(50);
    blocked.control->blockSignals(false);

    BoundSetup unnamed;
    unnamed.control->setNamedAddress(QString());
    unnamed.control->setValue(50);

    BoundSetup incomplete;
    QStringList broken = intInfo(-100, 100, 10);
    // One field that is no number makes the whole description unusable for reporting.
    broken[9] = "x";
    incomplete.control->setPrmInfo(broken);
    incomplete.control->setValue(50);

    for (BoundSetup* s : {&blocked, &unnamed, &incomplete}) {
        EXPECT_TRUE(s->host.reports.isEmpty());
        EXPECT_EQ(s->control->value(), 10);
    }
}

TEST(BoundWidget, FlagsDecideEnabledAndShown)
{
    struct Case {
        const char* what;
        unsigned flags;
        unsigned exFlags;
        int online;
        bool editMode;
        const char* name;
        bool enabled;
        bool shown;
    };
    const Case cases[] = {
        {"plain", 0, 0, 0, false, "control", true, true},
        {"parameter disabled", 0x1000000, 0, 0, false, "control", false, true},
        {"offline state 2", 0, 0, 2, false, "control", false, true},
        {"other online state", 0, 0, 1, false, "control", true, true},
        {"role read only", 0, kRole1ReadOnly, 0, false, "control", false, true},
        {"role hidden", 0, kRole1Hidden, 0, false, "control", true, false},
        {"dead widget", 0, 0, 0, false, "qt_dead_widget_3", true, false},
        {"extra flag 0x1000", 0, 0x1000, 0, false, "control", false, true},
        {"extra flag 0x2000", 0, 0x2000, 0, false, "control", false, true},
        {"edit mode enables a disabled parameter", 0x1000000, 0x1000, 2, true, "control", true, true},
        {"edit mode enables, role still hides", 0, kRole1Hidden, 0, true, "control", true, false},
        {"edit mode keeps a dead widget hidden", 0x1000000, 0, 0, true, "qt_dead_widget_3", true, false},
    };
    QWidget parent;
    BoundControl roleSetter(&parent);
    // The role is static state, so setting it through this extra control applies to each control
    // built in the loop.
    roleSetter.setCurrentRoleID(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoundControl control(&parent, c.name);
        WidgetHost host;
        host.editMode = c.editMode;
        ASSERT_TRUE(host.attach(&control));
        control.setNamedAddress(kBoundAddress);
        control.setOnlineFlag(c.online);
        // The description comes last because setting it evaluates the flags. Host, address and
        // online state have to be in place by then.
        control.setPrmInfo(intInfo(0, 10, 5, QString(), c.flags, c.exFlags));
        EXPECT_EQ(control.isEnabled(), c.enabled);
        // The parent is never shown, so isVisible() would be false in each case. isHidden() tells
        // only whether the control itself was hidden.
        EXPECT_EQ(!control.isHidden(), c.shown);
    }
    // The role outlives this test, and the following ones expect role 0.
    roleSetter.setCurrentRoleID(0);
}

TEST(BoundWidget, RoleIsSharedByEveryBoundControl)
{
    BoundSetup a;
    BoundSetup b;
    b.control->setPrmInfo(intInfo(0, 10, 5, QString(), 0, kRole1Hidden));
    EXPECT_FALSE(b.control->isHidden()) << "role 0 has full access";

    // Only a's host tells its control, by the editor's signature text.
    emit a.host.setCurrentRoleID(1);
    EXPECT_EQ(KXERangeControlWidget::currentRole(), 1u);
    EXPECT_FALSE(b.control->isHidden()) << "setting the role re-checks nothing";
    // A role change takes effect on a control only when its flags are evaluated again.
    b.control->checkFlags();
    EXPECT_TRUE(b.control->isHidden());

    // Set through the other control this time, which also leaves role 0 for the tests that follow.
    b.control->setCurrentRoleID(0);
    b.control->checkFlags();
    EXPECT_FALSE(b.control->isHidden());
}

TEST(BoundWidget, LinkFrameLiesOnePixelInsideTheSelectionFrame)
{
    BoundSetup s;
    s.control->resize(20, 10);
    const QColor selection(255, 0, 128);
    const QColor link(0, 255, 128);

    s.control->setShownPrmLinkFrame(true);
    QImage image = s.control->grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0), link);
    EXPECT_EQ(image.pixelColor(19, 9), link);

    s.control->setShownSelectFrame(true);
    // Each frame has its own bit, so both together give 3.
    EXPECT_EQ(s.control->frameFlags(), 3);
    EXPECT_TRUE(s.control->property("drawSelectFrame").toBool());
    image = s.control->grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0), selection);
    EXPECT_EQ(image.pixelColor(19, 9), selection);
    // With both frames on, the link frame moves from the edge to one pixel inside it. Each is one
    // pixel wide, so (2, 2) shows neither.
    EXPECT_EQ(image.pixelColor(1, 1), link);
    EXPECT_EQ(image.pixelColor(18, 8), link);
    EXPECT_NE(image.pixelColor(2, 2), link);
    EXPECT_NE(image.pixelColor(2, 2), selection);
}

TEST(BoundWidget, MouseFollowsEditModeAndTheSelection)
{
    BoundSetup s;
    s.control->setPrmInfo(intInfo(0, 10, 5, QString(), 0x1000000));
    s.host.editMode = true;
    // The control does not notice that the host's edit mode has changed until its flags are
    // evaluated again.
    s.control->checkFlags();
    EXPECT_TRUE(s.control->isEnabled()) << "selectable in edit mode";

    sendMouse(s.control, QEvent::MouseButtonPress, Qt::LeftButton, {1, 1});
    EXPECT_EQ(s.control->fixedStatus(), 0) << "a press in edit mode starts no change";
    sendMouse(s.control, QEvent::MouseButtonRelease, Qt::LeftButton, {1, 1});

    sendMouse(s.control, QEvent::MouseButtonDblClick, Qt::LeftButton, {1, 1});
    EXPECT_EQ(s.control->propertyOpens, 0) << "not selected yet";
    // Edit mode alone is not enough: a double click opens the properties only while the selection
    // frame is shown.
    s.control->setShownSelectFrame(true);
    sendMouse(s.control, QEvent::MouseButtonDblClick, Qt::LeftButton, {1, 1});
    EXPECT_EQ(s.control->propertyOpens, 1);
}

TEST(BoundWidget, QueriesFallBackWhenTheHostDoesNotAnswer)
{
    KXPRM_VAL v = typedVal(KXPrmType::Int32, 7);

    BoundSetup alone(false);
    // Without an answer the queries yield type 0, no edit mode and the bare number as text.
    EXPECT_EQ(alone.control->queryEditorType(), 0);
    EXPECT_FALSE(alone.control->queryEditMode());
    EXPECT_EQ(alone.control->queryValueText(v), "7");

    BoundSetup hosted;
    hosted.host.editorType = 6;
    hosted.host.editMode = true;
    hosted.host.displayText = "7.0 dB";
    EXPECT_EQ(hosted.control->queryEditorType(), 6);
    EXPECT_TRUE(hosted.control->queryEditMode());
    EXPECT_EQ(hosted.control->queryValueText(v), "7.0 dB");
    hosted.host.displayText.clear();
    EXPECT_EQ(hosted.control->queryValueText(v), "7") << "an empty answer falls back";
}

TEST(BoundWidget, OnlineStateIsLookedUpByTheAddressesFirstNumber)
{
    QWidget parent;
    BoundControl control(&parent);
    control.setNamedAddress("_3_0_1_4_2_");
    // Entries read number/state, and the number must match in full: "33/1" is not taken for 3. An
    // entry without a slash or with a state that is no number gives -1, as an empty list does.
    EXPECT_EQ(control.onlineStateFromList({"2/1", "3/3"}), 3);
    EXPECT_EQ(control.onlineStateFromList({"3/x"}), -1);
    EXPECT_EQ(control.onlineStateFromList({"33/1", "3"}), -1);
    EXPECT_EQ(control.onlineStateFromList({}), -1);
}
