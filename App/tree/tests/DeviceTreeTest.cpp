// The device tree against the document: building, following the document's
// notifications, the selection's button states and the item actions.
#include "TreeWindowTestSupport.h"

#include "FittedColumns.h"
#include "RepaintPacer.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "TestPaths.h"
#include "TreeIconManager.h"
#include "TreeListViewItem.h"
#include "TreeTabWidget.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Kind = CTreeDeviceListView::Kind;
const QString nullText = QLatin1String(kxNullGuidText);

QImage imageOf(const QIcon& icon)
{
    return icon.pixmap(QSize(68, 16)).toImage();
}

// The model index of a row's cell, as the view's own (protected) lookup finds it.
QModelIndex cellOf(const QTreeWidget* view, const QTreeWidgetItem* row, int column)
{
    if (!row->parent())
        return view->model()->index(view->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(row)), column);
    return view->model()->index(row->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(row)), column,
                                cellOf(view, row->parent(), 0));
}

} // namespace

class DeviceTreeTest : public TreeWindowFixture {
protected:
    // Hall holds a WOP3 (ID 10) with amps 1 "A" and 2 "B" and an amplifier
    // (ID 11) with a card in slot 30/1; a second amplifier with a card is in
    // no area. Both amplifiers are found (state 1) and their cards are not
    // the ones the Translator reports.
    void buildProject()
    {
        addArea(areaGuid(1), QStringLiteral("Hall"));
        addDevice(deviceId(1), areaGuid(1), QStringLiteral("Front"), TreeWindowModels::wop);
        setNumber(deviceId(1), 10);
        addAmp(deviceId(1), ampId(1), TreeWindowModels::amp, 1, QStringLiteral("A"));
        addAmp(deviceId(1), ampId(2), TreeWindowModels::amp, 2, QStringLiteral("B"));
        addDevice(deviceId(2), areaGuid(1), QStringLiteral("Stage"), TreeWindowModels::amp);
        insertCard(deviceId(2), QStringLiteral("30"), 1);
        addDevice(deviceId(3), GUID_NULL, QStringLiteral("Spare"), TreeWindowModels::amp);
        insertCard(deviceId(3), QStringLiteral("30"), 1);
        setStatus(deviceId(2), 1);
        setStatus(deviceId(3), 1);
    }

    // The project above in a shown window, every row expanded.
    CTreeDeviceListView* shownExpandedTree()
    {
        buildProject();
        if (!openWindow())
            return nullptr;
        pump();
        CTreeDeviceListView* view = tree();
        view->expandAll();
        window->show();
        pump();
        return view;
    }

    // What the view gives its delegate to measure a cell.
    static QStyleOptionViewItem cellOption(CTreeDeviceListView* view)
    {
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.widget = view;
        option.font = view->font();
        option.decorationSize = view->iconSize();
        return option;
    }

    void setNumber(const QString& device, WORD number)
    {
        KXStrInfo path(device);
        KXDevInfo record;
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, path.record(), record.record()));
        record.record()->no = number;
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Device, path.record(), record.record()));
    }

    template <class Holder>
    void removeRecord(const GUID& type, const QString& path)
    {
        KXStrInfo where(path);
        Holder record;
        ASSERT_TRUE(getDocRecord(list.get(), &type, where.record(), record.record()));
        ASSERT_TRUE(removeDocRecord(list.get(), &type, where.record(), record.record()));
    }

    void setHexIds(bool on)
    {
        KXPrefInfo preference;
        preference.record()->kind = DocGuid::HexIdPreference;
        preference.record()->value.type = KXPrmType::UInt32;
        preference.record()->value.value.u32 = on ? 1 : 0;
        ASSERT_EQ(services->Set(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), preference.record()), S_OK);
    }

    void openWindowOnAmp(const QString& ampPath, const GUID& kind)
    {
        tagKXOPENWND request{};
        request.kind = kind;
        request.flags = 1;
        KXStrInfo where(ampPath);
        ASSERT_EQ(services->Notify(&DocGuid::WindowRequest, where.record(), int(kxNotifyRawSize), &request), S_OK);
    }

    // The four button states after the tree looked at item.
    QList<bool> buttonsFor(QTreeWidgetItem* item)
    {
        tree()->chkSelectedItem(item);
        return {window->isNewDeviceEnabled(), window->isDetailEnabled(), window->isSignalPathEnabled(),
                window->isPropertyEnabled()};
    }

    QTreeWidgetItem* device(int n) const { return row(Kind::DeviceKind, deviceId(n)); }
    QTreeWidgetItem* amp(int n) const { return row(Kind::AmpKind, ampId(n)); }
};

TEST_F(DeviceTreeTest, BuildShowsAreasDevicesAmpsAndCards)
{
    buildProject();
    ASSERT_TRUE(openWindow());
    pump();

    QTreeWidgetItem* hall = row(Kind::AreaKind, guidToString(areaGuid(1)));
    QTreeWidgetItem* folder = row(Kind::UnmatchedKind, nullText);
    ASSERT_NE(hall, nullptr);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(hall->text(0), QStringLiteral(" Hall"));
    EXPECT_EQ(folder->text(0), QStringLiteral("Unmatched Device"));
    EXPECT_TRUE(hall->isExpanded());
    EXPECT_TRUE(folder->isExpanded());

    ASSERT_NE(device(1), nullptr);
    EXPECT_EQ(device(1)->parent(), hall);
    EXPECT_EQ(device(1)->text(1), QStringLiteral("10"));
    EXPECT_EQ(device(1)->text(5), QStringLiteral("10"));
    EXPECT_EQ(device(1)->text(2), TreeWindowModels::wop);
    ASSERT_NE(amp(1), nullptr);
    EXPECT_EQ(amp(1)->parent(), device(1));
    EXPECT_EQ(amp(1)->text(0), QStringLiteral("0:A"));
    EXPECT_EQ(amp(2)->text(0), QStringLiteral("1:B"));

    // Amplifier models show their non-empty card slots, not amps.
    ASSERT_NE(device(2), nullptr);
    ASSERT_EQ(device(2)->childCount(), 1);
    EXPECT_EQ(device(2)->child(0)->text(6), QStringLiteral("3/30/1"));
    EXPECT_FALSE(device(2)->child(0)->text(0).isEmpty());
    ASSERT_NE(device(3), nullptr);
    EXPECT_EQ(device(3)->parent(), folder);
    EXPECT_TRUE(device(3)->isExpanded());

    // Found with other cards than the Translator reports: the error image in
    // the area, the found image in the folder, whose devices always count as
    // matching.
    const CTreeIconManager icons;
    EXPECT_EQ(imageOf(device(2)->icon(0)), imageOf(QIcon(icons.ampPixmap(TreeWindowModels::amp, 1, false))));
    EXPECT_EQ(imageOf(device(3)->icon(0)), imageOf(QIcon(icons.ampPixmap(TreeWindowModels::amp, 1, true))));
    EXPECT_NE(imageOf(device(2)->icon(0)), imageOf(device(3)->icon(0)));
}

// The view takes every row's height from the first: each kind of row
// (area, device, amp, card without a picture, folder) measures as tall as
// that, so that none is cut and none looks other than beside its neighbours.
TEST_F(DeviceTreeTest, EveryKindOfRowIsAsTallAsTheUniformRowHeight)
{
    CTreeDeviceListView* view = shownExpandedTree();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->uniformRowHeights());
    const QStyleOptionViewItem option = cellOption(view);
    const int uniform = view->visualItemRect(view->topLevelItem(0)).height();
    ASSERT_GT(uniform, 0);
    QStringList kinds;
    for (QTreeWidgetItemIterator it(view); *it; ++it) {
        const QString path = (*it)->text(CTreeDeviceListView::PathColumn);
        SCOPED_TRACE(qPrintable(path));
        kinds << firstPathPart(path);
        int natural = 0;
        for (int column = 0; column <= CTreeDeviceListView::AlertColumn; ++column)
            natural = std::max(natural, view->itemDelegate()->sizeHint(option, cellOf(view, *it, column)).height());
        EXPECT_EQ(natural, uniform);
        EXPECT_EQ(view->visualItemRect(*it).height(), uniform);
    }
    for (Kind kind : {Kind::AreaKind, Kind::DeviceKind, Kind::AmpKind, Kind::CardKind, Kind::UnmatchedKind})
        EXPECT_TRUE(kinds.contains(QString::number(int(kind)))) << int(kind);
}

// The widths the column fit takes are the style's own measure of each cell,
// also when asked again (kept by text and font) and after the view's font
// changed.
TEST_F(DeviceTreeTest, EveryCellMeasuresAsTheStyleMeasuresItAlsoWhenAskedAgain)
{
    CTreeDeviceListView* view = shownExpandedTree();
    ASSERT_NE(view, nullptr);
    const QStyleOptionViewItem option = cellOption(view);
    const auto widthsAsMeasured = [&](const char* when) {
        SCOPED_TRACE(when);
        QStyledItemDelegate stock(view);
        for (QTreeWidgetItemIterator it(view); *it; ++it) {
            for (int column = 1; column <= CTreeDeviceListView::AlertColumn; ++column) {
                const QModelIndex cell = cellOf(view, *it, column);
                QStyleOptionViewItem asked = option;
                asked.font = view->font();
                const int measured = stock.sizeHint(asked, cell).width();
                for (int again = 0; again < 2; ++again)
                    ASSERT_EQ(view->itemDelegate()->sizeHint(asked, cell).width(), measured)
                        << (*it)->text(CTreeDeviceListView::PathColumn).toStdString() << " column " << column;
            }
        }
    };
    widthsAsMeasured("view's font");
    QFont larger = view->font();
    larger.setPointSize(larger.pointSize() * 2);
    view->setFont(larger);
    widthsAsMeasured("a larger font");
}

// Rows of a burst of insertions stand in the view's order; a header click reverses it and
// the next row takes its place in the new order; a changed ID moves its row.
TEST_F(DeviceTreeTest, InsertedRowsTakeTheirPlaceInTheViewsOrder)
{
    addArea(areaGuid(1), QStringLiteral("Hall"));
    ASSERT_TRUE(openWindow());
    pump();
    QTreeWidgetItem* hall = row(Kind::AreaKind, guidToString(areaGuid(1)));
    ASSERT_NE(hall, nullptr);
    const auto ids = [hall] {
        QStringList texts;
        for (int i = 0; i < hall->childCount(); ++i)
            texts << hall->child(i)->text(CTreeDeviceListView::IdColumn);
        return texts;
    };
    const WORD numbers[] = {12, 3, 25, 7, 10, 3};
    for (int i = 0; i < int(std::size(numbers)); ++i)
        AppDocFixture::addDevice(deviceId(i + 1), areaGuid(1), QStringLiteral("D%1").arg(i), TreeWindowModels::amp,
                                 numbers[i]);
    pump();
    EXPECT_EQ(ids(), (QStringList{"3", "3", "7", "10", "12", "25"}));
    // Equal IDs keep the order they came in.
    EXPECT_EQ(hall->child(0), device(2));
    EXPECT_EQ(hall->child(1), device(6));

    tree()->header()->setSortIndicator(CTreeDeviceListView::IdColumn, Qt::DescendingOrder);
    EXPECT_EQ(ids(), (QStringList{"25", "12", "10", "7", "3", "3"}));
    AppDocFixture::addDevice(deviceId(7), areaGuid(1), QStringLiteral("D7"), TreeWindowModels::amp, 8);
    pump();
    EXPECT_EQ(ids(), (QStringList{"25", "12", "10", "8", "7", "3", "3"}));

    tree()->setCurrentItem(device(1));
    setNumber(deviceId(1), 2);
    pump();
    EXPECT_EQ(ids(), (QStringList{"25", "10", "8", "7", "3", "3", "2"}));
    EXPECT_EQ(hall->child(6), device(1));
    EXPECT_EQ(tree()->currentItem(), device(1));
}

// Devices that come a turn apart, as a search finds them, each above the
// ones before: the shown tree repaints far less often than they come, and
// once they stop it shows on screen what it renders afresh.
TEST_F(DeviceTreeTest, ABurstOfDevicesEndsOnScreenAsTheTreeRendersIt)
{
    addArea(areaGuid(1), QStringLiteral("Hall"));
    ASSERT_TRUE(openWindow());
    pump();
    window->resize(420, 320);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
    auto* pacer = tree()->findChild<RepaintPacer*>();
    ASSERT_NE(pacer, nullptr);

    struct PaintCounter : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
        int paints = 0;
    } counter;
    tree()->viewport()->installEventFilter(&counter);
    constexpr int devices = 40;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < devices; ++i) {
        AppDocFixture::addDevice(deviceId(i + 1), areaGuid(1), QStringLiteral("D%1").arg(i), TreeWindowModels::amp,
                                 WORD(100 - i));
        pump();
        QCoreApplication::processEvents();
    }
    // About one paint an interval; one more where a row's own change came
    // before the pacer heard of it.
    EXPECT_LE(counter.paints, 2 * (clock.elapsed() / RepaintPacer::defaultIntervalMs + 1)) << clock.elapsed() << " ms";

    ASSERT_TRUE(QTest::qWaitFor([&] { return !pacer->holding(); }, 2 * RepaintPacer::defaultIntervalMs));
    QCoreApplication::processEvents();
    const QImage shown = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, window->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

TEST_F(DeviceTreeTest, NotificationsChangeTheRows)
{
    buildProject();
    ASSERT_TRUE(openWindow());
    pump();

    // An area and its rename.
    addArea(areaGuid(2), QStringLiteral("Foyer"));
    pump();
    QTreeWidgetItem* foyer = row(Kind::AreaKind, guidToString(areaGuid(2)));
    ASSERT_NE(foyer, nullptr);
    EXPECT_EQ(foyer->text(0), QStringLiteral(" Foyer"));
    EXPECT_EQ(tree()->areaRow(), foyer);
    {
        KXStrInfo path(guidToString(areaGuid(2)));
        KXAreaInfo area;
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Area, path.record(), area.record()));
        area.setName(QStringLiteral("Lobby"));
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Area, path.record(), area.record()));
    }
    pump();
    EXPECT_EQ(foyer->text(0), QStringLiteral(" Lobby"));

    // A device in the new area comes with its cards; amps come with their own events.
    addDevice(deviceId(4), areaGuid(2), QStringLiteral("Side"), TreeWindowModels::wop);
    addAmp(deviceId(4), ampId(4), TreeWindowModels::amp, 3, QStringLiteral("C"));
    pump();
    ASSERT_NE(device(4), nullptr);
    EXPECT_EQ(device(4)->parent(), foyer);
    ASSERT_NE(amp(4), nullptr);
    EXPECT_EQ(amp(4)->text(0), QStringLiteral("2:C"));

    // Two amps of one number are drawn red.
    {
        KXStrInfo path(appendPath(deviceId(1), ampId(2)));
        KXAmpInfo record;
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Amplifier, path.record(), record.record()));
        record.record()->no = 1;
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Amplifier, path.record(), record.record()));
    }
    pump();
    EXPECT_EQ(amp(2)->text(0), QStringLiteral("0:B"));
    EXPECT_EQ(static_cast<CTreeListViewItem*>(amp(2))->color(), QColor(Qt::red));
    EXPECT_EQ(static_cast<CTreeListViewItem*>(amp(1))->color(), QColor(Qt::red));

    // A card taken out and put back.
    removeRecord<KXCptInfo>(DocGuid::Component, slotPath(deviceId(2), QStringLiteral("30/1")));
    pump();
    EXPECT_EQ(device(2)->childCount(), 0);
    // The card the Translator reports in slot 30/2.
    insertCard(deviceId(2), QStringLiteral("30"), 2);
    KXCptInfo card(2, QStringLiteral("Card"), QStringLiteral("VORNU Card  NZ40-VFF"), QStringLiteral("NZ40_VFF"),
                   QString(), 0, 0, 0, 0, 0);
    notify(TreeWindowEvents::componentAdded, slotPath(deviceId(2), QStringLiteral("30/2")), int(kxCptRecordSize),
           card.record());
    pump();
    ASSERT_EQ(device(2)->childCount(), 1);
    EXPECT_EQ(device(2)->child(0)->text(6), QStringLiteral("3/30/2"));

    // Alert marks and clearing them from the Alert cell.
    tagKXLOG log{};
    KXStrInfo ampPath(appendPath(deviceId(1), ampId(1)));
    ASSERT_EQ(services->Notify(&DocGuid::AlertRecord, ampPath.record(), int(kxLogRecordSize), &log), S_OK);
    pump();
    EXPECT_FALSE(amp(1)->icon(4).isNull());
    tree()->slotMouseButtonPressed(Qt::LeftButton, amp(1), QPoint(), 4);
    EXPECT_TRUE(amp(1)->icon(4).isNull());

    // A device, and then an amp, that become lost: one message for the device only.
    setStatus(deviceId(2), 3);
    pump();
    EXPECT_TRUE(lostMessages.isEmpty());
    setStatus(deviceId(2), 0);
    KXStrInfo ownAmp(appendPath(deviceId(1), ampId(1)));
    DWORD lost = 0;
    ASSERT_EQ(services->Notify(&DocGuid::DeviceStatus, ownAmp.record(), 4, &lost), S_OK);
    pump();
    EXPECT_EQ(lostMessages, QStringList{appendPath(appendPath(deviceId(2), nullText), QStringLiteral("Stage"))});

    // The open window's item is bold, the one before goes back to normal;
    // an event log window changes nothing.
    openWindowOnAmp(appendPath(deviceId(1), ampId(1)), DocGuid::Amplifier);
    pump();
    EXPECT_EQ(static_cast<CTreeListViewItem*>(amp(1))->fontWeight(), CTreeListViewItem::boldWeight);
    openWindowOnAmp(appendPath(deviceId(2), nullText), DocGuid::SignalPathWindow);
    openWindowOnAmp(appendPath(deviceId(1), ampId(2)), DocGuid::EventLogWindow);
    pump();
    EXPECT_EQ(static_cast<CTreeListViewItem*>(amp(1))->fontWeight(), CTreeListViewItem::normalWeight);
    EXPECT_EQ(static_cast<CTreeListViewItem*>(device(2))->fontWeight(), CTreeListViewItem::boldWeight);
    EXPECT_EQ(tree()->boldRowPath(), QStringLiteral("1/") + deviceId(2));

    // Hex IDs: 10 shows as 0Ah while column 5 keeps 10, and amp numbers follow.
    setHexIds(true);
    pump();
    EXPECT_EQ(device(4)->text(1), QStringLiteral("07h"));
    EXPECT_EQ(amp(4)->text(0), QStringLiteral("02h:C"));
    setHexIds(false);
    pump();
    EXPECT_EQ(amp(4)->text(0), QStringLiteral("2:C"));
}

// A device that completed a firmware update restarts and goes lost, as the
// update asked: no alarm, and a search finds it again at once. Any other
// loss, and one after a failed update, still raises the alarm.
TEST_F(DeviceTreeTest, TheRestartAfterAFirmwareUpdateRaisesNoAlarmAndSearchesAgain)
{
    buildProject();
    ASSERT_TRUE(openWindow());
    pump();
    QSignalSpy searches(tree(), &CTreeListView::updateRequested);
    const auto finished = [&](const GUID& command, DWORD code) {
        KXRESULT result{};
        result.result = code;
        result.guid = command;
        // The Translator names the device in lower case.
        KXStrInfo path(deviceId(2).toLower());
        ASSERT_EQ(services->Notify(&DocGuid::RequestResult, path.record(), int(kxResultRecordSize), &result), S_OK);
        pump();
    };
    const QString alarm = appendPath(appendPath(deviceId(2), nullText), QStringLiteral("Stage"));
    const struct Case {
        const char* name;
        GUID command;
        DWORD code;
        bool expected;
    } cases[] = {
        {"update completed", DocGuid::UpdateFirmware, 0, true},
        {"recovery completed", DocGuid::RecoverFirmware, 0, true},
        {"update failed", DocGuid::UpdateFirmware, 0x80000000, false},
        {"another request completed", DocGuid::Identify, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lostMessages.clear();
        searches.clear();
        finished(c.command, c.code);
        // Still present while the sequence sends its last commands.
        setStatus(deviceId(2), 1);
        pump();
        EXPECT_TRUE(searches.isEmpty());
        setStatus(deviceId(2), 0);
        pump();
        EXPECT_EQ(lostMessages, c.expected ? QStringList{} : QStringList{alarm});
        EXPECT_EQ(searches.size(), c.expected ? 1 : 0);
        setStatus(deviceId(2), 1);
        pump();
        if (c.expected) {
            // Found again before a restart that lags behind its answer: the
            // loss that follows is still the restart.
            setStatus(deviceId(2), 0);
            pump();
            EXPECT_EQ(lostMessages, QStringList{});
            setStatus(deviceId(2), 1);
            pump();
        }
        // Found again after it: its next loss is a loss.
        lostMessages.clear();
        setStatus(deviceId(2), 0);
        pump();
        EXPECT_EQ(lostMessages, QStringList{alarm});
        setStatus(deviceId(2), 1);
        pump();
    }
}

TEST_F(DeviceTreeTest, HexIdsShowInTheIdColumn)
{
    buildProject();
    ASSERT_TRUE(openWindow());
    pump();
    // The Hall is the last area added, the one the preference walks.
    setHexIds(true);
    pump();
    EXPECT_EQ(device(1)->text(1), QStringLiteral("0Ah"));
    EXPECT_EQ(device(1)->text(5), QStringLiteral("10"));
    EXPECT_EQ(amp(1)->text(0), QStringLiteral("00h:A"));
}

// The document only takes rows out; a tree that kept them, or kept pointing
// at them, would leak them or touch them after they are gone.
TEST_F(DeviceTreeTest, RemovedRowsAreDeletedAndForgotten)
{
    buildProject();
    ASSERT_TRUE(openWindow());
    pump();
    openWindowOnAmp(appendPath(deviceId(1), ampId(1)), DocGuid::Amplifier);
    pump();
    tree()->selectAnchor(device(1));
    ASSERT_EQ(tree()->boldRowPath(), QStringLiteral("2/") + ampId(1));
    ASSERT_EQ(tree()->anchorItem(), device(1));

    removeRecord<KXAmpInfo>(DocGuid::Amplifier, appendPath(deviceId(1), ampId(1)));
    pump();
    EXPECT_EQ(amp(1), nullptr);
    EXPECT_TRUE(tree()->boldRowPath().isEmpty());
    removeRecord<KXDevInfo>(DocGuid::Device, deviceId(1));
    pump();
    EXPECT_EQ(device(1), nullptr);
    // The view may have moved the anchor on to a row that is still there.
    if (QTreeWidgetItem* anchor = tree()->anchorItem())
        EXPECT_EQ(tree()->findItemByPath(anchor->text(6)), anchor);
    removeRecord<KXAreaInfo>(DocGuid::Area, guidToString(areaGuid(1)));
    pump();
    EXPECT_EQ(row(Kind::AreaKind, guidToString(areaGuid(1))), nullptr);
    EXPECT_EQ(tree()->areaRow(), nullptr);

    // Later events still find their way.
    setHexIds(true);
    openWindowOnAmp(appendPath(deviceId(3), nullText), DocGuid::Amplifier);
    addDevice(deviceId(5), areaGuid(1), QStringLiteral("Late"), TreeWindowModels::wop);
    setStatus(deviceId(3), 0);
    pump();
    ASSERT_NE(device(5), nullptr);
    EXPECT_EQ(device(5)->parent(), tree()->unmatchedRow());
    // Its ID in hex: the row came after the preference changed.
    EXPECT_TRUE(device(5)->text(1).endsWith(QLatin1Char('h'))) << device(5)->text(1).toStdString();
    tree()->openAllTree();
    tree()->closeAllTree();
}

TEST_F(DeviceTreeTest, ButtonStatesFollowTheSelection)
{
    addArea(areaGuid(1), QStringLiteral("Hall"));
    AppDocFixture::addDevice(deviceId(1), areaGuid(1), QStringLiteral("Amp"), TreeWindowModels::amp, 1);
    insertCard(deviceId(1), QStringLiteral("30"), 1);
    AppDocFixture::addDevice(deviceId(2), areaGuid(1), QStringLiteral("Wop"), TreeWindowModels::wop, 2);
    addAmp(deviceId(2), ampId(2), TreeWindowModels::wop, 1, QStringLiteral("A"));
    for (int n = 3; n <= 252; ++n)
        AppDocFixture::addDevice(deviceId(n), areaGuid(1), QStringLiteral("D%1").arg(n), TreeModels::plain, WORD(n));
    ASSERT_TRUE(openWindow());
    pump();
    QTreeWidgetItem* hall = row(Kind::AreaKind, guidToString(areaGuid(1)));
    ASSERT_NE(hall, nullptr);
    ASSERT_EQ(hall->childCount(), 252);

    struct Case {
        const char* what;
        QList<QTreeWidgetItem*> selected;
        QList<bool> expected;
    };
    const Case cases[] = {
        {"area of 252 devices", {hall}, {true, false, false, false}},
        {"amplifier with signal path", {device(1)}, {false, true, true, true}},
        {"control device", {device(2)}, {true, false, false, false}},
        {"card", {device(1)->child(0)}, {false, false, false, false}},
        {"two devices", {device(1), device(2)}, {false, false, false, false}},
        {"folder", {row(Kind::UnmatchedKind, nullText)}, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree()->selectAnchor(c.selected.first());
        for (QTreeWidgetItem* item : c.selected)
            item->setSelected(true);
        EXPECT_EQ(buttonsFor(c.selected.first()), c.expected);
    }

    AppDocFixture::addDevice(deviceId(253), areaGuid(1), QStringLiteral("Full"), TreeModels::plain, 253);
    pump();
    tree()->selectAnchor(hall);
    EXPECT_EQ(buttonsFor(hall), (QList<bool>{false, false, false, false}));
}

TEST_F(DeviceTreeTest, IdentifyCellSendsOneRequestPerGesture)
{
    buildProject();
    ASSERT_TRUE(openWindow());
    pump();
    const auto gesture = [this](QTreeWidgetItem* item) {
        tree()->slotMouseButtonPressed(Qt::LeftButton, item, QPoint(), 3);
        tree()->slotMouseButtonClicked(Qt::LeftButton, item, QPoint(), 3);
    };

    // Lost: nothing.
    gesture(device(1));
    EXPECT_TRUE(translator.requests.isEmpty());

    setStatus(deviceId(1), 3);
    pump();
    const QString request = QStringLiteral("{4A091BF7-3BEA-4DD6-8380-1363D4DB6B03}|%1|%2").arg(deviceId(1));
    gesture(device(1));
    EXPECT_EQ(translator.requests, QStringList{request.arg(QStringLiteral("01000000"))});
    EXPECT_TRUE(tree()->isIdentifyPending());

    // The device answers; the lamp is lit. The next gesture only clears the
    // mark, the one after switches the lamp off.
    KXRESULT answer{};
    answer.guid = DocGuid::Identify;
    KXStrInfo path(deviceId(1));
    ASSERT_EQ(services->Notify(&DocGuid::RequestResult, path.record(), int(kxResultRecordSize), &answer), S_OK);
    pump();
    gesture(device(1));
    EXPECT_EQ(translator.requests.size(), 1);
    EXPECT_FALSE(tree()->isIdentifyPending());
    // The lamp the device reports is drawn from both flags.
    const CTreeIconManager icons;
    DWORD lit = 1;
    ASSERT_EQ(services->Notify(&DocGuid::Identify, path.record(), 4, &lit), S_OK);
    pump();
    EXPECT_EQ(imageOf(device(1)->icon(3)), imageOf(QIcon(icons.identifyPixmap(true, true))));
    gesture(device(1));
    EXPECT_EQ(translator.requests.last(), request.arg(QStringLiteral("00000000")));

    // A refused request leaves no mark.
    setStatus(deviceId(2), 3);
    pump();
    translator.requests.clear();
    translator.requestsFail = true;
    tree()->identifyClicked(deviceId(2), true, device(2));
    EXPECT_EQ(translator.requests.size(), 1);
    EXPECT_FALSE(tree()->isIdentifyPending());
}

// A found device's row comes filled: the list hears of the row with its
// texts, in its sorted place, and of no change to its cells.
TEST_F(DeviceTreeTest, AFoundDeviceJoinsTheListFilled)
{
    buildProject();
    ASSERT_TRUE(openWindow());
    pump();
    QStringList insertedLabels;
    QObject::connect(tree()->model(), &QAbstractItemModel::rowsInserted, tree(),
                     [&](const QModelIndex& parent, int first) {
                         insertedLabels << tree()->model()->index(first, 0, parent).data().toString();
                     });
    QSignalSpy changes(tree()->model(), &QAbstractItemModel::dataChanged);
    addDevice(deviceId(4), areaGuid(1), QStringLiteral("Side"), TreeWindowModels::wop);
    pump();
    ASSERT_NE(device(4), nullptr);
    EXPECT_EQ(device(4)->parent(), row(Kind::AreaKind, guidToString(areaGuid(1))));
    EXPECT_EQ(device(4)->text(0), QStringLiteral("Side"));
    ASSERT_FALSE(insertedLabels.isEmpty());
    EXPECT_EQ(insertedLabels.filter(QStringLiteral("Side")), insertedLabels);
    const QModelIndex own = cellOf(tree(), device(4), 0);
    for (const QList<QVariant>& change : changes) {
        const QModelIndex first = change.at(0).value<QModelIndex>();
        EXPECT_NE(first.siblingAtColumn(0), own) << "cell " << first.column();
    }
    const QTreeWidgetItem* hall = device(4)->parent();
    for (int i = 1; i < hall->childCount(); ++i)
        EXPECT_FALSE(*hall->child(i) < *hall->child(i - 1)) << i;
}

// A state or identify notification that leaves a device's pictures as they
// are tells the list of no change (each change is a cell the column fit
// measures again); one that changes them shows the new picture, also where
// the row's icon was set another way meanwhile.
TEST_F(DeviceTreeTest, RepeatedStateNotificationsChangeNoCell)
{
    buildProject();
    ASSERT_TRUE(openWindow());
    pump();
    const CTreeIconManager icons;
    KXStrInfo path(deviceId(2));
    const auto identify = [&](DWORD on) {
        ASSERT_EQ(services->Notify(&DocGuid::Identify, path.record(), 4, &on), S_OK);
        pump();
    };
    identify(1);
    setStatus(deviceId(2), 1);
    pump();
    const QImage label = imageOf(device(2)->icon(0));
    QSignalSpy changes(tree()->model(), &QAbstractItemModel::dataChanged);
    identify(1);
    setStatus(deviceId(2), 1);
    pump();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(imageOf(device(2)->icon(0)), label);
    EXPECT_EQ(imageOf(device(2)->icon(3)), imageOf(QIcon(icons.identifyPixmap(false, true))));

    identify(0);
    EXPECT_EQ(imageOf(device(2)->icon(3)), imageOf(QIcon(icons.identifyPixmap(false, false))));
    device(2)->setIcon(3, QIcon());
    identify(0);
    EXPECT_EQ(imageOf(device(2)->icon(3)), imageOf(QIcon(icons.identifyPixmap(false, false))));
}

TEST_F(DeviceTreeTest, CollapsingActsOnTheSelectionButSparesAreaAndFolder)
{
    buildProject();
    addDevice(deviceId(4), areaGuid(1), QStringLiteral("Side"), TreeWindowModels::wop);
    addAmp(deviceId(4), ampId(4), TreeWindowModels::amp, 3, QStringLiteral("C"));
    ASSERT_TRUE(openWindow());
    pump();
    device(4)->setExpanded(true);
    ASSERT_TRUE(device(1)->isExpanded());

    tree()->selectAnchor(device(1));
    device(4)->setSelected(true);
    device(1)->setExpanded(false);
    EXPECT_FALSE(device(4)->isExpanded());
    device(1)->setExpanded(true);
    EXPECT_TRUE(device(4)->isExpanded());

    QTreeWidgetItem* hall = row(Kind::AreaKind, guidToString(areaGuid(1)));
    QTreeWidgetItem* folder = row(Kind::UnmatchedKind, nullText);
    tree()->selectAnchor(hall);
    folder->setSelected(true);
    tree()->slotCollapsed(hall);
    EXPECT_TRUE(hall->isExpanded());
    EXPECT_TRUE(folder->isExpanded());
}

TEST_F(DeviceTreeTest, Screenshot)
{
    buildProject();
    addArea(areaGuid(2), QStringLiteral("Foyer"));
    AppDocFixture::addDevice(deviceId(4), areaGuid(2), QStringLiteral("Side"), TreeWindowModels::wop, 12);
    addAmp(deviceId(4), ampId(4), TreeWindowModels::amp, 3, QStringLiteral("C"));
    setStatus(deviceId(1), 3);
    ASSERT_TRUE(openWindow());
    pump();
    openWindowOnAmp(appendPath(deviceId(1), ampId(1)), DocGuid::Amplifier);
    pump();
    window->show();
    tree()->grab();
    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(QDir().mkpath(QLatin1String(TARNEL_TREE_SCREENSHOT_DIR)));
    EXPECT_TRUE(shot.save(QLatin1String(TARNEL_TREE_SCREENSHOT_DIR) + QStringLiteral("/tree-window.png")));
}

namespace {

// The shown columns of the device tree.
constexpr int kShownColumns = CTreeDeviceListView::AlertColumn + 1;

// Drags the right edge of a header section by dx, as a user does.
void dragSectionEdge(QHeaderView* header, int column, int dx)
{
    const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
    const QPoint from(edge, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(header->viewport(), from + QPoint(dx / 2, 0));
    QTest::mouseMove(header->viewport(), from + QPoint(dx, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, 0));
}

} // namespace

// Every column is as wide as its widest row (labels, model names, the
// identify badge); a width the user drags stays, and goes with the window's
// layout to the next start.
TEST_F(DeviceTreeTest, ColumnsFitTheirRowsAndKeepTheWidthsTheUserSets)
{
    buildProject();
    AppDocFixture::addDevice(deviceId(4), areaGuid(1), QStringLiteral("Stage left monitor wedge"),
                             TreeWindowModels::amp, 12);
    ASSERT_TRUE(openWindow());
    pump();
    window->show();
    QCoreApplication::processEvents();
    const auto fitted = [this](int column) {
        const QAbstractItemView* rows = tree();
        return tree()->columnWidth(column) >= rows->sizeHintForColumn(column)
               && tree()->columnWidth(column) >= tree()->header()->sectionSizeHint(column);
    };
    for (int column = 0; column < kShownColumns; ++column)
        EXPECT_TRUE(fitted(column)) << "column " << column << " cuts its text";
    EXPECT_GE(tree()->columnWidth(CTreeDeviceListView::IdColumn), 50) << "the widths given are the least";
    const QImage shot = window->grab().toImage();
    ASSERT_TRUE(QDir().mkpath(QLatin1String(TARNEL_TREE_SCREENSHOT_DIR)));
    EXPECT_TRUE(shot.save(QLatin1String(TARNEL_TREE_SCREENSHOT_DIR) + QStringLiteral("/tree-columns.png")));

    // The user narrows the Model column; a longer label widens the first
    // column, and the Model column keeps the user's width.
    QHeaderView* header = tree()->header();
    const int model = CTreeDeviceListView::ModelColumn;
    const int narrowed = tree()->columnWidth(model) - 20;
    dragSectionEdge(header, model, -20);
    ASSERT_EQ(tree()->columnWidth(model), narrowed);
    const int first = tree()->columnWidth(0);
    AppDocFixture::addDevice(deviceId(5), areaGuid(1), QStringLiteral("Stage left monitor wedge, second row"),
                             TreeWindowModels::amp, 13);
    pump();
    QCoreApplication::processEvents();
    EXPECT_GT(tree()->columnWidth(0), first);
    EXPECT_TRUE(fitted(0));
    EXPECT_EQ(tree()->columnWidth(model), narrowed);
    // A window opened on the widest row makes its label bold, which the
    // model does not report: the next fit measures it again.
    openWindowOnAmp(appendPath(deviceId(5), nullText), DocGuid::SignalPathWindow);
    pump();
    tree()->fittedColumns()->fitNow();
    EXPECT_TRUE(fitted(0)) << "the bold label is cut";

    // The layout keeps the user's width; the next window fits the rest.
    QDomDocument xml;
    QDomElement saved = xml.createElement(QStringLiteral("TreeView"));
    window->saveSettings(saved);
    ASSERT_TRUE(openWindow());
    pump();
    window->loadSettings(saved);
    window->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(tree()->columnWidth(model), narrowed);
    EXPECT_TRUE(fitted(0));
    // A double click on the edge fits the column again.
    header = tree()->header();
    const int edge = header->sectionViewportPosition(model) + header->sectionSize(model) - 1;
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge, header->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_TRUE(fitted(model));
    EXPECT_TRUE(tree()->fittedColumns()->userWidths().isEmpty());

    // A layout without the mark, as an older build wrote it, brings back no width.
    QDomElement page =
        saved.firstChildElement(QStringLiteral("columnWidthMap")).firstChildElement(QStringLiteral("page"));
    ASSERT_TRUE(page.hasAttribute(QStringLiteral("userSized")));
    page.removeAttribute(QStringLiteral("userSized"));
    ASSERT_TRUE(openWindow());
    pump();
    window->loadSettings(saved);
    window->show();
    QCoreApplication::processEvents();
    for (int column = 0; column < kShownColumns; ++column)
        EXPECT_TRUE(fitted(column)) << column;
}

// The toolbar's Expand All opens every row down to the amps and cards, and
// Collapse All closes them again; a double click on a row opens its window
// and leaves the row as open or closed as it was.
TEST_F(DeviceTreeTest, ExpandAllShowsEveryRowAndADoubleClickLeavesTheRowAsItWas)
{
    buildProject();
    // A second area with a WOP3 and its amp: every area opens, not only
    // the one the tree holds as its own.
    addArea(areaGuid(2), QStringLiteral("Foyer"));
    addDevice(deviceId(4), areaGuid(2), QStringLiteral("Side"), TreeWindowModels::wop);
    addAmp(deviceId(4), ampId(4), TreeWindowModels::amp, 3, QStringLiteral("C"));
    ASSERT_TRUE(openWindow());
    pump();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const auto shown = [](QTreeWidgetItem* item) {
        for (QTreeWidgetItem* above = item->parent(); above; above = above->parent()) {
            if (!above->isExpanded())
                return false;
        }
        return !item->isHidden();
    };
    QTreeWidgetItem* card = device(2)->child(0);
    ASSERT_TRUE(card);
    window->slotCloseAllListView();
    for (QTreeWidgetItem* item : {device(1), amp(1), device(4), amp(4), device(3)}) {
        SCOPED_TRACE(item->text(6).toStdString());
        EXPECT_FALSE(shown(item));
    }
    // Rows the user folded by hand, in every area.
    window->slotOpenAllListView();
    for (QTreeWidgetItem* item : {device(1), device(2), device(4)})
        item->setExpanded(false);
    window->slotOpenAllListView();
    ASSERT_TRUE(device(4) && amp(4));
    for (QTreeWidgetItem* item :
         {device(1), amp(1), amp(2), device(2), card, device(3), device(3)->child(0), device(4), amp(4)}) {
        SCOPED_TRACE(item->text(6).toStdString());
        EXPECT_TRUE(shown(item));
        EXPECT_TRUE(tree()->visualItemRect(item).isValid());
    }

    for (const bool open : {true, false}) {
        SCOPED_TRACE(open);
        device(1)->setExpanded(open);
        tree()->clearSelection();
        device(1)->setSelected(true);
        tree()->setCurrentItem(device(1));
        tree()->scrollToItem(device(1));
        const QPoint label = tree()->visualItemRect(device(1)).center();
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, label);
        QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, label);
        pump();
        EXPECT_EQ(device(1)->isExpanded(), open);
    }
}
