/*
 * Steps the meter streaming interval up or down with the processor load. ReqtimeAdjuster takes a
 * first sample when constructed, and each adjust asks its ProcessorLoad for the load since the
 * sample before. ProcStatLoad answers from the difference between two counter readings, so start
 * must come before next.
 */
#include "ReqtimeAdjuster.h"

#include <QFile>
#include <QTimerEvent>

ProcessorLoad::~ProcessorLoad() = default;

ProcStatLoad::ProcStatLoad(QString statFile) : m_file(std::move(statFile)) {}

ProcStatLoad::~ProcStatLoad() = default;

bool ProcStatLoad::read(quint64& busy, quint64& total) const
{
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // "cpu  user nice system idle iowait irq softirq steal ...": idle and
    // iowait are the time not spent working.
    const QList<QByteArray> fields = file.readLine(4096).simplified().split(' ');
    if (fields.size() < 5 || fields.at(0) != "cpu")
        return false;
    total = 0;
    quint64 idle = 0;
    for (qsizetype i = 1; i < fields.size(); ++i) {
        bool ok = false;
        const quint64 value = fields.at(i).toULongLong(&ok);
        if (!ok)
            return false;
        total += value;
        if (i == 4 || i == 5)
            idle += value;
    }
    busy = total - idle;
    return true;
}

bool ProcStatLoad::start()
{
    return read(m_busy, m_total);
}

bool ProcStatLoad::next(quint32& percent)
{
    quint64 busy = 0;
    quint64 total = 0;
    // A counter that went back would wrap the unsigned differences below. The stored sample is
    // left as it was.
    if (!read(busy, total) || total < m_total || busy < m_busy)
        return false;
    const quint64 spent = total - m_total;
    const quint64 worked = busy - m_busy;
    m_busy = busy;
    m_total = total;
    // 300 units passed with 240 worked give 80. Two equal readings give 0 instead of a division by
    // zero.
    percent = spent == 0 ? 0 : quint32(qMin<quint64>(100, worked * 100 / spent));
    return true;
}

ReqtimeAdjuster::ReqtimeAdjuster(std::unique_ptr<ProcessorLoad> load, bool ticking)
    : m_load(load ? std::move(load) : std::make_unique<ProcStatLoad>())
{
    m_measuring = m_load->start();
    if (m_measuring && ticking)
        m_timer = startTimer(kPeriodMs);
}

ReqtimeAdjuster::~ReqtimeAdjuster()
{
    if (m_timer)
        killTimer(m_timer);
}

quint32 ReqtimeAdjuster::nextInterval(quint32 loadPercent, quint32 current)
{
    // At load 85, 200 becomes 220, and anything above 980 is set to 1000. No load holds the
    // interval still except at its limits, 50 and 1000.
    if (loadPercent >= 80)
        return current > 980 ? 1000 : current + 20;
    if (loadPercent >= 60)
        return current > 990 ? 1000 : current + 10;
    return current < 60 ? 50 : current - 10;
}

void ReqtimeAdjuster::adjust()
{
    quint32 load = 0;
    if (!m_measuring || !m_load->next(load))
        return;
    m_lastLoad = load;
    const quint32 next = nextInterval(load, m_interval);
    if (next == m_interval)
        return;
    // Stored before the handler runs, because the handler's requests read interval().
    m_interval = next;
    if (m_updateReqtime)
        m_updateReqtime();
}

void ReqtimeAdjuster::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        adjust();
}
