/*
 * Compares the scenes held in the document with the scene list of a device and brings the document
 * in line with the device. createTable takes a snapshot of the document's scenes and writes them
 * as a binary image; readTable parses the device's image into matching maps of file digests and
 * scene files. The difference getters and updateScenes work on those two sides, so both calls must
 * come first. updateScenes changes the document but not the snapshot, which is what lets
 * restoreScenes put the earlier scenes back.
 */
#include "CreateSceneTable.h"

#include "ChunkFile.h"
#include "FilesLog.h"
#include "SceneListFile.h"
#include "SharedGuids.h"

#include <ComRuntime.h>
#include <DocumentAccess.h>
#include <FileDigest.h>
#include <FolderFunctions.h>
#include <GuidPath.h>
#include <MD5.h>

#include <cstring>

namespace {

inline constexpr GUID kSceneType = DocGuid::Scene;
inline constexpr GUID kSceneItemType = DocGuid::SceneItem;

constexpr int kRecord = CCreateSceneTable::kRecordLength;
constexpr int kTableLength = 84;
constexpr int kNameLength = 40;
constexpr int kFileNameLength = 44;
// Offsets in a scene record.
constexpr int kStored = 2;
// The fields lie back to back: name 4 to 43, file name 3 44 to 87, its digest 88 to 103, file name
// 1 104 to 147, its digest 148 to 163, then the flags. Changing one length moves every offset
// after it.
constexpr int kName = 4;
constexpr int kFile3 = 44;
constexpr int kDigest3 = 88;
constexpr int kFile1 = 104;
constexpr int kDigest1 = 148;
constexpr int kFlag164 = 164;
constexpr int kFlag166 = 166;
constexpr int kFlag168 = 168;

constexpr quint32 kBit0 = 0x1;
constexpr quint32 kBit16 = 0x10000;
constexpr quint32 kBit17 = 0x20000;

// The key shared by the digest maps and scene file lists of both sides, such as "1/abc". The kind
// keeps equal names of kinds 1 and 3 apart, and takeScene and restoreScenes split the key again at
// the first slash.
QString fileKey(int kind, const QString& name)
{
    return QString::number(kind) + QLatin1Char('/') + name;
}

// The device file name up to its first "."; empty when the rest could not
// stand as a local file name.
QString baseName(const QString& name)
{
    const QString base = name.section(QLatin1Char('.'), 0, 0);
    if (!base.isEmpty() && !isPlainFileName(base)) {
        qCWarning(lcFiles) << "scene list names a preset file that is no plain file name:" << name;
        return QString();
    }
    return base;
}

// Both sides store digests in this one form, upper-case hex, because they are compared as plain
// strings.
QString digestText(const QByteArray& digest)
{
    return QString::fromLatin1(digest.toHex()).toUpper();
}

// With inBoth set, lists the keys found in both maps whose digests differ; otherwise the keys of
// first that second lacks. Swapping the two maps therefore turns "new" into "removed".
void collectKeys(const QMap<QString, QString>& first, const QMap<QString, QString>& second, bool inBoth,
                 QStringList& list)
{
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        const auto other = second.constFind(it.key());
        if (inBoth ? (other != second.cend() && *other != *it) : other == second.cend())
            list.append(it.key());
    }
}

} // namespace

CCreateSceneTable::CCreateSceneTable(const QString& unitModel, const QString& deviceKey, const QString& unitKey,
                                     quint32 sceneCount)
    : m_unitModel(unitModel), m_deviceKey(deviceKey), m_unitKey(unitKey), m_sceneCount(sceneCount)
{
}

CCreateSceneTable::~CCreateSceneTable() = default;

QString CCreateSceneTable::unitPath() const
{
    return appendPath(m_deviceKey, m_unitKey);
}

QString CCreateSceneTable::scenePath(const GUID& scene) const
{
    return appendPath(unitPath(), guidToString(scene));
}

bool CCreateSceneTable::createTable(const QString& folder)
{
    KXScnData scenes;
    KXStrInfo path(unitPath());
    if (!eventListGetList(kSceneType, path.record(), scenes.list()))
        return false;
    // The snapshot is replaced only after the document has delivered its list, so a failed query
    // leaves the former one in place.
    std::swap(*m_pcScenes.list(), *scenes.list());
    m_pcDigests.clear();
    m_pcSceneFiles.clear();

    // The product is formed in 64 bits so that a large scene count cannot wrap before the check.
    // The limit keeps the image within int, the type in which getTableData reports its size.
    const qint64 itemBytes = qint64(m_sceneCount) * kRecord;
    if (itemBytes > 0x7FFFFFFF - kFixedLength)
        return false;
    // Zero filling matters: buildRecord writes only the slot number for a slot without a scene,
    // and the stored mark then stays 0.
    QByteArray items(int(itemBytes), '\0');
    for (quint32 slot = 0; slot < m_sceneCount; ++slot) {
        if (!buildRecord(slot, items.data() + qsizetype(slot) * kRecord, folder))
            return false;
    }
    QByteArray table = fixedText(m_unitModel, kTableLength);
    const QByteArray inner =
        chunkHeader("_SCN_TBL_", 1, kTableLength) + table + chunkHeader("_SCN_ITEM_", m_sceneCount, kRecord) + items;
    // The outer header carries the length of everything inside it, so the inner chunks have to be
    // complete first.
    m_image = chunkHeader("_SCN_LST_", 1, quint32(inner.size())) + inner;
    return true;
}

// Fills one slot's record and, along the way, the PC digest map and the slot's list of file keys.
// A slot with no scene succeeds; only a failed query for a scene's items makes it return false.
bool CCreateSceneTable::buildRecord(quint32 slot, char* record, const QString& folder)
{
    putBigEndian16(record, quint16(slot));
    for (ULONG s = 0; s < m_pcScenes.count(); ++s) {
        const tagKXSCN& scene = m_pcScenes.items()[s];
        if (scene.no != slot)
            continue;
        putBigEndian16(record + kStored, 1);
        std::memcpy(record + kName, fixedText(wideToString(scene.label), kNameLength).constData(), kNameLength);
        // Bit 16 implies the other two marks: flags 0x10000 write 1, 1, 1 at 164, 166 and 168,
        // while 0x20000 writes 0, 1, 0.
        const bool bit16 = scene.flags & kBit16;
        putBigEndian16(record + kFlag164, bit16 ? 1 : 0);
        putBigEndian16(record + kFlag166, bit16 || (scene.flags & kBit17) ? 1 : 0);
        putBigEndian16(record + kFlag168, bit16 || (scene.flags & kBit0) ? 1 : 0);

        KXScnItemData sceneItems;
        KXStrInfo itemsPath(scenePath(scene.id));
        if (!eventListGetList(kSceneItemType, itemsPath.record(), sceneItems.list()))
            return false;
        QStringList keys;
        for (ULONG i = 0; i < sceneItems.count(); ++i) {
            const tagKXSCN_ITEM& item = sceneItems.items()[i];
            // The record has room for files of kinds 1 and 3 only; items of other kinds are passed
            // over.
            if (item.mem != 1 && item.mem != 3)
                continue;
            const QString name = wideToString(item.data);
            if (!isPlainFileName(name)) {
                qCWarning(lcFiles) << "scene item name is no plain file name and was left out:" << name;
                continue;
            }
            const QString file = appendPath(appendPath(folder, QString::number(item.mem)), name);
            quint32 length = 0;
            std::unique_ptr<quint8[]> digest;
            // A file that cannot be digested is left out of the record, the digest map and the key
            // list alike, so the three stay in step.
            if (!fileMd5Bytes(file, length, digest, true))
                continue;
            const int digestAt = item.mem == 1 ? kDigest1 : kDigest3;
            const int nameAt = item.mem == 1 ? kFile1 : kFile3;
            std::memset(record + digestAt, 0, kMd5Length);
            QString text;
            if (digest) {
                std::memcpy(record + digestAt, digest.get(), kMd5Length);
                text = digestText(QByteArray(record + digestAt, int(kMd5Length)));
            }
            std::memcpy(record + nameAt, fixedText(name + QLatin1String(".PST"), kFileNameLength).constData(),
                        kFileNameLength);
            const QString key = fileKey(int(item.mem), name);
            m_pcDigests.insert(key, text);
            keys.append(key);
        }
        // Stored even when no key was collected; updateScenes tells a missing entry from an empty
        // list.
        m_pcSceneFiles.insert(scene.no, keys);
    }
    return true;
}

bool CCreateSceneTable::getTableData(int* size, void** data) const
{
    if (!size || !data)
        return false;
    // The caller owns the copy and releases it with CoTaskMemFree. At least one byte is requested,
    // so an empty image still yields a valid pointer with size 0. The outputs are set only on
    // success.
    void* copy = CoTaskMemAlloc(size_t(qMax<qsizetype>(m_image.size(), 1)));
    if (!copy)
        return false;
    std::memcpy(copy, m_image.constData(), size_t(m_image.size()));
    *data = copy;
    *size = int(m_image.size());
    return true;
}

bool CCreateSceneTable::getTableMd5(QString& text) const
{
    // Without an image this succeeds and leaves text as it was.
    if (m_image.isEmpty())
        return true;
    return md5Text(m_image.constData(), quint32(m_image.size()), text);
}

bool CCreateSceneTable::readTable(const void* data, int size)
{
    QList<SceneListRecord> records;
    // Parsing comes before any clearing, so an unreadable list leaves the earlier device state
    // intact.
    if (!readSceneList(static_cast<const char*>(data), size, records))
        return false;
    m_devDigests.clear();
    m_devSceneFiles.clear();
    m_filesToRead.clear();
    QList<std::shared_ptr<KXScnInfo>> kept;
    for (const SceneListRecord& record : std::as_const(records)) {
        if (!record.stored)
            continue;
        tagKXSCN scene{};
        scene.no = record.slot;
        if (!record.name.isNull())
            scene.label = toWideString(record.name);
        if (record.flag168)
            scene.flags |= kBit0;
        // Contains bit 17, which buildRecord tests for this same mark. A record with all three
        // marks set comes back as 0x30003.
        if (record.flag166)
            scene.flags |= 0x20002;
        if (record.flag164)
            scene.flags |= kBit16;
        QStringList keys;
        const QString base1 = baseName(record.file1);
        if (!base1.isEmpty()) {
            const QString key = fileKey(1, base1);
            // The base name of file 1 doubles as the scene's id. If it is no GUID the id stays
            // zero and the scene is not kept below, though its files still enter the digest map
            // and the slot's key list.
            if (!stringToGuid(base1, scene.id))
                scene.id = GUID{};
            m_devDigests.insert(key, digestText(record.digest1));
            keys.append(key);
        }
        const QString base3 = baseName(record.file3);
        if (!base3.isEmpty()) {
            const QString key = fileKey(3, base3);
            m_devDigests.insert(key, digestText(record.digest3));
            keys.append(key);
        }
        if (!keys.isEmpty())
            m_devSceneFiles[record.slot].append(keys);
        if (scene.id != GUID{})
            kept.append(std::make_shared<KXScnInfo>(scene));
        // Releases the string made by toWideString, for kept and skipped scenes alike. A record
        // without a name has a null label, which CoTaskMemFree ignores.
        CoTaskMemFree(scene.label);
    }
    m_devScenes = kept;
    return true;
}

void CCreateSceneTable::getChangedFiles(QStringList& list) const
{
    collectKeys(m_pcDigests, m_devDigests, true, list);
}

void CCreateSceneTable::getNewFiles(QStringList& list) const
{
    collectKeys(m_pcDigests, m_devDigests, false, list);
}

void CCreateSceneTable::getRemovedFiles(QStringList& list) const
{
    collectKeys(m_devDigests, m_pcDigests, false, list);
}

const tagKXSCN* CCreateSceneTable::firstPcScene(quint32 number) const
{
    for (ULONG s = 0; s < m_pcScenes.count(); ++s) {
        if (m_pcScenes.items()[s].no == number)
            return &m_pcScenes.items()[s];
    }
    return nullptr;
}

const tagKXSCN* CCreateSceneTable::firstDevScene(quint32 number) const
{
    for (const auto& scene : m_devScenes) {
        if (scene->record()->no == number)
            return scene->record();
    }
    return nullptr;
}

// Goes through the slots and makes the document follow the device: a scene on both sides is
// updated or replaced, one only on the PC is dropped, one only on the device is taken over. A
// failure is remembered but does not stop the remaining slots.
bool CCreateSceneTable::updateScenes()
{
    bool allDone = true;
    for (quint32 n = 0; n < m_sceneCount; ++n) {
        const tagKXSCN* dev = firstDevScene(n);
        const tagKXSCN* pc = firstPcScene(n);
        if (dev && pc) {
            const auto pcKeys = m_pcSceneFiles.constFind(pc->no);
            const auto devKeys = m_devSceneFiles.constFind(dev->no);
            if (pcKeys == m_pcSceneFiles.cend() || devKeys == m_devSceneFiles.cend())
                continue;
            // Equal size plus containment compares the file lists regardless of order, so {1/a,
            // 3/b} equals {3/b, 1/a}. Digests play no part here; changed contents are picked up by
            // collectChangedFiles.
            bool same = pcKeys->size() == devKeys->size();
            for (const QString& key : *pcKeys)
                same = same && devKeys->contains(key);
            if (same) {
                if (updateFromDevice(*pc, *dev))
                    collectChangedFiles(*devKeys);
                else
                    allDone = false;
            } else if (!dropScene(*pc) || !takeScene(*dev, *devKeys)) {
                allDone = false;
            }
        } else if (pc) {
            // The call stands left of && so that it still runs after an earlier slot has failed.
            allDone = dropScene(*pc) && allDone;
        } else if (dev) {
            const auto devKeys = m_devSceneFiles.constFind(dev->no);
            if (devKeys != m_devSceneFiles.cend())
                allDone = takeScene(*dev, *devKeys) && allDone;
        }
    }
    return allDone;
}

// Writes the device's scene record over the PC scene but keeps the PC id, which is also the last
// part of the path.
bool CCreateSceneTable::updateFromDevice(const tagKXSCN& pc, const tagKXSCN& dev)
{
    KXScnInfo copy(dev);
    copy.record()->id = pc.id;
    KXStrInfo path(QStringLiteral("%1/%2/%3").arg(m_deviceKey, m_unitKey, guidToString(pc.id)));
    return eventListSet(kSceneType, path.record(), copy.record());
}

bool CCreateSceneTable::dropScene(const tagKXSCN& pc)
{
    // A scene whose id the device still holds, in whatever slot, is not removed. If it moved from
    // slot 2 to slot 5, slot 2 leaves it alone and takeScene finds it by id at slot 5.
    for (const auto& scene : m_devScenes) {
        if (scene->record()->id == pc.id)
            return true;
    }
    KXStrInfo path(scenePath(pc.id));
    // The document copies a whole record area from what it is handed.
    KXScnInfo empty;
    return eventListRemove(kSceneType, path.record(), empty.record());
}

// Updates in place when the snapshot already holds the device scene's id, otherwise inserts the
// scene and its items. The files to read are noted only after the document accepted the changes.
bool CCreateSceneTable::takeScene(const tagKXSCN& dev, const QStringList& keys)
{
    for (ULONG s = 0; s < m_pcScenes.count(); ++s) {
        if (m_pcScenes.items()[s].id != dev.id)
            continue;
        const tagKXSCN* pc = firstPcScene(m_pcScenes.items()[s].no);
        if (!pc || !updateFromDevice(*pc, dev))
            return false;
        collectChangedFiles(keys);
        return true;
    }
    KXStrInfo path(scenePath(dev.id));
    int index = 0;
    const KXScnInfo added(dev);
    // The scene goes in before its items, whose paths lie beneath the scene's own path.
    if (!eventListInsert(kSceneType, path.record(), added.record(), &index))
        return false;
    for (const QString& key : m_devSceneFiles.value(dev.no)) {
        const QString kind = key.section(QLatin1Char('/'), 0, 0);
        KXScnItemInfo item(kind.toUInt(), key.section(QLatin1Char('/'), 1));
        KXStrInfo itemPath(appendPath(scenePath(dev.id), kind));
        if (!eventListInsert(kSceneItemType, itemPath.record(), item.record(), &index))
            return false;
    }
    collectChangedFiles(keys);
    return true;
}

// Brings the document's scenes back to the snapshot of createTable: scenes added since are
// removed, those still there get their old record, and missing ones are inserted again with their
// items. It carries on after a failure and reports it at the end.
bool CCreateSceneTable::restoreScenes()
{
    KXScnData now;
    KXStrInfo unit(unitPath());
    if (!eventListGetList(kSceneType, unit.record(), now.list()))
        return false;
    const auto holds = [](const KXScnData& scenes, const GUID& id) {
        for (ULONG i = 0; i < scenes.count(); ++i) {
            if (scenes.items()[i].id == id)
                return true;
        }
        return false;
    };
    bool ok = true;
    for (ULONG i = 0; i < now.count(); ++i) {
        if (holds(m_pcScenes, now.items()[i].id))
            continue;
        KXStrInfo path(scenePath(now.items()[i].id));
        KXScnInfo empty;
        ok = eventListRemove(kSceneType, path.record(), empty.record()) && ok;
    }
    for (ULONG s = 0; s < m_pcScenes.count(); ++s) {
        const tagKXSCN& pc = m_pcScenes.items()[s];
        KXStrInfo path(scenePath(pc.id));
        const KXScnInfo kept(pc);
        // A scene still present only has its record written back; its items are not touched.
        if (holds(now, pc.id)) {
            ok = eventListSet(kSceneType, path.record(), kept.record()) && ok;
            continue;
        }
        int index = 0;
        if (!eventListInsert(kSceneType, path.record(), kept.record(), &index)) {
            ok = false;
            continue;
        }
        for (const QString& key : m_pcSceneFiles.value(pc.no)) {
            const QString kind = key.section(QLatin1Char('/'), 0, 0);
            KXScnItemInfo item(kind.toUInt(), key.section(QLatin1Char('/'), 1));
            KXStrInfo itemPath(appendPath(scenePath(pc.id), kind));
            ok = eventListInsert(kSceneItemType, itemPath.record(), item.record(), &index) && ok;
        }
    }
    return ok;
}

void CCreateSceneTable::collectChangedFiles(const QStringList& keys)
{
    for (const QString& key : keys) {
        // A key the PC does not know yields a null string there, so a new file with a device
        // digest counts as changed too.
        if (m_devDigests.value(key) != m_pcDigests.value(key))
            m_filesToRead.append(key);
    }
}
