// The scheduler window's targets, limits, editing, rights and files.

#include "SchedulerDocSupport.h"
#include "SchedulerTestSupport.h"

#include "EventTexts.h"
#include "GuidPath.h"
#include "ScheduleFileNames.h"
#include "SharedGuids.h"
#include "TestPaths.h"
#include "WidgetTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kSetScheduler = guidToString(DocGuid::SetScheduler);

// The requests of the Translator stand-in as their paths.
QStringList requestPaths(const TranslatorFake& translator)
{
    QStringList paths;
    for (const QString& request : translator.requests) {
        const QStringList parts = request.split(QLatin1Char('|'));
        // A request is cut at its bars: the SetScheduler id followed by a path becomes that path,
        // while a request of another operation stays whole. A stray request therefore breaks the
        // comparison with the expected paths instead of being dropped.
        paths << (parts.value(0) == kSetScheduler ? parts.value(1) : request);
    }
    return paths;
}

} // namespace

// Two plain devices give two targets, and adding works on the one chosen in the combo box. After
// OK the first file is present but holds no events, and the second holds "Morning".
TEST_F(SchedulerFixture, DevicesWithoutAmplifiersAreTargetsOfTheirOwn)
{
    addPlainDevice(1, QStringLiteral("Rack A"));
    addPlainDevice(2, QStringLiteral("Rack B"));
    answers = {QStringLiteral("Morning")};
    auto window = openWindow();

    EXPECT_EQ(window->comboBoxAmp->count(), 2);
    ASSERT_EQ(window->store().targets().size(), 2u);
    for (const auto& target : window->store().targets())
        EXPECT_EQ(target->isDevice, 1);
    window->comboBoxAmp_activated(1);
    EXPECT_EQ(guidToString(window->selectedTarget()), deviceId(2));
    window->pushButtonAdd->click();
    EXPECT_EQ(column(*window, EventSchedulerDlg::ColName), QStringList{"Morning"});
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(filePath(deviceKey(1))).path())) << "opening makes the folders";
    EXPECT_FALSE(QFileInfo::exists(filePath(deviceKey(1))));

    window->pushButtonOK->click();
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_NE(filePath(deviceKey(1)), filePath(deviceKey(2)));
    // fileEvents gives "<missing>" for a file it cannot read, so an empty list proves that a
    // readable schedule without events was written for Rack A as well.
    EXPECT_EQ(fileEvents(deviceKey(1)), QStringList());
    EXPECT_EQ(fileEvents(deviceKey(2)), QStringList{"Morning"});
    EXPECT_EQ(requestPaths(translator), (QStringList{deviceKey(1), deviceKey(2)}));
}

// Amplifier 1 starts with two events in its file, amplifier 2 with no file at all. Switching
// between them must keep the entries of the one out of view, because OK writes both targets and
// not just the one shown.
TEST_F(SchedulerFixture, TwoAmplifiersOneWithoutEventsGiveTwoFilesInEntryOrder)
{
    addControlDevice(1, QStringLiteral("Control"), {1, 2});
    writeEvents(ampKey(1, 1), {{QStringLiteral("On"), 1, 1, {yearException(2030)}}, {QStringLiteral("Off"), 0, 0, {}}});
    const QByteArray before = fileBytes(ampKey(1, 1));
    // Without this check two failed reads, both empty, would pass as an unchanged file at the end.
    ASSERT_FALSE(before.isEmpty());
    auto window = openWindow();

    // The control device's own first amplifier record is no target.
    EXPECT_EQ(window->comboBoxAmp->count(), 2);
    EXPECT_EQ(guidToString(window->selectedTarget()), ampId(1));
    EXPECT_EQ(column(*window, EventSchedulerDlg::ColNumber), (QStringList{"001", "002"}));
    EXPECT_EQ(column(*window, EventSchedulerDlg::ColOperation), (QStringList{"Power On", "Standby"}));
    EXPECT_EQ(row(*window, 0)->checkState(0), Qt::Checked);
    EXPECT_EQ(row(*window, 1)->checkState(0), Qt::Unchecked);
    // The model allows four exceptions and "On" uses one: 4 - 1 = 3. The budget is counted per
    // target, so amplifier 2 below has its full four.
    EXPECT_EQ(window->availableExceptions(), 3);
    window->listViewEvent->setCurrentItem(row(*window, 0));
    window->listViewEvent_pressed(row(*window, 0));
    window->pushButtonCopy->click();
    window->comboBoxAmp_activated(1);
    EXPECT_EQ(guidToString(window->selectedTarget()), ampId(2));
    EXPECT_EQ(window->listViewEvent->topLevelItemCount(), 0);
    EXPECT_EQ(window->availableExceptions(), 4);
    // The row buttons stay as they were, with no row to act on.
    for (QPushButton* button : {window->pushButtonEdit, window->pushButtonRemove, window->pushButtonPaste}) {
        // The click has to reach the handler: on a disabled button click() does nothing, and the
        // loop would prove nothing.
        ASSERT_TRUE(button->isEnabled());
        button->click();
    }
    // The store still holds amplifier 1's two events while the list shows amplifier 2's none.
    EXPECT_EQ(window->store().entries().size(), 2);
    EXPECT_EQ(window->listViewEvent->topLevelItemCount(), 0);

    window->pushButtonOK->click();
    EXPECT_EQ(fileBytes(ampKey(1, 1)), before) << "read and written again unchanged";
    EXPECT_EQ(fileEvents(ampKey(1, 2)), QStringList());
    EXPECT_EQ(requestPaths(translator), (QStringList{ampKey(1, 1), ampKey(1, 2)}));
}

// The limit counts rows: with evtmax 3, Add stays on at two rows, goes off at three and comes back
// after a removal. Four answers serve four clicks, and the empty one cancels, so three rows
// result.
TEST_F(SchedulerFixture, AddFollowsTheEventLimitAndRemovalRenumbers)
{
    addPlainDevice(1, QStringLiteral("Rack"));
    answers = {QStringLiteral("One"), QString(), QStringLiteral("Two"), QStringLiteral("Three")};
    auto window = openWindow();
    ASSERT_EQ(window->evtmax(), 3u);
    ASSERT_TRUE(window->pushButtonAdd->isEnabled());
    window->pushButtonAdd->click();
    window->pushButtonAdd->click(); // cancelled: no row
    window->pushButtonAdd->click();
    EXPECT_TRUE(window->pushButtonAdd->isEnabled());
    window->pushButtonAdd->click();
    EXPECT_EQ(column(*window, EventSchedulerDlg::ColNumber), (QStringList{"001", "002", "003"}));
    EXPECT_FALSE(window->pushButtonAdd->isEnabled()) << "three rows reach evtmax";

    // Index 1 is "Two". Its removal moves "Three" from 003 to 002: a number is the row's position,
    // not a lasting id of the event.
    window->listViewEvent->setCurrentItem(row(*window, 1));
    window->listViewEvent_pressed(row(*window, 1));
    EXPECT_TRUE(window->pushButtonRemove->isEnabled());
    window->pushButtonRemove->click();
    EXPECT_EQ(column(*window, EventSchedulerDlg::ColNumber), (QStringList{"001", "002"}));
    EXPECT_EQ(column(*window, EventSchedulerDlg::ColName), (QStringList{"One", "Three"}));
    EXPECT_TRUE(window->pushButtonAdd->isEnabled());
    EXPECT_EQ(window->store().entries().size(), 2);
}

// Two outcomes are told apart: when no description can be read, the limits of the target shown
// before stay in force, but a description that is read and has no evtmax sets the limit to 0.
TEST_F(SchedulerFixture, ADescriptionThatCannotBeReadKeepsThePreviousLimits)
{
    // The devices are listed in label order; the first shown has the limits.
    addPlainDevice(1, QStringLiteral("A"));
    const struct {
        const char* what;
        QString model;
        unsigned evtmax;
    } cases[] = {
        {"no description", QStringLiteral("Unknown"), 3},
        {"a model that is no plain name", QStringLiteral("../Devices/SchedAmp"), 3},
        {"a Dev element without limits", SchedModels::bare, 0},
    };
    // Numbering from 2 gives the labels B2, B3 and B4, which sort after A in case order. Case i is
    // therefore combo index i + 1 and device i + 2.
    int n = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        addPlainDevice(n, QStringLiteral("B%1").arg(n), c.model);
        ++n;
    }
    auto window = openWindow();
    ASSERT_EQ(window->evtmax(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].what);
        // Going back to A before each case restores evtmax 3, so the result depends on this case
        // alone and not on the limit left by the one before.
        window->comboBoxAmp_activated(0);
        window->comboBoxAmp_activated(i + 1);
        EXPECT_EQ(guidToString(window->selectedTarget()), deviceId(i + 2));
        EXPECT_EQ(window->evtmax(), cases[i].evtmax);
    }
}

// A paste replaces the row in place on screen but puts the new entry last in the saving order.
// Pasting C over A shows C, B, C, while the file and a reopened window give B, C, C.
TEST_F(SchedulerFixture, APastedEventKeepsItsRowNumberAndIsLastAfterReopening)
{
    addPlainDevice(1, QStringLiteral("Rack"));
    writeEvents(deviceKey(1),
                {{QStringLiteral("A"), 1, 1, {}}, {QStringLiteral("B"), 0, 1, {}}, {QStringLiteral("C"), 1, 0, {}}});
    {
        auto window = openWindow();
        window->listViewEvent->setCurrentItem(row(*window, 2));
        window->listViewEvent_pressed(row(*window, 2));
        window->pushButtonCopy->click();
        EXPECT_TRUE(window->pushButtonPaste->isEnabled());
        window->listViewEvent->setCurrentItem(row(*window, 0));
        window->pushButtonPaste->click();
        EXPECT_EQ(column(*window, EventSchedulerDlg::ColNumber), (QStringList{"001", "002", "003"}));
        EXPECT_EQ(column(*window, EventSchedulerDlg::ColName), (QStringList{"C", "B", "C"}));
        // C was written with enabled 0 and A with 1, so the unchecked box cannot be a leftover of
        // the replaced event.
        EXPECT_EQ(row(*window, 0)->checkState(0), Qt::Unchecked) << "the copy's box comes with it";
        window->pushButtonOK->click();
    }
    EXPECT_EQ(fileEvents(deviceKey(1)), (QStringList{"B", "C", "C"}));
    auto again = openWindow();
    EXPECT_EQ(column(*again, EventSchedulerDlg::ColName), (QStringList{"B", "C", "C"}));
}

// The exceptions of the replaced event count as free again: a paste fits when the copy has no more
// than what is left plus what the target row holds. With 0 left, "Three" over "One" needs 3 but
// finds 0 + 1 and is refused; "Three" over itself finds 0 + 3 and fits.
TEST_F(SchedulerFixture, APasteOverTheExceptionBudgetIsRefusedAndChangesNothing)
{
    addPlainDevice(1, QStringLiteral("Rack"));
    // Four exceptions of four: none is left.
    writeEvents(deviceKey(1),
                {{QStringLiteral("Three"), 1, 1, {yearException(2030), yearException(2031), yearException(2032)}},
                 {QStringLiteral("One"), 0, 1, {yearException(2033)}},
                 {QStringLiteral("None"), 0, 1, {}}});
    auto window = openWindow();
    ASSERT_EQ(window->availableExceptions(), 0);
    // The order matters: the refused case runs first, while nothing has changed and Apply is still
    // off. A paste keeps the row positions, so the indices of the later cases still point at the
    // events meant.
    const struct {
        const char* what;
        int copied;
        int target;
        bool refused;
    } cases[] = {
        {"more exceptions than are left", 0, 1, true},
        {"as many as the replaced event has", 0, 0, false},
        {"no exceptions", 2, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList names = column(*window, EventSchedulerDlg::ColName);
        const qsizetype entries = window->store().entries().size();
        window->listViewEvent->setCurrentItem(row(*window, c.copied));
        window->listViewEvent_pressed(row(*window, c.copied));
        window->pushButtonCopy->click();
        window->listViewEvent->setCurrentItem(row(*window, c.target));
        window->listViewEvent_pressed(row(*window, c.target));
        QString shown;
        if (c.refused) {
            // The answer is set up before the click because a modal box holds click() until it is
            // closed. The text is kept by reference for the checks that follow.
            answerNextModal([&](QWidget* box) {
                shown = static_cast<QMessageBox*>(box)->text();
                static_cast<QMessageBox*>(box)->accept();
            });
        }
        window->pushButtonPaste->click();
        if (c.refused) {
            EXPECT_EQ(shown, QStringLiteral("Because the making limitation of the exception event is exceeded, "
                                            "the paste cannot be done."));
            EXPECT_EQ(column(*window, EventSchedulerDlg::ColName), names);
            EXPECT_FALSE(window->pushButtonApply->isEnabled());
        } else {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_EQ(window->listViewEvent->topLevelItem(c.target)->text(EventSchedulerDlg::ColName),
                      names.at(c.copied));
        }
        EXPECT_EQ(window->store().entries().size(), entries);
    }
    // "None" pasted over "Three" freed its three exceptions.
    EXPECT_EQ(window->availableExceptions(), 3);
}

// The record's enabled field is driven from three places: an accepted edit sets it to 1, a press
// on a row copies the checkbox into it, and a checkbox change signalled by the tree does so at
// once.
TEST_F(SchedulerFixture, EditingReturnsTheEventEnabledAndAPressTakesTheBox)
{
    addPlainDevice(1, QStringLiteral("Rack"));
    writeEvents(deviceKey(1), {{QStringLiteral("Off"), 1, 0, {}}, {QStringLiteral("On"), 1, 1, {}}});
    answers = {QStringLiteral("Renamed")};
    auto window = openWindow();
    QTreeWidgetItem* first = row(*window, 0);
    ASSERT_EQ(first->checkState(0), Qt::Unchecked);
    // The event starts disabled, so the checked box afterwards comes from the edit. The same item
    // is read again, which relies on the row being updated and not rebuilt.
    window->listViewEvent_doubleClicked(first);
    EXPECT_EQ(first->text(EventSchedulerDlg::ColName), QStringLiteral("Renamed"));
    EXPECT_EQ(first->text(EventSchedulerDlg::ColNumber), QStringLiteral("001"));
    EXPECT_EQ(first->checkState(0), Qt::Checked);
    EXPECT_EQ(window->entryOf(first)->event.record()->enabled, 1);
    EXPECT_TRUE(window->pushButtonApply->isEnabled());

    // The box set without a signal, as the old list set it before its press.
    QTreeWidgetItem* second = row(*window, 1);
    {
        // Blocking the tree's signals parts the box from the record: the box is off while enabled
        // stays 1, until the press brings them together.
        const QSignalBlocker quiet(window->listViewEvent);
        second->setCheckState(0, Qt::Unchecked);
    }
    ASSERT_EQ(window->entryOf(second)->event.record()->enabled, 1);
    window->listViewEvent_pressed(second);
    EXPECT_EQ(window->entryOf(second)->event.record()->enabled, 0);
    // A click on the box itself.
    second->setCheckState(0, Qt::Checked);
    // No press this time: the tree's own change signal carries the box into the record.
    EXPECT_EQ(window->entryOf(second)->event.record()->enabled, 1);
    window->pushButtonOK->click();
    // An edited event keeps its place in the file, unlike a pasted one.
    EXPECT_EQ(fileEvents(deviceKey(1)), (QStringList{"Renamed", "On"}));
}

// In a project with users; without any, every other test here edits with
// nobody logged on.
TEST_F(SchedulerFixture, WithoutTheRightTheEventsCanOnlyBeViewed)
{
    // The two user cases turn on the lowest bit: 0xFFFFFFFE has every other bit and may not edit,
    // 1 has nothing else and may. The last case gives the operator all bits but logs nobody on, so
    // a right counts only through the current user.
    const struct {
        const char* what;
        bool logOn;
        DWORD rights;
        bool editable;
    } cases[] = {
        {"a user without the scheduler right", true, 0xFFFFFFFEu, false},
        {"a user with it", true, 1, true},
        {"nobody logged on", false, 0xFFFFFFFFu, false},
    };
    addPlainDevice(1, QStringLiteral("Rack"));
    writeEvents(deviceKey(1), {{QStringLiteral("Kept"), 1, 1, {}}});
    const QByteArray before = fileBytes(deviceKey(1));
    addOperator(0, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setUserRole(operatorId, areaGuid(1), 1, c.rights);
        // Cleared first, so that the last case does not inherit the user logged on by the case
        // before it.
        overlay->currentUser = GUID_NULL;
        if (c.logOn)
            ASSERT_TRUE(stringToGuid(operatorId, overlay->currentUser));
        translator.requests.clear();
        auto window = openWindow();
        EXPECT_EQ(column(*window, EventSchedulerDlg::ColName), QStringList{"Kept"});
        EXPECT_EQ(window->mayEdit(), c.editable);
        EXPECT_EQ(window->listViewEvent->isEnabled(), c.editable);
        EXPECT_EQ(window->pushButtonAdd->isEnabled(), c.editable);
        EXPECT_EQ(window->pushButtonOK->isEnabled(), c.editable);
        EXPECT_TRUE(window->pushButtonCancel->isEnabled());
        // The editable window is left without OK, so the file still equals before when the next
        // case starts.
        if (c.editable)
            continue;
        // Reached by code all the same, nothing changes and nothing is written.
        window->listViewEvent->setCurrentItem(row(*window, 0));
        // A disabled button ignores click(), so the slots are called directly to show that the
        // handlers refuse on their own.
        window->pushButtonRemove_clicked();
        window->listViewEvent_doubleClicked(row(*window, 0));
        window->pushButtonOK_clicked();
        EXPECT_EQ(window->listViewEvent->topLevelItemCount(), 1);
        EXPECT_EQ(window->result(), QDialog::Rejected);
        EXPECT_EQ(fileBytes(deviceKey(1)), before);
        EXPECT_TRUE(translator.requests.isEmpty());
    }
}

// Edits stay in the window until OK: adding "New" and removing "A" change the list but neither
// amplifier's file, and amplifier 2, which had no file, does not get one.
TEST_F(SchedulerFixture, CancelAfterChangesLeavesEveryFileAsItWas)
{
    addControlDevice(1, QStringLiteral("Control"), {1, 2});
    writeEvents(ampKey(1, 1), {{QStringLiteral("A"), 1, 1, {}}, {QStringLiteral("B"), 0, 1, {}}});
    const QByteArray before = fileBytes(ampKey(1, 1));
    answers = {QStringLiteral("New")};
    auto window = openWindow();
    window->pushButtonAdd->click();
    window->listViewEvent->setCurrentItem(row(*window, 0));
    window->listViewEvent_pressed(row(*window, 0));
    window->pushButtonRemove->click();
    ASSERT_EQ(column(*window, EventSchedulerDlg::ColName), (QStringList{"B", "New"}));
    window->pushButtonCancel->click();
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(fileBytes(ampKey(1, 1)), before);
    EXPECT_FALSE(QFileInfo::exists(filePath(ampKey(1, 2))));
    EXPECT_TRUE(translator.requests.isEmpty());
}

// The device lies in area 1, so area 2 and the null area give no targets. openWindow expects
// initialize to succeed for both; a null host makes it return false, yet the checked widgets end
// up alike.
TEST_F(SchedulerFixture, AnAreaWithoutTargetsLeavesOnlyCancel)
{
    addPlainDevice(1, QStringLiteral("Elsewhere"));
    for (const GUID& area : {areaGuid(2), GUID_NULL}) {
        SCOPED_TRACE(guidToString(area).toStdString());
        overlay->currentArea = area;
        auto window = openWindow();
        EXPECT_EQ(window->comboBoxAmp->count(), 1);
        EXPECT_EQ(window->comboBoxAmp->currentText(), QStringLiteral("No Device"));
        for (QWidget* off : std::initializer_list<QWidget*>{window->comboBoxAmp, window->listViewEvent,
                                                            window->pushButtonAdd, window->pushButtonOK})
            EXPECT_FALSE(off->isEnabled()) << qPrintable(off->objectName());
        EXPECT_TRUE(window->pushButtonCancel->isEnabled());
        // isHidden asks whether the widget itself was hidden. The window is never shown here, so
        // isVisible would be false for any of its widgets and prove nothing.
        EXPECT_TRUE(window->pushButtonApply->isHidden());
    }
    // A host that is no document leaves the same state.
    EventSchedulerDlg empty(nullptr, "EventSchedulerDlg");
    EXPECT_FALSE(empty.initialize(nullptr));
    EXPECT_EQ(empty.comboBoxAmp->currentText(), QStringLiteral("No Device"));
    EXPECT_FALSE(empty.pushButtonAdd->isEnabled());
    EXPECT_FALSE(empty.pushButtonOK->isEnabled());
}

// The window as a user sees it, with events of both kinds.
TEST_F(SchedulerFixture, TheWindowShowsItsEventsReadably)
{
    PinnedLocale locale;
    addControlDevice(1, QStringLiteral("Control"), {1});
    writeEvents(ampKey(1, 1), {{QStringLiteral("Morning power on"), 1, 1, {yearException(2030), yearException(2031)}},
                               {QStringLiteral("Night standby"), 0, 0, {}}});
    auto window = openWindow();
    window->show();
    EXPECT_GE(window->width(), 557);
    EXPECT_GE(window->height(), 356);
    EXPECT_TRUE(window->listViewEvent->isColumnHidden(EventSchedulerDlg::ColExceptions));
    EXPECT_EQ(row(*window, 0)->text(EventSchedulerDlg::ColDate),
              eventDateText(*window->entryOf(row(*window, 0))->event.record()));
    // mkpath(".") makes the output folder itself. The saved picture is compared with nothing; the
    // check is that it can be written.
    const QDir out(QString::fromUtf8(TARNEL_SCHEDULER_SCREENSHOTS));
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(window->grab().save(out.filePath(QStringLiteral("EventSchedulerDlg.png"))));
}
