#pragma once
// Setup sequences that read from the device and post what they read: the
// word clock lock states, the GPI input voltages, one parameter's value and
// the amplifier's channel labels.

#include "DevSeqSetup.h"

#include <KXInfo.h>

// Reads the word clock lock states ("WC_LOCK") and notifies them as a list;
// only a failure posts a result.
class DevSeqGetWc final : public DevSeqSteps<DevSeqGetWc> {
public:
    using DevSeqSteps::DevSeqSteps;

    [[nodiscard]] static int eventOf(int kind, int code);
    [[nodiscard]] static const Table& table();

    // The states of an answer "WC_LOCK=" followed by two bytes per state,
    // the second of each the state (a last odd byte is ignored). False
    // without the prefix.
    [[nodiscard]] static bool lockStates(const QByteArray& answer, QList<quint32>& states);

protected:
    [[nodiscard]] GUID resultGuid() const override;

private:
    friend class DevSeqSteps<DevSeqGetWc>;
    void start(DevSeqData* data);
    void replied(DevSeqData* data);
};

// Reads the voltage of each GPI input in turn ("GPIIN_VOLTAGE[n]") and
// notifies them, in millivolts, as one list once the last input answered.
// The queries end with the answer to the last one asked, whatever input
// number it names, so that a device answering other numbers cannot keep
// them going; with no inputs known that is the first answer.
class DevSeqGetCalib final : public DevSeqSteps<DevSeqGetCalib> {
public:
    using DevSeqSteps::DevSeqSteps;

    [[nodiscard]] static int eventOf(int kind, int code);
    [[nodiscard]] static const Table& table();

    // Input number and voltage of "GPIIN_VOLTAGE[n]=v"; false when the name,
    // number or voltage does not read.
    [[nodiscard]] static bool inputVoltage(const QString& answer, int& input, double& volts);

    // Descriptions asking for more inputs than this are not believed.
    static constexpr int kMaxInputs = 1024;

protected:
    [[nodiscard]] GUID resultGuid() const override;

private:
    friend class DevSeqSteps<DevSeqGetCalib>;
    void start(DevSeqData* data);
    void replied(DevSeqData* data);
    bool ask(int input);

    QList<quint32> m_values;
    int m_asked = 0;
};

// Reads one parameter for a client and hands back the filled record, to the
// asking command as a notification, otherwise as a value received from the
// device. Only failures post a result.
class DevSeqGetPrm final : public DevSeqSteps<DevSeqGetPrm> {
public:
    using DevSeqSteps::DevSeqSteps;

    [[nodiscard]] static int eventOf(int kind, int code);
    [[nodiscard]] static const Table& table();

    // The answered value as the record keeps it: a signed 32-bit word
    // (0x0004) is read big-endian, and 0x0404 keeps the asked type, float
    // (10) or double (12). False when the word gives no type.
    [[nodiscard]] static bool decodeAnswer(quint16 word, DWORD askedType, const QByteArray& bytes, KXPRM_VAL& out);

protected:
    [[nodiscard]] QString resultPath() const override;

private:
    friend class DevSeqSteps<DevSeqGetPrm>;
    void start(DevSeqData* data);
    void replied(DevSeqData* data);

    QString m_path;
    std::unique_ptr<KXPrmInfo> m_record;
};

// Reads the amplifier's channel labels, all channels in one command, and
// hands each answered label to the document as a received value; an empty
// label takes the description's default for its channel. Nothing is ever
// posted as a result.
class DevSeqGetChLabel final : public DevSeqSteps<DevSeqGetChLabel> {
public:
    using DevSeqSteps::DevSeqSteps;

    [[nodiscard]] static int eventOf(int kind, int code);
    [[nodiscard]] static const Table& table();

private:
    friend class DevSeqSteps<DevSeqGetChLabel>;
    void start(DevSeqData* data);
    void replied(DevSeqData* data);
    void end(DevSeqData* data);

    // Per channel still unanswered: amplifier number, memory number and the
    // six address numbers, joined with "/".
    QStringList m_pending;
    QStringList m_defaults;
};
