// The online synchronisation's amplifier setup files and selective-store
// elements.

#include "DevSeqOnline.h"

// Not built yet: each work passes on to the next step.

void DevSeqOnline::startSetDeviceSetupFiles()
{
    nextStep();
}

void DevSeqOnline::onSetupFileDigestReply(DevSeqData *)
{
}

void DevSeqOnline::startReadAmpSetupFiles()
{
    nextStep();
}

void DevSeqOnline::onReadSetupFileReply(DevSeqData *)
{
}

void DevSeqOnline::checkSelectiveStoreElements()
{
    nextStep();
}

void DevSeqOnline::startSetSelectiveStoreElements()
{
    nextStep();
}

void DevSeqOnline::onSetSelectiveStoreElementReply(DevSeqData *)
{
}

void DevSeqOnline::startGetSelectiveStoreElements()
{
    nextStep();
}

void DevSeqOnline::onGetSelectiveStoreElementReply(DevSeqData *)
{
}
