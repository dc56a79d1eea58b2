#pragma once
// The scene files of a simulated device as the online synchronisation
// writes and deletes them: the scene list "g:\AMPnn\SCENE\SCN_LST.DAT" and
// the presets of the two scene memories, "g:\AMPnn\SCENE\AMPCTRL\<name>.PST"
// and "...\AMPSGPR\<name>.PST". A device takes a scene list only with its
// "_SCN_LST_" chunk first, and a preset only as one file directly in its
// memory's folder: a name that climbs out of the folder or leads into
// another one would change files the scene list does not own.

#include "SimWire.h"

#include <QStringList>

// Adds to deviations (after origin) why a file write or delete (sub-class
// 0x01 or 0x02) of block would leave the device scene files it cannot use;
// other files and commands pass.
void simCheckSceneFileChange(quint16 subClass, const SimBlock& block, const QString& origin, QStringList& deviations);
