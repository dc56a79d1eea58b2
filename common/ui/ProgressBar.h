#pragma once
// Two bars of the program's own. ProgressBar shows a proportional bar, or
// moving slanted stripes while the progress is unknown (negative) or has
// stalled for the delay active time. LengthProgressBar is a level display: a
// green column that grows from the bottom. GUI thread.
//
// The stripe and stall timers are child QTimers named "busyTimer" (30 ms) and
// "delayTimer" (single shot, delay active time in seconds).

#include <QFrame>
#include <QProgressBar>

class QTimer;

class ProgressBar : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY(ProgressBar)
    Q_PROPERTY(int total READ total WRITE setTotal)
    Q_PROPERTY(int progress READ progress WRITE setProgress)
    Q_PROPERTY(int delayActiveTime READ delayActiveTime WRITE setDelayActiveTime)
public:
    explicit ProgressBar(QWidget* parent = nullptr, const QString& name = QString());
    ~ProgressBar() override;

    [[nodiscard]] int total() const { return m_total; }
    [[nodiscard]] int progress() const { return m_progress; }
    [[nodiscard]] int delayActiveTime() const { return m_delayActiveTime; }
    // True from the moment the stall timer fired until the next new progress.
    [[nodiscard]] bool isStalled() const { return m_stalled; }
    [[nodiscard]] int stripeOffset() const { return m_stripeOffset; }

    // Ignored when negative or unchanged; lowers the progress to it.
    virtual void setTotal(int total);
    // Seconds without new progress after which the stripes show; 0 (or less)
    // switches the stall detection off.
    virtual void setDelayActiveTime(int seconds);

public slots:
    // A negative value shows the stripes at once; values above the total are
    // lowered to it.
    virtual void setProgress(int progress);

protected:
    virtual void drawBar(QPainter* painter, const QRect& rect, const QColor& colour);
    virtual void drawBusy(QPainter* painter, const QRect& rect, const QColor& colour);
    void paintEvent(QPaintEvent* event) override;

private:
    void busyTick();
    void delayTick();
    void startBusy();

    int m_total = 100;
    int m_progress = 0;
    int m_stripeOffset = 0;
    QTimer* m_busyTimer;
    QTimer* m_delayTimer;
    int m_delayActiveTime = 0;
    bool m_stalled = false;
};

class LengthProgressBar : public QProgressBar {
    Q_OBJECT
    Q_DISABLE_COPY(LengthProgressBar)
public:
    explicit LengthProgressBar(QWidget* parent = nullptr, const QString& name = QString());
    ~LengthProgressBar() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
