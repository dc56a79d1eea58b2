#pragma once
// The alert files of a simulated device, "g:\AMPnn\ALERT\ALRT_SECURITY.DAT"
// and "...\ALRT_SETUP.DAT", kept with its other files. A security file that
// is written must be one the device can read back: a scrambled XML document
// whose root "AlertSecurity" holds one "Password" element with a "Pass"
// attribute; anything else would lock the unit's alert setup.

#include "SimWire.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Adds to deviations (after origin) why a file write of block would leave
// the device an alert file it cannot read; other files pass.
void simCheckAlertFileWrite(const SimBlock& block, const QString& origin, QStringList& deviations);

// The security file a device keeps for password, to give a profile; empty
// when it cannot be made.
QByteArray simAlertSecurityFile(const QString& password);
// The password a security file holds; false, with why in problem, when the
// device could not read it.
bool simAlertSecurityPassword(const QByteArray& bytes, QString& password, QString* problem = nullptr);
