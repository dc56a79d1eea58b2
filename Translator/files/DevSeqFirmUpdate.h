#pragma once
#include "FirmSeqBase.h"

#include <QMap>
#include <QStringList>
#include <memory>

// One file of a firmware update: where it lies in the package, where it goes
// on the device and the digest the device reported for it.
class FirmUpdateMsg {
public:
    virtual ~FirmUpdateMsg() = default;
    QString src;
    QString localPath;
    QString devicePath;
    QString deviceDigest; // upper-case hex, empty until reported
};

// The firmware update: the device goes into its update mode, reports the
// digest of every file of the package's description (in description order,
// the program last), receives the files whose digest differs (in name order)
// and reboots. States: 0 idle or ended, 1 update mode asked, 2 digests
// asked, 3 files being written, 4 leaving the update mode.
class DevSeqFirmUpdate : public FirmSeqBase {
public:
    DevSeqFirmUpdate(DeviceManager* owner, const GUID& requestGuid);
    ~DevSeqFirmUpdate() override;

    // A digest reply for a path of no file still pending asks again, and a
    // write reply for another path than that of the file sent sends the file
    // again; after this many such replies in a row the update fails.
    static constexpr int kMaxUnmatchedReplies = 3;

    [[nodiscard]] int progress() const override;

private:
    void step(Event event, const DevSeqData* data) override;
    void start(const DevSeqData* data);
    void onModeReply(const DevSeqData* data);
    void onDigestReply(const DevSeqData* data);
    void onWriteReply(const DevSeqData* data);
    bool sendDigestRequest();
    // False, the update ended, when a package file cannot be read.
    bool buildTransferList();
    void completeWithoutTransfer();
    bool sendNextFile();
    // Counts a reply that named answered instead of asked; false, the update
    // ended with the error, once there were too many in a row.
    bool tolerateUnmatched(const QString& answered, const QString& asked);
    // The first file still waiting for its digest whose device path is
    // path; empty when none.
    [[nodiscard]] QString pendingOfDevicePath(const QString& path) const;
    [[nodiscard]] QString devicePathOf(const QString& name) const;

    QMap<QString, std::shared_ptr<FirmUpdateMsg>> m_files;
    QStringList m_pending;
    QStringList m_transfer;
    int m_total = 0;
    int m_unmatched = 0;
};
