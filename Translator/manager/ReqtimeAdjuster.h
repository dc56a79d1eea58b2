#pragma once
#include <QObject>
#include <functional>
#include <memory>

// The machine's processor load, sampled: each sample gives the load since
// the previous one.
class ProcessorLoad {
public:
    ProcessorLoad() = default;
    virtual ~ProcessorLoad();
    Q_DISABLE_COPY_MOVE(ProcessorLoad)

    // Takes the first sample; false when the load cannot be measured.
    virtual bool start() = 0;
    // Takes a new sample; false (nothing changed) when it cannot be read.
    virtual bool next(quint32& percent) = 0;
};

// The load of all processors from the kernel's counters in /proc/stat.
class ProcStatLoad : public ProcessorLoad {
public:
    explicit ProcStatLoad(QString statFile = QStringLiteral("/proc/stat"));
    ~ProcStatLoad() override;
    Q_DISABLE_COPY_MOVE(ProcStatLoad)

    bool start() override;
    bool next(quint32& percent) override;

private:
    bool read(quint64& busy, quint64& total) const;

    QString m_file;
    quint64 m_busy = 0;
    quint64 m_total = 0;
};

// Chooses the interval at which devices stream meter values from the load:
// every 3 s it moves between 50 and 1000 ms (200 to start), up under load,
// down when the machine is idle. GUI thread.
class ReqtimeAdjuster : public QObject {
public:
    static constexpr quint32 kStartMs = 200;
    static constexpr int kPeriodMs = 3000;

    // load null: the processors' own counters. The 3 s timer runs only when
    // the load can be measured, and when ticking (else the host calls
    // adjust); otherwise the interval stays at 200 ms.
    explicit ReqtimeAdjuster(std::unique_ptr<ProcessorLoad> load = nullptr, bool ticking = true);
    ~ReqtimeAdjuster() override;
    Q_DISABLE_COPY_MOVE(ReqtimeAdjuster)

    [[nodiscard]] quint32 interval() const { return m_interval; }
    [[nodiscard]] quint32 lastLoad() const { return m_lastLoad; }
    [[nodiscard]] bool isMeasuring() const { return m_measuring; }
    // Called when the interval changed.
    void setUpdateReqtime(std::function<void()> handler) { m_updateReqtime = std::move(handler); }
    // One step of the timer: a new sample and, when it moves, a new interval.
    void adjust();

    [[nodiscard]] static quint32 nextInterval(quint32 loadPercent, quint32 current);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    std::unique_ptr<ProcessorLoad> m_load;
    quint32 m_interval = kStartMs;
    quint32 m_lastLoad = 0;
    bool m_measuring = false;
    int m_timer = 0;
    std::function<void()> m_updateReqtime;
};
