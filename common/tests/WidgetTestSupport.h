#pragma once
// Helpers of the widget tests: stepping a widget's timers instead of waiting
// for them, answering modal windows, closing a modal window's owner inside its
// loop, looking at rendered pixels and listing the widgets a dialog or a
// loaded form names.

#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>

// The view as `reference` paints it, its own delegate put back after: the
// picture a delegate of the view's own must match.
inline QImage pictureWith(QAbstractItemView& view, QAbstractItemDelegate* reference)
{
    QAbstractItemDelegate* own = view.itemDelegate();
    view.setItemDelegate(reference);
    const QImage picture = view.grab().toImage();
    view.setItemDelegate(own);
    return picture;
}

// The view, once the event loop has followed its changes (layout, scroll
// bars), paints as `reference` does.
inline void expectPaintsAs(QAbstractItemView& view, QAbstractItemDelegate* reference)
{
    QCoreApplication::processEvents();
    const QImage own = view.grab().toImage();
    EXPECT_EQ(own, pictureWith(view, reference));
}

// Runs one tick of a running QTimer now, as if its interval had passed.
inline void fireTimer(QTimer* timer)
{
    ASSERT_TRUE(timer && timer->isActive());
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

// Hands the next modal window that opens to `answer` (once), from inside its
// event loop.
inline void answerNextModal(std::function<void(QWidget*)> answer)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer = std::move(answer)]() {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            answer(modal);
        }
    });
    poll->start(5);
}

// What the next modal window's loop saw when it deleted the window's owner.
struct OwnerGoneInLoop {
    QPointer<QWidget> owner;
    QPointer<QWidget> modal;
    bool reached = false;
    bool ownersChild = false;
};

// Deletes owner from inside the next modal window's own loop, as the program
// closes a window while a dialog of its is open.
inline std::shared_ptr<OwnerGoneInLoop> deleteOwnerInNextModal(QWidget* owner)
{
    auto seen = std::make_shared<OwnerGoneInLoop>();
    seen->owner = owner;
    answerNextModal([seen, owner](QWidget* modal) {
        seen->reached = true;
        seen->modal = modal;
        seen->ownersChild = modal->parentWidget() == owner;
        // Another window's modal is closed, so that the launcher returns
        // and the check names the fault.
        if (!seen->ownersChild) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        delete owner;
    });
    return seen;
}

// Once the launcher has returned: a modal window of the owner's opened, and
// it went with the owner.
inline ::testing::AssertionResult ownerWentWithItsDialog(const OwnerGoneInLoop& seen)
{
    if (!seen.reached)
        return ::testing::AssertionFailure() << "no modal window opened";
    if (!seen.ownersChild)
        return ::testing::AssertionFailure() << "the modal window was not the owner's";
    if (seen.owner || seen.modal)
        return ::testing::AssertionFailure() << "the owner or its modal window is still there";
    return ::testing::AssertionSuccess();
}

// One launcher of a folder's table: makes the owner (which the test then
// owns; null when the set-up failed) and opens the modal dialog from it.
struct OwnerGoneLauncher {
    const char* name;
    std::function<QWidget*()> owner;
    std::function<void(QWidget* owner)> open;
};

// Opens each launcher's dialog with its owner deleted inside the dialog's
// loop; each must return with both gone and nothing touched after.
inline void expectOwnersGoWithTheirDialogs(std::initializer_list<OwnerGoneLauncher> launchers)
{
    for (const OwnerGoneLauncher& launcher : launchers) {
        SCOPED_TRACE(launcher.name);
        QWidget* owner = launcher.owner();
        ASSERT_TRUE(owner);
        const std::shared_ptr<OwnerGoneInLoop> seen = deleteOwnerInNextModal(owner);
        launcher.open(owner);
        EXPECT_TRUE(ownerWentWithItsDialog(*seen));
    }
}

// Pixels of `image` inside `area` that have exactly `colour`.
inline int countColour(const QImage& image, const QRect& area, QColor colour)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += QColor(rgb.pixel(x, y)) == colour ? 1 : 0;
    return count;
}

// The object names of root's descendant widgets, sorted, once each; Qt's own
// inner widgets (named "qt_...") and unnamed ones left out. A form and the
// dialog built from it answer the same list.
inline QStringList namedWidgets(const QWidget& root)
{
    QStringList names;
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            names << w->objectName();
    }
    names.sort();
    names.removeDuplicates();
    return names;
}
