// The online synchronisation's scene tables, preset and table files, and the
// copying of scenes and table files from the devices into the project.

#include "DevSeqOnline.h"

// Not built yet: each work passes on to the next step.

void DevSeqOnline::startReadSceneTables()
{
    nextStep();
}

void DevSeqOnline::onReadSceneTableReply(DevSeqData *)
{
}

void DevSeqOnline::startDeletePresetFiles()
{
    nextStep();
}

void DevSeqOnline::onDeletePresetFileReply(DevSeqData *)
{
}

void DevSeqOnline::startWritePresetFiles()
{
    nextStep();
}

void DevSeqOnline::onWritePresetFileReply(DevSeqData *)
{
}

void DevSeqOnline::startDeleteTableFiles()
{
    nextStep();
}

void DevSeqOnline::onDeleteTableFileReply(DevSeqData *)
{
}

void DevSeqOnline::startWriteTableFiles()
{
    nextStep();
}

void DevSeqOnline::onWriteTableFileReply(DevSeqData *)
{
}

void DevSeqOnline::startRemakeSceneTable()
{
    nextStep();
}

void DevSeqOnline::onReadScenePresetReply(DevSeqData *)
{
}

void DevSeqOnline::applyCurrentScenes()
{
    nextStep();
}

void DevSeqOnline::startReadTableFiles()
{
    nextStep();
}

void DevSeqOnline::onReadTableFileReply(DevSeqData *)
{
}
