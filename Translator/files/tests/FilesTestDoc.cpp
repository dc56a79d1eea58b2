/*
 * Answers the document's calls from maps in memory, keyed by path text. Insert, Set and Remove
 * change the scene lists of a unit, and GetList copies them into newly allocated records. A
 * scene's path is its unit's path with the scene's GUID as last part, and sceneAt resolves it
 * wherever an existing scene is needed. A type or path that a call does not handle gives E_FAIL.
 */
#include "FilesTestDoc.h"

#include <ComRuntime.h>
#include <RecordRoutines.h>
#include <GuidPath.h>
#include <TranslatorGuids.h>

#include <cstring>

namespace {

KX_DEFINE_GUID(kPreferenceKey, 0x2880FBC6, 0x4A23, 0x478E, 0xA1, 0x57, 0xC0, 0x3B, 0x99, 0x1D, 0xD9, 0x79);

QString textOf(const tagKXSTR* path)
{
    return wideToString(path ? path->str : nullptr);
}

// The memory comes from the COM task allocator, so it is released with CoTaskMemFree. It is only
// zeroed and no constructor runs, so T has to be a plain record. A count of 0 still allocates and
// clears one item.
template <class T>
T* newArray(int count)
{
    auto* items = static_cast<T*>(CoTaskMemAlloc(sizeof(T) * size_t(qMax(count, 1))));
    std::memset(items, 0, sizeof(T) * size_t(qMax(count, 1)));
    return items;
}

} // namespace

HRESULT FilesTestDoc::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // IUnknown is answered through the IKXEventList base each time, because COM identifies an
    // object by that one pointer.
    if (riid == IID_IUnknown || riid == IID_IKXEventList)
        *ppv = static_cast<IKXEventList*>(this);
    else if (riid == IID_IKXClientServices)
        *ppv = static_cast<IKXClientServices*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT FilesTestDoc::BeginUpdate(int)
{
    // Updates do not nest: a second BeginUpdate before EndUpdate fails.
    if (m_open)
        return E_FAIL;
    m_open = true;
    return S_OK;
}

HRESULT FilesTestDoc::EndUpdate()
{
    m_open = false;
    return S_OK;
}

HRESULT FilesTestDoc::Get(const GUID* type, tagKXSTR* path, void* out)
{
    const QString p = textOf(path);
    if (*type == TransGuid::Device && devices.contains(p)) {
        auto* dev = static_cast<tagKXDEV*>(out);
        dev->label = toWideString(devices[p].label);
        dev->desc = toWideString(devices[p].model);
        dev->no = devices[p].no;
        return S_OK;
    }
    if (*type == TransGuid::Amplifier && units.contains(p)) {
        auto* amp = static_cast<tagKXAMP*>(out);
        amp->label = toWideString(units[p].label);
        amp->desc = toWideString(units[p].model);
        amp->no = units[p].no;
        return S_OK;
    }
    return E_FAIL;
}

// For "D/A/{guid}" the unit is "D/A" and the last part is the scene's id. unitPath is filled even
// when no scene is found. The result points into the unit's list, so it holds only until that list
// changes.
FilesTestDoc::Scene* FilesTestDoc::sceneAt(const QString& path, QString* unitPath)
{
    const QString unit = removeLastPathPart(path);
    if (unitPath)
        *unitPath = unit;
    GUID id{};
    if (!stringToGuid(lastPathPart(path), id))
        return nullptr;
    for (Scene& scene : m_scenes[unit]) {
        if (scene.id == id)
            return &scene;
    }
    return nullptr;
}

HRESULT FilesTestDoc::GetList(const GUID* type, tagKXSTR* path, void* out)
{
    const QString p = textOf(path);
    // Tested before the type, so the switch fails the item lists as well as the scene lists.
    if (failSceneLists)
        return E_FAIL;
    if (*type == TransGuid::Scene) {
        // A unit without scenes gives an empty list and S_OK, since operator[] creates the missing
        // entry.
        const QList<Scene>& scenes = m_scenes[p];
        auto* list = static_cast<tagKXSCNS*>(out);
        list->count = ULONG(scenes.size());
        list->items = newArray<tagKXSCN>(int(scenes.size()));
        for (int i = 0; i < scenes.size(); ++i) {
            list->items[i].id = scenes[i].id;
            list->items[i].no = scenes[i].no;
            list->items[i].label = toWideString(scenes[i].name);
            list->items[i].flags = scenes[i].flags;
        }
        return S_OK;
    }
    if (*type == TransGuid::SceneItem) {
        const Scene* scene = sceneAt(p);
        if (!scene)
            return E_FAIL;
        auto* list = static_cast<tagKXSCN_ITEMS*>(out);
        list->count = ULONG(scene->items.size());
        list->items = newArray<tagKXSCN_ITEM>(int(scene->items.size()));
        for (int i = 0; i < scene->items.size(); ++i) {
            list->items[i].mem = scene->items[i].first;
            list->items[i].data = toWideString(scene->items[i].second);
        }
        return S_OK;
    }
    return E_FAIL;
}

HRESULT FilesTestDoc::Set(const GUID* type, tagKXSTR* path, const void* in)
{
    Scene* scene = *type == TransGuid::Scene ? sceneAt(textOf(path)) : nullptr;
    if (!scene)
        return E_FAIL;
    const auto* record = static_cast<const tagKXSCN*>(in);
    scene->no = record->no;
    scene->name = wideToString(record->label);
    scene->flags = record->flags;
    return S_OK;
}

HRESULT FilesTestDoc::Insert(const GUID* type, tagKXSTR* path, const void* in, int*)
{
    const QString p = textOf(path);
    if (*type == TransGuid::Scene) {
        const auto* record = static_cast<const tagKXSCN*>(in);
        Scene scene;
        // The id comes from the record; the last path part is only cut off to find the unit.
        scene.id = record->id;
        scene.no = record->no;
        scene.name = wideToString(record->label);
        scene.flags = record->flags;
        m_scenes[removeLastPathPart(p)].append(scene);
        return S_OK;
    }
    if (*type == TransGuid::SceneItem) {
        // The path has one part more here than in GetList, which takes the scene's own path; that
        // part is dropped unread.
        Scene* scene = sceneAt(removeLastPathPart(p));
        if (!scene)
            return E_FAIL;
        const auto* item = static_cast<const tagKXSCN_ITEM*>(in);
        scene->items.append({item->mem, wideToString(item->data)});
        return S_OK;
    }
    return E_FAIL;
}

HRESULT FilesTestDoc::Remove(const GUID* type, tagKXSTR* path, const void*)
{
    QString unit;
    Scene* scene = *type == TransGuid::Scene ? sceneAt(textOf(path), &unit) : nullptr;
    if (!scene)
        return E_FAIL;
    // Copied first, because scene points into the list that removeIf shifts, and the comparison
    // would otherwise read a moved element.
    const GUID id = scene->id;
    m_scenes[unit].removeIf([&](const Scene& s) { return s.id == id; });
    return S_OK;
}

HRESULT FilesTestDoc::Get(const GUID* key, tagKXSTR*, int size, void* data)
{
    if (*key == kPreferenceKey && size == 32) {
        // Only bytes 24 to 27 of the 32 are written, in host order; the others keep what the
        // caller put there.
        quint32 value = hexIds ? 1 : 0;
        std::memcpy(static_cast<char*>(data) + 24, &value, sizeof value);
        return S_OK;
    }
    if (*key == TransGuid::LogSetup && size == int(sizeof(tagKXLOGSETUP)))
        return copyLogSetupRecord(&logSetup, static_cast<tagKXLOGSETUP*>(data)) ? S_OK : E_FAIL;
    return E_FAIL;
}
