#pragma once
// The restarts the program asked for: a device that completed a firmware
// update or a recovery reboots at once, and its device manager is removed,
// so that the device goes lost and is found again from scratch. That loss
// is expected: it raises no alarm, and the program searches for the device
// until it answers again (it takes a while to boot), instead of waiting for
// the user's Refresh. GUI thread.

#include "WinTypes.h"

#include <QHash>
#include <QObject>
#include <QTimer>

#include <functional>

class CRestartWatch : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(CRestartWatch)
public:
    // now: a monotonic clock in milliseconds, the steady clock without one.
    explicit CRestartWatch(QObject* parent = nullptr, std::function<qint64()> now = {});

    // How long after its completed update a device's loss still counts as
    // the restart, how often a restarting device is searched for, and for
    // how long after its loss.
    static constexpr qint64 lossWithinMs = 15000;
    static constexpr int searchEveryMs = 4000;
    static constexpr qint64 searchForMs = 120000;
    // A device answers its reboot before it restarts, up to a second later
    // (its manager goes on the answer): found again within this while, it
    // is still to restart once.
    static constexpr qint64 restartLagMs = 5000;

    // A request result for the device of path (its first part): a completed
    // firmware update or recovery expects that device's restart.
    void resultArrived(const QString& path, const GUID& request, DWORD result);
    // The device went lost: true when that is the restart it expects, which
    // then searches for it at once and again every searchEveryMs.
    bool expectedLoss(const QString& deviceGuid);
    // The device answers again (any state but lost): its restart is over,
    // unless this is its first return, before a restart that lags.
    void deviceFound(const QString& deviceGuid);
    // Searches again while a restarted device is still lost; drops the
    // expectations that ran out. The timer runs it; tests step it.
    void tick();

    [[nodiscard]] bool searching() const { return m_timer.isActive(); }

signals:
    // Ask the Translator to search for devices.
    void searchWanted();

private:
    struct Restart {
        qint64 since = 0;
        bool lost = false;
        // Found again once since the update: the next loss is its restart.
        bool returned = false;
    };
    [[nodiscard]] static QString keyOf(const QString& deviceGuid);
    [[nodiscard]] qint64 now() const;
    // Drops the expectations that ran out; true while a restarted device is
    // still lost.
    bool prune();

    std::function<qint64()> m_now;
    QHash<QString, Restart> m_restarts;
    QTimer m_timer;
};
