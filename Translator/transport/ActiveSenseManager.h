#pragma once
#include <QThread>

#include <atomic>
#include <memory>

class DeviceInterface;
class DeviceInterfaceOwner;
class TickSource;

// The keep-alive thread of one device interface. It counts ticks (200 ms in
// the product) since a frame was last sent to the device and since data last
// came from it: after 50 idle ticks it sends a keep-alive request, after 150
// silent ticks it asks for the device manager's removal.
class ActiveSenseManager : public QThread {
public:
    static constexpr int kTickMs = 200;
    static constexpr int kKeepAliveTicks = 50;
    static constexpr int kCheckTicks = 150;

    // Starts the thread at once. ticks paces it (not owned, must outlive this
    // object); null waits kTickMs per tick.
    ActiveSenseManager(DeviceInterfaceOwner* manager, DeviceInterface* deviceInterface, TickSource* ticks = nullptr);
    // Both return when the thread has ended; stop may come first, so that the
    // owner can end the thread while other threads still reach this object.
    ~ActiveSenseManager() override;
    Q_DISABLE_COPY_MOVE(ActiveSenseManager)

    void stop();

    // Both may be called from any thread; a reset that races with a tick only
    // shifts the next keep-alive or check by one tick.
    void resetKeepAlive();
    void resetCheck();

protected:
    void run() override;

private:
    void tickKeepAlive();
    void tickCheck();

    DeviceInterfaceOwner* m_manager = nullptr;
    DeviceInterface* m_interface = nullptr;
    std::atomic<int> m_keepAliveTicks{0};
    std::atomic<int> m_checkTicks{0};
    std::atomic<bool> m_running{true};
    // Set last by the thread, read after the wait: see Socket.
    std::atomic<bool> m_finished{false};
    std::unique_ptr<TickSource> m_ownTicks;
    TickSource* m_ticks = nullptr;
};
