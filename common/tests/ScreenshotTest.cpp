// Renders every dialog and widget offscreen and keeps the pictures in the
// build tree for a person to look at; only blank renderings fail.

#include "CalibrationMessageDlg.h"
#include "HexSpinBox.h"
#include "MyInputDlg.h"
#include "MyMessageBox.h"
#include "MyListView.h"
#include "MyProgressDialog.h"
#include "PopupSlider.h"
#include "ProgressBar.h"
#include "PushButton.h"
#include "SortedListViewItem.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QHBoxLayout>
#include <QSet>

#include <functional>
#include <memory>

namespace {

// Pairs a picture's file name with a factory. The table is initialised before main runs, when no
// QApplication exists yet and no widget may be built, so widgets are made only when the test calls
// make.
struct Shot {
    const char* file;
    // Factories that return a pointer to a derived widget convert to this type; deletion goes
    // through QWidget's virtual destructor.
    std::function<std::unique_ptr<QWidget>()> make;
};

// Puts the small controls side by side in one picture. Each control has the row as its parent, so
// the returned pointer owns them all.
std::unique_ptr<QWidget> buttonRow()
{
    auto row = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(row.get());
    auto* panel = new PushButton(row.get());
    panel->setPatternSize(QSize(52, 52));
    panel->setImageFileName(QStringLiteral("Button_TreeView.png"));
    // As large as the pattern set above, so the button shows exactly one pattern.
    panel->setFixedSize(52, 52);
    layout->addWidget(panel);
    auto* online = new PushButton(row.get());
    online->setPixmapAt(QPixmap::fromImage(QImage(QStringLiteral(":/images/Button_Online.png"))), QSize(77, 19));
    online->setFixedSize(77, 19);
    layout->addWidget(online);
    auto* icon = new IconPushButton(row.get());
    icon->setText(QStringLiteral("Details"));
    icon->setCostomIcon(QIcon(QPixmap::fromImage(QImage(QStringLiteral(":/images/check.png")))));
    icon->setIconState(IconPushButton::Right);
    icon->setFixedWidth(100);
    layout->addWidget(icon);
    auto* hex = new HexSpinBox(row.get());
    hex->setValue(0x2A);
    layout->addWidget(hex);
    auto* bar = new ProgressBar(row.get());
    bar->setFixedSize(120, 14);
    bar->setProgress(60);
    layout->addWidget(bar);
    auto* level = new LengthProgressBar(row.get());
    level->setFixedSize(16, 60);
    level->setValue(70);
    layout->addWidget(level);
    return row;
}

// Wraps a number as a 16-bit signed parameter value. The code in type has to match the member
// written, since readers choose the member by that code.
KXPRM_VAL shotDecibels(SHORT n)
{
    KXPRM_VAL v{};
    v.type = KXPrmType::Int16;
    v.value.i16 = n;
    return v;
}

// Mode 1 gives two handles and mode 0 one. The mode is set before the values.
std::unique_ptr<QWidget> popupSlider(int mode)
{
    auto popup = std::make_unique<PopupSlider>();
    popup->setMode(mode);
    popup->setCaption(QStringLiteral("Gain"));
    // The order is minimum, maximum, low, high. On the 90 units from -80 to 10, the low value lies
    // 40/90, just under half way, and the high one 70/90, a little over three quarters.
    popup->setPrmValue(shotDecibels(-80), shotDecibels(10), shotDecibels(-40), shotDecibels(-10),
                       QStringLiteral(" dB"));
    return popup;
}

// Returns the concrete list type because the column menu test needs its header and menu. The items
// are created with plain new and belong to the list or to their parent item.
std::unique_ptr<MyListView> deviceList()
{
    auto list = std::make_unique<MyListView>(nullptr, QStringLiteral("devices"));
    list->setHeaderLabels({"ID", "Name", "Model", "Address"});
    list->headerMenuEnabled = true;
    list->resize(360, 140);
    auto* rack = new SortedListViewItem(list.get(), "01", "Rack A", "WOP3", "192.168.0.10");
    // A child of the rack item, so the picture also shows an indented row.
    new SortedListViewItem(rack, "02", "Stage left", "GR8x", "192.168.0.11");
    new SortedListViewItem(list.get(), "0Ah", "Foyer", "DW4", "192.168.0.20");
    // Without this the child row would stay folded away and be missing from the picture.
    list->expandAll();
    return list;
}

// The dialogs are only constructed here, never executed, so none of them starts a modal loop that
// would wait for an answer.
const Shot kShots[] = {
    {"message_box.png",
     [] {
         return std::make_unique<MyMessageBox>(nullptr, QStringLiteral("Save the changes to the project?"),
                                               QMessageBox::Question, MyButton::Yes | MyButton::Default, MyButton::No,
                                               MyButton::Cancel | MyButton::Escape);
     }},
    {"message_box_double_labels.png",
     [] {
         return std::make_unique<MyMessageBoxWithDblLabels>(
             nullptr, QStringLiteral("The library file was copied."), QStringLiteral("Source: LIB01.CLL"),
             QStringLiteral("Target: Setup"), QMessageBox::Information, MyButton::Ok, 0, 0);
     }},
    {"message_box_check_box.png",
     [] {
         return std::make_unique<MyMessageBoxWithChkBox>(
             nullptr, QStringLiteral("/projects/Hall A/Library/Speaker.cel already exists.\nOverwrite?"),
             QStringLiteral("Apply to all files"), QMessageBox::Question, MyButton::Yes, MyButton::No, 0);
     }},
    {"text_box.png",
     [] {
         return std::make_unique<MyMessageTextBox>(
             nullptr, QStringLiteral("Device 01: firmware 1.20\nDevice 02: firmware 1.10"), QMessageBox::Information,
             QStringList{"OK", "Cancel"}, QString(), false, Qt::Dialog);
     }},
    {"label_text_box.png",
     [] {
         return std::make_unique<MyMessageLabelTextBox>(
             nullptr, QStringLiteral("These devices are not online:"), QStringLiteral("01:Stage left\n02:Stage right"),
             QMessageBox::Warning, QStringList{"Continue", "Stop"}, QString(), false, Qt::Dialog);
     }},
    {"input_dialog.png",
     [] {
         auto dlg = std::make_unique<MyInputDlg>(QStringLiteral("New Project"), QStringLiteral("Project name:"));
         dlg->setText(QStringLiteral("Hall A"));
         return std::unique_ptr<QWidget>(std::move(dlg));
     }},
    {"input_dialog_check_box.png",
     [] {
         return std::make_unique<MyInputDlgWithChkBox>(QStringLiteral("Save As"), QStringLiteral("Project name:"),
                                                       QStringLiteral("Keep a backup"), true);
     }},
    {"progress_dialog.png",
     [] {
         auto dlg =
             std::make_unique<MyProgressDialog>(QStringLiteral("Adding devices..."), QStringLiteral("Cancel"), 10);
         // Four of ten steps, so that the bar is drawn partly filled.
         dlg->setValue(4);
         return std::unique_ptr<QWidget>(std::move(dlg));
     }},
    {"calibration_dialog.png",
     [] {
         auto dlg = std::make_unique<CCalibrationMessageDlg>(nullptr, QStringLiteral("Calibration Status"));
         dlg->appendMessage(QStringLiteral("01:Stage left GPI IN 1 calibration started"));
         dlg->setResult(QStringLiteral("01/1"), false, 1);
         return std::unique_ptr<QWidget>(std::move(dlg));
     }},
    {"buttons_and_bars.png", buttonRow},
    {"popup_slider_two_handles.png", [] { return popupSlider(1); }},
    {"popup_slider_one_handle.png", [] { return popupSlider(0); }},
    {"list_view.png", [] { return std::unique_ptr<QWidget>(deviceList()); }},
};

} // namespace

// Draws each widget of the table, saves the picture and counts its colours. Nothing is compared
// with a reference picture, so a changed look passes as long as something is drawn.
TEST(Screenshots, EveryDialogRendersSomething)
{
    const QDir out(QString::fromUtf8(TARNEL_SCREENSHOT_DIR));
    // Creates the output folder itself with any missing parents, and succeeds if it is already
    // there.
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    for (const Shot& shot : kShots) {
        SCOPED_TRACE(shot.file);
        // Owned by the loop body, so each widget is destroyed before the next is built.
        std::unique_ptr<QWidget> widget = shot.make();
        // Shown first, so that show handlers and the layout have run before the picture is taken.
        widget->show();
        const QImage image = widget->grab().toImage();
        widget->hide();
        // A null image has no pixels to sample. This check ends the whole test, so later pictures
        // are not made, while a failed save or colour count lets the loop go on.
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(out.filePath(QLatin1String(shot.file))));
        QSet<QRgb> colours;
        // Every second pixel in both directions is enough, about a quarter of the picture.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        // At least nine colours are needed; an evenly filled window has one.
        EXPECT_GT(colours.size(), 8);
    }
}

// Opens the header's column menu as a right click would, toggles an entry and keeps pictures of
// the list and of the menu.
TEST(Screenshots, ListViewColumnMenu)
{
    const QDir out(QString::fromUtf8(TARNEL_SCREENSHOT_DIR));
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    std::unique_ptr<MyListView> list = deviceList();
    list->show();
    const QPoint at(40, 5);
    // A header is a scroll area and gets its mouse-related events on its viewport. The event
    // carries the point both in viewport and in screen coordinates, and the two must name the same
    // place.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, list->header()->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->header()->viewport(), &click);
    QMenu* menu = list->columnMenu();
    // sendEvent returns only after the event was handled, so a menu that is visible here was
    // opened without a blocking loop of its own.
    ASSERT_TRUE(menu->isVisible());
    // Actions count from 0, so this is the second entry. Triggering it from code does not close
    // the menu.
    menu->actions().at(1)->trigger();
    // The menu is asked for again after the change, so that its picture shows the state with the
    // column hidden.
    QCoreApplication::sendEvent(list->header()->viewport(), &click);
    EXPECT_TRUE(list->grab().save(out.filePath(QStringLiteral("list_view_column_hidden.png"))));
    EXPECT_TRUE(menu->grab().save(out.filePath(QStringLiteral("list_view_column_menu.png"))));
    // A visible popup grabs mouse and keyboard input, so it is closed before the test ends.
    menu->hide();
}
