// Copy and paste of scenes: the scene records with the memory data files their
// items name, described in "CopyScene.xml" and matched by scene number when
// pasted.

#include "CopyCtrManager.h"

#include "CopyBuffer.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "TreeLog.h"
#include "UpdateGuard.h"

#include <QDomElement>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include <memory>
#include <utility>
#include <vector>

using namespace copybuffer;

namespace {

constexpr char copySceneFileName[] = "CopyScene.xml";
// readCopyScene compares this text exactly, so changing it makes every scene list already in a
// buffer unreadable. A list without the attribute fails the same comparison.
constexpr char sceneFormatVersion[] = "V1.0.0.0";
constexpr DWORD sceneProtected = 0x00000001u;
constexpr DWORD sceneFixed = 0x00010000u;

// Both ends belong to the range: 3 to 5 takes 3, 4 and 5, and a min above max takes nothing. With
// all set the two bounds are not looked at, which is why CopyDlg can pass 0 and 0 along with it.
bool inRange(DWORD number, bool all, uint min, uint max)
{
    return all || (min <= number && number <= max);
}

// Locked for pasting: fixed, or protected. Protected ones are listed.
bool isSceneLocked(const tagKXSCN& scene, QStringList& lockedIds)
{
    // The fixed bit is tested first, so a scene with both bits, flags 0x00010001, is locked but
    // does not appear in lockedIds. Only a scene that is protected and not fixed is reported.
    if (scene.flags & sceneFixed)
        return true;
    if (!(scene.flags & sceneProtected))
        return false;
    lockedIds << guidToString(scene.id);
    return true;
}

// The pointer refers into the scene list that copyScenes reads from the document, so an entry is
// valid only as long as that list lives and is not read again.
struct CopiedScene {
    const tagKXSCN* scene;
    QList<std::pair<QString, QString>> items; // memory number, data file name
};

} // namespace

// Copies the data files scene by scene and collects what the list must say, then writes the list
// in one go at the end. A failure before that point leaves files in the buffer but no new list;
// CopyDlg clears the buffer when it gets false.
bool CCopyCtrManager::copyScenes(const QString& desc, const QString& series, const QString& sourcePath, bool all,
                                 uint min, uint max)
{
    if (!eventList || bufferPath.isEmpty() || devicesRoot.isEmpty())
        return false;
    const QString folder = dataFolder(sourcePath);
    KXScnData scenes;
    KXStrInfo where(sourcePath);
    if (folder.isEmpty() || !getDocRecords(eventList, &DocGuid::Scene, where.record(), scenes.list()))
        return false;
    QList<CopiedScene> copied;
    for (ULONG i = 0; i < scenes.count(); ++i) {
        const tagKXSCN& scene = scenes.items()[i];
        if (!inRange(scene.no, all, min, max))
            continue;
        CopiedScene entry{&scene, {}};
        // A scene copied without its items would later delete the target's
        // scene of its number.
        KXScnItemData items;
        // The items hang below their scene in the document, so the request path is the amplifier
        // path with the scene's GUID text as its third part.
        KXStrInfo scenePath(appendPath(sourcePath, guidToString(scene.id)));
        if (!getDocRecords(eventList, &DocGuid::SceneItem, scenePath.record(), items.list())) {
            qCWarning(lcTree) << "the items of scene" << guidToString(scene.id) << "cannot be read: nothing copied";
            return false;
        }
        for (ULONG j = 0; j < items.count(); ++j) {
            const QString number = QString::number(items.items()[j].mem);
            const QString data = wideToString(items.items()[j].data);
            // The name comes from the document and is about to become part of a source and a
            // buffer path. One bad name ends the whole copy, whereas a missing file below costs
            // only its own scene.
            if (!isPlainFileName(data)) {
                qCWarning(lcTree) << "scene data name" << data << "is no plain file name";
                return false;
            }
            entry.items.append({number, data});
        }
        if (!copySceneFiles(folder, entry.items)) {
            // Its number stays listed without items, so that a paste neither
            // writes that scene nor deletes the target's scene of its number.
            qCWarning(lcTree) << "scene" << guidToString(scene.id) << "is left out of the copy";
            // Clearing the items also disowns files that copySceneFiles may have copied before it
            // met the failure; this scene's entry no longer names them.
            entry.items.clear();
        }
        copied.append(entry);
    }
    // The element and attribute names written here are the ones readCopyScene looks up, so both
    // methods have to change together. Version and the other copy-wide values sit on CopyScene,
    // the element the reader takes as the document element.
    const QByteArray text = serialise(QStringLiteral("TarnelCopySceneList"), [&](QXmlStreamWriter& xml) {
        xml.writeStartElement(QStringLiteral("CopyScene"));
        xml.writeAttribute(QStringLiteral("Version"), QLatin1String(sceneFormatVersion));
        xml.writeAttribute(QStringLiteral("Desc"), desc);
        xml.writeAttribute(QStringLiteral("Series"), series);
        xml.writeAttribute(QStringLiteral("All"), QString::number(all ? 1 : 0));
        xml.writeAttribute(QStringLiteral("Min"), QString::number(min));
        xml.writeAttribute(QStringLiteral("Max"), QString::number(max));
        for (const CopiedScene& entry : std::as_const(copied)) {
            xml.writeStartElement(QStringLiteral("Scene"));
            xml.writeAttribute(QStringLiteral("Id"), guidToString(entry.scene->id));
            xml.writeAttribute(QStringLiteral("No"), QString::number(entry.scene->no));
            xml.writeAttribute(QStringLiteral("Name"), wideToString(entry.scene->label));
            // Protect carries the whole flags word in decimal, not a yes or no: a scene that is
            // both protected and fixed is written as 65537. The reader puts the number back into
            // flags unchanged.
            xml.writeAttribute(QStringLiteral("Protect"), QString::number(entry.scene->flags));
            for (const auto& [number, data] : entry.items) {
                xml.writeEmptyElement(QStringLiteral("Item"));
                xml.writeAttribute(QStringLiteral("Mem"), number);
                xml.writeAttribute(QStringLiteral("Data"), data);
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    });
    return writeFile(appendPath(bufferPath, QLatin1String(copySceneFileName)), text);
}

// Files keep their layout in the buffer: data file "abc" of memory 17 goes from folder "17" of the
// source to folder "17" of the buffer. pasteScenes and pasteSceneItems build the same path again
// from the item text "17/abc".
bool CCopyCtrManager::copySceneFiles(const QString& folder, const QList<std::pair<QString, QString>>& items)
{
    // All the files are looked for before any is copied: a scene is carried
    // whole or not at all.
    for (const auto& [number, data] : items) {
        const QString from = appendPath(appendPath(folder, number), data);
        if (!QFileInfo(from).isFile()) {
            qCWarning(lcTree).noquote() << "scene data file" << from << "is missing";
            return false;
        }
    }
    for (const auto& [number, data] : items) {
        const QString to = appendPath(bufferPath, number);
        makeDirPath(to);
        if (!copyFile(appendPath(appendPath(folder, number), data), appendPath(to, data), SourceFile::Required)) {
            qCWarning(lcTree).noquote() << "scene data file" << appendPath(appendPath(folder, number), data)
                                        << "cannot be copied into the copy buffer";
            return false;
        }
    }
    return true;
}

// Parses into locals and assigns the caller's arguments only after the last check has passed,
// which is what keeps them untouched on false. New item entries replace those of the same GUID in
// the caller's map; other entries stay.
bool CCopyCtrManager::readCopyScene(QString& desc, QString& series, bool& all, int& min, int& max, tagKXSCNS& scenes,
                                    QMap<QString, QStringList>& items)
{
    if (bufferPath.isEmpty() || devicesRoot.isEmpty())
        return false;
    QDomDocument document;
    if (!readXml(appendPath(bufferPath, QLatin1String(copySceneFileName)), document))
        return false;
    const QDomElement root = document.documentElement();
    if (root.attribute(QStringLiteral("Version")) != QLatin1String(sceneFormatVersion))
        return false;

    // Every listed scene is kept, with or without items: the paste must know
    // every number the copy listed, so that it deletes none of them.
    std::vector<std::unique_ptr<KXScnInfo>> listed;
    QMap<QString, QStringList> readItems;
    for (QDomElement element = root.firstChildElement(QStringLiteral("Scene")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("Scene"))) {
        KXScnInfo& scene = *listed.emplace_back(std::make_unique<KXScnInfo>());
        // An unreadable Id does not refuse the file. The null GUID marks a scene that pasteScenes
        // will not write, while its number still counts as listed and so still shields the
        // target's scene.
        if (!stringToGuid(element.attribute(QStringLiteral("Id")), scene.record()->id))
            scene.record()->id = GUID_NULL;
        scene.record()->no = element.attribute(QStringLiteral("No")).toUInt();
        scene.setName(element.attribute(QStringLiteral("Name")));
        scene.record()->flags = element.attribute(QStringLiteral("Protect")).toUInt();
        QStringList texts;
        for (QDomElement item = element.firstChildElement(QStringLiteral("Item")); !item.isNull();
             item = item.nextSiblingElement(QStringLiteral("Item"))) {
            const QString text =
                appendPath(item.attribute(QStringLiteral("Mem")), item.attribute(QStringLiteral("Data")));
            // Checked as one joined text, because this is the form in which the item travels on to
            // pasteScenes and is split again there. One bad item refuses the whole file.
            if (!isSceneItemText(text)) {
                qCWarning(lcTree) << "the copy buffer names a scene item" << text
                                  << "that is no memory number and plain file name";
                return false;
            }
            texts << text;
        }
        // A scene without an entry in this map is how the paste learns that it was listed but has
        // nothing to write.
        if (scene.record()->id != GUID_NULL && !texts.isEmpty())
            readItems.insert(guidToString(scene.record()->id), texts);
    }

    if (!listed.empty()) {
        // The view holds plain copies of the records, while the KXScnInfo objects in listed still
        // own what those records refer to. copyScnRecords therefore has to run while listed is
        // alive, and its result is what the caller gets to free.
        std::vector<tagKXSCN> view;
        view.reserve(listed.size());
        for (const auto& scene : listed)
            view.push_back(*scene->record());
        const tagKXSCNS borrowed{ULONG(view.size()), view.data()};
        tagKXSCNS copy{0, nullptr};
        if (!copyScnRecords(&borrowed, &copy))
            return false;
        // The old value of scenes is overwritten without being freed, and with no scene listed it
        // is not touched at all. Callers should pass in an array with count 0 and a null pointer.
        scenes = copy;
    }
    desc = root.attribute(QStringLiteral("Desc"));
    series = root.attribute(QStringLiteral("Series"));
    all = root.attribute(QStringLiteral("All")).toInt() != 0;
    min = root.attribute(QStringLiteral("Min")).toInt();
    max = root.attribute(QStringLiteral("Max")).toInt();
    for (auto it = readItems.cbegin(); it != readItems.cend(); ++it)
        items.insert(it.key(), it.value());
    return true;
}

// Works in three steps whose order matters: plan and check everything, write the planned scenes,
// then delete. Deleting last means that a failed check or write never costs the target a scene
// through removeUncopiedScenes.
bool CCopyCtrManager::pasteScenes(const tagKXSCNS& scenes, const QMap<QString, QStringList>& items,
                                  const QString& targetPath, bool all, uint min, uint max, QStringList& lockedIds)
{
    if (!eventList || devicesRoot.isEmpty() || (scenes.count != 0 && !scenes.items))
        return false;
    const QString targetFolder = dataFolder(targetPath);
    KXScnData targetScenes;
    KXStrInfo where(targetPath);
    // This snapshot serves both the matching by number and the later removal. Scenes inserted by
    // the paste are not in it, so the removal cannot reach them.
    if (targetFolder.isEmpty() || !getDocRecords(eventList, &DocGuid::Scene, where.record(), targetScenes.list()))
        return false;

    // Everything the paste will read is checked before the first write: the
    // item texts and the buffer's data files they name.
    QList<std::pair<const tagKXSCN*, QMap<QString, QString>>> planned;
    QList<DWORD> listedNumbers;
    for (ULONG i = 0; i < scenes.count; ++i) {
        const tagKXSCN& scene = scenes.items[i];
        // Recorded before the scene can be skipped, because a scene without a usable GUID or
        // without items must still protect its number from the removal.
        listedNumbers << scene.no;
        const auto entry = items.constFind(guidToString(scene.id));
        if (scene.id == GUID_NULL || entry == items.cend())
            continue;
        QMap<QString, QString> itemFiles;
        for (const QString& text : entry.value()) {
            // A text with fewer than two parts names no data file. The scene then drops out of the
            // plan as a whole, items already gathered included, but the paste goes on with the
            // others.
            if (pathPartCount(text) < 2) {
                itemFiles.clear();
                break;
            }
            if (!isSceneItemText(text)) {
                qCWarning(lcTree) << "scene item" << text << "is no memory number and plain file name";
                return false;
            }
            // The memory number is the key, so one scene has at most one file per memory: of
            // "17/a" and "17/b" the later one, b, remains.
            itemFiles.insert(pathPart(text, 0), pathPart(text, 1));
        }
        for (auto it = itemFiles.cbegin(); it != itemFiles.cend(); ++it) {
            // The number is converted and printed again so that the folder name matches the one
            // copyScenes made with QString::number; a key "007" would lead to folder "7".
            const QString file = appendPath(appendPath(bufferPath, QString::number(it.key().toUInt())), it.value());
            if (!QFileInfo(file).isFile()) {
                qCWarning(lcTree) << "scene data file" << file << "is not in the copy buffer";
                return false;
            }
        }
        if (!itemFiles.isEmpty())
            planned.append({&scene, itemFiles});
    }

    // Scenes pasted before a failing one stay in the target. A locked target scene is no failure:
    // pasteScene reports true for it and the loop carries on.
    for (const auto& [scene, itemFiles] : std::as_const(planned)) {
        if (!pasteScene(targetFolder, targetPath, *targetScenes.list(), *scene, itemFiles, lockedIds))
            return false;
    }
    return removeUncopiedScenes(targetPath, *targetScenes.list(), listedNumbers, all, min, max, lockedIds);
}

// Overwrites the target scene that has the source's number, or inserts a new scene if there is
// none, and then hands over to pasteSceneItems. In both cases the record goes into the document
// before its items.
bool CCopyCtrManager::pasteScene(const QString& targetFolder, const QString& targetPath, const tagKXSCNS& targetScenes,
                                 const tagKXSCN& source, const QMap<QString, QString>& itemFiles,
                                 QStringList& lockedIds)
{
    if (!eventList)
        return false;
    const tagKXSCN* found = nullptr;
    for (ULONG i = 0; i < targetScenes.count && !found; ++i) {
        if (targetScenes.items[i].no == source.no)
            found = &targetScenes.items[i];
    }
    KXScnInfo record(source);
    KXScnItemData targetItems;
    if (found) {
        if (isSceneLocked(*found, lockedIds))
            return true;
        // The copied record takes over the target scene's own GUID, so the scene keeps its place
        // in the document and the items already stored below it still belong to it. Number, name
        // and flags come from the source.
        record.record()->id = found->id;
        KXStrInfo path(appendPath(targetPath, guidToString(found->id)));
        if (!setDocRecord(eventList, &DocGuid::Scene, path.record(), record.record())
            || !getDocRecords(eventList, &DocGuid::SceneItem, path.record(), targetItems.list()))
            return false;
    } else {
        // A new scene gets a fresh GUID rather than the source's. targetItems stays empty on this
        // branch, so pasteSceneItems treats every item as new.
        if (!stringToGuid(newGuidText(), record.record()->id))
            return false;
        KXStrInfo path(appendPath(targetPath, guidToString(record.record()->id)));
        if (!insertDocRecord(eventList, &DocGuid::Scene, path.record(), record.record(), nullptr))
            return false;
    }
    return pasteSceneItems(targetFolder, targetPath, guidToString(record.record()->id), targetItems.list(), itemFiles);
}

// Goes only through the memories that the copy carries. Items the target scene has for other
// memories keep their records and files.
bool CCopyCtrManager::pasteSceneItems(const QString& targetFolder, const QString& targetPath, const QString& sceneId,
                                      const tagKXSCN_ITEMS* targetItems, const QMap<QString, QString>& itemFiles)
{
    if (!eventList || bufferPath.isEmpty())
        return false;
    for (auto it = itemFiles.cbegin(); it != itemFiles.cend(); ++it) {
        const DWORD memory = it.key().toUInt();
        QString dataName;
        // If the target scene already has an item for this memory, its data file name is reused
        // and the file overwritten in place; an item with an empty name counts as not found.
        for (ULONG i = 0; targetItems && i < targetItems->count && dataName.isEmpty(); ++i) {
            if (QString::number(targetItems->items[i].mem) == it.key())
                dataName = wideToString(targetItems->items[i].data);
        }
        const bool newItem = dataName.isEmpty();
        // The scene's GUID text serves as file name for each new item. The names do not collide
        // within the scene because each memory has its own folder.
        if (newItem)
            dataName = sceneId.isEmpty() ? newGuidText() : sceneId;
        // The name may have come from the target's document instead of from this method, so it is
        // checked before it becomes part of a path that is written to.
        if (!isPlainFileName(dataName)) {
            qCWarning(lcTree) << "scene data name" << dataName << "is no plain file name";
            return false;
        }
        // The file goes first, so that no item names a file that is not there.
        const QString number = QString::number(memory);
        const QString folder = appendPath(targetFolder, number);
        makeDirPath(folder);
        const QString source = appendPath(appendPath(bufferPath, number), it.value());
        if (!QFileInfo(source).isFile() || !copyFile(source, appendPath(folder, dataName), SourceFile::Required))
            return false;
        // An existing item already names the file just replaced, so its record needs no change.
        // Only a new item is inserted, at amplifier path, scene GUID and memory number.
        if (!newItem)
            continue;
        KXScnItemInfo item(memory, dataName);
        KXStrInfo path(appendPath(appendPath(targetPath, sceneId), it.key()));
        if (!insertDocRecord(eventList, &DocGuid::SceneItem, path.record(), item.record(), nullptr))
            return false;
    }
    return true;
}

// Makes the chosen range of the target match the copy by deleting what the copy did not list. With
// range 2 to 4 and scenes 2 and 4 listed, an unlocked target scene 3 is removed, while scenes 1
// and 5 are left alone.
bool CCopyCtrManager::removeUncopiedScenes(const QString& targetPath, const tagKXSCNS& targetScenes,
                                           const QList<DWORD>& listedNumbers, bool all, uint min, uint max,
                                           QStringList& lockedIds)
{
    for (ULONG i = 0; i < targetScenes.count; ++i) {
        const tagKXSCN& scene = targetScenes.items[i];
        // The range test has to come first: isSceneLocked adds to lockedIds as a side effect, and
        // a protected scene outside the range must not be reported.
        if (!inRange(scene.no, all, min, max) || isSceneLocked(scene, lockedIds) || listedNumbers.contains(scene.no))
            continue;
        KXScnInfo zero;
        KXStrInfo path(appendPath(targetPath, guidToString(scene.id)));
        if (!removeDocRecord(eventList, &DocGuid::Scene, path.record(), zero.record()))
            return false;
    }
    return true;
}
