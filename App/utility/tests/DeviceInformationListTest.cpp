// The list of the device information window: what each row shows and how
// the document's notifications keep it current.

#include "DevInfoTestSupport.h"

#include "FittedColumns.h"
#include "MyListView.h"
#include "GuidLiteral.h"
#include "KeptLayoutDelegate.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "SortedCheckListItem.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QSignalSpy>

namespace {

using Dlg = DeviceInformationDlg;

class DeviceInformationList : public DevInfoFixture {};

TEST_F(DeviceInformationList, RowsShowWhatTheDocumentAndTheDevicesReport)
{
    ASSERT_TRUE(startDevices(3));
    setState(1, 2);
    setState(2, 3);
    deliver();
    ASSERT_EQ(dialog->listViewDevice->topLevelItemCount(), 3);
    QTreeWidgetItem* row = rowOf(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(Dlg::Device), "Rack 1");
    EXPECT_EQ(row->text(Dlg::Model), "TestAmp");
    EXPECT_EQ(row->text(Dlg::Id), "1");
    EXPECT_EQ(row->text(Dlg::SerialNo), "SIM00001");
    EXPECT_EQ(row->text(Dlg::IpAddress), "127.000.000.010");
    EXPECT_EQ(row->text(Dlg::MacAddress), sim.profile(0).mac);
    EXPECT_EQ(row->text(Dlg::FirmwareVer), "1.20");
    // The type name the Translator gives for the card in the removable slot.
    KXStrInfo slot(key(0) + "/" + kxNullGuidText + "/3/1");
    KXCptInfo card;
    ASSERT_EQ(trans->Configure(&DocGuid::Component, slot.record(), int(kxCptRecordSize), card.record()), S_OK);
    EXPECT_FALSE(wideToString(card.record()->dbType).isEmpty());
    EXPECT_EQ(row->text(Dlg::CardType), wideToString(card.record()->dbType));
    EXPECT_TRUE(row->text(Dlg::Message).isEmpty());

    struct StateCase {
        int device;
        const char* text;
        bool picture;
    };
    const StateCase states[] = {{0, "Off-line", true}, {1, "Monitor", false}, {2, "On-line", true}};
    for (const StateCase& c : states) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rowOf(c.device)->text(Dlg::StateText), c.text);
        EXPECT_EQ(!rowOf(c.device)->icon(Dlg::NetworkStatus).isNull(), c.picture);
        EXPECT_TRUE(rowOf(c.device)->text(Dlg::NetworkStatus).isEmpty());
    }
    // Sorted by ID, as the window opens.
    EXPECT_EQ(column(Dlg::Id), QStringList({"1", "2", "3"}));
    EXPECT_EQ(dialog->listViewDevice->columnWidth(Dlg::Reboot), 52);
    // Every column shows its label and its texts whole, fitted as it shows.
    dialog->show();
    const QAbstractItemModel* model = dialog->listViewDevice->model();
    for (int c = Dlg::Device; c < Dlg::visibleColumns; ++c) {
        SCOPED_TRACE(c);
        const int width = dialog->listViewDevice->columnWidth(c);
        EXPECT_GE(width, dialog->listViewDevice->header()->sectionSizeHint(c));
        for (int r = 0; r < model->rowCount(); ++r)
            EXPECT_GE(width, dialog->listViewDevice->sizeHintForIndex(model->index(r, c)).width());
    }

    const QDir shots(QString::fromUtf8(TARNEL_UTILITY_SCREENSHOT_DIR));
    ASSERT_TRUE(shots.mkpath("."));
    rowOf(2)->setSelected(true);
    static_cast<SortedCheckListItem*>(rowOf(1))->setOn(true);
    EXPECT_TRUE(dialog->grab().save(shots.filePath("DeviceInformationDlg.png")));
}

TEST_F(DeviceInformationList, NoAreaOrNoDevicesListsNothingAndDisablesRebootAndSave)
{
    ASSERT_TRUE(startDevices(1));
    EXPECT_EQ(dialog->listViewDevice->topLevelItemCount(), 1);
    EXPECT_TRUE(dialog->pushButtonSave->isEnabled());

    KXCurInfo current;
    current.record()->flags = 1;
    ASSERT_EQ(setInWrite(DocGuid::CurrentState, QString(), current.record()), S_OK);
    deliver();
    EXPECT_EQ(dialog->listViewDevice->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog->pushButtonSave->isEnabled());
    EXPECT_FALSE(dialog->pushButtonReboot->isEnabled());

    // An area of its own, without devices.
    KXAreaInfo empty;
    ASSERT_EQ(CoCreateGuid(&empty.record()->id), S_OK);
    empty.setName(QStringLiteral("Empty"));
    DocPath none(QString{});
    ASSERT_EQ(list->BeginUpdate(1), S_OK);
    ASSERT_EQ(list->Insert(&DocGuid::Area, none.record(), empty.record(), nullptr), S_OK);
    ASSERT_EQ(list->EndUpdate(), S_OK);
    current.record()->area.id = empty.record()->id;
    ASSERT_EQ(setInWrite(DocGuid::CurrentState, QString(), current.record()), S_OK);
    deliver();
    EXPECT_EQ(dialog->listViewDevice->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog->pushButtonSave->isEnabled());
    EXPECT_FALSE(dialog->pushButtonReboot->isEnabled());

    current.record()->area.id = area;
    ASSERT_EQ(setInWrite(DocGuid::CurrentState, QString(), current.record()), S_OK);
    deliver();
    EXPECT_EQ(dialog->listViewDevice->topLevelItemCount(), 1);
}

TEST_F(DeviceInformationList, DevicesOutsideTheCurrentAreaGetNoRow)
{
    ASSERT_TRUE(startDevices(3));
    KXAreaInfo other;
    ASSERT_EQ(CoCreateGuid(&other.record()->id), S_OK);
    other.setName(QStringLiteral("Other"));
    DocPath none(QString{});
    ASSERT_EQ(list->BeginUpdate(1), S_OK);
    ASSERT_EQ(list->Insert(&DocGuid::Area, none.record(), other.record(), nullptr), S_OK);
    ASSERT_EQ(list->EndUpdate(), S_OK);
    // A changed device keeps its row until the next refill.
    changeDevice(1, [&](tagKXDEV& d) { d.area = other.record()->id; });
    deliver();
    EXPECT_EQ(dialog->listViewDevice->topLevelItemCount(), 3);
    dialog->notify(&DocGuid::AreaRenamed, nullptr, 0, nullptr);
    deliver();
    EXPECT_EQ(dialog->listViewDevice->topLevelItemCount(), 2);
    EXPECT_EQ(rowOf(1), nullptr);
    // Clearing a listed device's area takes its row away.
    changeDevice(2, [](tagKXDEV& d) { d.area = GUID_NULL; });
    deliver();
    EXPECT_EQ(dialog->listViewDevice->topLevelItemCount(), 1);
    EXPECT_EQ(rowOf(2), nullptr);
    ASSERT_NE(rowOf(0), nullptr);
}

// The window keeps its copy of the devices from their notifications: a
// refill shows what they last said.
TEST_F(DeviceInformationList, ARefillShowsTheDevicesAsTheirNotificationsLeftThem)
{
    ASSERT_TRUE(startDevices(3));
    changeDevice(0, [](tagKXDEV& d) {
        CoTaskMemFree(d.label);
        d.label = toWideString(QStringLiteral("Stage/Left"));
    });
    deliver();
    DocPath removed(key(2));
    KXDevInfo record;
    ASSERT_EQ(list->Get(&DocGuid::Device, removed.record(), record.record()), S_OK);
    // As the tree's removal sends it: with the device's record.
    ASSERT_EQ(list->BeginUpdate(1), S_OK);
    ASSERT_EQ(list->Remove(&DocGuid::Device, removed.record(), record.record()), S_OK);
    ASSERT_EQ(list->EndUpdate(), S_OK);
    deliver();
    EXPECT_EQ(dialog->listViewDevice->topLevelItemCount(), 2);

    dialog->notify(&DocGuid::AreaRenamed, nullptr, 0, nullptr);
    deliver();
    EXPECT_EQ(dialog->listViewDevice->topLevelItemCount(), 2);
    EXPECT_EQ(rowOf(2), nullptr) << "a removed device stays away";
    ASSERT_NE(rowOf(0), nullptr);
    EXPECT_EQ(rowOf(0)->text(Dlg::Device), "Left");
    ASSERT_NE(rowOf(1), nullptr);
}

TEST_F(DeviceInformationList, ALabelShowsItsLastPartAfterARefillAndWholeAfterAnUpdate)
{
    ASSERT_TRUE(startDevices(1));
    changeDevice(0, [](tagKXDEV& d) {
        CoTaskMemFree(d.label);
        d.label = toWideString(QStringLiteral("A/B"));
    });
    deliver();
    EXPECT_EQ(rowOf(0)->text(Dlg::Device), "A/B");
    dialog->notify(&DocGuid::AreaRenamed, nullptr, 0, nullptr);
    deliver();
    EXPECT_EQ(rowOf(0)->text(Dlg::Device), "B");
    setState(0, 3);
    deliver();
    EXPECT_EQ(rowOf(0)->text(Dlg::Device), "A/B");
}

TEST_F(DeviceInformationList, TheIdPreferenceRewritesEveryRowWithoutARefill)
{
    ASSERT_TRUE(startDevices(2));
    changeDevice(0, [](tagKXDEV& d) { d.no = 5; });
    changeDevice(1, [](tagKXDEV& d) { d.no = 10; });
    deliver();
    EXPECT_EQ(column(Dlg::Id), QStringList({"5", "10"}));
    QTreeWidgetItem* first = rowOf(0);
    first->setText(Dlg::Message, QStringLiteral("kept"));

    setHexIds(true);
    deliver();
    EXPECT_EQ(column(Dlg::Id), QStringList({"05h", "0Ah"}));
    // The same row, so no refill happened.
    EXPECT_EQ(rowOf(0), first);
    EXPECT_EQ(first->text(Dlg::Message), "kept");
    EXPECT_TRUE(dialog->hexIds());

    setHexIds(false);
    deliver();
    EXPECT_EQ(column(Dlg::Id), QStringList({"5", "10"}));
    EXPECT_EQ(rowOf(0), first);
}

TEST_F(DeviceInformationList, StateChangesMoveRowsAndOnlyOnlineEnablesUtility)
{
    ASSERT_TRUE(startDevices(2));
    setState(0, 2);
    deliver();
    rowOf(0)->setSelected(true);
    EXPECT_FALSE(dialog->pushButtonUtility->isEnabled());
    setState(0, 3);
    deliver();
    EXPECT_TRUE(dialog->pushButtonUtility->isEnabled());
    EXPECT_EQ(rowOf(0)->text(Dlg::StateText), "On-line");
    // The same state again refills the row with what it shows already,
    // its picture too: the list is told of no change.
    {
        QSignalSpy changes(dialog->listViewDevice->model(), &QAbstractItemModel::dataChanged);
        setState(0, 3);
        deliver();
        EXPECT_EQ(changes.count(), 0);
    }
    EXPECT_FALSE(rowOf(0)->icon(Dlg::NetworkStatus).isNull());

    setState(1, 0);
    deliver();
    EXPECT_EQ(rowOf(1), nullptr);
    // A refill does not bring a device of state 0 back.
    dialog->notify(&DocGuid::AreaRenamed, nullptr, 0, nullptr);
    deliver();
    EXPECT_EQ(rowOf(1), nullptr);
    EXPECT_EQ(dialog->listViewDevice->topLevelItemCount(), 1);
    // Found again, it is; lost, it was unbound from its MAC address.
    setState(1, 1);
    deliver();
    EXPECT_EQ(column(Dlg::Device), QStringList({"Rack 1", "Rack 2"}));
    EXPECT_EQ(column(Dlg::StateText), QStringList({"On-line", "Off-line"}));
}

// A width the user sets stays when the rows change and comes back with the
// window's layout; the other columns fit their rows again.
TEST_F(DeviceInformationList, AWidthTheUserSetsIsKeptWithTheLayout)
{
    ASSERT_TRUE(startDevices(1));
    const int fitted = dialog->listViewDevice->columnWidth(Dlg::IpAddress);
    dialog->fittedColumns()->setUserWidth(Dlg::IpAddress, 40);
    setState(0, 3);
    dialog->notify(&DocGuid::AreaRenamed, nullptr, 0, nullptr);
    deliver();
    EXPECT_EQ(dialog->listViewDevice->columnWidth(Dlg::IpAddress), 40);
    EXPECT_GT(fitted, 40);

    QDomDocument xml;
    QDomElement layout = xml.createElement(QStringLiteral("DeviceInformation"));
    dialog->saveSettings(layout);
    const int macWidth = dialog->listViewDevice->columnWidth(Dlg::MacAddress);
    dialog = std::make_unique<DeviceInformationDlg>(nullptr, "DeviceInformationDlg");
    dialog->loadSettings(layout);
    ASSERT_TRUE(dialog->setup(view.get()));
    EXPECT_EQ(dialog->listViewDevice->columnWidth(Dlg::IpAddress), 40);
    EXPECT_EQ(dialog->listViewDevice->columnWidth(Dlg::MacAddress), macWidth);
    EXPECT_EQ(dialog->fittedColumns()->userWidths().keys(), (QList<int>{Dlg::Reboot, Dlg::IpAddress}));
}

// Fitting the columns measures every row: a discovery's burst of changes
// costs one fit once the burst is handled, and none while the window is
// hidden until it shows.
TEST_F(DeviceInformationList, ABurstOfChangesCostsOneFitAndNoneWhileHidden)
{
    ASSERT_TRUE(startDevices(3));
    QSignalSpy fits(dialog->fittedColumns(), &FittedColumns::fitted);
    const auto burst = [this] {
        for (DWORD state : {DWORD(2), DWORD(3), DWORD(1), DWORD(3)}) {
            for (int n = 0; n < 3; ++n)
                setState(n, state);
        }
        dialog->notify(&DocGuid::AreaRenamed, nullptr, 0, nullptr);
        deliver();
    };
    burst();
    QCoreApplication::processEvents();
    EXPECT_EQ(fits.count(), 0);

    dialog->show();
    EXPECT_EQ(fits.count(), 1);
    const QAbstractItemView* rows = dialog->listViewDevice;
    EXPECT_GE(dialog->listViewDevice->columnWidth(Dlg::MacAddress), rows->sizeHintForColumn(Dlg::MacAddress));

    fits.clear();
    burst();
    EXPECT_EQ(fits.count(), 0) << "the fit waits for the event loop";
    ASSERT_TRUE(pumpUntil([&] { return fits.count() > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(fits.count(), 1);
    EXPECT_EQ(column(Dlg::StateText), QStringList({"On-line", "On-line", "On-line"}));
}

// The list paints its texts from kept layouts and lays its rows out as of one
// height while they are: it looks as with the stock delegate and every row
// measured, as rows differ and become alike again.
TEST_F(DeviceInformationList, TheListLooksAsWithTheStockDelegateAndEveryRowMeasured)
{
    ASSERT_TRUE(startDevices(3));
    dialog->show();
    MyListView* list = dialog->listViewDevice;
    QAbstractItemDelegate* kept = list->itemDelegate();
    QStyledItemDelegate stock;
    // A full fit keeps a gap after the last one: it is made here, so that a
    // loaded machine cannot put it between the two pictures.
    const auto settled = [&] {
        QCoreApplication::processEvents();
        dialog->fittedColumns()->fitNow();
        QCoreApplication::processEvents();
    };
    // What the rows hold and how the columns stand: a notification of the
    // devices that comes between the two pictures on a loaded machine
    // changes it, and the pair is taken again.
    const auto contents = [&] {
        QStringList held;
        for (int n = 0; n < list->topLevelItemCount(); ++n) {
            const QTreeWidgetItem* row = list->topLevelItem(n);
            for (int c = 0; c < list->columnCount(); ++c)
                held << row->text(c) << QString::number(row->icon(c).cacheKey());
            held << QString::number(row->checkState(0)) << QString::number(row->isSelected());
        }
        for (int c = 0; c < list->columnCount(); ++c)
            held << QString::number(list->columnWidth(c));
        return held;
    };
    const auto compare = [&] {
        QImage painted;
        QImage reference;
        for (int attempt = 0; attempt < 5; ++attempt) {
            settled();
            const QStringList before = contents();
            painted = list->grab().toImage();
            list->setItemDelegate(&stock);
            list->setKeptRowHeights(false);
            settled();
            reference = list->grab().toImage();
            const bool steady = contents() == before;
            list->setItemDelegate(kept);
            list->setKeptRowHeights(true);
            QCoreApplication::processEvents();
            if (steady)
                break;
        }
        EXPECT_EQ(painted, reference);
    };
    const auto rowHeights = [&] {
        QList<int> heights;
        for (int n = 0; n < 3; ++n)
            heights << list->visualItemRect(rowOf(n)).height();
        return heights;
    };
    rowOf(2)->setSelected(true);
    static_cast<SortedCheckListItem*>(rowOf(1))->setOn(true);
    {
        SCOPED_TRACE("all off-line");
        compare();
        EXPECT_TRUE(list->uniformRowHeights());
        auto* own = qobject_cast<KeptLayoutDelegate*>(kept);
        ASSERT_TRUE(own);
        EXPECT_GT(own->cells().keptLayouts(), 0) << "the cells were painted from kept layouts";
    }
    {
        SCOPED_TRACE("a message of two lines");
        rowOf(1)->setText(Dlg::Message, QStringLiteral("Overheat\nFan stopped"));
        QCoreApplication::processEvents();
        EXPECT_FALSE(list->uniformRowHeights());
        EXPECT_GT(rowHeights().at(1), rowHeights().at(0));
        compare();
    }
    {
        SCOPED_TRACE("a row without its state picture");
        rowOf(1)->setText(Dlg::Message, QString());
        setState(0, 2);
        deliver();
        compare();
    }
    {
        SCOPED_TRACE("alike again");
        setState(0, 1);
        deliver();
        QCoreApplication::processEvents();
        EXPECT_TRUE(list->uniformRowHeights());
        compare();
        EXPECT_EQ(rowHeights().at(0), rowHeights().at(2));
    }
    {
        SCOPED_TRACE("in a larger font");
        QFont larger = list->font();
        larger.setPointSize(larger.pointSize() + 4);
        list->setFont(larger);
        compare();
    }
}

TEST_F(DeviceInformationList, AnAlertShowsItsMessageInTheDevicesRow)
{
    ASSERT_TRUE(startDevices(2));
    KXLogInfo alert;
    alert.record()->text = toWideString(QStringLiteral("Overheat"));
    KXStrInfo path(key(1) + "/" + kxNullGuidText);
    ASSERT_EQ(services->Notify(&DocGuid::AlertRecord, path.record(), int(kxLogRecordSize), alert.record()), S_OK);
    deliver();
    EXPECT_EQ(rowOf(1)->text(Dlg::Message), "Overheat");
    EXPECT_TRUE(rowOf(0)->text(Dlg::Message).isEmpty());
}

TEST_F(DeviceInformationList, NotificationsOfTheWrongSizeAreIgnored)
{
    ASSERT_TRUE(startDevices(1));
    DWORD state = 0;
    KXStrInfo path(key(0) + "/" + kxNullGuidText);
    dialog->notify(&DocGuid::DeviceStatus, path.record(), 2, &state);
    dialog->notify(&DocGuid::DeviceChanged, path.record(), 4, &state);
    dialog->notify(&DocGuid::DeviceStatus, path.record(), 4, nullptr);
    deliver();
    EXPECT_EQ(dialog->listViewDevice->topLevelItemCount(), 1);
}

} // namespace
