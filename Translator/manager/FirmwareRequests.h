#pragma once
// The request data of firmware update and recovery: the full path of the
// package's firmware description, as the command path gives it.

#include <DevSeqData.h>

#include <QString>
#include <memory>
#include <new>

class DSDFirmPath : public DevSeqData
{
public:
    DSDFirmPath() = default;
    explicit DSDFirmPath(const QString &descriptionPath) : path(descriptionPath) {}
    QString path;

protected:
    DSDFirmPath(const DSDFirmPath &) = default;
};

template <class Self>
class DSDFirmRequest : public DSDFirmPath
{
public:
    using DSDFirmPath::DSDFirmPath;
    [[nodiscard]] bool clone(std::unique_ptr<DevSeqData> &copy) const override
    {
        copy.reset(new (std::nothrow) Self(static_cast<const Self &>(*this)));
        return copy != nullptr;
    }
};

class DSDFirmUpdate final : public DSDFirmRequest<DSDFirmUpdate>
{
public:
    using DSDFirmRequest::DSDFirmRequest;
};

class DSDRecoveryFirm final : public DSDFirmRequest<DSDRecoveryFirm>
{
public:
    using DSDFirmRequest::DSDFirmRequest;
};
