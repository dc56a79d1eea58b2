#pragma once
// Beside the manager's other requests, so that its handlers build them
// without reaching into the file work that runs the firmware sequences.

#include <DevSeqData.h>

#include <QString>
#include <memory>

// The request of updateFirmware / recoverFirmware: the full path of the
// package's firmware description.
class DSDFirmPath : public DevSeqData {
public:
    DSDFirmPath() = default;
    explicit DSDFirmPath(const QString& descriptionPath) : path(descriptionPath) {}
    ~DSDFirmPath() override;
    QString path;

protected:
    DSDFirmPath(const DSDFirmPath&) = default;
};

class DSDFirmUpdate : public DSDFirmPath {
public:
    using DSDFirmPath::DSDFirmPath;
    ~DSDFirmUpdate() override;
    [[nodiscard]] bool clone(std::unique_ptr<DevSeqData>& copy) const override;
};

class DSDRecoveryFirm : public DSDFirmPath {
public:
    using DSDFirmPath::DSDFirmPath;
    ~DSDRecoveryFirm() override;
    [[nodiscard]] bool clone(std::unique_ptr<DevSeqData>& copy) const override;
};
