#pragma once
// A memory's current-state file on a device, "CURRENT.PST" in the folder
// "CURRENT:" of the memory's unit address: the memory engine's
// current-values buffer, which a new device holds with its defaults and the
// suite may replace. A device holds its current state there, so a value
// changed afterwards, by the suite or at the device, is changed in the file
// too; a later synchronisation from the device then takes the value the
// device holds, not the one it was first sent.

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QString>

// A parameter's wire address: unit word, component (32 bits), element, x, y,
// parameter (16 bits each) and index (32 bits), big-endian.
[[nodiscard]] QByteArray simWireAddress(quint16 unit, quint32 component, const quint16 (&words)[4], quint32 index);

// The file of the memory that a parameter address (the unit address and the
// six identifier words, as sent) belongs to.
[[nodiscard]] QString simCurrentFilePath(const QByteArray& address);

// The file's value at address set to the value of a parameter change (its
// value-type word and bytes as sent). False, leaving the file as it is, when
// the file is no current-values buffer, holds no value at that address, or
// holds one of another kind (text or number).
[[nodiscard]] bool simSetCurrentValue(QByteArray& file, const QByteArray& address, quint16 typeWord,
                                      const QByteArray& value);

// Every value the file holds, by wire address on the unit (as above), with
// the value-type word and bytes a change of it carries, added to values;
// false when the file is no current-values buffer or is damaged.
[[nodiscard]] bool simCurrentValues(const QByteArray& file, quint16 unit,
                                    QMap<QByteArray, QPair<quint16, QByteArray>>& values);

// Every value of a component preset (the memory engine's buffer, as a
// component preset request carries it) for the component on the unit, as
// simCurrentValues gives them; false when the buffer is none or is damaged.
[[nodiscard]] bool simPresetValues(const QByteArray& preset, quint16 unit, quint32 component,
                                   QMap<QByteArray, QPair<quint16, QByteArray>>& values);
