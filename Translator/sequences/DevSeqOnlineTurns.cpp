#include "DevSeqOnlineTurns.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <new>
#include <utility>

namespace {

// Well under the 50 ms a user takes for a frozen window: a step that asks
// just before the budget is spent still runs whole (a device's direction
// check takes some 2.5 ms), and the windows' updates of the turn come on top.
constexpr int kSharedBudgetMs = 12;

} // namespace

bool DSDOnlineTurn::clone(std::unique_ptr<DevSeqData>& copy) const
{
    copy.reset(new (std::nothrow) DSDOnlineTurn(ticket));
    return copy != nullptr;
}

DevSeqOnlineTurns::DevSeqOnlineTurns(int budgetMs, TurnEndPost postTurnEnd)
    : m_budgetMs(budgetMs), m_postTurnEnd(std::move(postTurnEnd))
{
}

DevSeqOnlineTurns& DevSeqOnlineTurns::shared()
{
    static DevSeqOnlineTurns turns(kSharedBudgetMs);
    return turns;
}

bool DevSeqOnlineTurns::mayRun()
{
    if (!m_inTurn) {
        // Without an event loop no turn would ever end: nothing waits then.
        if (!m_postTurnEnd && (!QCoreApplication::instance() || !QThread::currentThread()->eventDispatcher()))
            return true;
        m_inTurn = true;
        m_turn.start();
        const auto end = [this] { endTurn(); };
        if (m_postTurnEnd)
            m_postTurnEnd(end);
        else
            QTimer::singleShot(0, &m_context, end);
        return true;
    }
    return m_turn.elapsed() < m_budgetMs;
}

void DevSeqOnlineTurns::wait(std::weak_ptr<quint64> wanted, quint64 ticket, std::function<void()> release)
{
    m_waiting.push_back(Waiting{std::move(wanted), ticket, std::move(release)});
}

void DevSeqOnlineTurns::endTurn()
{
    m_inTurn = false;
    // A release may ask again at once (a sequencer run inside it): what it
    // queues belongs to the next turn.
    std::vector<Waiting> waiting;
    waiting.swap(m_waiting);
    for (Waiting& entry : waiting) {
        const std::shared_ptr<quint64> wanted = entry.wanted.lock();
        if (wanted && *wanted == entry.ticket && entry.release)
            entry.release();
    }
}
