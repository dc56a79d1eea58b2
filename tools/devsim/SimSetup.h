#pragma once
// What a simulated device keeps for the setup commands beyond its parameter
// values: the identify state and the parameters whose writes or reads it
// refuses (a refused parameter is answered with status 0x80000000 and the
// value it still holds).

#include <QByteArray>
#include <QSet>

struct SimSetupState {
    // The identify state as last set by an identify command.
    quint16 identify = 0;
    // Parameter addresses (unit address and identifiers as sent).
    QSet<QByteArray> refusedWrites;
    QSet<QByteArray> refusedReads;
};

// A parameter address as the device keys it: the unit address, then the six
// identifiers, big-endian at their wire widths (32, 16, 16, 16, 16, 32).
[[nodiscard]] QByteArray simParameterAddress(quint16 unit, quint32 id0, quint16 id1, quint16 id2, quint16 id3,
                                             quint16 id4, quint32 id5);
