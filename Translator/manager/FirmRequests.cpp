#include "FirmRequests.h"

#include <new>

DSDFirmPath::~DSDFirmPath() = default;
DSDFirmUpdate::~DSDFirmUpdate() = default;
DSDRecoveryFirm::~DSDRecoveryFirm() = default;

bool DSDFirmUpdate::clone(std::unique_ptr<DevSeqData>& copy) const
{
    copy.reset(new (std::nothrow) DSDFirmUpdate(*this));
    return copy != nullptr;
}

bool DSDRecoveryFirm::clone(std::unique_ptr<DevSeqData>& copy) const
{
    copy.reset(new (std::nothrow) DSDRecoveryFirm(*this));
    return copy != nullptr;
}
