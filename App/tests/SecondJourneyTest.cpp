// The walk: a saved project of three devices of two series in two areas
// opened and synchronised both ways, area by area; then each window an
// operator uses after the first hour; offline, saved and opened again with
// all of it back. After each step the simulator is asked what it found wrong
// in what the devices were sent, and the step fails on any.
#include "SecondJourney.h"

TEST_F(SecondJourney, AnOperatorsDayThroughTheProgramsOwnWindowsIsKeptInTheProject)
{
    ASSERT_NO_FATAL_FAILURE(openedAndSynchronised());
    ASSERT_NO_FATAL_FAILURE(scenesAndSceneLinks());
    ASSERT_NO_FATAL_FAILURE(parameterLinks());
    ASSERT_NO_FATAL_FAILURE(panels());
    ASSERT_NO_FATAL_FAILURE(access());
    ASSERT_NO_FATAL_FAILURE(alerts());
    ASSERT_NO_FATAL_FAILURE(sequences());
    ASSERT_NO_FATAL_FAILURE(libraries());
    ASSERT_NO_FATAL_FAILURE(firmware());

    ASSERT_NO_FATAL_FAILURE(savedAndOpenedAgain());
    ASSERT_NO_FATAL_FAILURE(scenesAndSceneLinksBack());
    ASSERT_NO_FATAL_FAILURE(parameterLinksBack());
    ASSERT_NO_FATAL_FAILURE(panelsBack());
    ASSERT_NO_FATAL_FAILURE(accessBack());
    ASSERT_NO_FATAL_FAILURE(alertsBack());
    ASSERT_NO_FATAL_FAILURE(sequencesBack());
    ASSERT_NO_FATAL_FAILURE(librariesBack());
    ASSERT_NO_FATAL_FAILURE(firmwareBack());
    checkDevices("the reopened project");
}

// 1. The saved project opened: three devices of two series in two areas.
void SecondJourney::openedAndSynchronised()
{
    ASSERT_NO_FATAL_FAILURE(makeSavedProject());
    ASSERT_NO_FATAL_FAILURE(reopen());
    ASSERT_EQ(documentDevices(window->eventList.get()).size(), 3);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(row(Kind::DeviceKind, devices.at(n)));
        EXPECT_EQ(row(Kind::DeviceKind, devices.at(n))->text(CTreeDeviceListView::ModelColumn),
                  n < 2 ? kJourneyModel : kRlqModel);
    }
    EXPECT_EQ(areaOf(devices.at(2)), kSecondAreaName);
    EXPECT_NE(areaOf(devices.at(0)), kSecondAreaName);
    EXPECT_EQ(areaOf(devices.at(0)), areaOf(devices.at(1)));

    // Tools > Synchronization takes the current area's devices online: the
    // two GRx devices, the project to the devices, which hold its values.
    grx = devices.mid(0, 2);
    // The search finds the project's devices again.
    searchDevices();
    ASSERT_TRUE(pump([&] {
        return std::all_of(devices.cbegin(), devices.cend(),
                           [&](const QString& device) { return statusOf(device) == 1; });
    }));
    goOnline(grx, true);
    for (int n = 0; n < 2; ++n)
        EXPECT_FALSE(simulator.values(n).isEmpty()) << "device " << n << " was sent the project's values";
    grab(treeWindow(), "SecondJourneyTree.png");
    editor = openEditor(devices.first(), Opening::ShowMenu);
    fader = editor ? editor->findChild<QWidget*>(kJourneyFader) : nullptr;
    ASSERT_TRUE(fader);
    ASSERT_NO_FATAL_FAILURE(moveFaderLeft(fader, moved));
    // Offline, the device's own panel moves it; online again from the
    // devices, the project takes the device's value.
    goOffline(grx);
    devicesValue = shiftedValue(moved.value, 50);
    ASSERT_TRUE(simulator.change(moved.address, devicesValue));
    EXPECT_EQ(simulator.values().value(moved.address), devicesValue);
    goOnline(grx, false, "SecondJourneyOnline.png");
    EXPECT_TRUE(pump([&] { return knobLeftOf(fader) > moved.knob; })) << knobLeftOf(fader);
    devicesKnob = knobLeftOf(fader);
    goOffline(grx);
    // The RLQ device's window makes its area the current one, which then
    // goes online on its own.
    ASSERT_NO_FATAL_FAILURE(makeCurrentBy(devices.at(2)));
    goOnline({devices.at(2)}, true);
    EXPECT_FALSE(simulator.values(2).isEmpty()) << "the RLQ device was sent the project's values";
    goOffline({devices.at(2)});
    ASSERT_NO_FATAL_FAILURE(makeCurrentBy(devices.at(0)));
    goOnline(grx, true);
    checkDevices("going online both ways");
}

// 10. Offline, saved, closed and opened again: the devices in their areas;
// the steps' own halves check the rest.
void SecondJourney::savedAndOpenedAgain()
{
    goOffline(grx);
    {
        // Saving an opened project asks its name again, the current one given.
        ModalScript script({ModalScript::name(QStringLiteral("Second"))});
        chooseFileEntry(QStringLiteral("&Save"));
        EXPECT_EQ(script.seen.size(), 1) << qPrintable(script.seen.join('|'));
        EXPECT_EQ(script.shownName, QStringLiteral("Second"));
    }
    ASSERT_NO_FATAL_FAILURE(reopen());
    ASSERT_EQ(documentDevices(window->eventList.get()).size(), 3);
    EXPECT_EQ(areaOf(devices.at(2)), kSecondAreaName);
    EXPECT_EQ(areaOf(devices.at(0)), areaOf(devices.at(1)));
    searchDevices();
    ASSERT_TRUE(pump([&] { return statusOf(devices.at(0)) == 1; }));
    ASSERT_NO_FATAL_FAILURE(makeCurrentBy(devices.at(0)));
}
