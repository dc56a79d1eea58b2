#pragma once
// What every conversation with a device shares, the connection machine's
// included: building a command's parameter list and checking a reply's
// parameters before anything is read from them.

#include <ParameterDatas.h>

#include <QByteArray>
#include <QString>
#include <initializer_list>

class DevSeqData;
class DSDReceiveMsg;

// Builds one command's parameter list. Once a parameter cannot be made the
// list is failed for good, so a chain of appends needs one check at its end.
class SeqParams {
public:
    SeqParams() = default;
    Q_DISABLE_COPY_MOVE(SeqParams)

    SeqParams& u8(quint8 value);
    SeqParams& u16(quint16 value);
    SeqParams& u32(quint32 value);
    SeqParams& i16(qint16 value);
    // A block (type 0x80) of the bytes as they are.
    SeqParams& block(const QByteArray& bytes);
    // A block of the text's local 8-bit bytes, without a terminator.
    SeqParams& text(const QString& text);
    // A parameter of type 0x00, which carries no value.
    SeqParams& none();

    [[nodiscard]] bool ok() const { return m_ok; }
    [[nodiscard]] const ParameterDatas& list() const { return m_list; }

private:
    template <class Set>
    SeqParams& add(Set set);

    ParameterDatas m_list;
    bool m_ok = true;
};

// The payload of a block parameter; empty for a shorter encoding.
[[nodiscard]] QByteArray blockBytes(const ParameterData& parameter);

// The received message of a reply event; null for any other data.
[[nodiscard]] const DSDReceiveMsg* receivedMessage(const DevSeqData* data);

// A reply that came from the device (no time-out), has exactly as many
// parameters as types, none missing, each of its type, and whose first (the
// device's status word) is not negative.
[[nodiscard]] bool checkStatusReply(const DevSeqData* data, std::initializer_list<quint8> types);
// As checkStatusReply, but at least minimum parameters of which only the
// first types.size() are typed.
[[nodiscard]] bool checkReplyPrefix(const DevSeqData* data, std::initializer_list<quint8> types, int minimum);
// A device's own message: exactly as many parameters as types, none
// missing, each of its type; the first is not read as a status word.
[[nodiscard]] bool checkMessage(const DevSeqData* data, std::initializer_list<quint8> types);
