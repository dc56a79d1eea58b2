/*
 * Fills five device pickers from a document built by the test and compares their entries, keys,
 * tree rows and signals with what the added devices should give. A test first adds devices and
 * amplifiers, then makes a combo, hands it its source (the overlay as event list, or the document
 * itself) and calls fillList, which reads what was added. Popup tests click rows through inPopup
 * and count the activated or textActivated signals that come out. The overlay's current area and
 * failure flags are shared by the combos of one test, so a change to them acts on the next fill.
 */
#include "AccessManagementDpCombo.h"
#include "DspGrpCombo.h"
#include "EventSchedulerCombo.h"
#include "GuidPath.h"
#include "NetworkSetupCombo.h"
#include "PickerTestSupport.h"
#include "WordClockCombo.h"

#include <QMenu>
#include <QPalette>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PickerCombos : public PickerFixture {
protected:
    // The amplifier control device "Rack A" (ID 3) with the amplifier records
    // the document makes (the first, null one) and those numbered 2 and 3.
    void addControlDevice(const GUID& area)
    {
        addDevice(deviceId(3), area, QStringLiteral("Rack A"), PickerModels::control, 3);
        // Number 3 goes in before number 2, so a combo that listed amplifiers in the order they
        // were added would fail the order checks. Entries show the number less one: record number
        // 2 appears as "01".
        addAmp(deviceId(3), ampId(3), PickerModels::scene, 3, QStringLiteral("Amp C"));
        addAmp(deviceId(3), ampId(2), PickerModels::scene, 2, QStringLiteral("Amp B"));
    }
};

TEST_F(PickerCombos, GpiComboListsTheAreasGpiDevicesWithTheirIds)
{
    // One device for each reason to be listed or left out: "Inputs" has no outputs, "Unknown" has
    // no description file and "Foyer" lies in the other area. "Stage" and "Hall" remain, added in
    // the reverse order of their IDs.
    addDevice(deviceId(1), area1(), QStringLiteral("Stage"), PickerModels::gpi, 10);
    addDevice(deviceId(2), area1(), QStringLiteral("Inputs"), PickerModels::gpiInputsOnly, 11);
    addDevice(deviceId(4), area1(), QStringLiteral("Hall"), PickerModels::gpi, 2);
    addDevice(deviceId(5), area1(), QStringLiteral("Unknown"), PickerModels::missing, 12);
    addDevice(deviceId(6), area2(), QStringLiteral("Foyer"), PickerModels::gpi, 13);
    auto* combo = new DspGrpCombo(&*host, QStringLiteral("dspGrpComboDevice"));
    // A new combo holds one empty entry until the first fill replaces it.
    EXPECT_EQ(entryTexts(*combo), QStringList{QString()});
    combo->setInterfaces(&*overlay, services.get());

    struct Case {
        bool hex;
        QStringList entries;
    };
    // The order is by number, not by text: as text "10:Stage" would sort before "2:Hall". In
    // hexadecimal ID 10 becomes "0Ah".
    const Case cases[] = {{false, {"2:Hall", "10:Stage"}}, {true, {"02h:Hall", "0Ah:Stage"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        setHexIds(c.hex);
        ASSERT_TRUE(combo->fillList(area1()));
        EXPECT_EQ(entryTexts(*combo), c.entries);
        EXPECT_EQ(combo->keyAt(0), deviceId(4));
        EXPECT_EQ(combo->keyAt(1), deviceId(1));
        // One past the last entry gives an empty key instead of failing.
        EXPECT_EQ(combo->keyAt(2), QString());
        EXPECT_EQ(combo->rowList().size(), 2);
        combo->selectAt(1);
        // Index 2 is out of range, so this call must leave the row picked by selectAt(1) selected.
        combo->selectAt(2);
        EXPECT_EQ(combo->listView()->selectedItems(), QList<QTreeWidgetItem*>{combo->rowList().at(1)});
    }

    // Refilled with an area without GPI devices, with none, or without the
    // preference: nothing is offered.
    overlay->currentArea = area2();
    // The argument decides the area here, not the overlay's current area: area 2 holds the GPI
    // device "Foyer", yet asking for area 3 finds nothing. The entries of the previous fill must
    // go as well.
    EXPECT_FALSE(combo->fillList(areaGuid(3)));
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(combo->listView()->topLevelItemCount(), 0);
    EXPECT_FALSE(combo->fillList(GUID_NULL));
    EXPECT_EQ(combo->count(), 0);
    combo->setInterfaces(&*overlay, nullptr);
    EXPECT_FALSE(combo->fillList(area1()));
    EXPECT_EQ(combo->count(), 0);
}

// EventSchedulerCombo and AccessManagementDpCombo share their rule.
struct AmpComboKind {
    // Lets one test body drive both classes through their common base. The entries differ in the
    // concrete type alone, and the name shows up in the trace of a failure.
    const char* name;
    std::function<DevicePickerCombo*(QWidget*, IKXEventList*)> make;
    // Has to be given a combo made by the same entry's make: the static_cast to the concrete class
    // is not checked at run time.
    std::function<bool(DevicePickerCombo*)> fill;
};

const AmpComboKind ampComboKinds[] = {
    {"EventSchedulerCombo",
     [](QWidget* parent, IKXEventList* list) {
         auto* combo = new EventSchedulerCombo(parent, QStringLiteral("comboBoxAmp"));
         // The event list has to be set before fill is called, since that is where the combo reads
         // its devices from.
         combo->eventList = KXComPtr<IKXEventList>(list);
         return combo;
     },
     [](DevicePickerCombo* combo) { return static_cast<EventSchedulerCombo*>(combo)->fillList(); }},
    {"AccessManagementDpCombo",
     [](QWidget* parent, IKXEventList* list) {
         auto* combo = new AccessManagementDpCombo(parent, QStringLiteral("comboBoxAmp"));
         combo->eventList = KXComPtr<IKXEventList>(list);
         return combo;
     },
     [](DevicePickerCombo* combo) { return static_cast<AccessManagementDpCombo*>(combo)->fillList(); }},
};

TEST_F(PickerCombos, AmpCombosOfferDevicesByNameAndTheControlDevicesAmpsButTheFirst)
{
    addControlDevice(area1());
    // ID 10 is higher than Rack A's 3, yet "Hall" is expected first, which shows that these two
    // combos order devices by name and not by ID.
    addDevice(deviceId(1), area1(), QStringLiteral("Hall"), PickerModels::plain, 10);
    addDevice(deviceId(2), area2(), QStringLiteral("Foyer"), PickerModels::plain, 11);
    for (const AmpComboKind& kind : ampComboKinds) {
        SCOPED_TRACE(kind.name);
        DevicePickerCombo* combo = kind.make(&*host, &*overlay);
        // Emptied first, so that the exact comparison below sees nothing but what the fill adds.
        combo->clear();
        ASSERT_TRUE(kind.fill(combo));
        EXPECT_EQ(entryTexts(*combo), QStringList({"Hall", "Rack A/01:Amp B", "Rack A/02:Amp C"}));
        EXPECT_EQ(combo->keyAt(0), deviceId(1));
        EXPECT_EQ(combo->keyAt(1), ampId(2));
        EXPECT_EQ(combo->keyAt(2), ampId(3));
        // The tree has a row more than the combo has entries: "Rack A" is a parent row without an
        // entry. Tree positions and combo indexes therefore differ, and child 1 of this row is
        // entry 2.
        QTreeWidgetItem* rack = combo->listView()->topLevelItem(1);
        EXPECT_EQ(rack->text(0), "Rack A");
        EXPECT_FALSE(PickerCombo::isRowOffered(rack));
        EXPECT_EQ(rack->childCount(), 2);
        EXPECT_EQ(rack->child(0)->text(2), "Rack A");

        // The device row is no choice; an amplifier is, shown as its entry.
        QSignalSpy chosen(combo, qOverload<int>(&QComboBox::activated));
        // inPopup returns true because the popup was open when the action began; that the click
        // chose nothing is seen from the spy.
        EXPECT_TRUE(inPopup(*combo, [&] { clickRow(*combo, rack); }));
        EXPECT_EQ(chosen.count(), 0);
        inPopup(*combo, [&] { clickRow(*combo, rack->child(1)); });
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(chosen.at(0).at(0).toInt(), 2);
        EXPECT_EQ(combo->currentText(), "Rack A/02:Amp C");
        // Deleting a child also takes it out of its parent, so the host does not delete it a
        // second time in TearDown.
        delete combo;
    }
}

TEST_F(PickerCombos, AmpCombosReportFailedReadsAndAControlDeviceWithoutAmps)
{
    addDevice(deviceId(3), area1(), QStringLiteral("Rack A"), PickerModels::control, 3);
    for (const AmpComboKind& kind : ampComboKinds) {
        SCOPED_TRACE(kind.name);
        // Made without a parent, so no host would delete it; the unique_ptr owns it instead.
        std::unique_ptr<DevicePickerCombo> combo(kind.make(nullptr, &*overlay));
        combo->clear();
        // Only the control device's own amplifier record: a greyed row, no entry.
        EXPECT_FALSE(kind.fill(combo.get()));
        EXPECT_EQ(combo->count(), 0);
        ASSERT_EQ(combo->listView()->topLevelItemCount(), 1);
        EXPECT_EQ(combo->listView()->topLevelItem(0)->childCount(), 0);
        combo->listView()->clear();

        // One read fails at a time, and the flag is put back before the next fill. Otherwise the
        // second failure could come from the first flag, and the next kind of combo would start
        // with a broken overlay.
        overlay->deviceListFails = true;
        EXPECT_FALSE(kind.fill(combo.get()));
        overlay->deviceListFails = false;
        overlay->selectionFails = true;
        EXPECT_FALSE(kind.fill(combo.get()));
        overlay->selectionFails = false;
        EXPECT_EQ(combo->count(), 0);
    }
}

// Both entries read "Twin", so index and key are the only things that tell them apart. Looking the
// choice up by its text would end at index 0.
TEST_F(PickerCombos, ADuplicateNameChoiceStaysChosen)
{
    addDevice(deviceId(1), area1(), QStringLiteral("Twin"), PickerModels::plain, 1);
    addDevice(deviceId(2), area1(), QStringLiteral("Twin"), PickerModels::plain, 2);
    auto* combo = new EventSchedulerCombo(&*host, QStringLiteral("comboBoxAmp"));
    combo->clear();
    combo->eventList = KXComPtr<IKXEventList>(&*overlay);
    ASSERT_TRUE(combo->fillList());
    ASSERT_EQ(entryTexts(*combo), QStringList({"Twin", "Twin"}));
    QSignalSpy chosen(combo, qOverload<int>(&QComboBox::activated));
    inPopup(*combo, [&] { clickRow(*combo, combo->rows().at(1)); });
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
    // The entry, not the first one of its text, is current: later keys act
    // on the chosen device.
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->keyAt(combo->currentIndex()), combo->rows().at(1)->text(1));
}

TEST_F(PickerCombos, PopupOpensBelowTheComboAndAClickOutsideChoosesNothing)
{
    addDevice(deviceId(1), area1(), QStringLiteral("Hall"), PickerModels::plain, 10);
    addControlDevice(area1());
    auto* combo = new EventSchedulerCombo(&*host, QStringLiteral("comboBoxAmp"));
    combo->setGeometry(10, 10, 300, 24);
    combo->clear();
    combo->eventList = KXComPtr<IKXEventList>(&*overlay);
    ASSERT_TRUE(combo->fillList());
    host->show();
    // Makes "Rack A/01:Amp B" current, an entry other than the first, so that a popup which resets
    // the choice to 0 would be noticed.
    combo->setCurrentIndex(1);
    QSignalSpy chosen(combo, qOverload<int>(&QComboBox::activated));
    QSignalSpy texts(combo, &QComboBox::textActivated);

    EXPECT_TRUE(inPopup(*combo, [&] {
        grabPopup(*combo, QStringLiteral("event-scheduler"));
        // The combo is 24 high and QRect::bottomLeft counts inclusively, giving (0, 23). The menu
        // thus starts at (-2, 25) in the combo's own coordinates.
        EXPECT_EQ(combo->menu()->pos(), combo->mapToGlobal(combo->rect().bottomLeft()) + QPoint(-2, 2));
        EXPECT_GE(combo->listView()->width(), 300);
        EXPECT_GE(combo->listView()->height(), 250);
        // The point is relative to the menu, so (-20, -20) lies above and to the left of it. The
        // close call that inPopup queues afterwards then meets a menu already hidden, which does
        // no harm.
        QTest::mouseClick(combo->menu(), Qt::LeftButton, {}, QPoint(-20, -20));
        EXPECT_FALSE(combo->menu()->isVisible());
    }));
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(texts.count(), 0);
    EXPECT_EQ(combo->currentIndex(), 1);

    // Return on a row chooses it.
    inPopup(*combo, [&] {
        // Moving the tree's current item is not yet a choice; the key press that follows makes it
        // one.
        combo->listView()->setCurrentItem(combo->rows().at(0));
        QTest::keyClick(combo->listView(), Qt::Key_Return);
    });
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 0);

    const QPalette palette = combo->listView()->verticalScrollBar()->palette();
    // A palette keeps separate colours for each group, so the scroll bar would change its look in
    // an inactive or disabled window if one group were missed.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(palette.color(group, QPalette::Button), QColor(236, 236, 216));
        EXPECT_EQ(palette.color(group, QPalette::Window), QColor(251, 251, 249));
    }
}

TEST_F(PickerCombos, WordClockComboOffersDevicesWithARemovableSlotAndReportsKeys)
{
    // "Fixed" has a slot of the wrong type, "Gone" has no description and "Other" is outside the
    // current area. The two devices left are added with the higher ID first, to check the sorting.
    addDevice(deviceId(1), area1(), QStringLiteral("Deck"), PickerModels::removable, 10);
    addDevice(deviceId(2), area1(), QStringLiteral("Amp"), PickerModels::removable, 3);
    addDevice(deviceId(4), area1(), QStringLiteral("Fixed"), PickerModels::fixedSlot, 4);
    addDevice(deviceId(5), area1(), QStringLiteral("Gone"), PickerModels::missing, 5);
    addDevice(deviceId(6), area2(), QStringLiteral("Other"), PickerModels::removable, 6);
    auto* combo = new WordClockCombo(&*host, QStringLiteral("comboBoxAmp"));
    combo->clear();
    combo->eventList = KXComPtr<IKXEventList>(&*overlay);
    // Set on the combo itself and before the fill, because the entry texts are built during the
    // fill.
    combo->hexIds = true;
    ASSERT_TRUE(combo->fillList());
    EXPECT_EQ(entryTexts(*combo), QStringList({"03h:Amp", "0Ah:Deck"}));
    EXPECT_EQ(combo->rows().at(1)->text(3), "1");
    EXPECT_TRUE(WordClockCombo::hasRemovableSlot(PickerModels::removable));
    EXPECT_FALSE(WordClockCombo::hasRemovableSlot(PickerModels::missing));

    KXDevInfo first;
    // First means first in the sorted list: "Amp" with ID 3, although "Deck" was added before it.
    ASSERT_TRUE(combo->firstDevice(first));
    EXPECT_EQ(wideToString(first.record()->label), "Amp");

    QSignalSpy keys(combo, &QComboBox::textActivated);
    inPopup(*combo, [&] { clickRow(*combo, combo->rows().at(1)); });
    ASSERT_EQ(keys.count(), 1);
    // Unlike a plain QComboBox, this one sends the chosen device's key with textActivated and not
    // the entry's text "0Ah:Deck".
    EXPECT_EQ(keys.at(0).at(0).toString(), deviceId(1));
    EXPECT_EQ(combo->currentKey(), deviceId(1));
    EXPECT_TRUE(combo->rows().at(1)->isSelected());

    auto* empty = new WordClockCombo(&*host, QStringLiteral("comboBoxAmp"));
    empty->clear();
    empty->eventList = KXComPtr<IKXEventList>(&*overlay);
    // Area 3 has no devices. The fill fails, no first device is handed out and the current key is
    // empty.
    overlay->currentArea = areaGuid(3);
    EXPECT_FALSE(empty->fillList());
    EXPECT_FALSE(empty->firstDevice(first));
    EXPECT_EQ(empty->currentKey(), QString());
    overlay->selectionFails = true;
    EXPECT_FALSE(empty->fillList());
}

TEST_F(PickerCombos, NetworkSetupComboLeavesOutDevicesInStateZeroAndFailsOnAnUnreadableState)
{
    addDevice(deviceId(1), area1(), QStringLiteral("Online"), PickerModels::plain, 10);
    addDevice(deviceId(2), area1(), QStringLiteral("Offline"), PickerModels::plain, 11);
    addDevice(deviceId(4), area2(), QStringLiteral("Other"), PickerModels::plain, 12);
    // "Offline" is given no status and is left out for that reason. "Other" has the same status as
    // "Online", so its absence can only come from its area.
    setStatus(deviceId(1), 3);
    setStatus(deviceId(4), 3);
    setHexIds(true);
    auto* combo = new NetworkSetupCombo(&*host, QStringLiteral("comboBoxDevice"));
    EXPECT_EQ(combo->count(), 0);
    // A null document is refused, and a later call with a real one still works on the same combo.
    EXPECT_FALSE(combo->setDocument(nullptr));
    ASSERT_TRUE(combo->setDocument(&*document));
    ASSERT_TRUE(combo->fillList());
    EXPECT_EQ(entryTexts(*combo), QStringList{"0Ah:Online"});
    EXPECT_EQ(combo->keyAt(0), deviceId(1));

    auto* failing = new NetworkSetupCombo(&*host, QStringLiteral("comboBoxDevice"));
    ASSERT_TRUE(failing->setDocument(&*document));
    // Makes the state of device 2 unreadable, at its key followed by the null GUID. One unreadable
    // device fails the whole fill: "Online" could still be read, but it is not offered either.
    overlay->failingReads << appendPath(deviceId(2), QLatin1String(kxNullGuidText));
    EXPECT_FALSE(failing->fillList());
    EXPECT_EQ(failing->count(), 0);
}

} // namespace
