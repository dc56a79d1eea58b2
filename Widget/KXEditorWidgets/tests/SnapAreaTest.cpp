// The snapshot area from a form: the choice of a snapshot, the marks it
// draws, the copy by drag with its guard and question, and the context
// menu. Drags and the question run through the test's runners.

#include "BitmapText.h"
#include "ShapeFixtures.h"
#include "SnapArea.h"

#include <gtest/gtest.h>

#include <QDrag>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>

namespace {

// An area at (26, 8) of a form, its host answering edit mode and editor
// type; the copies it reports, in order.
struct SnapForm {
    // The form owns the area and is declared first, so it is destroyed last, after the host and
    // the recorded copies.
    std::unique_ptr<QWidget> form;
    KXESnapArea* area = nullptr;
    ShapeHost host;
    // Each entry starts with "to" or "from" to tell which overload of copySnap sent it; the
    // remaining values keep that signal's argument order.
    QList<QVariantList> copies;

    SnapForm()
    {
        form = loadShapeForm(formElement("KXESnapArea", "snap", QRect(26, 8, 162, 26)));
        area = form ? form->findChild<KXESnapArea*>("snap") : nullptr;
        if (!area)
            return;
        // Set before any event is sent: outside edit mode is the state in which the area reacts to
        // the mouse. Tests switch editMode on later to see it stop.
        host.editMode = false;
        host.editorType = 0;
        // The area asks by a reference argument and reads the answer when the emit returns. That
        // needs a direct call, which the default connection gives within one thread.
        QObject::connect(area, SIGNAL(isEditMode(bool&)), &host, SLOT(answerEditMode(bool&)));
        QObject::connect(area, SIGNAL(getEditorType(int&)), &host, SLOT(answerEditorType(int&)));
        // The two overloads differ only in the order of their arguments, so qOverload has to pick
        // each by its full signature.
        QObject::connect(area, qOverload<int, int, QObject*>(&KXESnapArea::copySnap), area,
                         [this](int src, int dst, QObject* target) {
                             copies.append({"to", src, dst, QVariant::fromValue(target)});
                         });
        QObject::connect(area, qOverload<int, QObject*, int>(&KXESnapArea::copySnap), area,
                         [this](int src, QObject* source, int dst) {
                             copies.append({"from", src, QVariant::fromValue(source), dst});
                         });
    }
    // Cast to QObject* so that the variant holds the same type as those recorded from the signals.
    [[nodiscard]] QVariant self() const { return QVariant::fromValue(static_cast<QObject*>(area)); }
};

void pressAt(QWidget* w, Qt::MouseButton button, const QPoint& at)
{
    // Sent straight to the widget, so the handler has finished when this returns. For a press, the
    // button appears both as the cause and among the held ones.
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void moveTo(QWidget* w, const QPoint& at)
{
    // A move is caused by no button, so the left one appears only among those held down.
    QMouseEvent e(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The toolkit hands moves and the drop only to the widget that accepted the
// drag's entry: each starts with one.
bool enterWith(QWidget* w, const QMimeData* data, const QPoint& at)
{
    QDragEnterEvent e(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
    // Tells whether the area would take this drag at that point.
    return e.isAccepted();
}

void dropAt(QWidget* w, const QMimeData* data, const QPoint& at)
{
    enterWith(w, data, at);
    QDropEvent e(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// What answers the copy question, and what runs the drags, while it lives.
struct SnapScript {
    // Only one should live at a time, as the runners are shared by the whole program. Each entry
    // joins title and text with a bar.
    QStringList asked;
    int answer = QMessageBox::No;
    // Runs in place of the drag's own event loop, so a test can send enters, moves and drops while
    // the area believes that its drag is under way.
    std::function<void(QDrag*)> duringDrag;
    int drags = 0;
    SnapScript()
    {
        setSnapQuestionRunner([this](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            asked << box->windowTitle() + "|" + box->text();
            // The default is No, so pressing Return without reading does not overwrite a snapshot.
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
            EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
            return answer;
        });
        setSnapDragRunner([this](QDrag* drag) {
            ++drags;
            if (duringDrag)
                duringDrag(drag);
            return Qt::CopyAction;
        });
    }
    ~SnapScript()
    {
        // The runners hold a pointer to this object and must be removed before it goes. A copy
        // would remove them too early when destroyed, hence no copying.
        setSnapQuestionRunner({});
        setSnapDragRunner({});
    }
    Q_DISABLE_COPY(SnapScript)
};

// Button n's piece of the area as painted from the pictures, from strip row y.
QImage expectedButton(int n, int y)
{
    // Builds the expected look from the same pictures: the background, with a 27 x 22 piece of the
    // button's strip drawn over it. The letter is counted from A, so n = 2 loads SnapCButton.png.
    QImage image = loadCachedPixmap("SnapArea.png").toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    const QString strip = QStringLiteral("Snap%1Button.png").arg(QChar('A' + n));
    p.drawPixmap(KXESnapArea::buttonRect(n).topLeft(), loadCachedPixmap(strip), QRect(0, y, 27, 22));
    p.end();
    return image.copy(KXESnapArea::buttonRect(n));
}

QImage shownButton(KXESnapArea* area, int n)
{
    // Converted to the same format as the expected image, so that the comparison is about pixels.
    return area->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied).copy(KXESnapArea::buttonRect(n));
}

} // namespace

TEST(SnapArea, APressChoosesAnotherSnapshotAndLeavesTheDisplayToTheManager)
{
    SnapForm f;
    ASSERT_NE(f.area, nullptr);
    EXPECT_EQ(f.area->size(), QSize(162, 26));
    QSignalSpy changes(f.area, &KXESnapArea::changeSnap);
    // Of these four presses only the first reports: snapshot 0 is already current, (10, 10) lies
    // beside the buttons, and the right button does not choose.
    pressAt(f.area, Qt::LeftButton, KXESnapArea::buttonRect(1).center());
    pressAt(f.area, Qt::LeftButton, KXESnapArea::buttonRect(0).center());
    pressAt(f.area, Qt::LeftButton, QPoint(10, 10));
    pressAt(f.area, Qt::RightButton, KXESnapArea::buttonRect(2).center());
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 1);
    EXPECT_EQ(f.area->snapNumber(), 0) << "the manager sets the number";
    f.area->setProperty("snapNumber", 1);
    EXPECT_EQ(f.area->snapNumber(), 1);
    // The buttons' borders belong to them.
    pressAt(f.area, Qt::LeftButton, QPoint(60, 23));
    pressAt(f.area, Qt::LeftButton, QPoint(61, 23));
    // Snapshot 1 is current by now, so just one of the two neighbouring points can add a report,
    // taking the count from 1 to 2.
    EXPECT_EQ(changes.size(), 2);

    f.host.editMode = true;
    // Snapshot 3 is not current, so outside edit mode this press would have reported.
    pressAt(f.area, Qt::LeftButton, KXESnapArea::buttonRect(3).center());
    EXPECT_EQ(changes.size(), 2) << "edit mode";
}

TEST(SnapArea, TheMarksPickTheRowsOfTheButtonStrips)
{
    SnapForm f;
    ASSERT_NE(f.area, nullptr);
    f.form->show();
    // The strip holds four looks, each 22 rows high: plain at 0, current at 22, modified at 44,
    // and both at 66. The steps below take button C from 0 through 44 to 66, while A falls back to
    // 0 when it stops being current.
    EXPECT_EQ(shownButton(f.area, 0), expectedButton(0, 22)) << "A is current";
    EXPECT_EQ(shownButton(f.area, 2), expectedButton(2, 0));
    f.area->setModifyStatus(2);
    EXPECT_EQ(shownButton(f.area, 2), expectedButton(2, 44));
    f.area->setSnapNumber(2);
    EXPECT_EQ(shownButton(f.area, 2), expectedButton(2, 66));
    EXPECT_EQ(shownButton(f.area, 0), expectedButton(0, 0));

    // The buttons run from 0 to 3, so 4 and -2 name none of them and must leave the marks alone: C
    // keeps the one set above.
    f.area->setModifyStatus(4);
    f.area->clearModifyStatus(-2);
    f.area->setModifyStatus(0);
    EXPECT_TRUE(f.area->isModified(2));
    EXPECT_TRUE(f.area->isModified(0));
    f.area->clearModifyStatus(2);
    EXPECT_FALSE(f.area->isModified(2));
    // Without a number it clears the mark of A although C is the current snapshot, so it is not
    // limited to the current one.
    f.area->clearModifyStatus();
    EXPECT_FALSE(f.area->isModified(0));
}

TEST(SnapArea, ADropCopiesAfterTheGuardAndTheUsersYes)
{
    SnapForm f;
    ASSERT_NE(f.area, nullptr);
    SnapScript script;
    const QPoint onC = KXESnapArea::buttonRect(2).center();
    bool guardWas300 = false;
    // Called from within the move event further down, while the area's drag is still running; the
    // checks after moveTo see the state once the drag has ended.
    script.duringDrag = [&](QDrag* drag) {
        EXPECT_EQ(KXESnapArea::decodeSnap(drag->mimeData()), 0);
        // The data carries the snapshot's letter, which decodeSnap turns back into a number: "A"
        // gives 0.
        EXPECT_EQ(drag->mimeData()->data("KXE/editorwidgets/snap"), "A");
        // The guard is a 300 ms timer started with the drag; drops are ignored while it runs. Only
        // noted here and checked after the drag.
        guardWas300 = timerInterval(f.area, f.area->dragTimer()) == 300;
        // A jerk of the mouse right after the click copies nothing.
        dropAt(f.area, drag->mimeData(), onC);
        EXPECT_TRUE(script.asked.isEmpty());
        // Fires the timer by hand instead of waiting. A timer id of 0 afterwards means that the
        // guard is off and drops count.
        fireTimer(f.area, f.area->dragTimer());
        EXPECT_EQ(f.area->dragTimer(), 0);
        EXPECT_TRUE(enterWith(f.area, drag->mimeData(), onC));
        QDragMoveEvent move(QPoint(onC), Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.area, &move);
        EXPECT_TRUE(move.isAccepted());
        // The frame follows the button under the mouse, here C.
        EXPECT_EQ(f.area->dropFrame(), 2);
        // Both drops ask, but only the one answered Yes copies: two questions and one copy are
        // expected at the end.
        script.answer = QMessageBox::No;
        dropAt(f.area, drag->mimeData(), onC);
        script.answer = QMessageBox::Yes;
        dropAt(f.area, drag->mimeData(), onC);
        // Onto its own button, or beside the buttons: nothing.
        dropAt(f.area, drag->mimeData(), KXESnapArea::buttonRect(0).center());
        dropAt(f.area, drag->mimeData(), QPoint(5, 5));
    };
    pressAt(f.area, Qt::LeftButton, KXESnapArea::buttonRect(0).center());
    // Three pixels with the button held are enough to start the drag.
    moveTo(f.area, KXESnapArea::buttonRect(0).center() + QPoint(3, 0));
    EXPECT_EQ(script.drags, 1);
    EXPECT_TRUE(guardWas300);
    const QString question = "Snap Copy|Copying data from A to C.\nAre you sure?";
    EXPECT_EQ(script.asked, (QStringList{question, question}));
    // One confirmed copy sends both signals, one from each end's view. Source and target are the
    // same area here, so both name it.
    EXPECT_EQ(f.copies, (QList<QVariantList>{{"to", 0, 2, f.self()}, {"from", 0, f.self(), 2}}));
    EXPECT_EQ(f.area->dropFrame(), -1) << "the drag is over";

    // In edit mode no drag starts.
    f.host.editMode = true;
    pressAt(f.area, Qt::LeftButton, KXESnapArea::buttonRect(1).center());
    moveTo(f.area, KXESnapArea::buttonRect(1).center() + QPoint(3, 0));
    EXPECT_EQ(script.drags, 1);
}

TEST(SnapArea, TheContextMenuOffersTheOtherSnapshotsInOrder)
{
    SnapForm f;
    ASSERT_NE(f.area, nullptr);
    f.form->show();
    const auto menuAt = [&](const QPoint& at) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, f.area->mapToGlobal(at));
        QCoreApplication::sendEvent(f.area, &e);
    };
    menuAt(KXESnapArea::buttonRect(2).center());
    // The menu is already there when the event returns and does not block, so the test can read
    // its entries while it is open.
    QMenu* menu = f.area->contextMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{"Copying data from C to A", "Copying data from C to B", "Copying data from C to D"}));
    // Entries skip the source, so position and snapshot number differ: the third entry, index 2,
    // copies from 2 to snapshot 3.
    menu->actions().at(2)->trigger();
    EXPECT_EQ(f.copies, (QList<QVariantList>{{"to", 2, 3, f.self()}, {"from", 2, f.self(), 3}}));
    menu->close();

    menuAt(QPoint(5, 5));
    // Beside the buttons there is no source to copy from, so no menu is made and the earlier one
    // is no longer returned.
    EXPECT_EQ(f.area->contextMenu(), nullptr);
    f.host.editMode = true;
    menuAt(KXESnapArea::buttonRect(1).center());
    EXPECT_EQ(f.area->contextMenu(), nullptr) << "edit mode";
}
