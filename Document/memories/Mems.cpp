#include "Mems.h"

#include "CMakeInterface.h"
#include "CoreGuids.h"
#include "DescAttrMaps.h"
#include "DevDesc.h"
#include "DocLog.h"
#include "DocXml.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "MemoryGuids.h"

#include <QDomDocument>
#include <QHash>
#include <QtGlobal>

#include <cstring>
#include <exception>
#include <memory>
#include <optional>

namespace {

// The per-memory maps a description query creates; deleted with the holder.
template <class T>
struct OwnedMaps {
    QMap<QString, T*> maps;
    OwnedMaps() = default;
    OwnedMaps(const OwnedMaps&) = delete;
    OwnedMaps& operator=(const OwnedMaps&) = delete;
    ~OwnedMaps() { qDeleteAll(maps); }
    [[nodiscard]] const T* of(const QString& id) const { return maps.value(id, nullptr); }
};

// What the memories of one model take from its description, read once for
// all the amplifiers of that model in an operation: under a DevDescLoadScope
// every load of a description hands out the same parsed document, and the
// tables stand while it is that document. The document is held with them, so
// that no later parse can take its place unnoticed; without a scope every load
// parses anew and the tables are read anew.
struct ModelTables {
    QDomDocument document;
    bool read = false;
    OwnedMaps<MyCptToAttrs> cpts;
    OwnedMaps<MyPrmToName> elmNames;
    OwnedMaps<MyElmToStore> elmStores;
    OwnedMaps<MyPrmToName> prmNames;
    OwnedMaps<MyPrmToMin> prmMins;
    // Empty for a description without slots.
    MySlotToAttrs slotTable;
    // What Mems::checkDesc found: empty when the memories can be built, else
    // why not. Read once with the tables, so that the devices of one model
    // are checked once an operation.
    mutable std::optional<QString> checkError;
};

// The components of memory `id` that belong to one of the model's card slots:
// they come with a card, not with the memory.
QStringList slotComponents(const MySlotToAttrs& slotTable, const QString& id)
{
    QStringList skip;
    for (const QString& slot : slotTable) {
        if (pathPart(slot, 1) == id)
            skip << pathPart(slot, 2);
    }
    return skip;
}

thread_local QHash<QString, std::shared_ptr<const ModelTables>> modelTablesByName;

std::shared_ptr<const ModelTables> modelTables(const QString& descName)
{
    DevDesc desc;
    desc.load(deviceFilePath(descName));
    const auto found = modelTablesByName.constFind(descName);
    if (found != modelTablesByName.constEnd() && found.value()->document == desc.document())
        return found.value();
    auto tables = std::make_shared<ModelTables>();
    tables->document = desc.document();
    tables->read = desc.getMemCptAttrs(tables->cpts.maps, true) && getElmNames(desc, tables->elmNames.maps)
                   && desc.getElmStores(tables->elmStores.maps) && getPrmNames(desc, tables->prmNames.maps)
                   && getPrmMins(desc, tables->prmMins.maps);
    // A description without slots answers false and leaves the table empty.
    desc.getSlotAttrs(tables->slotTable);
    modelTablesByName.insert(descName, tables);
    return tables;
}

} // namespace

Mems::~Mems()
{
    clearItems();
}

HRESULT Mems::createFromDesc(const QString& descName, IUnknown* host, const QString& ampPath, bool withSlots)
{
    return create(descName, host, ampPath, nullptr, withSlots);
}

HRESULT Mems::createFromDesc(const QString& descName, IUnknown* host, const QString& ampPath, const QString& ampFolder,
                             bool withSlots)
{
    return create(descName, host, ampPath, &ampFolder, withSlots);
}

HRESULT Mems::create(const QString& descName, IUnknown* host, const QString& ampPath, const QString* knownFolder,
                     bool withSlots)
{
    try {
        const std::shared_ptr<const ModelTables> tables = modelTables(descName);
        if (!tables->read)
            return E_FAIL;
        const OwnedMaps<MyCptToAttrs>& cpts = tables->cpts;
        const OwnedMaps<MyPrmToName>& elmNames = tables->elmNames;
        const OwnedMaps<MyElmToStore>& elmStores = tables->elmStores;
        const OwnedMaps<MyPrmToName>& prmNames = tables->prmNames;
        const OwnedMaps<MyPrmToMin>& prmMins = tables->prmMins;
        const MySlotToAttrs noSlots;
        const MySlotToAttrs& slotTable = withSlots ? tables->slotTable : noSlots;

        // One data folder for all the amplifier's memories, looked up once.
        QString ampFolder = knownFolder ? *knownFolder : QString();
        if (!knownFolder && !cpts.maps.isEmpty() && !Mem::amplifierFolder(host, ampPath, ampFolder)) {
            qCWarning(lcDoc) << "the memories of" << descName << "have no document to live in";
            return E_FAIL;
        }
        const MyPrmToName noNames;
        const MyElmToStore noStores;
        const MyPrmToMin noMins;
        // Every memory asks for its components' databases and creates its
        // engine: the registry and each library are looked at once for the
        // amplifier, not at every search and creation.
        const CMakeInterface::RecordsScope databases;
        for (auto it = cpts.maps.cbegin(); it != cpts.maps.cend(); ++it) {
            const QString& id = it.key();
            tagKXMEM record{id.toUInt()};
            auto mem = std::make_unique<Mem>(record);
            const QStringList skip = slotComponents(slotTable, id);
            const MyPrmToName* names = elmNames.of(id);
            const MyElmToStore* stores = elmStores.of(id);
            const MyPrmToName* prms = prmNames.of(id);
            const MyPrmToMin* mins = prmMins.of(id);
            if (!mem->init(*it.value(), host, ampPath, ampFolder, names ? names : &noNames, stores ? stores : &noStores,
                           prms ? prms : &noNames, mins ? mins : &noMins, skip)) {
                qCWarning(lcDoc) << "memory" << id << "of" << descName << "cannot be set up";
                return E_FAIL;
            }
            storeItem(id, std::move(mem));
        }
        return S_OK;
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

bool Mems::checkDesc(const QString& descName, QString& error)
{
    try {
        const std::shared_ptr<const ModelTables> tables = modelTables(descName);
        if (!tables->checkError) {
            QString why;
            if (!tables->read)
                why = QStringLiteral("the device description \"%1\" cannot be read").arg(deviceFilePath(descName));
            for (auto it = tables->cpts.maps.cbegin(); why.isEmpty() && it != tables->cpts.maps.cend(); ++it) {
                Mem scratch(tagKXMEM{it.key().toUInt()});
                QString missing;
                if (!scratch.findsComponents(*it.value(), slotComponents(tables->slotTable, it.key()), missing))
                    why = QStringLiteral("the device description \"%1\" names the component %2 in its memory %3, "
                                         "which no installed database holds")
                              .arg(deviceFilePath(descName), missing, it.key());
            }
            tables->checkError = why;
        }
        error = *tables->checkError;
        return error.isEmpty();
    } catch (const std::exception&) {
        error = QStringLiteral("the device description \"%1\" cannot be read").arg(deviceFilePath(descName));
        return false;
    }
}

HRESULT Mems::Get(const GUID* type, const QString& path, void* out)
{
    return DocObjMap::Get(type, path, out);
}

HRESULT Mems::GetList(const GUID* type, const QString& path, void* out)
{
    if (isRequestType(type, DocGuid::Memory)) {
        if (!out)
            return E_POINTER;
        return getList(static_cast<tagKXMEMS*>(out));
    }
    return DocObjMap::GetList(type, path, out);
}

HRESULT Mems::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, DocGuid::MemoryValue)) {
        const QStringList ids = keys();
        for (const QString& id : ids) {
            if (Mem* mem = item(id))
                mem->Set(type, path, record, change);
        }
        return S_OK;
    }
    return DocObjMap::Set(type, path, record, change);
}

HRESULT Mems::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    return DocObjMap::Insert(type, path, record, index, change);
}

HRESULT Mems::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, DocGuid::Memory))
        return removeItem(path) ? S_OK : E_FAIL;
    return DocObjMap::Remove(type, path, record, change);
}

HRESULT Mems::writeCardsXml(QDomElement& ampElement, const QString& descName) const
{
    DevDesc desc;
    desc.load(deviceFilePath(descName));
    MySlotToAttrs slotTable;
    if (!desc.getSlotAttrs(slotTable))
        return S_OK;
    // type/mem/uid/reg
    QStringList cardMems;
    QStringList skip;
    for (const QString& slot : std::as_const(slotTable)) {
        if (pathPart(slot, 0) != QLatin1String("built_in"))
            cardMems << pathPart(slot, 1);
        else
            skip << pathPart(slot, 1) + QLatin1Char('/') + pathPart(slot, 2);
    }
    if (cardMems.isEmpty())
        return S_OK;
    QDomElement cardMap = docxml::appendElement(ampElement, QStringLiteral("NZCardMap"));
    for (const QString& id : std::as_const(cardMems)) {
        const Mem* mem = item(id);
        if (!mem)
            continue;
        QDomElement cardMem = docxml::appendElement(cardMap, QStringLiteral("CardMem"));
        cardMem.setAttribute(QStringLiteral("No"), id);
        if (FAILED(mem->writeCardCpts(cardMem, skip, id)))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT Mems::readCardsXml(const QDomElement& cardMap)
{
    for (QDomElement cardMem = cardMap.firstChildElement(QStringLiteral("CardMem")); !cardMem.isNull();
         cardMem = cardMem.nextSiblingElement(QStringLiteral("CardMem"))) {
        Mem* mem = item(cardMem.attribute(QStringLiteral("No")));
        if (!mem)
            continue;
        for (QDomElement card = cardMem.firstChildElement(QStringLiteral("CardCpt")); !card.isNull();
             card = card.nextSiblingElement(QStringLiteral("CardCpt"))) {
            KXCptInfo cpt(docxml::toDword(card.attribute(QStringLiteral("No"))),
                          card.attribute(QStringLiteral("Label")), card.attribute(QStringLiteral("cptName")),
                          card.attribute(QStringLiteral("dbName")), QString(),
                          docxml::toDword(card.attribute(QStringLiteral("version"))), 0, 0, 0, 0);
            KXRecordArea area{};
            std::memcpy(area.bytes, cpt.record(), sizeof(tagKXCPT));
            GUID change = GUID_NULL;
            if (FAILED(mem->Insert(&DocGuid::Component, QString(), area.bytes, nullptr, &change)))
                return E_FAIL;
        }
    }
    return S_OK;
}
