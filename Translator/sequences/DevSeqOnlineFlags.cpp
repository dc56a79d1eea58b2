// The online synchronisation's device flags, labels, identifier and language,
// word-clock settings, flag resets, edit marks and the recall of the setup files.
//
// The flag steps walk their units one at a time: the first unit of the work
// list is current, its reply removes it and sends the next. The value steps
// queue parameter writes in the work list and pendingValues and send them in
// the same way.

#include "DevSeqOnline.h"
#include "DevSeqOnlineWire.h"

#include <CommandGuids.h>
#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <DocumentAccess.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <PrmValue.h>
#include <TranslatorGuids.h>

#include <cstring>
#include <utility>

namespace {

// The flag texts the steps write and read, "NAME[device index]".
constexpr char kSyncAbortFlagName[] = "SYNCHRONISING";
constexpr char kSceneNumberFlagName[] = "CURSCNNO";
constexpr char kEditFlagName[] = "EDIT_FLAG";
// The device's last sampling frequency, asked for by this text alone.
const QString kLastFsQuery = QStringLiteral("LASTFS");

// The value of the file-synchronised command's second parameter.
constexpr quint16 kFilesSynchronized = 0;
// The part of the current state and of a parameter record the steps read and post.
constexpr DWORD kFlagsValuePart = 16;

// The edit step uses this one mark both ways: sendEditFlag reads it for the device,
// storeEditFlagReply writes into it what the device reported.
inline constexpr GUID kEditMarkType = DocGuid::SceneStateCleared;

// A queued value frees its own text.
std::shared_ptr<KXPRM_VAL> queuedValue(DWORD type)
{
    // The deleter travels with the pointer, so the text and then the structure are released when
    // the last holder lets go, whether that is m_pendingValues or a caller that failed before
    // queueing.
    std::shared_ptr<KXPRM_VAL> value(new KXPRM_VAL{}, [](KXPRM_VAL* held) {
        freePrmVal(held);
        delete held;
    });
    value->type = type;
    return value;
}

std::shared_ptr<KXPRM_VAL> queuedText(const QString& text)
{
    auto value = queuedValue(KXPrmType::Text);
    value->value.str = toWideString(text);
    return value;
}

std::shared_ptr<KXPRM_VAL> queuedNumber(DWORD type, quint32 number)
{
    auto value = queuedValue(type);
    value->value.u32 = number;
    return value;
}

// A document mark of one unit: a 4-byte value in a zeroed record.
bool readUnitMark(const GUID& type, const QString& path, quint32& value)
{
    KXRecordArea record{};
    KXStrInfo at(path);
    if (!eventListGet(type, at.record(), record.bytes))
        return false;
    // The mark is copied out bytewise because the record area is only raw bytes; a cast to quint32
    // would depend on its alignment.
    std::memcpy(&value, record.bytes, sizeof value);
    return true;
}

bool writeUnitMark(const GUID& type, const QString& path, quint32 value)
{
    KXRecordArea record{};
    std::memcpy(record.bytes, &value, sizeof value);
    KXStrInfo at(path);
    return eventListSet(type, at.record(), record.bytes);
}

} // namespace

// Begins a step that visits the units with offline status. The list is emptied first, so that no
// unit of an earlier step is sent again, and send is called with the list already filled.
void DevSeqOnline::startOfflineWalk(const std::function<bool()>& send)
{
    m_pending.clear();
    m_current.clear();
    unitsWithStatus(kOffline, m_pending);
    startPending(send);
}

// Sends one flag for the first unit in m_pending. The unit stays in the list until its reply;
// m_current names it meanwhile, and checkFlagReply compares against that. An empty list or a
// failing valueOf sends nothing and returns false. For EDIT_FLAG, device index 2 and value 1, the
// parameter is the text "EDIT_FLAG[2]=" with the byte 1 behind it.
bool DevSeqOnline::sendUnitFlag(const char* name, const UnitValue& valueOf)
{
    m_current.clear();
    if (m_pending.isEmpty())
        return false;
    m_current = m_pending.first();
    quint8 value = 0;
    if (!valueOf(m_current, value))
        return false;
    SeqParams params;
    // "NAME[index]=" and the value byte.
    OnlineWire::appendFlagParameter(OnlineWire::flagText(name, indexOf(m_current)) + QLatin1Char('='), value, params);
    return send(DeviceCommand::CmdF100, kChangeCommand, params);
}

// Splits a flag answer into its status and its block, and returns false on a timeout or a missing
// parameter. A negative status is not refused here, because storeWcFsReply accepts one while
// checkFlagReply does not.
bool DevSeqOnline::flagReply(const DevSeqData* data, qint32& status, QByteArray& block) const
{
    const DSDReceiveMsg* message = receivedMessage(data);
    if (!message || message->timedOut || message->parameters.count() < 2)
        return false;
    const ParameterDatas& p = message->parameters;
    if (!p.at(0) || !p.at(1))
        return false;
    // Read as signed, a status with its top bit set is negative: 0x80000001 becomes -2147483647,
    // which the callers test with a plain comparison to 0.
    status = qint32(p.at(0)->toUInt32());
    block = blockBytes(*p.at(1));
    return true;
}

bool DevSeqOnline::checkFlagReply(const DevSeqData* data, const char* name) const
{
    // The device answers with the text it was given; only the name is
    // compared, so that another unit's or another step's flag is refused.
    qint32 status = 0;
    QByteArray block;
    // The closing bracket is part of the compared text, so an answer for index 10 does not pass
    // for index 1: "[10]" does not start with "[1]". The index comes from m_current, which must
    // still be the unit that was asked.
    return flagReply(data, status, block) && status >= 0
           && block.startsWith(OnlineWire::flagText(name, indexOf(m_current)).toLatin1());
}

// ---- "Set sync Abort status." and "Reset sync Abort status." --------------------------------

bool DevSeqOnline::sendSyncAbortFlag(quint8 value)
{
    // The value is the same for every unit, so the key is ignored and this callback cannot fail.
    return sendUnitFlag(kSyncAbortFlagName, [value](const QString&, quint8& out) {
        out = value;
        return true;
    });
}

void DevSeqOnline::startSetSyncAbort()
{
    startOfflineWalk([this] { return sendSyncAbortFlag(1); });
}

void DevSeqOnline::onSetSyncAbortReply(DevSeqData* data)
{
    // The reply sends the next unit's flag, so the value here has to equal the one in
    // startSetSyncAbort; with 0, the units after the first would be reset instead of set.
    nextUnit(checkFlagReply(data, kSyncAbortFlagName), [this] { return sendSyncAbortFlag(1); });
}

void DevSeqOnline::startResetSyncAbort()
{
    startOfflineWalk([this] { return sendSyncAbortFlag(0); });
}

void DevSeqOnline::onResetSyncAbortReply(DevSeqData* data)
{
    nextUnit(checkFlagReply(data, kSyncAbortFlagName), [this] { return sendSyncAbortFlag(0); });
}

// ---- "Set current scene No." ----------------------------------------------------------------

bool DevSeqOnline::sendCurrentSceneNumber()
{
    // The number is read from the project when the unit's turn comes, not taken from
    // m_currentScenes, which holds the device's. Only the low byte is sent: scene 300 goes out as
    // 44 (300 - 256), so only numbers from 0 to 255 arrive unchanged.
    return sendUnitFlag(kSceneNumberFlagName, [this](const QString& key, quint8& value) {
        KXCurInfo current;
        // This is input to the read, naming the part wanted, so it has to be set before
        // eventListGet.
        current.record()->flags = kFlagsValuePart;
        KXStrInfo path(managerPath(key));
        // A unit without a current state in the project fails the step here, whereas
        // compareCurrentScenes merely counts it as differing.
        if (!eventListGet(TransGuid::CurrentState, path.record(), current.record()))
            return false;
        // The flag holds one byte of the scene number.
        value = quint8(current.record()->scn.no & 0xFF);
        return true;
    });
}

void DevSeqOnline::startSetCurrentScene()
{
    m_current.clear();
    // The units come from the scenes map and not from the offline list. compareCurrentScenes has
    // removed those whose scene already agrees; in a forced direction that comparison does not
    // run, so the map is still complete.
    m_pending = m_currentScenes.keys();
    startPending([this] { return sendCurrentSceneNumber(); });
}

void DevSeqOnline::onSetCurrentSceneReply(DevSeqData* data)
{
    nextUnit(checkFlagReply(data, kSceneNumberFlagName), [this] { return sendCurrentSceneNumber(); });
}

// ---- "Set file synchronized." ---------------------------------------------------------------

bool DevSeqOnline::sendFileSynchronized(const QString& key)
{
    SeqParams params;
    params.u8(indexOf(key)).u16(kFilesSynchronized);
    return send(DeviceCommand::Cmd0005, kChangeCommand, params);
}

bool DevSeqOnline::sendNextFileSynchronized()
{
    m_current.clear();
    if (m_pending.isEmpty())
        return false;
    m_current = m_pending.first();
    return sendFileSynchronized(m_current);
}

// Accepts the answer only if the device index in its second parameter leads back to the current
// unit and the top bit of the status is clear: 0x00000002 passes, 0x80000002 fails. The third
// parameter must be present but is not examined.
bool DevSeqOnline::checkFileSynchronizedReply(const DevSeqData* data) const
{
    const DSDReceiveMsg* message = receivedMessage(data);
    if (!message || message->timedOut || message->parameters.count() < 3)
        return false;
    const ParameterDatas& p = message->parameters;
    return p.at(0) && p.at(1) && owner()->keyOfIndex(p.at(1)->toUInt8()) == m_current
           && !(p.at(0)->toUInt32() & 0x80000000u);
}

void DevSeqOnline::startSetFileSynchronized()
{
    startOfflineWalk([this] { return sendNextFileSynchronized(); });
}

void DevSeqOnline::onSetFileSynchronizedReply(DevSeqData* data)
{
    nextUnit(checkFileSynchronizedReply(data), [this] { return sendNextFileSynchronized(); });
}

// ---- "Set edit mark.": written from the project, or read from the devices ------------------

bool DevSeqOnline::sendEditFlag()
{
    return sendUnitFlag(kEditFlagName, [this](const QString& key, quint8& value) {
        quint32 mark = 0;
        if (!readUnitMark(kEditMarkType, managerPath(key), mark))
            return false;
        // Reduced to 0 or 1 before it becomes a byte: a plain cut would turn a mark of 256 into 0
        // and lose it.
        value = mark != 0 ? 1 : 0;
        return true;
    });
}

// Sub-modes 0 and 2 send the project's marks, 1 and 3 fetch the devices'. onSetEditMarkReply
// repeats this split and has to match it, or the answer to a read would be handled as the answer
// to a write.
void DevSeqOnline::startSetEditMark()
{
    switch (m_subMode) {
    case 0:
    case 2:
        startOfflineWalk([this] { return sendEditFlag(); });
        break;
    case 1:
    case 3:
        startReadEditFlags();
        break;
    default:
        failStart();
        break;
    }
}

void DevSeqOnline::onSetEditMarkReply(DevSeqData* data)
{
    switch (m_subMode) {
    case 0:
    case 2:
        onSetEditFlagReply(data);
        break;
    case 1:
    case 3:
        onReadEditFlagReply(data);
        break;
    default:
        failStart();
        break;
    }
}

void DevSeqOnline::onSetEditFlagReply(DevSeqData* data)
{
    nextUnit(checkFlagReply(data, kEditFlagName), [this] { return sendEditFlag(); });
}

void DevSeqOnline::startReadEditFlags()
{
    startOfflineWalk([this] { return requestNextEditFlag(); });
}

bool DevSeqOnline::requestNextEditFlag()
{
    return requestFlag(kEditFlagName);
}

void DevSeqOnline::onReadEditFlagReply(DevSeqData* data)
{
    // The argument is evaluated before nextUnit is entered, so m_current still names the answering
    // unit while its mark is stored.
    nextUnit(storeEditFlagReply(data), [this] { return requestNextEditFlag(); });
}

bool DevSeqOnline::storeEditFlagReply(DevSeqData* data)
{
    quint32 value = 0;
    // The mark is written only after takeFlag has accepted the reply, so a refused one leaves the
    // project's mark as it was.
    return takeFlag(data, kEditFlagName, value)
           && writeUnitMark(kEditMarkType, managerPath(m_current), value != 0 ? 1 : 0);
}

// ---- labels, identifier and language --------------------------------------------------------

bool DevSeqOnline::queueSetting(const QString& model, const QString& setting, int deviceIndex,
                                const std::shared_ptr<KXPRM_VAL>& value)
{
    // The same key goes into the list, which gives the order of sending, and into the map, which
    // holds the value. If no key can be formed, neither is touched.
    QString key;
    if (!settingKey(model, setting, deviceIndex, key))
        return false;
    m_pending.append(key);
    m_pendingValues.insert(key, value);
    return true;
}

void DevSeqOnline::startSetDeviceLabel()
{
    startSetDeviceSetting(true);
}

void DevSeqOnline::startSetDeviceId()
{
    startSetDeviceSetting(false);
}

// Shared by the label and the identifier. The two sides are compared afresh, and one of three
// things follows: equal texts end the step, the direction from the devices writes the project's
// record on the spot, and the direction to the devices queues a single value whose answer reaches
// onDeviceParameterReply. The first two await no reply, so they have to call nextStep themselves.
void DevSeqOnline::startSetDeviceSetting(bool label)
{
    m_pending.clear();
    m_current.clear();
    clearPendingValues(QString());
    bool equal = true;
    QString deviceText;
    QString projectText;
    const bool compared =
        label ? compareDeviceLabel(equal, deviceText, projectText) : compareDeviceId(equal, deviceText, projectText);
    if (!compared) {
        failStart();
        return;
    }
    if (equal) {
        nextStep();
        return;
    }
    if (m_state == kFromDeviceState) {
        if (takeDeviceSetting(label, deviceText))
            nextStep();
        else
            failStart();
        return;
    }
    const DevExistInfo* main = owner()->deviceOfIndex(0);
    // For the identifier, projectText was made from the record's 16-bit number, so it converts
    // back without loss.
    const auto value = label ? queuedText(projectText) : queuedNumber(KXPrmType::UInt16, projectText.toUInt());
    if (m_state != kToDeviceState || !main
        || !queueSetting(main->model, label ? QStringLiteral("devSetupLabel") : QStringLiteral("devSetupId"), 0, value)
        || !sendPendingValue())
        failStart();
}

bool DevSeqOnline::takeDeviceSetting(bool label, const QString& deviceText)
{
    KXDevInfo record;
    KXStrInfo path(managerPath());
    if (!eventListGet(TransGuid::Device, path.record(), record.record()))
        return false;
    // Must come before the record is changed, because the old label and number are taken from this
    // same record.
    keepDeviceRecord(record);
    if (label) {
        record.setLabel(deviceText);
    } else {
        // The project keeps 16 bits: a wider id would be stored as another
        // device's.
        bool number = false;
        // "65535" is accepted; "65536" is refused, as the cast to WORD below would make it 0. Text
        // that is no number is refused too.
        const uint id = deviceText.toUInt(&number);
        if (!number || id > 0xFFFF)
            return false;
        record.record()->no = WORD(id);
    }
    return eventListSet(TransGuid::Device, path.record(), record.record());
}

// Notes how to put the project's label and number back. The closure holds copies and not the
// caller's record, which is gone when takeDeviceSetting returns. It reads the record again and
// replaces just these two fields, so that later changes to the others survive; if the record can
// no longer be read, it does nothing.
void DevSeqOnline::keepDeviceRecord(const KXDevInfo& record)
{
    const QString path = managerPath();
    const QString label = wideToString(record.record()->label);
    const WORD number = record.record()->no;
    m_journal.keepValue(QStringLiteral("device:") + path, [path, label, number] {
        KXDevInfo back;
        KXStrInfo at(path);
        if (!eventListGet(TransGuid::Device, at.record(), back.record()))
            return;
        back.setLabel(label);
        back.record()->no = number;
        eventListSet(TransGuid::Device, at.record(), back.record());
    });
}

// Works like keepDeviceRecord for one unit's name. The path in the journal key contains the unit,
// so each unit has an entry of its own.
void DevSeqOnline::keepAmpName(const QString& key, const KXAmpInfo& record)
{
    const QString path = managerPath(key);
    const QString name = wideToString(record.record()->label);
    m_journal.keepValue(QStringLiteral("amp:") + path, [path, name] {
        KXAmpInfo back;
        KXStrInfo at(path);
        if (!eventListGet(TransGuid::Amplifier, at.record(), back.record()))
            return;
        back.setName(name);
        eventListSet(TransGuid::Amplifier, at.record(), back.record());
    });
}

void DevSeqOnline::onDeviceParameterReply(DevSeqData* data)
{
    // The one value queued must come back under its own address.
    ParameterReply reply;
    if (takeSingleRead(data, reply))
        nextStep();
    else
        failReply();
}

void DevSeqOnline::startSetAmpLabels()
{
    clearPendingValues(QString());
    m_pending.clear();
    m_current.clear();
    QStringList keys;
    unitsWithStatus(kOffline, keys);
    bool ok = true;
    for (const QString& key : std::as_const(keys)) {
        // The assignment is intended: ok keeps the result for finishQueueing, and the first
        // failing unit ends the loop.
        if (!(ok = takeAmpLabel(key)))
            break;
    }
    finishQueueing(ok);
}

// Settles one unit's label: written straight into the project when coming from the devices, queued
// when going to them. The unit at index 0 is reported as equal by compareAmpLabel and so is left
// alone here.
bool DevSeqOnline::takeAmpLabel(const QString& key)
{
    bool equal = true;
    QString deviceLabel;
    QString projectLabel;
    if (!compareAmpLabel(key, equal, deviceLabel, projectLabel))
        return false;
    if (equal)
        return true;
    if (m_state == kFromDeviceState) {
        KXAmpInfo record;
        KXStrInfo path(managerPath(key));
        if (!eventListGet(TransGuid::Amplifier, path.record(), record.record()))
            return false;
        keepAmpName(key, record);
        record.setName(deviceLabel);
        return eventListSet(TransGuid::Amplifier, path.record(), record.record());
    }
    const DevExistInfo* unit = owner()->deviceOfKey(key);
    // The null test has to stand before queueSetting, whose arguments read unit->ampName. The
    // state is tested as well, so that nothing is queued outside the transfer to the devices.
    return m_state == kToDeviceState && unit
           && queueSetting(unit->ampName, QStringLiteral("ampSetupLabel"), owner()->indexOfKey(key),
                           queuedText(projectLabel));
}

// Ends the collecting part of a label step. With values queued for the devices, the first is sent
// and its reply carries on; with nothing to send, or coming from the devices, the step is complete
// at once. A failure in collecting or in sending ends in failStart.
void DevSeqOnline::finishQueueing(bool ok)
{
    if (ok && m_state == kToDeviceState && !m_pending.isEmpty())
        ok = sendPendingValue();
    else if (ok)
        nextStep();
    if (!ok)
        failStart();
}

// An address carries the device's index while the document's path needs the unit's key, so the
// index is translated first. The path is then unit, amplifier number and parameter id, as
// readParameterRecord builds it.
QString DevSeqOnline::parameterPath(const QString& address) const
{
    const OnlineWire::AddressKey parsed = OnlineWire::parseAddressKey(address);
    return managerPath(owner()->keyOfIndex(parsed.deviceIndex) + QLatin1Char('/') + parsed.ampNumber + QLatin1Char('/')
                       + prmIdToString(parsed.id));
}

bool DevSeqOnline::postParameterValue(const QString& address, const KXPRM_ID& id, const KXPRM_VAL& value)
{
    KXPrmInfo record;
    record.record()->id = id;
    // The select word and the value slot are the ones readParameterRecord uses, so a value posted
    // here is found by a later read.
    record.record()->select = kFlagsValuePart;
    copyPrmVal(&value, &record.record()->vals[kxPrmValueSlot]);
    return postReceived(CommandGuid::SetParameter, parameterPath(address), int(sizeof(tagKXPRM)), record.record());
}

void DevSeqOnline::startSetChannelLabels()
{
    clearPendingValues(QString());
    m_pending.clear();
    m_current.clear();
    bool ok = true;
    // Stops at the first label that fails. Labels found equal are no longer in the map after
    // compareChannelLabels, unless a forced direction skipped it.
    for (auto it = m_channelLabels.cbegin(); ok && it != m_channelLabels.cend(); ++it)
        ok = takeChannelLabel(it.key(), it.value());
    finishQueueing(ok);
}

bool DevSeqOnline::takeChannelLabel(const QString& address, const QString& label)
{
    // The label passed in is the device's and is used only here; towards the devices the project's
    // own text is read below. The temporary value lives until the call has returned, so the
    // reference to it stays valid throughout.
    if (m_state == kFromDeviceState)
        return postParameterValue(address, OnlineWire::parseAddressKey(address).id, *queuedText(label));
    KXPRM_VAL value{};
    QString text;
    if (m_state != kToDeviceState || !readParameterRecord(address, value, text))
        return false;
    m_pending.append(address);
    m_pendingValues.insert(address, queuedText(text));
    return true;
}

void DevSeqOnline::startSetLanguage()
{
    m_pending.clear();
    m_current.clear();
    // The language is a device setting: a monitoring user leaves it alone.
    if (monitoring())
        nextStep();
    else if (m_subMode < 4)
        sendLanguage();
    else
        failStart();
}

// Takes the language from the client's preferences, not from the project, and queues it as one
// write. Neither m_state nor the device's present language is consulted, so it is sent in both
// directions.
void DevSeqOnline::sendLanguage()
{
    m_pending.clear();
    const DevExistInfo* main = owner()->deviceOfIndex(0);
    IKXClientServices* services = getClientServices();
    tagKXPREFERENCE preference{};
    preference.kind = CommandGuid::LanguagePreference;
    KXStrInfo none(QString{});
    if (!main || !services
        || FAILED(services->Get(&CommandGuid::Preference, none.record(), int(sizeof preference), &preference))) {
        failStart();
        return;
    }
    // The number is copied out before the preference's value is freed; the queued value is built
    // from the copy.
    const quint32 language = preference.value.value.u32;
    freePrmVal(&preference.value);
    if (!queueSetting(main->model, QStringLiteral("devSetupLanguage"), 0, queuedNumber(KXPrmType::UInt32, language))
        || !sendPendingValue())
        failStart();
}

void DevSeqOnline::onParameterWriteReply(DevSeqData* data)
{
    // The reply's address is not compared: each write answers the current one.
    if (!checkParameterWriteReply(data)) {
        failReply();
        return;
    }
    // Both removals need m_current, so it is cleared after them. removeAll also drops a repeated
    // key, for which the map would have no value left.
    m_pending.removeAll(m_current);
    clearPendingValues(m_current);
    m_current.clear();
    if (m_pending.isEmpty())
        nextStep();
    else if (!sendPendingValue())
        failReply();
}

// ---- word clock -----------------------------------------------------------------------------

bool DevSeqOnline::preparePendingWrites(const QMap<QString, quint32>& values)
{
    m_current.clear();
    m_pending.clear();
    clearPendingValues(QString());
    // Only the keys of the map matter here. Its numbers are the device's, while the values to be
    // written are read again from the project.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        KXPRM_VAL value{};
        QString text;
        if (!readParameterRecord(it.key(), value, text))
            return false;
        // For a text, readParameterRecord returns the characters separately and leaves the pointer
        // in value null, so the queued value needs its own copy; the other types can take the
        // value over as it is.
        auto queued = value.type == KXPrmType::Text ? queuedText(text) : queuedValue(value.type);
        if (value.type != KXPrmType::Text)
            queued->value = value.value;
        m_pending.append(it.key());
        m_pendingValues.insert(it.key(), queued);
    }
    return true;
}

void DevSeqOnline::startPendingWrites(const QMap<QString, quint32>& values)
{
    // The whole queue is built before the first write goes out, so a parameter that cannot be read
    // fails the step with nothing sent.
    if (!preparePendingWrites(values)) {
        failStart();
        return;
    }
    startPending([this] { return sendPendingValue(); });
}

void DevSeqOnline::startSetWcAutoScanMode()
{
    startPendingWrites(m_wcAutoScanValues);
}

void DevSeqOnline::onSetWcAutoScanModeReply(DevSeqData* data)
{
    onParameterWriteReply(data);
}

void DevSeqOnline::startSetWcMaster()
{
    startPendingWrites(m_wcMasterValues);
}

void DevSeqOnline::onSetWcMasterReply(DevSeqData* data)
{
    onParameterWriteReply(data);
}

bool DevSeqOnline::storeParameterReadReply(DevSeqData* data)
{
    ParameterReply reply;
    if (!takeSingleRead(data, reply))
        return false;
    KXPRM_VAL value{};
    value.type = KXPrmType::UInt32;
    // The reply's bytes are most significant first: 00 00 01 02 gives 258. The result is posted as
    // UInt32, the member compareParameterValues compares.
    value.value.u32 = OnlineWire::bigEndianValue(reply.value);
    return postParameterValue(m_current, reply.id, value);
}

void DevSeqOnline::onTransferWcMasterReply(DevSeqData* data)
{
    if (storeParameterReadReply(data))
        nextStep();
    else
        failReply();
}

void DevSeqOnline::onTransferWcAutoScanReply(DevSeqData* data)
{
    // The scan mode's reply is taken as the master's: both post the value read.
    onTransferWcMasterReply(data);
}

void DevSeqOnline::startGetWcFs()
{
    m_pending.clear();
    m_current.clear();
    const DevExistInfo* main = owner()->deviceOfIndex(0);
    QString id;
    // A device whose description gives no master selection has no frequency to ask for, so the
    // step is passed over and not failed. The id serves only for this test and is not sent.
    if (!main || !readDevDescMasterSelect(main->model, id) || id.isEmpty()) {
        nextStep();
        return;
    }
    // Here m_current holds the query text and not a unit's key; storeWcFsReply builds the expected
    // start of the answer from it.
    m_current = kLastFsQuery;
    SeqParams params;
    params.text(kLastFsQuery);
    if (!send(DeviceCommand::CmdF100, kReadCommand, params))
        failStart();
}

bool DevSeqOnline::storeWcFsReply(DevSeqData* data)
{
    qint32 status = 0;
    QByteArray block;
    if (!flagReply(data, status, block))
        return false;
    // A device without a frequency keeps the project's.
    if (status < 0)
        return true;
    const QByteArray prefix = m_current.toLatin1() + '=';
    // An answer of "LASTFS=48000" passes the seven characters of the prefix and yields 48000.
    // "LASTFS=" alone is refused, since no number follows.
    if (block.size() <= prefix.size() || !block.startsWith(prefix))
        return false;
    quint32 frequency = OnlineWire::textNumber(block.mid(prefix.size()));
    postReceived(TransGuid::LastFs, managerPath(), int(sizeof frequency), &frequency);
    return true;
}

void DevSeqOnline::onGetWcFsReply(DevSeqData* data)
{
    // True also covers a device that answered with a negative status, so the sequence goes on
    // without a frequency.
    if (storeWcFsReply(data))
        nextStep();
    else
        failReply();
}

// ---- "Recall setup filse." ------------------------------------------------------------------

void DevSeqOnline::startRecallSetupFiles()
{
    QStringList keys;
    unitsWithStatus(kOffline, keys);
    // The masks of all offline units are posted in one call and no device reply is awaited, so the
    // step moves on by itself.
    if (postRecallMasks(keys))
        nextStep();
    else
        failStart();
}
