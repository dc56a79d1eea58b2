#pragma once
// Tells when the system's network adapters or their IPv4 addresses change
// (an adapter plugged in, a simulator's adapter made, an address given), so
// that the adapter list is read again. It only listens to the kernel's
// routing messages: it opens no port and starts nothing on any network.
// Without a routing socket (not Linux, or refused) it stays silent. GUI
// thread.

#include <QObject>

class QSocketNotifier;

class AdapterWatch final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(AdapterWatch)
public:
    explicit AdapterWatch(QObject* parent = nullptr);
    ~AdapterWatch() override;

    [[nodiscard]] bool isWatching() const { return m_socket >= 0; }

signals:
    // Once per burst of messages, from the event loop.
    void adaptersChanged();

private:
    void readMessages();

    int m_socket = -1;
    QSocketNotifier* m_notifier = nullptr;
};
