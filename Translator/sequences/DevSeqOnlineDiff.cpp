// The turning point of the online check: which files and settings differ
// between the project and the Offline units, and so which way the transfer
// goes.

#include "DevSeqOnline.h"
#include "DevSeqOnlineTurns.h"
#include "DevSeqOnlineWire.h"

#include <CommandGuids.h>
#include <CreateSceneTable.h>
#include <DeviceManager.h>
#include <DocumentAccess.h>
#include <FileDigest.h>
#include <FileStamp.h>
#include <FolderFunctions.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <MD5.h>
#include <MyAttrs.h>
#include <PrmValue.h>
#include <TranslatorGuids.h>

#include <cstring>
#include <utility>

#include <QDir>
#include <QPointer>
#include <QFile>

namespace {

// What the project holds and the device reported differ in this way.
constexpr int kOnlyInProject = 0;
constexpr int kOnlyOnDevice = 1;
constexpr int kContentDiffers = 2;

// The value marking a unit as being synchronised.
constexpr quint32 kSynchronizingMark = 15;
// The part of the current state and of a parameter record a read asks for.
constexpr DWORD kValuePart = 16;

// A model's default table as it was read, with the stamp its file had then.
struct ModelDefault {
    FileStamp stamp;
    QByteArray bytes;
};

// The installation's defaults, read once for all the devices of a model that
// Going Online finds without a table of their own: an installed file stays
// the version it was while its stamp does.
thread_local FileMemo<ModelDefault> modelDefaults;

bool readModelDefault(const QString& path, QByteArray& content)
{
    const struct timespec now = FileStamp::now();
    FileStamp stamp;
    if (!stamp.read(path, true))
        return false;
    const ModelDefault* known = modelDefaults.find(path);
    if (known && known->stamp == stamp) {
        content = known->bytes;
        return true;
    }
    if (!OnlineWire::readLocalFile(path, content))
        return false;
    // The stamp was taken before the read: a change meanwhile gives the file
    // another stamp, so the bytes are read again the next time.
    if (stamp.memorable(path, now))
        modelDefaults.remember(path, ModelDefault{stamp, content});
    return true;
}

} // namespace

// ---- direction ------------------------------------------------------------------------------

void DevSeqOnline::checkSyncDirection()
{
    DevSeqOnlineTurns& turns = checkTurns();
    if (!turns.mayRun()) {
        // What was held behind the reply that led here answers a step
        // that is past, as it would have found it.
        m_heldReplies.clear();
        m_checkWaits = true;
        waitForTurn(turns);
        return;
    }
    m_pending.clear();
    m_current.clear();
    const int direction = decideDirection();
    int next = 0;
    switch (direction) {
    case kToDevices:
    case kToDevicesForced:
        next = kToDeviceState;
        break;
    case kFromDevices:
    case kFromDevicesForced:
        next = kFromDeviceState;
        break;
    case kClosed:
        return;
    default:
        // A sub-mode above 4 names no direction; the sequence must not stay
        // in the check without a request outstanding.
        close(kFailed, internalError(kDirectionFailed));
        return;
    }
    if (!writeDefaultFiles(direction)) {
        fail(kDirectionFailed);
        return;
    }
    m_state = next;
    m_step = 0;
    nextStep();
}

DevSeqOnlineTurns& DevSeqOnline::checkTurns() const
{
    return DevSeqOnlineTurns::shared();
}

void DevSeqOnline::waitForTurn(DevSeqOnlineTurns& turns)
{
    const quint64 ticket = turns.nextTicket();
    *m_turnTicket = ticket;
    // Handed back through the sequencer, as a reply would be, so that the
    // step runs as the sequence's own; one for a device gone is dropped.
    const QPointer<DeviceManager> manager(owner());
    turns.wait(m_turnTicket, ticket, [manager, ticket] {
        if (manager)
            manager->dispatch(1, kTurnCode, std::make_unique<DSDOnlineTurn>(ticket), GUID{});
    });
}

bool DevSeqOnline::holdReply(int event, const DevSeqData* data)
{
    std::unique_ptr<DevSeqData> copy;
    if (!data || !data->clone(copy) || !copy)
        return false;
    m_heldReplies.push_back(HeldReply{event, std::move(copy)});
    if (*m_turnTicket == 0)
        waitForTurn(checkTurns());
    return true;
}

void DevSeqOnline::takeTurn(quint64 ticket)
{
    // A stale one (the sequence closed meanwhile, or another took its
    // place) changes nothing.
    if (ticket == 0 || *m_turnTicket != ticket || m_state < kCheckState || m_state > kFromDeviceState)
        return;
    *m_turnTicket = 0;
    if (m_checkWaits) {
        m_checkWaits = false;
        checkSyncDirection();
    } else {
        runHeldReplies();
    }
}

void DevSeqOnline::runHeldReplies()
{
    // A reply that closes the sequence drops those behind it.
    while (!m_heldReplies.empty()) {
        if (!checkTurns().mayRun()) {
            waitForTurn(checkTurns());
            return;
        }
        HeldReply next = std::move(m_heldReplies.front());
        m_heldReplies.pop_front();
        takeEvent(next.event, next.data.get());
        if (m_checkWaits)
            return;
    }
}

int DevSeqOnline::decideDirection()
{
    QStringList keys;
    checkedUnits(keys);
    const auto failed = [this] {
        fail(kDirectionFailed);
        return kClosed;
    };
    if (!markUnitsSynchronizing(keys))
        return failed();
    // A forced direction still compares the files: the transfer moves only
    // the files the comparison leaves behind, so without it it would move
    // none and report success. The settings read are all written as they are.
    bool sameFiles = true;
    if (!compareFileDigests(sameFiles))
        return failed();
    if (m_subMode == kToDevicesForced || m_subMode == kFromDevicesForced)
        return m_subMode;
    bool sameValues = true;
    if (!compareDeviceValues(keys, sameValues))
        return failed();
    if (sameFiles && sameValues)
        return kFromDevices;
    if (!m_interrupted.isEmpty() && m_subMode == kFromDevices) {
        close(kFailed, QStringLiteral("Incomplete synchronization"));
        return kClosed;
    }
    return m_subMode;
}

void DevSeqOnline::checkedUnits(QStringList& keys) const
{
    unitsWithStatus(kOffline, keys);
}

bool DevSeqOnline::markUnitsSynchronizing(const QStringList& keys)
{
    for (const QString& key : keys) {
        KXRecordArea record{};
        std::memcpy(record.bytes, &kSynchronizingMark, sizeof kSynchronizingMark);
        KXStrInfo path(managerPath(key));
        if (!eventListSet(TransGuid::UnitMark, path.record(), record.bytes))
            return false;
    }
    return true;
}

// ---- files ----------------------------------------------------------------------------------

bool DevSeqOnline::compareFileDigests(bool& noDifference)
{
    // Every unit's table has as many scenes as the device's description
    // gives: read once, for the first table.
    int sceneCount = -1;
    for (auto it = m_deviceDigests.cbegin(); it != m_deviceDigests.cend(); ++it) {
        const QString key = firstPathPart(it.key());
        const int kind = pathPart(it.key(), 1).toInt();
        if (kind == OnlineWire::kSceneTableKind && sceneCount < 0 && !readSceneCount(sceneCount))
            return false;
        QString local;
        const bool digested = kind == OnlineWire::kSceneTableKind ? sceneTableDigest(key, sceneCount, local)
                              : kind == OnlineWire::kGpiOutKind   ? ensureLocalFile(key, kind, local)
                                                                  : localFileDigest(key, kind, local);
        if (!digested)
            return false;
        const QString& device = it.value();
        if (!local.isEmpty() && !device.isEmpty() && local.compare(device, Qt::CaseInsensitive) != 0)
            m_digestDifferences.insert(it.key(), kContentDiffers);
        else if (!local.isEmpty() && device.isEmpty())
            m_digestDifferences.insert(it.key(), kOnlyInProject);
        else if (local.isEmpty() && !device.isEmpty())
            m_digestDifferences.insert(it.key(), kOnlyOnDevice);
    }
    m_checkedDigests = m_deviceDigests;
    m_deviceDigests.clear();
    noDifference = m_digestDifferences.isEmpty();
    return true;
}

bool DevSeqOnline::ensureLocalFile(const QString& key, int kind, QString& digest)
{
    const QString path = localFilePath(key, kind);
    if (path.isEmpty())
        return false;
    if (QFile::exists(path))
        return localFileDigest(key, kind, digest);
    // A project without its own table starts from the model's default one.
    // It is digested from the bytes read: from the devices the project's
    // copy is mostly replaced or removed again, so it is written only once
    // the direction shows that the project keeps it.
    const DevExistInfo* info = owner()->deviceOfKey(key);
    const QString model = info ? info->ampName : QString();
    if (!isPlainFileName(model))
        return false;
    QByteArray content;
    const QString defaultFile = deviceFilePath(model + QLatin1Char('_') + OnlineWire::localFileName(kind));
    if (defaultFile.isEmpty() || !readModelDefault(defaultFile, content))
        return false;
    quint8 md5[kMd5Length];
    md5Digest(content.constData(), quint32(content.size()), md5);
    digest.clear();
    appendMd5Text(md5, digest);
    m_defaultFiles.insert(key + QLatin1Char('/') + QString::number(kind), content);
    return true;
}

bool DevSeqOnline::writeDefaultFiles(int direction)
{
    const bool toDevices = direction == kToDevices || direction == kToDevicesForced;
    for (auto it = m_defaultFiles.cbegin(); it != m_defaultFiles.cend(); ++it) {
        if (!toDevices && m_digestDifferences.contains(it.key()))
            continue;
        const QString path = localFilePath(firstPathPart(it.key()), pathPart(it.key(), 1).toInt());
        if (path.isEmpty() || !writeLocalFile(path, it.value(), false))
            return false;
    }
    m_defaultFiles.clear();
    return true;
}

bool DevSeqOnline::localFileDigest(const QString& key, int kind, QString& digest) const
{
    const QString path = localFilePath(key, kind);
    if (path.isEmpty())
        return false;
    digest.clear();
    return fileMd5(path, digest, OnlineWire::isCurrentKind(kind));
}

QString DevSeqOnline::unitFolder(const QString& key) const
{
    return indexFolder(appendPath(owner()->guidString(), key));
}

QString DevSeqOnline::indexFolder(const QString& keys) const
{
    const auto known = m_indexFolders.constFind(keys);
    if (known != m_indexFolders.cend())
        return *known;
    // Only the keys are the document's: the devices folder's own parts are
    // names of the file system, as in the folders the document makes.
    const QString folder = QDir::toNativeSeparators(pathToIndexPath(getEventList(), m_devicesFolder, keys));
    m_indexFolders.insert(keys, folder);
    return folder;
}

bool DevSeqOnline::readSceneCount(int& count) const
{
    const DevExistInfo* main = owner()->deviceOfIndex(0);
    QString startup;
    MyScnToAttrs scenes;
    return main && readDevDescScnAttrs(main->model, count, startup, scenes);
}

bool DevSeqOnline::sceneTableDigest(const QString& key, int sceneCount, QString& digest)
{
    const DevExistInfo* unit = owner()->deviceOfKey(key);
    if (!unit)
        return false;
    auto table = std::make_shared<CCreateSceneTable>(unit->ampName, owner()->guidString(), key, quint32(sceneCount));
    digest.clear();
    if (!table->createTable(unitFolder(key)) || !table->getTableMd5(digest))
        return false;
    m_sceneTables.insert(key, table);
    return true;
}

// ---- settings -------------------------------------------------------------------------------

bool DevSeqOnline::compareIdentity(const QStringList& keys, bool& noDifference)
{
    bool equal = true;
    QString device;
    QString project;
    if (!compareDeviceLabel(equal, device, project))
        return false;
    noDifference = noDifference && equal;
    if (!compareDeviceId(equal, device, project))
        return false;
    noDifference = noDifference && equal;
    if (!compareAmpLabels(keys, equal))
        return false;
    noDifference = noDifference && equal;
    return true;
}

bool DevSeqOnline::compareDeviceValues(const QStringList& keys, bool& noDifference)
{
    if (!compareIdentity(keys, noDifference))
        return false;
    bool noneLeft = true;
    if (!compareCurrentScenes(noneLeft))
        return false;
    noDifference = noDifference && noneLeft;
    if (!compareChannelLabels(noneLeft))
        return false;
    noDifference = noDifference && noneLeft;
    if (!compareParameterValues(m_wcMasterValues, noneLeft))
        return false;
    noDifference = noDifference && noneLeft;
    if (!compareParameterValues(m_wcAutoScanValues, noneLeft))
        return false;
    noDifference = noDifference && noneLeft;
    return true;
}

bool DevSeqOnline::compareDeviceLabel(bool& equal, QString& deviceText, QString& projectText)
{
    KXDevInfo record;
    KXStrInfo path(managerPath());
    const DevExistInfo* main = owner()->deviceOfIndex(0);
    if (!main || !eventListGet(TransGuid::Device, path.record(), record.record()))
        return false;
    deviceText = main->label;
    projectText = wideToString(record.record()->label);
    equal = deviceText == projectText;
    return true;
}

bool DevSeqOnline::compareDeviceId(bool& equal, QString& deviceText, QString& projectText)
{
    KXDevInfo record;
    KXStrInfo path(managerPath());
    const DevExistInfo* main = owner()->deviceOfIndex(0);
    if (!main || !eventListGet(TransGuid::Device, path.record(), record.record()))
        return false;
    deviceText = main->deviceId;
    projectText = QString::number(record.record()->no);
    equal = deviceText == projectText;
    return true;
}

bool DevSeqOnline::compareAmpLabels(const QStringList& keys, bool& equal)
{
    equal = true;
    for (const QString& key : keys) {
        QString device;
        QString project;
        if (!compareAmpLabel(key, equal, device, project))
            return false;
        if (!equal)
            return true;
    }
    return true;
}

bool DevSeqOnline::compareAmpLabel(const QString& key, bool& equal, QString& deviceLabel, QString& projectLabel)
{
    KXAmpInfo record;
    KXStrInfo path(managerPath(key));
    if (!eventListGet(TransGuid::Amplifier, path.record(), record.record()))
        return false;
    const int index = owner()->indexOfKey(key);
    if (index == 0) {
        equal = true;
        return true;
    }
    const DevExistInfo* unit = owner()->deviceOfIndex(index);
    deviceLabel = unit ? unit->ampLabel : QString();
    projectLabel = wideToString(record.record()->label);
    equal = deviceLabel == projectLabel;
    return true;
}

bool DevSeqOnline::compareCurrentScenes(bool& noneLeft)
{
    QStringList same;
    for (auto it = m_currentScenes.cbegin(); it != m_currentScenes.cend(); ++it) {
        KXCurInfo current;
        current.record()->flags = kValuePart;
        KXStrInfo path(managerPath(it.key()));
        // A unit without a current scene in the project (the scene table just
        // taken from the device holds other scenes) differs: it takes the
        // device's.
        if (!eventListGet(TransGuid::CurrentState, path.record(), current.record()))
            continue;
        if (it.value() == QString::number(current.record()->scn.no))
            same.append(it.key());
    }
    for (const QString& key : same)
        m_currentScenes.remove(key);
    noneLeft = m_currentScenes.isEmpty();
    return true;
}

bool DevSeqOnline::readParameterRecord(const QString& address, KXPRM_VAL& value, QString& text)
{
    const OnlineWire::AddressKey parsed = OnlineWire::parseAddressKey(address);
    const QString unit = owner()->keyOfIndex(parsed.deviceIndex);
    const QString id = prmIdToString(parsed.id);
    KXPrmInfo record;
    if (!stringToPrmId(&record.record()->id, id))
        return false;
    // The document reads the parts asked for from the record's select word.
    record.record()->select = kValuePart;
    KXStrInfo path(managerPath(unit + QLatin1Char('/') + parsed.ampNumber + QLatin1Char('/') + id));
    if (!eventListGet(CommandGuid::SetParameter, path.record(), record.record()))
        return false;
    // The text stays the record's, which frees it.
    value = record.record()->vals[kxPrmValueSlot];
    text = value.type == 11 ? wideToString(value.value.str) : QString();
    if (value.type == 11)
        value.value.str = nullptr;
    return true;
}

bool DevSeqOnline::sameParameters(const QStringList& addresses, const SameValue& same, QStringList& equal)
{
    for (const QString& address : addresses) {
        KXPRM_VAL value{};
        QString text;
        if (!readParameterRecord(address, value, text))
            return false;
        if (same(address, value, text))
            equal.append(address);
    }
    return true;
}

bool DevSeqOnline::compareChannelLabels(bool& noneLeft)
{
    QStringList equal;
    if (!sameParameters(
            m_channelLabels.keys(),
            [this](const QString& address, const KXPRM_VAL&, const QString& text) {
                return m_channelLabels.value(address) == text;
            },
            equal))
        return false;
    for (const QString& address : equal)
        m_channelLabels.remove(address);
    noneLeft = m_channelLabels.isEmpty();
    return true;
}

bool DevSeqOnline::compareParameterValues(QMap<QString, quint32>& values, bool& noneLeft)
{
    QStringList equal;
    if (!sameParameters(
            values.keys(),
            [&values](const QString& address, const KXPRM_VAL& value, const QString&) {
                return value.type != 11 && value.value.u32 == values.value(address);
            },
            equal))
        return false;
    for (const QString& address : equal)
        values.remove(address);
    noneLeft = values.isEmpty();
    return true;
}
