/*
 * Sends a changed device ID, device label or amplifier label to a unit and keeps the project in
 * step with what the unit holds. The project already has the new values when the sequence starts,
 * so an accepted write needs no further storing. A write that is not confirmed is followed by a
 * read, and the value read, or the previous one if the read fails too, replaces the new one. The
 * previous values and the unit key taken at the start serve all later steps.
 */
#include "DevSeqSetDevAmp.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <DocumentAccess.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <RequestCodes.h>
#include <TranslatorGuids.h>

namespace {

constexpr quint32 kOnline = 3;
constexpr int kReplyParams = 10;

const QString kIdName = QStringLiteral("devSetupId");
const QString kLabelName = QStringLiteral("devSetupLabel");
const QString kAmpLabelName = QStringLiteral("ampSetupLabel");

bool goodReply(const DevSeqData* data)
{
    return checkReplyPrefix(data, {}, kReplyParams);
}

} // namespace

int DevSeqSetDevAmp::eventOf(int kind, int code)
{
    return mapEvent(kind, code, {RequestCode::SetDevAmp}, {SetupFrame::kParameterReply});
}

const DevSeqSetDevAmp::Table& DevSeqSetDevAmp::table()
{
    // A start is accepted in any state, so a new request takes over from one still waiting for a
    // reply and overwrites its key and previous values.
    static const Table rows{
        {kAnyState, kStartEvent, &DevSeqSetDevAmp::start},
        {IdWritten, kFirstReplyEvent, &DevSeqSetDevAmp::idWritten},
        {IdRead, kFirstReplyEvent, &DevSeqSetDevAmp::idRead},
        {LabelWritten, kFirstReplyEvent, &DevSeqSetDevAmp::labelWritten},
        {LabelRead, kFirstReplyEvent, &DevSeqSetDevAmp::labelRead},
        {AmpWritten, kFirstReplyEvent, &DevSeqSetDevAmp::ampWritten},
        {AmpRead, kFirstReplyEvent, &DevSeqSetDevAmp::ampRead},
    };
    return rows;
}

QString DevSeqSetDevAmp::resultPath() const
{
    return managerPath(m_key);
}

GUID DevSeqSetDevAmp::resultGuid() const
{
    // The result goes out under the GUID that came with the request, so device and amplifier
    // changes are reported separately.
    return m_type;
}

// Looked up again in each step and not kept between replies, so a unit that has gone in the
// meantime shows as null.
DevExistInfo* DevSeqSetDevAmp::stored() const
{
    return owner() ? owner()->deviceOfKey(m_key) : nullptr;
}

void DevSeqSetDevAmp::start(DevSeqData* data)
{
    const auto* request = dynamic_cast<const DSDSetDevAmp*>(data);
    if (!request)
        return;
    // The request supplies the values before the change; the new ones are read from the manager's
    // own entry. A field is sent only when the two differ.
    m_old = request->previous;
    m_key = lastPathPart(request->unitPath);
    GUID type{};
    stringToGuid(request->requestGuid, type);
    m_type = type;
    const bool device = type == CommandGuid::DeviceChanged;
    if (!device && type != CommandGuid::AmpChanged)
        return;
    const DevExistInfo* unit = stored();
    // For a unit that is unknown or not online nothing is sent and no result is posted.
    if (!unit || owner()->devStatus(m_key) != kOnline) {
        setState(Idle);
        return;
    }
    // Only one field is sent from here. If both ID and label changed, the ID goes first and
    // afterId picks up the label.
    if (!device) {
        if (unit->ampLabel != m_old.ampLabel)
            sendField(Field::AmpLabel, false, AmpWritten);
        else
            setState(Idle);
    } else if (unit->deviceId != m_old.deviceId)
        sendField(Field::Id, false, IdWritten);
    else if (unit->label != m_old.label)
        sendField(Field::Label, false, LabelWritten);
    else
        setState(Idle);
}

// Sends either the new value or, with readBack, a request for the current one. Both address the
// parameter in the same way and differ in the command and the value block. The next state is
// entered only once the send has succeeded.
void DevSeqSetDevAmp::sendField(Field field, bool readBack, State next)
{
    const DevExistInfo* unit = stored();
    if (!unit) {
        finish(kFailed);
        return;
    }
    const QString& name = field == Field::Id ? kIdName : field == Field::Label ? kLabelName : kAmpLabelName;
    // The amplifier label is looked up under the amplifier's name, the two device fields under the
    // device model.
    const QString& model = field == Field::AmpLabel ? unit->ampName : unit->model;
    const quint16 format = field == Field::Id ? SetupFrame::kU16Format : SetupFrame::kTextFormat;
    SeqParams params;
    SetupFrame::PrmPlace place;
    if (!SetupFrame::unitParameter(owner(), m_key, model, name, format, params, place)) {
        finish(kFailed);
        return;
    }
    if (!readBack) {
        if (field == Field::Id)
            params.block(SetupFrame::bigEndian16(unit->deviceId.toUShort()));
        else
            params.block(SetupFrame::zeroEndedText(field == Field::Label ? unit->label : unit->ampLabel));
    }
    if (send(DeviceCommand::Cmd0100, readBack ? kReadCommand : kChangeCommand, params))
        setState(next);
    else
        finish(kFailed);
}

// Puts a value into the manager's entry and into the document's device record, which is kept under
// the manager path without the unit key. The entry is changed first and keeps the value even when
// false is returned.
bool DevSeqSetDevAmp::storeDevice(Field field, const QString& value)
{
    DevExistInfo* unit = stored();
    if (!unit)
        return false;
    (field == Field::Id ? unit->deviceId : unit->label) = value;
    KXDevInfo record;
    KXStrInfo path(managerPath());
    // The whole record is read before one field is replaced, so that writing it back preserves the
    // others.
    if (!eventListGet(TransGuid::Device, path.record(), record.record()))
        return false;
    if (field == Field::Id)
        record.record()->no = value.toUShort();
    else
        record.setLabel(value);
    return eventListSet(TransGuid::Device, path.record(), record.record());
}

// A failed ID does not hold back a changed label. The sequence ends here only when there is no
// label to send.
void DevSeqSetDevAmp::afterId(bool succeeded)
{
    const DevExistInfo* unit = stored();
    if (unit && unit->label != m_old.label)
        sendField(Field::Label, false, LabelWritten);
    else
        finish(unit && succeeded ? kSucceeded : kFailed);
}

void DevSeqSetDevAmp::idWritten(DevSeqData* data)
{
    if (goodReply(data))
        afterId(true);
    else
        sendField(Field::Id, true, IdRead);
}

void DevSeqSetDevAmp::idRead(DevSeqData* data)
{
    if (!goodReply(data)) {
        // Refused twice: the device keeps an ID we do not know, and the
        // project must not claim the one it refused.
        storeDevice(Field::Id, m_old.deviceId);
        afterId(false);
        return;
    }
    const QByteArray value = SetupFrame::replyValue(*receivedMessage(data));
    // The ID arrives high byte first: the bytes 01 02 give 258, and fewer than two bytes give 0.
    // The casts to quint8 keep a byte such as 0x80 from turning negative where char is signed.
    const quint16 id = value.size() < 2 ? 0 : quint16(quint8(value.at(0)) << 8 | quint8(value.at(1)));
    // Success here means that the ID the device reported was stored, even if it is not the one
    // requested.
    afterId(storeDevice(Field::Id, QString::number(id)));
}

void DevSeqSetDevAmp::labelWritten(DevSeqData* data)
{
    if (goodReply(data))
        finish(kSucceeded);
    else
        sendField(Field::Label, true, LabelRead);
}

void DevSeqSetDevAmp::labelRead(DevSeqData* data)
{
    if (!goodReply(data)) {
        storeDevice(Field::Label, m_old.label);
        finish(kFailed);
        return;
    }
    // The text ends at the first zero byte, so padding behind a short label does not enter the
    // project.
    const bool kept =
        storeDevice(Field::Label, SetupFrame::textUpToZero(SetupFrame::replyValue(*receivedMessage(data))));
    finish(kept ? kSucceeded : kFailed);
}

void DevSeqSetDevAmp::ampWritten(DevSeqData* data)
{
    if (goodReply(data))
        finish(kSucceeded);
    else
        sendField(Field::AmpLabel, true, AmpRead);
}

// Does for the amplifier label what storeDevice does for the device fields, but on the amplifier
// record, which lies under the unit's own key.
void DevSeqSetDevAmp::ampRead(DevSeqData* data)
{
    DevExistInfo* unit = stored();
    if (!unit) {
        finish(kFailed);
        return;
    }
    const bool good = goodReply(data);
    // The entry is corrected in either case: with the device's text after a good read, otherwise
    // with the previous label.
    unit->ampLabel = good ? SetupFrame::textUpToZero(SetupFrame::replyValue(*receivedMessage(data))) : m_old.ampLabel;
    KXAmpInfo record;
    KXStrInfo path(managerPath(m_key));
    const bool read = eventListGet(TransGuid::Amplifier, path.record(), record.record());
    if (read) {
        record.setName(unit->ampLabel);
        eventListSet(TransGuid::Amplifier, path.record(), record.record());
    }
    // A restored previous label still counts as a failure, since the device never confirmed a
    // value.
    finish(good && read ? kSucceeded : kFailed);
}
