#pragma once
// The main thread's time for the steps of the online synchronisations,
// shared out by turns of its event loop.
//
// Every device goes online in a sequence of its own, and the devices of one
// request answer each step at nearly the same moment, so that one pass of the
// sequencer would run every device's step without the event loop coming
// round: the direction check (marking the units, which writes their memory
// files, and digesting the files) takes some 2.5 ms a device and the
// transfer's file steps about a millisecond, and with many devices the
// window stops answering. A step asks mayRun first; the first of a turn always runs, later
// ones while the turn's clock (started by the turn's first step) stays under
// the budget. A step that may not run waits: at the end of the turn (the
// event loop has come round) every waiting step still wanted is handed back
// to its sequence, which asks again.
//
// GUI thread only.

#include <DevSeqData.h>

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

// The event data that hands a waiting step back to its sequence, with the
// ticket the sequence waits for.
class DSDOnlineTurn final : public DevSeqData {
public:
    explicit DSDOnlineTurn(quint64 ticket) : ticket(ticket) {}
    [[nodiscard]] bool clone(std::unique_ptr<DevSeqData>& copy) const override;

    quint64 ticket;
};

class DevSeqOnlineTurns {
public:
    // Posts the end of the turn: fn is to run once the event loop has come
    // round. Empty: a zero timer of the GUI thread.
    using TurnEndPost = std::function<void(std::function<void()> fn)>;

    explicit DevSeqOnlineTurns(int budgetMs, TurnEndPost postTurnEnd = {});
    Q_DISABLE_COPY_MOVE(DevSeqOnlineTurns)

    // The instance every online sequence shares.
    static DevSeqOnlineTurns& shared();

    // Whether a step may run now; the first ask of a turn starts it.
    [[nodiscard]] bool mayRun();
    // Keeps a step that may not run until the end of the turn, then calls
    // release unless wanted has expired or no longer holds ticket.
    void wait(std::weak_ptr<quint64> wanted, quint64 ticket, std::function<void()> release);
    // A ticket no other wait has had.
    [[nodiscard]] quint64 nextTicket() { return ++m_lastTicket; }
    [[nodiscard]] int waitingCount() const { return int(m_waiting.size()); }

private:
    struct Waiting {
        std::weak_ptr<quint64> wanted;
        quint64 ticket;
        std::function<void()> release;
    };
    void endTurn();

    int m_budgetMs;
    TurnEndPost m_postTurnEnd;
    QObject m_context;
    QElapsedTimer m_turn;
    bool m_inTurn = false;
    quint64 m_lastTicket = 0;
    std::vector<Waiting> m_waiting;
};
