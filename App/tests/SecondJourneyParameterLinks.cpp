// 3. The editor windows' "Add Parameter to Parameter Link" and System >
// Parameter Link.
#include "SecondJourney.h"

#include <QTreeWidget>

namespace {

// The shown top-level window of the class, which the editor plug-in builds:
// found by its class name, as the plug-in's types are not the test's.
QWidget* shownWindowOf(const char* className)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && qstrcmp(top->metaObject()->className(), className) == 0)
            return top;
    }
    return nullptr;
}

// The link window's tree of global parameter links.
QTreeWidget* globalLinks(QWidget* linkWindow)
{
    return linkWindow ? linkWindow->findChild<QTreeWidget*>(QStringLiteral("m_pListViewGPLink")) : nullptr;
}

// The leaves under a row: a link's member parameters.
QStringList leavesOf(const QTreeWidgetItem* row)
{
    if (row->childCount() == 0)
        return {row->text(0)};
    QStringList leaves;
    for (int i = 0; i < row->childCount(); ++i)
        leaves << leavesOf(row->child(i));
    return leaves;
}

} // namespace

// Right-clicks the control and picks the path of its context menu.
void SecondJourney::pickOnControl(QWidget* control, const QStringList& path)
{
    const QPoint at(control->width() / 2, control->height() / 2);
    MenuPick pick(path);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &event);
    EXPECT_TRUE(pick.picked) << qPrintable(path.join('|'));
}

// System > Parameter Link: the editor's link window, showing one global link
// of the journey's fader on `members` devices.
QWidget* SecondJourney::parameterLinkWindow(int members)
{
    window->actionParameterLink->trigger();
    QWidget* shown = nullptr;
    EXPECT_TRUE(pump([&] { return (shown = shownWindowOf("KXEPrmLinkDlg")) != nullptr; }))
        << "the parameter link window did not show";
    QTreeWidget* links = globalLinks(shown);
    EXPECT_TRUE(links);
    if (!links)
        return shown;
    const auto listed = [&] {
        return links->topLevelItemCount() == 1 && links->topLevelItem(0)->childCount() == members;
    };
    EXPECT_TRUE(pump(listed)) << links->topLevelItemCount();
    if (!listed())
        return shown;
    const QTreeWidgetItem* link = links->topLevelItem(0);
    if (!linkName.isEmpty())
        EXPECT_EQ(link->text(0), linkName);
    // One member on each device: the same fader's parameter.
    const QStringList first = leavesOf(link->child(0));
    EXPECT_EQ(first.size(), 1) << qPrintable(first.join('|'));
    if (members == 2) {
        EXPECT_EQ(leavesOf(link->child(1)), first);
        EXPECT_NE(link->child(0)->text(0), link->child(1)->text(0)) << "two devices";
    }
    return shown;
}

// Moves the fader of device `mover` left; the other GRx device takes the
// same value at the same address, and `follower`'s knob moves with it.
void SecondJourney::moveLinked(QWidget* control, int mover, QWidget* follower)
{
    const int other = 1 - mover;
    const int followerKnob = knobLeftOf(follower);
    MovedFader moving;
    ASSERT_NO_FATAL_FAILURE(moveFaderLeft(control, moving, mover));
    EXPECT_EQ(moving.address, moved.address) << "the journey's fader";
    EXPECT_TRUE(pump([&] { return simulator.values(other).value(moving.address) == moving.value; }))
        << qPrintable(simulator.values(other).value(moving.address) + " for " + moving.value);
    EXPECT_TRUE(pump([&] { return knobLeftOf(follower) < followerKnob; })) << knobLeftOf(follower);
}

void SecondJourney::parameterLinks()
{
    // The scene link left both devices at one value.
    ASSERT_EQ(simulator.values(1).value(moved.address), simulator.values(0).value(moved.address));
    ASSERT_TRUE(editor && fader);
    // The second device's window beside the first.
    treeCommand(row(Kind::DeviceKind, devices.at(1)), {QStringLiteral("&Show"), QStringLiteral("&Device Detail View")});
    QPointer<QWidget> second;
    ASSERT_TRUE(pump([&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != editor && top->isVisible() && top->findChild<QWidget*>(kJourneyFader))
                second = top;
        }
        return second != nullptr;
    }));
    QWidget* secondFader = second->findChild<QWidget*>(kJourneyFader);

    // The first fader starts a new global link; the second joins it.
    const QString menu = QStringLiteral("Add Parameter to Parameter Link");
    const QString global = QStringLiteral("Global Link");
    ASSERT_NO_FATAL_FAILURE(pickOnControl(fader, {menu, global, QStringLiteral("Add Group")}));
    QWidget* linkWindow = parameterLinkWindow(1);
    ASSERT_TRUE(linkWindow);
    QTreeWidget* links = globalLinks(linkWindow);
    ASSERT_TRUE(links && links->topLevelItemCount() == 1);
    // An unnamed link: "Link<number>" in the link window, "Link <number>"
    // in the editor's menu.
    linkName = links->topLevelItem(0)->text(0);
    ASSERT_TRUE(linkName.startsWith(QLatin1String("Link"))) << qPrintable(linkName);
    const QString entry = QStringLiteral("Link ") + linkName.mid(4);
    ASSERT_NO_FATAL_FAILURE(pickOnControl(secondFader, {menu, global, entry}));
    ASSERT_EQ(parameterLinkWindow(2), linkWindow);
    // The window shows the member just added; the first device's rows are
    // opened as a user opens them, by their arrows.
    for (QTreeWidgetItem* row = links->topLevelItem(0)->child(0); row && row->childCount(); row = row->child(0)) {
        links->scrollToItem(row);
        const QRect cell = links->visualItemRect(row);
        QTest::mouseClick(links->viewport(), Qt::LeftButton, {},
                          QPoint(cell.left() - links->indentation() / 2, cell.center().y()));
    }
    grab(linkWindow, "SecondJourneyParameterLinks.png");

    // Moving either fader moves the other, in its window and on its device.
    ASSERT_NO_FATAL_FAILURE(moveLinked(fader, 0, secondFader));
    ASSERT_NO_FATAL_FAILURE(moveLinked(secondFader, 1, fader));
    checkDevices("the parameter link");
    linkWindow->close();
    second->close();
}

// The link with its two members, and online again it moves both devices.
void SecondJourney::parameterLinksBack()
{
    QWidget* linkWindow = parameterLinkWindow(2);
    ASSERT_TRUE(linkWindow);
    QWidget* reopened = editorWindow();
    ASSERT_TRUE(reopened);
    QWidget* control = reopened->findChild<QWidget*>(kJourneyFader);
    ASSERT_TRUE(control);
    goOnline(grx, true);
    // The step left both knobs near the left end: this one moves right by
    // its knob with the mouse.
    const int knob = knobLeftOf(control);
    ASSERT_GE(knob, 0);
    const QString before = simulator.values(0).value(moved.address);
    const QPoint grip = faderPoint(control, knob + 4);
    QTest::mousePress(control, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(control, faderPoint(control, knob + 4 + 30));
    QTest::mouseRelease(control, Qt::LeftButton, Qt::NoModifier, faderPoint(control, knob + 4 + 30));
    EXPECT_TRUE(pump([&] { return knobLeftOf(control) > knob + 10; })) << knobLeftOf(control);
    QString now;
    EXPECT_TRUE(pump([&] {
        now = simulator.values(0).value(moved.address);
        return now != before && simulator.values(1).value(moved.address) == now;
    })) << qPrintable(before + " -> " + now + ", the other " + simulator.values(1).value(moved.address));
    goOffline(grx);
    linkWindow->close();
    checkDevices("the parameter link reopened");
}
