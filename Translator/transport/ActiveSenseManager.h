#pragma once
#include <QtGlobal>

#include <atomic>
#include <memory>

class DeviceInterface;
class DeviceInterfaceOwner;
class KeepAliveThread;
class TickSource;

// The keep-alive of one device interface. It counts ticks (200 ms in the
// product) since a frame was last sent to the device and since data last came
// from it: after 50 idle ticks it sends a keep-alive request, after 150
// silent ticks it asks for the device manager's removal.
//
// A device that is sent requests it does not answer (changes sent without an
// answer, as a held control sends them) is never idle and yet stays silent:
// after 50 silent ticks it is sent a keep-alive all the same, once every 50
// ticks, so that a stream of such requests cannot make it look lost.
//
// The counts are kept as the ticks at which they last started, and they run
// on the keep-alive thread that every device of the same tick source shares
// (see KeepAliveThread), which sleeps until the next tick at which one of
// them comes due: waking on every tick only to count would cost 64 devices
// 320 wakes a second.
class ActiveSenseManager {
public:
    static constexpr int kTickMs = 200;
    static constexpr int kKeepAliveTicks = 50;
    static constexpr int kCheckTicks = 150;

    // Counts from now on. ticks paces the counts (not owned, must outlive this
    // object); null: the process's own source, a tick every kTickMs.
    ActiveSenseManager(DeviceInterfaceOwner* manager, DeviceInterface* deviceInterface, TickSource* ticks = nullptr);
    // Both return when no count runs and none will; stop may come first, so
    // that the owner can end the counts while other threads still reach this
    // object.
    ~ActiveSenseManager();
    Q_DISABLE_COPY_MOVE(ActiveSenseManager)

    void stop();

    // Both may be called from any thread; a reset that races with a tick only
    // shifts the next keep-alive or check by one tick.
    void resetKeepAlive();
    void resetCheck();

private:
    friend class KeepAliveThread;
    // The first tick after `after` at which a count is due.
    [[nodiscard]] quint64 nextDue(quint64 after) const;
    [[nodiscard]] bool isDue(quint64 now) const;
    // The first tick at which a keep-alive is due, idle or silent.
    [[nodiscard]] quint64 keepAliveDue() const;
    // The counts due at now, on the keep-alive thread.
    void tick(quint64 now);
    void tickKeepAlive(quint64 now);
    void tickCheck(quint64 now);

    DeviceInterfaceOwner* m_manager = nullptr;
    DeviceInterface* m_interface = nullptr;
    // The tick at which a frame last went to the device, and at which data
    // last came from it (or the check last ran out).
    std::atomic<quint64> m_lastSent{0};
    std::atomic<quint64> m_lastHeard{0};
    // The tick at which the last keep-alive went to a silent device.
    std::atomic<quint64> m_lastProbe{0};
    std::shared_ptr<KeepAliveThread> m_thread;
    TickSource* m_ticks = nullptr;
};
