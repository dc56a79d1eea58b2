#pragma once
// The device protocol as a device reads and writes it, written apart from the
// Translator's own codec so that the simulator is a second opinion on every
// byte: SLIP framing, frames with MAC addresses and fragments, command records
// with typed parameter blocks. The readers are strict: every length, type and
// checksum must be exact, and anything else is reported as a deviation.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <initializer_list>

constexpr int kSimMacLength = 6;
constexpr int kSimFragmentLength = 4096;

// The command codes of a read and of a change that is answered, the type bytes
// of the unsigned numbers and of a byte string, and the status words of an
// answer that succeeded and of one that is refused.
constexpr quint16 kSimRead = 0x8010;
constexpr quint16 kSimChange = 0x8000;
constexpr quint8 kU8 = 0x01;
constexpr quint8 kU16 = 0x02;
constexpr quint8 kU32 = 0x04;
constexpr quint8 kSimBlob = 0x80;
constexpr quint32 kSimOk = 0;
constexpr quint32 kSimRefused = 0x80000000;

// The type bytes a request's parameters must have, in their order.
inline QByteArray simTypes(std::initializer_list<quint8> list)
{
    QByteArray out;
    for (quint8 t : list)
        out.append(char(t));
    return out;
}

// One typed parameter: the type byte and the value bytes (for a byte string
// the bytes after its length).
struct SimParam {
    quint8 type = 0;
    QByteArray value;

    static SimParam u8(quint8 v);
    static SimParam u16(quint16 v);
    static SimParam u32(quint32 v);
    static SimParam blob(const QByteArray& bytes);
    static SimParam text(const QString& text);

    [[nodiscard]] quint32 toU32() const;  // big-endian value of a 1, 2 or 4-byte type
    [[nodiscard]] QString toText() const; // a byte string up to its first NUL
};

using SimBlock = QList<SimParam>;

// The type bytes of a block's parameters, in order.
[[nodiscard]] QByteArray simParamTypes(const SimBlock& block);

struct SimRecord {
    quint16 sequence = 0;
    quint8 headerByte = 1;
    quint16 command = 0;
    quint16 commandClass = 0;
    quint16 subClass = 0;
    QList<SimBlock> blocks;

    [[nodiscard]] bool isReply() const { return (command & 1) != 0; }
};

struct SimFrame {
    quint16 moreFragments = 0;
    QByteArray destination; // six bytes, wire order
    QByteArray source;      // six bytes, wire order
    quint16 messageId = 0;
    quint32 totalLength = 0;
    quint32 fragmentOffset = 0;
    QByteArray payload;
    QByteArray decoded; // the whole frame between its END bytes, unescaped
};

// Wire order of a MAC text ("02:11:22:33:44:55" or twelve digits): last octet
// first, as the devices read their MAC fields. Empty when malformed.
[[nodiscard]] QByteArray simMacToWire(const QString& text);
[[nodiscard]] QByteArray simBroadcastMac();

// An IPv4 address in host order as dotted decimal, for reports.
[[nodiscard]] QString simDottedAddress(quint32 address);

[[nodiscard]] quint8 simSum(const QByteArray& bytes, qsizetype from = 0, qsizetype to = -1);

[[nodiscard]] QByteArray simEncodeRecord(const SimRecord& record);
// Strict: header byte 1, both checksums, exactly blockCount blocks each with
// its exact count and checksum, known types only, nothing left over.
bool simParseRecord(const QByteArray& bytes, SimRecord& record, QString* error);

// SLIP-encoded frames (END at both ends) carrying the record in 4096-byte
// fragments, each with its own offset.
[[nodiscard]] QList<QByteArray> simEncodeFrames(const QByteArray& record, const QByteArray& destination,
                                                const QByteArray& source, quint16 messageId);
// Strict: the escape rules, the exact length field, the checksum, and a
// more-fragments flag that agrees with the fragment's place in the record.
bool simParseFrame(const QByteArray& inner, SimFrame& frame, QString* error);

// Cuts a byte stream into frames. Bytes between frames, and empty frames
// (C0 C0, fragment acknowledgements), are counted apart.
class SimFrameReader {
public:
    struct Result {
        QList<SimFrame> frames;
        int emptyFrames = 0;
        QStringList errors;
    };

    void feed(const QByteArray& chunk, Result& result);
    [[nodiscard]] bool inFrame() const { return m_inFrame; }

private:
    QByteArray m_partial;
    bool m_inFrame = false;
};

// Joins the fragments of one peer's records, in order.
class SimRecordAssembler {
public:
    enum class Outcome { Incomplete, Complete, Dropped };

    // record receives the whole record on Complete. What is wrong with the
    // order of the fragments goes to errors.
    Outcome add(const SimFrame& frame, QByteArray& record, QStringList& errors);
    [[nodiscard]] bool underWay() const { return m_underWay; }

private:
    bool m_underWay = false;
    quint16 m_messageId = 0;
    quint32 m_totalLength = 0;
    QByteArray m_record;
};
