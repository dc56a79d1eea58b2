/*
 * Follows scene operations reported by the device and mirrors them in the document. handle()
 * reduces each message to an event number and dispatches on it together with m_state: reports are
 * taken in state 0, file replies in states 1 and 2. report() tells the user about failures and
 * progress at once and hands a completed operation to the matching "Done" method, which posts the
 * change and the outcome. A store goes on longer: the scene record is written first, then m_kept
 * carries the settings through one or two file reads until storeFinished clears them and returns
 * to state 0.
 */
#include "DevSeqNotifyScene.h"

#include "SeqProjectFolders.h"
#include "SequencesLog.h"

#include <CommandGuids.h>
#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <DocumentAccess.h>
#include <FolderFunctions.h>
#include <GuidPath.h>
#include <KXData.h>
#include <KXInfo.h>
#include <RequestCodes.h>
#include <ScopedBuffer.h>
#include <TranslatorGuids.h>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr int kFileReplyCode = 13;
constexpr int kFileEvent = 2;
// A report's event is 3 plus its operation, so Recall to Update take 3 to 6, and kNoEvent (7) is
// the exclusive upper bound tested in handle().
constexpr int kFirstReportEvent = 3;
constexpr int kNoEvent = 7;
constexpr int kFirstEntry = 4;

constexpr DWORD kProtected = 0x1;
constexpr DWORD kEmergency = 0x80000000u;

const char kAmpControl[] = "Amp Control";
const char kSignalPath[] = "Signal Path";
const char kCompleted[] = "Completed.";

struct OperationTexts {
    const GUID* command;
    const char* progress;
    const char* failure;
};

// Indexed by the value of Operation, so the rows must keep the enum's order: Recall, Store, Clear,
// Update.
const OperationTexts kOperations[] = {
    {&CommandGuid::RecallScene, "Recalling Scene %1...", "Failed recalling Scene."},
    {&CommandGuid::StoreScene, "Storing Scene %1...", "Failed storing Scene."},
    {&CommandGuid::DeleteScene, "Clearing Scene %1...", "Failed deleting Scene."},
    {&CommandGuid::SetScene, "Updating Scene %1...", "Failed updating Scene."},
};

const OperationTexts& textsOf(int operation)
{
    return kOperations[operation];
}

// Operation, device index, scene number and status word, then the entries.
bool checkSceneReport(const DevSeqData* data)
{
    const DSDReceiveMsg* message = receivedMessage(data);
    if (!message || message->timedOut || message->parameters.count() < kFirstEntry)
        return false;
    const ParameterDatas& p = message->parameters;
    // The trailing entries are tested for null as well, because parseSceneEntries dereferences
    // each of them.
    for (int i = 0; i < p.count(); ++i) {
        if (!p.at(i))
            return false;
    }
    // The four leading parameters must have exactly these types, since report() later reads them
    // with the conversions of the same widths.
    const quint8 types[] = {DevSeqBase::kU16, DevSeqBase::kU8, DevSeqBase::kU16, DevSeqBase::kU32};
    for (int i = 0; i < kFirstEntry; ++i) {
        if (p.at(i)->type() != types[i])
            return false;
    }
    return true;
}

// Collects the "key=value" blocks that follow the four leading parameters. The split is at the
// first '=', so "NAME=A=B" gives the name "A=B". Parameters of another type, entries without '='
// and unknown keys are skipped, and a repeated key overwrites the earlier value.
bool parseSceneEntries(const DevSeqData* data, SCENE_STORE_PARAM& out)
{
    const DSDReceiveMsg* message = receivedMessage(data);
    if (!message || message->parameters.count() < kFirstEntry)
        return false;
    const ParameterDatas& p = message->parameters;
    // Starting from the defaults lets callers tell an absent entry (0 or an empty text) from one
    // that was sent.
    out.reset();
    out.deviceIndex = p.at(1)->toUInt8();
    out.sceneNumber = p.at(2)->toUInt16();
    for (int i = kFirstEntry; i < p.count(); ++i) {
        if (p.at(i)->type() != DevSeqBase::kBlock)
            continue;
        const QString entry = p.at(i)->toString();
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = entry.left(equals);
        const QString value = entry.mid(equals + 1);
        // The comparison is exact and case-sensitive. For "PROTECT" a value other than "ON" or
        // "OFF" leaves 0, as if the entry were absent, while for "EMERGENCY" it counts as 1.
        const bool on = value == QLatin1String("ON");
        if (key == QLatin1String("NAME"))
            out.name = value;
        else if (key == QLatin1String("PROTECT"))
            out.protect = on ? 2 : value == QLatin1String("OFF") ? 1 : 0;
        else if (key == QLatin1String("EMERGENCY"))
            out.emergency = on ? 2 : 1;
        else if (key == QLatin1String("CTRLPST"))
            out.ctrlPreset = value;
        else if (key == QLatin1String("SGPRPST"))
            out.sgprPreset = value;
    }
    return true;
}

// A device file name without its folders ("\" on the device) and extension.
QString presetBaseName(const QString& file)
{
    // Without a backslash lastIndexOf returns -1, so mid(0) keeps the whole text. Only the last
    // extension goes: "A.B.C" becomes "A.B", and ".x" becomes empty.
    QString name = file.mid(file.lastIndexOf(QLatin1Char('\\')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

} // namespace

int DevSeqNotifySystemScene::handle(int kind, int code, DevSeqData* data)
{
    int event = kNoEvent;
    if (kind == 1 && code == MessageCode::SceneReport && checkSceneReport(data)) {
        const int operation = receivedMessage(data)->parameters.at(0)->toUInt16();
        // The number comes from the device and later indexes kOperations, so a larger one stays
        // kNoEvent and is ignored.
        if (operation <= int(Operation::Update))
            event = kFirstReportEvent + operation;
    } else if (kind == 1 && code == kFileReplyCode) {
        event = kFileEvent;
    }
    // The state decides which event counts: a scene report that arrives while a store waits for a
    // file is dropped, and so is a file reply in state 0.
    if (m_state == 0 && event >= kFirstReportEvent && event < kNoEvent)
        report(Operation(event - kFirstReportEvent), data);
    else if (m_state == 1 && event == kFileEvent)
        firstPresetFile(data);
    else if (m_state == 2 && event == kFileEvent)
        secondPresetFile(data);
    return m_state;
}

void DevSeqNotifySystemScene::report(Operation operation, DevSeqData* data)
{
    setState(0);
    const ParameterDatas& p = receivedMessage(data)->parameters;
    const quint8 index = p.at(1)->toUInt8();
    const quint16 number = p.at(2)->toUInt16();
    const quint32 status = p.at(3)->toUInt32();
    // Updates skip this test. The other operations end silently when the unit's status is 0 or 1,
    // which also covers a missing owner.
    if (operation != Operation::Update) {
        const quint32 unitStatus = owner() ? owner()->devStatus(owner()->keyOfIndex(index)) : 0;
        if (unitStatus == 0 || unitStatus == 1)
            return;
    }
    const OperationTexts& texts = textsOf(int(operation));
    // The low 31 bits hold the progress: 0 is completed, 1 is running, and any higher number is
    // treated as a failure, just as a set top bit is.
    const quint32 progress = status & 0x7FFFFFFFu;
    if ((status & 0x80000000u) || progress > 1) {
        postDeviceMessage(*texts.command, kFailed, index, QString::fromLatin1(texts.failure));
        return;
    }
    // The scene number is padded to two digits, so scene 5 reads "05".
    if (progress == 1) {
        postDeviceMessage(*texts.command, kInProgress, index,
                          QString::fromLatin1(texts.progress).arg(number, 2, 10, QLatin1Char('0')));
        return;
    }
    switch (operation) {
    case Operation::Recall:
        recallDone(data, index, number);
        break;
    case Operation::Store:
        storeDone(data, index, number);
        break;
    case Operation::Clear:
        clearDone(index, number);
        break;
    case Operation::Update:
        updateDone(data, index, number);
        break;
    }
}

void DevSeqNotifySystemScene::recallDone(DevSeqData* data, quint8 index, quint16 number)
{
    SCENE_STORE_PARAM settings;
    // The recall is posted only after the entries have been parsed. An absent "EMERGENCY" arrives
    // as 0 and clears the flag, the same as 1 does.
    const bool ok = parseSceneEntries(data, settings) && postSceneRecall(index, number, settings.emergency);
    postDeviceMessage(CommandGuid::RecallScene, ok ? kSucceeded : kFailed, index,
                      QString::fromLatin1(ok ? kCompleted : textsOf(int(Operation::Recall)).failure));
}

void DevSeqNotifySystemScene::clearDone(quint8 index, quint16 number)
{
    KXScnInfo scene;
    // The report knows the scene by its number, but the path needs its GUID, so the lookup must
    // come first. A number the document does not have ends as a failure with nothing posted.
    const bool ok = findScene(index, number, *scene.record())
                    && postReceived(CommandGuid::DeleteScene, scenePath(index, scene.record()->id), 0, nullptr);
    postDeviceMessage(CommandGuid::DeleteScene, ok ? kSucceeded : kFailed, index,
                      QString::fromLatin1(ok ? kCompleted : textsOf(int(Operation::Clear)).failure));
}

void DevSeqNotifySystemScene::updateDone(DevSeqData* data, quint8 index, quint16 number)
{
    KXScnInfo scene;
    SCENE_STORE_PARAM settings;
    // Unlike a store, an update needs a usable "PROTECT" entry: with 0 the scene stays as it is
    // and the user is told of a failure.
    bool ok = findScene(index, number, *scene.record()) && parseSceneEntries(data, settings) && settings.protect != 0;
    if (ok) {
        tagKXSCN& record = *scene.record();
        scene.setName(settings.name);
        if (settings.protect == 1)
            record.flags &= ~kProtected;
        else
            record.flags |= kProtected;
        ok = postReceived(CommandGuid::SetScene, scenePath(index, record.id), int(kxScnRecordSize), &record);
    }
    postDeviceMessage(CommandGuid::SetScene, ok ? kSucceeded : kFailed, index,
                      QString::fromLatin1(ok ? kCompleted : textsOf(int(Operation::Update)).failure));
}

void DevSeqNotifySystemScene::storeDone(DevSeqData* data, quint8 index, quint16 number)
{
    SCENE_STORE_PARAM settings;
    KXScnInfo scene;
    // A store without a control preset is refused before the document is touched. Otherwise the
    // scene number decides: a known scene is updated in place, an unknown one is created.
    const bool ok = parseSceneEntries(data, settings) && !settings.ctrlPreset.isEmpty()
                    && (findScene(index, number, *scene.record()) ? updateStoredScene(*scene.record(), settings)
                                                                  : createStoredScene(settings));
    if (!ok) {
        // The settings have not been kept yet at this point, and storeFinished takes the device
        // index for its message from m_kept.
        m_kept.deviceIndex = index;
        storeFinished(false);
        return;
    }
    // Must precede the request, because requestPresetFile builds the file path from
    // m_kept.deviceIndex.
    m_kept = settings;
    if (requestPresetFile("AMPCTRL", settings.ctrlPreset))
        setState(1);
    else
        m_kept.reset();
}

void DevSeqNotifySystemScene::firstPresetFile(DevSeqData* data)
{
    // The reply's shape is checked first, as the next operands dereference parameter 1 (the file
    // name) and parameter 2 (its contents).
    const bool saved =
        checkStatusReply(data, {kU32, kBlock, kBlock})
        && saveScenePreset(receivedMessage(data)->parameters.at(1)->toString(),
                           blockBytes(*receivedMessage(data)->parameters.at(2)), QString::fromLatin1(kAmpControl));
    if (!saved) {
        storeFinished(false);
        return;
    }
    // The signal path preset is optional. Without one the store is complete after the first file,
    // and the scene is posted as recalled with its emergency flag cleared.
    if (m_kept.sgprPreset.isEmpty()) {
        storeFinished(postSceneRecall(m_kept.deviceIndex, m_kept.sceneNumber, 1));
        return;
    }
    if (requestPresetFile("AMPSGPR", m_kept.sgprPreset))
        setState(2);
    else
        storeFinished(false);
}

void DevSeqNotifySystemScene::secondPresetFile(DevSeqData* data)
{
    // The recall comes last in the chain, so the document hears of it only when both preset files
    // have been saved.
    const bool ok =
        checkStatusReply(data, {kU32, kBlock, kBlock})
        && saveScenePreset(receivedMessage(data)->parameters.at(1)->toString(),
                           blockBytes(*receivedMessage(data)->parameters.at(2)), QString::fromLatin1(kSignalPath))
        && postSceneRecall(m_kept.deviceIndex, m_kept.sceneNumber, 1);
    storeFinished(ok);
}

void DevSeqNotifySystemScene::storeFinished(bool ok)
{
    // Has to run before the reset, which sets the device index in m_kept back to 255.
    postDeviceMessage(CommandGuid::StoreScene, ok ? kSucceeded : kFailed, m_kept.deviceIndex,
                      QString::fromLatin1(ok ? kCompleted : textsOf(int(Operation::Store)).failure));
    m_kept.reset();
    setState(0);
}

// Fetches the device's scenes from the document and copies out the first one with this number.
// False means either that the list could not be read or that no scene matched. The caller gets a
// copy because the list is local to this method.
bool DevSeqNotifySystemScene::findScene(quint8 index, quint16 number, tagKXSCN& out) const
{
    KXScnData scenes;
    KXStrInfo path(devicePath(index));
    if (!eventListGetList(TransGuid::Scene, path.record(), scenes.list()))
        return false;
    for (ULONG i = 0; i < scenes.count(); ++i) {
        if (scenes.items()[i].no == number)
            return copyScnRecord(&scenes.items()[i], &out);
    }
    return false;
}

bool DevSeqNotifySystemScene::postSceneRecall(quint8 index, quint16 number, quint32 emergency)
{
    KXScnInfo scene;
    if (!findScene(index, number, *scene.record()))
        return false;
    tagKXSCN& record = *scene.record();
    // Any value except 2 clears the flag, so callers may pass the parsed setting as it is or a
    // plain 1.
    if (emergency == 2)
        record.flags |= kEmergency;
    else
        record.flags &= ~kEmergency;
    return postReceived(CommandGuid::RecallScene, scenePath(index, record.id), int(kxScnRecordSize), &record);
}

bool DevSeqNotifySystemScene::updateStoredScene(tagKXSCN& scene, const SCENE_STORE_PARAM& settings)
{
    // The old label must be freed before the pointer is replaced, or its memory would leak.
    CoTaskMemFree(scene.label);
    scene.label = toWideString(settings.name);
    // A store without "PROTECT" leaves the scene protected.
    if (settings.protect == 1)
        scene.flags &= ~kProtected;
    else
        scene.flags |= kProtected;
    return postReceived(CommandGuid::SetScene, scenePath(settings.deviceIndex, scene.id), int(kxScnRecordSize), &scene);
}

bool DevSeqNotifySystemScene::createStoredScene(const SCENE_STORE_PARAM& settings)
{
    KXScnInfo scene;
    tagKXSCN& record = *scene.record();
    // The device names the scene's preset files after the scene's GUID.
    if (!stringToGuid(presetBaseName(settings.ctrlPreset), record.id) || record.id == GUID_NULL) {
        // Reached when the file name is not a GUID or is the null GUID. A fresh one is made
        // because the scene's path is built from it.
        if (FAILED(CoCreateGuid(&record.id)))
            return false;
    }
    record.no = settings.sceneNumber;
    record.label = toWideString(settings.name);
    // A new scene is protected only by an explicit "ON"; an absent entry leaves it unprotected,
    // unlike in updateStoredScene.
    record.flags = settings.protect == 2 ? kProtected : 0;
    const QString path = scenePath(settings.deviceIndex, record.id);
    KXStrInfo pathRecord(path);
    // The scene goes in before its items, whose paths lie beneath it.
    if (!eventListInsert(TransGuid::Scene, pathRecord.record(), &record, nullptr))
        return false;
    bool result = false;
    QString memory;
    if (findSceneMemory(QString::fromLatin1(kAmpControl), settings.deviceIndex, memory))
        result = addSceneItem(path, memory.toUInt(), settings.ctrlPreset);
    if (!settings.sgprPreset.isEmpty()
        && findSceneMemory(QString::fromLatin1(kSignalPath), settings.deviceIndex, memory))
        result = addSceneItem(path, memory.toUInt(), settings.sgprPreset);
    return result;
}

// Finds the key of the memory that holds scene presets for a component. True means that the unit's
// description could be read; memoryKey may still be empty when no memory matched, and callers have
// to cope with that.
bool DevSeqNotifySystemScene::findSceneMemory(const QString& component, quint8 index, QString& memoryKey) const
{
    memoryKey.clear();
    const DevExistInfo* unit = owner() ? owner()->deviceOfIndex(index) : nullptr;
    MyMemToAttrs memories;
    // The unit's model names its description (the device's own, for unit 0).
    if (!unit || !readDevDescMemAttrs(unit->ampName, memories))
        return false;
    for (auto it = memories.cbegin(); it != memories.cend(); ++it) {
        // Each attribute value is a path: part 0 must be "scn" and part 4 the component's name.
        // The first match in the map's order is taken.
        if (pathPart(it.value(), 0) == QLatin1String("scn") && pathPart(it.value(), 4) == component) {
            memoryKey = it.key();
            break;
        }
    }
    return true;
}

bool DevSeqNotifySystemScene::addSceneItem(const QString& scenePath, quint32 memory, const QString& presetFile)
{
    const QString base = presetBaseName(presetFile);
    GUID preset{};
    if (base.isEmpty())
        return false;
    // A preset whose name is not a GUID gets no item yet counts as success, whereas an empty name
    // or the null GUID counts as failure.
    if (!stringToGuid(base, preset))
        return true;
    if (preset == GUID_NULL)
        return false;
    KXScnItemInfo item(memory, base);
    KXStrInfo path(scenePath + QLatin1Char('/') + QString::number(memory));
    return eventListInsert(TransGuid::SceneItem, path.record(), item.record(), nullptr);
}

bool DevSeqNotifySystemScene::requestPresetFile(const char* folder, const QString& preset)
{
    // For device index 3, folder "AMPCTRL" and preset "X.PST" this gives
    // "g:\AMP03\SCENE\AMPCTRL\X.PST". The preset is appended rather than passed to arg(), so a '%'
    // in it is not taken for a placeholder.
    const QString file = QStringLiteral("g:\\AMP%1\\SCENE\\%2\\")
                             .arg(m_kept.deviceIndex, 2, 10, QLatin1Char('0'))
                             .arg(QLatin1String(folder))
                         + preset;
    return sendFileRead(file);
}

bool DevSeqNotifySystemScene::saveScenePreset(const QString& deviceFile, const QByteArray& data,
                                              const QString& component)
{
    QString memory;
    if (!findSceneMemory(component, m_kept.deviceIndex, memory))
        return false;
    const QString folder = projectDataFolder();
    if (folder.isEmpty())
        return false;
    // The name comes from the device: it may name one file of the unit's
    // memory folder and nothing else.
    const QString local = deviceFile.mid(deviceFile.lastIndexOf(QLatin1Char('\\')) + 1);
    const QString base = presetBaseName(local);
    // Both forms are tested because the base is what ends up in the path, and removing the
    // extension can change the name: ".x" would leave an empty one.
    if (!isPlainFileName(local) || !isPlainFileName(base)) {
        qCWarning(lcSequences).noquote() << "preset file name from the device refused:" << deviceFile;
        return false;
    }
    QString path = folder + QStringLiteral("Devs");
    // owner() cannot be null here, since findSceneMemory returns false without one. The manager's
    // GUID adds a folder level unless it is the main unit's key.
    if (owner()->guidString() != DeviceManager::kMainUnitKey)
        path += QLatin1Char('/') + owner()->guidString();
    path += QLatin1Char('/') + owner()->keyOfIndex(m_kept.deviceIndex);
    // When no memory matched, this level is left out and the file goes directly into the unit's
    // folder.
    if (!memory.isEmpty())
        path += QLatin1Char('/') + memory;
    path += QLatin1Char('/') + base;
    path = QDir::toNativeSeparators(numberedProjectPath(path));
    // The memory folder exists only once the project has been saved or a
    // synchronisation has read the device: a store before that still keeps
    // its preset.
    if (!makeDirPath(QFileInfo(path).path()))
        return false;

    ScopedBuffer scrambled;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    // Scrambling happens before the file is opened, so a failure here leaves an existing preset
    // untouched.
    if (!scrambled.scramble(data.constData(), DWORD(data.size()), &bytes, &length))
        return false;
    // Written aside and renamed: a failed write keeps the file it replaces.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char*>(bytes), qint64(length)) != qint64(length))
        return false;
    return file.commit();
}

QString DevSeqNotifySystemScene::devicePath(quint8 index) const
{
    return managerPath(owner() ? owner()->keyOfIndex(index) : QString());
}

QString DevSeqNotifySystemScene::scenePath(quint8 index, const GUID& scene) const
{
    return devicePath(index) + QLatin1Char('/') + guidToString(scene);
}

void DevSeqNotifySystemScene::postDeviceMessage(const GUID& command, quint32 result, quint8 index, QString text)
{
    QString key = owner() ? owner()->keyOfIndex(index) : QString();
    // A unit without a key has no path of its own, so the message goes to the main unit and names
    // the amplifier in its text. Index 3 gives the prefix "Amp 2:", while index 0 gets none.
    if (key.isEmpty()) {
        key = DeviceManager::kMainUnitKey;
        if (index > 0)
            text = QStringLiteral("Amp %1:").arg(int(index) - 1) + text;
    }
    const QString path = managerPath(key);
    // The text travels as the last part of the second path, and command tells which scene
    // operation it belongs to.
    notifyResult(TransGuid::Message, path, result, path + QLatin1Char('/') + text, command, kInProgress);
}
