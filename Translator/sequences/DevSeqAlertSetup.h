#pragma once
// Writes the project's alert setup to the amplifiers of one device, one after
// the other: the amplifier's security file is read first and the entered
// password compared with the one it holds; only then do its
// "ALRT_SETUP.DAT" and, when its description has an "Amp Status" memory,
// that memory's "ExBit" file go to the device, followed by the alert setup
// refresh. Every amplifier gets exactly one result, under
// "<device GUID>/<amplifier key>".
//
// The entered password is compared and never sent, logged or posted; the
// sequence drops it once the last amplifier is done.

#include "DevSeqSteps.h"

#include <RequestCodes.h>

#include <QString>
#include <QStringList>

// States: 0 idle or finished, 1 security file read sent, 2 "ALRT_SETUP.DAT"
// written, 3 "ExBit" written, 4 refresh sent.
class DevSeqSetAlert final : public DevSeqSteps<DevSeqSetAlert> {
public:
    static constexpr int kRequestCode = RequestCode::SetAlert;
    // The entered password is not the amplifier's.
    static constexpr quint32 kMismatch = 0x80000002;

    DevSeqSetAlert(DeviceManager* owner, const GUID& requestGuid);
    ~DevSeqSetAlert() override;

    [[nodiscard]] static int eventOf(int kind, int code);
    static const Table& table();

private:
    friend class DevSeqSteps<DevSeqSetAlert>;
    void start(DevSeqData* data);
    void abort(DevSeqData* data);
    void securityRead(DevSeqData* data);
    // A file-write reply in state 2 or 3: which file it names decides.
    void fileWritten(DevSeqData* data);
    void refreshed(DevSeqData* data);

    // Sends the security file read of the first amplifier that takes it;
    // those that do not get their failure. State 0 when none is left.
    void nextAmplifier();
    void sendSetupFile();
    void sendMemoryFile();
    void sendRefresh();
    // False, after every amplifier got "Internal error.", without the
    // device's interface.
    bool haveInterface();
    // The local file under the setup folder's "Devs/<device>/<key>/" part by
    // part; empty when there is no setup folder or a part is no plain name.
    [[nodiscard]] QString localFile(const QStringList& parts) const;
    // The memory of the current amplifier's description labelled
    // "Amp Status", the empty text for none; false when the amplifier record
    // or its description cannot be read.
    bool statusMemory(QString& memory) const;

    // Reports code for key and takes it off the list.
    void postFor(const QString& key, quint32 code, const QString& message);
    // Reports code for every amplifier still listed; the sequence ends.
    void failAll(quint32 code, const QString& message);
    void setupFailed();
    void ended();

    QStringList m_keys;
    QString m_currentKey;
    QString m_password;
    QString m_deviceFile;
    quint8 m_index = 0;
};
