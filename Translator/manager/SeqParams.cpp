/*
 * Builds the parameter lists of device commands and checks replies before their values are read.
 * Every typed append goes through add, which remembers the first failure. The three public checks
 * share checkReply and differ in whether the count is exact or a minimum and whether the first
 * parameter is read as a status.
 */
#include "SeqParams.h"

#include <DSDReceiveMsg.h>

#include <new>

template <class Set>
SeqParams& SeqParams::add(Set set)
{
    // Appending after a failure would shift later parameters into the wrong position. The list
    // keeps what came before the failure, so ok() has to be asked before it is used.
    if (!m_ok)
        return *this;
    std::unique_ptr<ParameterData> p(new (std::nothrow) ParameterData);
    if (!p || !set(*p)) {
        m_ok = false;
        return *this;
    }
    m_list.append(std::move(p));
    return *this;
}

SeqParams& SeqParams::u8(quint8 value)
{
    return add([value](ParameterData& p) { return p.setUInt8(value); });
}

SeqParams& SeqParams::u16(quint16 value)
{
    return add([value](ParameterData& p) { return p.setUInt16(value); });
}

SeqParams& SeqParams::u32(quint32 value)
{
    return add([value](ParameterData& p) { return p.setUInt32(value); });
}

SeqParams& SeqParams::i16(qint16 value)
{
    return add([value](ParameterData& p) { return p.setInt16(value); });
}

SeqParams& SeqParams::block(const QByteArray& bytes)
{
    // Capturing by reference is enough, as add calls the setter before it returns.
    return add([&bytes](ParameterData& p) { return p.setBlob(bytes.constData(), quint32(bytes.size())); });
}

SeqParams& SeqParams::text(const QString& text)
{
    return add([&text](ParameterData& p) { return p.setString(text); });
}

SeqParams& SeqParams::none()
{
    return add([](ParameterData& p) { return p.setNone(); });
}

QByteArray blockBytes(const ParameterData& parameter)
{
    ProByteArray block;
    parameter.toBlob(block);
    // The bytes are copied, since the local block ends with this function.
    return QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.length()));
}

const DSDReceiveMsg* receivedMessage(const DevSeqData* data)
{
    // Null data gives null as well.
    return dynamic_cast<const DSDReceiveMsg*>(data);
}

namespace {

bool checkReply(const DevSeqData* data, std::initializer_list<quint8> types, int minimum, bool exact,
                bool statusWord = true)
{
    const DSDReceiveMsg* message = receivedMessage(data);
    if (!message || message->timedOut)
        return false;
    const ParameterDatas& p = message->parameters;
    if (exact ? p.count() != int(types.size()) : p.count() < minimum)
        return false;
    // Parameters beyond the typed ones are checked for presence too, so after a successful check
    // any index below the count can be dereferenced.
    for (int i = 0; i < p.count(); ++i) {
        if (!p.at(i))
            return false;
    }
    int i = 0;
    for (quint8 type : types) {
        // With a prefix check the minimum may be smaller than the number of types: two types
        // against one parameter fail here.
        if (i >= p.count() || p.at(i)->type() != type)
            return false;
        ++i;
    }
    // An empty reply fails when a status is expected, while a message without types or parameters
    // passes.
    return !statusWord || (p.count() > 0 && p.at(0)->toInt32() >= 0);
}

} // namespace

bool checkStatusReply(const DevSeqData* data, std::initializer_list<quint8> types)
{
    return checkReply(data, types, int(types.size()), true);
}

bool checkReplyPrefix(const DevSeqData* data, std::initializer_list<quint8> types, int minimum)
{
    return checkReply(data, types, minimum, false);
}

bool checkMessage(const DevSeqData* data, std::initializer_list<quint8> types)
{
    return checkReply(data, types, int(types.size()), true, false);
}
