// The scenes the scene widgets of a form offer, and their store and recall.
// The window's key is an area identifier; a device belongs to it when its
// area's GUID text equals the key exactly. Each read is its own short read
// transaction, nothing is cached.

#include "KXEditorMngCore.h"

#include "DevDesc.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"

#include <memory>

namespace {

// Compares text, so the key must be spelled as guidToString writes it; the same GUID in another
// letter case matches nothing.
bool belongsTo(const tagKXDEV& device, const QString& key)
{
    return guidToString(device.area) == key;
}

// Recall and store both build their paths here, as device/amplifier/scene.
QString scenePath(const GUID& device, const GUID& amp, const QString& scene)
{
    return appendPath(appendPath(guidToString(device), guidToString(amp)), scene);
}

// Scene bits that keep a scene from being overwritten.
constexpr DWORD protectedScene = 0x1 | 0x10000;

} // namespace

// Appends the area's scene links first, then the scenes of its amplifiers. The result comes from
// the amplifier walk alone: unreadable links are just left out.
bool CKXEditorMngCore::getSceneRecallList(const QString& key, SCENE_RECALL_LIST& list)
{
    KXSLinkData links;
    if (getSLinkList(key, links)) {
        for (ULONG i = 0; i < links.count(); ++i) {
            SCENE_RECALL_INFO entry;
            // Kind 0 marks a scene link, which setCurrentScene finds again by key and number, so
            // the device, amplifier and scene fields are not filled.
            entry.kind = 0;
            entry.number = int(links.items()[i].number);
            entry.name = wideToString(links.items()[i].label);
            list.append(entry);
        }
    }
    return forEachAmpOfArea(key, [&](const tagKXDEV& device, const tagKXAMP& amp, const QString& ampPath) {
        KXScnData scenes;
        if (!getScnList(ampPath, scenes))
            return false;
        for (ULONG s = 0; s < scenes.count(); ++s) {
            const tagKXSCN& scene = scenes.items()[s];
            SCENE_RECALL_INFO entry;
            // Kind 1 marks a scene of one amplifier; its three identifiers form the path that
            // setCurrentScene uses, while number and the labels play no part in the recall.
            entry.kind = 1;
            entry.device = device.id;
            entry.amp = amp.id;
            entry.deviceLabel = wideToString(device.label);
            entry.ampLabel = wideToString(amp.label);
            entry.scene = scene.id;
            entry.number = int(scene.no);
            entry.name = wideToString(scene.label);
            list.append(entry);
        }
        return false;
    });
}

// Reads the scene or link again before recalling it, since the entry may be older than the
// document. One that can no longer be read is not recalled, and a kind other than 0 or 1 does
// nothing.
void CKXEditorMngCore::setCurrentScene(const QString& key, const SCENE_RECALL_INFO& entry)
{
    // A widget may skip the check: the right is the write's own condition.
    if (!mayRecallScenes())
        return;
    if (entry.kind == 1) {
        const QString path = scenePath(entry.device, entry.amp, guidToString(entry.scene));
        KXScnInfo scene;
        if (getScn(path, scene))
            recallScene(path, scene.record());
    } else if (entry.kind == 0) {
        // The list keeps the link number as an int; the cast turns it back to unsigned before it
        // becomes text, so -1 is written as 4294967295 and not with a minus sign.
        const QString path = appendPath(key, QString::number(DWORD(entry.number)));
        KXSLinkInfo link;
        if (getSLink(path, link))
            recallSceneLink(path, link.record());
    }
}

// False means only that the device list could not be read. A device or amplifier whose data cannot
// be read is skipped, so true may come with nothing appended.
bool CKXEditorMngCore::getSceneStoreList(const QString& key, SCENE_STORE_LIST& list)
{
    KXDevData devices;
    if (!getDevList(devices))
        return false;
    for (ULONG d = 0; d < devices.count(); ++d) {
        const tagKXDEV& device = devices.items()[d];
        if (!belongsTo(device, key))
            continue;
        KXAmpData amps;
        if (!getAmpList(guidToString(device.id), amps))
            continue;
        // deviceFilePath takes only a plain model name.
        const QString descPath = deviceFilePath(wideToString(device.desc));
        // Loaded once for each device, since the counts taken from it are the same for all its
        // amplifiers.
        DevDesc desc;
        if (descPath.isEmpty() || !desc.load(descPath) || desc.documentElement().isNull())
            continue;
        unsigned int sceneCount = 0;
        QString startup;
        MyScnToAttrs sceneAttrs;
        QStringList slaves;
        if (!desc.getScnAttrs(sceneCount, startup, sceneAttrs) || !desc.getSlaves(slaves))
            continue;
        for (ULONG a = 0; a < amps.count(); ++a) {
            const tagKXAMP& amp = amps.items()[a];
            SCENE_STORE_INFO entry;
            entry.device = device.id;
            entry.amp = amp.id;
            entry.deviceLabel = wideToString(device.label);
            entry.ampLabel = wideToString(amp.label);
            entry.count = int(slaves.size());
            entry.sceneNo = 0;
            entry.sceneCount = int(sceneCount);
            KXScnData scenes;
            // An amplifier whose scene list reads as empty still gets an entry, so a first scene
            // can be stored there; only a failed read drops it.
            if (!getScnList(appendPath(guidToString(device.id), guidToString(amp.id)), scenes))
                continue;
            for (ULONG s = 0; s < scenes.count(); ++s) {
                const tagKXSCN& scene = scenes.items()[s];
                // Gives "number/flags" or "number/flags/name": scene 3 with flags 1 is "3/1", or
                // "3/1/Night" when it has a name. The name comes last, so a slash inside it does
                // not shift the other two parts.
                QString text = QStringLiteral("%1/%2").arg(scene.no).arg(scene.flags);
                const QString name = wideToString(scene.label);
                if (!name.isEmpty())
                    text += QLatin1Char('/') + name;
                entry.scenes << text;
            }
            list.append(entry);
        }
    }
    return true;
}

namespace {

// The scene of the entry's number in the first matching amplifier that has
// one; false when none does (a store then makes a new scene).
bool findStoreScene(CKXEditorMngCore& mng, const KXDevData& devices, const QString& key, const SCENE_STORE_INFO& entry,
                    std::unique_ptr<KXScnInfo>& found)
{
    for (ULONG d = 0; d < devices.count(); ++d) {
        const tagKXDEV& device = devices.items()[d];
        // The device must match by area as well as by identifier, so an entry for a device that
        // has since moved to another area finds no scene.
        if (!belongsTo(device, key) || device.id != entry.device)
            continue;
        KXAmpData amps;
        if (!mng.getAmpList(guidToString(device.id), amps))
            continue;
        for (ULONG a = 0; a < amps.count(); ++a) {
            if (amps.items()[a].id != entry.amp)
                continue;
            KXScnData scenes;
            if (!mng.getScnList(appendPath(guidToString(device.id), guidToString(entry.amp)), scenes))
                continue;
            for (ULONG s = 0; s < scenes.count(); ++s) {
                if (scenes.items()[s].no == entry.sceneNo) {
                    // The scene list ends with this block, so the caller is given a KXScnInfo of
                    // its own.
                    found = std::make_unique<KXScnInfo>(scenes.items()[s]);
                    return true;
                }
            }
        }
    }
    return false;
}

} // namespace

// A scene that already has the entry's number is stored under its own identifier, with its label
// and flags as read; otherwise a new one is made.
void CKXEditorMngCore::setSceneStore(const QString& key, const SCENE_STORE_INFO& entry)
{
    // A widget may skip the check: the right is the write's own condition.
    if (!mayStoreScenes())
        return;
    KXDevData devices;
    if (!getDevList(devices))
        return;
    std::unique_ptr<KXScnInfo> scene;
    if (findStoreScene(*this, devices, key, entry, scene)) {
        storeScene(scenePath(entry.device, entry.amp, guidToString(scene->record()->id)), scene->record());
        return;
    }
    const QString id = newGuidText();
    KXScnInfo fresh;
    // The same text gives the record's identifier and the last part of the path, so the two agree.
    stringToGuid(id, fresh.record()->id);
    fresh.record()->no = entry.sceneNo;
    // Padded to three digits: 7 gives "Scene 007", while 1234 stays "Scene 1234".
    fresh.setName(QStringLiteral("Scene %1").arg(entry.sceneNo, 3, 10, QLatin1Char('0')));
    fresh.record()->flags = 0;
    storeScene(scenePath(entry.device, entry.amp, id), fresh.record());
}

// Tells a widget beforehand whether a store may go ahead, using the same scene search as
// setSceneStore.
void CKXEditorMngCore::checkSceneStore(const QString& key, const SCENE_STORE_INFO& entry, bool& allowed)
{
    if (!mayStoreScenes()) {
        allowed = false;
        return;
    }
    KXDevData devices;
    // Here allowed keeps the caller's value, so it must be set before the call.
    if (!getDevList(devices))
        return;
    std::unique_ptr<KXScnInfo> scene;
    // A number not yet in use is free to store. For a scene that exists either bit refuses: flags
    // 0x10002 leave 0x10000 after the mask, flags 0x2 leave 0. The order matters, as scene is
    // empty when the search fails.
    allowed = !findStoreScene(*this, devices, key, entry, scene) || (scene->record()->flags & protectedScene) == 0;
}

// Only the right counts here; whether the scene still exists is found out in setCurrentScene.
void CKXEditorMngCore::checkSceneRecall(const QString&, const SCENE_RECALL_INFO&, bool& allowed)
{
    allowed = mayRecallScenes();
}
