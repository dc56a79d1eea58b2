#pragma once
// Helpers of the widget tests: stepping a widget's timers instead of waiting
// for them, answering modal windows, looking at rendered pixels and listing
// the widgets a dialog or a loaded form names.

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QStringList>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>

#include <functional>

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
