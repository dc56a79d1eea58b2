#include "RestartWatch.h"

#include "GuidPath.h"
#include "SharedGuids.h"

#include <QDeadlineTimer>

#include <utility>

namespace {
constexpr DWORD resultCompleted = 0;
} // namespace

CRestartWatch::CRestartWatch(QObject* parent, std::function<qint64()> now) : QObject(parent), m_now(std::move(now))
{
    m_timer.setInterval(searchEveryMs);
    connect(&m_timer, &QTimer::timeout, this, &CRestartWatch::tick);
}

QString CRestartWatch::keyOf(const QString& deviceGuid)
{
    // Paths carry GUID texts in either case: the GUID's value counts.
    GUID id{};
    return stringToGuid(deviceGuid, id) ? guidToString(id) : deviceGuid;
}

qint64 CRestartWatch::now() const
{
    return m_now ? m_now() : QDeadlineTimer::current().deadline();
}

void CRestartWatch::resultArrived(const QString& path, const GUID& request, DWORD result)
{
    if (result != resultCompleted || (request != DocGuid::UpdateFirmware && request != DocGuid::RecoverFirmware))
        return;
    m_restarts.insert(keyOf(firstPathPart(path)), Restart{now(), false});
}

bool CRestartWatch::expectedLoss(const QString& deviceGuid)
{
    const auto it = m_restarts.find(keyOf(deviceGuid));
    if (it == m_restarts.end())
        return false;
    // An update that found every file current sends no reboot: a loss long
    // after it is no restart.
    if (it->lost || now() - it->since > (it->returned ? restartLagMs : lossWithinMs)) {
        m_restarts.erase(it);
        return false;
    }
    it->lost = true;
    it->since = now();
    m_timer.start();
    emit searchWanted();
    return true;
}

void CRestartWatch::deviceFound(const QString& deviceGuid)
{
    const auto it = m_restarts.find(keyOf(deviceGuid));
    // Found before its loss, the device still has its restart to come; found
    // after its first loss, it may still have it.
    if (it != m_restarts.end() && it->lost) {
        if (it->returned)
            m_restarts.erase(it);
        else
            *it = Restart{now(), false, true};
    }
    if (!prune())
        m_timer.stop();
}

void CRestartWatch::tick()
{
    if (prune())
        emit searchWanted();
    else
        m_timer.stop();
}

bool CRestartWatch::prune()
{
    bool stillLost = false;
    for (auto it = m_restarts.begin(); it != m_restarts.end();) {
        const qint64 within = it->lost ? searchForMs : it->returned ? restartLagMs : lossWithinMs;
        if (now() - it->since > within) {
            it = m_restarts.erase(it);
            continue;
        }
        stillLost = stillLost || it->lost;
        ++it;
    }
    return stillLost;
}
