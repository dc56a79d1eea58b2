#pragma once
// The alert files a device keeps per amplifier under "g:\AMPnn\ALERT\": the
// security file that holds the alert password (scrambled XML, root
// "AlertSecurity" with one "Password" element whose "Pass" attribute is the
// password) and the alert setup file, which the project keeps a copy of.
//
// The password is a secret the device needs back in the clear, so it lives
// only inside the scrambled file and in the request; it is never logged.

#include "DevSeqSteps.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The scrambled security file holding password; false when it cannot be
// built or does not unscramble again.
bool packAlertSecurity(const QString& password, QByteArray& packed);
// The password of a scrambled security file: false when it does not
// unscramble, is no XML or its root is not "AlertSecurity"; the empty text
// when there is no "Password" element or it has no "Pass".
bool unpackAlertSecurity(const QByteArray& packed, QString& password);

// The unit's file "g:\AMPnn\ALERT\<file>"; false for a key the device does not
// have.
bool alertFilePath(const DeviceManager* owner, const QString& key, const char* file, QString& path);

enum class AlertVerdict { Match, Mismatch, Failed };

// Compares entered with the password of a security-file read reply of
// filePath; a unit without the file has the empty password. exact wants a
// good reply of exactly status, path and contents, and a refusal with its
// status alone; otherwise at least three parameters either way.
[[nodiscard]] AlertVerdict verifyAlertPassword(const DevSeqData* data, const QString& filePath, const QString& entered,
                                               bool exact);

// What the check and the setup copy share: one file of the unit read, then
// the reply judged. States: 0 idle or finished, 1 waiting for the file; a
// start while waiting does nothing.
template <class Self>
class DevSeqAlertRead : public DevSeqSteps<Self> {
public:
    using Table = typename DevSeqSteps<Self>::Table;
    using DevSeqSteps<Self>::DevSeqSteps;

    [[nodiscard]] static int eventOf(int kind, int code);
    static const Table& table();

protected:
    // Sends the read of the unit's file; false when the unit is unknown or
    // the command did not leave.
    bool sendRead(const QString& key, const char* file);

    quint8 m_index = 0;
    QString m_filePath;
};

// Checks an entered password against the one the unit's security file holds.
class DevSeqCheckAlert final : public DevSeqAlertRead<DevSeqCheckAlert> {
public:
    static constexpr int kRequestCode = 24;

    DevSeqCheckAlert(DeviceManager* owner, const GUID& requestGuid);
    ~DevSeqCheckAlert() override;

protected:
    [[nodiscard]] QString resultPath() const override;
    [[nodiscard]] GUID resultGuid() const override;

private:
    friend class DevSeqAlertRead<DevSeqCheckAlert>;
    friend class DevSeqSteps<DevSeqCheckAlert>;
    void start(DevSeqData* data);
    void replied(DevSeqData* data);

    QString m_password;
};

// Copies the unit's alert setup file into the project's setup folder.
class DevSeqGetAlert final : public DevSeqAlertRead<DevSeqGetAlert> {
public:
    static constexpr int kRequestCode = 26;

    DevSeqGetAlert(DeviceManager* owner, const GUID& requestGuid);
    ~DevSeqGetAlert() override;

protected:
    [[nodiscard]] QString resultPath() const override;
    [[nodiscard]] GUID resultGuid() const override;

private:
    friend class DevSeqAlertRead<DevSeqGetAlert>;
    friend class DevSeqSteps<DevSeqGetAlert>;
    void start(DevSeqData* data);
    void replied(DevSeqData* data);
    bool store(DevSeqData* data) const;

    QString m_deviceKey;
};

// Changes the alert password of several units, one after the other, each only
// once the entered current password matched its security file. One result
// per unit key. States: 0 idle or finished, 1 waiting for the current unit's
// file, 2 for its write.
class DevSeqSetAlertPassword final : public DevSeqSteps<DevSeqSetAlertPassword> {
public:
    static constexpr int kRequestCode = 25;
    // The entered current password is not the unit's.
    static constexpr quint32 kMismatch = 0x80000002;

    DevSeqSetAlertPassword(DeviceManager* owner, const GUID& requestGuid);
    ~DevSeqSetAlertPassword() override;

    [[nodiscard]] static int eventOf(int kind, int code);
    static const Table& table();

private:
    friend class DevSeqSteps<DevSeqSetAlertPassword>;
    void start(DevSeqData* data);
    void abort(DevSeqData* data);
    void fileRead(DevSeqData* data);
    void fileWritten(DevSeqData* data);
    // Sends the read of the first unit that takes it; those that do not get
    // their failure. State 0 when none is left.
    void nextDevice();
    // Reports code for key and takes every occurrence of it off the list.
    void postFor(const QString& key, quint32 code, const QString& message);
    void failAll(quint32 code, const QString& message);

    QByteArray m_packed;
    QString m_filePath;
    QString m_password;
    QString m_currentKey;
    QStringList m_pending;
};
