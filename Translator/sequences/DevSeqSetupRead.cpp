#include "DevSeqSetupRead.h"

#include "PrmWireValue.h"
#include "SequencesLog.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <DocumentAccess.h>
#include <GuidPath.h>
#include <ManagerRequests.h>
#include <PrmValue.h>
#include <RequestCodes.h>

#include <cmath>
#include <cstring>

namespace {

const QByteArray kWordClockPrefix = QByteArrayLiteral("WC_LOCK=");
const QString kGpiName = QStringLiteral("GPIIN_VOLTAGE");
const QString kChannelLabel = QStringLiteral("ampSetupChLabel");
// The mask word of a channel label handed to the document.
constexpr DWORD kLabelMask = 16;

quint32 bigEndian32(const QByteArray& bytes)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(bytes.at(i));
    return value;
}

} // namespace

// ---- word clock ---------------------------------------------------------------------------

int DevSeqGetWc::eventOf(int kind, int code)
{
    return mapEvent(kind, code, {RequestCode::WordClock}, {SetupFrame::kTextReply});
}

const DevSeqGetWc::Table& DevSeqGetWc::table()
{
    static const Table rows{
        {kAnyState, kStartEvent, &DevSeqGetWc::start},
        {kWaiting, kFirstReplyEvent, &DevSeqGetWc::replied},
    };
    return rows;
}

GUID DevSeqGetWc::resultGuid() const
{
    return CommandGuid::GetWordClock;
}

bool DevSeqGetWc::lockStates(const QByteArray& answer, QList<quint32>& states)
{
    if (!answer.startsWith(kWordClockPrefix))
        return false;
    states.clear();
    for (qsizetype at = kWordClockPrefix.size(); at + 1 < answer.size(); at += 2)
        states.append(quint8(answer.at(at + 1)));
    return true;
}

void DevSeqGetWc::start(DevSeqData*)
{
    SeqParams params;
    params.text(QStringLiteral("WC_LOCK"));
    setState(send(DeviceCommand::CmdF100, kReadCommand, params) ? kWaiting : 0);
}

void DevSeqGetWc::replied(DevSeqData* data)
{
    QList<quint32> states;
    if (!checkStatusReply(data, {kU32, kBlock})
        || !lockStates(blockBytes(*receivedMessage(data)->parameters.at(1)), states)) {
        finish(kFailed);
        return;
    }
    SetupFrame::NumberList list(states);
    if (!list.ok()) {
        finish(kFailed);
        return;
    }
    notify(CommandGuid::GetWordClock, managerPath(), int(kxDwordRecordSize), list.record());
    setState(0);
}

// ---- GPI input voltages -------------------------------------------------------------------

int DevSeqGetCalib::eventOf(int kind, int code)
{
    return mapEvent(kind, code, {RequestCode::GpiCalibration}, {SetupFrame::kTextReply});
}

const DevSeqGetCalib::Table& DevSeqGetCalib::table()
{
    static const Table rows{
        {kAnyState, kStartEvent, &DevSeqGetCalib::start},
        {kWaiting, kFirstReplyEvent, &DevSeqGetCalib::replied},
    };
    return rows;
}

GUID DevSeqGetCalib::resultGuid() const
{
    return CommandGuid::GetCalibration;
}

bool DevSeqGetCalib::inputVoltage(const QString& answer, int& input, double& volts)
{
    const qsizetype open = answer.indexOf(QLatin1Char('['));
    const qsizetype close = answer.indexOf(QLatin1Char(']'));
    const qsizetype equals = answer.indexOf(QLatin1Char('='));
    if (open < 0 || close < open || equals < 0 || answer.left(open) != kGpiName)
        return false;
    bool numberOk = false;
    bool voltsOk = false;
    input = answer.mid(open + 1, close - open - 1).toInt(&numberOk);
    volts = answer.mid(equals + 1).section(QLatin1Char('='), 0, 0).toDouble(&voltsOk);
    return numberOk && voltsOk && std::isfinite(volts);
}

bool DevSeqGetCalib::ask(int input)
{
    m_asked = input;
    SeqParams params;
    params.text(QStringLiteral("%1[%2]").arg(kGpiName).arg(input));
    return send(DeviceCommand::CmdF100, kReadCommand, params);
}

void DevSeqGetCalib::start(DevSeqData*)
{
    const QString model = SetupFrame::unitModel(owner(), DeviceManager::kMainUnitKey);
    int inputs = 0;
    int outputs = 0;
    if (!model.isEmpty() && readDevDescGpiPorts(model, inputs, outputs) && inputs > 0) {
        if (inputs <= kMaxInputs)
            m_values = QList<quint32>(inputs, 0);
        else
            qCWarning(lcSequences) << "the description of" << model << "gives" << inputs << "GPI inputs";
    }
    setState(ask(0) ? kWaiting : 0);
}

void DevSeqGetCalib::replied(DevSeqData* data)
{
    int input = 0;
    double volts = 0;
    if (!checkStatusReply(data, {kU32, kBlock})
        || !inputVoltage(receivedMessage(data)->parameters.at(1)->toString(), input, volts)) {
        finish(kFailed);
        return;
    }
    // Millivolts, truncated toward zero; a value out of the 32-bit range is
    // no reading.
    const double millivolts = std::trunc(volts * 1000.0);
    if (millivolts < -2147483648.0 || millivolts > 4294967295.0) {
        finish(kFailed);
        return;
    }
    if (input >= 0 && input < m_values.size())
        m_values[input] = quint32(qint64(millivolts));
    if (m_asked + 1 < m_values.size()) {
        if (!ask(m_asked + 1))
            setState(0);
        return;
    }
    SetupFrame::NumberList list(m_values);
    if (!list.ok()) {
        finish(kFailed);
        return;
    }
    notify(CommandGuid::GetCalibration, managerPath(), int(kxDwordRecordSize), list.record());
    setState(0);
}

// ---- one parameter ------------------------------------------------------------------------

int DevSeqGetPrm::eventOf(int kind, int code)
{
    return mapEvent(kind, code, {RequestCode::GetParameter, RequestCode::Parameter}, {SetupFrame::kParameterReply});
}

const DevSeqGetPrm::Table& DevSeqGetPrm::table()
{
    static const Table rows{
        {0, kStartEvent, &DevSeqGetPrm::start},
        {kWaiting, kFirstReplyEvent, &DevSeqGetPrm::replied},
    };
    return rows;
}

QString DevSeqGetPrm::resultPath() const
{
    return managerPath(pathPart(m_path, 1));
}

bool DevSeqGetPrm::decodeAnswer(quint16 word, DWORD askedType, const QByteArray& bytes, KXPRM_VAL& out)
{
    initPrmVal(&out);
    if (word == 0x0004) {
        out.type = 3;
        if (bytes.size() >= 4)
            out.value.u32 = bigEndian32(bytes);
        return true;
    }
    if (word == 0x0404 && askedType == 12) {
        out.type = 12;
        if (bytes.size() >= 8)
            return decodeWireValue(12, bytes, out);
        if (bytes.size() >= 4) {
            // A device that holds the value as a float answers four bytes.
            const quint32 bits = bigEndian32(bytes);
            float single = 0;
            std::memcpy(&single, &bits, sizeof single);
            out.value.d = double(single);
        }
        return true;
    }
    const DWORD type = typeCodeOfWord(word);
    return type != 0 && decodeWireValue(type, bytes, out);
}

void DevSeqGetPrm::start(DevSeqData* data)
{
    const auto* request = dynamic_cast<const DSDGetPrm*>(data);
    if (!request || !request->parameter || !owner())
        return;
    m_path = request->path;
    m_record = std::make_unique<KXPrmInfo>(*request->parameter.get()->record());
    const tagKXPRM& record = *m_record->record();
    SeqParams params;
    SetupFrame::addressParams(params, owner()->unitAddress(pathPart(m_path, 1), pathPart(m_path, 2)), record.id,
                              valueTypeWord(record.vals[kxPrmValueSlot].type));
    setState(send(DeviceCommand::Cmd0100, kReadCommand, params) ? kWaiting : 0);
}

void DevSeqGetPrm::replied(DevSeqData* data)
{
    if (!SetupFrame::parameterReply(data) || !SetupFrame::echoes(*receivedMessage(data), m_record->record()->id)) {
        finish(kFailed);
        return;
    }
    const ParameterDatas& p = receivedMessage(data)->parameters;
    KXPrmInfo answer;
    tagKXPRM& record = *answer.record();
    prmIdFromParams(p, 2, record.id);
    if (!decodeAnswer(p.at(8)->toUInt16(), m_record->record()->vals[kxPrmValueSlot].type, blockBytes(*p.at(9)),
                      record.vals[kxPrmValueSlot])) {
        finish(kFailed);
        return;
    }
    if (requestGuid() == CommandGuid::GetParameter)
        notify(CommandGuid::GetParameter, m_path, int(kxPrmRecordSize), &record);
    else
        postReceived(CommandGuid::SetParameter, m_path, int(kxPrmRecordSize), &record);
    setState(0);
}

// ---- channel labels -----------------------------------------------------------------------

int DevSeqGetChLabel::eventOf(int kind, int code)
{
    return mapEvent(kind, code, {RequestCode::ChannelLabels}, {SetupFrame::kParameterReply});
}

const DevSeqGetChLabel::Table& DevSeqGetChLabel::table()
{
    static const Table rows{
        {0, kStartEvent, &DevSeqGetChLabel::start},
        {kWaiting, kFirstReplyEvent, &DevSeqGetChLabel::replied},
        {kAnyState, kAbortEvent, &DevSeqGetChLabel::end},
    };
    return rows;
}

void DevSeqGetChLabel::start(DevSeqData* data)
{
    const auto* request = dynamic_cast<const DSDGetChLabel*>(data);
    m_pending.clear();
    if (!request || !request->amp || !owner())
        return;
    const tagKXAMP& amp = *request->amp->record();
    SetupFrame::PrmPlace place;
    if (!SetupFrame::findPrm(wideToString(amp.desc), kChannelLabel, place))
        return;
    m_defaults = place.labels.split(QLatin1Char('/'));
    // The channel is a 16-bit field: no more channels can be addressed.
    const quint32 channels = qMin<quint32>(place.channels, 0x10000);
    const QString memory = QString::number(place.memory);
    std::vector<std::unique_ptr<SeqParams>> sets;
    const quint16 unit = owner()->unitAddress(owner()->keyOfIndex(amp.no), memory);
    for (quint32 channel = 0; channel < channels; ++channel) {
        KXPRM_ID id = place.id;
        id.x = WORD(channel);
        m_pending << QStringList{QString::number(amp.no), memory, prmIdToString(id)}.join(QLatin1Char('/'));
        auto set = std::make_unique<SeqParams>();
        SetupFrame::addressParams(*set, unit, id, SetupFrame::kTextFormat);
        sets.push_back(std::move(set));
    }
    if (sets.empty() || !SetupFrame::sendSets(owner(), kReadCommand, sets)) {
        m_pending.clear();
        return;
    }
    setState(kWaiting);
}

void DevSeqGetChLabel::replied(DevSeqData* data)
{
    if (!checkReplyPrefix(data, {}, 10)) {
        setState(0);
        return;
    }
    const ParameterDatas& p = receivedMessage(data)->parameters;
    QString key;
    QString memory;
    owner()->splitUnitAddress(p.at(1)->toUInt16(), key, memory);
    KXPrmInfo label;
    tagKXPRM& record = *label.record();
    prmIdFromParams(p, 2, record.id);
    const QString address = prmIdToString(record.id);
    const QString entry =
        QStringList{QString::number(owner()->indexOfKey(key)), memory, address}.join(QLatin1Char('/'));
    if (!m_pending.removeOne(entry)) {
        setState(0);
        return;
    }
    QString text = SetupFrame::textUpToZero(blockBytes(*p.at(9)));
    if (text.isEmpty() && record.id.x < m_defaults.size())
        text = m_defaults.at(record.id.x);
    record.vals[kxPrmValueSlot].type = 11;
    record.vals[kxPrmValueSlot].value.str = toWideString(text);
    record.select = kLabelMask;
    postReceived(CommandGuid::SetParameter, QStringList{managerPath(key), memory, address}.join(QLatin1Char('/')),
                 int(kxPrmRecordSize), &record);
    setState(m_pending.isEmpty() ? 0 : kWaiting);
}

void DevSeqGetChLabel::end(DevSeqData*)
{
    setState(0);
}
