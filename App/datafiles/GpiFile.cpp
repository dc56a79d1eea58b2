/*
 * Converts the settings of a device's control input and output ports to GPI-IN.PLT and GPI-OUT.PLT
 * and back. Both files share one layout, a container around an info table and an item table, and
 * one path through the code: writePorts turns each port into a GpiItem with itemOf and encodes it,
 * and readPorts decodes the items and maps them back with portOf. Reading also checks amplifiers,
 * scenes and parameters against the document, so readAmplifiers must fill m_amps before the items
 * are examined. An item that does not fit is dropped on its own, while a damaged container or a
 * failed scene list ends the read.
 */
#include "GpiFile.h"

#include <FolderFunctions.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <PrmValue.h>
#include <SafeXml.h>
#include <SharedGuids.h>
#include <UpdateGuard.h>

#include <cfloat>
#include <cmath>
#include <type_traits>

namespace {

constexpr char kInfoTag[] = "_PLT_INFTBL_";
constexpr char kItemTag[] = "_PLT_ITMTBL_";
// The label takes bytes 30 to 53 of an item; the next field starts at 56.
constexpr int kLabelWidth = 24;
// Stored in an item's target in place of an amplifier number.
constexpr WORD kAllAmps = 0xFFFF;
// Parameter reads: the value's type alone, then the step and display values.
constexpr DWORD kTypeRequest = 16;
constexpr DWORD kDisplayRequest = 136;
constexpr int kLastSlot = 7;
const QString kFirstMemory = QStringLiteral("1");

bool isNoParameter(const KXPRM_ID& id)
{
    // The id that putParameter writes for a port without a parameter; takeParameter accepts it
    // without asking the document.
    return id.cpt == 0 && id.elm == 0 && id.x == 0 && id.y == 0 && id.prm == 0 && id.index == 0;
}

// Item kinds.
enum Kind : WORD { NoAssignKind = 0, ParameterKind = 1, SceneKind = 2, MuteKind = 4, StandbyKind = 5 };
// Valid for input ports alone, as the alert kind is for outputs: portOf for the other direction
// finds no function for it and refuses the item.
constexpr WORD kEmergencyKind = 6;
constexpr WORD kAlertKind = 7;

// Input functions.
enum In : DWORD { InSceneRecall = 1, InMute = 2, InStandby = 3, InEmergency = 4, InRange = 5, InDirect = 6 };
// Output functions.
enum Out : DWORD {
    // Functions 1 to 3 match the input numbers, which hasTarget and readPorts rely on. The rest do
    // not: 5 is a range for an input but direct for an output.
    OutNoAssign = 0,
    OutSceneRecall = 1,
    OutMute = 2,
    OutStandby = 3,
    OutRange = 4,
    OutDirect = 5,
    OutAlert = 6
};

WORD unitWordOf(WORD ampNumber)
{
    // Keeps the low byte of the number: 3 gives 0x0103, and takeParameter masks the 3 out again.
    return WORD(0x0100 | (ampNumber & 0xFF));
}

} // namespace

QByteArray encodeGpiItem(const GpiItem& item)
{
    // Starting from zeros gives the bytes no field covers, 2 to 25, 54 to 55 and 84 to 95, a fixed
    // value. The offsets must stay in step with decodeGpiItem.
    QByteArray record(kGpiItemSize, '\0');
    char* r = record.data();
    putBigEndian16(r, item.port);
    putBigEndian16(r + 26, item.kind);
    putBigEndian16(r + 28, item.unitWord);
    toFileText(item.label, kLabelWidth, r + 30);
    putBigEndian32(r + 56, item.address.cpt);
    putBigEndian16(r + 60, item.address.elm);
    putBigEndian16(r + 62, item.address.x);
    putBigEndian16(r + 64, item.address.y);
    putBigEndian16(r + 66, item.address.prm);
    putBigEndian32(r + 68, item.address.index);
    putBigEndianFloat(r + 72, item.valueA);
    putBigEndianFloat(r + 76, item.valueB);
    putBigEndian16(r + 80, item.mode1);
    putBigEndian16(r + 82, item.mode2);
    putBigEndian16(r + 96, item.target);
    putBigEndian16(r + 98, item.scene);
    // Inputs and outputs keep their third value in different places: itemOf fills the one at 100
    // for a direct input and the one at 104 for a range or direct output. The other stays at the
    // item's default.
    putBigEndianFloat(r + 100, item.inputValueC);
    putBigEndianFloat(r + 104, item.outputValueC);
    return record;
}

GpiItem decodeGpiItem(const char* r)
{
    // Reads at fixed offsets without a length check, so r must point at a whole item. Nothing is
    // judged here either; portOf and the take functions decide whether the values make sense.
    GpiItem item;
    item.port = readBigEndian16(r);
    item.kind = readBigEndian16(r + 26);
    item.unitWord = readBigEndian16(r + 28);
    item.label = fromFileText(r + 30, kLabelWidth);
    // The file widens the component number to 32 bits; the address keeps 16.
    item.address.cpt = WORD(readBigEndian32(r + 56));
    item.address.elm = readBigEndian16(r + 60);
    item.address.x = readBigEndian16(r + 62);
    item.address.y = readBigEndian16(r + 64);
    item.address.prm = readBigEndian16(r + 66);
    item.address.index = readBigEndian32(r + 68);
    item.valueA = readBigEndianFloat(r + 72);
    item.valueB = readBigEndianFloat(r + 76);
    item.mode1 = readBigEndian16(r + 80);
    item.mode2 = readBigEndian16(r + 82);
    item.target = readBigEndian16(r + 96);
    item.scene = readBigEndian16(r + 98);
    item.inputValueC = readBigEndianFloat(r + 100);
    item.outputValueC = readBigEndianFloat(r + 104);
    return item;
}

bool valueToFloat(const KXPRM_VAL& value, float& number)
{
    const auto& v = value.value;
    switch (value.type) {
    // Type 0 is an empty value. It counts as 0 instead of failing, so a port without a parameter
    // can still be written.
    case 0:
        number = 0;
        return true;
    case KXPrmType::Int8:
        number = float(v.i8);
        return true;
    case KXPrmType::Int16:
        number = float(v.i16);
        return true;
    case KXPrmType::Int32:
        // A float holds whole numbers exactly up to 16777216; 16777217 is stored as 16777216. The
        // same goes for the unsigned 32-bit case.
        number = float(v.i32);
        return true;
    case KXPrmType::UInt8:
        number = float(v.u8);
        return true;
    case KXPrmType::UInt16:
        number = float(v.u16);
        return true;
    case KXPrmType::UInt32:
        number = float(v.u32);
        return true;
    case KXPrmType::Float:
        number = v.f;
        return true;
    case KXPrmType::Double:
        // A finite double beyond the float range cannot be converted with a defined result, so it
        // is refused. Infinity and NaN have float forms and pass.
        if (std::isfinite(v.d) && std::fabs(v.d) > double(FLT_MAX))
            return false;
        number = float(v.d);
        return true;
    default:
        return false;
    }
}

bool floatToValue(float number, DWORD type, KXPRM_VAL& value)
{
    // Built aside and assigned at the end, so that a refused number leaves the caller's value as
    // it was.
    KXPRM_VAL converted{};
    converted.type = type;
    switch (type) {
    // The counterpart of the empty value in valueToFloat: the number is ignored and the value
    // stays empty.
    case 0:
        break;
    case KXPrmType::Int8:
    case KXPrmType::Int16:
    case KXPrmType::Int32:
    case KXPrmType::UInt8:
    case KXPrmType::UInt16:
    case KXPrmType::UInt32: {
        // Outside a 32-bit integer's range (or not a number) the conversion
        // would be undefined: a damaged file must not decide the value.
        const double truncated = std::trunc(double(number));
        // Relies on the unsigned types being numbered above the signed ones.
        const double highest = type >= KXPrmType::UInt8 ? 4294967295.0 : 2147483647.0;
        // Written as a negated range test on purpose: comparisons with NaN are false, so NaN lands
        // in the refusal too.
        if (!(truncated >= -2147483648.0 && truncated <= highest))
            return false;
        // The step through a 64-bit integer keeps negative numbers defined: -5 becomes 0xFFFFFFFB,
        // which reads as -5 through the signed member.
        converted.value.u32 = quint32(qint64(truncated));
        break;
    }
    case KXPrmType::Float:
        converted.value.f = number;
        break;
    case KXPrmType::Double:
        converted.value.d = double(number);
        break;
    default:
        return false;
    }
    value = converted;
    return true;
}

// ---- GpiFile ---------------------------------------------------------------------------

GpiFile::GpiFile(const QString& deviceKey, IKXEventList* list, const char* containerTag, const QString& fileName)
    : m_deviceKey(deviceKey), m_eventList(list), m_containerTag(containerTag), m_fileName(fileName)
{
}

GpiFile::~GpiFile() = default;

bool GpiFile::writeImage(ChunkBuilder& items, const QString& folder)
{
    ChunkBuilder info;
    info.startTable(kInfoTag, kGpiInfoSize);
    QByteArray inner;
    // Finishes the item table as well, so the caller hands it over open. The info table, a single
    // zeroed record, must come first because findItems steps over one chunk to reach the items.
    if (!info.appendRecord(QByteArray(kGpiInfoSize, '\0')) || !info.finishChunk() || !items.finishChunk()
        || !joinChunks(info, items, inner))
        return false;
    ChunkBuilder container;
    container.startContainer(m_containerTag, inner);
    // The file is replaced once the container is complete; a failure before that leaves the old
    // one in place.
    return container.finishChunk() && replaceFileContent(folder + QLatin1Char('/') + m_fileName, container.data());
}

bool GpiFile::readFile(const QString& folder, QByteArray& bytes) const
{
    return readWholeFile(folder + QLatin1Char('/') + m_fileName, bytes, nullptr, kMaxDeviceDataFileSize)
           == WholeFileRead::Done;
}

bool GpiFile::findItems(const QByteArray& bytes, qint64& first, quint32& count) const
{
    const qint64 end = bytes.size();
    ChunkHeader container;
    // The container must fill the file exactly, so both a cut-off file and one with extra bytes at
    // the end are refused. Its tag also keeps an input file from being read as an output file.
    if (!readChunkHeader(bytes.constData(), end, container) || !isChunk(container, m_containerTag)
        || container.count != 1 || qint64(container.size) + kChunkHeaderSize != end)
        return false;
    ChunkHeader info;
    // The info chunk is merely stepped over; its tag and contents are not looked at.
    const qint64 itemsAt = chunkEnd(bytes.constData(), kChunkHeaderSize, end, info);
    ChunkHeader items;
    // The item size must match exactly, because readPorts moves through the table in steps of
    // kGpiItemSize.
    if (itemsAt < 0 || chunkEnd(bytes.constData(), itemsAt, end, items) < 0 || !isChunk(items, kItemTag)
        || items.size != quint32(kGpiItemSize))
        return false;
    // An empty item table is what a device whose ports are all unassigned
    // writes: it reads back as no ports.
    first = itemsAt + kChunkHeaderSize;
    count = items.count;
    return true;
}

bool GpiFile::readAmplifiers()
{
    KXStrInfo path(m_deviceKey);
    // Fills the list that findAmplifier and takeTarget search. Until this has run they have no
    // amplifiers to find.
    return getDocRecords(m_eventList.get(), &DocGuid::Amplifier, path.record(), m_amps.list());
}

bool GpiFile::findAmplifier(WORD number, GUID& id, WORD& foundNumber) const
{
    for (ULONG i = 0; i < m_amps.count(); ++i) {
        const tagKXAMP& amp = m_amps.items()[i];
        // Entries with the null GUID are passed over here; takeTarget looks at them separately.
        // The outputs are set on a match and otherwise left alone.
        if (amp.id != GUID_NULL && amp.no == number) {
            id = amp.id;
            foundNumber = amp.no;
            return true;
        }
    }
    return false;
}

bool GpiFile::takeTarget(WORD target, DWORD& allAmps, GUID& ampId, WORD& ampNumber) const
{
    // ampNumber stays untouched in this case, as no single amplifier is meant; readPorts then
    // drops the port's stored number.
    if (target == kAllAmps) {
        allAmps = 1;
        ampId = GUID_NULL;
        return true;
    }
    allAmps = 0;
    // A real amplifier with the number wins over the device's own entry, which is tried
    // afterwards.
    if (findAmplifier(target, ampId, ampNumber))
        return true;
    // A device whose only amplifier is its own entry (the null GUID) has its
    // ports written with that entry's number: they read back onto it, or
    // every port the device was sent would come back unassigned.
    for (ULONG i = 0; i < m_amps.count(); ++i) {
        if (m_amps.items()[i].id == GUID_NULL && m_amps.items()[i].no == target) {
            ampId = GUID_NULL;
            ampNumber = target;
            return true;
        }
    }
    return false;
}

GpiFile::Found GpiFile::findScene(const GUID& amp, DWORD number) const
{
    KXStrInfo path(appendPath(m_deviceKey, guidToString(amp)));
    KXScnData scenes;
    // A list that could not be read is kept apart from a scene that is not there: the first ends
    // the whole read in readPorts, the second drops one port.
    if (!getDocRecords(m_eventList.get(), &DocGuid::Scene, path.record(), scenes.list()))
        return Found::Failed;
    for (ULONG i = 0; i < scenes.count(); ++i)
        if (scenes.items()[i].no == number)
            return Found::Yes;
    return Found::No;
}

bool GpiFile::takeParameter(const GpiItem& item, GUID& ampId, WORD& ampNumber, tagKXPRM& prm, DWORD& type) const
{
    // The low byte of the unit word is the amplifier number, so 0x0103 looks for amplifier 3.
    // There is no fallback to the device's own entry as in takeTarget.
    if (!findAmplifier(WORD(item.unitWord & 0xFF), ampId, ampNumber))
        return false;
    // A port whose amplifier offers no parameter is written with none (an
    // all-zero address): it keeps its function and amplifier, without one.
    if (isNoParameter(item.address)) {
        // With type 0 the later conversion of the port's third value succeeds and leaves it empty,
        // so a direct port without a parameter is kept.
        prm = tagKXPRM{};
        type = 0;
        return true;
    }
    const QString memory = appendPath(appendPath(m_deviceKey, guidToString(ampId)), kFirstMemory);
    KXStrInfo path(memory);
    KXCptData components;
    if (!getDocRecords(m_eventList.get(), &DocGuid::Component, path.record(), components.list()))
        return false;
    // The component must exist for this amplifier before its parameter is asked for; an item that
    // names an absent one is dropped.
    bool known = false;
    for (ULONG i = 0; i < components.count() && !known; ++i)
        known = components.items()[i].number == item.address.cpt;
    if (!known)
        return false;
    // Two reads are needed: this one tells the type into which the file's floats are converted,
    // the next one brings the step and display values.
    KXPrmInfo typed;
    typed.record()->id = item.address;
    typed.record()->select = kTypeRequest;
    if (!getDocRecord(m_eventList.get(), &DocGuid::Parameter, path.record(), typed.record()))
        return false;
    type = typed.record()->vals[kxPrmValueSlot].type;
    KXPrmInfo shown;
    shown.record()->id = item.address;
    shown.record()->select = kDisplayRequest;
    if (!getDocRecord(m_eventList.get(), &DocGuid::Parameter, path.record(), shown.record()))
        return false;
    prm.id = item.address;
    prm.select = shown.record()->select;
    // The step and display values come from the document, since the file does not carry them; the
    // lower and upper values come from the file. If any of the four fails, prm may be partly
    // filled and the caller drops the port.
    return copyPrmVal(&shown.record()->vals[kxPrmStepSlot], &prm.vals[kxPrmStepSlot])
           && copyPrmVal(&shown.record()->vals[kLastSlot], &prm.vals[kLastSlot])
           && floatToValue(item.valueA, type, prm.vals[kxPrmMinSlot])
           && floatToValue(item.valueB, type, prm.vals[kxPrmMaxSlot]);
}

bool GpiFile::putParameter(const tagKXPRM& prm, WORD ampNumber, const QString& label, GpiItem& item)
{
    item.kind = ParameterKind;
    item.unitWord = unitWordOf(ampNumber);
    item.label = label;
    item.address = prm.id;
    // The lower value goes to valueA and the upper to valueB, the order in which takeParameter
    // puts them back. On false the item is half filled and must not be written.
    return valueToFloat(prm.vals[kxPrmMinSlot], item.valueA) && valueToFloat(prm.vals[kxPrmMaxSlot], item.valueB);
}

// ---- the two kinds of port ------------------------------------------------------------

namespace {

// Scene recall, mute and standby are the functions 1 to 3 of both kinds.
bool hasTarget(DWORD function)
{
    return function >= InSceneRecall && function <= InStandby;
}

// The kind, target and scene of a port whose function has a target.
void putTarget(DWORD function, DWORD allAmps, DWORD sceneNo, WORD ampNumber, GpiItem& item)
{
    item.kind = function == InSceneRecall ? SceneKind : function == InMute ? MuteKind : StandbyKind;
    // Here the amplifier number is stored as a full word, not as the low byte of a unit word.
    item.target = allAmps == 1 ? kAllAmps : ampNumber;
    if (function == InSceneRecall)
        item.scene = WORD(sceneNo);
}

// The function of a scene recall, mute or standby item, which both kinds share.
bool targetFunction(WORD kind, DWORD& function)
{
    // The reverse of the choice in putTarget. Kinds that belong to one direction alone are handled
    // by portOf before it comes here.
    switch (kind) {
    case SceneKind:
        function = InSceneRecall;
        return true;
    case MuteKind:
        function = InMute;
        return true;
    case StandbyKind:
        function = InStandby;
        return true;
    default:
        return false;
    }
}

} // namespace

bool GpiFile::itemOf(const tagKXGPI_IN& record, int, WORD ampNumber, const QString& label, GpiItem& item)
{
    // The unnamed index is not needed for inputs, whose record carries its own port number. The
    // label and unit word are filled for parameter ports alone.
    if (hasTarget(record.function)) {
        putTarget(record.function, record.allAmps, record.sceneNo, ampNumber, item);
    } else if (record.function == InEmergency) {
        item.kind = kEmergencyKind;
    } else if (record.function == InRange || record.function == InDirect) {
        if (!putParameter(record.prm, ampNumber, label, item))
            return false;
        if (record.function == InDirect && !valueToFloat(record.prm.vals[kxPrmValueSlot], item.inputValueC))
            return false;
        // For parameter items the target word is no amplifier: 1 means direct and 0 a range. The
        // amplifier is in the unit word instead.
        item.target = record.function == InDirect ? 1 : 0;
    } else {
        // An input without a function ends up here and gets no item, whereas an unassigned output
        // is written as an item of its own kind.
        return false;
    }
    item.port = WORD(record.port);
    item.mode1 = WORD(record.triggerType);
    return true;
}

bool GpiFile::itemOf(const tagKXGPI_OUT& record, int index, WORD ampNumber, const QString& label, GpiItem& item)
{
    if (hasTarget(record.function)) {
        putTarget(record.function, record.allAmps, record.sceneNo, ampNumber, item);
    } else if (record.function == OutNoAssign) {
        // Written out explicitly, so that reading the file can set an output back to unassigned.
        item.kind = NoAssignKind;
    } else if (record.function == OutAlert) {
        item.kind = kAlertKind;
    } else if (record.function == OutRange || record.function == OutDirect) {
        // The threshold is needed for a range as well as for direct, unlike the input's third
        // value, which belongs to direct alone.
        if (!putParameter(record.prm, ampNumber, label, item) || !valueToFloat(record.threshold, item.outputValueC))
            return false;
        item.target = record.function == OutDirect ? 1 : 0;
    } else {
        return false;
    }
    // Output ports are numbered by their place in the loop of writePorts, not by a field of the
    // record.
    item.port = WORD(index);
    item.mode1 = WORD(record.outputType);
    item.mode2 = WORD(record.polarity);
    return true;
}

bool GpiFile::portOf(const GpiItem& item, tagKXGPI_IN& record, KXPRM_VAL*& valueC, float& c)
{
    if (item.kind == kEmergencyKind)
        record.function = InEmergency;
    else if (item.kind == ParameterKind)
        record.function = item.target == 1 ? InDirect : InRange;
    else if (!targetFunction(item.kind, record.function))
        return false;
    // Tells readPorts where the third value belongs, or null when there is none. It cannot be
    // converted yet because its type is known only after takeParameter has asked the document.
    valueC = record.function == InDirect ? &record.prm.vals[kxPrmValueSlot] : nullptr;
    c = item.inputValueC;
    record.triggerType = item.mode1;
    return true;
}

bool GpiFile::portOf(const GpiItem& item, tagKXGPI_OUT& record, KXPRM_VAL*& valueC, float& c)
{
    if (item.kind == NoAssignKind)
        record.function = OutNoAssign;
    else if (item.kind == kAlertKind)
        record.function = OutAlert;
    else if (item.kind == ParameterKind)
        record.function = item.target == 1 ? OutDirect : OutRange;
    else if (!targetFunction(item.kind, record.function))
        return false;
    // The output's third value goes to the threshold, outside prm, so takeParameter does not
    // overwrite it.
    valueC = record.function == OutRange || record.function == OutDirect ? &record.threshold : nullptr;
    c = item.outputValueC;
    record.outputType = LONG(item.mode1);
    record.polarity = LONG(item.mode2);
    return true;
}

// Goes through the port numbers from 0 to count - 1, so items come out in port order whatever
// order the records are kept in.
template <class Ports>
bool GpiFile::writePorts(const Ports& ports, const QString& folder)
{
    using Record = std::remove_reference_t<decltype(*ports.records.begin()->second->record())>;
    ChunkBuilder items;
    items.startTable(kItemTag, kGpiItemSize);
    for (int i = 0; i < ports.count; ++i) {
        const auto found = ports.records.find(i);
        // A port missing from the table is treated as a default record, which itemOf then judges
        // like any other.
        const Record record = found != ports.records.end() ? *found->second->record() : Record{};
        GpiItem item;
        // A port without a function, or whose values cannot be encoded, is
        // left out.
        if (!itemOf(record, i, ports.ampNumbers.value(i), ports.prmData.value(i), item))
            continue;
        if (!items.appendRecord(encodeGpiItem(item)))
            return false;
    }
    // The item table is still open at this point; writeImage finishes it.
    return writeImage(items, folder);
}

// Merges the file into ports: a port the file does not mention, or whose item is dropped, keeps
// its record. When a scene list cannot be read the result is false, with the ports stored up to
// then already replaced.
template <class Ports>
bool GpiFile::readPorts(const QByteArray& bytes, Ports& ports, bool replaceOnly)
{
    using Info = typename std::remove_reference_t<decltype(ports.records.begin()->second)>::element_type;
    qint64 first = 0;
    quint32 count = 0;
    if (!findItems(bytes, first, count) || !readAmplifiers())
        return false;
    for (quint32 r = 0; r < count; ++r) {
        const GpiItem item = decodeGpiItem(bytes.constData() + first + qint64(r) * kGpiItemSize);
        const int port = int(item.port);
        // With replaceOnly a port number absent from the table is ignored, so the file cannot add
        // ports.
        if (replaceOnly && ports.records.find(port) == ports.records.end())
            continue;
        // Filled aside and moved into the table at the end, so that an item rejected half way
        // leaves no trace there.
        auto info = std::make_unique<Info>();
        auto& record = *info->record();
        record.port = item.port;
        KXPRM_VAL* valueC = nullptr;
        float c = 0;
        if (!portOf(item, record, valueC, c))
            continue;
        WORD ampNumber = 0;
        bool withAmp = false;
        if (hasTarget(record.function)) {
            if (!takeTarget(item.target, record.allAmps, record.ampId, ampNumber))
                continue;
            withAmp = record.allAmps == 0;
        }
        if (record.function == InSceneRecall) {
            // A recall for all amplifiers names no single one whose scenes could be searched, so
            // its scene number is taken without a check.
            const Found scene = withAmp ? findScene(record.ampId, item.scene) : Found::Yes;
            if (scene == Found::Failed)
                return false;
            if (scene == Found::No)
                continue;
            record.sceneNo = item.scene;
        }
        if (item.kind == ParameterKind) {
            DWORD type = 0;
            // takeParameter has to run first, as it supplies the type for the third value. The
            // short-circuit keeps that order.
            if (!takeParameter(item, record.ampId, ampNumber, record.prm, type)
                || (valueC && !floatToValue(c, type, *valueC)))
                continue;
            withAmp = true;
        }
        // If two items name the same port, the later one replaces the earlier.
        ports.records[port] = std::move(info);
        // The number is removed when no single amplifier applies; otherwise one from the port's
        // previous setting would remain and go into the next file written.
        if (withAmp)
            ports.ampNumbers.insert(port, ampNumber);
        else
            ports.ampNumbers.remove(port);
    }
    return true;
}

// ---- GpiInFile, GpiOutFile -------------------------------------------------------------

GpiInFile::GpiInFile(const QString& deviceKey, IKXEventList* list)
    : GpiFile(deviceKey, list, "_PLT_PLTTBL_GPI-IN", QStringLiteral("GPI-IN.PLT"))
{
}

bool GpiInFile::write(const GpiInPorts& ports, const QString& folder)
{
    return writePorts(ports, folder);
}

bool GpiInFile::read(const QString& folder, GpiInPorts& ports)
{
    QByteArray bytes;
    return readFile(folder, bytes) && readImage(bytes, ports);
}

bool GpiInFile::readImage(const QByteArray& bytes, GpiInPorts& ports)
{
    // Inputs may add ports: an item whose number is not in the table yet creates its entry.
    return readPorts(bytes, ports, false);
}

// The two classes differ in container tag, file name and port type; the rest of the work is shared
// in GpiFile.
GpiOutFile::GpiOutFile(const QString& deviceKey, IKXEventList* list)
    : GpiFile(deviceKey, list, "_PLT_PLTTBL_GPI-OUT", QStringLiteral("GPI-OUT.PLT"))
{
}

bool GpiOutFile::write(const GpiOutPorts& ports, const QString& folder)
{
    return writePorts(ports, folder);
}

bool GpiOutFile::read(const QString& folder, GpiOutPorts& ports)
{
    QByteArray bytes;
    // The file is loaded whole before ports is touched, so a missing or unreadable file changes
    // nothing.
    return readFile(folder, bytes) && readImage(bytes, ports);
}

bool GpiOutFile::readImage(const QByteArray& bytes, GpiOutPorts& ports)
{
    // Only the device's own ports, which the table already lists.
    return readPorts(bytes, ports, true);
}
