// A custom control panel in edit mode on a recording host: the undo history
// and what records into it, the tool palette, new controls by tool and the
// panel's setting dialog. The panel's form comes through the loader with the
// real plug-in; the controls the plug-in does not offer yet are stand-ins
// that the window's factory hands out by class name.

#include "BackgroundEffect.h"
#include "BuriedWidget.h"
#include "Command.h"
#include "CommandHistory.h"
#include "EditorHostFixture.h"
#include "FormTexts.h"
#include "GuidPath.h"
#include "MetaDataBase.h"
#include "SharedGuids.h"
#include "TestPaths.h"
#include "ToolPalette.h"
#include "ToolPaletteDrag.h"
#include "WidgetMng.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <memory>

// ---- stand-ins ----------------------------------------------------------------------------------------

class KXEParameterText : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER m_text)
    Q_PROPERTY(bool fillBackground MEMBER m_fill)
    Q_PROPERTY(QColor fillColor MEMBER m_fillColor)

public:
    using QWidget::QWidget;
    // The three MEMBER properties read and write these fields directly, so code that knows the
    // control just as a QWidget can reach them by name through property() and setProperty().
    QString m_text;
    bool m_fill = false;
    QColor m_fillColor{32, 33, 43};
};

// Setting an empty path asks the user for a picture; the test answers.
class KXEUserPicture : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString pixFilePath READ path WRITE setPath)

public:
    using QWidget::QWidget;
    // One answer is shared by all instances and outlives a test, so it has to be set before the
    // control gets its path. An empty answer stands for a user who cancels.
    static inline QString answer;
    QString path() const { return m_path; }
    // A path that isn't empty is stored as it is. An empty one is replaced by the answer at that
    // moment, and with an empty answer the path stays empty, which is how a cancelled choice looks
    // from outside.
    void setPath(const QString& path) { m_path = path.isEmpty() ? answer : path; }
    // Keeps the last directory handed to setImageDir(), so that the picture test can compare it
    // with the window's imageDirPath().
    QString folder;

public slots:
    // Being a slot makes it callable by name through the meta-object, without the caller knowing
    // this class.
    void setImageDir(const QString& dir) { folder = dir; }

private:
    QString m_path;
};

// A control that reports the end of a resize, as the plug-ins' do.
class ResizingControl : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

signals:
    // The control never emits this itself. The test does so by hand, with the old rectangle first,
    // once setupWidget() has taken the control on.
    void resizeEnd(QRect before, QRect after);
};

namespace {

// Writes a picture of the widget for people to look at. No check hangs on it: the results of
// mkpath() and save() are dropped, so a folder that can't be written doesn't fail a test, and a
// later grab with the same name replaces the file.
void saveGrab(QWidget* widget, const char* name)
{
    // save() doesn't create folders, so the path has to exist first.
    QDir().mkpath(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR));
    widget->grab().save(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR) + "/" + name);
}

const QString kArea = QStringLiteral("{AE000000-0000-4000-8000-000000000001}");
// The same text names the form file, is parsed into the record's id and ends the path given to the
// window. All three have to agree for the window to find its form.
const QString kPanel = QStringLiteral("{9A000000-0000-4000-8000-000000000001}");

// The tests count on these numbers: a panel of 400 by 300 and three labels of 40 by 20 in a row,
// at x 10, 60 and 110. The labels are plain QLabels, so inserted() passes over them.
const char* const kPanelForm = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>CCPanel</class>
 <widget class="QWidget" name="CCPanel">
  <property name="geometry"><rect><x>0</x><y>0</y><width>400</width><height>300</height></rect></property>
  <widget class="QLabel" name="a">
   <property name="geometry"><rect><x>10</x><y>10</y><width>40</width><height>20</height></rect></property>
  </widget>
  <widget class="QLabel" name="b">
   <property name="geometry"><rect><x>60</x><y>10</y><width>40</width><height>20</height></rect></property>
  </widget>
  <widget class="QLabel" name="c">
   <property name="geometry"><rect><x>110</x><y>10</y><width>40</width><height>20</height></rect></property>
  </widget>
 </widget>
</ui>
)";

// The window's factory offers the stand-ins besides the plug-ins' classes.
class StandInPanel : public CWidgetMng {
public:
    using CWidgetMng::CWidgetMng;

protected:
    // Answers for two class names, compared exactly, and leaves the others to the base class. The
    // parent is passed on in each case, so the form owns what is made here.
    QWidget* createFormWidget(const QString& className, QWidget* parent) override
    {
        if (className == QLatin1String("KXEParameterText"))
            return new KXEParameterText(parent);
        if (className == QLatin1String("KXEUserPicture"))
            return new KXEUserPicture(parent);
        return CWidgetMng::createFormWidget(className, parent);
    }
};

// Counts its runs; the history's arithmetic needs nothing else.
class CountingCommand : public Command {
public:
    // The value is held by reference and has to outlive each execute() and unexecute(). The null
    // stands where other commands name their window.
    CountingCommand(const QString& name, int& value, int step) : Command(name, nullptr), m_value(value), m_step(step) {}
    // execute() and unexecute() are exact opposites, so the sum in m_value tells which commands
    // are applied at the moment.
    void execute() override { m_value += m_step; }
    void unexecute() override { m_value -= m_step; }

private:
    int& m_value;
    int m_step;
};

// Puts a project folder with one panel form on disk, starts the editor on the recording host and
// opens a window on that panel. The helpers below work on this window, and the tests drive it
// through its public methods, the manager and posted or sent events.
class PanelEditing : public EditorOnHost {
protected:
    void SetUp() override
    {
        EditorOnHost::SetUp();
        project = folder.filePath("project");
        // The host answers the question for the working setup folder with this path. The window
        // looks for its form below it, so the text is set before start() and before the window is
        // made.
        host.texts[guidText(DocGuid::WorkingSetupFolder)] = project;
        ASSERT_TRUE(QDir().mkpath(project + "/UI/CCPanel"));
        QFile form(project + "/UI/CCPanel/" + kPanel + ".ui");
        ASSERT_TRUE(form.open(QIODevice::WriteOnly));
        form.write(kPanelForm);
        // QFile buffers its writes. Closing it brings the whole form to disk before the window
        // reads the file by name.
        form.close();
        ASSERT_EQ(start(), S_OK);
        // Zeroed first, as the id is the one member the tests fill in.
        tagKXCCPANEL record{};
        ASSERT_TRUE(stringToGuid(kPanel, record.id));
        window = std::make_unique<StandInPanel>(mng(), kArea + "/" + kPanel, record, EDITOR_CCPANEL);
        ASSERT_NE(window->formWidget(), nullptr);
        // A label called "c" comes from kPanelForm, so finding it proves that the file written
        // above was loaded and not just some empty form.
        ASSERT_NE(child("c"), nullptr) << "the project's own form";
    }
    void TearDown() override
    {
        // The window was built on the base fixture's manager, so it goes before the base is torn
        // down.
        window.reset();
        EditorOnHost::TearDown();
    }
    // Searches at any depth and gives null when no widget has the name. A deleted control is
    // renamed, so it is no longer found under its old name but is found under "qt_dead_widget_"
    // and that name.
    QWidget* child(const char* name) const { return window->formWidget()->findChild<QWidget*>(name); }
    CommandHistory& history() const { return *window->commandHistory(); }
    // Edit mode on, the panel shown and current: it has its palette.
    CToolPalette* editWithPalette()
    {
        // The result can be null, so callers check it. The pointer holds only until the palette is
        // taken away: after updateToolPalette(false), a change of the current editor or the end of
        // edit mode it has to be fetched again.
        mng()->setEditMode(true);
        window->showWindow(false);
        window->updateToolPalette(true);
        return window->toolPalette();
    }
    void select(std::initializer_list<const char*> names)
    {
        // Clearing first makes the names given here the whole selection, and an empty list just
        // clears it. Each name has to exist on the form, as child() is passed on without a check.
        window->clearSelection();
        for (const char* name : names)
            window->selectWidget(child(name), true);
    }
    // The controls the window placed, in the order it made them, without
    // the buried ones.
    QList<QWidget*> inserted() const
    {
        // The search stays with direct children, which keeps the inner parts of a control out. The
        // class prefix then drops the form's labels and controls a test made by hand, since
        // className() gives the real class of each object.
        QList<QWidget*> result;
        for (QWidget* widget : window->formWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (QLatin1String(widget->metaObject()->className()).startsWith(QLatin1String("KXE"))
                && !isBuriedWidget(widget))
                result.append(widget);
        }
        return result;
    }

    // Root of the project on disk, inside the fixture's temporary folder. SetUp() fills it in
    // before anything uses it.
    QString project;
    // Owns the window, and with it the form and the history that history() refers to. None of
    // these may be used after the reset in TearDown().
    std::unique_ptr<StandInPanel> window;
};

} // namespace

// ---- undo and redo ------------------------------------------------------------------------------------

TEST(CommandHistoryTest, KeepsAHundredStepsAndDropsTheRedoBranch)
{
    CommandHistory history(100);
    // Connected before the first call, because a spy sees only the signals sent after it was made.
    QSignalSpy announced(&history, &CommandHistory::undoRedoChanged);
    // An empty history does nothing but still says so.
    history.undo();
    history.redo();
    ASSERT_EQ(announced.count(), 2);
    // The four arguments are whether undo is available, whether redo is available, the name of the
    // next undo and the name of the next redo. With nothing recorded both flags are false and both
    // names are empty.
    for (const QList<QVariant>& call : std::as_const(announced))
        EXPECT_EQ(call, (QList<QVariant>{false, false, QString(), QString()}));

    int value = 0;
    for (int i = 1; i <= 101; ++i) {
        // addCommand() records a command without running it, so the test adds the step itself. If
        // it ran the command as well, each step would count twice and the sum checked below would
        // be wrong.
        history.addCommand(new CountingCommand(QString::number(i), value, i));
        value += i;
    }
    // With a limit of 100 the 101st command pushes out the first, and the rest move down by one,
    // so index 0 now holds "2".
    EXPECT_EQ(history.count(), 100);
    EXPECT_EQ(history.command(0)->name(), "2") << "the oldest went";
    for (int i = 0; i < 100; ++i)
        history.undo();
    // The steps 1 to 101 add up to 5151. The hundred undos take away 2 to 101, which is 5150, and
    // leave the 1 of the command that was pushed out and can't be undone any more.
    EXPECT_EQ(value, 1) << "back to the state after the first command";
    EXPECT_FALSE(history.isAvailable(true));
    history.undo();
    EXPECT_EQ(value, 1) << "a 101st undo does nothing";
    // At the bottom of the history there is nothing to undo, and the next redo is the oldest
    // command still held.
    EXPECT_EQ(announced.last(), (QList<QVariant>{false, true, QString(), QString("2")}));

    history.redo();
    history.redo();
    EXPECT_EQ(value, 1 + 2 + 3);
    history.undo();
    // One of the two redone commands has been undone again, so just "2" is applied. Recording here
    // drops "3" to "101" and leaves "2" and "new", hence a count of 2. The step of 0 keeps the
    // value out of it.
    history.addCommand(new CountingCommand("new", value, 0));
    EXPECT_FALSE(history.isAvailable(false)) << "recording after an undo drops the redo";
    EXPECT_EQ(history.count(), 2);
    EXPECT_EQ(announced.last(), (QList<QVariant>{true, false, QString("new"), QString()}));
}

TEST_F(PanelEditing, UndoingADeleteOrAConversionGivesTheNamesBack)
{
    mng()->setEditMode(true);
    select({"a", "b"});
    // The pointers are taken while the names still fit. Deleting buries a control by renaming and
    // hiding it and doesn't destroy it, so both pointers stay valid through undo and redo.
    QWidget* a = child("a");
    QWidget* b = child("b");
    window->deleteSelection();
    EXPECT_EQ(a->objectName(), "qt_dead_widget_a");
    // isHidden() looks at the widget's own state. isVisible() would also depend on whether the
    // panel around it is on screen.
    EXPECT_TRUE(a->isHidden());
    EXPECT_TRUE(window->selectedWidgets().isEmpty());
    EXPECT_TRUE(window->isModified());
    history().undo();
    EXPECT_EQ(a->objectName(), "a");
    EXPECT_EQ(b->objectName(), "b");
    EXPECT_FALSE(a->isHidden());
    history().redo();
    EXPECT_EQ(b->objectName(), "qt_dead_widget_b");
    EXPECT_TRUE(isBuriedWidget(b));
    // Brings "a" and "b" back, so the conversion below starts from a form with nothing buried.
    history().undo();

    // A conversion: the new control replaces the old one and back.
    QWidget* c = child("c");
    // A new child widget starts out hidden, so finding it shown after execute() is the command's
    // work.
    auto* fresh = new QLabel(window->formWidget());
    fresh->setObjectName("c2");
    auto* convert = new ConvertCommand("Convert Objects", window.get(), {fresh}, {c});
    // Recording doesn't run the command, so execute() has to follow. From then on undo() and
    // redo() on the history work on the same object.
    history().addCommand(convert);
    convert->execute();
    EXPECT_EQ(c->objectName(), "qt_dead_widget_c");
    EXPECT_FALSE(fresh->isHidden());
    history().undo();
    EXPECT_EQ(c->objectName(), "c");
    EXPECT_FALSE(c->isHidden());
    // Undo buries the new control just as a delete would, under its own name "c2" and not under
    // that of the control it replaced.
    EXPECT_EQ(fresh->objectName(), "qt_dead_widget_c2");
    history().redo();
    EXPECT_EQ(fresh->objectName(), "c2") << "the new control keeps the name it was made with";
}

TEST_F(PanelEditing, MovesAndResizesAreRecordedOnlyWhenSomethingChanged)
{
    mng()->setEditMode(true);
    auto* control = new ResizingControl(window->formWidget());
    control->setGeometry(20, 50, 30, 30);
    // From here on the window listens to the control's resizeEnd. The control was made by hand and
    // not by a tool, so this has to be called explicitly.
    window->setupWidget(control);
    // Indexes start at 0, so the count before recording is also the index of the next command,
    // which is why command(before) below is the new one.
    const int before = history().count();
    emit control->resizeEnd(QRect(20, 50, 30, 30), QRect(20, 50, 30, 30));
    EXPECT_EQ(history().count(), before) << "a resize that ends where it began";
    // The signal only reports a resize. The test sets the new geometry itself, so that the undo
    // has something to turn back.
    control->setGeometry(20, 50, 60, 40);
    emit control->resizeEnd(QRect(20, 50, 30, 30), QRect(20, 50, 60, 40));
    ASSERT_EQ(history().count(), before + 1);
    EXPECT_EQ(history().command(before)->name(), "Resize");
    history().undo();
    EXPECT_EQ(control->geometry(), QRect(20, 50, 30, 30));

    // A move without noted start positions records nothing; one that left
    // the form on the left comes back to its edge.
    window->checkMoveCommand();
    // The resize was undone but not dropped, so it still counts, and the count shows that nothing
    // was added.
    EXPECT_EQ(history().count(), before + 1);
    select({"a"});
    // Has to come before the move, since these positions are what checkMoveCommand() compares with
    // and what undo goes back to.
    window->noteStartPositions();
    child("a")->move(-15, 70);
    window->checkMoveCommand();
    // Only the coordinate outside the form is corrected: x goes from -15 to 0 while y stays at 70.
    EXPECT_EQ(child("a")->pos(), QPoint(0, 70));
    // Recording the move dropped the undone resize, so the total is the same as before and would
    // prove nothing. The name of the current command does.
    EXPECT_EQ(history().command(history().current())->name(), "Move Objects");
    history().undo();
    // Undo returns to the noted position, not to a place on the way such as the one left of the
    // form.
    EXPECT_EQ(child("a")->pos(), QPoint(10, 10));
}

// ---- tool palette -------------------------------------------------------------------------------------

TEST_F(PanelEditing, ThePaletteFollowsTheCurrentEditedPanel)
{
    // A QPointer turns null when the palette is destroyed, which the test relies on further down.
    QPointer<CToolPalette> palette = editWithPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(mng()->currentEditor(), window.get());
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->windowTitle(), "Tool Palette");
    EXPECT_EQ(palette->parentWidget(), window->window());
    // toolPalette() answers null at once, although the palette object itself lives on until its
    // deferred delete is carried out.
    mng()->setCurrentEditor(nullptr);
    EXPECT_EQ(window->toolPalette(), nullptr) << "another window became current";
    mng()->setCurrentEditor(window.get());
    EXPECT_NE(window->toolPalette(), nullptr) << "the manager tells the new current window";
    mng()->setEditMode(false);
    EXPECT_EQ(window->toolPalette(), nullptr) << "leaving edit mode takes it away";
    // Deferred deletes wait for an event loop, and the test runs none here, so they are delivered
    // by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(palette.isNull());
    // The window is still the manager's current editor, so turning edit mode on is enough to get a
    // palette again.
    mng()->setEditMode(true);
    EXPECT_NE(window->toolPalette(), nullptr) << "edit mode brings it back to the current panel";

    // Activating the panel's window makes it current.
    mng()->setCurrentEditor(nullptr);
    // The activation is sent by hand to the window's top-level widget, so the test doesn't depend
    // on a window system that really activates windows.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window->window(), &activate);
    // The palette follows once the activation has been handled.
    QCoreApplication::sendPostedEvents(window.get(), 0);
    EXPECT_EQ(mng()->currentEditor(), window.get());
    EXPECT_NE(window->toolPalette(), nullptr);
}

TEST_F(PanelEditing, ToolsAreEnabledByTheSelectionTheHistoryAndTheClipboard)
{
    mng()->setCurrentEditor(window.get());
    CToolPalette* palette = editWithPalette();
    ASSERT_NE(palette, nullptr);
    // Reports a button it can't find as a failure and then counts it as disabled. EXPECT is used
    // because ASSERT can't stand in a function that returns a value. The palette pointer is
    // captured once, so the same palette has to last through the test.
    auto enabled = [palette](const char* name) {
        auto* button = palette->findChild<QToolButton*>(name);
        EXPECT_NE(button, nullptr) << name;
        return button && button->isEnabled();
    };
    // Buttons are found by object name, letter by letter, so the spelling here has to be the
    // palette's own.
    const QStringList aligning = {"Align Left",   "Hoizontal/Center Align", "Align Right",
                                  "Align To Top", "Vertical/Center Align",  "Align To Bottom"};
    // Each step adds one control: cutting and copying need at least one, aligning needs two, and
    // spacing needs three, as with two there is no control in between to move.
    const struct {
        std::initializer_list<const char*> selection;
        bool cut;
        bool align;
        bool space;
    } cases[] = {{{}, false, false, false},
                 {{"a"}, true, false, false},
                 {{"a", "b"}, true, true, false},
                 {{"a", "b", "c"}, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection.size());
        select(c.selection);
        EXPECT_EQ(enabled("Cut"), c.cut);
        EXPECT_EQ(enabled("Copy"), c.cut);
        for (const QString& name : aligning)
            EXPECT_EQ(enabled(name.toLatin1().constData()), c.align) << name.toStdString();
        EXPECT_EQ(enabled("Align Horizontally"), c.space);
        EXPECT_EQ(enabled("Align Vertically"), c.space);
        // Leaving edit mode and placing a control don't depend on the selection, so these hold in
        // all four cases, the empty one included.
        EXPECT_TRUE(enabled("DesignMode Off"));
        EXPECT_TRUE(enabled("Knob"));
    }
    saveGrab(palette, "tool-palette.png");

    // Selecting records nothing, so the history is still empty after all the cases above.
    EXPECT_FALSE(enabled("Undo"));
    window->deleteSelection();
    EXPECT_TRUE(enabled("Undo"));
    EXPECT_FALSE(enabled("Redo"));
    history().undo();
    EXPECT_TRUE(enabled("Redo"));

    // The text has to begin with the doctype of a selection. A whole form's doctype isn't enough,
    // and neither is the right one after a leading blank.
    const struct {
        const char* text;
        bool paste;
    } clips[] = {{"<!DOCTYPE UI-SELECTION><UI-SELECTION/>", true},
                 {"<!DOCTYPE UI><UI/>", false},
                 {" <!DOCTYPE UI-SELECTION>", false},
                 {"", false}};
    for (const auto& clip : clips) {
        SCOPED_TRACE(clip.text);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(clip.text));
        // Called directly, so the check doesn't wait for the platform to announce the new
        // clipboard text.
        mng()->clipboardChanged();
        EXPECT_EQ(enabled("Paste"), clip.paste);
    }
    // The clipboard belongs to the whole application, so its text would otherwise still be there
    // for the next test.
    QGuiApplication::clipboard()->clear();
}

TEST_F(PanelEditing, APlacementToolDragsItsNumberAndOtherToolsNeverDrag)
{
    mng()->setCurrentEditor(window.get());
    CToolPalette* palette = editWithPalette();
    ASSERT_NE(palette, nullptr);
    // Whatever the platform does with the drag, the drag object carries the
    // byte; it is looked at while it runs and after.
    auto movePressed = [palette](const char* name) {
        auto* button = palette->findChild<QToolButton*>(name);
        EXPECT_NE(button, nullptr);
        // Shared, because the timer may fire after the lambda has returned and still needs a place
        // to write to.
        auto carried = std::make_shared<QByteArray>();
        // If the drag runs its own event loop, the timer fires inside it, reads the data and
        // cancels the drag. Without that the call could wait for a drop that never comes.
        QTimer::singleShot(0, palette, [palette, carried] {
            if (auto* drag = palette->findChild<CToolPaletteDrag*>()) {
                *carried = drag->mimeData()->data(CToolPaletteDrag::kFormat);
                QDrag::cancel();
            }
        });
        QMouseEvent move(QEvent::MouseMove, QPointF(6, 5), QPointF(6, 5), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &move);
        // If the drag ended before the timer could fire, its object may still be a child of the
        // palette and is read here.
        if (auto* drag = palette->findChild<CToolPaletteDrag*>(); drag && carried->isEmpty())
            *carried = drag->mimeData()->data(CToolPaletteDrag::kFormat);
        // Removes the finished drag, so the next call can't mistake it for its own and the last
        // check finds none.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return *carried;
    };
    // The payload is a single byte with the tool's number, the same 31 that
    // createWidgetWithDefaults() turns into a KXESignDial.
    EXPECT_EQ(movePressed("Knob"), QByteArray(1, char(31)));
    EXPECT_TRUE(movePressed("Undo").isEmpty());
    EXPECT_EQ(palette->findChild<CToolPaletteDrag*>(), nullptr);
}

TEST_F(PanelEditing, TheGridBoxShowsTheManagersGridAndCtrlZOnThePaletteUndoes)
{
    mng()->setCurrentEditor(window.get());
    // The manager takes an index and not a step: 3 shows as "15", 2 gives a step of 10 and 0 is
    // off.
    mng()->gridChanged(3);
    CToolPalette* palette = editWithPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->gridBox()->currentText(), "15");
    // The palette is taken away before the grid changes and brought back after, so the box has to
    // pick up the value when it is shown again. The old pointer isn't used past this point.
    window->updateToolPalette(false);
    mng()->gridChanged(0);
    window->updateToolPalette(true);
    palette = window->toolPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->gridBox()->currentText(), "OFF");
    palette->gridBox()->setCurrentIndex(2);
    // A change of index from code doesn't emit activated(), which Qt keeps for the user's choice,
    // so the test emits it.
    emit palette->gridBox()->activated(2);
    EXPECT_TRUE(mng()->gridOn());
    EXPECT_EQ(mng()->gridStepX(), 10);

    select({"b"});
    window->deleteSelection();
    // Makes sure the delete happened, or finding "b" at the end would prove nothing.
    ASSERT_TRUE(isBuriedWidget(child("qt_dead_widget_b")));
    // The key goes to the palette and not to the panel, so the palette has to pass the undo on to
    // its window.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::sendEvent(palette, &press);
    EXPECT_NE(child("b"), nullptr) << "the delete was undone in the palette's owner";
}

TEST_F(PanelEditing, AToolClickRunsTheToolOnceTheClickHasEnded)
{
    mng()->setCurrentEditor(window.get());
    CToolPalette* palette = editWithPalette();
    ASSERT_NE(palette, nullptr);
    select({"a"});
    // click() returns before the tool has run: the work waits in an event posted to the palette.
    // That is why "a" is still there on the next line.
    palette->findChild<QToolButton*>("Cut")->click();
    EXPECT_NE(child("a"), nullptr) << "not yet";
    // Delivers what was posted to the palette, with 0 meaning events of any type. The same call
    // follows each click below.
    QCoreApplication::sendPostedEvents(palette, 0);
    EXPECT_EQ(child("a"), nullptr);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("<!DOCTYPE UI-SELECTION>"));
    palette->findChild<QToolButton*>("Text")->click();
    QCoreApplication::sendPostedEvents(palette, 0);
    ASSERT_EQ(window->selectedWidgets().size(), 1);
    EXPECT_TRUE(window->selectedWidgets().first()->inherits("KXEParameterText"));
    // The tool was clicked and not dropped, so there is no point to place it at and the control
    // gets the default position.
    EXPECT_EQ(window->selectedWidgets().first()->pos(), QPoint(10, 40));
    palette->findChild<QToolButton*>("DesignMode Off")->click();
    QCoreApplication::sendPostedEvents(palette, 0);
    // This tool takes its own palette away, so the palette pointer isn't used again.
    EXPECT_FALSE(mng()->editMode());
    EXPECT_EQ(window->toolPalette(), nullptr);
}

// ---- new controls by tool -----------------------------------------------------------------------------

TEST_F(PanelEditing, AToolPlacesItsControlWithItsDefaultsAsOneUndoableInsert)
{
    mng()->setEditMode(true);
    mng()->gridChanged(2); // a step of 10
    struct Case {
        int tool;
        QPoint at;
        bool grid;
        const char* className; // null: nothing is placed
        QPoint placed;
    };
    // Snapping rounds down to the grid: at a step of 10, 37 becomes 30 and not 40, and 83 becomes
    // 80. Without the grid the point is kept. Only (0, 0) as a whole means "no point given" and
    // leads to (10, 40), as (0, 83) keeps its x of 0. The last two tools place nothing.
    const Case cases[] = {
        {27, QPoint(0, 0), true, "KXEParameterText", QPoint(10, 40)},
        {32, QPoint(37, 83), true, "KXEFader", QPoint(30, 80)},
        {32, QPoint(37, 83), false, "KXEFader", QPoint(37, 83)},
        {32, QPoint(0, 83), true, "KXEFader", QPoint(0, 80)},
        {31, QPoint(84, 12), true, "KXESignDial", QPoint(80, 10)},
        {29, QPoint(0, 0), true, nullptr, QPoint()},
        {41, QPoint(0, 0), true, nullptr, QPoint()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        mng()->gridChanged(c.grid ? 2 : 0);
        const int steps = history().count();
        // The new control is found by taking the list from before out of the list after, so the
        // controls of earlier cases don't get in the way.
        const QList<QWidget*> before = inserted();
        window->createWidgetWithDefaults(c.tool, c.at.x(), c.at.y());
        QList<QWidget*> now = inserted();
        for (QWidget* widget : before)
            now.removeAll(widget);
        if (!c.className) {
            EXPECT_TRUE(now.isEmpty());
            EXPECT_EQ(history().count(), steps);
            continue;
        }
        ASSERT_EQ(now.size(), 1);
        QWidget* widget = now.first();
        EXPECT_TRUE(widget->inherits(c.className));
        EXPECT_EQ(widget->pos(), c.placed);
        EXPECT_EQ(window->selectedWidgets(), QList<QWidget*>{widget});
        // The size, colours, font and text a tool sets all belong to the one insert. A step for
        // each property would break the single undo at the end.
        ASSERT_EQ(history().count(), steps + 1);
        EXPECT_EQ(history().command(history().current())->name(), "Insert Objects");
    }

    // The controls ask the window for its grid while they are dragged.
    QPoint step;
    window->grid(step);
    EXPECT_EQ(step, QPoint(10, 10));
    mng()->gridChanged(0);
    // With the grid off the step is 1 and not 0, so code that divides by it or adds it still
    // works.
    window->grid(step);
    EXPECT_EQ(step, QPoint(1, 1));

    // Five of the cases placed a control, in this order: the text, three faders and the dial. So
    // index 0 is the text, 1 the first fader and 4 the dial.
    QWidget* text = inserted().first();
    EXPECT_EQ(text->property("text").toString(), "Text");
    EXPECT_EQ(text->font().family(), "Sorvek PJN15 Condensed");
    EXPECT_EQ(text->font().pointSize(), 15);
    EXPECT_TRUE(text->property("fillBackground").toBool());
    EXPECT_TRUE(MetaDataBase::changedProperties(text).contains("fillColor"))
        << "the defaults are compared after the tool's values are set";
    QWidget* fader = inserted().at(1);
    EXPECT_EQ(fader->size(), QSize(25, 150));
    EXPECT_EQ(fader->property("baseColor").value<QColor>(), QColor(102, 102, 102));
    QWidget* knob = inserted().at(4);
    EXPECT_EQ(knob->size(), QSize(50, 50));
    EXPECT_EQ(knob->property("fillColor").value<QColor>(), QColor(102, 102, 102));
    // One undo for each of the five placed controls. They go in reverse order, so the text, placed
    // first, is buried by the fifth.
    history().undo();
    history().undo();
    history().undo();
    history().undo();
    history().undo();
    // The pointer is still valid, as burying keeps the object alive for a redo.
    EXPECT_TRUE(isBuriedWidget(text)) << "undoing the insert buries the control";
}

// The palette offers exactly the tools of its table, in their rows: the
// meters, lamps, graphs, routers and the library area are none of them.
// Every placement tool puts a control of its own class on the panel, and
// each value control binds to the address it is given.
TEST_F(PanelEditing, ThePaletteOffersItsToolsAndEachPlacesAControlOfItsClass)
{
    mng()->setCurrentEditor(window.get());
    CToolPalette* palette = editWithPalette();
    ASSERT_NE(palette, nullptr);
    const QStringList firstRow = {"DesignMode Off",
                                  "Undo",
                                  "Redo",
                                  "Cut",
                                  "Copy",
                                  "Paste",
                                  "Align Left",
                                  "Hoizontal/Center Align",
                                  "Align Right",
                                  "Align To Top",
                                  "Vertical/Center Align",
                                  "Align To Bottom",
                                  "Align Horizontally",
                                  "Align Vertically"};
    const QStringList secondRow = {"Line",
                                   "Box",
                                   "Ellipse",
                                   "Text",
                                   "Picture",
                                   "Button",
                                   "Knob",
                                   "Slider",
                                   "Edit Box",
                                   "Scene Recall Button",
                                   "Scene Store Button",
                                   "Online Button",
                                   "Solo Mode Button",
                                   "Exit Button"};
    // The buttons of each row in the order the row lays them out.
    const auto rowOf = [palette](const QString& first) {
        QStringList names;
        auto* button = palette->findChild<QToolButton*>(first);
        if (!button || !button->parentWidget() || !button->parentWidget()->layout())
            return names;
        QLayout* row = button->parentWidget()->layout();
        for (int i = 0; i < row->count(); ++i) {
            // A layout also holds spacers and other widgets. For a spacer widget() is null, and
            // the cast gives null for both kinds, so only tool buttons are listed.
            if (auto* tool = qobject_cast<QToolButton*>(row->itemAt(i)->widget()))
                names << tool->objectName();
        }
        return names;
    };
    EXPECT_EQ(rowOf("DesignMode Off"), firstRow);
    EXPECT_EQ(rowOf("Line"), secondRow);
    // This search goes through the whole palette, so a button placed outside the two rows would
    // make the total larger than their 14 and 14.
    EXPECT_EQ(palette->findChildren<QToolButton*>().size(), firstRow.size() + secondRow.size())
        << "no tool outside the rows";
    for (const QString& name : firstRow + secondRow)
        EXPECT_EQ(palette->findChild<QToolButton*>(name)->toolTip(), name);
    saveGrab(palette, "tool-palette-tools.png");

    mng()->setEditMode(true);
    // "Picture" is left out because it has to ask the user for a file. It has its own test, which
    // sets the answer.
    const struct {
        const char* tool;
        const char* className;
        bool binds; // a value control, bound by its named address
    } tools[] = {
        {"Line", "KXEDragColorLine", false},
        {"Box", "KXEColorBox", false},
        {"Ellipse", "KXEColorEllipse", false},
        {"Text", "KXEParameterText", false},
        {"Button", "KXEButton", true},
        {"Knob", "KXESignDial", true},
        {"Slider", "KXEFader", true},
        {"Edit Box", "KXENumberBox", true},
        {"Scene Recall Button", "KXESceneRecallButton", false},
        {"Scene Store Button", "KXESceneStoreButton", false},
        {"Online Button", "KXEOnlineButton", false},
        {"Solo Mode Button", "KXESoloModeButton", false},
        {"Exit Button", "KXEExitButton", false},
    };
    // Counts only the controls that bind, so the button gets "_0_5_0_0_1_" and the knob
    // "_0_5_0_1_1_". With a different address each, widgetsAt() has to find exactly one control.
    int n = 0;
    for (const auto& t : tools) {
        SCOPED_TRACE(t.tool);
        const QList<QWidget*> before = inserted();
        // The number is looked up by the button's name, so this also checks that the palette's
        // table leads from each name to the right class.
        window->createWidgetWithDefaults(CToolPalette::toolNumber(QString::fromLatin1(t.tool)), 0, 0);
        // A line brings its drag marker along: the control is the one of
        // the tool's class.
        QList<QWidget*> now;
        for (QWidget* widget : inserted()) {
            // Compares the exact class name and not inherits(), so a control of a derived class
            // wouldn't pass for the tool's own.
            if (!before.contains(widget) && qstrcmp(widget->metaObject()->className(), t.className) == 0)
                now.append(widget);
        }
        ASSERT_EQ(now.size(), 1) << "the plug-ins offer the class";
        QWidget* control = now.first();
        EXPECT_EQ(window->selectedWidgets(), QList<QWidget*>{control});
        if (!t.binds)
            continue;
        const QString address = QStringLiteral("_0_5_0_%1_1_").arg(n++);
        // setProperty() returns true only for a property the class declares. For an unknown name
        // it would add a dynamic property and return false, so this proves that the control really
        // has an address.
        ASSERT_TRUE(control->setProperty("namedAddress", address)) << "a value control takes an address";
        QMap<QString, QString> map;
        // The address alone doesn't make the control known to the window. It is found by
        // widgetsAt() after this call has taken it in.
        EXPECT_TRUE(window->prepareWidget(control, map));
        EXPECT_EQ(window->widgetsAt(address), QList<QWidget*>{control});
    }
}

// The button tools place the plug-in's buttons, in the buttons' own font.
TEST_F(PanelEditing, TheButtonToolsPlaceTheirButtons)
{
    mng()->setEditMode(true);
    // The tools are given by number here, with the exact class each has to place and the text it
    // shows in its off state.
    const struct {
        int tool;
        const char* className;
        const char* text;
    } cases[] = {{30, "KXEButton", "Off"}, {38, "KXEOnlineButton", "ONLINE"}, {40, "KXEExitButton", "EXIT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        const QList<QWidget*> before = inserted();
        window->createWidgetWithDefaults(c.tool, 20, 20);
        QList<QWidget*> now = inserted();
        for (QWidget* widget : before)
            now.removeAll(widget);
        ASSERT_EQ(now.size(), 1);
        EXPECT_STREQ(now.first()->metaObject()->className(), c.className);
        EXPECT_EQ(now.first()->property("offText").toString(), c.text);
        EXPECT_EQ(now.first()->font().family(), "Sorvek PJN7 Bold");
    }
}

TEST_F(PanelEditing, APictureComesOnlyFromTheUsersChoice)
{
    mng()->setCurrentEditor(window.get());
    ASSERT_NE(editWithPalette(), nullptr);
    // Taking the palette away first gives the later check its meaning: placing a picture has to
    // bring it back, even when the user cancels.
    window->updateToolPalette(false);
    const int steps = history().count();
    // The answer is static and may hold a value from elsewhere, so it is emptied to play the
    // cancelling user.
    KXEUserPicture::answer.clear();
    window->createWidgetWithDefaults(28, 0, 0);
    EXPECT_EQ(history().count(), steps) << "cancelled";
    // Unlike inserted(), this search would also find a buried control, so an empty result means
    // that the cancelled picture is gone and not just hidden.
    EXPECT_TRUE(window->formWidget()->findChildren<KXEUserPicture*>().isEmpty());
    EXPECT_NE(window->toolPalette(), nullptr) << "the palette is back";

    KXEUserPicture::answer = "logo.png";
    window->createWidgetWithDefaults(28, 0, 0);
    const QList<KXEUserPicture*> pictures = window->formWidget()->findChildren<KXEUserPicture*>();
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures.first()->path(), "logo.png");
    // The control has to be told the project's image folder, as the path it stores is only a file
    // name.
    EXPECT_EQ(pictures.first()->folder, window->imageDirPath());
    // The path ends in a slash, so a file name can be appended directly.
    EXPECT_EQ(window->imageDirPath(), QDir::cleanPath(project + "/image") + "/");
    // Still one step above the count from the start, so the cancelled attempt left no trace in the
    // history.
    EXPECT_EQ(history().count(), steps + 1);
}

TEST_F(PanelEditing, AToolDroppedOnTheFormIsPlacedAtTheDropPoint)
{
    // A tool comes from the palette of the panel being edited.
    ASSERT_NE(editWithPalette(), nullptr);
    mng()->gridChanged(2);
    QMimeData data;
    // The same format and single byte that a drag from the palette carries, here with 32, the
    // number of the fader.
    data.setData(CToolPaletteDrag::kFormat, QByteArray(1, char(32)));
    // A drop is taken only after the drag has been let in, so the enter event comes first, as it
    // would from the platform.
    QDragEnterEvent enter(QPoint(37, 83), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->formWidget(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(37, 83), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->formWidget(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The drop is accepted at once, but the control is made in an event posted to the window, so
    // nothing is on the form before this call.
    QCoreApplication::sendPostedEvents(window.get(), 0);
    const QList<QWidget*> placed = inserted();
    ASSERT_EQ(placed.size(), 1);
    EXPECT_TRUE(placed.first()->inherits("KXEFader"));
    // The drop point snaps like any other: (37, 83) becomes (30, 80) at a step of 10.
    EXPECT_EQ(placed.first()->pos(), QPoint(30, 80));

    QMimeData other;
    other.setText("5");
    QDragEnterEvent foreign(QPoint(5, 5), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    // The flag is cleared first, so only the form itself could set it.
    foreign.ignore();
    QCoreApplication::sendEvent(window->formWidget(), &foreign);
    EXPECT_FALSE(foreign.isAccepted());
}

// ---- the panel's setting dialog -----------------------------------------------------------------------

TEST_F(PanelEditing, TheSettingDialogOpensInTheStateOfTheBackgroundKind)
{
    // Each background kind checks one radio button and enables only the fields that belong to it.
    // Kind 3 is the tiled picture, and the kinds without a picture show the layout box at
    // "Center".
    const struct {
        int kind;
        const char* checked;
        bool colour;
        bool picture;
        const char* layout;
    } cases[] = {{0, "radioButton1", false, false, "Center"},
                 {1, "radioButton2", true, false, "Center"},
                 {3, "radioButton3", false, true, "Tile"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        window->setBackgroundKind(c.kind);
        // Cleared after the kind has been set, so the check after accept() sees only what the
        // dialog did.
        window->setModified(false);
        BackgroundEffect dialog(window->formWidget());
        // The dialog takes its state from the window here, so the kind has to be set on the window
        // before this line.
        dialog.setWindow(window.get());
        EXPECT_TRUE(dialog.findChild<QRadioButton*>(c.checked)->isChecked());
        EXPECT_EQ(dialog.findChild<QPushButton*>("pushButton1")->isEnabled(), c.colour);
        for (const char* name : {"pushButton4", "comboBox2", "textLabel1", "textLabel2", "textLabel3"})
            EXPECT_EQ(dialog.findChild<QWidget*>(name)->isEnabled(), c.picture) << name;
        EXPECT_EQ(dialog.findChild<QComboBox*>("comboBox2")->currentText(), c.layout);
        // The width of the form in kPanelForm.
        EXPECT_EQ(dialog.findChild<QSpinBox*>("spinBoxWidth")->value(), 400);
        // textLabel2 is left out of the comparison because it shows the name of the chosen picture
        // and not a fixed text.
        EXPECT_TRUE(textsAreTheForms(dialog, formTexts<Ui::BackgroundEffect>(), {"textLabel2.text"}));
        if (c.kind == 3)
            saveGrab(&dialog, "panel-setting.png");
        dialog.accept();
        EXPECT_FALSE(window->isModified()) << "OK without a change";
        EXPECT_EQ(window->backgroundKind(), c.kind);
    }
}

TEST_F(PanelEditing, TheSettingDialogStoresAPictureOfTheImageFolderByItsName)
{
    const QString images = window->imageDirPath();
    ASSERT_FALSE(images.isEmpty());
    // Another case of the folder's name counts as the folder.
    const QString upper = QDir::cleanPath(project + "/IMAGE");
    ASSERT_TRUE(QDir().mkpath(upper));
    for (const QString& file : {images + "back.png", upper + "/other.png", folder.filePath("outside.png")}) {
        QFile picture(file);
        // Opening the file creates it empty. The file dialog needs a file that exists, and only
        // its name is checked.
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    }
    const struct {
        QString chosen;
        QString stored;
    } cases[] = {{images + "back.png", "back.png"},
                 {upper + "/other.png", "other.png"},
                 {folder.filePath("outside.png"), folder.filePath("outside.png")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        BackgroundEffect dialog(window->formWidget());
        dialog.setWindow(window.get());
        dialog.findChild<QRadioButton*>("radioButton3")->setChecked(true);
        // Set up before selectImage(), because that call doesn't return until the file dialog has
        // been answered.
        answerNextModal([&c](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(files, nullptr);
            files->selectFile(c.chosen);
            // accept() is protected in QFileDialog but public in QDialog, so the call goes through
            // the base. It is virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(files)->accept();
        });
        dialog.selectImage();
        EXPECT_EQ(dialog.findChild<QLabel*>("textLabel2")->text(), c.stored);
        dialog.accept();
        EXPECT_EQ(window->backgroundFileName(), c.stored);
        // A picture with the layout left at "Center" is kind 2, next to 3 for the tiled one.
        EXPECT_EQ(window->backgroundKind(), 2);
        EXPECT_TRUE(window->isModified());
    }
}

TEST_F(PanelEditing, AFormLargerThanTheDesktopKeepsTheViewAndGetsScrollBars)
{
    // Noted before the change, since the view has to keep this size while the form inside it
    // grows.
    const QSize view = window->window()->size();
    BackgroundEffect dialog(window->formWidget());
    dialog.setWindow(window.get());
    auto* width = dialog.findChild<QSpinBox*>("spinBoxWidth");
    width->setValue(2600);
    // The spin box cuts the value off at its maximum of 2500, so this is the width that accept()
    // applies.
    EXPECT_EQ(width->value(), 2500);
    dialog.findChild<QSpinBox*>("spinBoxHeight")->setValue(200);
    // The test makes sense only on a desktop narrower than the form, so a wider one ends it here
    // with a clear message.
    ASSERT_LT(QGuiApplication::primaryScreen()->virtualSize().width(), 2500);
    dialog.accept();
    EXPECT_EQ(window->formWidget()->size(), QSize(2500, 200));
    EXPECT_EQ(window->window()->size(), view);
    EXPECT_EQ(window->window()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    // Only the width is changed, so the height of 200 from the first dialog remains. The form now
    // fits, and the view shrinks to it and drops the scroll bar.
    BackgroundEffect fitting(window->formWidget());
    fitting.setWindow(window.get());
    fitting.findChild<QSpinBox*>("spinBoxWidth")->setValue(300);
    fitting.accept();
    EXPECT_EQ(window->window()->size(), QSize(300, 200));
    EXPECT_EQ(window->window()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(PanelEditing, CancellingTheColourOrTheDialogStoresNothing)
{
    mng()->setEditMode(true);
    window->setBackgroundKind(1);
    window->setBackgroundColor(QColor(10, 20, 30));
    window->setModified(false);
    {
        // This dialog is never accepted. The colour chosen in it goes with it at the end of the
        // block, and the window has to keep its own.
        BackgroundEffect dialog(window->formWidget());
        dialog.setWindow(window.get());
        auto* button = dialog.findChild<QPushButton*>("pushButton1");
        // An icon's cache key changes when the icon is replaced, so comparing keys shows whether
        // the button's colour sample was drawn again.
        const qint64 icon = button->icon().cacheKey();
        answerNextModal([](QWidget* modal) {
            ASSERT_NE(qobject_cast<QColorDialog*>(modal), nullptr);
            static_cast<QDialog*>(modal)->reject();
        });
        dialog.selectColor();
        EXPECT_EQ(dialog.color(), QColor(10, 20, 30));
        EXPECT_EQ(button->icon().cacheKey(), icon);
        answerNextModal([](QWidget* modal) {
            auto* colours = qobject_cast<QColorDialog*>(modal);
            ASSERT_NE(colours, nullptr);
            colours->setCurrentColor(QColor(200, 100, 0));
            colours->accept();
        });
        dialog.selectColor();
        EXPECT_EQ(dialog.color(), QColor(200, 100, 0));
        EXPECT_NE(button->icon().cacheKey(), icon);
    }

    // Through the form's context menu: the dialog is cancelled, yet the
    // background is applied again.
    window->formWidget()->setPalette(QPalette(Qt::white));
    // The context menu runs its own event loop and blocks the sendEvent() below, so the timer is
    // set first and fires while the menu is open.
    QTimer::singleShot(0, window.get(), [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* setting = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == "Custom Control Panel Setting...")
                setting = action;
        }
        ASSERT_NE(setting, nullptr);
        // Registered before the menu entry is triggered, since the dialog is modal and opens from
        // inside that key press. It changes the kind and the width and then rejects, so neither
        // may reach the window.
        answerNextModal([](QWidget* modal) {
            auto* dialog = qobject_cast<BackgroundEffect*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QRadioButton*>("radioButton1")->setChecked(true);
            dialog->findChild<QSpinBox*>("spinBoxWidth")->setValue(900);
            dialog->reject();
        });
        // Return triggers the active action, so the entry has to be made active first.
        menu->setActiveAction(setting);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(300, 200), QPoint(300, 200));
    // Returns only after the menu and the dialog it opened have closed, so the checks below see
    // the final state.
    QCoreApplication::sendEvent(window->formWidget(), &menu);
    EXPECT_EQ(window->backgroundKind(), 1);
    EXPECT_EQ(window->backgroundColor(), QColor(10, 20, 30));
    EXPECT_EQ(window->formWidget()->width(), 400);
    EXPECT_FALSE(window->isModified());
    EXPECT_EQ(window->formWidget()->palette().color(QPalette::Window), QColor(10, 20, 30));
}

TEST_F(PanelEditing, TheSettingDialogsPickersReturnUntouchedWhenTheDialogGoesInTheirLoop)
{
    // Makes a new dialog for each case, on the heap because it has to be destroyed while its
    // picker is still running. The return type is spelled out so that the lambda yields a plain
    // QWidget, as the cases expect.
    auto setting = [this]() -> QWidget* {
        auto* dialog = new BackgroundEffect(window->formWidget());
        dialog->setWindow(window.get());
        return dialog;
    };
    // In each case the last function opens the picker on the dialog made by the one before it, so
    // the cast back to BackgroundEffect always fits.
    expectOwnersGoWithTheirDialogs({
        {"the colour", setting, [](QWidget* owner) { static_cast<BackgroundEffect*>(owner)->selectColor(); }},
        {"the picture", setting, [](QWidget* owner) { static_cast<BackgroundEffect*>(owner)->selectImage(); }},
    });
}

#include "EditingTest.moc"
