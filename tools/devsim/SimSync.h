#pragma once
// What a device answers while the suite synchronises with it: the sync mode
// of each unit (0x00, 0x04), set for several units in one command and
// answered unit by unit, and the reads of its settings (0x01, 0x00 with the
// read code), several addresses in one command, each answered on its own.

#include "SimWire.h"

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QStringList>

class SimSync {
public:
    // One answer per block [u8 unit index, u8 mode]: the status, the index
    // and the mode. What a device would not accept goes to deviations, each
    // line starting with origin.
    [[nodiscard]] QList<SimBlock> syncMode(const SimRecord& request, const QString& origin, QStringList& deviations);
    // The mode a unit was last put into; 0 (normal) when never.
    [[nodiscard]] quint8 mode(quint8 unitIndex) const { return m_modes.value(unitIndex, 0); }

private:
    QMap<quint8, quint8> m_modes;
};
