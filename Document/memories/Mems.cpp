#include "Mems.h"

#include "CoreGuids.h"
#include "DescAttrMaps.h"
#include "DevDesc.h"
#include "DocLog.h"
#include "GuidPath.h"
#include "MemoryGuids.h"

#include <QtGlobal>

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
            if (!mem->init(*it.value(), host, ampPath, names ? names : &noNames, stores ? stores : &noStores,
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
