#pragma once
// The alert setup files of a simulated device's amplifiers: "ALRT_SETUP.DAT"
// under "g:\AMPnn\ALERT\" (a chunk "_ALRT_SETUP_" of 48-byte rules) and the
// "Amp Status" memory's "ExBit" under "g:\AMPnn\MEMAPI\", and the refresh (unit
// command 2) that makes an amplifier take them up.

#include "SimFiles.h"
#include "SimWire.h"

#include <QStringList>

// The unit command value of the alert setup refresh.
constexpr quint16 kSimTakeAlertSetup = 2;

// Adds to deviations (after origin) why a file write of block would leave an
// amplifier an alert setup it cannot read; other files pass.
void simCheckAlertSetupWrite(const SimBlock& block, const QString& origin, QStringList& deviations);
// Adds to deviations why the unit cannot take up its alert setup: it was
// never given one.
void simCheckAlertSetupRefresh(const SimFiles& files, quint8 unit, const QString& origin, QStringList& deviations);
