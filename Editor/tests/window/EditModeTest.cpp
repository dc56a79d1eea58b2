// Editor windows in edit mode on the shipped document, their forms built by
// the loader with the real widget plug-in: the event filter, selecting and
// moving with the pointer and the keys, arranging, the undoable edits, the
// background and its image folder, and the drag objects between windows.

#include "BuriedWidget.h"
#include "CommandHistory.h"
#include "MetaDataBase.h"
#include "ToolPaletteDrag.h"
#include "WidgetTestSupport.h"
#include "WindowDocFixture.h"
#include "WindowDrag.h"

#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QDrag>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>

// ---- stand-ins ----------------------------------------------------------------------------------------

// A control of the test's own: it counts the events that reach it and the
// properties the window sets.
class EventProbe : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool drawSelectFrame MEMBER frame)
    Q_PROPERTY(bool propertyStatus READ propertyStatus WRITE setPropertyStatus)
    Q_PROPERTY(QStringList convertWidgetList MEMBER conversions)

public:
    using QWidget::QWidget;
    // The answer is false whatever was written, so a test has to read `statusSets` and not this
    // property to learn whether the window set it.
    bool propertyStatus() const { return false; }
    void setPropertyStatus(bool) { ++statusSets; }
    // Holds the types of the events that got as far as event(). Qt runs event filters before the
    // target's event(), so an event that a filter consumes never shows up here.
    QList<QEvent::Type> seen;
    // Written by the window through the `drawSelectFrame` property. The filter test expects it to
    // equal isSelected(), and no test resets it by hand: clearSelection() has to take the frame
    // off again.
    bool frame = false;
    // Counts the writes to `propertyStatus`, not their values. The filter test expects exactly one
    // for a double click on the probe and none for a double click on the form.
    int statusSets = 0;
    QStringList conversions;

public slots:
    // The answer goes back through `same` and not as a return value. A null widget yields false,
    // and only another EventProbe counts as the same kind.
    void widgetCategory(const QWidget* widget, int, bool* same) { *same = widget && widget->inherits("EventProbe"); }

protected:
    // Notes the type first and then lets QWidget handle the event as usual, so recording does not
    // change how the probe behaves.
    bool event(QEvent* e) override
    {
        seen.append(e->type());
        return QWidget::event(e);
    }
};

// The plug-in builds no library area yet: one by class name.
class KXELibraryArea : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
};

namespace {

// The tests below calculate with these rectangles, so moving a control here changes their expected
// numbers. Labels a (x 50 to 59, y 200 to 219) and b (x 80 to 99, y 230 to 249) are for moving and
// banding, and `big` is large enough to hold a whole band. The strip right of x 500 stays free of
// controls, and the background tests read their pixels there. All four controls name key 0 in
// their address, the one key in the form's comment table.
const char* const kEditPanel = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>EditPanel</class>
 <comment>0={D0000000-0000-4000-8000-000000000001}/{00000000-0000-0000-0000-000000000000}/1/1</comment>
 <widget class="QWidget" name="EditPanel">
  <property name="geometry"><rect><x>0</x><y>0</y><width>700</width><height>300</height></rect></property>
  <widget class="KXEFader" name="fader">
   <property name="geometry"><rect><x>10</x><y>10</y><width>30</width><height>150</height></rect></property>
   <property name="namedAddress"><string>_0_5_0_0_1_</string></property>
  </widget>
  <widget class="KXEFader" name="fader2">
   <property name="geometry"><rect><x>50</x><y>10</y><width>30</width><height>150</height></rect></property>
   <property name="namedAddress"><string>_0_5_0_0_1_</string></property>
  </widget>
  <widget class="KXEDial" name="dial">
   <property name="geometry"><rect><x>100</x><y>10</y><width>33</width><height>38</height></rect></property>
   <property name="namedAddress"><string>_0_5_0_0_1_</string></property>
  </widget>
  <widget class="KXENumberBox" name="box">
   <property name="geometry"><rect><x>150</x><y>10</y><width>48</width><height>16</height></rect></property>
   <property name="namedAddress"><string>_0_5_0_0_1_</string></property>
  </widget>
  <widget class="QLabel" name="a">
   <property name="geometry"><rect><x>50</x><y>200</y><width>10</width><height>20</height></rect></property>
  </widget>
  <widget class="QLabel" name="b">
   <property name="geometry"><rect><x>80</x><y>230</y><width>20</width><height>20</height></rect></property>
  </widget>
  <widget class="QLabel" name="big">
   <property name="geometry"><rect><x>300</x><y>100</y><width>200</width><height>150</height></rect></property>
  </widget>
 </widget>
</ui>
)";

// A plain view with one label, for the kinds that are no panel.
const char* const kPlainView = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>View</class>
 <widget class="QWidget" name="View">
  <property name="geometry"><rect><x>0</x><y>0</y><width>200</width><height>100</height></rect></property>
  <widget class="QLabel" name="kxePlacard_outputspeaker1">
   <property name="geometry"><rect><x>10</x><y>10</y><width>40</width><height>20</height></rect></property>
  </widget>
  <widget class="QLabel" name="kxePlacard_sensitivity">
   <property name="geometry"><rect><x>60</x><y>10</y><width>40</width><height>20</height></rect></property>
  </widget>
  <widget class="QLabel" name="kxePlacard_other">
   <property name="geometry"><rect><x>110</x><y>10</y><width>40</width><height>20</height></rect></property>
  </widget>
 </widget>
</ui>
)";

// `at` is local to the target, and the global point is worked out here, when the event is built.
// After a widget has moved, a new event must therefore be built for it. A release carries no held
// buttons, since Qt leaves the button just let go out of buttons().
QMouseEvent mouse(QEvent::Type type, QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    return QMouseEvent(type, at, target->mapToGlobal(QPointF(at)), button, held, modifiers);
}

// sendEvent() delivers at once and does not take ownership, so the event can live on the stack and
// its effects can be checked as soon as this returns.
void send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event = mouse(type, target, at, button, modifiers);
    QCoreApplication::sendEvent(target, &event);
}

// Sends the press and the release as a pair. Both are needed: an arrow key moves the selection,
// but the move becomes an undo step at the release.
void key(QWidget* target, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, code, modifiers);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers);
    QCoreApplication::sendEvent(target, &release);
}

class EditMode : public WindowDocFixture {
protected:
    // Writes the view files between prepare() and startDocument(), so they are in place when the
    // document starts. A failed ASSERT in here keeps the test body from running, so the tests can
    // use `panel` and `probe` without checking them again.
    void SetUp() override
    {
        DocServerFixture::SetUp();
        prepare();
        // All three paths get the same plain form: the signal path view, the amplifier view, and
        // the component that SignalPathsAndMemory17EditorsSelectNothing opens with dbName "Test"
        // and name "Cpt17".
        for (const char* folder : {"/UI/SignalPath/TestAmp.ui", "/UI/Amp/TestAmp.ui", "/UI/Test/Cpt17.ui"})
            writeFile(dir.filePath("app") + folder, kPlainView);
        startDocument();
        for (const QString& device : {kFormDev1, kFormDev2})
            ASSERT_EQ(insertDevice(device), S_OK);
        panel = panelOn(kEditPanel);
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->formWidget(), nullptr);
        ASSERT_NE(child("fader"), nullptr) << "the plug-in builds the faders";
        // The form widget is the parent and deletes the probe with itself, so `probe` is only
        // valid as long as the first panel's form exists.
        probe = new EventProbe(panel->formWidget());
        probe->setObjectName("probe");
        probe->setGeometry(400, 10, 40, 40);
        // The loader did not build the probe, so it is passed to the window by hand. Name and
        // geometry are set before this call.
        panel->setupWidget(probe);
        panel->setupWidgetProperties(probe);
        // Comes last because Qt shows the existing children along with their parent. A child added
        // to a form that is already visible would need its own show(), as the library area test
        // does.
        panel->showWindow(false);
    }
    // The edit mode belongs to the manager and not to one window, so it is switched off while the
    // windows and the document still exist, before the base class takes them down.
    void TearDown() override
    {
        mng->setEditMode(false);
        WindowDocFixture::TearDown();
    }
    // The one file that panelOn() writes and that the closing and saving tests read back.
    QString panelFile() const { return mng->dataFolder() + "/UI/CCPanel/" + kDocPanel + ".ui"; }
    // Each call overwrites the same panel file and adds another window on the same panel address.
    // `windows` owns the new object and the returned pointer is only borrowed. `panel` is not
    // changed, so a test that wants to go on with the new window has to assign it. The label is
    // task memory and is freed once the constructor has returned.
    CWidgetMng* panelOn(const char* form)
    {
        writeFile(panelFile(), form);
        tagKXCCPANEL record{};
        stringToGuid(kDocPanel, record.id);
        record.label = toWideString(QStringLiteral("Desk"));
        windows.push_back(std::make_unique<CWidgetMng>(mng, kDocArea + "/" + kDocPanel, record, EDITOR_CCPANEL));
        CoTaskMemFree(record.label);
        return windows.back().get();
    }
    // Opens a view of the first device's amplifier; `kind` selects which view. The check is an
    // EXPECT because ASSERT can only be used in functions returning void, so callers assert on
    // formWidget() themselves.
    CWidgetMng* ampView(EDITOR_TYPE kind)
    {
        KXAmpInfo amp;
        EXPECT_TRUE(mng->getAmp(ampOf(kFormDev1), amp.record()));
        windows.push_back(std::make_unique<CWidgetMng>(mng, ampOf(kFormDev1), *amp.record(), kind));
        return windows.back().get();
    }
    // Looks in whatever window `panel` points to at the time of the call, at any depth, and gives
    // null for an unknown name. Pointers fetched before `panel` is reassigned still belong to the
    // earlier window.
    QWidget* child(const char* name) const { return panel->formWidget()->findChild<QWidget*>(name); }
    // Replaces the selection with the named controls, added in the order given. A failed ASSERT
    // only leaves this helper, not the calling test, so the names after it stay unselected while
    // the test runs on.
    void select(std::initializer_list<const char*> names)
    {
        panel->clearSelection();
        for (const char* name : names)
            ASSERT_TRUE(panel->selectWidget(child(name), true)) << name;
    }
    // The newest command is at index steps() - 1. Undoing does not lower the count, so tests
    // compare it with a value taken before the edit.
    int steps() const { return panel->commandHistory()->count(); }

    // Borrowed from `windows`. Some tests point it to a newer window, and child(), select() and
    // steps() then follow.
    CWidgetMng* panel = nullptr;
    EventProbe* probe = nullptr;
};

// ---- the event filter ---------------------------------------------------------------------------------

TEST_F(EditMode, TheFilterKeepsEditModeInputFromTheControls)
{
    // `reaches` is true if at least one of the events arrives at the probe, so false means that
    // not a single one got through. `selected` also stands for the selection frame, and
    // `statusSets` for the writes that a double click causes.
    struct Case {
        const char* name;
        bool edit;
        bool onForm;
        std::vector<QEvent::Type> events;
        bool reaches;
        bool selected;
        int statusSets;
    };
    // A double click is spelled out as Qt delivers it: press, release, double click, release. The
    // case on the form sends the same four events to an empty spot and expects neither a selection
    // nor a status write.
    const Case cases[] = {
        {"a run-mode click", false, false, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}, true, false, 0},
        {"an edit-mode click", true, false, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}, false, true, 0},
        {"a double click",
         true,
         false,
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
          QEvent::MouseButtonRelease},
         false,
         true,
         1},
        {"a double click on the form",
         true,
         true,
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
          QEvent::MouseButtonRelease},
         false,
         false,
         0},
        {"an edit-mode wheel", true, false, {QEvent::Wheel}, false, false, 0},
        {"a run-mode wheel", false, false, {QEvent::Wheel}, true, false, 0},
        {"edit-mode focus", true, false, {QEvent::FocusIn, QEvent::FocusOut}, false, false, 0},
        {"run-mode focus", false, false, {QEvent::FocusIn}, true, false, 0},
        {"an edit-mode resize, which the control lays itself out by", true, false, {QEvent::Resize}, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode change and the clearing of the selection may themselves send events or set
        // properties on the probe. They come before the two resets so that only the case's own
        // events are counted.
        mng->setEditMode(c.edit);
        panel->clearSelection();
        probe->seen.clear();
        probe->statusSets = 0;
        QWidget* target = c.onForm ? panel->formWidget() : probe;
        // (650, 150) is clear of every control: `big` ends at x 499 and the probe at x 439, while
        // the form is 700 wide.
        const QPoint at = c.onForm ? QPoint(650, 150) : QPoint(5, 5);
        for (QEvent::Type type : c.events) {
            if (type == QEvent::Wheel) {
                // An angle delta of 120 is one notch of an ordinary wheel; the pixel delta is left
                // empty.
                QWheelEvent wheel(at, probe->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(target, &wheel);
            } else if (type == QEvent::Resize) {
                // Only the event is sent and the probe keeps its 40 by 40 size. This shows that
                // the filter lets the event through without a real resize.
                QResizeEvent resize(QSize(50, 50), QSize(40, 40));
                QCoreApplication::sendEvent(target, &resize);
            } else if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
                // Sent directly, so the test does not depend on the window being active, which
                // real focus changes would need.
                QFocusEvent focus(type);
                QCoreApplication::sendEvent(target, &focus);
            } else {
                send(target, type, at);
            }
        }
        const bool reached =
            std::any_of(c.events.begin(), c.events.end(), [this](QEvent::Type t) { return probe->seen.contains(t); });
        EXPECT_EQ(reached, c.reaches);
        EXPECT_EQ(panel->isSelected(probe), c.selected);
        EXPECT_EQ(probe->frame, c.selected) << "the selection frame follows";
        EXPECT_EQ(probe->statusSets, c.statusSets);
    }
}

TEST_F(EditMode, EscapeLeavesFullScreenBeforeTheControlSeesIt)
{
    panel->setFullScreen(true);
    ASSERT_TRUE(panel->isFullScreen());
    // Switching to full screen can send events of its own to the probe. Clearing the list here
    // makes the check below speak for the Escape key alone.
    probe->seen.clear();
    key(probe, Qt::Key_Escape);
    EXPECT_FALSE(panel->isFullScreen());
    EXPECT_FALSE(probe->seen.contains(QEvent::KeyPress));
}

// An open popup menu runs its own event loop, and sendEvent() would not return until someone
// closed it. The zero timer fires inside that loop, notes the entries and closes the menu.
TEST_F(EditMode, AnEditBoxKeepsItsOwnMenuOutsideEditMode)
{
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit);
        mng->setEditMode(edit);
        QStringList offered;
        QTimer::singleShot(0, [&offered] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    offered << action->text();
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), child("box")->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(child("box"), &event);
        // If no menu opened, the timer is still waiting. It has to fire here, while `offered`
        // exists, because the lambda holds a reference to that loop variable.
        QCoreApplication::processEvents();
        // value(0) gives an empty string for an empty list, so the run mode case needs no check of
        // its own.
        EXPECT_EQ(offered.value(0), edit ? QString("Design Mode") : QString());
    }
}

TEST_F(EditMode, APlacardOfASignalPathOpensTheAmplifiersPropertiesOnItsPage)
{
    CWidgetMng* view = ampView(EDITOR_AMP_SGPR);
    ASSERT_NE(view->formWidget(), nullptr);
    // `page` is the property page a click should ask for, and -1 means that no request is
    // expected. The right button on a known placard and the left button on an unknown one must
    // both do nothing.
    const struct {
        const char* placard;
        Qt::MouseButton button;
        int page;
    } cases[] = {
        {"kxePlacard_outputspeaker1", Qt::LeftButton, 1},
        {"kxePlacard_sensitivity", Qt::LeftButton, 0},
        {"kxePlacard_outputspeaker1", Qt::RightButton, -1},
        {"kxePlacard_other", Qt::LeftButton, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placard);
        // A page no placard opens, to see that nothing was asked.
        mng->openEditor(QStringLiteral("AmpProp"), ampOf(kFormDev1), 0, 7);
        QWidget* placard = view->formWidget()->findChild<QWidget*>(c.placard);
        send(placard, QEvent::MouseButtonPress, QPoint(3, 3), c.button);
        send(placard, QEvent::MouseButtonRelease, QPoint(3, 3), c.button);
        // Page 7 was stored just before the click. Without it, a click that does nothing could not
        // be told from one asking for page 0, or from the request left by the case before.
        EXPECT_EQ(mng->requestedPropertyPage(), c.page < 0 ? 7 : c.page);
    }
}

TEST_F(EditMode, ClosingWritesTheFormOnlyWhenItChangedAndKeepsAWindowWhoseFormCannotBeWritten)
{
    // Reads the file's bytes before the window closes. The comparison below is byte for byte, so
    // even rewriting the same form in another layout would fail it.
    const QByteArray original = [this] {
        QFile file(panelFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QSignalSpy closed(panel, &CWidgetMng::closed);
    QCloseEvent close;
    QCoreApplication::sendEvent(panel->window(), &close);
    EXPECT_EQ(closed.count(), 1);
    QFile file(panelFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original) << "an unchanged panel writes nothing";
    file.close();

    // A changed panel: written on close, the new position in it.
    panel = panelOn(kEditPanel);
    mng->setEditMode(true);
    select({"a"});
    // Control and an arrow move by one pixel, so the label goes from x 50 to 51. No other geometry
    // in the form uses 51, which makes the search in the saved file unambiguous.
    key(panel->formWidget(), Qt::Key_Right, Qt::ControlModifier);
    ASSERT_TRUE(panel->isModified());
    QSignalSpy closedAgain(panel, &CWidgetMng::closed);
    QCloseEvent second;
    QCoreApplication::sendEvent(panel->window(), &second);
    EXPECT_EQ(closedAgain.count(), 1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<x>51</x>"));
    file.close();

    // Its form cannot be written: the user is told and the window stays.
    panel = panelOn(kEditPanel);
    panel->showWindow(false);
    select({"a"});
    key(panel->formWidget(), Qt::Key_Right, Qt::ControlModifier);
    ASSERT_TRUE(QFile::remove(panelFile()));
    // A directory now stands where the file was, so opening the path for writing fails whatever
    // rights the user running the test has.
    ASSERT_TRUE(QDir().mkpath(panelFile()));
    QString told;
    // Takes the place of the dialog's own modal loop, which would wait for a click. It keeps the
    // message text and answers as if OK had been pressed.
    panel->setModalRunner([&told](QDialog* dialog) {
        told = static_cast<QMessageBox*>(dialog)->text();
        return int(QMessageBox::Ok);
    });
    QSignalSpy kept(panel, &CWidgetMng::closed);
    QCloseEvent third;
    QCoreApplication::sendEvent(panel->window(), &third);
    // The close must be refused entirely: no closed() signal, the window still visible, and the
    // change still marked as unsaved so that it can be written later.
    EXPECT_EQ(kept.count(), 0);
    EXPECT_TRUE(panel->isWindowVisible());
    EXPECT_TRUE(panel->isModified());
    EXPECT_EQ(told, "The custom control panel \"Desk\" could not be saved.");
}

// ---- pointer and keys ---------------------------------------------------------------------------------

TEST_F(EditMode, PressesMovesAndKeysSelectAndMoveInGridSteps)
{
    mng->setEditMode(true);
    // Setting 2 makes the grid step 10 pixels here, which the distances in this test are built
    // around.
    mng->gridChanged(2);
    QWidget* a = child("a");
    QWidget* b = child("b");

    // The right button changes nothing.
    send(a, QEvent::MouseButtonPress, QPoint(2, 2), Qt::RightButton);
    send(a, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::RightButton);
    EXPECT_TRUE(panel->selectedWidgets().isEmpty());

    // A click selects and records no move.
    const int before = steps();
    send(a, QEvent::MouseButtonPress, QPoint(2, 2));
    send(a, QEvent::MouseButtonRelease, QPoint(2, 2));
    EXPECT_EQ(panel->selectedWidgets(), QList<QWidget*>{a});
    EXPECT_EQ(steps(), before);

    // Less than one grid step moves nothing; a step further moves the
    // selection on the grid, one "Move Objects" at the release.
    send(a, QEvent::MouseButtonPress, QPoint(2, 2));
    QMouseEvent small = mouse(QEvent::MouseMove, a, QPoint(8, 2));
    // From the press at x 2 to x 8 is 6 pixels, less than one step of 10, so the label stays where
    // it is.
    QCoreApplication::sendEvent(a, &small);
    EXPECT_EQ(a->pos(), QPoint(50, 200));
    // From x 2 to x 15 is 13 pixels. Only the whole step of 10 counts, so the label goes from 50
    // to 60.
    QMouseEvent far = mouse(QEvent::MouseMove, a, QPoint(15, 2));
    QCoreApplication::sendEvent(a, &far);
    EXPECT_EQ(a->pos(), QPoint(60, 200));
    ASSERT_NE(panel->positionLabel(), nullptr);
    EXPECT_EQ(panel->positionLabel()->text(), "60/200");
    QDir().mkpath(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR));
    panel->window()->grab().save(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR) + "/edited-panel-move.png");
    // The label has moved 10 to the right under a pointer that stands still, so local x 5 is now
    // the same screen point as local x 15 before. The release thus adds no movement.
    send(a, QEvent::MouseButtonRelease, QPoint(5, 2));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(panel->commandHistory()->command(steps() - 1)->name(), "Move Objects");

    // Shift adds; Shift on a selected widget takes it out and starts no move.
    send(b, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton, Qt::ShiftModifier);
    send(b, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(panel->selectedWidgets(), (QList<QWidget*>{a, b}));
    send(a, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton, Qt::ShiftModifier);
    // The pointer travels 38 pixels, nearly four grid steps, so a move started by mistake would
    // clearly show in the position of a.
    QMouseEvent drag = mouse(QEvent::MouseMove, a, QPoint(40, 2));
    QCoreApplication::sendEvent(a, &drag);
    send(a, QEvent::MouseButtonRelease, QPoint(40, 2), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(panel->selectedWidgets(), QList<QWidget*>{b});
    EXPECT_EQ(a->pos(), QPoint(60, 200));

    // Control and an arrow: one pixel; an arrow alone: one grid step.
    key(b, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(b->pos(), QPoint(79, 230));
    key(b, Qt::Key_Down);
    EXPECT_EQ(b->pos(), QPoint(79, 240));
    // One step for the drag and one for each of the two keys. The clicks with Shift add none. The
    // arrow alone went from y 230 to 240 and left x at 79: it adds a step and does not pull the
    // other coordinate onto the grid.
    EXPECT_EQ(steps(), before + 3) << "each key's release records its move";
}

TEST_F(EditMode, PasteIsForPanelsWhileCopyWorksInEveryWindow)
{
    mng->setEditMode(true);
    CWidgetMng* view = ampView(EDITOR_AMP_DETAIL);
    ASSERT_NE(view->formWidget(), nullptr);
    QWidget* label = view->formWidget()->findChild<QWidget*>("kxePlacard_other");
    // The clipboard is shared by the whole process. Emptying it ensures that the text checked
    // below was put there by this window's Control+C.
    QGuiApplication::clipboard()->clear();
    view->selectWidget(label, true);
    key(view->formWidget(), Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith("<!DOCTYPE UI-SELECTION>"));
    const int children = int(view->formWidget()->children().size());
    key(view->formWidget(), Qt::Key_V, Qt::ControlModifier);
    key(view->formWidget(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(view->formWidget()->children().size(), children) << "nothing pasted into an amplifier view";
    EXPECT_FALSE(isBuriedWidget(label)) << "nor cut from it";

    // The panel being edited is the manager's current window.
    mng->setCurrentEditor(panel);
    // The clipboard still holds the label copied from the amplifier view, so this paste also shows
    // that a copy made in one kind of window can be used in another. It adds exactly one QLabel.
    const int controls = int(panel->formWidget()->findChildren<QLabel*>().size());
    key(panel->formWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(panel->formWidget()->findChildren<QLabel*>().size(), controls + 1);
}

TEST_F(EditMode, ARubberBandSelectsWhatItCrossesButNotAWidgetItLiesIn)
{
    mng->setEditMode(true);
    QWidget* form = panel->formWidget();
    // A point is no band.
    send(form, QEvent::MouseButtonPress, QPoint(40, 190));
    QMouseEvent still = mouse(QEvent::MouseMove, form, QPoint(40, 190));
    QCoreApplication::sendEvent(form, &still);
    send(form, QEvent::MouseButtonRelease, QPoint(40, 190));
    EXPECT_TRUE(panel->selectedWidgets().isEmpty());

    send(form, QEvent::MouseButtonPress, QPoint(40, 190));
    // The band reaches from (40, 190) to (90, 240). Label a lies wholly inside it, while b, from
    // (80, 230) to (99, 249), is only cut by its corner. Both are selected, so touching is enough.
    QMouseEvent across = mouse(QEvent::MouseMove, form, QPoint(90, 240));
    QCoreApplication::sendEvent(form, &across);
    ASSERT_NE(panel->rubberBand(), nullptr);
    EXPECT_TRUE(panel->rubberBand()->isVisible());
    EXPECT_EQ(panel->rubberBand()->geometry(), QRect(QPoint(40, 190), QPoint(90, 240)));
    send(form, QEvent::MouseButtonRelease, QPoint(90, 240));
    EXPECT_EQ(panel->selectedWidgets(), (QList<QWidget*>{child("a"), child("b")}));
    // The band is hidden after the release but the object remains, which is why it can still be
    // asked here.
    EXPECT_FALSE(panel->rubberBand()->isVisible());

    panel->clearSelection();
    panel->selectInRect(QRect(350, 150, 20, 20), false);
    EXPECT_TRUE(panel->selectedWidgets().isEmpty()) << "drawn inside the large label";
    // This rectangle runs from x 280 to 319 and so crosses the left edge of `big` at 300. The one
    // before lay wholly within the label and therefore did not select it.
    panel->selectInRect(QRect(280, 150, 40, 20), false);
    EXPECT_EQ(panel->selectedWidgets(), QList<QWidget*>{child("big")});
}

TEST_F(EditMode, SignalPathsAndMemory17EditorsSelectNothing)
{
    mng->setEditMode(true);
    // A component is recognised here by its address, whose third part is 17. Its name and dbName
    // lead to the plain view written in SetUp(), so there is a label that could be selected.
    tagKXCPT component{};
    component.name = toWideString("Cpt17");
    component.dbName = toWideString("Test");
    component.label = toWideString("Fixed");
    windows.push_back(std::make_unique<CWidgetMng>(mng, ampOf(kFormDev1) + "/17/1", component, EDITOR_CPT));
    CWidgetMng* fixed = windows.back().get();
    CoTaskMemFree(component.name);
    CoTaskMemFree(component.dbName);
    CoTaskMemFree(component.label);
    for (CWidgetMng* window : {ampView(EDITOR_AMP_SGPR), fixed}) {
        ASSERT_NE(window->formWidget(), nullptr);
        QWidget* label = window->formWidget()->findChild<QWidget*>("kxePlacard_other");
        // Both ways in are tried, one widget directly and then selectAll(). The amplifier view
        // after the loop shows that the window and not the label is the reason for the refusal.
        EXPECT_FALSE(window->selectWidget(label, true));
        window->selectAll();
        EXPECT_TRUE(window->selectedWidgets().isEmpty());
    }
    // The same label in an amplifier view can be selected.
    CWidgetMng* view = ampView(EDITOR_AMP_DETAIL);
    EXPECT_TRUE(view->selectWidget(view->formWidget()->findChild<QWidget*>("kxePlacard_other"), true));
}

// ---- arrangement --------------------------------------------------------------------------------------

TEST_F(EditMode, AligningAndSpacingMoveTheSelectionAsOneStep)
{
    mng->setEditMode(true);
    QWidget* a = child("a");
    QWidget* b = child("b");
    QWidget* big = child("big");
    // `rects` are laid on a, b and big in that order, and `after` lists the expected positions in
    // the same order. `recorded` is false where nothing moves, and then no undo step may appear.
    struct Case {
        const char* name;
        QList<QRect> rects;
        int mode;
        QList<QPoint> after;
        bool recorded;
    };
    // Right edges: the rightmost is 80 + 20 - 1 = 99, so a 10 wide label starts at 90. Centres:
    // QRect rounds down, so 48 to 51 has centre 49 and must shift by one to reach 50. Bottom
    // edges: 40 + 21 - 1 = 60 puts a 20 high label at 41. Spacing keeps the outer two and shares
    // the rest: between 0 and 50 there are 40 free pixels, less 10 for the middle label, giving
    // gaps of 15 and x 25.
    const Case cases[] = {
        {"right edges at 99", {{50, 5, 10, 20}, {80, 40, 20, 20}}, 12, {{90, 5}, {80, 40}}, true},
        {"left edges", {{50, 5, 10, 20}, {80, 40, 20, 20}}, 10, {{50, 5}, {50, 40}}, true},
        {"centred at 50", {{48, 100, 4, 20}, {0, 5, 101, 20}}, 11, {{49, 100}, {0, 5}}, true},
        {"bottom edges", {{0, 10, 10, 20}, {30, 40, 10, 21}}, 15, {{0, 41}, {30, 40}}, true},
        {"touching", {{0, 5, 10, 20}, {10, 5, 10, 20}}, 16, {{0, 5}, {10, 5}}, false},
        {"overlapping", {{0, 5, 10, 20}, {5, 5, 10, 20}}, 16, {{0, 5}, {5, 5}}, false},
        {"single", {{0, 5, 10, 20}}, 16, {{0, 5}}, false},
        {"spaced down", {{0, 0, 10, 10}, {0, 30, 10, 10}, {0, 70, 10, 10}}, 17, {{0, 0}, {0, 35}, {0, 70}}, true},
        {"spaced", {{0, 5, 10, 20}, {50, 5, 10, 20}, {20, 9, 10, 20}}, 16, {{0, 5}, {50, 5}, {25, 9}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->clearSelection();
        const QList<QWidget*> widgets{a, b, big};
        for (int i = 0; i < c.rects.size(); ++i) {
            // Set directly on the widget, past the command history, so placing the labels for a
            // case adds no step and needs no undoing.
            widgets[i]->setGeometry(c.rects[i]);
            panel->selectWidget(widgets[i], true);
        }
        const int before = steps();
        panel->alignSelection(c.mode);
        for (int i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(widgets[i]->pos(), c.after[i]) << i;
        EXPECT_EQ(steps(), before + (c.recorded ? 1 : 0));
    }
    // One undo puts the whole arrangement back.
    panel->commandHistory()->undo();
    // Only the last case is undone: `big` was the middle label and goes from x 25 back to 20. Its
    // y of 9 never changed, since spacing across leaves the rows alone.
    EXPECT_EQ(big->pos(), QPoint(20, 9));
}

// ---- undoable edits -----------------------------------------------------------------------------------

TEST_F(EditMode, AWidgetDraggedPartlyOffTheFormComesBackToTheEdge)
{
    mng->setEditMode(true);
    QWidget* a = child("a");
    a->move(3, 4);
    select({"a"});
    // From (3, 4) this leads to (-2, -2). The position outside the form is allowed while the move
    // is still going on.
    panel->moveSelection(-5, -6, true, 0);
    EXPECT_EQ(a->pos(), QPoint(-2, -2));
    // Ends the move: the label is pulled back to the edge and one step is recorded. Undo then goes
    // to the start at (3, 4) and redo to the corrected (0, 0). The point outside the form is not
    // kept in either direction.
    panel->checkMoveCommand();
    EXPECT_EQ(a->pos(), QPoint(0, 0));
    panel->commandHistory()->undo();
    EXPECT_EQ(a->pos(), QPoint(3, 4));
    panel->commandHistory()->redo();
    EXPECT_EQ(a->pos(), QPoint(0, 0));

    // Delete buries, undo brings back.
    key(panel->formWidget(), Qt::Key_Delete);
    EXPECT_TRUE(isBuriedWidget(a));
    EXPECT_TRUE(a->isHidden());
    // Uses the key and not the history directly, so the window's own handling of Control+Z is
    // tested as well.
    key(panel->formWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(a->objectName(), "a");
    EXPECT_FALSE(a->isHidden());
}

TEST_F(EditMode, AConversionReplacesOnlyWhatItsListOffersAndTheLoaderCanBuild)
{
    mng->setEditMode(true);
    QWidget* dial = child("dial");
    QWidget* fader = child("fader");
    // The fader is of another kind than the dial: it stays out.
    select({"dial", "fader"});
    const int before = steps();
    // The part before the comma is the class to build. The dial is the pattern: selected controls
    // of its kind are replaced and the fader is left out. Afterwards the selection holds the new
    // control only, which has taken over the dial's address.
    panel->convertWidgets(dial, "KXEFader,Slider");
    EXPECT_TRUE(isBuriedWidget(dial));
    EXPECT_FALSE(isBuriedWidget(fader));
    ASSERT_EQ(panel->selectedWidgets().size(), 1);
    QWidget* made = panel->selectedWidgets().first();
    EXPECT_TRUE(made->inherits("KXEFader"));
    EXPECT_EQ(made->property("namedAddress").toString(), "_0_5_0_0_1_");
    EXPECT_EQ(steps(), before + 1);
    panel->commandHistory()->undo();
    EXPECT_FALSE(isBuriedWidget(dial));
    // Undo hides the new control and does not delete it, so `made` may still be used here.
    EXPECT_TRUE(made->isHidden());

    // A choice the list does not offer, and a class no loader builds: no
    // control is replaced and nothing is recorded.
    select({"fader"});
    panel->convertWidgets(fader, "KXESignDial,Slider");
    // This time the list does offer the choice, so the refusal has to come from the loader not
    // knowing the class. The call before covers the opposite case, a class that is missing from
    // the fader's list.
    probe->conversions = QStringList{"KXENoSuchControl,Gone"};
    mng->setEditMode(true);
    panel->clearSelection();
    panel->selectWidget(probe, true);
    panel->convertWidgets(probe, "KXENoSuchControl,Gone");
    EXPECT_FALSE(isBuriedWidget(fader));
    EXPECT_FALSE(isBuriedWidget(probe));
    EXPECT_FALSE(probe->isHidden());
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(EditMode, TheDisplayOrderMovesControlsInTheStackAsOneUndoableStep)
{
    mng->setEditMode(true);
    const QStringList start{"fader", "fader2", "dial", "box"};
    // Lists names from the bottom of the stack to the top, so the last one is drawn over the
    // others.
    auto order = [this] {
        QStringList names;
        for (QWidget* widget : panel->orderableWidgets())
            names << widget->objectName();
        return names;
    };
    ASSERT_EQ(order(), start) << "only the plug-in's visible controls take part";
    // An empty `selected` means that the command acts on `target` alone. The modes 15 to 18 mean
    // top, bottom, one up and one down here; alignSelection() uses some of the same numbers for
    // other things.
    struct Case {
        const char* name;
        QStringList selected;
        const char* target;
        int mode;
        QStringList after;
    };
    // Several controls move as a group and keep their order among themselves: fader and dial go to
    // the top as fader, dial. Moving the lowest control down leaves the stack as it was.
    const Case cases[] = {
        {"top", {}, "fader", 15, {"fader2", "dial", "box", "fader"}},
        {"bottom", {}, "box", 16, {"box", "fader", "fader2", "dial"}},
        {"one up", {}, "fader", 17, {"fader2", "fader", "dial", "box"}},
        {"one down", {}, "dial", 18, {"fader", "dial", "fader2", "box"}},
        {"down from the bottom", {}, "fader", 18, start},
        {"several to the top", {"fader", "dial"}, "fader", 15, {"fader2", "box", "fader", "dial"}},
        {"several to the bottom", {"fader2", "box"}, "box", 16, {"fader2", "box", "fader", "dial"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->clearSelection();
        for (const QString& name : c.selected)
            panel->selectWidget(child(name.toLatin1().constData()), true);
        // postEvent() takes ownership, so the event must be on the heap. The next line delivers it
        // at once, without running the event loop.
        QCoreApplication::postEvent(panel, new DisplayOrderEvent(child(c.target), c.mode, "Display Order"));
        QCoreApplication::sendPostedEvents(panel, 0);
        EXPECT_EQ(order(), c.after);
        // A step is expected in every case, even for "down from the bottom", where the order does
        // not change. Undoing it afterwards gives the next case the starting order again.
        ASSERT_TRUE(panel->commandHistory()->isAvailable(true));
        EXPECT_EQ(panel->commandHistory()->command(steps() - 1)->name(), "Display Order");
        panel->commandHistory()->undo();
        EXPECT_EQ(order(), start) << "undo puts the stack back";
    }
}

TEST_F(EditMode, MinimisingDropsThePaletteAndShowingNormalBringsItBack)
{
    mng->setEditMode(true);
    panel->updateToolPalette(true);
    ASSERT_NE(panel->toolPalette(), nullptr);
    panel->window()->showMinimized();
    // No event loop runs in this test, so whatever was posted to the panel is delivered here
    // before the palette is checked.
    QCoreApplication::sendPostedEvents(panel, 0);
    EXPECT_EQ(panel->toolPalette(), nullptr);
    panel->window()->showNormal();
    QCoreApplication::sendPostedEvents(panel, 0);
    EXPECT_NE(panel->toolPalette(), nullptr);
    // Events the window does not handle change nothing.
    for (int type : {1007, 1008}) {
        QCoreApplication::postEvent(panel, new QEvent(QEvent::Type(type)));
        QCoreApplication::sendPostedEvents(panel, 0);
    }
    EXPECT_NE(panel->toolPalette(), nullptr);
    EXPECT_TRUE(panel->isWindowVisible());
}

TEST_F(EditMode, PastedControlsTakeThisWindowsKeysForTheirComponents)
{
    // The source knows the second amplifier under key 0 and the first under
    // key 2; this panel knows the first under key 0.
    const QString first = ampOf(kFormDev1) + "/1/1";
    const QString second = ampOf(kFormDev2) + "/1/1";
    // %1 is the second amplifier's component, used for keys 0 and 1, and %2 the first one's, under
    // key 2. The numbers in the addresses thus mean something else here than in the target panel.
    const QString sourceForm = QString::fromLatin1(R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Source</class>
 <comment>0=%1
1=%1
2=%2</comment>
 <widget class="QWidget" name="Source">
  <property name="geometry"><rect><x>0</x><y>0</y><width>200</width><height>100</height></rect></property>
  <widget class="KXEValueText" name="firstGain">
   <property name="geometry"><rect><x>10</x><y>10</y><width>60</width><height>16</height></rect></property>
   <property name="namedAddress"><string>_2_5_0_0_1_</string></property>
  </widget>
  <widget class="KXEValueText" name="secondGain">
   <property name="geometry"><rect><x>10</x><y>40</y><width>60</width><height>16</height></rect></property>
   <property name="namedAddress"><string>_0_5_0_0_1_</string></property>
  </widget>
 </widget>
</ui>
)")
                                   .arg(second, first);
    CWidgetMng* source = panelOn(sourceForm.toUtf8().constData());
    ASSERT_NE(source->formWidget(), nullptr);
    mng->setEditMode(true);
    source->selectAll();
    source->copySelection();
    panel = windows.front().get();
    // The starting point for the expected keys: with only 0 in use, the next free key is 1.
    ASSERT_EQ(panel->addressMap().keys(), QStringList{"0"});
    panel->pasteText(QGuiApplication::clipboard()->text(), panel->formWidget());
    QMap<QString, QString> addresses;
    for (QWidget* widget : panel->selectedWidgets())
        addresses.insert(widget->objectName(), widget->property("namedAddress").toString());
    // Key 2 in "_2_5_0_0_1_" stands for the first amplifier's component in the source. This panel
    // has it under 0, so only that section changes. The other control's key 0 stands for the
    // second amplifier's component, which is new here, so it is entered under 1.
    EXPECT_EQ(addresses.value("firstGain"), "_0_5_0_0_1_") << "key 2 there is key 0 here";
    EXPECT_EQ(addresses.value("secondGain"), "_1_5_0_0_1_") << "an unknown component gets the next key";
    EXPECT_EQ(panel->addressMap().value("1"), second);
    // The new address must also be marked as changed, as the saved form carries the properties
    // that were changed.
    EXPECT_TRUE(MetaDataBase::changedProperties(panel->selectedWidgets().first()).contains("namedAddress"));
    // The address has only two sections, so there is no section 3 and the text comes back as it
    // was.
    EXPECT_EQ(CWidgetMng::replaceAddressSection(3, "_1_2_", "9"), "_1_2_");
}

TEST_F(EditMode, ADialogsChangesGoToTheSelectedControlsOfItsKindAndIntoTheSavedForm)
{
    mng->setEditMode(true);
    QWidget* fader = child("fader");
    QWidget* fader2 = child("fader2");
    QWidget* dial = child("dial");
    select({"fader", "fader2", "dial"});
    const QVariant dialColour = dial->property("thumbColor");
    // setProperty() with an undeclared name would quietly add a dynamic property. This makes sure
    // that the fader really has a colour to pass on.
    ASSERT_TRUE(fader->property("thumbColor").isValid());
    fader->setProperty("thumbColor", QColor(Qt::red));
    // The signal carries only property names. The window takes the value from the fader, so the
    // colour has to be set before this call.
    QMetaObject::invokeMethod(fader, "propertiesChanged", Q_ARG(QStringList, QStringList{"thumbColor"}));
    EXPECT_EQ(fader2->property("thumbColor").value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(dial->property("thumbColor"), dialColour) << "a dial is of another kind";
    for (QWidget* widget : {fader, fader2})
        EXPECT_TRUE(MetaDataBase::changedProperties(widget).contains("thumbColor"));
    EXPECT_TRUE(panel->isModified());
    ASSERT_TRUE(panel->saveLayoutData());
    QFile file(panelFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Two entries, for fader and fader2. The dial's colour was not changed and so is not written.
    EXPECT_EQ(file.readAll().count("<property name=\"thumbColor\">"), 2);
}

// ---- background and image folder ---------------------------------------------------------------------

TEST_F(EditMode, TheGridDotsRunOnBeyondTheFirstTile)
{
    mng->setEditMode(true);
    mng->gridChanged(3);
    // With setting 3 the dots are 15 pixels apart: 600, 615 and 690 are multiples of 15, as are
    // 270 and 285, while 616 and 607 are not. All these points are clear of the controls, which
    // would otherwise cover the dots in the grab.
    const QImage image = panel->formWidget()->grab().toImage();
    const QColor base = panel->defaultFormColor();
    // A dot has the inverse of the form's default colour, so the expected value follows that
    // colour if it changes.
    const QColor dot(255 - base.red(), 255 - base.green(), 255 - base.blue());
    for (const QPoint& p : {QPoint(600, 270), QPoint(615, 285), QPoint(690, 0)})
        EXPECT_EQ(image.pixelColor(p), dot) << p.x() << "," << p.y();
    for (const QPoint& p : {QPoint(616, 285), QPoint(607, 270)})
        EXPECT_EQ(image.pixelColor(p), base) << p.x() << "," << p.y();
    select({"fader", "big"});
    QDir().mkpath(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR));
    panel->window()->grab().save(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR) + "/edited-panel-grid.png");
    mng->gridChanged(0);
    EXPECT_EQ(panel->formWidget()->grab().toImage().pixelColor(615, 285), base) << "no grid when it is off";
}

TEST_F(EditMode, APictureThatIsMissingLeavesTheDefaultColour)
{
    panel->setBackgroundKind(2);
    panel->setBackgroundFileName("missing.png");
    panel->applyBackground();
    // The kind itself goes back to 0 when the picture cannot be found; the window does not keep a
    // setting that it cannot draw.
    EXPECT_EQ(panel->backgroundKind(), 0);
    EXPECT_EQ(panel->formWidget()->grab().toImage().pixelColor(650, 150), panel->defaultFormColor());
}

TEST_F(EditMode, PicturesAreImportedOnceAndUnderANewNameWhenTheNameIsTaken)
{
    const QString picked = dir.filePath("picked");
    QDir().mkpath(picked + "/other");
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picked + "/Logo.png"));
    QImage blue = red;
    // Same size and format but another colour, so the two files share a name and differ in
    // content.
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(picked + "/other/Logo.png"));
    EXPECT_EQ(panel->importImage(picked + "/Logo.png", true), "logo.png");
    EXPECT_EQ(panel->importImage(picked + "/Logo.png", true), "logo.png") << "the same file is stored once";
    // The name is taken by other content, so a number is added. The first picture was stored in
    // lower case, yet "Logo.png" still counts as the same name.
    EXPECT_EQ(panel->importImage(picked + "/other/Logo.png", true), "Logo_2.png");
    QStringList stored = QDir(panel->imageDirPath()).entryList(QDir::Files);
    // sort() compares by character code, which puts the capital L before the small l. The expected
    // list below is in that order.
    stored.sort();
    EXPECT_EQ(stored, (QStringList{"Logo_2.png", "logo.png"}));

    // Nobody picked it: a file outside the project's image folders is
    // refused, by the window and by a dialog's change alike.
    EXPECT_EQ(panel->importPicture(picked + "/Logo.png"), "");
    EXPECT_EQ(panel->importPicture(panel->imageDirPath() + "logo.png"), "logo.png");
    EXPECT_TRUE(panel->imageFolders().contains(QDir::cleanPath(mng->dataFolder() + "/image")));

    // The setting dialog's pick is imported when the background is drawn.
    panel->setBackgroundKind(3);
    panel->setBackgroundFileName(picked + "/other/Logo.png");
    // Turns the full path into a stored name. This picture is already in the folder, so the
    // existing Logo_2.png is used and no third copy is made.
    panel->applyBackground();
    EXPECT_EQ(panel->backgroundKind(), 3);
    EXPECT_EQ(panel->backgroundFileName(), "Logo_2.png");
    EXPECT_EQ(panel->formWidget()->grab().toImage().pixelColor(650, 150), QColor(Qt::blue));
}

TEST_F(EditMode, AFormNamesItsBackgroundPictureOnlyByAPlainName)
{
    QDomDocument document;
    document.setContent(QStringLiteral("<background><type>3</type><filename>/etc/hosts</filename></background>"));
    panel->readBackground(document.documentElement());
    // A name with a path in it is dropped entirely, not cut down to its last part.
    EXPECT_EQ(panel->backgroundFileName(), "");
    document.setContent(QStringLiteral("<background><filename>tile.png</filename></background>"));
    panel->readBackground(document.documentElement());
    EXPECT_EQ(panel->backgroundFileName(), "tile.png");
}

TEST_F(EditMode, LibraryAreasStayInTheTopRightCorner)
{
    auto* area = new KXELibraryArea(panel->formWidget());
    area->setGeometry(640, 30, 40, 20);
    // The panel is already on screen, and Qt does not show children added later by itself.
    area->show();
    mng->setEditMode(true);
    // A maximum size on the form would cap the resize below, so it is lifted first.
    panel->formWidget()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The area keeps its distance from the right edge: 700 - 640 = 60, so it goes to 800 - 60 =
    // 740 and later to 500 - 60 = 440. Its y stays at 30.
    panel->formWidget()->resize(800, 300);
    EXPECT_EQ(area->pos(), QPoint(740, 30)) << "a wider form takes it along";
    panel->formWidget()->resize(500, 300);
    EXPECT_EQ(area->pos(), QPoint(440, 30));
    mng->setEditMode(false);
    panel->formWidget()->resize(300, 300);
    // At x 440 the area would lie outside a form 300 wide. It is put back 15 pixels from the right
    // edge and 7 from the top.
    panel->keepLibraryAreasInside(false);
    EXPECT_EQ(area->pos(), QPoint(300 - 40 - 15, 7));
}

// ---- drag objects -------------------------------------------------------------------------------------

TEST(EditorDragObjects, TheFormatsCarryTheWindowIndexAndTheToolNumber)
{
    EXPECT_EQ(CSecretDrag::encode("12"), QByteArray("\x31\x32"));
    // Every character becomes one byte, and one outside Latin-1 becomes zero. The explicit length
    // 2 is needed because the zero would otherwise end the string.
    EXPECT_EQ(CSecretDrag::encode(QString::fromUtf16(u"a\u20ac")), QByteArray("a\0", 2));
    struct Case {
        const char* format;
        QByteArray data;
        bool decoded;
        QString text;
    };
    // A window index travels as digits in text, a tool number as one signed byte: the byte -3
    // gives the text "-3". Empty data is not decoded in either format.
    const Case cases[] = {
        {"KXE/editor", QByteArray("12"), true, "12"},
        {"KXE/editor", QByteArray(), false, ""},
        {"KXE/editor/toolpalette", QByteArray(1, char(5)), true, "5"},
        {"KXE/editor/toolpalette", QByteArray(1, char(-3)), true, "-3"},
        {"KXE/editor/toolpalette", QByteArray(), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        QMimeData data;
        data.setData(c.format, c.data);
        QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The event starts out as not accepted, so the last check shows what the decoder did.
        drop.ignore();
        QString text;
        const bool window = QLatin1String(c.format) == QLatin1String("KXE/editor");
        // The canDecode functions look at the format alone and say yes even for empty data. Only
        // decoding finds out whether there is anything in it.
        EXPECT_EQ(window ? canDecodeWindowDrag(&data) : canDecodeToolDrag(&data), true);
        EXPECT_EQ(window ? decodeWindowDrag(&drop, text) : decodeToolDrag(&drop, text), c.decoded);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(drop.isAccepted(), c.decoded) << "empty data leaves the event untouched";
    }
    QObject owner;
    // The owner is the drag's parent and deletes it, so there is no delete here.
    auto* drag = new CSecretDrag("3", &owner);
    EXPECT_EQ(drag->mimeData()->data("KXE/editor"), QByteArray("3"));
}

TEST_F(EditMode, ControlsDroppedFromAnotherWindowArePastedAtTheDropPoint)
{
    mng->setEditMode(true);
    CWidgetMng* view = ampView(EDITOR_AMP_DETAIL);
    ASSERT_NE(view->formWidget(), nullptr);
    view->showWindow(false);
    // The view's form names the first amplifier's component under key 0.
    view->setTemplateTable("0=1/1");
    QWidget* label = view->formWidget()->findChild<QWidget*>("kxePlacard_other");
    // The toolkit's drag loop cannot run offscreen: the drop comes while
    // the view's drag runs, as the loop would deliver it.
    int stepsBefore = steps();
    bool dropped = false;
    // Called in place of the blocking drag loop, from inside the mouse move below. Only during
    // this call does the view report a running drag and hold the copied text.
    view->setDragRunner([&](QDrag* drag) {
        EXPECT_TRUE(view->isDragging());
        EXPECT_TRUE(view->dragText().startsWith("<!DOCTYPE UI-SELECTION>"));
        QDropEvent drop(QPointF(200, 120), Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QDragEnterEvent enter(QPoint(200, 120), Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        enter.ignore();
        // As in a real drag, the form must accept the enter before it is given the drop.
        QCoreApplication::sendEvent(panel->formWidget(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QCoreApplication::sendEvent(panel->formWidget(), &drop);
        dropped = drop.isAccepted();
    });
    send(label, QEvent::MouseButtonPress, QPoint(3, 3));
    // Six pixels in each direction are enough to start the drag. sendEvent() returns only after
    // the runner has finished, so the drop is already done on the next line.
    QMouseEvent move = mouse(QEvent::MouseMove, label, QPoint(9, 9));
    QCoreApplication::sendEvent(label, &move);
    EXPECT_TRUE(dropped);
    EXPECT_FALSE(view->isDragging());
    EXPECT_TRUE(view->dragText().isEmpty());
    const QList<QWidget*> pasted = panel->selectedWidgets();
    ASSERT_EQ(pasted.size(), 1);
    EXPECT_EQ(pasted.first()->objectName(), "kxePlacard_other");
    // The label was pressed at (3, 3), and this offset is taken off the drop point: 200 - 3 = 197
    // and 120 - 3 = 117.
    EXPECT_EQ(pasted.first()->pos(), QPoint(197, 117)) << "the pressed point lands at the drop point";
    EXPECT_EQ(steps(), stepsBefore + 1);
    EXPECT_FALSE(isBuriedWidget(label)) << "a drag copies";

    QMimeData data;
    // The data is the window's position in the manager's list, as text. Entering is accepted here
    // although no drag is running any more, because the index names an existing window.
    data.setData("KXE/editor", CSecretDrag::encode(QString::number(mng->windows().indexOf(view))));
    QDragEnterEvent enter(QPoint(200, 120), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QCoreApplication::sendEvent(panel->formWidget(), &enter);
    EXPECT_TRUE(enter.isAccepted());

    QMimeData nowhere;
    nowhere.setData("KXE/editor", QByteArray("99"));
    QDragEnterEvent lost(QPoint(200, 120), Qt::CopyAction, &nowhere, Qt::LeftButton, Qt::NoModifier);
    lost.ignore();
    QCoreApplication::sendEvent(panel->formWidget(), &lost);
    EXPECT_FALSE(lost.isAccepted()) << "no such window";

    // A tool is taken only while the panel has its palette.
    QMimeData tool;
    tool.setData(CToolPaletteDrag::kFormat, QByteArray(1, char(32)));
    QDragEnterEvent toolEnter(QPoint(20, 20), Qt::CopyAction, &tool, Qt::LeftButton, Qt::NoModifier);
    toolEnter.ignore();
    QCoreApplication::sendEvent(panel->formWidget(), &toolEnter);
    // This test never opens the palette, so the tool is refused although its data is well formed.
    EXPECT_FALSE(toolEnter.isAccepted());
}

} // namespace

#include "EditModeTest.moc"
