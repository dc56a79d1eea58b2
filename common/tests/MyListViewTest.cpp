// The drag-and-drop list view offscreen: its column menu, hiding and showing
// columns, the bytes a drag carries and which drops reach the owner.

#include "MyListView.h"
#include "SortedListViewItem.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>

#include <functional>
#include <memory>

namespace {

// Gives a visible list 400 wide, so that header sections and rows have real geometry. The object
// name "devices" also serves as drag and drop name wherever a test passes none.
std::unique_ptr<MyListView> listWithColumns(const QStringList& labels)
{
    auto list = std::make_unique<MyListView>(nullptr, QStringLiteral("devices"));
    list->setHeaderLabels(labels);
    list->resize(400, 200);
    list->show();
    return list;
}

// Sends the context menu event straight to the header's viewport, where a real click would arrive;
// the position lies in the first column.
void rightClickHeader(MyListView& list)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), list.header()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(list.header()->viewport(), &event);
}

// Puts a menu into one comparable list: "Name+" is a checked entry, whose column is shown,
// "Address-" one whose column is hidden.
QStringList menuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* entry : menu->actions())
        texts << entry->text() + (entry->isChecked() ? "+" : "-");
    return texts;
}

// Null if no entry has the text. Callers use the result at once, so they may ask only for columns
// the menu offered at its last opening.
QAction* menuEntry(const QMenu* menu, const QString& text)
{
    for (QAction* entry : menu->actions())
        if (entry->text() == text)
            return entry;
    return nullptr;
}

TEST(MyListView, ColumnMenuOffersOnlyTheHideableColumnsWithTheirState)
{
    auto list = listWithColumns({"ID", "Name", "Model", "Address"});
    list->headerMenuEnabled = true;
    // Column 2 is taken out of the menu. Column 0 is missing from it as well without being fixed,
    // so of four columns only "Name" and "Address" remain.
    list->setColumnFixed(2, true);
    EXPECT_EQ(list->columnMenu()->objectName(), QStringLiteral("Title Custom"));

    rightClickHeader(*list);
    EXPECT_TRUE(list->columnMenu()->isVisible());
    EXPECT_EQ(menuTexts(list->columnMenu()), QStringList({"Name+", "Address+"}));
    list->columnMenu()->hide();

    // The menu is rebuilt from the present state each time it opens.
    menuEntry(list->columnMenu(), "Address")->trigger();
    list->setColumnFixed(2, false);
    rightClickHeader(*list);
    EXPECT_EQ(menuTexts(list->columnMenu()), QStringList({"Name+", "Model+", "Address-"}));
    list->columnMenu()->hide();
}

TEST(MyListView, HidingAndShowingRestoresWidthAndResizeModeExactly)
{
    auto list = listWithColumns({"ID", "Name", "Model"});
    list->headerMenuEnabled = true;
    QHeaderView* header = list->header();
    // With a stretched last section the last column would take the leftover width, and the 58 set
    // below would not hold.
    header->setStretchLastSection(false);
    header->resizeSection(1, 137);
    header->setSectionResizeMode(1, QHeaderView::Interactive);
    header->resizeSection(2, 58);
    header->setSectionResizeMode(2, QHeaderView::Fixed);

    // One column for each resize mode: column 1 is 137 wide and interactive, column 2 is 58 wide
    // and fixed. The second shows that a mode equal to that of a hidden column also comes back.
    for (int column : {1, 2}) {
        SCOPED_TRACE(column);
        // Width and mode are read before the column is hidden, because hiding changes both.
        const int width = header->sectionSize(column);
        const QHeaderView::ResizeMode mode = header->sectionResizeMode(column);
        rightClickHeader(*list);
        menuEntry(list->columnMenu(), list->headerItem()->text(column))->trigger();
        EXPECT_TRUE(list->isColumnHidden(column));
        // While hidden the section is Fixed, so its former mode has to be kept elsewhere until it
        // is shown again.
        EXPECT_EQ(header->sectionResizeMode(column), QHeaderView::Fixed);

        rightClickHeader(*list);
        menuEntry(list->columnMenu(), list->headerItem()->text(column))->trigger();
        EXPECT_FALSE(list->isColumnHidden(column));
        EXPECT_EQ(header->sectionSize(column), width);
        EXPECT_EQ(header->sectionResizeMode(column), mode);
        list->columnMenu()->hide();
    }

    // The owner's way to restore a layout: the same saved state; a hidden or
    // unknown column is left alone.
    list->hideColumnKeepingWidth(1);
    // The second call must not save again: a hidden section has size 0, which would replace the
    // kept 137.
    list->hideColumnKeepingWidth(1);
    list->hideColumnKeepingWidth(7);
    list->hideColumnKeepingWidth(-1);
    EXPECT_TRUE(list->isColumnHidden(1));
    rightClickHeader(*list);
    // The column was hidden by call and is shown through the menu, so both ways have to share one
    // saved state.
    menuEntry(list->columnMenu(), "Name")->trigger();
    EXPECT_EQ(header->sectionSize(1), 137);
    EXPECT_EQ(header->sectionResizeMode(1), QHeaderView::Interactive);
    list->columnMenu()->hide();
}

TEST(MyListView, HeaderRightClickGoesToTheToolkitUnlessTheMenuIsOn)
{
    // What the header does with a right click: whether the event gets through to the toolkit and
    // whether the column menu opens. Both can be false, when the click is taken but there is
    // nothing to show.
    struct Case {
        QStringList labels;
        bool menuEnabled;
        bool reachesToolkit;
        bool menuShown;
    };
    const Case cases[] = {
        {{"ID", "Name"}, true, false, true},
        // One column: nothing to offer, and the click is still taken.
        {{"ID"}, true, false, false},
        {{"ID", "Name"}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.labels.join(",") + (c.menuEnabled ? " on" : " off")).toStdString());
        auto list = listWithColumns(c.labels);
        list->headerMenuEnabled = c.menuEnabled;
        // Under this policy an event that reaches the toolkit comes out as
        // customContextMenuRequested, which the spy counts.
        list->header()->setContextMenuPolicy(Qt::CustomContextMenu);
        QSignalSpy toolkit(list->header(), &QWidget::customContextMenuRequested);
        rightClickHeader(*list);
        EXPECT_EQ(toolkit.count(), c.reachesToolkit ? 1 : 0);
        EXPECT_EQ(list->columnMenu()->isVisible(), c.menuShown);
        list->columnMenu()->hide();
    }
}

TEST(MyListView, DragCarriesTheSelectedRowsDepthFirstAsLatin1)
{
    auto list = listWithColumns({"ID", "Name"});
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The second row is a child of the first, the third stands at top level, so depth first the
    // order is 01, 02, 03.
    auto* a = new SortedListViewItem(list.get(), "01", "A");
    auto* b = new SortedListViewItem(a, "02", "B");
    auto* c = new SortedListViewItem(list.get(), "03", QString::fromUtf8("Bühne"));

    // Before dragging is enabled there is no drag object at all.
    EXPECT_EQ(list->dragObject(), nullptr);
    // An empty name falls back to the object name, and column 1 makes the drag carry the names
    // instead of the IDs.
    list->setDragEnable(true, QString(), 1);
    EXPECT_EQ(list->dragName(), QStringLiteral("devices"));

    struct Case {
        QList<QTreeWidgetItem*> selected;
        QByteArray bytes;
    };
    // The child is selected before its parent and still comes second in "A/B", so tree order
    // counts, not the order of selecting. The umlaut becomes the single byte FC, where UTF-8 would
    // need two. An empty selection still gives an object, with empty data.
    const Case cases[] = {
        {{b, a}, "A/B"},
        {{c}, "B\xFChne"},
        {{}, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bytes.constData());
        list->clearSelection();
        for (QTreeWidgetItem* row : k.selected)
            row->setSelected(true);
        // No drag is started that would take over the object, so the test owns it and has to free
        // it.
        std::unique_ptr<MyDragItem> drag(list->dragObject());
        ASSERT_TRUE(drag);
        EXPECT_EQ(drag->formats(), QStringList{"devices"});
        EXPECT_EQ(drag->data("devices"), k.bytes);
    }

    // Reducing the selection to the current row first.
    list->setDragEnable(true, QStringLiteral("rows"), 0, true);
    a->setSelected(true);
    b->setSelected(true);
    // NoUpdate moves the current row to the third one and leaves the first two selected, so the
    // reduction must come from dragObject() itself.
    list->setCurrentItem(c, 0, QItemSelectionModel::NoUpdate);
    std::unique_ptr<MyDragItem> drag(list->dragObject());
    // Column 0 now, hence the ID "03" and not the name; the two rows selected before are left out.
    EXPECT_EQ(drag->data("rows"), QByteArray("03"));
    EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem*>{c});

    list->setDragEnable(false);
    // Switching off clears the name and leaves the column at 0, while the choice of reducing the
    // selection still reads true.
    EXPECT_TRUE(list->dragName().isNull());
    EXPECT_EQ(list->dragColumn(), 0);
    EXPECT_TRUE(list->selectCurrentOnDrag());
    EXPECT_EQ(list->dragObject(), nullptr);
}

TEST(MyListView, OnlyDropsOfTheDropFormatReachTheOwner)
{
    auto list = listWithColumns({"ID", "Name"});
    QSignalSpy dropped(list.get(), &MyListView::dropped);
    const QPoint at(20, 20);

    // Plays a whole drag over the viewport and returns whether the enter was accepted. The drop is
    // sent even after a refusal, so that the dropped signal shows whether the list itself holds
    // back a foreign format.
    auto offer = [&](const QString& format) {
        MyDragItem data(format, QStringLiteral("A/B"));
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &move);
        EXPECT_EQ(enter.isAccepted(), move.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &drop);
        return enter.isAccepted();
    };

    // An empty dropName refuses everything, also an empty format.
    list->setDropEnable(true, QStringLiteral("rows"));
    // Enabled with a name first, so this also shows that disabling forgets "rows".
    list->setDropEnable(false);
    EXPECT_FALSE(offer(QStringLiteral("rows")));
    EXPECT_FALSE(offer(QString()));
    EXPECT_EQ(dropped.count(), 0);

    // Without a name the list takes its object name, so "rows", which was valid earlier, is
    // refused and "devices" gets through.
    list->setDropEnable(true);
    EXPECT_EQ(list->dropName(), QStringLiteral("devices"));
    EXPECT_FALSE(offer(QStringLiteral("rows")));
    EXPECT_EQ(dropped.count(), 0);
    EXPECT_TRUE(offer(QStringLiteral("devices")));
    ASSERT_EQ(dropped.count(), 1);
}

TEST(MyListView, TwoListsUnderOneNameExchangeRows)
{
    auto from = listWithColumns({"ID"});
    auto to = listWithColumns({"ID"});
    // Both names are set after construction and before enabling. Drag and drop formats are taken
    // from them, and only equal formats let the rows pass.
    from->setObjectName(QStringLiteral("sequence"));
    to->setObjectName(QStringLiteral("sequence"));
    from->setDragEnable(true);
    to->setDropEnable(true);
    (new SortedListViewItem(from.get(), "0Ah"))->setSelected(true);

    QString received;
    // The event and its data are valid only during the signal, so the bytes are copied out here.
    QObject::connect(to.get(), &MyListView::dropped, to.get(), [&](QDropEvent* event) {
        received = QString::fromLatin1(event->mimeData()->data(to->dropName()));
    });
    // Declared before the events that point to it, and freed by the test, since the events do not
    // own their data.
    std::unique_ptr<MyDragItem> data(from->dragObject());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(to->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QCoreApplication::sendEvent(to->viewport(), &drop);
    EXPECT_EQ(received, QStringLiteral("0Ah"));
}

} // namespace

namespace {

// Each row's height as the list lays it out now.
QList<int> rowHeights(MyListView& list)
{
    // Lets a pending layout run first, otherwise the rectangles could stem from the state before
    // the change.
    QCoreApplication::processEvents();
    QList<int> heights;
    // Top-level rows only; a child row does not appear in the result.
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        heights << list.visualItemRect(list.topLevelItem(row)).height();
    return heights;
}

} // namespace

// With kept row heights the rows are laid out as of one height only while
// they are: after a layout every row has the height that measuring each row
// gives it, whichever cell makes a row differ, hidden or scrolled out of
// sight (between layouts the view keeps the heights it measured, either way).
TEST(MyListView, KeptRowHeightsAreEveryRowsOwnHeight)
{
    auto list = listWithColumns({QStringLiteral("Device"), QStringLiteral("State"), QStringLiteral("Message")});
    // Icons may be 30 high, more than a line of text needs, so a picture in a cell makes its row
    // higher.
    list->setIconSize(QSize(16, 30));
    for (int row = 0; row < 3; ++row)
        new QTreeWidgetItem(list.get(), {QStringLiteral("Rack %1").arg(row), QStringLiteral("Off-line"), QString()});
    QPixmap picture(16, 30);
    picture.fill(Qt::darkGreen);
    const QString twoLines = QStringLiteral("Overheat\nFan");
    // One step: the change it makes to the list and whether all rows are of one height after the
    // next layout.
    struct HeightCase {
        const char* name;
        std::function<void()> change;
        bool uniform;
    };
    // The steps build on each other, each starting from the list the one before left behind, so
    // they cannot be reordered or dropped singly. Row numbers such as 3 and 4 refer to rows added
    // by earlier steps.
    const HeightCase cases[] = {
        {"alike", [] {}, true},
        {"a message of two lines", [&] { list->topLevelItem(1)->setText(2, twoLines); }, false},
        {"its column hidden", [&] { list->header()->hideSection(2); }, true},
        {"shown again", [&] { list->header()->showSection(2); }, false},
        {"the message gone", [&] { list->topLevelItem(1)->setText(2, QString()); }, true},
        {"a picture in one row", [&] { list->topLevelItem(2)->setIcon(0, QIcon(picture)); }, false},
        {"the picture's column scrolled out of sight",
         [&] {
             // Far wider than the list's 400, so that scrolling to the end can push column 0 with
             // the picture out of sight.
             list->header()->resizeSection(1, 900);
             // The layout has to run now, because the scroll bar's maximum read below must already
             // include the new width.
             list->doItemsLayout();
             QCoreApplication::processEvents();
             list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
             // A failure here leaves only this function; the loop below goes on with the step.
             ASSERT_EQ(list->header()->visualIndexAt(0), 1);
         },
         true},
        {"scrolled back", [&] { list->horizontalScrollBar()->setValue(0); }, false},
        {"every row with the picture",
         [&] {
             // The third row has had its picture since an earlier step, so these two make all rows
             // alike again.
             for (int row = 0; row < 2; ++row)
                 list->topLevelItem(row)->setIcon(0, QIcon(picture));
         },
         true},
        {"a row without it comes",
         [&] {
             new QTreeWidgetItem(list.get(), {QStringLiteral("Rack 3"), QStringLiteral("Off-line")});
         },
         false},
        {"it gets the picture", [&] { list->topLevelItem(3)->setIcon(0, QIcon(picture)); }, true},
        {"a row with it comes",
         [&] {
             auto* row = new QTreeWidgetItem(list.get(), {QStringLiteral("Rack 4")});
             row->setIcon(0, QIcon(picture));
         },
         true},
        {"a row of two lines comes beneath it",
         [&] {
             // The child hangs under the fifth row. rowHeights() does not list it, so the
             // difference shows in uniformRowHeights().
             new QTreeWidgetItem(list->topLevelItem(4), {QString(), QString(), twoLines});
         },
         false},
        {"it goes", [&] { delete list->topLevelItem(4)->child(0); }, true},
        // Rows that come are filled after they came, before the next layout.
        {"a row comes and is filled like the others",
         [&] {
             auto* row = new QTreeWidgetItem(list.get());
             row->setText(0, QStringLiteral("Rack 5"));
             row->setIcon(0, QIcon(picture));
         },
         true},
        {"a row comes and is filled with three lines",
         [&] {
             auto* row = new QTreeWidgetItem(list.get());
             row->setIcon(0, QIcon(picture));
             // The picture alone would fit the other rows; the third line of text makes the row
             // higher than they are.
             row->setText(2, twoLines + QStringLiteral("\nPower"));
         },
         false},
    };
    list->setKeptRowHeights(true);
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        list->doItemsLayout();
        // The heights are taken with keeping on, then compared with a second layout that measures
        // each row, which serves as the reference.
        const QList<int> kept = rowHeights(*list);
        // Has to be asked before keeping is switched off, since the answer belongs to that layout.
        EXPECT_EQ(list->uniformRowHeights(), c.uniform);
        list->setKeptRowHeights(false);
        list->doItemsLayout();
        EXPECT_EQ(kept, rowHeights(*list));
        list->setKeptRowHeights(true);
        // Called only to let the layout settle, so that the next step changes a list whose heights
        // are already kept.
        rowHeights(*list);
    }
}
