// The device tree's commands on the document: deleting, disengaging, moving
// and dropping devices within the area's limits, resetting the fault output,
// and the commands on a device's settings (copy, paste, matching marks,
// channel labels).
#include "TreeMenuTestSupport.h"

#include "CopyCtrManager.h"
#include "DocPath.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MessageBoxScript.h"
#include "SharedGuids.h"
#include "TreeIconManager.h"
#include "TreeModel.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The text of a null GUID. Tests compare it with a device's area when the device is in no area,
// and with both halves of currentDevice() when nothing is current.
const QString commandsNullText = QLatin1String(kxNullGuidText);

} // namespace

// Tests fill the document first and then call open(). Changes made after that, by a command or by
// another addUnit, are followed by pump() before the rows are examined.
class TreeCommands : public TreeMenuFixture {
protected:
    void SetUp() override
    {
        TreeMenuFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be
        // asked for here before the document is used.
        if (HasFatalFailure())
            return;
        addArea(areaGuid(1), QStringLiteral("Hall"));
    }

    // A device of the model with its number, in Hall or in no area.
    void addUnit(int n, bool inHall, const QString& model, DWORD state = 0, WORD number = 7)
    {
        AppDocFixture::addDevice(deviceId(n), inHall ? areaGuid(1) : GUID_NULL, QStringLiteral("Unit %1").arg(n), model,
                                 number);
        // State 0 writes no status record at all. The tests use such a unit as a virtual device
        // that may be deleted, state 1 as one that may still be moved, and state 3 as an online
        // one that refuses both.
        if (state != 0)
            setStatus(deviceId(n), state);
    }

    void open()
    {
        ASSERT_TRUE(openWindow());
        pump();
    }

    // Whether the document holds the device or amplifier record at path.
    [[nodiscard]] bool inDocument(const GUID& type, const QString& path)
    {
        // A device is looked up by its ID alone, an amplifier by "device/amplifier" as appendPath
        // joins them. Any type other than DocGuid::Device is read as an amplifier.
        KXStrInfo where(path);
        if (type == DocGuid::Device) {
            KXDevInfo device;
            return getDocRecord(list.get(), &type, where.record(), device.record());
        }
        KXAmpInfo amp;
        return getDocRecord(list.get(), &type, where.record(), amp.record());
    }

    // Reads the record anew from the document at each call, so a result fetched before a command
    // does not show its effect. A failed read is reported, but the record is still returned, so
    // callers can use the pointer without a null check.
    [[nodiscard]] std::unique_ptr<KXDevInfo> deviceRecord(int n)
    {
        auto record = std::make_unique<KXDevInfo>();
        KXStrInfo where(deviceId(n));
        EXPECT_TRUE(getDocRecord(list.get(), &DocGuid::Device, where.record(), record->record()));
        return record;
    }

    // The tree reads and writes the current selection through the overlay,
    // which keeps it.
    void setCurrent(const QString& device, const QString& amp)
    {
        ASSERT_TRUE(stringToGuid(device, overlay->currentDevice));
        ASSERT_TRUE(stringToGuid(amp, overlay->currentAmp));
    }

    // Gives "device|amplifier" as GUID texts, so one comparison checks both halves; a cleared
    // selection reads as the null text on both sides.
    [[nodiscard]] QString currentDevice() const
    {
        return guidToString(overlay->currentDevice) + QLatin1Char('|') + guidToString(overlay->currentAmp);
    }

    // Drags the selection (the drag starts as the view starts it) and drops
    // it onto target.
    void dragOnto(QTreeWidgetItem* target)
    {
        // The caller owns the mime data. It is null when the selection may not be dragged, and
        // then the drop is not sent; the ASSERT ends only this helper, not the test.
        std::unique_ptr<QMimeData> data(tree()->dragObject());
        ASSERT_TRUE(data);
        // A drop event only points to its mime data, so data has to outlive it.
        QDropEvent drop(QPointF(1, 1), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        tree()->dropOnto(target, &drop);
    }

    // The row under which the devices without an area hang; hall() is the row of the area added in
    // SetUp.
    QTreeWidgetItem* folder() const { return tree()->unmatchedRow(); }
    QTreeWidgetItem* hall() const { return tree()->areaRow(); }
};

TEST_F(TreeCommands, DeletingAsksOnceAndDeletesOnlyVirtualDevicesWithTheirAmplifiers)
{
    addUnit(1, true, TreeWindowModels::wop);
    addAmp(deviceId(1), ampId(1), TreeWindowModels::amp, 1, QStringLiteral("A"));
    addAmp(deviceId(1), ampId(2), TreeWindowModels::amp, 2, QStringLiteral("B"));
    addUnit(2, true, TreeWindowModels::wop);
    addAmp(deviceId(2), ampId(3), TreeWindowModels::amp, 1, QStringLiteral("C"));
    addUnit(3, true, TreeWindowModels::amp, 3);
    open();
    setCurrent(deviceId(1), ampId(1));

    {
        // Two devices and an amplifier row: more than two paths ask the plural.
        MessageBoxScript script({MyButton::Yes});
        // ampPath(1) lies under device 1 of the same list. The single text expected below shows
        // that an amplifier which goes with its device brings up no message of its own.
        tree()->deleteSelected({devicePath(1), devicePath(2), ampPath(1)});
        EXPECT_EQ(script.texts, QStringList{QStringLiteral("Are you sure you want to delete these devices?")});
    }
    pump();
    for (int n : {1, 2})
        EXPECT_FALSE(inDocument(DocGuid::Device, deviceId(n))) << n;
    // Amplifiers are records of their own in the document. ampId(2) and ampId(3) were not in the
    // list, so they can only have gone along with their devices.
    for (const QString& amp :
         {appendPath(deviceId(1), ampId(1)), appendPath(deviceId(1), ampId(2)), appendPath(deviceId(2), ampId(3))})
        EXPECT_FALSE(inDocument(DocGuid::Amplifier, amp)) << qPrintable(amp);
    // The current selection pointed at device 1 and its amplifier. Left as it was, it would name
    // records that no longer exist.
    EXPECT_EQ(currentDevice(), commandsNullText + QLatin1Char('|') + commandsNullText);
    EXPECT_EQ(item(devicePath(1)), nullptr);

    // Exactly two paths ask the singular; the online device stays.
    addUnit(4, true, TreeWindowModels::amp);
    pump();
    {
        MessageBoxScript script({MyButton::Yes});
        // The question is asked once for the whole list, and the refusal follows for the one
        // device it concerns.
        tree()->deleteSelected({devicePath(3), devicePath(4)});
        EXPECT_EQ(script.texts, (QStringList{QStringLiteral("Are you sure you want to delete this device?"),
                                             QStringLiteral("Can not delete device: only virtual devices can be "
                                                            "deleted.")}));
    }
    pump();
    EXPECT_TRUE(inDocument(DocGuid::Device, deviceId(3)));
    // Device 3 comes first in the list and is refused, yet device 4 still goes: one refusal does
    // not end the run.
    EXPECT_FALSE(inDocument(DocGuid::Device, deviceId(4)));

    // No: nothing goes.
    {
        MessageBoxScript script({MyButton::No});
        tree()->deleteSelected({devicePath(3)});
    }
    EXPECT_TRUE(inDocument(DocGuid::Device, deviceId(3)));
}

TEST_F(TreeCommands, ADeviceWithAnAmplifierTheDocumentLacksStaysWhole)
{
    addUnit(1, true, TreeWindowModels::wop);
    addAmp(deviceId(1), ampId(1), TreeWindowModels::amp, 1, QStringLiteral("A"));
    open();
    // The tree's picture of the device holds an amplifier the document does
    // not: the delete checks every one before it removes any.
    KXAmpInfo ghost;
    ASSERT_TRUE(stringToGuid(ampId(9), ghost.record()->id));
    ghost.record()->no = 2;
    ghost.record()->desc = toWideString(TreeWindowModels::amp);
    // The ghost goes into the tree's model only, so the model lists amplifiers 1 and 9 for the
    // device while the document has just amplifier 1.
    ASSERT_TRUE(tree()->treeModel()->addAmp(deviceId(1), *ghost.record()));
    EXPECT_FALSE(tree()->deleteDevice(deviceId(1), false));
    EXPECT_TRUE(inDocument(DocGuid::Device, deviceId(1)));
    // Deleting one amplifier after another until the first failure could have taken this one,
    // which does exist, and left the device half deleted.
    EXPECT_TRUE(inDocument(DocGuid::Amplifier, appendPath(deviceId(1), ampId(1))));
}

TEST_F(TreeCommands, AreasAndOnlineAmplifiersAreNotDeleted)
{
    addUnit(1, true, TreeWindowModels::wop, 1);
    addAmp(deviceId(1), ampId(1), TreeWindowModels::amp, 1, QStringLiteral("A"));
    open();
    // An amplifier has a status record of its own, stored under "device/amplifier". The device
    // itself stays in state 1, so the refusal below comes from the amplifier's state.
    KXStrInfo ampState(appendPath(deviceId(1), ampId(1)));
    // The braces set all bytes to zero; the first one then takes the 3 that stands for online in
    // the device tests.
    KXRecordArea online{};
    online.bytes[0] = 3;
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::DeviceStatus, ampState.record(), online.bytes));
    {
        MessageBoxScript script({MyButton::Yes});
        tree()->deleteSelected({areaPath(1)});
        // An area is passed over without even a question. The list of texts is still empty at this
        // point, so the two texts checked next belong to the amplifier alone.
        EXPECT_TRUE(script.texts.isEmpty());
        tree()->deleteSelected({ampPath(1)});
        EXPECT_EQ(script.texts, (QStringList{QStringLiteral("Are you sure you want to delete this amplifier?"),
                                             QStringLiteral("Can not delete amp: only virtual amplifiers can be "
                                                            "deleted.")}));
    }
    EXPECT_EQ(areaNames(), QStringList{QStringLiteral("Hall")});
    EXPECT_TRUE(inDocument(DocGuid::Amplifier, appendPath(deviceId(1), ampId(1))));
}

TEST_F(TreeCommands, DisengagingMovesOfflineDevicesToTheFolderAndClearsTheCurrentOne)
{
    addUnit(1, true, TreeWindowModels::amp, 1);
    addUnit(2, true, TreeWindowModels::amp, 3);
    open();
    setCurrent(deviceId(1), ampId(1));
    {
        MessageBoxScript script({MyButton::Yes});
        tree()->removeSelected({devicePath(1), devicePath(2)});
        // Two paths still ask in the singular. Device 1 is moved without further notice, and the
        // second text is the refusal of device 2, which is online.
        EXPECT_EQ(script.texts,
                  (QStringList{QStringLiteral("Are you sure you want to remove this device?"),
                               QStringLiteral("Cannot move device: only offline devices can be moved.")}));
    }
    EXPECT_EQ(currentDevice(), commandsNullText + QLatin1Char('|') + commandsNullText);
    pump();
    // Disengaging keeps the device in the document and only sets its area to null; the refused
    // device 2 keeps its area.
    EXPECT_EQ(guidToString(deviceRecord(1)->record()->area), commandsNullText);
    EXPECT_EQ(guidToString(deviceRecord(2)->record()->area), guidToString(areaGuid(1)));
    ASSERT_NE(item(devicePath(1)), nullptr);
    EXPECT_EQ(item(devicePath(1))->parent(), folder());
    EXPECT_EQ(item(devicePath(2))->parent(), hall());
}

TEST_F(TreeCommands, MovingIntoTheAreaKeepsItsWop3Limit)
{
    // Numbers 100 to 130 put 31 WOP3 devices into Hall, one below the limit of 32. Of the three
    // selected devices one still fits, and the other two bring up a message each.
    for (int n = 100; n < 131; ++n)
        addUnit(n, true, TreeWindowModels::wop);
    for (int n : {1, 2, 3})
        addUnit(n, false, TreeWindowModels::wop);
    open();
    select({devicePath(1), devicePath(2), devicePath(3)});
    {
        MessageBoxScript script;
        tree()->moveToArea();
        EXPECT_EQ(script.texts, QStringList(2, QStringLiteral("Maximum number of WOP3(32) exceeded.")));
    }
    pump();
    int moved = 0;
    for (int n : {1, 2, 3})
        moved += guidToString(deviceRecord(n)->record()->area) == guidToString(areaGuid(1)) ? 1 : 0;
    // Only the number of moved devices is checked, not which one it was, so the test does not
    // depend on the order in which the selection is worked through.
    EXPECT_EQ(moved, 1);
}

TEST_F(TreeCommands, AFullAreaRefusesEveryDevice)
{
    // Numbers 100 to 352 make exactly 253 devices, so the area has no place left. The bare model
    // brings up the limit for devices in general, not the one for WOP3.
    for (int n = 100; n < 100 + 253; ++n)
        addUnit(n, true, TreeMenuModels::bare);
    for (int n : {1, 2})
        addUnit(n, false, TreeMenuModels::bare);
    open();
    select({devicePath(1), devicePath(2)});
    {
        MessageBoxScript script;
        dragOnto(hall());
        // Each of the two devices is refused with its own message; the first refusal does not
        // stand for the whole drop.
        EXPECT_EQ(script.texts, QStringList(2, QStringLiteral("Maximum number of devices(253) exceeded.")));
    }
    pump();
    EXPECT_EQ(guidToString(deviceRecord(1)->record()->area), commandsNullText);
}

TEST_F(TreeCommands, DroppedDevicesKeepTheirFreeIdsAndATakenOneGetsTheLowestFree)
{
    // The area holds IDs 0 and 9; the folder's devices have IDs 1, 2 and 9.
    addUnit(10, true, TreeMenuModels::bare, 0, 0);
    addUnit(11, true, TreeMenuModels::bare, 0, 9);
    addUnit(1, false, TreeMenuModels::bare, 0, 1);
    // State 1 does not keep a device from being dragged; only the higher states do, as
    // OnlineOrMonitoredDevicesAreNotDragged shows for state 3.
    addUnit(2, false, TreeMenuModels::bare, 1, 2);
    addUnit(3, false, TreeMenuModels::bare, 0, 9);
    open();
    select({devicePath(1), devicePath(2), devicePath(3)});
    {
        MessageBoxScript script;
        // The target is a device row inside Hall, not the area's own row. Dropping there counts as
        // dropping into the area.
        dragOnto(hall()->child(0));
        EXPECT_TRUE(script.texts.isEmpty()) << qPrintable(script.texts.join(QLatin1Char('#')));
    }
    pump();
    // Devices 1 and 2 keep IDs 1 and 2, which are free in Hall. Device 3 comes with 9, which unit
    // 11 holds; with 0, 1, 2 and 9 in use the lowest free ID is 3. A choice that overlooked the
    // devices dropped together with it would give 1 and a duplicate.
    const struct {
        int n;
        WORD id;
    } expected[] = {{1, 1}, {2, 2}, {3, 3}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.n);
        const auto record = deviceRecord(e.n);
        EXPECT_EQ(guidToString(record->record()->area), guidToString(areaGuid(1)));
        EXPECT_EQ(record->record()->no, e.id);
        ASSERT_NE(item(devicePath(e.n)), nullptr);
        EXPECT_EQ(item(devicePath(e.n))->parent(), hall());
        // The row has to show the ID that was written to the document, not the one the device had
        // in the folder.
        EXPECT_EQ(item(devicePath(e.n))->text(CTreeDeviceListView::DecimalIdColumn), QString::number(e.id));
    }

    // The area's devices dropped onto the folder leave the area.
    select({devicePath(1)});
    {
        MessageBoxScript script({MyButton::Yes});
        // A drop onto the folder asks the same question as the remove command, so it needs an
        // answer, unlike the drop into the area.
        dragOnto(folder());
        EXPECT_EQ(script.texts, QStringList{QStringLiteral("Are you sure you want to remove this device?")});
    }
    pump();
    EXPECT_EQ(item(devicePath(1))->parent(), folder());
}

TEST_F(TreeCommands, OnlineOrMonitoredDevicesAreNotDragged)
{
    addUnit(1, false, TreeMenuModels::bare);
    addUnit(2, false, TreeMenuModels::bare, 3);
    open();
    select({devicePath(1), devicePath(2)});
    MessageBoxScript script;
    // Device 1 alone could be dragged, but one online device in the selection stops the whole
    // drag. It is refused at the start, with a single message and no mime data.
    EXPECT_EQ(tree()->dragObject(), nullptr);
    EXPECT_EQ(script.texts, QStringList{QStringLiteral("Cannot move device: only offline devices can be moved.")});
}

TEST_F(TreeCommands, ResetFaultOutputAsksOnlyNetworkDevices)
{
    addUnit(1, true, TreeWindowModels::amp);
    addUnit(2, true, TreeWindowModels::amp, 3);
    open();
    // Opening the window may already have sent requests; the list is emptied so that the checks
    // see only those of the command.
    translator.requests.clear();
    {
        MessageBoxScript script;
        tree()->resetFaultOutSelected({devicePath(1)});
        EXPECT_EQ(script.texts,
                  QStringList{QStringLiteral("Cannot reset faultout: only network devices can be reset faultout")});
    }
    EXPECT_TRUE(translator.requests.isEmpty());
    tree()->resetFaultOutSelected({devicePath(2)});
    // The request addresses the device as a whole: the null GUID stands where an amplifier's ID
    // would be, and the last field is empty.
    EXPECT_EQ(translator.requests, QStringList{QStringLiteral("{26247E3D-A93C-44AD-A2FB-839E15D9C2F1}|") + deviceId(2)
                                               + QLatin1Char('/') + commandsNullText + QLatin1Char('|')});
}

TEST_F(TreeCommands, CopyAllShowsNoDialogAndAPasteWithAnAreaDoesNothing)
{
    addUnit(1, true, TreeWindowModels::amp, 1);
    open();
    QStringList modals;
    // A modal dialog runs an event loop of its own and would hold up the test. This timer, with an
    // interval of zero, also fires inside that loop, notes the dialog's class and closes it, so a
    // dialog makes the check fail instead of hanging the run.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&modals] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modals << QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    watch.start(0);
    tree()->copyAll({devicePath(1)});
    // One more pass of the event loop lets the timer see a dialog that was opened without
    // blocking.
    QCoreApplication::processEvents();
    EXPECT_TRUE(modals.isEmpty()) << qPrintable(modals.join(QLatin1Char(',')));
    const QString buffer = copyBufferPath(services.get(), false);
    // The file shows that the copy did take place; otherwise a command that did nothing would pass
    // the check for dialogs as well.
    EXPECT_TRUE(QFile::exists(buffer + QStringLiteral("/CopyType.xml")));

    tree()->pasteSelected({areaPath(1), devicePath(1)});
    QCoreApplication::processEvents();
    EXPECT_TRUE(modals.isEmpty());
    EXPECT_EQ(tree()->openPasteDialog(), nullptr);
}

TEST_F(TreeCommands, AMatchedDeviceKeepsItsIdentifyLampAndAlertMarks)
{
    addUnit(1, true, TreeWindowModels::wop, 1);
    addAmp(deviceId(1), ampId(1), TreeWindowModels::amp, 1, QStringLiteral("A"));
    addAmp(deviceId(1), ampId(2), TreeWindowModels::amp, 2, QStringLiteral("B"));
    open();
    // The row is fetched before the match and read after it, so the marks have to appear on the
    // existing row.
    const QTreeWidgetItem* row = item(devicePath(1));
    ASSERT_NE(row, nullptr);
    // Each text is a number and a model: 0 goes with the device's own model, 2 with the
    // amplifier's. Amplifier 1 is not named and has to stay unmarked.
    tree()->applyMatch(deviceId(1), 1, 0,
                       {QStringLiteral("0/") + TreeWindowModels::wop, QStringLiteral("2/") + TreeWindowModels::amp});
    const CTreeDevice* entry = tree()->treeModel()->findDevice(deviceId(1));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->iconFlag1(), 1);
    EXPECT_FALSE(row->icon(CTreeDeviceListView::IdentifyColumn).isNull());
    EXPECT_FALSE(row->icon(CTreeDeviceListView::AlertColumn).isNull());
    // Amplifier number 2 shows "1:B": that row alone is marked.
    EXPECT_TRUE(item(ampPath(1))->icon(CTreeDeviceListView::AlertColumn).isNull());
    EXPECT_FALSE(item(ampPath(2))->icon(CTreeDeviceListView::AlertColumn).isNull());
    // The model keeps the mark as well as the row, and the two have to agree for both amplifiers.
    EXPECT_EQ(entry->findAmp(ampId(2))->logMark(), 1);
    EXPECT_EQ(entry->findAmp(ampId(1))->logMark(), 0);
}

TEST_F(TreeCommands, ChannelLabelsAreWrittenOnlyWhenTheirCountMatches)
{
    addUnit(1, true, TreeModels::labelled);
    addNumberedAmp(deviceId(1), ampId(1), 1, TreeModels::labelled);
    open();
    const QString ampDocPath = appendPath(deviceId(1), ampId(1));
    const QString parameterPath = appendPath(ampDocPath, QStringLiteral("17"));
    // The two addresses differ only in their third part, 0 and 1, one for each label. Both texts
    // start as "Old", which differs from either new label, so each of the two writes is a real
    // change.
    for (const char* address : {"100/11/0/2/3/4", "100/11/1/2/3/4"})
        overlay->parameterTexts.insert(
            parameterPath + QLatin1Char('|') + QLatin1String(address) + QStringLiteral("|255"), QStringLiteral("Old"));
    tree()->writeChannelLabels(ampDocPath, {QStringLiteral("Left")}, 2);
    // With one label for a count of 2, nothing is written, not even the label that was given.
    EXPECT_TRUE(overlay->parameterWrites.isEmpty());
    tree()->writeChannelLabels(ampDocPath, {QStringLiteral("Left"), QStringLiteral("Right")}, 2);
    EXPECT_EQ(overlay->parameterWrites.size(), 2);
}

TEST_F(TreeCommands, ModelsWithoutASeriesStayOutOfTheSeriesTable)
{
    // Two files that yield no series: this one is well-formed and names a model, the other is no
    // XML at all. Both are written and closed before open(), so they are complete when the window
    // is created.
    QFile broken(appDir + QStringLiteral("/Devices/NoSeries"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<?xml version=\"1.0\"?>\n<DeviceDescription><Dev model=\"NoSeries\" version=\"V1.0\" "
                 "type=\"Slave\"/></DeviceDescription>\n");
    broken.close();
    QFile notXml(appDir + QStringLiteral("/Devices/NotXml"));
    ASSERT_TRUE(notXml.open(QIODevice::WriteOnly));
    notXml.write("not a description");
    notXml.close();
    open();
    QStringList models;
    // The table is a list of lists of models; it is flattened because only the presence of a model
    // matters here, not its group.
    for (const QStringList& list : tree()->compatibilityTable())
        models << list;
    // The two usual models have to be there. This shows that the bad files did not stop the
    // reading, and that the checks below do not pass just because the table is empty.
    EXPECT_TRUE(models.contains(TreeWindowModels::amp));
    EXPECT_TRUE(models.contains(TreeMenuModels::rlq));
    EXPECT_FALSE(models.contains(QStringLiteral("NoSeries")));
    EXPECT_FALSE(models.contains(QStringLiteral("NotXml")));
}
