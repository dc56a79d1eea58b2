#include "DevSeqOnlineRLQ.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <DocumentAccess.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <MyAttrs.h>
#include <PrmValue.h>
#include <RequestCodes.h>
#include <TranslatorGuids.h>

DevSeqOnlineRLQ::DevSeqOnlineRLQ(DeviceManager* owner, const GUID& requestGuid) : DevSeqOnline(owner, requestGuid) {}

int DevSeqOnlineRLQ::requestCode() const
{
    return RequestCode::OnlineRlq;
}

bool DevSeqOnlineRLQ::requestText(const DevSeqData* data, QString& text) const
{
    return pathText<DSDOnlineDirRLQ>(data, text);
}

// ---- steps ----------------------------------------------------------------------------------

const DevSeqOnline::StepRow* DevSeqOnlineRLQ::stepRow(int state, int step) const
{
    using Self = DevSeqOnlineRLQ;
    static const StepRow check[kLastRlqCheckStep] = {
        {&Self::startSyncMode, kSyncModeEvent, &Self::onSyncModeReply},
        {&Self::startGetDeviceLabel, kParameterEvent, &Self::onGetDeviceLabelReply},
        {work(&Self::startGetInputSelect), kParameterEvent, reply(&Self::onGetInputSelectReply)},
        {work(&Self::startGetDantePreference), kParameterEvent, reply(&Self::onGetDantePreferenceReply)},
        {&Self::checkSyncDirection, 0, nullptr},
    };
    static const StepRow toDevices[kLastRlqTransferStep] = {
        {&Self::startSetDeviceLabel, kParameterEvent, &Self::onDeviceParameterReply},
        {work(&Self::startSetInputSelect), kParameterEvent, &Self::onParameterWriteReply},
        {work(&Self::startSetDantePreference), kParameterEvent, &Self::onParameterWriteReply},
        {&Self::startNormalMode, kSyncModeEvent, &Self::onNormalModeReplyPcToDev},
        {&Self::checkSelectiveStoreElements, 0, nullptr},
        {&Self::startSetSelectiveStoreElements, kParameterEvent, &Self::onSetSelectiveStoreElementReply},
        {&Self::startGetSelectiveStoreElements, kParameterEvent, &Self::onGetSelectiveStoreElementReply},
        {&Self::startSetDeviceSetupFiles, kFileDigestEvent, &Self::onSetupFileDigestReply},
        {&Self::startReadAmpSetupFiles, kFileReadEvent, &Self::onReadSetupFileReply},
        {work(&Self::postRecallFlags), 0, nullptr},
    };
    // The label goes into the document and waits for nothing; the Dante
    // preference still goes from the project to the devices.
    static const StepRow fromDevices[kLastRlqTransferStep] = {
        {&Self::startResyncMode, kSyncModeEvent, &Self::onResyncModeReply},
        {&Self::startSetDeviceLabel, 0, nullptr},
        {&Self::startNormalMode, kSyncModeEvent, &Self::onNormalModeReplyDevToPc},
        {work(&Self::startSetDantePreference), kParameterEvent, &Self::onParameterWriteReply},
        {&Self::checkSelectiveStoreElements, 0, nullptr},
        {&Self::startGetSelectiveStoreElements, kParameterEvent, &Self::onGetSelectiveStoreElementReply},
        {&Self::startSetSelectiveStoreElements, kParameterEvent, &Self::onSetSelectiveStoreElementReply},
        {&Self::startSetDeviceSetupFiles, kFileDigestEvent, &Self::onSetupFileDigestReply},
        {&Self::startReadAmpSetupFiles, kFileReadEvent, &Self::onReadSetupFileReply},
        {work(&Self::postRecallFlags), 0, nullptr},
    };
    switch (state) {
    case kCheckState:
        return rowAt(check, step);
    case kToDeviceState:
        return rowAt(toDevices, step);
    case kFromDeviceState:
        return rowAt(fromDevices, step);
    default:
        return nullptr;
    }
}

int DevSeqOnlineRLQ::lastTransferStep(int) const
{
    return kLastRlqTransferStep;
}

quint32 DevSeqOnlineRLQ::rlqPercent(int state, int step)
{
    switch (state) {
    case kCheckState:
        return quint32(step * 10);
    case kToDeviceState:
    case kFromDeviceState:
        return quint32(50 + step * 50 / 11);
    default:
        return 100;
    }
}

quint32 DevSeqOnlineRLQ::stepPercent(int state, int step) const
{
    return rlqPercent(state, step);
}

void DevSeqOnlineRLQ::finishTransfer()
{
    m_transferDone = true;
    DevSeqOnline::finishTransfer();
}

// ---- settings -------------------------------------------------------------------------------

void DevSeqOnlineRLQ::startGetInputSelect()
{
    startOptionalRead(QStringLiteral("devSetupInputSelect"));
}

void DevSeqOnlineRLQ::startGetDantePreference()
{
    startOptionalRead(QStringLiteral("devSetupDantePref"));
}

void DevSeqOnlineRLQ::onGetInputSelectReply(DevSeqData* data)
{
    takeValueRead(data, m_inputSelectValues);
}

void DevSeqOnlineRLQ::onGetDantePreferenceReply(DevSeqData* data)
{
    takeValueRead(data, m_dantePrefValues);
}

void DevSeqOnlineRLQ::startSetInputSelect()
{
    startPendingWrites(m_inputSelectValues);
}

void DevSeqOnlineRLQ::startSetDantePreference()
{
    // The project's preference is not the monitoring user's to send.
    if (monitoring())
        nextStep();
    else
        startPendingWrites(m_dantePrefValues);
}

// ---- direction ------------------------------------------------------------------------------

bool DevSeqOnlineRLQ::compareDeviceValues(const QStringList& keys, bool& noDifference)
{
    // No file, current scene, channel label or word clock is compared here,
    // so a forced direction writes every input select read, equal or not.
    if (!compareIdentity(keys, noDifference))
        return false;
    bool noneLeft = true;
    if (!compareParameterValues(m_inputSelectValues, noneLeft))
        return false;
    noDifference = noDifference && noneLeft;
    return true;
}

// ---- selective store ------------------------------------------------------------------------

bool DevSeqOnlineRLQ::storesElementsOf(const QString&) const
{
    // Every memory of the series takes part, not only the scene memories.
    return true;
}

bool DevSeqOnlineRLQ::toleratesElementRefusal(const QString& ampNumber, const KXPRM_ID& id) const
{
    // Elements the series' own firmware may lack refuse, and the
    // synchronisation goes on without them.
    if (id.cpt != 1)
        return false;
    const uint amp = ampNumber.toUInt();
    if (amp == 2)
        return (id.elm == 10 && id.prm == 0) || id.elm == 11;
    if (amp == 0)
        return id.elm == 16 || id.elm == 17;
    return false;
}

// ---- setup files, recall and the channel setting --------------------------------------------

bool DevSeqOnlineRLQ::buildSetupFileList()
{
    bool read = true;
    forOfflineUnits([this, &read](const QString& key, int, const DevExistInfo& unit) {
        MyMemToAttrs memories;
        if (!read || !readUnitMemories(unit, memories)) {
            read = false;
            return;
        }
        for (auto it = memories.cbegin(); it != memories.cend(); ++it) {
            const QString label = pathPart(it.value(), kMemoryLabelSection);
            if (label == QLatin1String("Device Setup") || label == QLatin1String("Amp Control"))
                addSetupFile(key, it.key(), currentSetupFileName(key, it.key()), it.key(), kSetupCurrentFileName);
        }
    });
    return read;
}

void DevSeqOnlineRLQ::postRecallFlags()
{
    const bool fromDevices = m_state == kFromDeviceState;
    startRecallSetupFiles();
    // The spread follows the final result, once the units are Online.
    if (fromDevices && m_transferDone)
        spreadChannelSetting();
}

void DevSeqOnlineRLQ::spreadChannelSetting()
{
    // The amplifier setting 1/7 and the channel settings 1/11/<channel> of
    // the amplifier memory.
    const QString memory = QStringLiteral("2");
    constexpr DWORD kAllParts = 255;
    constexpr int kChannelCountAt = 3;
    QStringList keys;
    unitsWithStatus(kOnline, keys);
    for (const QString& key : std::as_const(keys)) {
        KXAmpInfo amp;
        KXStrInfo ampPath(managerPath(key));
        if (!eventListGet(TransGuid::Amplifier, ampPath.record(), amp.record()))
            return;
        const QString model = wideToString(amp.record()->desc);
        const QChar count = model.size() > kChannelCountAt ? model.at(kChannelCountAt) : QChar();
        const int channels = count >= QLatin1Char('0') && count <= QLatin1Char('9') ? count.digitValue() : 0;

        KXPrmInfo setting;
        setting.record()->id = KXPRM_ID{1, 7, 0, 0, 0, 0, 0};
        setting.record()->select = kAllParts;
        KXStrInfo settingPath(
            managerPath(key + QLatin1Char('/') + memory + QLatin1Char('/') + prmIdToString(setting.record()->id)));
        int value = -1;
        if (eventListGet(CommandGuid::SetParameter, settingPath.record(), setting.record()))
            value = qint16(setting.record()->vals[kxPrmValueSlot].value.u16);
        if (value != 0 && value != 1)
            continue;
        const quint16 unit = owner()->unitAddress(key, memory);
        for (int channel = 0; channel < channels; ++channel) {
            KXPrmInfo record;
            record.record()->id = KXPRM_ID{1, 11, WORD(channel), 0, 0, 0, 0};
            record.record()->select = kAllParts;
            KXPRM_VAL& val = record.record()->vals[kxPrmValueSlot];
            val.type = KXPrmType::Int16;
            val.value.i16 = SHORT(value);
            KXStrInfo path(
                managerPath(key + QLatin1Char('/') + memory + QLatin1Char('/') + prmIdToString(record.record()->id)));
            eventListSet(CommandGuid::SetParameter, path.record(), record.record());
            // The sequence has ended: nothing waits for an answer or a time-out.
            SeqParams params;
            params.u16(unit).u32(1).u16(11).u16(quint16(channel)).u16(0).u16(0).u16(0).u16(quint16(value));
            send(DeviceCommand::Cmd0100, kUnansweredCommand, params, kUntracked);
        }
    }
}
