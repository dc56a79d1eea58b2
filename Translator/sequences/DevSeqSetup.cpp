/*
 * Turns a parameter name into the address block of a device command and takes the reply apart
 * again. unitParameter looks the name up in the model's description through findPrm and appends
 * the address to a parameter set, to which a writer still adds the value. On the way back
 * parameterReply tests types, echoes compares the address and replyValue takes out the value, all
 * by the same fixed positions. NumberList stands apart and owns its memory.
 */
#include "DevSeqSetup.h"

#include "SequencesLog.h"

#include <ComRuntime.h>
#include <DSDReceiveMsg.h>
#include <DevDesc.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <Windows1252.h>

#include <QFileInfo>

#include <new>

namespace SetupFrame {

namespace {

// Position 0 is the status, 1 the unit, 2 to 7 the six address fields, 8 the format word and 9 the
// value.
constexpr int kReplyParams = 10;

} // namespace

bool findPrm(const QString& model, const QString& name, PrmPlace& out)
{
    const QString file = deviceFilePath(model);
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        qCWarning(lcSequences) << "no description of the model" << model << "for" << name;
        return false;
    }
    DevDesc desc;
    desc.load(file);
    const QDomNodeList prms = desc.elementsByTagName(QStringLiteral("Prm"));
    // The first element with the name decides: when its address is malformed the search ends
    // there, without trying a later one of the same name.
    for (int i = 0; i < prms.size(); ++i) {
        const QDomElement prm = prms.at(i).toElement();
        if (prm.attribute(QStringLiteral("id")) != name)
            continue;
        KXPRM_ID id{};
        if (!stringToPrmId(&id, prm.attribute(QStringLiteral("address")))) {
            qCWarning(lcSequences) << "the address of" << name << "in" << model << "is not six numbers";
            return false;
        }
        // Filled only once the address has parsed, so a false return leaves out as it was. A
        // missing or non-numeric "mem" or "x" reads as 0 and is no failure.
        out.memory = prm.attribute(QStringLiteral("mem")).toUInt();
        out.id = id;
        out.channels = prm.attribute(QStringLiteral("x")).toUInt();
        out.labels = prm.attribute(QStringLiteral("label"));
        return true;
    }
    qCWarning(lcSequences) << "the description of" << model << "has no parameter" << name;
    return false;
}

bool unitParameter(DeviceManager* owner, const QString& key, const QString& model, const QString& name, quint16 format,
                   SeqParams& params, PrmPlace& place)
{
    // The lookup has to come first, because the unit address below depends on the memory number it
    // puts into place.
    if (!owner || !findPrm(model, name, place))
        return false;
    addressParams(params, owner->unitAddress(key, QString::number(place.memory)), place.id, format);
    return true;
}

QString unitModel(DeviceManager* owner, const QString& key)
{
    const DevExistInfo* unit = owner ? owner->deviceOfKey(key) : nullptr;
    return unit ? unit->model : QString();
}

void addressParams(SeqParams& params, quint16 unit, const KXPRM_ID& id, quint32 field6, quint16 format)
{
    params.u16(unit).u32(id.cpt).u16(id.elm).u16(id.x).u16(id.y).u16(id.prm).u32(field6).u16(format);
}

bool parameterReply(const DevSeqData* data)
{
    return checkStatusReply(data, {0x04, 0x02, 0x04, 0x02, 0x02, 0x02, 0x02, 0x04, 0x02, 0x80});
}

bool echoes(const DSDReceiveMsg& reply, const KXPRM_ID& id)
{
    const ParameterDatas& p = reply.parameters;
    // Nine are enough, since the value at position 9 is not compared.
    if (p.count() < kReplyParams - 1)
        return false;
    for (int i = 2; i <= 7; ++i) {
        if (!p.at(i))
            return false;
    }
    return p.at(2)->toUInt32() == id.cpt && p.at(3)->toUInt16() == id.elm && p.at(4)->toUInt16() == id.x
           && p.at(5)->toUInt16() == id.y && p.at(6)->toUInt16() == id.prm && p.at(7)->toUInt32() == id.index;
}

QByteArray replyValue(const DSDReceiveMsg& reply)
{
    const ParameterDatas& p = reply.parameters;
    if (p.count() < kReplyParams || !p.at(kReplyParams - 1))
        return {};
    return blockBytes(*p.at(kReplyParams - 1));
}

QString textUpToZero(const QByteArray& bytes)
{
    // Without a 0 byte the whole array is text; "AB", 0, "C" gives "AB".
    const qsizetype end = bytes.indexOf('\0');
    const qsizetype length = end < 0 ? bytes.size() : end;
    return decodeWindows1252(reinterpret_cast<const quint8*>(bytes.constData()), length);
}

QByteArray zeroEndedText(const QString& text)
{
    QByteArray bytes = encodeWindows1252(text);
    bytes.append('\0');
    return bytes;
}

QByteArray bigEndian16(quint16 value)
{
    QByteArray bytes;
    // High byte first: 0x0102 becomes the bytes 01 02.
    bytes.append(char(value >> 8)).append(char(value & 0xFF));
    return bytes;
}

bool sendSets(DeviceManager* owner, int index, const std::vector<std::unique_ptr<SeqParams>>& sets)
{
    DeviceInterface* device = owner ? owner->deviceInterface() : nullptr;
    if (!device || sets.empty())
        return false;
    std::vector<ParameterDatas> lists;
    try {
        lists.resize(sets.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    // All sets are copied before anything is sent, so one bad set stops the whole command instead
    // of sending part of it.
    for (size_t i = 0; i < sets.size(); ++i) {
        if (!sets[i] || !sets[i]->ok() || !sets[i]->list().copyTo(lists[i]))
            return false;
    }
    return device->send(DeviceCommand::Cmd0100, index, lists.data(), int(lists.size()), DevSeqBase::kTracked);
}

NumberList::NumberList(const QList<quint32>& values)
{
    if (values.isEmpty())
        return;
    m_list.items = static_cast<tagKXDWORD*>(CoTaskMemAlloc(sizeof(tagKXDWORD) * size_t(values.size())));
    if (!m_list.items) {
        m_ok = false;
        return;
    }
    // Set only after the allocation succeeded, so a failed holder still describes an empty list.
    // An empty input also has count 0 and no memory, but stays ok.
    m_list.count = ULONG(values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        m_list.items[i].value = values.at(i);
}

NumberList::~NumberList()
{
    // CoTaskMemFree ignores null, which covers the empty and the failed list.
    CoTaskMemFree(m_list.items);
}

} // namespace SetupFrame
