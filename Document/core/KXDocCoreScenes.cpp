// The root's scene requests: scene writes and removals stored or sent by the
// device status, the store into every amplifier's current scene, and the
// scene clipboard that copies a scene with its data files and pastes it onto
// another amplifier of the same model.

#include "KXDocCore.h"

#include "CoreGuids.h"
#include "DeviceGuids.h"
#include "DocLog.h"
#include "DocPath.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXDoc.h"
#include "KXEventList.h"
#include "SceneGuids.h"

#include <QFile>

namespace {

// A scene that neither a paste nor the store into every current scene may
// overwrite; 0x20000 outlives a paste onto the scene.
constexpr DWORD protectedScene = 0x1 | 0x10000;
constexpr DWORD keptOnPaste = 0x20000;

} // namespace

// A ReceivedScene write goes straight into the base class's store under the Scene type and never
// reaches storeOrSend. Every other scene write passes through storeOrSend, which gets route as its
// storing step and SceneSet as the type to send.
HRESULT KXDocCore::setScene(Request& r)
{
    if (isRequestType(r.type, DocGuid::ReceivedScene))
        return DocItem::Set(&DocGuid::Scene, preparePath(r.path), r.record, r.change);
    return storeOrSend(r, &KXDocCore::route, DocGuid::SceneSet);
}

// SceneRemoved and SceneDeleted are not interchangeable here: the first arrives as a request type
// and removes the stored scene directly, the second is handed to storeOrSend for all other
// removals.
HRESULT KXDocCore::removeScene(Request& r)
{
    if (isRequestType(r.type, DocGuid::SceneRemoved))
        return DocItem::Remove(&DocGuid::Scene, preparePath(r.path), r.record, r.change);
    return storeOrSend(r, &KXDocCore::route, DocGuid::SceneDeleted);
}

// The current area only has to exist; the loops take the devices the collection lists without
// filtering by it. An amplifier whose state cannot be read, or whose store fails, does not stop
// the others, so S_OK does not tell that any scene was stored.
HRESULT KXDocCore::storeAllCurrentScenes(Request&)
{
    DocItem* devs = collection(DocCollection::Devs);
    if (currentArea() == GUID_NULL || !devs)
        return E_FAIL;
    KXDevData devices;
    if (FAILED(devs->GetList(&DocGuid::Device, QString(), devices.list())))
        return E_FAIL;
    for (ULONG d = 0; d < devices.count(); ++d) {
        const QString deviceKey = guidToString(devices.items()[d].id).toLower();
        KXAmpData amps;
        if (FAILED(devs->GetList(&DocGuid::Amplifier, deviceKey, amps.list())))
            continue;
        for (ULONG a = 0; a < amps.count(); ++a) {
            const QString ampPath = concatPath(deviceKey, guidToString(amps.items()[a].id).toLower());
            KXScnInfo scene;
            if (FAILED(devs->Get(&DocGuid::CurrentState, ampPath, scene.record())))
                continue;
            const tagKXSCN& current = *scene.record();
            KXStrInfo statusPath(ampPath);
            // A null id means there is no current scene to store into. Flags of 0x10000 or 0x1
            // skip the scene, while 0x20000 alone does not.
            if (current.id == GUID_NULL || (current.flags & protectedScene) || deviceStatus(statusPath.record()) == 2)
                continue;
            // Each store stays unannounced; the request as a whole announces nothing.
            DocPath scenePath(concatPath(ampPath, guidToString(current.id).toLower()));
            GUID ownChange = GUID_NULL;
            requestSet(&DocGuid::SceneStore, scenePath.record(), scene.record(), &ownChange);
        }
    }
    return S_OK;
}

HRESULT KXDocCore::getClipboardModel(Request& r)
{
    if (!r.record)
        return E_POINTER;
    LPWSTR model = toWideString(m_clipboardModel);
    if (!model)
        return E_OUTOFMEMORY;
    // The new string passes to the caller. The pointer already in the record is overwritten
    // without being freed, so the record must not own a string on entry.
    static_cast<tagKXSTR*>(r.record)->str = model;
    return S_OK;
}

void KXDocCore::clearClipboard()
{
    m_clipboardData.clear();
    m_clipboardModel.clear();
    freeScnRecord(m_clipboardScene.record());
}

QString KXDocCore::numberedPath(const QString& path) const
{
    return pathToIndexPath(m_doc ? m_doc->eventList() : nullptr, path);
}

// Copy and paste both build their folders here, so they agree on the layout. Amplifier path "d/a"
// and memory 3 give "<devices folder>/d/a/3", which numberedPath then converts.
QString KXDocCore::sceneDataFolder(const QString& ampPath, DWORD memory) const
{
    return numberedPath(m_devicesFolder + QLatin1Char('/') + ampPath + QLatin1Char('/') + QString::number(memory));
}

HRESULT KXDocCore::clipboardScene(Request& r)
{
    const QString scenePath = preparePath(r.path);
    const QString ampPath = pathHead(2, scenePath);
    KXAmpInfo amp;
    DocPath ampKey(ampPath);
    // The amplifier path becomes part of file paths: its two keys must be
    // plain names.
    const bool ampRead = isPlainFileName(pathPart(ampPath, 0)) && isPlainFileName(pathPart(ampPath, 1))
                         && SUCCEEDED(requestGet(&DocGuid::Amplifier, ampKey.record(), amp.record()));
    // A copy needs no record, so it is served before the record check. An unreadable amplifier is
    // passed on as null, which empties the clipboard instead of failing the request as a paste
    // does.
    if (isRequestType(r.type, DocGuid::SceneCopy))
        return copySceneToClipboard(scenePath, ampRead ? amp.record() : nullptr);
    if (!r.record)
        return E_POINTER;
    if (!ampRead)
        return E_FAIL;
    return pasteSceneFromClipboard(scenePath, *amp.record(), *static_cast<const tagKXSCN*>(r.record));
}

// The old content is dropped first, so it is lost even when the copy fails. An unreadable source
// gives S_OK with an empty clipboard; only a bad file name or an unreadable file gives E_FAIL.
HRESULT KXDocCore::copySceneToClipboard(const QString& scenePath, const tagKXAMP* amp)
{
    clearClipboard();
    DocPath path(scenePath);
    KXScnItemData items;
    if (!amp || FAILED(requestGet(&DocGuid::Scene, path.record(), m_clipboardScene.record()))
        || FAILED(requestGetList(&DocGuid::SceneItem, path.record(), items.list()))) {
        // The scene may already have been read when the item list fails, so the clipboard is
        // cleared a second time.
        clearClipboard();
        return S_OK;
    }
    const QString ampPath = pathHead(2, scenePath);
    for (ULONG i = 0; i < items.count(); ++i) {
        const tagKXSCN_ITEM& item = items.items()[i];
        const QString name = wideToString(item.data);
        if (!isPlainFileName(name)) {
            qCWarning(lcDoc) << "scene data file" << name << "is no plain file name: the copy stops";
            return E_FAIL;
        }
        QFile file(sceneDataFolder(ampPath, item.mem) + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            return E_FAIL;
        // The memory number is the key under which a paste looks the content up; of two items with
        // the same memory only the later file is kept.
        m_clipboardData.insert(item.mem, file.readAll());
    }
    // Set last: a copy that stops in the loop leaves the model empty, so a paste refuses the files
    // gathered until then.
    m_clipboardModel = wideToString(amp->desc);
    return S_OK;
}

// The scene record is written first, then the items if the scene is new, and the data files last.
// E_FAIL can therefore come after the scene itself has been changed.
HRESULT KXDocCore::pasteSceneFromClipboard(const QString& scenePath, const tagKXAMP& amp, const tagKXSCN& request)
{
    // An empty clipboard names no model, and so fits no amplifier.
    if (m_clipboardModel.isEmpty() || wideToString(amp.desc) != m_clipboardModel)
        return E_FAIL;
    KXScnInfo pasted(*m_clipboardScene.record());
    tagKXSCN& scene = *pasted.record();
    scene.id = request.id;
    scene.no = request.no;
    // Only protection carries over, reduced to one bit: clipboard flags 0x10000 become 1, and
    // 0x20000 becomes 0.
    scene.flags = (m_clipboardScene.record()->flags & protectedScene) ? 1 : 0;

    DocPath path(scenePath);
    KXScnInfo existing;
    // Any failed read counts as "no such scene" and leads to an insert.
    if (FAILED(requestGet(&DocGuid::Scene, path.record(), existing.record()))) {
        if (FAILED(requestInsert(&DocGuid::Scene, path.record(), &scene, nullptr, nullptr)))
            return E_FAIL;
        // The new scene's items name their files after the scene.
        const QString dataName = guidToString(request.id);
        for (auto it = m_clipboardData.cbegin(); it != m_clipboardData.cend(); ++it) {
            KXScnItemInfo item(it.key(), dataName);
            DocPath itemPath(concatPath(scenePath, QString::number(it.key())));
            if (FAILED(requestInsert(&DocGuid::SceneItem, itemPath.record(), item.record(), nullptr, nullptr)))
                return E_FAIL;
        }
    } else {
        const DWORD flags = existing.record()->flags;
        if (flags & protectedScene)
            return E_FAIL;
        // With 0x20000 on the overwritten scene and a protected source the result is 0x20001.
        scene.flags |= flags & keptOnPaste;
        if (FAILED(requestSet(&DocGuid::Scene, path.record(), &scene, nullptr)))
            return E_FAIL;
    }

    // The target's own items decide memories and file names, since an overwritten scene keeps the
    // items it had.
    KXScnItemData items;
    if (FAILED(requestGetList(&DocGuid::SceneItem, path.record(), items.list())))
        return E_FAIL;
    const QString ampPath = pathHead(2, scenePath);
    for (ULONG i = 0; i < items.count(); ++i) {
        const tagKXSCN_ITEM& item = items.items()[i];
        const QString folder = sceneDataFolder(ampPath, item.mem);
        if (!makeDirPath(folder))
            return E_FAIL;
        const auto data = m_clipboardData.constFind(item.mem);
        const QString name = wideToString(item.data);
        // Each target item needs content from the clipboard: with target memories 1 and 2 but only
        // 1 copied, the paste fails at 2. Copied memories that the target lacks are passed over.
        if (data == m_clipboardData.cend() || !isPlainFileName(name))
            return E_FAIL;
        if (!replaceFileContent(folder + QLatin1Char('/') + name, *data))
            return E_FAIL;
    }
    return S_OK;
}
