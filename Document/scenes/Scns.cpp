/*
 * Keeps an amplifier's scenes, answers requests for them and hands requests of other types to
 * DocObjMap. The scenes come from the installation's presets (loadPresets), from a project file
 * (readXml) or from storing the current memories (storeScene). Both loaders first fill
 * m_sceneMems, the ids of the memories that take part in scenes, which storing and the recall safe
 * functions then pass to Mems. Scenes are looked up by their id's text in lower case. The memory
 * contents lie in files, which Mems or the preset placing handles; only the file names are kept
 * here.
 */
#include "Scns.h"

#include "DevDesc.h"
#include "DeviceGuids.h"
#include "DocLog.h"
#include "DocXml.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInterfaces.h"
#include "MemEngineAccess.h"
#include "Mems.h"
#include "MyAttrs.h"
#include "PresetCopies.h"

#include <QSet>

#include <cstring>
#include <memory>
#include <new>

namespace {

// The scene flags a description's scene type stands for.
DWORD sceneFlags(const QString& type)
{
    if (type == QLatin1String("Fixed"))
        return 0x00030003u;
    if (type == QLatin1String("DisableMove"))
        return 0x00020002u;
    // Any other type, an empty one included, gives a scene without flags.
    return 0;
}

// The device's description name (the device record's desc) at the path's
// first part; empty when it cannot be read.
QString deviceDescription(IKXEventList* events, const QString& devicePath)
{
    KXDevInfo device;
    tagKXSTR key{toWideString(devicePath)};
    events->Get(&DocGuid::Device, &key, device.record());
    // The key's text was allocated for this request and is released here, whether or not the
    // request succeeded.
    CoTaskMemFree(key.str);
    return wideToString(device.record()->desc);
}

} // namespace

Scns::~Scns()
{
    clearItems();
}

// ---- requests ----------------------------------------------------------------------------

HRESULT Scns::Get(const GUID* type, const QString& path, void* out)
{
    if (!isRequestType(type, DocGuid::Scene))
        return DocObjMap::Get(type, path, out);
    if (!out)
        return E_POINTER;
    const Scn* scene = item(path);
    if (!scene)
        return E_FAIL;
    return copyScnRecord(scene->record(), static_cast<tagKXSCN*>(out)) ? S_OK : E_FAIL;
}

HRESULT Scns::GetList(const GUID* type, const QString& path, void* out)
{
    if (!isRequestType(type, DocGuid::Scene))
        return DocObjMap::GetList(type, path, out);
    if (!out)
        return E_POINTER;
    return getList(static_cast<tagKXSCNS*>(out));
}

HRESULT Scns::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (!isRequestType(type, DocGuid::Scene))
        return DocObjMap::Set(type, path, record, change);
    if (!record)
        return E_POINTER;
    Scn* scene = item(path);
    if (!scene)
        return E_FAIL;
    reportChange(change, DocGuid::SceneSet);
    return scene->update(*static_cast<const tagKXSCN*>(record)) ? S_OK : E_FAIL;
}

HRESULT Scns::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    if (!isRequestType(type, DocGuid::Scene))
        return DocObjMap::Insert(type, path, record, index, change);
    if (!record)
        return E_POINTER;
    // A scene already at the path stays as it is and the insert fails. loadPresets relies on this
    // to reject two ids that differ only in case.
    if (contains(path))
        return E_FAIL;
    try {
        storeItem(path, std::make_unique<Scn>(*static_cast<const tagKXSCN*>(record)));
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    reportChange(change, DocGuid::SceneInserted);
    return S_OK;
}

HRESULT Scns::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (!isRequestType(type, DocGuid::Scene))
        return DocObjMap::Remove(type, path, record, change);
    reportChange(change, DocGuid::SceneDeleted);
    return removeItem(path) ? S_OK : E_FAIL;
}

// ---- presets -----------------------------------------------------------------------------

QStringList Scns::sceneMemoriesOf(const QString& ampDesc)
{
    // Reads the model's description file and keeps the id of each memory whose attributes have
    // exactly "scn" as their first part. The ids come in the order of the attribute map, which is
    // also the order in which loadPresets places files.
    DevDesc desc;
    desc.load(deviceFilePath(ampDesc));
    MyMemToAttrs mems;
    desc.getMemAttrs(mems);
    QStringList ids;
    for (auto it = mems.cbegin(); it != mems.cend(); ++it) {
        if (pathPart(it.value(), 0) == QLatin1String("scn"))
            ids << it.key();
    }
    return ids;
}

void Scns::addSceneMemories(const QString& ampDesc)
{
    // The ids are added to those already held, not put in their place: a second call for the same
    // model on one object would list each memory twice.
    m_sceneMems << sceneMemoriesOf(ampDesc);
}

// Makes the model's preset scenes and places their files in ampFolder. It returns true without
// scenes when the model has no scene memories or no usable folder name, and false when the
// document cannot be reached or a scene's id or insertion fails. A scene with a missing file is
// only left out.
bool Scns::loadPresets(IUnknown* host, const QString& ampDesc, const QString& ampPath, const QString& ampFolder,
                       GUID& startup)
{
    // Set before the first return, so that the caller finds GUID_NULL wherever no startup scene is
    // found.
    startup = GUID_NULL;
    KXComPtr<IKXClientServices> services;
    KXComPtr<IKXEventList> events;
    if (!documentInterfaces(host, services, events))
        return false;
    addSceneMemories(ampDesc);
    if (m_sceneMems.isEmpty())
        return true;
    // The model name becomes a folder of the installation's presets.
    if (!isPlainFileName(ampDesc)) {
        qCWarning(lcDoc) << "amplifier model" << ampDesc << "is no plain file name: no preset scenes";
        return true;
    }

    // Two descriptions take part: the amplifier's names the memories and the preset folder, while
    // that of the device it sits in lists the scenes and the startup scene.
    DevDesc deviceDesc;
    deviceDesc.load(deviceFilePath(deviceDescription(events.get(), firstPathPart(ampPath))));
    unsigned int count = 0;
    QString startupText;
    MyScnToAttrs scenes;
    deviceDesc.getScnAttrs(count, startupText, scenes);

    // One for the document's thread: the amplifiers of every document on it
    // share the copies that still stand.
    PresetCopies::Placing placing(PresetCopies::ofThisThread(),
                                  devicesDirPath() + QStringLiteral("/Presets/") + ampDesc, ampFolder);
    // What the loop below asks for where every scene goes in: a scene that
    // cannot stops it, and then the files asked for are not known ahead.
    QStringList ids;
    // Lower-case ids seen so far. The loop below inserts under such keys, so a repeated one would
    // make Insert fail and end the loading early.
    QSet<QString> keys;
    bool known = true;
    for (auto it = scenes.cbegin(); it != scenes.cend() && known; ++it) {
        GUID id{};
        const QString key = it.key().toLower();
        // The same conditions under which the loop below would return false. One id that fails
        // them leaves the placing without an announced plan, and the files are then simply asked
        // for one by one.
        known = stringToGuid(it.key(), id) && isPlainFileName(it.key()) && !keys.contains(key);
        keys.insert(key);
        ids.append(it.key());
    }
    // The plan has to match the order of the place calls below. Scenes A and B with memories 1 and
    // 2 give the groups 1/A 2/A, 1/B 2/B, 1/safe and 2/safe; a group ends at its first file that
    // cannot be placed, just as the inner loop breaks.
    if (known)
        placing.expect(presetPlanOf(ids, m_sceneMems));
    for (auto it = scenes.cbegin(); it != scenes.cend(); ++it) {
        const QString& id = it.key();
        KXScnInfo scene;
        tagKXSCN* r = scene.record();
        if (!stringToGuid(id, r->id) || !isPlainFileName(id)) {
            qCWarning(lcDoc) << "preset scene" << id << "of" << ampDesc << "has no usable id";
            return false;
        }
        // The attributes hold the type, the label and the number, in that order. A number that
        // cannot be parsed becomes 0.
        r->no = pathPart(it.value(), 2).toUInt();
        scene.setName(pathPart(it.value(), 1));
        r->flags = sceneFlags(pathPart(it.value(), 0));
        if (!startupText.isEmpty() && startupText == id)
            startup = r->id;
        const QString key = id.toLower();
        if (FAILED(Insert(&DocGuid::Scene, key, r, nullptr, nullptr)))
            return false;
        for (const QString& mem : std::as_const(m_sceneMems)) {
            if (!placing.place(mem, id)) {
                // A scene the installation holds only in part is no scene of
                // the amplifier; the model's other scenes still are.
                Remove(&DocGuid::Scene, key, nullptr, nullptr);
                // The startup scene must not name a scene just taken out. The id can still be read
                // here because r points to the local record, not to the removed scene's.
                if (startup == r->id)
                    startup = GUID_NULL;
                break;
            }
            KXScnItemInfo item(mem.toUInt(), id);
            // The item is added only after its file is in place. It names the file by the id as
            // the description spells it, while the scene's key in the path is the lower-case form.
            if (FAILED(Insert(&DocGuid::SceneItem, key + QLatin1Char('/') + mem, item.record(), nullptr, nullptr)))
                return false;
        }
    }
    // Placed once per memory, whatever became of the scenes. A missing "safe" file is accepted,
    // hence the dropped result.
    for (const QString& mem : std::as_const(m_sceneMems))
        (void)placing.place(mem, QStringLiteral("safe"));
    return true;
}

// ---- store, recall, removal ------------------------------------------------------------------

HRESULT Scns::storeScene(const QString& key, const KXSceneRequest& request, Mems* mems)
{
    // Stores the current contents of the scene memories, making the scene first if there is none.
    // Mems gets the file names the scene already uses and gives back, by memory number, the names
    // it stored under.
    if (!mems)
        return E_FAIL;
    const QString lowered = key.toLower();
    Scn* scene = item(lowered);
    QMap<DWORD, QString> existing;
    if (scene) {
        for (const KXScnItemInfo* entry : scene->items())
            existing.insert(entry->record()->mem, wideToString(entry->record()->data));
    } else {
        // Insert takes a writable pointer, so the constant request's record is copied first.
        tagKXSCN record = request.scene;
        if (FAILED(Insert(&DocGuid::Scene, key, &record, nullptr, nullptr)))
            return E_FAIL;
        scene = item(lowered);
        if (!scene)
            return E_FAIL;
    }
    QMap<DWORD, QString> stored;
    if (FAILED(mems->storeSceneFiles(request.scene.id, existing, stored, m_sceneMems)))
        return E_FAIL;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        // An item already there keeps its name: the file was written under it.
        KXScnItemInfo entry(it.key(), it.value());
        // Scn::Insert refuses a memory that already has an item, so the result is not looked at.
        // If the scene has an item for 1 and files were stored for 1 and 2, only the item "2" is
        // new.
        scene->Insert(&DocGuid::SceneItem, QString::number(it.key()), entry.record(), nullptr, nullptr);
    }
    return S_OK;
}

HRESULT Scns::recallScene(const QString& key, const KXSceneRequest& request, Mems* mems)
{
    const Scn* scene = item(key.toLower());
    if (!scene || !mems)
        return E_FAIL;
    // The flags come from the request, not from the stored scene. The first memory that fails ends
    // the recall, and those recalled before it are not put back.
    for (const KXScnItemInfo* entry : scene->items()) {
        if (FAILED(mems->recallSceneFile(request.scene.flags, *entry->record())))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT Scns::removeScene(const QString& key, Mems* mems, GUID* change)
{
    const QString lowered = key.toLower();
    const Scn* scene = item(lowered);
    if (!scene)
        return E_FAIL;
    // The files go first, since their names are held by the scene that removeItem drops. Without
    // mems only the scene itself is removed. A file that cannot be deleted ends this loop but does
    // not keep the scene.
    if (mems) {
        for (const KXScnItemInfo* entry : scene->items()) {
            if (FAILED(mems->deleteSceneFile(*entry->record())))
                break;
        }
    }
    if (!removeItem(lowered))
        return E_FAIL;
    reportChange(change, DocGuid::SceneDeleted);
    return S_OK;
}

HRESULT Scns::removeAllScenes(Mems* mems, GUID* change)
{
    // The keys are copied because removeScene changes the map. It gets no change to fill, so that
    // the caller sees the one change for all scenes instead of one for each.
    const QStringList all = keys();
    for (const QString& key : all) {
        if (FAILED(removeScene(key, mems, nullptr)))
            return E_FAIL;
    }
    reportChange(change, DocGuid::AllScenesRemoved);
    return S_OK;
}

bool Scns::isSceneMemory(const QString& memoryPath) const
{
    // The whole path is compared with the ids, so a path with further parts below a memory does
    // not match.
    return m_sceneMems.contains(memoryPath.toLower());
}

HRESULT Scns::saveRecallSafe(const QString& folder, Mems* mems) const
{
    // Mems does the file work; this class only supplies which memories take part. Without mems the
    // request fails.
    return mems ? mems->writeRecallSafe(folder, m_sceneMems) : E_FAIL;
}

HRESULT Scns::loadRecallSafe(const QString& folder, Mems* mems) const
{
    return mems ? mems->readRecallSafe(folder, m_sceneMems) : E_FAIL;
}

// ---- project file ----------------------------------------------------------------------------

bool Scns::writeXml(QDomElement& sceneMap) const
{
    for (const Scn* scene : *this)
        scene->writeXml(sceneMap);
    return true;
}

bool Scns::checkXml(const QDomElement& sceneMap, QString& error)
{
    // Applies the tests on IDs and data names that readScene makes, but changes no scene, so a
    // project file can be turned down with a message before anything is read. It stops at the
    // first error.
    for (QDomElement scene = sceneMap.firstChildElement(QStringLiteral("Scene")); !scene.isNull();
         scene = scene.nextSiblingElement(QStringLiteral("Scene"))) {
        GUID id{};
        if (!stringToGuid(scene.attribute(QStringLiteral("ID")), id)) {
            error = QStringLiteral("scene \"%1\" has no valid ID").arg(scene.attribute(QStringLiteral("ID")));
            return false;
        }
        for (QDomElement entry = scene.firstChildElement(QStringLiteral("SceneItem")); !entry.isNull();
             entry = entry.nextSiblingElement(QStringLiteral("SceneItem"))) {
            const QString data = entry.attribute(QStringLiteral("Data"));
            if (!isPlainFileName(data)) {
                error = QStringLiteral("scene data name \"%1\" is no plain file name").arg(data);
                return false;
            }
        }
    }
    return true;
}

HRESULT Scns::readXml(const QDomElement& sceneMap, const QString& ampDesc)
{
    // The scene memories are taken from the model's description, not from the project file, so
    // they are known even when the file holds no scenes.
    addSceneMemories(ampDesc);
    for (QDomElement scene = sceneMap.firstChildElement(QStringLiteral("Scene")); !scene.isNull();
         scene = scene.nextSiblingElement(QStringLiteral("Scene"))) {
        if (FAILED(readScene(scene)))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT Scns::readScene(const QDomElement& element)
{
    KXScnInfo info;
    tagKXSCN* r = info.record();
    if (!stringToGuid(element.attribute(QStringLiteral("ID")), r->id)) {
        qCWarning(lcDoc) << "scene" << element.attribute(QStringLiteral("ID")) << "has no valid ID";
        return E_FAIL;
    }
    r->no = docxml::toDword(element.attribute(QStringLiteral("No")));
    r->flags = docxml::toDword(element.attribute(QStringLiteral("Flags")));
    info.setName(element.attribute(QStringLiteral("Label")));
    try {
        // The scene is built apart and joins the map only once all its items are read: a bad data
        // name further down leaves no half-filled scene behind.
        auto scene = std::make_unique<Scn>(*r);
        for (QDomElement entry = element.firstChildElement(QStringLiteral("SceneItem")); !entry.isNull();
             entry = entry.nextSiblingElement(QStringLiteral("SceneItem"))) {
            const QString mem = entry.attribute(QStringLiteral("Mem"));
            const QString data = entry.attribute(QStringLiteral("Data"));
            if (!isPlainFileName(data)) {
                qCWarning(lcDoc) << "scene data name" << data << "is no plain file name";
                return E_FAIL;
            }
            KXScnItemInfo item(docxml::toDword(mem), data);
            // The key is the attribute's text and the record holds its number. The text has to be
            // the plain decimal form, such as "10", for storeScene to find the item again.
            scene->storeItem(mem, *item.record());
        }
        // Stored directly rather than through Insert, so reading a project file reports no change.
        // The lower-case key is the one that storing, recalling and removing look for.
        storeItem(element.attribute(QStringLiteral("ID")).toLower(), std::move(scene));
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    return S_OK;
}
