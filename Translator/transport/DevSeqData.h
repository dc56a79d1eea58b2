#pragma once
#include <QtGlobal>

#include <memory>

// Base of every request and message object that travels to a device's
// request sequencer. The sequencer keeps a clone; whoever made the original
// hands it over with the dispatch and never touches it again.
class DevSeqData {
public:
    DevSeqData() = default;
    virtual ~DevSeqData();

    // A deep copy of the same class in copy. False only when memory runs
    // out; the base class has nothing to copy and gives no object.
    [[nodiscard]] virtual bool clone(std::unique_ptr<DevSeqData>& copy) const;

protected:
    DevSeqData(const DevSeqData&) = default;
    DevSeqData& operator=(const DevSeqData&) = default;
};
