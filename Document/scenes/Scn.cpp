/*
 * Holds one scene's record and its per-memory items, and answers the list, insert and remove
 * requests for those items. Scns feeds it: Insert while presets load or a scene is stored,
 * storeItem directly while a project file is read. Other request types, and Get and Set
 * altogether, end in E_FAIL, and writeXml turns the same state into project file elements.
 */
#include "Scn.h"

#include "DeviceGuids.h"
#include "DocXml.h"
#include "GuidPath.h"

#include <memory>
#include <new>

HRESULT Scn::Get(const GUID*, const QString&, void*)
{
    return E_FAIL;
}

HRESULT Scn::GetList(const GUID* type, const QString&, void* out)
{
    if (!isRequestType(type, DocGuid::SceneItem))
        return E_FAIL;
    if (!out)
        return E_POINTER;
    return m_items.getList(static_cast<tagKXSCN_ITEMS*>(out));
}

HRESULT Scn::Set(const GUID*, const QString&, void*, GUID*)
{
    return E_FAIL;
}

HRESULT Scn::Insert(const GUID* type, const QString& path, void* record, int*, GUID*)
{
    // An occupied path is refused here, while storeItem called directly replaces. Scns::storeScene
    // counts on the refusal to keep an item's data name.
    if (!isRequestType(type, DocGuid::SceneItem) || m_items.contains(path))
        return E_FAIL;
    if (!record)
        return E_POINTER;
    try {
        storeItem(path, *static_cast<const tagKXSCN_ITEM*>(record));
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT Scn::Remove(const GUID* type, const QString& path, void*, GUID*)
{
    if (!isRequestType(type, DocGuid::SceneItem))
        return E_FAIL;
    return m_items.removeItem(path) ? S_OK : E_FAIL;
}

bool Scn::update(const tagKXSCN& from)
{
    tagKXSCN* r = m_info.record();
    // The label goes first because it alone can fail: on false, number and flags still have their
    // old values.
    if (!m_info.setName(wideToString(from.label)))
        return false;
    r->no = from.no;
    r->flags = from.flags;
    return true;
}

void Scn::storeItem(const QString& key, const tagKXSCN_ITEM& item)
{
    m_items.storeItem(key, std::make_unique<KXScnItemInfo>(item));
}

void Scn::writeXml(QDomElement& sceneMap) const
{
    const tagKXSCN* r = record();
    QDomElement scene = docxml::appendElement(sceneMap, QStringLiteral("Scene"));
    scene.setAttribute(QStringLiteral("ID"), guidToString(r->id));
    scene.setAttribute(QStringLiteral("No"), QString::number(r->no));
    scene.setAttribute(QStringLiteral("Label"), wideToString(r->label));
    // Numbers are written in decimal, so flags of 0x00020002 appear as "131074".
    scene.setAttribute(QStringLiteral("Flags"), QString::number(r->flags));
    for (const KXScnItemInfo* item : m_items) {
        QDomElement element = docxml::appendElement(scene, QStringLiteral("SceneItem"));
        element.setAttribute(QStringLiteral("Mem"), QString::number(item->record()->mem));
        element.setAttribute(QStringLiteral("Data"), wideToString(item->record()->data));
    }
}
