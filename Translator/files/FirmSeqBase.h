#pragma once
// What the firmware update and the firmware recovery share: their request
// data, the reply checks, the commands that put a device into and out of its
// update mode and reboot it, the result reports and the resolution of package
// files.

#include "FirmUpdateDesc.h"

#include <CommandGuids.h>
#include <DevSeq.h>
#include <DevSeqData.h>
#include <FirmRequests.h>
#include <WinTypes.h>

#include <QString>

// Reply checks: a reply that timed out, has another parameter count, a missing
// parameter or another parameter type fails. An update-mode answer passes
// only when it reports the device in the mode asked (its second parameter):
// one that says the device stayed out of its update mode is no success.
[[nodiscard]] bool checkModeReply(const DevSeqData* data, quint8 mode);
// Status 0x80000201 (no such file on the device) passes.
[[nodiscard]] bool checkDigestReply(const DevSeqData* data);
[[nodiscard]] bool checkWriteReply(const DevSeqData* data);
// Two upper-case hex digits per byte.
[[nodiscard]] QString hexText(const QByteArray& bytes);

// The command GUIDs under which the two sequences report.
inline constexpr GUID kFirmUpdateGuid = CommandGuid::UpdateFirmware;
inline constexpr GUID kRecoveryFirmGuid = CommandGuid::RecoverFirmware;

class FirmSeqBase : public DevSeq {
public:
    // requestCode starts the sequence; leaveState is the state that waits for
    // the answer to leaving the update mode.
    FirmSeqBase(DeviceManager* owner, const GUID& requestGuid, const GUID& commandGuid, int requestCode,
                int leaveState);
    ~FirmSeqBase() override;

    int handle(int kind, int code, DevSeqData* data) final;

    // Sends the result record to the document under the device's main unit.
    // A run dropped before its final result (its device closed the
    // connection, the manager ended) gets the failure of DevSeq::drop, so
    // that the caller's last report is never "Updating".
    void report(quint32 result, int progress, const QString& text);
    // "Internal error. (translator 0x80SS00CC)" with the state and code.
    [[nodiscard]] QString internalErrorText(int code) const;
    [[nodiscard]] virtual int progress() const { return 0; }

protected:
    static constexpr quint32 kInProgress = 1;
    static constexpr quint32 kCompleted = 0;
    static constexpr quint32 kFailed = 0x80000000;
    static constexpr quint32 kAborted = 0x80000001;

    enum class Event { None, Start, Abort, ModeReply, DigestReply, WriteReply };
    enum class Prepared { Loaded, NotLoaded, Outside };

    // The step of an event in the current state; the abort and the answer in
    // the leave state are handled here.
    virtual void step(Event event, const DevSeqData* data) = 0;

    // Loads the description named by data for the device's model into desc;
    // reports the failure when it does not load.
    bool prepare(const DevSeqData* data, FirmUpdateDesc& desc);
    // Reports "Executing..." and asks for the update mode: state 1, or the
    // failure report and state 0.
    void enterUpdateMode();
    // The local file of an entry: the package folder, src and name joined with
    // "/"; empty when it leaves the package folder.
    // The answer to entering the update mode. A failed one is reported; a
    // device that answered at all may have entered the mode whatever its
    // answer said, so it is asked to leave it, while one that never answered
    // is not asked again.
    bool acceptModeReply(const DevSeqData* data);
    [[nodiscard]] QString localPath(const FirmUpdateDescData& entry) const;
    bool sendUpdateMode(quint8 mode);
    // Sends update mode 0 and waits for that many mode answers in the leave
    // state; state 0 when it cannot be sent.
    void leaveUpdateMode(int replies);
    // False when the reboot command could not be built or sent.
    bool sendReboot();
    // Sends the file with the write-file command, read piece by piece as it
    // goes; false when the file is missing, empty or unreadable, or nothing
    // could be sent.
    bool sendFile(const QString& local, const QString& device);
    // The text of a failed write: why the file could not be read, when that
    // was the cause, else the internal error of code.
    [[nodiscard]] QString writeFailureText(int code) const;
    // Reports the failure and leaves the update mode; errorExit with the
    // internal error of code (the state's, before leaving).
    void failAndLeave(const QString& text);
    void errorExit(int code);
    // Completion after the reboot: the result and the device manager's removal.
    void completeWithReboot();
    void reportFailure(int code);

    QString m_folder;

private:
    Prepared load(const DevSeqData* data, FirmUpdateDesc& desc);
    // Leaving the update mode on abort, unlike the device's first firmware
    // did, keeps an aborted device usable: it would otherwise stay in update
    // mode until rebooted.
    void abort();

    GUID m_command;
    // Whether the last sendFile handed a record to the transport.
    bool m_fileRecordStarted = false;
    int m_requestCode;
    int m_leaveState;
    int m_leaveReplies = 0;
};

// Makes the two sequences the factory's for their request codes.
void registerFirmwareSequences();
