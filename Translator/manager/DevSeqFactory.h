#pragma once
#include <WinTypes.h>

#include <functional>
#include <memory>

class DevSeq;
class DeviceManager;

// Where the sequencer finds the device sequence of each of its event
// numbers (1 to 55 for requests, 59 to 66 for the device's notifications;
// the held parameter changes of event 57 use event 13's). The sequence
// library enters its classes here when it is loaded; an event without one
// drops its requests as if the sequence could not be made.
//
// Makers are entered before any device manager exists and read on the GUI
// thread only.
class DevSeqFactory {
public:
    using Maker = std::function<std::unique_ptr<DevSeq>(DeviceManager*, const GUID&)>;

    static constexpr int kEventCount = 67;

    // An empty maker removes the event's sequence.
    static void setMaker(int event, Maker maker);
    [[nodiscard]] static bool hasMaker(int event);
    // Null when the event has no sequence or it cannot be made.
    [[nodiscard]] static std::unique_ptr<DevSeq> make(int event, DeviceManager* owner, const GUID& requestGuid);
};
