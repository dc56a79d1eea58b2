// The system view creator's widgets on their own: the cell record's drag
// text and payload, drops and moves between the grid's cells, the active
// area, the cells' pictures and names, and drags out of the device list,
// each drag carried out by a runner in place of the window system's loop.
#include "DevListView.h"
#include "PanelGrid.h"

#include "GuidPath.h"

#include <QDrag>
#include <QDropEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Records made here reach a cell through deliver, which sends the events a window system would
// send. Where a widget starts the drag itself, DropOn replaces the shared KXDevDrag::runner, so
// that the drag is finished on a chosen target before the mouse event returns. PanelGridTest takes
// the place of the dialog around the grid: it answers requests for pictures from a map and counts
// the requests to update the device list. As there is one runner, two DropOn objects must not
// overlap.
PANEL_DEV record(const char* name, const char* model = "TestNamed", LONG id = 7)
{
    PANEL_DEV dev;
    stringToGuid(QStringLiteral("{D0000000-0000-4000-8000-000000000001}"), dev.device);
    stringToGuid(QStringLiteral("{A0000000-0000-4000-8000-000000000002}"), dev.amp);
    dev.id = id;
    dev.model = QString::fromLatin1(model);
    dev.name = QString::fromUtf8(name);
    return dev;
}

// What a drop onto target does: the enter, and the drop when it was accepted.
bool deliver(QWidget* target, const QMimeData* data, Qt::DropAction action)
{
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, action, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A widget that refuses the enter gets no drop, so false can mean either a refused enter or a
    // refused drop.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), action, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Drags end on target for as long as the object lives; every drag's text is
// kept.
struct DropOn {
    // The lambda keeps a pointer to this object, so the object must stay where it was built. A
    // null target is allowed and behaves like a drag released over nothing.
    explicit DropOn(QWidget* target)
    {
        KXDevDrag::runner = [this, target](QDrag& drag, Qt::DropAction action) {
            QString text;
            // Text and action are noted before the delivery, so a drag that the target refuses is
            // recorded too.
            texts << (KXDevDrag::decode(drag.mimeData(), text) ? text : QStringLiteral("<none>"));
            actions << action;
            // The source learns from this value whether the drag was taken; IgnoreAction tells it
            // that nothing happened.
            return target && deliver(target, drag.mimeData(), action) ? action : Qt::IgnoreAction;
        };
    }
    // The runner refers to this object and would be left dangling without the reset.
    ~DropOn() { KXDevDrag::runner = nullptr; }
    QStringList texts;
    QList<Qt::DropAction> actions;
};

// Whether the cell took the record is not returned; callers look at the cell afterwards.
void dropRecord(KXDevBox* box, const PANEL_DEV& dev, Qt::DropAction action = Qt::CopyAction, QWidget* from = nullptr)
{
    KXDevDrag data(dev.dragText(), from);
    deliver(box, &data, action);
}

// Whether any pixel of the cell's picture has that colour.
bool shows(QWidget* widget, const QColor& colour)
{
    // grab paints the widget into a pixmap, which also works for a cell that is not visible. The
    // colour must match exactly, so blended pixels at the edges of letters do not count.
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}

} // namespace

// The name is the last field and takes everything after the fourth slash, so "Rack/Left/1"
// survives. A slash in the model shifts the fields instead: "M/X/N" reads as model "M" and name
// "X/N".
TEST(PanelDevRecord, DragTextKeepsTheNameWholeAndReadsWhatItCan)
{
    const PANEL_DEV dev = record("Rack/Left/1");
    EXPECT_EQ(dev.dragText(), QStringLiteral("{D0000000-0000-4000-8000-000000000001}/"
                                             "{A0000000-0000-4000-8000-000000000002}/7/TestNamed/Rack/Left/1"));
    EXPECT_EQ(PANEL_DEV::fromDragText(dev.dragText()), dev);

    const struct {
        const char* text;
        LONG id;
        const char* model;
        const char* name;
    } cases[] = {
        // GUIDs in either case; an ID that is no number reads 0.
        {"{d0000000-0000-4000-8000-000000000001}/{a0000000-0000-4000-8000-000000000002}/x/M/N", 0, "M", "N"},
        // A model with "/" is not read back as written.
        {"{D0000000-0000-4000-8000-000000000001}/{A0000000-0000-4000-8000-000000000002}/3/M/X/N", 3, "M", "X/N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const PANEL_DEV read = PANEL_DEV::fromDragText(QString::fromLatin1(c.text));
        EXPECT_EQ(read.device, dev.device);
        EXPECT_EQ(read.amp, dev.amp);
        EXPECT_EQ(read.id, c.id);
        EXPECT_EQ(read.model, QString::fromLatin1(c.model));
        EXPECT_EQ(read.name, QString::fromLatin1(c.name));
    }
}

// The five letters of "Bühne" take six bytes in UTF-8, and the closing zero makes seven.
TEST(PanelDevRecord, PayloadIsUtf8WithOneZeroByteAndDecodesUpToTheFirstZero)
{
    KXDevDrag drag(QStringLiteral("Bühne"), nullptr);
    EXPECT_EQ(drag.data(QStringLiteral("secret/device")), QByteArray("B\xC3\xBChne", 6) + '\0');
    QString text;
    EXPECT_TRUE(KXDevDrag::decode(&drag, text));
    EXPECT_EQ(text, QStringLiteral("Bühne"));

    QMimeData cut;
    // The length is given because the array would otherwise end at the zero in the middle, and the
    // case would not test anything.
    cut.setData(QStringLiteral("secret/device"), QByteArray("A\0B", 3));
    EXPECT_TRUE(KXDevDrag::decode(&cut, text));
    EXPECT_EQ(text, QStringLiteral("A"));
    QMimeData empty;
    empty.setData(QStringLiteral("secret/device"), QByteArray());
    QMimeData other;
    other.setText(QStringLiteral("A"));
    // A failed decode must leave the caller's text alone, both for an empty payload and for a
    // foreign type. The earlier value shows whether it was touched.
    text = QStringLiteral("kept");
    EXPECT_FALSE(KXDevDrag::decode(&empty, text));
    EXPECT_FALSE(KXDevDrag::decode(&other, text));
    EXPECT_EQ(text, QStringLiteral("kept"));
}

class PanelGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cells report themselves visible only while the grid is shown.
        grid.show();
        QObject::connect(&grid, &KXPanelGrid::requestUpdateDevList, [this] { ++updates; });
        // The signal passes the picture by reference and the slot fills it in, so the connection
        // has to be direct. A model missing from the map yields a null image, meaning no picture.
        QObject::connect(&grid, &KXPanelGrid::getImage, [this](const QString& model, QImage& picture) {
            asked << model;
            picture = pictures.value(model);
        });
    }
    KXPanelGrid grid;
    int updates = 0;
    QStringList asked;
    QMap<QString, QImage> pictures;
};

// The field is eight by eight; the grid shows, and is as large as, the
// columns and rows asked (four by four at first), never a cell beyond them.
TEST_F(PanelGridTest, CellsAreLaidOutEightByEightWithTheirLabels)
{
    // Column 2 starts at 2 * 75 = 150 and row 1 at 75, each cell being 70 wide and high.
    EXPECT_EQ(grid.cell(2, 1)->geometry(), QRect(150, 75, 70, 70));
    // The label gives row before column, both counted from one, while cell takes column before
    // row, counted from zero.
    EXPECT_EQ(grid.cell(2, 1)->label(), QStringLiteral("2/3"));
    EXPECT_TRUE(grid.cell(3, 3)->isEnabled());
    // Cells outside the active area exist and are merely disabled; only an index beyond the field
    // of eight gives null.
    EXPECT_FALSE(grid.cell(4, 0)->isEnabled());
    EXPECT_FALSE(grid.cell(0, 4)->isEnabled());
    EXPECT_EQ(grid.cell(8, 0), nullptr);
    grid.show();
    const struct {
        int columns, rows;
        QSize size;
    } cases[] = {{4, 4, {295, 295}}, {2, 1, {145, 70}}, {8, 8, {595, 595}}, {1, 8, {70, 595}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows);
        grid.setColumn(c.columns);
        grid.setRow(c.rows);
        EXPECT_EQ(grid.size(), c.size);
        EXPECT_EQ(grid.minimumSize(), c.size);
        for (int column = 0; column < KXPanelGrid::gridSize; ++column) {
            // Goes through all 64 cells, so one shown beyond the chosen columns or rows is caught,
            // as is a missing one within them.
            for (int row = 0; row < KXPanelGrid::gridSize; ++row)
                EXPECT_EQ(grid.cell(column, row)->isVisible(), column < c.columns && row < c.rows)
                    << column << "/" << row;
        }
    }
}

TEST_F(PanelGridTest, DropsFillReplaceAndRefuse)
{
    KXDevBox* box = grid.cell(1, 0);
    QMimeData other;
    other.setText(QStringLiteral("x"));
    EXPECT_FALSE(deliver(box, &other, Qt::CopyAction));
    EXPECT_FALSE(box->dragOver()) << "another type is not highlighted";
    QMimeData empty;
    empty.setData(QStringLiteral("secret/device"), QByteArray());
    // The type is right but there is nothing in it, so the cell must stay empty and the device
    // list must not be asked to update.
    deliver(box, &empty, Qt::CopyAction);
    EXPECT_EQ(box->device(), nullptr);
    EXPECT_EQ(updates, 0);

    pictures.insert(QStringLiteral("Big"), QImage(10, 10, QImage::Format_RGB32));
    dropRecord(box, record("Rack/1", "Big"));
    ASSERT_NE(box->device(), nullptr);
    EXPECT_EQ(box->device()->name, QStringLiteral("Rack/1"));
    EXPECT_EQ(box->toolTip(), QStringLiteral("Device:Rack/1\nID:7"));
    EXPECT_FALSE(box->picture().isNull());
    EXPECT_FALSE(box->dragOver());
    // Replacing counts as one change: the second drop brings the updates to 2, with no extra one
    // for the record that was pushed out.
    dropRecord(box, record("Second", "Small", 9));
    EXPECT_EQ(box->device()->name, QStringLiteral("Second"));
    // The old picture has to go with the old device, or the cell would show "Big" under the name
    // of the second record.
    EXPECT_TRUE(box->picture().isNull()) << "the new model has no picture";
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(asked, (QStringList{"Big", "Small"}));
    // The map's keys are row/column counted from zero, unlike the label, which would read "1/2"
    // for this cell.
    EXPECT_EQ(grid.cells().keys(), QStringList{"0/1"});

    // Entry 1 leaves the cell as it is; entry 0 empties it, which is the third update.
    box->activateMenu(1);
    EXPECT_NE(box->device(), nullptr);
    box->activateMenu(0);
    EXPECT_EQ(box->device(), nullptr);
    EXPECT_TRUE(box->toolTip().isEmpty());
    EXPECT_EQ(updates, 3);
    EXPECT_FALSE(grid.hasDevice());
}

// Dropping a cell on itself first stores the record again. Emptying the source afterwards, as for
// any other move, would lose the device, so the source has to recognise this case.
TEST_F(PanelGridTest, AMoveEmptiesItsSourceUnlessItEndsWhereItStarted)
{
    KXDevBox* from = grid.cell(0, 0);
    KXDevBox* to = grid.cell(2, 3);
    dropRecord(from, record("Rack"));
    {
        DropOn onto(from);
        QTest::mousePress(from, Qt::LeftButton);
        // The event is built by hand so that it reports the left button as held during the move.
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 40), from->mapToGlobal(QPointF(40, 40)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(from, &move);
        EXPECT_EQ(onto.actions, QList<Qt::DropAction>{Qt::MoveAction});
    }
    ASSERT_NE(from->device(), nullptr) << "kept on its own cell";
    updates = 0;
    {
        DropOn onto(to);
        // No second press is sent; this move with the button held is expected to start the drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 40), from->mapToGlobal(QPointF(40, 40)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(from, &move);
    }
    EXPECT_EQ(from->device(), nullptr);
    ASSERT_NE(to->device(), nullptr);
    EXPECT_EQ(to->device()->name, QStringLiteral("Rack"));
    // The target reports that it was filled and the source that it was emptied.
    EXPECT_EQ(updates, 2) << "once from the target, once from the source";
    EXPECT_TRUE(shows(from, Qt::lightGray)) << "the source shows its label again";
}

TEST_F(PanelGridTest, ShrinkingEmptiesAndDisablesTheCellsOutside)
{
    grid.setColumn(8);
    grid.setRow(8);
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 8; ++r)
            dropRecord(grid.cell(c, r), record("R"));
    }
    updates = 0;
    grid.setColumn(3);
    // Each emptied cell reports once: columns 3 to 7 with eight rows make 40 updates, and 24
    // devices remain.
    EXPECT_EQ(updates, 5 * 8);
    EXPECT_EQ(grid.cells().size(), 3 * 8);
    EXPECT_FALSE(grid.cell(3, 0)->isEnabled());
    EXPECT_TRUE(grid.cell(2, 7)->isEnabled());
    grid.setColumn(8);
    EXPECT_TRUE(grid.cell(7, 7)->isEnabled());
    // Growing the grid again enables the cells but does not bring back what shrinking removed.
    EXPECT_EQ(grid.cell(7, 7)->device(), nullptr);

    updates = 0;
    // Values outside 1 to 8 are ignored rather than limited to the nearest allowed one; otherwise
    // 0 would empty columns and raise updates.
    grid.setColumn(0);
    grid.setColumn(9);
    grid.setRow(-1);
    EXPECT_EQ(grid.columns(), 8);
    EXPECT_EQ(grid.rows(), 8);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(grid.cells().size(), 3 * 8);
}

TEST_F(PanelGridTest, NamesAreShortenedAndAModelWithoutPictureShowsRed)
{
    const QFontMetrics metrics(grid.font());
    const QString longName = QStringLiteral("A very long amplifier name");
    // The dots count towards the width: the whole result must be narrower than 65. Taking off its
    // last three characters must leave the beginning of the name.
    const QString shown = shortenedText(metrics, longName, 65);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("...")));
    EXPECT_LT(metrics.horizontalAdvance(shown), 65);
    EXPECT_TRUE(longName.startsWith(shown.chopped(3)));
    EXPECT_EQ(shortenedText(metrics, QStringLiteral("Rack"), 65), QStringLiteral("Rack"));
    // When not even one letter with dots fits, the text comes back unshortened instead of as bare
    // dots.
    EXPECT_EQ(shortenedText(metrics, QStringLiteral("WWW"), 1), QStringLiteral("WWW")) << "no prefix fits";

    KXDevBox* red = grid.cell(0, 0);
    dropRecord(red, record("Rack", "NoPicture"));
    EXPECT_TRUE(shows(red, Qt::red));
    QImage blue(20, 10, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    pictures.insert(QStringLiteral("Blue"), blue);
    KXDevBox* pictured = grid.cell(1, 0);
    dropRecord(pictured, record("Rack", "Blue"));
    EXPECT_TRUE(shows(pictured, Qt::blue));
    EXPECT_FALSE(shows(pictured, Qt::red));
    // The grid is four by four here, so cell 5/5 is hidden, but grab still paints it.
    EXPECT_TRUE(shows(grid.cell(5, 5), Qt::gray)) << "outside the active area";
}

TEST(DevListViewTest, OnlyTheSelectedDraggableRowStartsADragAndRowsStayOpen)
{
    KXPanelGrid grid;
    KXDevListView list;
    list.resize(300, 300);
    list.show();
    // The rows belong to the list, or to the row they hang under, which deletes them; the test
    // must not.
    auto* device = new KXDevListViewItem(&list, QStringLiteral("Ctrl"), QStringLiteral("1"));
    device->setDragEnabled(false);
    device->setSelectable(false);
    auto* amp = new KXDevListViewItem(device, QStringLiteral("0:Amp"), QStringLiteral("1"));
    auto* other = new KXDevListViewItem(&list, QStringLiteral("Rack"), QStringLiteral("2"));
    EXPECT_TRUE(device->isExpanded());
    // Closing a row has no effect, so amplifiers cannot be folded out of sight.
    device->setOpen(false);
    EXPECT_TRUE(device->isExpanded());
    // The list knows only rows, so it asks through getDev for the record to drag. Only the name is
    // filled in, which is why the text is later checked by its ending.
    QObject::connect(&list, &KXDevListView::getDev,
                     [](const QTreeWidgetItem* item, PANEL_DEV& dev) { dev.name = item->text(0); });
    DropOn onto(grid.cell(0, 0));
    // Returns whether the press armed a drag, read before the move, because a drag that runs
    // clears that state. The release lets the next call start from a button that is up.
    const auto pressAndMove = [&list](QTreeWidgetItem* press, QTreeWidgetItem* move) {
        const QPoint at = list.visualItemRect(press).center();
        // Mouse events go to the viewport, whose coordinates visualItemRect uses.
        QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        const bool armed = list.dragArmed();
        const QPointF to = list.visualItemRect(move).center();
        QMouseEvent event(QEvent::MouseMove, to, list.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(list.viewport(), &event);
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::NoModifier, to.toPoint());
        return armed;
    };
    EXPECT_FALSE(pressAndMove(device, device));
    EXPECT_FALSE(device->isSelected());
    EXPECT_TRUE(onto.texts.isEmpty());
    // A disabled row does not arm a drag, even though it is selectable and draggable otherwise.
    other->setRowEnabled(false);
    EXPECT_FALSE(pressAndMove(other, other));
    other->setRowEnabled(true);
    // A move over another row than the selected one starts nothing.
    list.setSelectionMode(QAbstractItemView::NoSelection);
    // The press arms the drag, but without a selection the row under the move is not the selected
    // one, so no drag starts.
    EXPECT_TRUE(pressAndMove(amp, amp));
    EXPECT_TRUE(onto.texts.isEmpty());
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    // The amplifier can be dragged although the device above it cannot; the flags of a row do not
    // pass to its children.
    EXPECT_TRUE(pressAndMove(amp, amp));
    ASSERT_EQ(onto.texts.size(), 1);
    EXPECT_TRUE(onto.texts.first().endsWith(QStringLiteral("/0:Amp")));
    // Dragged as a copy: the row stays in the list and, unlike a cell, has nothing to give up.
    EXPECT_EQ(onto.actions.first(), Qt::CopyAction);
    EXPECT_FALSE(list.dragArmed());
    ASSERT_NE(grid.cell(0, 0)->device(), nullptr);
    EXPECT_EQ(grid.cell(0, 0)->device()->name, QStringLiteral("0:Amp"));
}
