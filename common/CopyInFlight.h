#pragma once
// A copy into a folder made on a thread of its own while the thread that
// started it goes on with work that only reads what the copy brings: that work
// reads each file under the destination from its namesake under the source,
// which holds the same bytes once the copy is done. Whatever would write into
// the folder or tell a listener waits for the copy first (awaitCurrent), so
// that nothing outside the reads sees the destination half made.
// Owned and finished by the thread that made it; the copy itself must touch
// nothing of that thread's but what it was given.

#include <QString>

#include <functional>
#include <thread>

class CopyInFlight {
public:
    // Starts `copy`, which returns whether it made the destination whole. When
    // no thread can be started the copy is made here, before the constructor
    // returns.
    CopyInFlight(const QString& destination, const QString& source, std::function<bool()> copy);
    ~CopyInFlight();
    CopyInFlight(const CopyInFlight&) = delete;
    CopyInFlight& operator=(const CopyInFlight&) = delete;

    // Waits for the copy (once; later calls give the same answer): whether it
    // made the destination whole. From then on this thread reads the
    // destination itself.
    bool finish();

    // The file this thread reads for `path`: its namesake under the source
    // while a copy this thread started runs, else the path itself.
    [[nodiscard]] static QString readPath(const QString& path);
    // Waits for the copy this thread started, if one runs.
    static void awaitCurrent();

private:
    QString m_destination;
    QString m_source;
    std::function<bool()> m_copy;
    std::thread m_thread;
    bool m_copied = false;
    bool m_finished = false;
    CopyInFlight* m_outer = nullptr;
};
