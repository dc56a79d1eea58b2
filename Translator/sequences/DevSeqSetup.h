#pragma once
// What the setup sequences share: a device parameter found in its model's
// description, the parameter-address block that writes or reads it, the
// reply such a command gets, several blocks sent as one command, and the
// list of numbers a reading sequence posts.
//
// The block: unit address (u16), field 1 widened to u32, fields 2 to 5
// (u16), field 6 (u32), the value's format word (u16) and, for a write, the
// value bytes. Its reply echoes the block after the device's status.

#include "DevSeqSteps.h"

#include <KXRecords.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <vector>

class DSDReceiveMsg;

namespace SetupFrame {

// Message codes of a parameter write or read, and of a text query.
constexpr int kParameterReply = 24;
constexpr int kTextReply = 11;

constexpr quint16 kU16Format = 0x0102;
constexpr quint16 kTextFormat = 0x0301;

// A parameter as a description gives it.
struct PrmPlace {
    quint32 memory = 0;
    KXPRM_ID id{};
    // "x" and "label" of the element, read by the channel labels only.
    quint32 channels = 0;
    QString labels;
};

// Finds the "Prm" element with the id name in the description of model.
// False when the description is missing or unreadable, has no such element
// (none at all included) or its address is not six numbers: writing with an
// address the description does not give would change parameter 0/0/0/0/0/0.
[[nodiscard]] bool findPrm(const QString& model, const QString& name, PrmPlace& out);

// The block of the unit's parameter name in the description of model,
// without its value: false when the description does not give it.
[[nodiscard]] bool unitParameter(DeviceManager* owner, const QString& key, const QString& model, const QString& name,
                                 quint16 format, SeqParams& params, PrmPlace& place);
// The model name (DNAME) of the unit's identity; empty without one.
[[nodiscard]] QString unitModel(DeviceManager* owner, const QString& key);

// Appends the address parameters of the block: unit, the six fields (field
// 6 as given) and the format word.
void addressParams(SeqParams& params, quint16 unit, const KXPRM_ID& id, quint32 field6, quint16 format);
inline void addressParams(SeqParams& params, quint16 unit, const KXPRM_ID& id, quint16 format)
{
    addressParams(params, unit, id, id.index, format);
}

// The reply to a block: a received message in time with the ten parameters
// of their types, the status not negative.
[[nodiscard]] bool parameterReply(const DevSeqData* data);
// The reply echoes the six address fields of id.
[[nodiscard]] bool echoes(const DSDReceiveMsg& reply, const KXPRM_ID& id);
// A reply's value bytes (its tenth parameter); empty when it has none.
[[nodiscard]] QByteArray replyValue(const DSDReceiveMsg& reply);
// Bytes as 8-bit text up to the first 0 byte.
[[nodiscard]] QString textUpToZero(const QByteArray& bytes);
// Text as its 8-bit bytes and one 0 byte.
[[nodiscard]] QByteArray zeroEndedText(const QString& text);
[[nodiscard]] QByteArray bigEndian16(quint16 value);

// Sends every set in one command as one 0x0100 command (the transport then
// awaits one reply per set). False without an interface, when a set could
// not be built or the frame did not leave.
bool sendSets(DeviceManager* owner, int index, const std::vector<std::unique_ptr<SeqParams>>& sets);

// A list of 32-bit numbers in task memory, as reading sequences post them;
// freed with the holder.
class NumberList {
public:
    explicit NumberList(const QList<quint32>& values);
    ~NumberList();
    Q_DISABLE_COPY_MOVE(NumberList)

    // False when memory ran out.
    [[nodiscard]] bool ok() const { return m_ok; }
    [[nodiscard]] tagKXDWORDS* record() { return &m_list; }

private:
    tagKXDWORDS m_list{0, nullptr};
    bool m_ok = true;
};

} // namespace SetupFrame
