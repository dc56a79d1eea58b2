#pragma once
// The request data that the Translator manager, the meter manager and the
// device managers build for their own requests. Each owns what it holds and
// clones deeply.

#include <DevSeqData.h>
#include <KXInfo.h>

#include <QString>
#include <memory>

// A parameter change: the document path of the parameter, by which the
// sequencer holds changes, and the 152-byte parameter record.
class DSDPrm : public DevSeqData {
public:
    DSDPrm() = default;
    DSDPrm(const QString& parameterPath, const tagKXPRM& parameter);
    ~DSDPrm() override;
    [[nodiscard]] bool clone(std::unique_ptr<DevSeqData>& copy) const override;

    // Bit 31 of the word at offset 144: send at once, with an answer.
    [[nodiscard]] bool isImmediate() const;

    QString path;
    std::unique_ptr<KXPrmInfo> record;
};

// Abort of the request with this GUID (braced text).
class DSDAbort : public DevSeqData {
public:
    DSDAbort() = default;
    explicit DSDAbort(const QString& guid) : requestGuid(guid) {}
    ~DSDAbort() override;
    [[nodiscard]] bool clone(std::unique_ptr<DevSeqData>& copy) const override;

    QString requestGuid;
};

// The clock setup to write to the device.
class DSDClock : public DevSeqData {
public:
    DSDClock() = default;
    explicit DSDClock(const tagKXCLOCK& setup);
    ~DSDClock() override;
    [[nodiscard]] bool clone(std::unique_ptr<DevSeqData>& copy) const override;

    std::unique_ptr<KXClockInfo> clock;
};

// A meter streaming request: duration (0 stops), interval and the meter key.
class DSDMeter : public DevSeqData {
public:
    DSDMeter() = default;
    DSDMeter(quint32 durationMs, quint32 intervalMs, const QString& meterKey)
        : duration(durationMs), interval(intervalMs), key(meterKey)
    {
    }
    ~DSDMeter() override;
    [[nodiscard]] bool clone(std::unique_ptr<DevSeqData>& copy) const override;

    quint32 duration = 0;
    quint32 interval = 0;
    QString key;
};

// The amplifier record whose channel labels are to be read.
class DSDGetChLabel : public DevSeqData {
public:
    DSDGetChLabel() = default;
    explicit DSDGetChLabel(const tagKXAMP& amplifier);
    ~DSDGetChLabel() override;
    [[nodiscard]] bool clone(std::unique_ptr<DevSeqData>& copy) const override;

    std::unique_ptr<KXAmpInfo> amp;
};
