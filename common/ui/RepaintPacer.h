#pragma once
// Keeps a widget whose content changes many times a second (a list that a
// search or a synchronisation fills, a progress bar) from repainting whole
// on every change: a change that comes less than intervalMs after the
// widget's last paint holds the widget's repaints back until that interval
// ends, and then one repaint shows everything that changed meanwhile. A
// change after a quiet interval paints at once, as without the pacer, so a
// lone change is never late; a burst paints about once an interval.
//
// Held back means the widget's updates are off (QWidget::setUpdatesEnabled),
// so Qt drops the repaints the changes ask for and turning updates on again
// repaints the whole widget: nothing is lost, and a paint Qt makes for its
// own reasons meanwhile (an expose, a grab) paints what is current. Input on
// the widget or a widget inside it (a click, a key, the wheel), a show, a
// resize, a scroll or a change of the selection shows everything at once,
// before the input is handled. The widgets inside (a list's index widgets)
// are held with it.
//
// A window itself is never held: one whose updates are off drops what it
// had to repaint and shows its old picture after; pace a widget inside it.
//
// Owned by the widget (its parent); GUI thread.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QAbstractItemView;
class QProgressBar;
class QWidget;

class RepaintPacer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(RepaintPacer)
public:
    // The least time between two paints of a widget while changes pour in:
    // about ten pictures a second, as fast as a reader follows a list.
    static constexpr int defaultIntervalMs = 100;

    // Paces target; call noteChange before each change of its content.
    explicit RepaintPacer(QWidget* target, int intervalMs = defaultIntervalMs);
    ~RepaintPacer() override;

    // Paces the view, its rows, header and scroll bars: the changes are those
    // its model announces, and a scroll or a change of the selection shows
    // at once. The view's model must be set and stay.
    static RepaintPacer* paceView(QAbstractItemView* view, int intervalMs = defaultIntervalMs);
    // Paces the progress bar's value.
    static RepaintPacer* paceProgress(QProgressBar* bar, int intervalMs = defaultIntervalMs);

    // The target's content is about to change: from here to the end of the
    // interval since its last paint, its repaints are held back.
    void noteChange();
    // Shows what is held back at once: the target repaints at the next turn.
    void flush();

    [[nodiscard]] bool holding() const { return m_holding; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchInput(QObject* object);

    QPointer<QWidget> m_target;
    // The widget whose paint the pace counts from: the target, or a view's
    // rows.
    QWidget* m_content = nullptr;
    int m_intervalMs;
    // Since the target's last paint; invalid before the first.
    QElapsedTimer m_sincePaint;
    // A child, named "release": the end of the interval that shows what is
    // held.
    QTimer m_release{this};
    bool m_holding = false;
};
