// The online synchronisation's scene tables, preset and table files, and the
// copying of scenes and table files from the devices into the project.
//
// Every step here walks its work list one file at a time: the first entry
// is m_current while its command is out, and its reply either moves on to
// the next entry or closes the sequence.
//
// Preset names reach these steps from scene tables, the device's among
// them. Such a name becomes part of a device file name and of a project
// path, so an entry whose name is not one plain file-name component is
// refused and the step closes instead of touching any file.

#include "DevSeqOnline.h"
#include "DevSeqOnlineWire.h"
#include "SequencesLog.h"

#include <CreateSceneTable.h>
#include <DSDReceiveMsg.h>
#include <DocumentAccess.h>
#include <FolderFunctions.h>
#include <GuidPath.h>
#include <KXData.h>
#include <KXInfo.h>
#include <RecordRoutines.h>
#include <TranslatorGuids.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace OnlineScenes {

// Difference codes of the file check.
constexpr int kProjectOnly = 0;

// The part of the current state that names the current scene.
constexpr DWORD kScenePart = 16;

// A file command's reply: the status, the file it names and, for a read,
// the content.
struct FileReply {
    qint32 status = 0;
    QString name;
    QByteArray content;
};

// A reply that came from the device with at least minimum parameters.
bool parseFileReply(const DevSeqData* data, int minimum, FileReply& reply)
{
    const DSDReceiveMsg* message = receivedMessage(data);
    if (!message || message->timedOut || message->parameters.count() < minimum)
        return false;
    const ParameterDatas& p = message->parameters;
    if (!p.at(0) || !p.at(1))
        return false;
    reply.status = qint32(p.at(0)->toUInt32());
    reply.name = OnlineWire::bytesToText(blockBytes(*p.at(1)));
    if (p.count() > 2 && p.at(2))
        reply.content = blockBytes(*p.at(2));
    return true;
}

bool acceptsMissing(const FileReply& reply)
{
    return reply.status >= 0 || quint32(reply.status) == DevSeqBase::kNoSuchFile;
}

// The device folder of a scene memory's presets; empty for other memories.
QString presetFolder(int memory, int deviceIndex)
{
    const char* folder = memory == 1 ? "AMPCTRL" : memory == 3 ? "AMPSGPR" : nullptr;
    if (!folder)
        return {};
    return QStringLiteral("g:\\AMP%1\\SCENE\\%2")
        .arg(deviceIndex, 2, 10, QLatin1Char('0'))
        .arg(QString::fromLatin1(folder));
}

} // namespace OnlineScenes

// ---- shared -----------------------------------------------------------------------------------

QStringList DevSeqOnline::sceneTableIds() const
{
    QStringList ids;
    for (auto it = m_digestDifferences.cbegin(); it != m_digestDifferences.cend(); ++it) {
        if (pathPart(it.key(), 1).toInt() == OnlineWire::kSceneTableKind)
            ids.append(it.key());
    }
    return ids;
}

DevSeqOnline::PresetEntry DevSeqOnline::presetEntry(const QString& key, const QString& entry) const
{
    PresetEntry preset;
    const int memory = firstPathPart(entry).toInt();
    const QString name = entry.section(QLatin1Char('/'), 1);
    const QString folder = OnlineScenes::presetFolder(memory, indexOf(key));
    if (folder.isEmpty())
        return preset;
    preset.wanted = true;
    if (!isPlainFileName(name)) {
        qCWarning(lcSequences) << "a scene table names a preset that is no plain file name:" << entry;
        return preset;
    }
    preset.deviceName = folder + QLatin1Char('\\') + name + QStringLiteral(".PST");
    preset.localPath = QDir::toNativeSeparators(appendPath(appendPath(unitFolder(key), QString::number(memory)), name));
    return preset;
}

bool DevSeqOnline::collectScenePresets(const PresetList& list, bool keepPaths)
{
    for (const QString& id : sceneTableIds()) {
        const QString key = firstPathPart(id);
        const auto table = m_sceneTables.value(key);
        QStringList entries;
        if (!table || !list(*table, entries))
            continue;
        for (const QString& entry : std::as_const(entries)) {
            const PresetEntry preset = presetEntry(key, entry);
            if (!preset.wanted)
                continue;
            if (preset.deviceName.isEmpty())
                return false;
            m_pending.append(preset.deviceName);
            if (keepPaths)
                m_presetPaths.insert(preset.deviceName, preset.localPath);
        }
    }
    return true;
}

void DevSeqOnline::startPresetFileOps(bool listed, int operation)
{
    if (listed)
        startPending([this, operation] { return requestNextPresetFileOp(operation); });
    else
        failStart();
}

// ---- "Read scene table." ----------------------------------------------------------------------

void DevSeqOnline::startReadSceneTables()
{
    m_pending = sceneTableIds();
    m_current.clear();
    startPending([this] { return requestSceneTable(); });
}

bool DevSeqOnline::requestSceneTable()
{
    m_current.clear();
    if (m_pending.isEmpty())
        return false;
    m_current = m_pending.first();
    const QString name = deviceFileName(firstPathPart(m_current), OnlineWire::kSceneTableKind);
    return !name.isEmpty() && requestDeviceFile(kReadFile, name, QByteArray());
}

bool DevSeqOnline::matchesCheckedDigest(const QString& name, bool present, const QByteArray& content) const
{
    const QString digest =
        present ? QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex().toUpper())
                : QString();
    if (digest.compare(m_checkedDigests.value(m_current), Qt::CaseInsensitive) == 0)
        return true;
    m_failure = QStringLiteral("The file \"%1\" on the device does not match the digest it reported.").arg(name);
    return false;
}

bool DevSeqOnline::checkSceneTableReply(const DevSeqData* data)
{
    OnlineScenes::FileReply reply;
    const QString key = firstPathPart(m_current);
    if (!OnlineScenes::parseFileReply(data, 3, reply) || reply.name != deviceFileName(key, OnlineWire::kSceneTableKind)
        || !OnlineScenes::acceptsMissing(reply) || !matchesCheckedDigest(reply.name, reply.status >= 0, reply.content))
        return false;
    // A device without a table has no presets: every project preset is new.
    if (reply.status < 0)
        return true;
    const auto table = m_sceneTables.constFind(key);
    return table != m_sceneTables.cend() && *table
           && (*table)->readTable(reply.content.constData(), int(reply.content.size()));
}

void DevSeqOnline::onReadSceneTableReply(DevSeqData* data)
{
    nextUnit(checkSceneTableReply(data), [this] { return requestSceneTable(); });
}

// ---- "Delete preset file." and "Write preset file." --------------------------------------------

void DevSeqOnline::startDeletePresetFiles()
{
    m_pending.clear();
    m_current.clear();
    const bool listed = collectScenePresets(
        [](CCreateSceneTable& table, QStringList& entries) {
            table.getRemovedFiles(entries);
            return true;
        },
        false);
    startPresetFileOps(listed, kDeleteFile);
}

bool DevSeqOnline::checkDeleteReply(const DevSeqData* data) const
{
    OnlineScenes::FileReply reply;
    return OnlineScenes::parseFileReply(data, 2, reply) && reply.name == m_current
           && OnlineScenes::acceptsMissing(reply);
}

void DevSeqOnline::onDeletePresetFileReply(DevSeqData* data)
{
    nextUnit(checkDeleteReply(data), [this] { return requestNextPresetFileOp(kDeleteFile); });
}

void DevSeqOnline::startWritePresetFiles()
{
    m_presetPaths.clear();
    m_pending.clear();
    m_current.clear();
    // New presets go before changed ones.
    const bool listed = collectScenePresets(
        [](CCreateSceneTable& table, QStringList& entries) {
            table.getNewFiles(entries);
            table.getChangedFiles(entries);
            return true;
        },
        true);
    startPresetFileOps(listed, kWriteFile);
}

bool DevSeqOnline::checkWriteReply(const DevSeqData* data) const
{
    OnlineScenes::FileReply reply;
    return OnlineScenes::parseFileReply(data, 3, reply) && reply.name == m_current && reply.status >= 0;
}

void DevSeqOnline::onWritePresetFileReply(DevSeqData* data)
{
    const bool accepted = checkWriteReply(data);
    if (accepted)
        m_presetPaths.remove(m_current);
    nextUnit(accepted, [this] { return requestNextPresetFileOp(kWriteFile); });
}

// ---- "Delete table files." and "Write table files." --------------------------------------------

void DevSeqOnline::startDeleteTableFiles()
{
    m_pending.clear();
    m_current.clear();
    for (auto it = m_digestDifferences.cbegin(); it != m_digestDifferences.cend(); ++it) {
        const int kind = pathPart(it.key(), 1).toInt();
        // The device's current recall-safe files are never removed.
        if (kind != 6 && kind != 7 && it.value() == 1)
            m_pending.append(it.key());
    }
    startPending([this] { return requestNextTableFileOp(kDeleteFile); });
}

void DevSeqOnline::startWriteTableFiles()
{
    m_pending.clear();
    m_current.clear();
    for (auto it = m_digestDifferences.cbegin(); it != m_digestDifferences.cend(); ++it) {
        if (it.value() == 1)
            continue;
        const QString key = firstPathPart(it.key());
        const int kind = pathPart(it.key(), 1).toInt();
        // Kinds 6 and 7 go back as the files of kinds 4 and 5 they share.
        const int sent = kind == 6 ? 4 : kind == 7 ? 5 : kind;
        m_pending.append(key + QLatin1Char('/') + QString::number(sent));
    }
    startPending([this] { return requestNextTableFileOp(kWriteFile); });
}

bool DevSeqOnline::tableFileData(const QString& key, int kind, QByteArray& content) const
{
    if (kind == OnlineWire::kSceneTableKind) {
        const auto table = m_sceneTables.value(key);
        if (!table)
            return false;
        content = table->image();
        return true;
    }
    const QString path = localFilePath(key, kind);
    if (path.isEmpty())
        return false;
    return OnlineWire::isCurrentKind(kind) ? OnlineWire::readScrambledLocalFile(path, content)
                                           : OnlineWire::readLocalFile(path, content);
}

bool DevSeqOnline::requestNextTableFileOp(int operation)
{
    m_current.clear();
    if (m_pending.isEmpty())
        return false;
    m_current = m_pending.first();
    const QString key = firstPathPart(m_current);
    const int kind = pathPart(m_current, 1).toInt();
    const QString name = deviceFileName(key, kind);
    if (name.isEmpty())
        return false;
    QByteArray content;
    if (operation == kWriteFile && !tableFileData(key, kind, content))
        return false;
    return requestDeviceFile(operation, name, content);
}

bool DevSeqOnline::checkTableFileReply(const DevSeqData* data) const
{
    OnlineScenes::FileReply reply;
    return OnlineScenes::parseFileReply(data, 2, reply)
           && reply.name == deviceFileName(firstPathPart(m_current), pathPart(m_current, 1).toInt())
           && OnlineScenes::acceptsMissing(reply);
}

void DevSeqOnline::onDeleteTableFileReply(DevSeqData* data)
{
    nextUnit(checkTableFileReply(data), [this] { return requestNextTableFileOp(kDeleteFile); });
}

void DevSeqOnline::onWriteTableFileReply(DevSeqData* data)
{
    nextUnit(checkTableFileReply(data), [this] { return requestNextTableFileOp(kWriteFile); });
}

// ---- devices to project: "Remake scene table.", "Read preset file.", "Read table files." ------

void DevSeqOnline::startRemakeSceneTable()
{
    m_presetPaths.clear();
    m_pending.clear();
    m_current.clear();
    // A unit whose scenes cannot be brought in keeps its presets; presets
    // that cannot be kept fail the step before any scene changes.
    bool kept = true;
    const bool listed = collectScenePresets(
        [this, &kept](CCreateSceneTable& table, QStringList& entries) {
            kept = kept && keepScenes(table);
            if (!kept || !table.updateScenes())
                return false;
            entries = table.filesToRead();
            return true;
        },
        true);
    startPresetFileOps(listed && kept, kReadFile);
}

bool DevSeqOnline::storeScenePresetReply(const DevSeqData* data)
{
    OnlineScenes::FileReply reply;
    if (!OnlineScenes::parseFileReply(data, 3, reply) || reply.name != m_current || reply.status < 0)
        return false;
    const auto local = m_presetPaths.constFind(m_current);
    if (local == m_presetPaths.cend())
        return false;
    return writeLocalFile(*local, reply.content, true);
}

void DevSeqOnline::onReadScenePresetReply(DevSeqData* data)
{
    const bool accepted = storeScenePresetReply(data);
    if (accepted)
        m_presetPaths.remove(m_current);
    nextUnit(accepted, [this] { return requestNextPresetFileOp(kReadFile); });
}

bool DevSeqOnline::applyCurrentScene(const QString& key, const QString& scene)
{
    KXScnData scenes;
    KXStrInfo path(managerPath(key));
    if (!eventListGetList(TransGuid::Scene, path.record(), scenes.list()))
        return false;
    const DWORD number = scene.toUInt();
    KXCurInfo current;
    current.record()->flags = OnlineScenes::kScenePart;
    // A scene the project does not have cannot become its current one.
    bool found = false;
    for (ULONG i = 0; i < scenes.count() && !found; ++i) {
        if (scenes.items()[i].no != number)
            continue;
        if (!copyScnRecord(&scenes.items()[i], &current.record()->scn))
            return false;
        found = true;
    }
    if (!found)
        return false;
    keepCurrentScene(managerPath(key));
    return eventListSet(TransGuid::CurrentState, path.record(), current.record());
}

bool DevSeqOnline::keepScenes(const CCreateSceneTable& table)
{
    for (auto it = m_sceneTables.cbegin(); it != m_sceneTables.cend(); ++it) {
        if (it.value().get() != &table)
            continue;
        const std::shared_ptr<CCreateSceneTable> kept = it.value();
        // The document deletes the preset files of a scene it drops; they
        // come back after the scenes do.
        for (const QStringList& keys : table.pcSceneFiles()) {
            for (const QString& entry : keys) {
                const PresetEntry preset = presetEntry(it.key(), entry);
                if (!preset.localPath.isEmpty() && !keepFile(preset.localPath))
                    return false;
            }
        }
        m_journal.keepValue(QStringLiteral("scenes:") + managerPath(it.key()), [kept] { kept->restoreScenes(); });
        return true;
    }
    return true;
}

void DevSeqOnline::keepCurrentScene(const QString& path)
{
    auto before = std::make_shared<KXCurInfo>();
    before->record()->flags = OnlineScenes::kScenePart;
    KXStrInfo at(path);
    // A current scene that cannot be read cannot be put back either.
    if (!eventListGet(TransGuid::CurrentState, at.record(), before->record()))
        return;
    m_journal.keepValue(QStringLiteral("scene:") + path, [path, before] {
        KXStrInfo back(path);
        eventListSet(TransGuid::CurrentState, back.record(), before->record());
    });
}

void DevSeqOnline::applyCurrentScenes()
{
    m_current.clear();
    m_pending.clear();
    // The comparison runs again on every unit the device reported, now that
    // the scene tables are the device's: remaking a table replaces a scene
    // whose presets the device names otherwise, and a unit whose current
    // scene was that one has lost it although its number matched before.
    // A unit whose current scene is still the device's has nothing to take
    // in, even when the project has no such scene in its list (a forced
    // direction skipped the first comparison).
    m_currentScenes = m_reportedScenes;
    bool noneLeft = true;
    if (!compareCurrentScenes(noneLeft)) {
        failStart();
        return;
    }
    for (auto it = m_currentScenes.cbegin(); it != m_currentScenes.cend(); ++it) {
        if (!applyCurrentScene(it.key(), it.value())) {
            m_failure = QStringLiteral("The current scene %1 of the device is not in its scene table \"%2\".")
                            .arg(it.value(), deviceFileName(it.key(), OnlineWire::kSceneTableKind));
            failStart();
            return;
        }
    }
    nextStep();
}

void DevSeqOnline::markRecallKind(const QString& key, int kind)
{
    if (kind >= 1 && kind <= 3)
        m_recallMasks[key] |= kRecallCurrent;
    else if (kind >= 4 && kind <= 7)
        m_recallMasks[key] |= kRecallSafe;
}

bool DevSeqOnline::removeLocalTableFile(const QString& key, int kind) const
{
    const QString path = localFilePath(key, kind);
    if (path.isEmpty())
        return true;
    bool exists = false;
    if (!keepFileToRemove(path, exists))
        return false;
    // A copy that cannot be removed stays; the device has none to give.
    if (exists)
        QFile::remove(path);
    return true;
}

void DevSeqOnline::startReadTableFiles()
{
    m_current.clear();
    m_pending.clear();
    for (auto it = m_digestDifferences.cbegin(); it != m_digestDifferences.cend(); ++it) {
        const QString key = firstPathPart(it.key());
        const int kind = pathPart(it.key(), 1).toInt();
        if (kind == OnlineWire::kSceneTableKind)
            continue;
        if (it.value() == OnlineScenes::kProjectOnly) {
            // A device always holds its memories' current state: one that
            // gives none has nothing the project could take, and dropping
            // the project's copy would lose its values without a word.
            if (OnlineWire::isCurrentKind(kind)) {
                m_failure =
                    QStringLiteral("The device holds no current state \"%1\" to read.").arg(deviceFileName(key, kind));
                failStart();
                return;
            }
            if (!removeLocalTableFile(key, kind)) {
                failStart();
                return;
            }
        } else {
            markRecallKind(key, kind);
            m_pending.append(it.key());
        }
    }
    startPending([this] { return requestNextTableFile(); });
}

bool DevSeqOnline::requestNextTableFile()
{
    if (m_pending.isEmpty())
        return false;
    m_current = m_pending.first();
    const QString name = deviceFileName(firstPathPart(m_current), pathPart(m_current, 1).toInt());
    return !name.isEmpty() && requestDeviceFile(kReadFile, name, QByteArray());
}

bool DevSeqOnline::storeTableFileReply(const DevSeqData* data) const
{
    OnlineScenes::FileReply reply;
    if (!OnlineScenes::parseFileReply(data, 3, reply))
        return false;
    const QString key = firstPathPart(m_current);
    const int kind = pathPart(m_current, 1).toInt();
    const QString local = localFilePath(key, kind);
    if (reply.name != deviceFileName(key, kind) || local.isEmpty() || reply.status < 0
        || !matchesCheckedDigest(reply.name, true, reply.content))
        return false;
    return writeLocalFile(local, reply.content, OnlineWire::isCurrentKind(kind));
}

void DevSeqOnline::onReadTableFileReply(DevSeqData* data)
{
    nextUnit(storeTableFileReply(data), [this] { return requestNextTableFile(); });
}
