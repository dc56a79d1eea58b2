#pragma once
// The selective-store element presets of a device (0x01, 0x00 addressed by
// unit, memory and element with five empty slots where a parameter address
// carries the rest of its id): a read answers the preset the device holds, a
// write replaces it. Both answer in the form of a parameter reply: status,
// the address, a value-type word of 0 and the preset bytes.

#include "SimWire.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QStringList>

class SimElementStore {
public:
    // Whether a parameter command addresses element presets rather than
    // parameters: its fourth slot is empty.
    [[nodiscard]] static bool matches(const SimRecord& request);
    // One answer per block; what a device would not accept goes to
    // deviations, each line starting with origin.
    [[nodiscard]] QList<SimBlock> answer(const SimRecord& request, const QString& origin, QStringList& deviations);

    void setPreset(quint16 unit, quint32 memory, quint16 element, const QByteArray& bytes);
    [[nodiscard]] QByteArray preset(quint16 unit, quint32 memory, quint16 element) const;
    [[nodiscard]] bool holds(quint16 unit, quint32 memory, quint16 element) const;
    // The device refuses every read and write of this element.
    void refuse(quint16 unit, quint32 memory, quint16 element);

private:
    [[nodiscard]] static QByteArray key(quint16 unit, quint32 memory, quint16 element);

    QMap<QByteArray, QByteArray> m_presets;
    QSet<QByteArray> m_refused;
};
