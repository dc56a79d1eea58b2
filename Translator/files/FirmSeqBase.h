#pragma once
// What the firmware update and the firmware recovery share: their request
// data, the reply checks, the commands that put a device into and out of its
// update mode and reboot it, the result reports and the resolution of package
// files.

#include "FirmUpdateDesc.h"

#include <DevSeq.h>
#include <DevSeqData.h>
#include <WinTypes.h>

#include <QString>

class DSDReceiveMsg;

// The request of updateFirmware / recoverFirmware: the full path of the
// package's firmware description.
class DSDFirmPath : public DevSeqData
{
public:
    DSDFirmPath() = default;
    explicit DSDFirmPath(const QString &descriptionPath) : path(descriptionPath) {}
    ~DSDFirmPath() override;
    QString path;

protected:
    DSDFirmPath(const DSDFirmPath &) = default;
};

class DSDFirmUpdate : public DSDFirmPath
{
public:
    using DSDFirmPath::DSDFirmPath;
    ~DSDFirmUpdate() override;
    [[nodiscard]] bool clone(std::unique_ptr<DevSeqData> &copy) const override;
};

class DSDRecoveryFirm : public DSDFirmPath
{
public:
    using DSDFirmPath::DSDFirmPath;
    ~DSDRecoveryFirm() override;
    [[nodiscard]] bool clone(std::unique_ptr<DevSeqData> &copy) const override;
};

// Reply checks: a reply that timed out, has another parameter count, a missing
// parameter or another parameter type fails.
[[nodiscard]] bool checkModeReply(const DevSeqData *data);
// Status 0x80000201 (no such file on the device) passes.
[[nodiscard]] bool checkDigestReply(const DevSeqData *data);
[[nodiscard]] bool checkWriteReply(const DevSeqData *data);
// Two upper-case hex digits per byte.
[[nodiscard]] QString hexText(const QByteArray &bytes);

// The command GUIDs under which the two sequences report.
KX_DEFINE_GUID(kFirmUpdateGuid, 0x053A60D0, 0x57A9, 0x46AF, 0x83, 0x5A, 0xAE, 0xFB, 0x46, 0x1F, 0x89, 0xBB);
KX_DEFINE_GUID(kRecoveryFirmGuid, 0x50763AAC, 0xBD53, 0x4D46, 0xB8, 0xD5, 0x79, 0x07, 0x7D, 0x8F, 0x4C, 0xE2);

class FirmSeqBase : public DevSeq
{
public:
    FirmSeqBase(DeviceManager *owner, const GUID &requestGuid, const GUID &commandGuid);
    ~FirmSeqBase() override;

    // Sends the result record to the document under the device's main unit.
    void report(quint32 result, int progress, const QString &text);
    // "Internal error. (translator 0x80SS00CC)" with the state and code.
    [[nodiscard]] QString internalErrorText(int code) const;

protected:
    enum class Prepared { Loaded, NotLoaded, Outside };

    // Loads the description named by data for the device's model into desc.
    // Outside: an entry names a package file that does not resolve inside the
    // package folder.
    Prepared prepare(const DevSeqData *data, FirmUpdateDesc &desc);
    // The local file of an entry: the package folder, src and name joined with
    // "/"; empty when it leaves the package folder.
    [[nodiscard]] QString localPath(const FirmUpdateDescData &entry) const;
    bool sendUpdateMode(quint8 mode);
    // False when the reboot command could not be built or sent.
    bool sendReboot();
    // Reads the whole file and sends it with the write-file command; false
    // when the file is missing, empty or unreadable, or nothing could be sent.
    bool sendFile(const QString &local, const QString &device);
    void reportFailure(int code);
    void reportPreparedFailure(Prepared prepared);

    QString m_folder;

private:
    GUID m_command;
};

// Makes the two sequences the factory's for their request codes.
void registerFirmwareSequences();
