#include "Mems.h"

#include "CoreGuids.h"
#include "DescAttrMaps.h"
#include "DevDesc.h"
#include "DocLog.h"
#include "DocXml.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "MemoryGuids.h"

#include <QtGlobal>

#include <cstring>
#include <exception>
#include <memory>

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

} // namespace

Mems::~Mems()
{
    clearItems();
}

HRESULT Mems::createFromDesc(const QString& descName, IUnknown* host, const QString& ampPath, bool withSlots)
{
    try {
        DevDesc desc;
        desc.load(deviceFilePath(descName));
        OwnedMaps<MyCptToAttrs> cpts;
        OwnedMaps<MyPrmToName> elmNames;
        OwnedMaps<MyElmToStore> elmStores;
        OwnedMaps<MyPrmToName> prmNames;
        OwnedMaps<MyPrmToMin> prmMins;
        if (!desc.getMemCptAttrs(cpts.maps, true) || !getElmNames(desc, elmNames.maps)
            || !desc.getElmStores(elmStores.maps) || !getPrmNames(desc, prmNames.maps)
            || !getPrmMins(desc, prmMins.maps))
            return E_FAIL;
        // A description without slots answers false and leaves the table empty.
        MySlotToAttrs slotTable;
        if (withSlots)
            desc.getSlotAttrs(slotTable);

        // One data folder for all the amplifier's memories, looked up once.
        QString ampFolder;
        if (!cpts.maps.isEmpty() && !Mem::amplifierFolder(host, ampPath, ampFolder)) {
            qCWarning(lcDoc) << "the memories of" << descName << "have no document to live in";
            return E_FAIL;
        }
        const MyPrmToName noNames;
        const MyElmToStore noStores;
        const MyPrmToMin noMins;
        for (auto it = cpts.maps.cbegin(); it != cpts.maps.cend(); ++it) {
            const QString& id = it.key();
            tagKXMEM record{id.toUInt()};
            auto mem = std::make_unique<Mem>(record);
            QStringList skip;
            for (const QString& slot : std::as_const(slotTable)) {
                if (pathPart(slot, 1) == id)
                    skip << pathPart(slot, 2);
            }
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
