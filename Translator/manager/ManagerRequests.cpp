#include "ManagerRequests.h"

#include <cstddef>
#include <new>

namespace {

// The copy of a holder of one record; false when memory runs out.
template <class Holder>
bool copyHolder(const std::unique_ptr<Holder>& source, std::unique_ptr<Holder>& target)
{
    target.reset();
    if (!source)
        return true;
    target.reset(new (std::nothrow) Holder(*source->record()));
    return target != nullptr;
}

template <class Data>
bool cloneInto(std::unique_ptr<Data> made, std::unique_ptr<DevSeqData>& copy)
{
    copy = std::move(made);
    return copy != nullptr;
}

} // namespace

DSDPrm::DSDPrm(const QString& parameterPath, const tagKXPRM& parameter)
    : path(parameterPath), record(std::make_unique<KXPrmInfo>(parameter))
{
}

DSDPrm::~DSDPrm() = default;

bool DSDPrm::clone(std::unique_ptr<DevSeqData>& copy) const
{
    copy.reset();
    std::unique_ptr<DSDPrm> made(new (std::nothrow) DSDPrm);
    if (!made || !copyHolder(record, made->record))
        return false;
    made->path = path;
    return cloneInto(std::move(made), copy);
}

bool DSDPrm::isImmediate() const
{
    // The word at offset 144 (the shared record's select member) is the
    // request's flags word on this road.
    static_assert(offsetof(tagKXPRM, select) == 144, "the flags word of a parameter request is at 144");
    return record && (record->record()->select & 0x80000000u) != 0;
}

DSDAbort::~DSDAbort() = default;

bool DSDAbort::clone(std::unique_ptr<DevSeqData>& copy) const
{
    return cloneInto(std::unique_ptr<DSDAbort>(new (std::nothrow) DSDAbort(requestGuid)), copy);
}

DSDClock::DSDClock(const tagKXCLOCK& setup) : clock(std::make_unique<KXClockInfo>(setup)) {}

DSDClock::~DSDClock() = default;

bool DSDClock::clone(std::unique_ptr<DevSeqData>& copy) const
{
    copy.reset();
    std::unique_ptr<DSDClock> made(new (std::nothrow) DSDClock);
    return made && copyHolder(clock, made->clock) && cloneInto(std::move(made), copy);
}

DSDMeter::~DSDMeter() = default;

bool DSDMeter::clone(std::unique_ptr<DevSeqData>& copy) const
{
    return cloneInto(std::unique_ptr<DSDMeter>(new (std::nothrow) DSDMeter(duration, interval, key)), copy);
}

DSDGetChLabel::DSDGetChLabel(const tagKXAMP& amplifier) : amp(std::make_unique<KXAmpInfo>(amplifier)) {}

DSDGetChLabel::~DSDGetChLabel() = default;

bool DSDGetChLabel::clone(std::unique_ptr<DevSeqData>& copy) const
{
    copy.reset();
    std::unique_ptr<DSDGetChLabel> made(new (std::nothrow) DSDGetChLabel);
    return made && copyHolder(amp, made->amp) && cloneInto(std::move(made), copy);
}
