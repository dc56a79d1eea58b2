/*
 * Checks scnAmpList, which offers the devices and amplifiers of the current area that have a scene
 * memory, through fills, change notifications and choices. Each test starts from the devices added
 * in SetUp, calls the combo and then reads the entries, the tree rows and, through takeReported,
 * the keys sent with textActivated. A fill reads the document, while the notification calls get a
 * record and change the combo alone, so a new fill undoes them. takeReported empties its spy, so
 * it must be called once after each step whose reports are to be told apart.
 */
#include "GuidPath.h"
#include "KXInfo.h"
#include "PickerTestSupport.h"
#include "scnAmpList.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString scnNullGuid = QLatin1String(kxNullGuidText);

// The key of a device itself: the null GUID stands where an amplifier's ID would be, so device and
// amplifier keys have the same form.
QString scnDeviceKey(int n)
{
    return deviceId(n) + QLatin1Char('/') + scnNullGuid;
}

QString scnAmpKey(int device, int amp)
{
    return deviceId(device) + QLatin1Char('/') + ampId(amp);
}

// Area 1: "Stage" (ID 10) with a scene memory; the control device "Rack A"
// (ID 3) without one, holding "Amp B" (number 2) with a scene memory and
// "Amp C" (number 3) without; area 2: "Foyer" with a scene memory.
class ScnAmpList : public PickerFixture {
protected:
    void SetUp() override
    {
        PickerFixture::SetUp();
        // The base SetUp may have stopped at a fatal failure, which does not end this function by
        // itself.
        if (HasFatalFailure())
            return;
        addDevice(deviceId(1), area1(), QStringLiteral("Stage"), PickerModels::scene, 10);
        addDevice(deviceId(3), area1(), QStringLiteral("Rack A"), PickerModels::control, 3);
        addAmp(deviceId(3), ampId(2), PickerModels::scene, 2, QStringLiteral("Amp B"));
        addAmp(deviceId(3), ampId(3), PickerModels::plain, 3, QStringLiteral("Amp C"));
        addDevice(deviceId(2), area2(), QStringLiteral("Foyer"), PickerModels::scene, 11);
        // The host owns the combo and deletes it in TearDown; the member pointer is just a way to
        // reach it.
        combo = new scnAmpList(&*host, QStringLiteral("CmbboxAmpList"));
        combo->eventList = KXComPtr<IKXEventList>(&*overlay);
        combo->clear();
        // Comes last, so the spy holds no signal from the setting up.
        reported.emplace(combo, &QComboBox::textActivated);
    }

    // The texts reported since the last call, null ones as "<null>".
    QStringList takeReported()
    {
        QStringList texts;
        // QString compares a null text equal to an empty one, so the two would look alike in the
        // expected lists. Writing null as "<null>" keeps them apart.
        for (const QList<QVariant>& call : std::as_const(*reported))
            texts << (call.at(0).toString().isNull() ? QStringLiteral("<null>") : call.at(0).toString());
        reported->clear();
        return texts;
    }

    // Searches the whole tree by the label in column 0, such as "2:Amp C" for an amplifier, and
    // returns null when there is none. With equal labels it returns the first found.
    [[nodiscard]] QTreeWidgetItem* row(const QString& label) const
    {
        const QList<QTreeWidgetItem*> found =
            combo->listView()->findItems(label, Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Builds the record a notification carries without adding the device to the document. The
    // caller must keep the returned object while it uses record().
    static std::unique_ptr<KXDevInfo> deviceRecord(int n, const GUID& area, const QString& label, WORD number,
                                                   const QString& model)
    {
        auto device = std::make_unique<KXDevInfo>();
        stringToGuid(deviceId(n), device->record()->id);
        device->record()->area = area;
        device->setLabel(label);
        device->record()->desc = toWideString(model);
        device->record()->no = number;
        return device;
    }

    static std::unique_ptr<KXAmpInfo> ampRecord(int n, WORD number, const QString& label, const QString& model)
    {
        auto amp = std::make_unique<KXAmpInfo>();
        stringToGuid(ampId(n), amp->record()->id);
        amp->setName(label);
        amp->record()->desc = toWideString(model);
        amp->record()->no = number;
        return amp;
    }

    scnAmpList* combo = nullptr;
    std::optional<QSignalSpy> reported;
};

// Sorted by ID as a number, 3 before 10. Amp B has number 2 and is shown as 1, one less than its
// record number.
const QStringList scnAllEntries{"3:Rack A/1:Amp B", "10:Stage"};

TEST_F(ScnAmpList, OffersDevicesAndAmplifiersWithSceneMemoryAndKeepsTheHostsKey)
{
    // Fills the list and asks for a key to be current. The combo sends exactly one report, even
    // when the key asked for is the one it ends up with.
    ASSERT_TRUE(combo->fillList(scnAmpKey(3, 2)));
    EXPECT_EQ(entryTexts(*combo), scnAllEntries);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(takeReported(), QStringList{scnAmpKey(3, 2)});

    // The control device's own (null) amplifier record gets no row; its row
    // is greyed, while its amplifier without scene memory stays a plain row.
    QTreeWidgetItem* rack = row("3:Rack A");
    ASSERT_TRUE(rack);
    EXPECT_EQ(rack->text(1), scnDeviceKey(3));
    EXPECT_FALSE(PickerCombo::isRowOffered(rack));
    ASSERT_EQ(rack->childCount(), 2);
    EXPECT_EQ(rack->child(1)->text(0), "2:Amp C");
    // Amp C passes isRowOffered and yet has no entry, so that check alone does not tell whether a
    // click on a row will choose it.
    EXPECT_TRUE(rack->child(1)->text(3).isEmpty());
    EXPECT_TRUE(PickerCombo::isRowOffered(rack->child(1)));

    struct Case {
        const char* key;
        QString reported;
    };
    // A key that is in the list is kept. One that is not there, or an empty one, falls back on the
    // first entry, Amp B of Rack A.
    const Case cases[] = {{"present", scnDeviceKey(1)}, {"gone", scnAmpKey(3, 2)}, {"empty", scnAmpKey(3, 2)}};
    const QString keys[] = {scnDeviceKey(1), scnAmpKey(9, 9), QString()};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].key);
        ASSERT_TRUE(combo->fillList(keys[i]));
        EXPECT_EQ(takeReported(), QStringList{cases[i].reported});
    }
    EXPECT_EQ(combo->currentIndex(), 0);

    setHexIds(true);
    // Both the preference and the combo's own flag are set before the fill. Device and amplifier
    // numbers change alike: "3:Rack A/1:Amp B" becomes "03h:Rack A/01h:Amp B".
    combo->hexIds = true;
    ASSERT_TRUE(combo->fillList(scnDeviceKey(1)));
    EXPECT_EQ(entryTexts(*combo), QStringList({"03h:Rack A/01h:Amp B", "0Ah:Stage"}));
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(takeReported(), QStringList{scnDeviceKey(1)});
}

TEST_F(ScnAmpList, ReportsANullTextWhenNothingCanBeChosenAndNothingWhenReadsFail)
{
    overlay->currentArea = GUID_NULL;
    // Having nothing to offer is a success: the fill returns true and reports a null text, so the
    // host learns that no key is current. A failed read returns false and reports nothing.
    EXPECT_TRUE(combo->fillList(QString()));
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(takeReported(), QStringList{"<null>"});

    overlay->currentArea = areaGuid(3);
    // Area 3 now has a device, but one without scene memory, so the outcome is the same as with no
    // area at all.
    addDevice(deviceId(5), areaGuid(3), QStringLiteral("Plain"), PickerModels::plain, 5);
    EXPECT_TRUE(combo->fillList(QString()));
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(takeReported(), QStringList{"<null>"});

    // Pointers to the flags let one loop body raise each failure alone and lower it again before
    // the checks.
    for (bool* failing : {&overlay->selectionFails, &overlay->deviceListFails}) {
        overlay->currentArea = area1();
        *failing = true;
        EXPECT_FALSE(combo->fillList(QString()));
        *failing = false;
        EXPECT_EQ(combo->count(), 0);
        EXPECT_EQ(combo->listView()->topLevelItemCount(), 0);
        EXPECT_EQ(takeReported(), QStringList());
    }
}

TEST_F(ScnAmpList, NotificationsChangeOnlyTheirRowsAndKeepTheShownEntry)
{
    const auto foyer = deviceRecord(2, area2(), QStringLiteral("Foyer"), 11, PickerModels::scene);
    const auto renamedRack = deviceRecord(3, area1(), QStringLiteral("Rack Z"), 3, PickerModels::control);
    const auto rack = deviceRecord(3, area1(), QStringLiteral("Rack A"), 3, PickerModels::control);
    const auto stage = deviceRecord(1, area1(), QStringLiteral("Stage"), 10, PickerModels::scene);
    const auto deck = deviceRecord(4, area1(), QStringLiteral("Deck"), 4, PickerModels::scene);
    // Amp C's record also goes with Amp B's key in "the shown amplifier removed", where Amp B's
    // entry is the one to disappear: the key picks the row, not the record.
    const auto ampC = ampRecord(3, 3, QStringLiteral("Amp C"), PickerModels::plain);
    const auto ampD = ampRecord(4, 4, QStringLiteral("Amp D"), PickerModels::scene);
    const auto renamedB = ampRecord(2, 2, QStringLiteral("Amp X"), PickerModels::scene);

    struct Case {
        const char* name;
        QString shown; // the host's key
        std::function<bool()> operation;
        QStringList entries;
        QStringList reported;
        int current;
    };
    // A report is expected just where the shown entry itself goes away. Elsewhere the index
    // follows the entry: with Stage shown at 1, adding Deck with ID 4 puts it between 3 and 10,
    // and Stage moves to 2 without a report.
    const Case cases[] = {
        {"another area's device",
         scnAmpKey(3, 2),
         [&] { return combo->addDevice(*foyer->record(), scnAmpKey(3, 2)); },
         scnAllEntries,
         {},
         0},
        {"a new device",
         scnDeviceKey(1),
         [&] { return combo->addDevice(*deck->record(), scnDeviceKey(1)); },
         {"3:Rack A/1:Amp B", "4:Deck", "10:Stage"},
         {},
         2},
        {"a rename",
         scnAmpKey(3, 2),
         [&] { return combo->updateDevice(*renamedRack->record(), scnAmpKey(3, 2)); },
         {"3:Rack Z/1:Amp B", "10:Stage"},
         {},
         0},
        {"an unchanged label",
         scnAmpKey(3, 2),
         [&] { return combo->updateDevice(*rack->record(), scnAmpKey(3, 2)); },
         scnAllEntries,
         {},
         0},
        {"the shown device removed",
         scnDeviceKey(1),
         [&] { return combo->removeDevice(*stage->record(), scnDeviceKey(1)); },
         {"3:Rack A/1:Amp B"},
         {scnAmpKey(3, 2)},
         0},
        {"another amplifier removed",
         scnDeviceKey(1),
         [&] { return combo->removeAmp(scnAmpKey(3, 3), *ampC->record(), scnDeviceKey(1)); },
         scnAllEntries,
         {},
         1},
        {"the shown amplifier removed",
         scnAmpKey(3, 2),
         [&] { return combo->removeAmp(scnAmpKey(3, 2), *ampC->record(), scnAmpKey(3, 2)); },
         {"10:Stage"},
         {scnDeviceKey(1)},
         0},
        {"an amplifier added",
         scnDeviceKey(1),
         [&] { return combo->addAmp(scnAmpKey(3, 4), *ampD->record(), scnDeviceKey(1)); },
         {"3:Rack A/1:Amp B", "3:Rack A/3:Amp D", "10:Stage"},
         {},
         2},
        {"an amplifier of an unknown device",
         scnDeviceKey(1),
         [&] { return combo->addAmp(scnAmpKey(8, 4), *ampD->record(), scnDeviceKey(1)); },
         scnAllEntries,
         {},
         1},
        {"an amplifier renamed",
         scnDeviceKey(1),
         [&] { return combo->updateAmp(scnAmpKey(3, 2), *renamedB->record(), scnDeviceKey(1)); },
         {"3:Rack A/1:Amp X", "10:Stage"},
         {},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from the document again, so that what the previous operation did to the
        // combo does not carry over.
        ASSERT_TRUE(combo->fillList(c.shown));
        // Drops the report of the fill, leaving those of the operation for the comparison.
        takeReported();
        EXPECT_TRUE(c.operation());
        EXPECT_EQ(entryTexts(*combo), c.entries);
        EXPECT_EQ(takeReported(), c.reported);
        EXPECT_EQ(combo->currentIndex(), c.current);
    }

    // A rename relabels the device row and its amplifiers.
    ASSERT_TRUE(combo->fillList(QString()));
    // From here on the changes build on each other without a new fill: the rename must still hold
    // when an amplifier is added at the end.
    ASSERT_TRUE(combo->updateDevice(*renamedRack->record(), scnAmpKey(3, 2)));
    EXPECT_TRUE(row("3:Rack Z"));
    // Column 2 holds the full entry text, which contains the device's label and so has to be
    // rebuilt for each amplifier row on a rename.
    EXPECT_EQ(row("1:Amp B")->text(2), "3:Rack Z/1:Amp B");
    // A device moved to another area leaves the list.
    ASSERT_TRUE(combo->updateDevice(
        *deviceRecord(1, area2(), QStringLiteral("Stage"), 10, PickerModels::scene)->record(), scnAmpKey(3, 2)));
    // The record has the known ID of "Stage" with area 2 in it, so an update can also act as a
    // removal.
    EXPECT_EQ(entryTexts(*combo), QStringList{"3:Rack Z/1:Amp B"});
    // An amplifier added later to the renamed device, which itself is no
    // entry, carries the new name too.
    ASSERT_TRUE(combo->addAmp(scnAmpKey(3, 4), *ampD->record(), scnAmpKey(3, 2)));
    EXPECT_TRUE(entryTexts(*combo).contains("3:Rack Z/3:Amp D")) << entryTexts(*combo).join(", ").toStdString();
}

// Every row's key in the order the tree shows them, an entry's marked.
QStringList shownRows(scnAmpList& combo)
{
    QStringList rows;
    // The lambda is handed to itself because it cannot name itself. The written return type is
    // needed, as it could not be deduced while the recursive call is being compiled.
    const auto below = [&rows](QTreeWidgetItem* row, const auto& self) -> void {
        rows << row->text(1) + (PickerCombo::isRowOffered(row) ? QStringLiteral(" offered") : QString());
        for (int i = 0; i < row->childCount(); ++i)
            self(row->child(i), self);
    };
    for (int i = 0; i < combo.listView()->topLevelItemCount(); ++i)
        below(combo.listView()->topLevelItem(i), below);
    return rows;
}

TEST_F(ScnAmpList, DevicesAddedOneByOneListAsAFullFillDoes)
{
    // Before, between and after the listed ones, with and without scene
    // memory, with amplifiers out of order, and a label equal to a listed one.
    struct Added {
        int id;
        const char* label;
        WORD number;
        QString model;
    };
    // IDs 1, 5, 7 and 20 fall around the listed 3 and 10, while "Stage" with ID 10 and the two
    // "Apron" with ID 1 give equal labels that must not be mixed up.
    const Added added[] = {{4, "Deck", 20, PickerModels::scene},  {5, "Apron", 1, PickerModels::control},
                           {6, "Stage", 10, PickerModels::scene}, {7, "Wing", 5, PickerModels::plain},
                           {8, "Pit", 7, PickerModels::control},  {9, "Apron", 1, PickerModels::scene}};
    // These go into the document and stay there. The removals and additions further down are
    // notifications to the combo, so both ways of filling can be compared against the same
    // devices.
    for (const Added& a : added)
        addDevice(deviceId(a.id), area1(), QLatin1String(a.label), a.model, a.number);
    // Number 7 is added before number 2, so the rows must be sorted by number: "Early" is shown as
    // 1 and "Late" as 6.
    addAmp(deviceId(5), ampId(7), PickerModels::scene, 7, QStringLiteral("Late"));
    addAmp(deviceId(5), ampId(6), PickerModels::scene, 2, QStringLiteral("Early"));
    addAmp(deviceId(8), ampId(8), PickerModels::plain, 1, QStringLiteral("Dry"));

    // The record lives until the end of the full expression that calls this, long enough for the
    // combo's call to use it.
    const auto record = [](const Added& a) {
        return deviceRecord(a.id, area1(), QLatin1String(a.label), a.number, a.model);
    };
    // Covers no key, an amplifier of a device added later, a device whose label occurs twice, and
    // the greyed Rack A, which is no entry.
    for (const QString& shown : {QString(), scnAmpKey(5, 6), scnDeviceKey(6), scnDeviceKey(3)}) {
        SCOPED_TRACE(shown.toStdString());
        ASSERT_TRUE(combo->fillList(shown));
        const QStringList entries = entryTexts(*combo);
        const QStringList rows = shownRows(*combo);
        // The index and the fill's reports are taken now, because the loop below changes the
        // current entry and sends reports of its own.
        const int current = combo->currentIndex();
        const QStringList filled = takeReported();
        QStringList chosen;
        // Collects the key behind each index. Comparing texts would not show two entries with
        // equal labels swapping their rows.
        for (int i = 0; i < combo->count(); ++i) {
            combo->setCurrentIndex(i);
            ASSERT_TRUE(combo->selectCurrent());
            chosen << takeReported();
        }

        // Back to the list before the search, then a notification for each
        // device it found.
        for (const Added& a : added)
            ASSERT_TRUE(combo->removeDevice(*record(a)->record(), shown));
        // Rack A and Stage from SetUp are what remains.
        ASSERT_EQ(combo->listView()->topLevelItemCount(), 2);
        takeReported();
        for (const Added& a : added)
            ASSERT_TRUE(combo->addDevice(*record(a)->record(), shown));

        EXPECT_EQ(entryTexts(*combo), entries);
        EXPECT_EQ(shownRows(*combo), rows);
        EXPECT_EQ(combo->currentIndex(), current);
        const QStringList reportedNow = takeReported();
        // With no key to keep, additions may report on the way, and the last report has to match
        // the fill's. value() gives an empty text when a list has none, so nothing is read out of
        // range. With a key given, its entry must become current again without any report.
        if (shown.isEmpty())
            EXPECT_EQ(reportedNow.value(reportedNow.size() - 1), filled.value(0));
        else
            EXPECT_EQ(reportedNow, QStringList());
        // Each entry still chooses its own row.
        QStringList chosenNow;
        for (int i = 0; i < combo->count(); ++i) {
            combo->setCurrentIndex(i);
            ASSERT_TRUE(combo->selectCurrent());
            chosenNow << takeReported();
        }
        EXPECT_EQ(chosenNow, chosen);
    }
}

TEST_F(ScnAmpList, ChoosingOffersOnlyEntriesAndSelectingFollowsKeys)
{
    host->show();
    ASSERT_TRUE(combo->fillList(QString()));
    takeReported();

    // Three clicks lead to one report: the first two hit rows that are no choice, and the third
    // chooses Stage.
    EXPECT_TRUE(inPopup(*combo, [&] {
        grabPopup(*combo, QStringLiteral("scene-amp-list"));
        clickRow(*combo, row("3:Rack A"));
        clickRow(*combo, row("2:Amp C"));
        // Neither row is a choice: the popup stays open.
        EXPECT_TRUE(combo->menu()->isVisible());
        clickRow(*combo, row("10:Stage"));
    }));
    EXPECT_EQ(takeReported(), QStringList{scnDeviceKey(1)});
    EXPECT_EQ(combo->currentIndex(), 1);

    // Reports the current key again although nothing has changed, which lets a host ask for it.
    EXPECT_TRUE(combo->selectCurrent());
    EXPECT_EQ(takeReported(), QStringList{scnDeviceKey(1)});
    combo->selectByKey(scnAmpKey(3, 2));
    EXPECT_EQ(takeReported(), QStringList{scnAmpKey(3, 2)});
    EXPECT_EQ(combo->currentIndex(), 0);
    // A greyed row is not selected; an amplifier without scene memory falls
    // back on the first entry.
    combo->selectByKey(scnDeviceKey(3));
    EXPECT_EQ(takeReported(), QStringList());
    combo->selectByKey(scnAmpKey(3, 3));
    // Amp B was current already, so the fallback reports even when the index stays at 0.
    EXPECT_EQ(takeReported(), QStringList{scnAmpKey(3, 2)});
}

TEST_F(ScnAmpList, ADuplicateLabelChoiceStaysChosen)
{
    // Same label and number as device 1, so two entries read "10:Stage".
    addDevice(deviceId(4), area1(), QStringLiteral("Stage"), PickerModels::scene, 10);
    ASSERT_TRUE(combo->fillList(QString()));
    ASSERT_EQ(entryTexts(*combo), QStringList({"3:Rack A/1:Amp B", "10:Stage", "10:Stage"}));
    takeReported();
    // Taken by position, with its key read from the row, so the test does not depend on which of
    // the equal devices is listed first. Rack A has one row and one entry, so tree row 2 is also
    // combo index 2.
    QTreeWidgetItem* second = combo->listView()->topLevelItem(2);
    inPopup(*combo, [&] { clickRow(*combo, second); });
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(takeReported(), QStringList{second->text(1)});
    // Choosing again has to go by index: a search for the text "10:Stage" would stop at index 1.
    EXPECT_TRUE(combo->selectCurrent());
    EXPECT_EQ(takeReported(), QStringList{second->text(1)});
}

TEST_F(ScnAmpList, ADescriptionThatCannotBeLoadedIsAskedAgain)
{
    addDevice(deviceId(4), area1(), QStringLiteral("Late"), PickerModels::missing, 4);
    ASSERT_TRUE(combo->fillList(QString()));
    // The device without a description file is left out quietly, and the fill still succeeds.
    EXPECT_EQ(entryTexts(*combo), scnAllEntries);
    writeDescription(
        PickerModels::missing,
        " <Mem id=\"2\" storage=\"scn\" role=\"0\" alert=\"0\" linkmax=\"16\" label=\"Scene\" safe=\"0\"/>\n");
    // The same combo has to find the description now, so the earlier failure must not have been
    // remembered as "no scene memory". ID 4 then lands between 3 and 10.
    ASSERT_TRUE(combo->fillList(QString()));
    EXPECT_EQ(entryTexts(*combo), QStringList({"3:Rack A/1:Amp B", "4:Late", "10:Stage"}));
}

} // namespace
