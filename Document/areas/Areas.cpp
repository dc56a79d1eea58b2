/*
 * Holds a project's areas and turns typed requests into work on them. Insert, Remove and GetList
 * handle the area record type on the collection itself and pass other types to the `DocObjMap`
 * base, while broadcasts and the link searches go straight to the area named in the path. Insert,
 * the default area and the XML reader all build through `makeArea`, which gives each area a bare
 * pointer to the one `LinkMemories`. That pointer sets the order of life: memories before areas at
 * the start, areas before memories at the end.
 */
#include "Areas.h"

#include "AreaGuids.h"
#include "CoreGuids.h"
#include "DocLog.h"

#include <new>

Areas::Areas(DocItem* devices, std::unique_ptr<LinkMemories> memories)
    : m_devs(devices), m_memories(std::move(memories))
{
}

// `m_memories` is a member and the item map belongs to a base class. C++ destroys members before
// bases, so without the explicit clearing the areas would outlive the memories they point to.
Areas::~Areas()
{
    // The areas' component links use the memories: they go first.
    clearItems();
}

void Areas::attachDocument(IUnknown* host)
{
    // Memories already held are kept when this runs again: existing areas carry this very pointer,
    // and a replacement would leave it dangling.
    if (!m_memories)
        m_memories = std::make_unique<DocLinkMemories>(host);
}

std::unique_ptr<Area> Areas::makeArea(const tagKXAREA& record) const
{
    // The pointer is taken at this moment. It is null as long as neither the constructor nor
    // `attachDocument` has supplied memories.
    return std::make_unique<Area>(record, m_devs, m_memories.get());
}

HRESULT Areas::Get(const GUID* type, const QString& path, void* out)
{
    return DocObjMap::Get(type, path, out);
}

HRESULT Areas::GetList(const GUID* type, const QString& path, void* out)
{
    if (isRequestType(type, DocGuid::Area)) {
        if (!out)
            return E_POINTER;
        return getList(static_cast<tagKXAREAS*>(out));
    }
    return DocObjMap::GetList(type, path, out);
}

HRESULT Areas::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    return DocObjMap::Set(type, path, record, change);
}

HRESULT Areas::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    if (!isRequestType(type, DocGuid::Area))
        return DocObjMap::Insert(type, path, record, index, change);
    if (!record)
        return E_POINTER;
    // A second area under the same key is refused, not replaced.
    if (contains(firstPathPart(path)))
        return E_FAIL;
    try {
        storeItem(path, makeArea(*static_cast<const tagKXAREA*>(record)));
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    reportChange(change, DocGuid::AreaInserted);
    return S_OK;
}

HRESULT Areas::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (!isRequestType(type, DocGuid::Area))
        return DocObjMap::Remove(type, path, record, change);
    reportChange(change, DocGuid::AreaRemoved);
    return removeItem(path) ? S_OK : E_FAIL;
}

HRESULT Areas::Broadcast(const GUID* type, const QString& path, void* record, GUID* change)
{
    QString rest;
    Area* area = findItem(path, rest);
    return area ? area->Broadcast(type, rest, record, change) : E_FAIL;
}

HRESULT Areas::createDefaultArea(GUID& id)
{
    if (FAILED(CoCreateGuid(&id)))
        return E_FAIL;
    KXAreaInfo info;
    info.record()->id = id;
    info.setName(QStringLiteral("Workspace"));
    try {
        // The lower-case GUID text is the same form of key that `readXml` uses. `id` is already
        // filled in when the store runs out of memory.
        storeItem(guidToString(id).toLower(), makeArea(*info.record()));
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT Areas::writeXml(QDomElement& areaMap) const
{
    for (const Area* area : *this) {
        if (FAILED(area->writeXml(areaMap)))
            qCWarning(lcDoc) << "an area's section is incomplete in the project file";
    }
    return S_OK;
}

HRESULT Areas::readXml(const QDomElement& areaMap)
{
    for (QDomElement element = areaMap.firstChildElement(QStringLiteral("Area")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("Area"))) {
        const QString id = element.attribute(QStringLiteral("ID"));
        const QString label = element.attribute(QStringLiteral("Label"), QStringLiteral("area"));
        if (id.isEmpty())
            continue;
        KXAreaInfo info;
        if (!stringToGuid(id, info.record()->id)) {
            qCWarning(lcDoc) << "an area of the project file has no GUID for its ID:" << id;
            return E_FAIL;
        }
        info.setName(label);
        std::unique_ptr<Area> area;
        try {
            area = makeArea(*info.record());
        } catch (const std::bad_alloc&) {
            return E_FAIL;
        }
        // The area is read in full before it is stored, so a damaged one is dropped here and never
        // joins the collection. If the second of three areas is damaged, the first stays and the
        // third is not reached.
        if (FAILED(area->readXml(element))) {
            qCWarning(lcDoc) << "the area" << id << "of the project file is damaged";
            return E_FAIL;
        }
        storeItem(id.toLower(), std::move(area));
    }
    return S_OK;
}

bool Areas::checkXml(const QDomElement& areaMap, QString& error)
{
    for (QDomElement element = areaMap.firstChildElement(QStringLiteral("Area")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("Area"))) {
        const QString id = element.attribute(QStringLiteral("ID"));
        // An element without an ID is no error, just as `readXml` passes over it.
        if (id.isEmpty())
            continue;
        GUID guid{};
        if (!stringToGuid(id, guid)) {
            error = QStringLiteral("the Area element \"%1\" has no GUID for its ID").arg(id);
            return false;
        }
        if (!Area::checkXml(element, error)) {
            // The two-argument `arg` fills both places in one pass, so a "%2" inside the ID is not
            // taken for a placeholder. The old `error` is read before the new text replaces it.
            error = QStringLiteral("the area \"%1\" is damaged: %2").arg(id, error);
            return false;
        }
    }
    return true;
}

HRESULT Areas::collectSameLinks(const QString& path, QStringList& list) const
{
    QString rest;
    const Area* area = findItem(path, rest);
    return area ? area->collectSameLinks(rest, list) : E_FAIL;
}

HRESULT Areas::collectSameCLinks(const QString& path, QStringList& list) const
{
    QString rest;
    const Area* area = findItem(path, rest);
    return area ? area->collectSameCLinks(rest, list) : E_FAIL;
}
