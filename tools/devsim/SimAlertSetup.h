#pragma once
// The alert setup files of a simulated device's amplifiers: "ALRT_SETUP.DAT"
// under "g:\AMPnn\ALERT\" (a chunk "_ALRT_SETUP_" of 48-byte rules) and the
// "Amp Status" memory's "ExBit" under "g:\AMPnn\MEMAPI\", and the refresh (unit
// command 2) that makes an amplifier take them up. And the alerts a unit
// raises by that setup, which it reports unasked and keeps in its alert log
// "LOG:\AMPnn\ALRT.LST".

#include "SimFiles.h"
#include "SimWire.h"

#include <QDateTime>
#include <QStringList>

// The unit command value of the alert setup refresh.
constexpr quint16 kSimTakeAlertSetup = 2;

// Adds to deviations (after origin) why a file write of block would leave an
// amplifier an alert setup it cannot read; other files pass.
void simCheckAlertSetupWrite(const SimBlock& block, const QString& origin, QStringList& deviations);
// Adds to deviations why the unit cannot take up its alert setup: it was
// never given one.
void simCheckAlertSetupRefresh(const SimFiles& files, quint8 unit, const QString& origin, QStringList& deviations);

// An alert as a unit's own monitoring raises or resolves it.
struct SimRaisedAlert {
    quint16 unit = 0;
    quint32 alertId = 0;
    bool occurred = true;
    // The device's own text of the alert; at most 35 bytes are reported.
    QByteArray text;
    QDateTime at;
};

[[nodiscard]] QString simAlertSetupPath(quint16 unit);
[[nodiscard]] QString simAlertLogPath(quint16 unit);
// What the unit does for the alert by its setup file: with a rule for the
// alert switched on, the 68-byte entry of the unasked alert report, the
// rule's type as its level, and the unit's alert log with the alert as its
// newest 44-byte record (its fields little-endian for a family that stores
// them so). False, with why, when the unit has no setup or no rule for the
// alert switched on: a device then neither reports nor keeps it.
[[nodiscard]] bool simRaiseAlert(const QByteArray& setup, const SimRaisedAlert& alert, bool littleEndian,
                                 QByteArray& log, QByteArray& entry, QString& why);
