#pragma once
// A memory's current-state file on a device, "CURRENT.PST" in the folder
// "CURRENT:" of the memory's unit address, kept as the suite sent it: the
// memory engine's current-values buffer. A device holds its current state
// there, so a value changed afterwards, by the suite or at the device, is
// changed in the file too; a later synchronisation from the device then
// takes the value the device holds, not the one it was first sent.

#include <QByteArray>
#include <QString>

// The file of the memory that a parameter address (the unit address and the
// six identifier words, as sent) belongs to.
[[nodiscard]] QString simCurrentFilePath(const QByteArray& address);

// The file's value at address set to the value of a parameter change (its
// value-type word and bytes as sent). False, leaving the file as it is, when
// the file is no current-values buffer, holds no value at that address, or
// holds one of another kind (text or number).
[[nodiscard]] bool simSetCurrentValue(QByteArray& file, const QByteArray& address, quint16 typeWord,
                                      const QByteArray& value);
