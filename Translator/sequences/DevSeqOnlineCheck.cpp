// The reads of the online check: the digests of the files each unit holds,
// its labels, id and word-clock settings, and its current scene and
// synchronisation flags.

#include "DevSeqOnline.h"
#include "DevSeqOnlineWire.h"

#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <DocumentAccess.h>
#include <GuidPath.h>
#include <KXData.h>
#include <PrmValue.h>
#include <TranslatorGuids.h>

#include <cstring>
#include <utility>

namespace {

// Value types passed to requestParameter and requestParameters: the label reads ask for kTextType,
// the id and word-clock reads for kNumberType.
constexpr DWORD kTextType = 11;
constexpr DWORD kNumberType = 0;
// The component list of the card memory.
const QString kCardMemory = QStringLiteral("17");

// Flag names. requestFlag and takeFlag combine them with the unit's index, so the start of a step,
// its reply handler and nextFlagRead have to pass the same one.
constexpr char kCurrentSceneFlag[] = "CURSCNNO";
constexpr char kSyncFlag[] = "SYNCHRONISING";

inline constexpr GUID kRecallMaskType = DocGuid::RecallVariant;

// Builds a list entry such as "key/5" from a unit key and a file kind. The digest code takes it
// apart again with firstPathPart and pathPart(entry, 1), so the key itself must be a single path
// part.
QString fileId(const QString& key, int kind)
{
    return key + QLatin1Char('/') + QString::number(kind);
}

bool isSceneMemory(const QString& attributes)
{
    return pathPart(attributes, 0) == QLatin1String("scn");
}

} // namespace

// ---- file digests ---------------------------------------------------------------------------

void DevSeqOnline::startGetFileDigests()
{
    // The pending list is shared by the steps here, so each start empties it before collecting its
    // own entries.
    m_pending.clear();
    forOfflineUnits([this](const QString& key, int, const DevExistInfo& unit) {
        collectMemoryFiles(unit.ampName, key, m_pending);
        collectSetupFile(unit.ampName, key, m_pending);
        // The port files and the component file are collected for the main unit alone; the memory
        // and setup files for each offline unit.
        if (key == DeviceManager::kMainUnitKey) {
            collectDeviceFiles(unit.ampName, key, m_pending);
            collectComponentFile(key, m_pending);
        }
    });
    startPending([this] { return requestFileDigests(); });
}

// Visits the units whose status is kOffline, passing key, index and record. A key that no longer
// leads to a unit record is skipped silently.
void DevSeqOnline::forOfflineUnits(const UnitVisit& visit) const
{
    QStringList keys;
    unitsWithStatus(kOffline, keys);
    for (const QString& key : keys) {
        const int index = owner()->indexOfKey(key);
        if (const DevExistInfo* unit = owner()->deviceOfIndex(index))
            visit(key, index, *unit);
    }
}

// An empty pending list is not an error: there is nothing to ask, so the sequence moves on. Only a
// request that could not be sent fails the start.
void DevSeqOnline::startPending(const std::function<bool()>& send)
{
    if (m_pending.isEmpty())
        nextStep();
    else if (!send())
        failStart();
}

// Closes one unit's exchange and opens the next. The finished entry has to leave m_pending before
// the emptiness test, otherwise the same unit would be asked again.
void DevSeqOnline::nextUnit(bool accepted, const std::function<bool()>& sendNext)
{
    if (!accepted) {
        failReply();
        return;
    }
    m_pending.removeAll(m_current);
    m_current.clear();
    if (m_pending.isEmpty())
        nextStep();
    else if (!sendNext())
        failReply();
}

// Turns a named setting of a model into the address key used for pending reads. Returns false and
// leaves key untouched when the description lacks the setting or its address does not parse.
bool DevSeqOnline::settingKey(const QString& model, const QString& setting, int deviceIndex, QString& key)
{
    int memory = 0;
    QString address;
    KXPRM_ID id{};
    if (!readDevDescPrmAddress(model, setting, memory, address) || !stringToPrmId(&id, address))
        return false;
    key = OnlineWire::addressKey(deviceIndex, QString::number(memory), id);
    return true;
}

// Lists the files that hold a unit's scene memories. Memory "1" gives kind 2 and memory "3" kind
// 1; if the sixth attribute part is "1", the recall-safe kinds 5 and 4 join them. With both
// memories recall-safe, the unit gets kinds 1, 2, 4 and 5.
void DevSeqOnline::collectMemoryFiles(const QString& model, const QString& key, QStringList& list,
                                      bool withSceneTable) const
{
    MyMemToAttrs memories;
    if (!readDevDescMemAttrs(model, memories))
        return;
    bool sceneMemory = false;
    for (auto it = memories.cbegin(); it != memories.cend(); ++it) {
        if (!isSceneMemory(it.value()))
            continue;
        sceneMemory = true;
        const bool recallSafe = pathPart(it.value(), 5) == QLatin1String("1");
        if (it.key() == QLatin1String("1")) {
            list.append(fileId(key, 2));
            if (recallSafe)
                list.append(fileId(key, 5));
        } else if (it.key() == QLatin1String("3")) {
            list.append(fileId(key, 1));
            if (recallSafe)
                list.append(fileId(key, 4));
        }
    }
    // Added once per unit, however many scene memories it has, and also when their numbers are
    // neither 1 nor 3.
    if (sceneMemory && withSceneTable)
        list.append(fileId(key, OnlineWire::kSceneTableKind));
}

// The setup file is wanted only if the model's description allows a nonzero number of events; the
// exception limit plays no part in the choice.
void DevSeqOnline::collectSetupFile(const QString& model, const QString& key, QStringList& list) const
{
    int events = 0;
    int exceptions = 0;
    if (readDevDescEventLimits(model, events, exceptions) && events != 0)
        list.append(fileId(key, OnlineWire::kLastKind));
}

void DevSeqOnline::collectDeviceFiles(const QString& model, const QString& key, QStringList& list) const
{
    int inputs = 0;
    int outputs = 0;
    if (!readDevDescGpiPorts(model, inputs, outputs))
        return;
    if (inputs != 0)
        list.append(fileId(key, 8));
    if (outputs != 0)
        list.append(fileId(key, OnlineWire::kGpiOutKind));
}

// The component file is wanted only when the unit names a card and that name occurs in the
// component list of its card memory. The search stops at the first match, so duplicates in the
// list add no second entry.
void DevSeqOnline::collectComponentFile(const QString& key, QStringList& list) const
{
    const DevExistInfo* info = owner()->deviceOfKey(key);
    if (!info || info->cardName.isEmpty())
        return;
    KXCptData components;
    KXStrInfo path(managerPath(key + QLatin1Char('/') + kCardMemory));
    if (!eventListGetList(TransGuid::Component, path.record(), components.list()))
        return;
    for (ULONG i = 0; i < components.count(); ++i) {
        if (wideToString(components.items()[i].dbType) == info->cardName) {
            list.append(fileId(key, 3));
            return;
        }
    }
}

// Sends the names of the pending files. m_current is cleared because a digest reply is matched by
// the file name it carries, not by the entry asked last.
bool DevSeqOnline::requestFileDigests()
{
    m_current.clear();
    return sendPendingLists(DeviceCommand::Cmd0204, kReadCommand, [this](const QString& entry, SeqParams& params) {
        params.text(deviceFileName(firstPathPart(entry), pathPart(entry, 1).toInt()));
        return params.ok();
    });
}

// Handles one digest reply: parameter 0 is the status, 1 the file name and 3 the digest. Returns
// false if the reply is unusable, matches no pending file or carries a refusal that is not
// tolerated.
bool DevSeqOnline::takeFileDigest(DevSeqData* data)
{
    const DSDReceiveMsg* message = receivedMessage(data);
    if (!message || message->timedOut || message->parameters.count() < 4)
        return false;
    const ParameterDatas& p = message->parameters;
    if (!p.at(0) || !p.at(1) || !p.at(3))
        return false;
    const qint32 status = qint32(p.at(0)->toUInt32());
    const QString name = OnlineWire::bytesToText(blockBytes(*p.at(1)));
    m_current.clear();
    // The reply has only a file name, so the name of each pending entry is rebuilt and compared to
    // find the unit and kind it belongs to.
    for (const QString& entry : std::as_const(m_pending)) {
        if (deviceFileName(firstPathPart(entry), pathPart(entry, 1).toInt()) == name)
            m_current = entry;
    }
    if (m_current.isEmpty())
        return false;
    const QString key = firstPathPart(m_current);
    const int kind = pathPart(m_current, 1).toInt();
    if (status >= 0) {
        // Stored as upper-case hex text: the bytes 0x0a 0xff become "0AFF".
        m_deviceDigests.insert(m_current, QString::fromLatin1(blockBytes(*p.at(3)).toHex().toUpper()));
    } else if (quint32(status) == kNoSuchFile) {
        // A unit without the recall-safe file of a scene memory may keep the
        // current one instead.
        if (kind == 4 || kind == 5) {
            // Kind 4 falls back to 6 and kind 5 to 7.
            const int current = kind + 2;
            // The substitute must be pending before the original entry is removed below. Otherwise
            // the list could run empty and onFileDigestReply would end the step with this request
            // still open.
            m_pending.append(fileId(key, current));
            if (!requestDeviceFile(kDigestFile, deviceFileName(key, current), QByteArray()))
                return false;
        } else {
            // An empty digest records that the unit answered and has no such file. A tolerated
            // refusal, by contrast, leaves no record at all.
            m_deviceDigests.insert(m_current, QString());
        }
    } else if (!toleratesRefusedDigest(kind)) {
        return false;
    }
    m_pending.removeAll(m_current);
    return true;
}

// Asked only for a negative status other than kNoSuchFile. The collectors above never list kinds 6
// and 7; they enter the list as substitutes in takeFileDigest.
bool DevSeqOnline::toleratesRefusedDigest(int kind) const
{
    // A device may refuse the current file that stands in for a recall-safe one.
    return kind == 6 || kind == 7;
}

// While files are still pending this just waits for further replies; the last one ends the step.
void DevSeqOnline::onFileDigestReply(DevSeqData* data)
{
    if (!takeFileDigest(data))
        failReply();
    else if (m_pending.isEmpty())
        nextStep();
}

// ---- setting reads --------------------------------------------------------------------------

void DevSeqOnline::startGetDeviceLabel()
{
    startSingleRead(QStringLiteral("devSetupLabel"));
}

void DevSeqOnline::startGetDeviceId()
{
    startSingleRead(QStringLiteral("devSetupId"));
}

// Reads one setting of the main unit, which sits at index 0. The setting is required: a missing
// unit or description entry fails the step, unlike in startOptionalRead.
void DevSeqOnline::startSingleRead(const QString& setting)
{
    m_pending.clear();
    const DevExistInfo* main = owner()->deviceOfIndex(0);
    QString key;
    if (!main || !settingKey(main->model, setting, 0, key)) {
        failStart();
        return;
    }
    m_pending.append(key);
    if (!requestParameter(setting == QLatin1String("devSetupLabel") ? kTextType : kNumberType))
        failStart();
}

// Units whose description has no label setting are left out. The labels are read one at a time,
// with onGetAmpLabelReply sending the next request.
void DevSeqOnline::startGetAmpLabels()
{
    m_pending.clear();
    forOfflineUnits([this](const QString&, int index, const DevExistInfo& unit) {
        QString key;
        if (settingKey(unit.ampName, QStringLiteral("ampSetupLabel"), index, key))
            m_pending.append(key);
    });
    startPending([this] { return requestParameter(kTextType); });
}

void DevSeqOnline::startGetChannelLabels()
{
    m_pending.clear();
    forOfflineUnits([this](const QString&, int index, const DevExistInfo& unit) {
        int memory = 0;
        QString address;
        DevDescPosition position;
        QString label;
        KXPRM_ID id{};
        if (!queryDevDesc(unit.ampName, QStringLiteral("ampSetupChLabel"), memory, address, position, label)
            || !stringToPrmId(&id, address))
            return;
        // The description's "x" is the channel count; each channel is the
        // third id number.
        for (quint16 channel = 0; channel < position.x; ++channel) {
            // With position.x at 4, the unit adds four keys that differ only in id.x, 0 to 3. A
            // count of 0 adds none.
            id.x = channel;
            m_pending.append(OnlineWire::addressKey(index, QString::number(memory), id));
        }
    });
    startPending([this] { return requestParameters(kTextType); });
}

// Needs a seven-part id: the first part is the memory number and the other six form the parameter
// id. A main unit without such an id ends the step normally, with no value stored.
void DevSeqOnline::startGetWcMaster()
{
    m_pending.clear();
    m_current.clear();
    const DevExistInfo* main = owner()->deviceOfIndex(0);
    QString id;
    KXPRM_ID prmId{};
    if (!main || !readDevDescMasterSelect(main->model, id) || pathPartCount(id) != 7
        || !stringToPrmId(&prmId, removeFirstPathPart(id))) {
        nextStep();
        return;
    }
    m_pending.append(OnlineWire::addressKey(0, QString::number(firstPathPart(id).toUInt()), prmId));
    if (!requestParameter(kNumberType))
        failStart();
}

void DevSeqOnline::startGetWcAutoScan()
{
    startOptionalRead(QStringLiteral("devSetupDioAutoScanMode"));
}

// Like startSingleRead, but a unit that lacks the setting is passed over with nextStep. Failing to
// send the request is still an error.
void DevSeqOnline::startOptionalRead(const QString& setting)
{
    m_pending.clear();
    m_current.clear();
    const DevExistInfo* main = owner()->deviceOfIndex(0);
    QString key;
    if (!main || !settingKey(main->model, setting, 0, key)) {
        nextStep();
        return;
    }
    m_pending.append(key);
    if (!requestParameter(kNumberType))
        failStart();
}

// Accepts a reply only if it parses, reports no error and carries the address in m_current, so an
// answer to some other request is not taken for this one.
bool DevSeqOnline::takeSingleRead(DevSeqData* data, ParameterReply& reply)
{
    return parseParameterReply(data, reply) && reply.status >= 0 && replyAddress(reply) == m_current;
}

// Finds the unit through the index in the reply, once the address has matched. Null means either a
// bad reply or no unit at that index, and the callers fail on both.
DevExistInfo* DevSeqOnline::takeUnitRead(DevSeqData* data, ParameterReply& reply)
{
    return takeSingleRead(data, reply) ? owner()->deviceOfIndex(reply.deviceIndex) : nullptr;
}

void DevSeqOnline::onGetDeviceLabelReply(DevSeqData* data)
{
    ParameterReply reply;
    DevExistInfo* unit = takeUnitRead(data, reply);
    if (!unit) {
        failReply();
        return;
    }
    unit->label = OnlineWire::bytesToText(reply.value);
    nextStep();
}

void DevSeqOnline::onGetDeviceIdReply(DevSeqData* data)
{
    ParameterReply reply;
    DevExistInfo* unit = takeUnitRead(data, reply);
    if (!unit) {
        failReply();
        return;
    }
    // The id is kept as decimal text, so a value of 12 is stored as "12".
    unit->deviceId = QString::number(OnlineWire::bigEndianValue(reply.value));
    nextStep();
}

void DevSeqOnline::onGetAmpLabelReply(DevSeqData* data)
{
    ParameterReply reply;
    DevExistInfo* unit = takeUnitRead(data, reply);
    if (!unit) {
        failReply();
        return;
    }
    unit->ampLabel = OnlineWire::bytesToText(reply.value);
    m_pending.removeAll(m_current);
    m_current.clear();
    if (m_pending.isEmpty())
        nextStep();
    else if (!requestParameter(kTextType))
        failReply();
}

// Replies are checked against the whole pending list, so channels may answer in any order. A
// second reply for the same channel fails the step while others are pending, because its address
// has already been removed.
void DevSeqOnline::onGetChannelLabelReply(DevSeqData* data)
{
    ParameterReply reply;
    if (!parseParameterReply(data, reply) || reply.status < 0 || !m_pending.contains(replyAddress(reply))) {
        failReply();
        return;
    }
    const QString address = replyAddress(reply);
    m_channelLabels.insert(address, OnlineWire::bytesToText(reply.value));
    m_pending.removeAll(address);
    if (m_pending.isEmpty())
        nextStep();
}

void DevSeqOnline::onGetWcMasterReply(DevSeqData* data)
{
    takeValueRead(data, m_wcMasterValues);
}

void DevSeqOnline::onGetWcAutoScanReply(DevSeqData* data)
{
    takeValueRead(data, m_wcAutoScanValues);
}

// Shared by both word-clock reads. The value is filed under its address key in the map the caller
// passes, not in the unit record.
void DevSeqOnline::takeValueRead(DevSeqData* data, QMap<QString, quint32>& values)
{
    ParameterReply reply;
    if (!takeSingleRead(data, reply)) {
        failReply();
        return;
    }
    values.insert(m_current, OnlineWire::bigEndianValue(reply.value));
    nextStep();
}

// ---- flag reads and recall masks ------------------------------------------------------------

bool DevSeqOnline::hasSceneMemory(const QString& model) const
{
    // A model whose memory attributes cannot be read counts as having no scene memory, so
    // startGetCurrentScenes does not ask its unit.
    MyMemToAttrs memories;
    if (!readDevDescMemAttrs(model, memories))
        return false;
    for (const QString& attributes : std::as_const(memories)) {
        if (isSceneMemory(attributes))
            return true;
    }
    return false;
}

void DevSeqOnline::startGetCurrentScenes()
{
    m_pending.clear();
    forOfflineUnits([this](const QString& key, int, const DevExistInfo& unit) {
        if (hasSceneMemory(unit.ampName))
            m_pending.append(key);
    });
    startPending([this] { return requestFlag(kCurrentSceneFlag); });
}

// Here the pending entries are plain unit keys, and every offline unit is asked, whatever memories
// it has.
void DevSeqOnline::startGetSyncAbortStatus()
{
    m_pending.clear();
    unitsWithStatus(kOffline, m_pending);
    startPending([this] { return requestFlag(kSyncFlag); });
}

// Asks the first pending unit for a flag. An empty list returns false, which callers would treat
// as a failure, so they test for it beforehand.
bool DevSeqOnline::requestFlag(const char* name)
{
    m_current.clear();
    if (m_pending.isEmpty())
        return false;
    m_current = m_pending.first();
    SeqParams params;
    params.text(OnlineWire::flagText(name, indexOf(m_current)));
    return send(DeviceCommand::CmdF100, kReadCommand, params);
}

bool DevSeqOnline::takeFlag(DevSeqData* data, const char* name, quint32& value)
{
    const DSDReceiveMsg* message = receivedMessage(data);
    if (!message || message->timedOut || message->parameters.count() < 2)
        return false;
    const ParameterDatas& p = message->parameters;
    if (!p.at(0) || !p.at(1) || qint32(p.at(0)->toUInt32()) < 0)
        return false;
    // The expected flag text is rebuilt from m_current, which therefore has to stay unchanged
    // between request and reply.
    return OnlineWire::flagValue(blockBytes(*p.at(1)), OnlineWire::flagText(name, indexOf(m_current)), value);
}

void DevSeqOnline::onGetCurrentSceneReply(DevSeqData* data)
{
    quint32 value = 0;
    if (!takeFlag(data, kCurrentSceneFlag, value)) {
        failReply();
        return;
    }
    // Both maps start from the same reported number.
    m_currentScenes.insert(m_current, QString::number(value));
    m_reportedScenes.insert(m_current, QString::number(value));
    nextFlagRead(kCurrentSceneFlag);
}

void DevSeqOnline::onGetSyncAbortReply(DevSeqData* data)
{
    quint32 value = 0;
    if (!takeFlag(data, kSyncFlag, value)) {
        failReply();
        return;
    }
    // Any nonzero value marks the unit as interrupted. This has to happen before nextFlagRead,
    // which clears m_current.
    if (value != 0)
        m_interrupted.append(m_current);
    nextFlagRead(kSyncFlag);
}

void DevSeqOnline::nextFlagRead(const char* name)
{
    m_pending.removeAll(m_current);
    m_current.clear();
    if (m_pending.isEmpty())
        nextStep();
    else if (!requestFlag(name))
        failReply();
}

// Posts the stored recall mask of each key. Keys without a mask are skipped; the first failed
// write stops the loop, and masks already posted stay in place.
bool DevSeqOnline::postRecallMasks(const QStringList& keys)
{
    for (const QString& key : keys) {
        const auto mask = m_recallMasks.constFind(key);
        if (mask == m_recallMasks.cend())
            continue;
        // The record is zeroed first, so the bytes after the four-byte mask are 0. The mask is
        // copied in the host's byte order: on a little-endian machine, 1 gives 01 00 00 00.
        KXRecordArea record{};
        const quint32 value = *mask;
        std::memcpy(record.bytes, &value, sizeof value);
        KXStrInfo path(managerPath(key));
        if (!eventListSet(kRecallMaskType, path.record(), record.bytes))
            return false;
    }
    return true;
}
