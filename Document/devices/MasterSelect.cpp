#include "MasterSelect.h"

#include "DescAttrMaps.h"
#include "DevDesc.h"
#include "DeviceGuids.h"
#include "DocPath.h"
#include "FileStamp.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "KXInterfaces.h"

#include <cstring>

namespace {

// The common memory whose cards the master select offers or withdraws.
constexpr char commonMemory[] = "17";
constexpr DWORD askValue = 16;
constexpr DWORD notOffered = 0x1000000u;
constexpr int prmNameSlot = 6;

KXComPtr<IKXEventList> eventList(IUnknown* host)
{
    KXComPtr<IKXEventList> events;
    if (host)
        host->QueryInterface(IID_IKXEventList, events.putVoid());
    return events;
}

// The parameter named `prmName` of the element named `elmName` in the first
// instance, copied into `found`; false when there is none.
bool findParameter(const tagKXELM_EXS& elements, const QString& elmName, const QString& prmName, KXPrmInfo& found)
{
    for (ULONG e = 0; e < elements.count && elements.items; ++e) {
        const tagKXELM_EX& element = elements.items[e];
        if (wideToString(element.elm.name) != elmName || !element.lists)
            continue;
        const tagKXPRMS& prms = element.lists[0];
        for (ULONG p = 0; p < prms.count && prms.items; ++p) {
            const KXPRM_VAL& name = prms.items[p].vals[prmNameSlot];
            if (name.type == KXPrmType::Text && wideToString(name.value.str) == prmName)
                return copyPrmRecord(&prms.items[p], found.record());
        }
    }
    return false;
}

// Whether the component has an element of that name. Its element names come
// without the parameters of every instance, which an element list copies:
// most components (a setup component above all) have no input to select.
bool hasElement(IKXEventList* events, tagKXSTR* cptPath, const QString& elmName)
{
    tagKXELMS elements{};
    if (FAILED(events->GetList(&DocGuid::Element, cptPath, &elements)))
        return false;
    bool found = false;
    for (ULONG e = 0; e < elements.count && elements.items && !found; ++e)
        found = wideToString(elements.items[e].name) == elmName;
    freeElmRecords(&elements);
    return found;
}

// What a description file says of the master select. Every device of a
// model asks the same file, and a discovery inserts hundreds of them: the
// answer is kept while the file stays the version it was read from, or,
// under a load scope, while the description is the document it was read from.
struct Described {
    FileStamp stamp;
    bool stamped = false;
    QDomDocument document;
    bool hasId = false;
    QString id;
    QMap<QString, QString> map;
};
thread_local FileMemo<Described> describedSelects;

Described readDescribed(const DevDesc& desc)
{
    Described read;
    read.document = desc.document();
    read.hasId = desc.getMasterSelectsId(read.id);
    if (read.hasId)
        getMasterSelects(desc, read.map);
    return read;
}

Described described(const QString& path)
{
    if (DevDescLoadScope::active()) {
        // The scope's load costs no look at the file, and the document it
        // gives is the one every other reader of the operation gets: an answer
        // read from that very document stands without one either.
        DevDesc desc;
        desc.load(path);
        const Described* kept = describedSelects.find(path);
        if (kept && kept->document == desc.document())
            return *kept;
        Described read = readDescribed(desc);
        describedSelects.remember(path, read);
        return read;
    }
    const struct timespec now = FileStamp::now();
    FileStamp stamp;
    const bool stamped = stamp.read(path, true);
    if (stamped) {
        const Described* kept = describedSelects.find(path);
        if (kept && kept->stamped && kept->stamp == stamp)
            return *kept;
    }
    // Stamped before it is read: a file replaced meanwhile has another stamp
    // at the next look and is read again then.
    DevDesc desc;
    desc.load(path);
    Described read = readDescribed(desc);
    read.stamp = stamp;
    read.stamped = stamped;
    if (stamped && stamp.memorable(path, now))
        describedSelects.remember(path, read);
    return read;
}

} // namespace

MasterSelect::MasterSelect(IUnknown* host, const QString& descName, const GUID& deviceId) : m_host(host)
{
    const Described select = described(deviceFilePath(descName));
    m_hasId = select.hasId;
    m_id = select.id;
    if (!m_hasId)
        return;
    m_basePath = appendPath(appendPath(guidToString(deviceId), QLatin1String(kxNullGuidText)), m_id);
    m_map = select.map;
}

void MasterSelect::fillAddress(void* record, const QString& path, int first)
{
    auto* prm = static_cast<tagKXPRM*>(record);
    // Split once: every device's insert and refresh reads an address.
    const QList<QStringView> parts = QStringView(path).split(QLatin1Char(kxPathSeparator[0]), Qt::KeepEmptyParts);
    const auto number = [&](int n) { return n >= 0 && n < parts.size() ? parts.at(n).toUInt() : 0u; };
    prm->id.cpt = WORD(number(first));
    prm->id.elm = WORD(number(first + 1));
    prm->id.x = WORD(number(first + 2));
    prm->id.y = WORD(number(first + 3));
    prm->id.prm = WORD(number(first + 4));
    prm->id.index = number(first + 5);
    prm->select = askValue;
}

QString MasterSelect::valueText(const void* value)
{
    const auto& v = *static_cast<const KXPRM_VAL*>(value);
    const auto& u = v.value;
    switch (v.type) {
    case KXPrmType::Int8:
        return QString::number(u.i8);
    case KXPrmType::Int16:
        return QString::number(u.i16);
    case KXPrmType::Int32:
        return QString::number(u.i32);
    case KXPrmType::UInt8:
        return QString::number(u.u8);
    case KXPrmType::UInt16:
        return QString::number(u.u16);
    case KXPrmType::UInt32:
        return QString::number(u.u32);
    case KXPrmType::Bits8:
        return u.u8 ? QStringLiteral("true") : QStringLiteral("false");
    case KXPrmType::Bits16:
        return u.u16 ? QStringLiteral("true") : QStringLiteral("false");
    case KXPrmType::Bits32:
        return u.u32 ? QStringLiteral("true") : QStringLiteral("false");
    case KXPrmType::Float:
        return QString::number(double(u.f), 'g');
    case KXPrmType::Double:
        return QString::number(u.d, 'g');
    case KXPrmType::Text:
        return wideToString(u.str);
    default:
        return QString();
    }
}

bool MasterSelect::refresh()
{
    KXComPtr<IKXEventList> events = eventList(m_host);
    if (!events || m_basePath.isEmpty())
        return false;
    KXPrmInfo prm;
    fillAddress(prm.record(), m_basePath, 3);
    DocPath path(m_basePath);
    if (FAILED(events->Get(&DocGuid::Parameter, path.record(), prm.record())))
        return false;
    return apply(m_basePath, prm.record());
}

bool MasterSelect::apply(const QString& path, const void* record)
{
    KXComPtr<IKXEventList> events = eventList(m_host);
    if (!events)
        return false;
    if (path != m_basePath)
        return true;
    if (!record)
        return false;
    const auto* prm = static_cast<const tagKXPRM*>(record);
    const auto found = m_map.constFind(valueText(&prm->vals[kxPrmValueSlot]));
    if (found == m_map.constEnd())
        return false;
    const QString type = pathPart(found.value(), 0);
    const QString groupPath = pathHead(2, path) + QLatin1Char('/') + QLatin1String(commonMemory);

    DocPath group(groupPath);
    tagKXCPTS cpts{};
    if (FAILED(events->GetList(&DocGuid::Component, group.record(), &cpts)))
        return false;
    for (ULONG c = 0; c < cpts.count && cpts.items; ++c) {
        const DWORD number = cpts.items[c].number;
        DocPath cptPath(groupPath + QLatin1Char('/') + QString::number(number));
        const QString input = QStringLiteral("In");
        if (!hasElement(events.get(), cptPath.record(), input))
            continue;
        tagKXELM_EXS elements{};
        KXPrmInfo doubleFs;
        const bool has = SUCCEEDED(events->GetList(&DocGuid::ElementExtension, cptPath.record(), &elements))
                         && findParameter(elements, input, QStringLiteral("DoubleFs"), doubleFs);
        freeElmExRecords(&elements);
        if (!has)
            continue;
        const bool selected =
            type.startsWith(QLatin1String("Slot")) && QString::number(number) == QString::number(type.mid(4).toInt());
        doubleFs.record()->id.cpt = WORD(number);
        doubleFs.record()->select = selected ? 0 : notOffered;
        events->Set(&DocGuid::InitComponent, group.record(), doubleFs.record());
    }
    freeCptRecords(&cpts);
    return true;
}
