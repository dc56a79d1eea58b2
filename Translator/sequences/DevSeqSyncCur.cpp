#include "DevSeqSyncCur.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DeviceManager.h>
#include <GuidPath.h>
#include <RequestCodes.h>
#include <TranslatorGuids.h>

DevSeqSyncCur::DevSeqSyncCur(DeviceManager* owner, const GUID& requestGuid) : DevSeqOnline(owner, requestGuid) {}

int DevSeqSyncCur::requestCode() const
{
    return RequestCode::SyncCurrent;
}

void DevSeqSyncCur::start(DevSeqData* data)
{
    const auto* request = dynamic_cast<const DSDSyncCur*>(data);
    // Known first, so that a start that fails still reaches the units asked
    // for; none of them was put into sync mode yet, so nothing needs closing.
    if (request)
        m_units = request->paths;
    if (!request || !request->path || !prepareDocument()) {
        postResult(kFailed, internalErrorText(0, 0, kStartFailed), 100);
        return;
    }
    m_subMode = wideToString(request->path.get()->record()->str).section(QLatin1Char('/'), 1, 1).toInt();
    m_pending.clear();
    // Sub-mode 4 asks for nothing: no command and no result.
    if (m_subMode == kNothingAsked)
        return;
    m_state = kCheckState;
    m_step = 0;
    nextStep();
}

// ---- steps ----------------------------------------------------------------------------------

const DevSeqOnline::StepRow* DevSeqSyncCur::stepRow(int state, int step) const
{
    using Self = DevSeqSyncCur;
    static const StepRow check[] = {
        {&Self::startSyncMode, kSyncModeEvent, &Self::onSyncModeReply},
        {work(&Self::startGetUnitFileDigests), kFileDigestEvent, &Self::onFileDigestReply},
        {&Self::checkSyncDirection, 0, nullptr},
    };
    static const StepRow toDevices[kLastSyncCurToDeviceStep] = {
        {&Self::startDeleteTableFiles, kFileDeleteEvent, &Self::onDeleteTableFileReply},
        {&Self::startWriteTableFiles, kFileWriteEvent, &Self::onWriteTableFileReply},
        {work(&Self::startSetUnitsSynchronized), kFileSyncedEvent, &Self::onSetFileSynchronizedReply},
        {&Self::startNormalMode, kSyncModeEvent, &Self::onNormalModeReplyPcToDev},
    };
    static const StepRow fromDevices[kLastSyncCurFromDeviceStep] = {
        {&Self::startReadTableFiles, kFileReadEvent, &Self::onReadTableFileReply},
        {work(&Self::startPostRecallMasks), 0, nullptr},
        {&Self::startNormalMode, kSyncModeEvent, &Self::onNormalModeReplyDevToPc},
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

int DevSeqSyncCur::lastTransferStep(int state) const
{
    return state == kToDeviceState ? kLastSyncCurToDeviceStep : kLastSyncCurFromDeviceStep;
}

quint32 DevSeqSyncCur::syncCurPercent(int state, int step)
{
    switch (state) {
    case kCheckState:
        return quint32(step * 100 / 6);
    case kToDeviceState:
        return quint32(50 + step * 10);
    case kFromDeviceState:
        return quint32(50 + step * 25 / 2);
    default:
        return 100;
    }
}

quint32 DevSeqSyncCur::stepPercent(int state, int step) const
{
    return syncCurPercent(state, step);
}

void DevSeqSyncCur::postResult(quint32 result, const QString& message, quint32 percent)
{
    const QString text = result == kInProgress ? QString() : message;
    for (const QString& key : std::as_const(m_units))
        notifyResult(TransGuid::Result, managerPath(key), result, text, CommandGuid::SyncCurrent, percent);
    if (result != kInProgress)
        m_state = 0;
}

void DevSeqSyncCur::finishTransfer()
{
    // The units' document status stays as it is.
    m_journal.commit();
    postResult(kSucceeded, QString(), 100);
}

// ---- check ----------------------------------------------------------------------------------

void DevSeqSyncCur::startGetUnitFileDigests()
{
    // Only the current-memory and recall-safe files, and the card's
    // component file: no scene table, setup or GPI file.
    m_pending.clear();
    for (const QString& key : std::as_const(m_units)) {
        const DevExistInfo* unit = owner()->deviceOfKey(key);
        if (!unit)
            continue;
        collectMemoryFiles(unit->ampName, key, m_pending, false);
        if (key == DeviceManager::kMainUnitKey)
            collectComponentFile(key, m_pending);
    }
    startPending([this] { return requestFileDigests(); });
}

bool DevSeqSyncCur::toleratesRefusedDigest(int) const
{
    return false;
}

void DevSeqSyncCur::checkedUnits(QStringList& keys) const
{
    keys = m_units;
}

bool DevSeqSyncCur::compareDeviceValues(const QStringList&, bool& noDifference)
{
    // Only the files decide.
    noDifference = true;
    return true;
}

// ---- transfers ------------------------------------------------------------------------------

void DevSeqSyncCur::startSetUnitsSynchronized()
{
    m_current.clear();
    m_pending = m_units;
    startPending([this] { return sendNextFileSynchronized(); });
}

void DevSeqSyncCur::startPostRecallMasks()
{
    if (postRecallMasks(m_units))
        nextStep();
    else
        failStart();
}
