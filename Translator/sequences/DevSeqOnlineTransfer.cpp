// The step tables of the two transfers and the sync-mode replies of their
// steps. State 2 writes the project into the devices, state 3 takes the
// devices' content into the project; steps that appear in both share their
// work and reply handlers, which look at the state where the two differ.

#include "DevSeqOnline.h"

// Maps a step number to a row that names the method starting the step, the event its reply arrives
// as and the handler for that reply. currentStep and stepRow pick the table by state, and the
// sync-mode handlers at the end move the sequence on with nextStep once m_pending is empty, or end
// in failReply. A row with event 0 and no handler waits for no reply. Step numbers count from 1
// and mean something only together with the state: step 17 is startResetSyncAbort here but
// startGetWcMaster in fromDeviceStep.
const DevSeqOnline::StepRow* DevSeqOnline::toDeviceStep(int step)
{
    // A row's position is its step number, so inserting or moving one renumbers all that follow.
    // Too many rows for kLastToDeviceStep do not compile, but too few do, and leave null rows at
    // the end. The order matters as well: preset files are deleted in step 7 before step 8 writes
    // them, table files likewise in steps 9 and 10, and the abort flag set in step 1 is reset in
    // step 17, after the file steps.
    static const StepRow rows[kLastToDeviceStep] = {
        {&DevSeqOnline::startSetSyncAbort, kFlagEvent, &DevSeqOnline::onSetSyncAbortReply},
        {&DevSeqOnline::startSetDeviceLabel, kParameterEvent, &DevSeqOnline::onDeviceParameterReply},
        {&DevSeqOnline::startSetDeviceId, kParameterEvent, &DevSeqOnline::onDeviceParameterReply},
        {&DevSeqOnline::startSetAmpLabels, kParameterEvent, &DevSeqOnline::onParameterWriteReply},
        {&DevSeqOnline::startSetChannelLabels, kParameterEvent, &DevSeqOnline::onParameterWriteReply},
        {&DevSeqOnline::startReadSceneTables, kFileReadEvent, &DevSeqOnline::onReadSceneTableReply},
        {&DevSeqOnline::startDeletePresetFiles, kFileDeleteEvent, &DevSeqOnline::onDeletePresetFileReply},
        {&DevSeqOnline::startWritePresetFiles, kFileWriteEvent, &DevSeqOnline::onWritePresetFileReply},
        {&DevSeqOnline::startDeleteTableFiles, kFileDeleteEvent, &DevSeqOnline::onDeleteTableFileReply},
        {&DevSeqOnline::startWriteTableFiles, kFileWriteEvent, &DevSeqOnline::onWriteTableFileReply},
        {&DevSeqOnline::startSetCurrentScene, kFlagEvent, &DevSeqOnline::onSetCurrentSceneReply},
        {&DevSeqOnline::startSetDeviceSetupFiles, kFileDigestEvent, &DevSeqOnline::onSetupFileDigestReply},
        {&DevSeqOnline::startReadAmpSetupFiles, kFileReadEvent, &DevSeqOnline::onReadSetupFileReply},
        {&DevSeqOnline::startSetWcAutoScanMode, kParameterEvent, &DevSeqOnline::onSetWcAutoScanModeReply},
        {&DevSeqOnline::startSetWcMaster, kParameterEvent, &DevSeqOnline::onSetWcMasterReply},
        {&DevSeqOnline::startRecallSetupFiles, 0, nullptr},
        {&DevSeqOnline::startResetSyncAbort, kFlagEvent, &DevSeqOnline::onResetSyncAbortReply},
        {&DevSeqOnline::startSetFileSynchronized, kFileSyncedEvent, &DevSeqOnline::onSetFileSynchronizedReply},
        {&DevSeqOnline::startNormalMode, kSyncModeEvent, &DevSeqOnline::onNormalModeReplyPcToDev},
        {&DevSeqOnline::startSetEditMark, kFlagEvent, &DevSeqOnline::onSetEditMarkReply},
        {&DevSeqOnline::startSetLanguage, kParameterEvent, &DevSeqOnline::onParameterWriteReply},
        {&DevSeqOnline::startGetWcMaster, kParameterEvent, &DevSeqOnline::onTransferWcMasterReply},
        {&DevSeqOnline::startGetWcFs, kFlagEvent, &DevSeqOnline::onGetWcFsReply},
        {&DevSeqOnline::startGetWcAutoScan, kParameterEvent, &DevSeqOnline::onTransferWcAutoScanReply},
        {&DevSeqOnline::checkSelectiveStoreElements, 0, nullptr},
        {&DevSeqOnline::startSetSelectiveStoreElements, kParameterEvent,
         &DevSeqOnline::onSetSelectiveStoreElementReply},
        {&DevSeqOnline::startGetSelectiveStoreElements, kParameterEvent,
         &DevSeqOnline::onGetSelectiveStoreElementReply},
    };
    // The table is static, so the returned pointer stays valid after the call and is the same for
    // every sequence.
    return rowAt(rows, step);
}

// Differs from toDeviceStep in more than the missing write steps: the selective store elements are
// read in step 21 and set in step 22, whereas the other direction sets them first and then reads
// them. Normal mode is step 14 here and has a reply handler of its own.
const DevSeqOnline::StepRow* DevSeqOnline::fromDeviceStep(int step)
{
    // Steps 3 to 6 write what the devices reported into the document and
    // wait for nothing.
    static const StepRow rows[kLastFromDeviceStep] = {
        {&DevSeqOnline::startResetSyncAbort, kFlagEvent, &DevSeqOnline::onResetSyncAbortReply},
        {&DevSeqOnline::startResyncMode, kSyncModeEvent, &DevSeqOnline::onResyncModeReply},
        {&DevSeqOnline::startSetDeviceLabel, 0, nullptr},
        {&DevSeqOnline::startSetDeviceId, 0, nullptr},
        {&DevSeqOnline::startSetAmpLabels, 0, nullptr},
        {&DevSeqOnline::startSetChannelLabels, 0, nullptr},
        {&DevSeqOnline::startReadSceneTables, kFileReadEvent, &DevSeqOnline::onReadSceneTableReply},
        {&DevSeqOnline::startRemakeSceneTable, kFileReadEvent, &DevSeqOnline::onReadScenePresetReply},
        {&DevSeqOnline::applyCurrentScenes, 0, nullptr},
        {&DevSeqOnline::startReadTableFiles, kFileReadEvent, &DevSeqOnline::onReadTableFileReply},
        {&DevSeqOnline::startSetDeviceSetupFiles, kFileDigestEvent, &DevSeqOnline::onSetupFileDigestReply},
        {&DevSeqOnline::startReadAmpSetupFiles, kFileReadEvent, &DevSeqOnline::onReadSetupFileReply},
        {&DevSeqOnline::startRecallSetupFiles, 0, nullptr},
        {&DevSeqOnline::startNormalMode, kSyncModeEvent, &DevSeqOnline::onNormalModeReplyDevToPc},
        {&DevSeqOnline::startSetEditMark, kFlagEvent, &DevSeqOnline::onSetEditMarkReply},
        {&DevSeqOnline::startSetLanguage, kParameterEvent, &DevSeqOnline::onParameterWriteReply},
        {&DevSeqOnline::startGetWcMaster, kParameterEvent, &DevSeqOnline::onTransferWcMasterReply},
        {&DevSeqOnline::startGetWcFs, kFlagEvent, &DevSeqOnline::onGetWcFsReply},
        {&DevSeqOnline::startGetWcAutoScan, kParameterEvent, &DevSeqOnline::onTransferWcAutoScanReply},
        {&DevSeqOnline::checkSelectiveStoreElements, 0, nullptr},
        {&DevSeqOnline::startGetSelectiveStoreElements, kParameterEvent,
         &DevSeqOnline::onGetSelectiveStoreElementReply},
        {&DevSeqOnline::startSetSelectiveStoreElements, kParameterEvent,
         &DevSeqOnline::onSetSelectiveStoreElementReply},
    };
    return rowAt(rows, step);
}

const DevSeqOnline::StepRow* DevSeqOnline::currentStep() const
{
    return stepRow(m_state, m_step);
}

// Takes the state and step as arguments instead of reading the members, so a row can be looked up
// without changing where the sequence stands.
const DevSeqOnline::StepRow* DevSeqOnline::stepRow(int state, int step) const
{
    switch (state) {
    case kCheckState:
        return checkStep(step);
    case kToDeviceState:
        return toDeviceStep(step);
    case kFromDeviceState:
        return fromDeviceStep(step);
    // Any other state has no table, so callers must be ready for a null row.
    default:
        return nullptr;
    }
}

// Asks for normal mode one round at a time: a reply that leaves units in m_pending causes another
// request, and the reply that leaves none starts the next step.
void DevSeqOnline::onNormalModeReplyPcToDev(DevSeqData* data)
{
    // The reply is taken before m_pending is looked at, so the decision below rests on the list as
    // this reply leaves it.
    if (!takeSyncModeReply(data, kNormalMode)) {
        failReply();
        return;
    }
    // Cleared before either branch, so that neither the repeated request nor the next step starts
    // with the old content. A failed reply returns earlier and leaves m_current as it was.
    m_current.clear();
    // The units that have not answered yet are asked again with each reply.
    if (!m_pending.isEmpty())
        sendSyncMode(kNormalMode);
    else
        nextStep();
}

// With units still pending this does nothing but wait for the next reply; unlike
// onNormalModeReplyPcToDev it sends no new request and leaves m_current alone.
void DevSeqOnline::onResyncModeReply(DevSeqData* data)
{
    if (!takeSyncModeReply(data, kResyncMode))
        failReply();
    else if (m_pending.isEmpty())
        nextStep();
}

// Waits in the same way as onResyncModeReply, but accepts replies for kNormalMode. Using the other
// direction's handler here would send the request again after each reply that leaves units
// pending.
void DevSeqOnline::onNormalModeReplyDevToPc(DevSeqData* data)
{
    if (!takeSyncModeReply(data, kNormalMode))
        failReply();
    else if (m_pending.isEmpty())
        nextStep();
}
