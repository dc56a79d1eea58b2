// The online synchronisation's device flags, labels, identifier and language,
// word-clock settings, flag resets, edit marks and the recall of the setup files.

#include "DevSeqOnline.h"

// Not built yet: each work passes on to the next step.

void DevSeqOnline::startSetSyncAbort()
{
    nextStep();
}

void DevSeqOnline::onSetSyncAbortReply(DevSeqData *)
{
}

void DevSeqOnline::startSetCurrentScene()
{
    nextStep();
}

void DevSeqOnline::onSetCurrentSceneReply(DevSeqData *)
{
}

void DevSeqOnline::startSetFileSynchronized()
{
    nextStep();
}

void DevSeqOnline::onSetFileSynchronizedReply(DevSeqData *)
{
}

void DevSeqOnline::startSetEditMark()
{
    nextStep();
}

void DevSeqOnline::onSetEditMarkReply(DevSeqData *)
{
}

void DevSeqOnline::startSetDeviceLabel()
{
    nextStep();
}

void DevSeqOnline::startSetDeviceId()
{
    nextStep();
}

void DevSeqOnline::onDeviceParameterReply(DevSeqData *)
{
}

void DevSeqOnline::startSetAmpLabels()
{
    nextStep();
}

void DevSeqOnline::startSetChannelLabels()
{
    nextStep();
}

void DevSeqOnline::startSetLanguage()
{
    nextStep();
}

void DevSeqOnline::onParameterWriteReply(DevSeqData *)
{
}

void DevSeqOnline::startSetWcAutoScanMode()
{
    nextStep();
}

void DevSeqOnline::onSetWcAutoScanModeReply(DevSeqData *)
{
}

void DevSeqOnline::startSetWcMaster()
{
    nextStep();
}

void DevSeqOnline::onSetWcMasterReply(DevSeqData *)
{
}

void DevSeqOnline::onTransferWcMasterReply(DevSeqData *data)
{
    onGetWcMasterReply(data);
}

void DevSeqOnline::startGetWcFs()
{
    nextStep();
}

void DevSeqOnline::onGetWcFsReply(DevSeqData *)
{
}

void DevSeqOnline::onTransferWcAutoScanReply(DevSeqData *data)
{
    onGetWcAutoScanReply(data);
}

void DevSeqOnline::startResetSyncAbort()
{
    nextStep();
}

void DevSeqOnline::onResetSyncAbortReply(DevSeqData *)
{
}

void DevSeqOnline::startRecallSetupFiles()
{
    nextStep();
}
