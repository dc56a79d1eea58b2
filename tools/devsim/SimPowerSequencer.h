#pragma once
// A device's power sequencer as its parameters show it. The device keeps its
// power line number and its power-on delay (seconds) as 16-bit parameters;
// switching its power on (the power switch going from 0 to another value)
// starts its sequence: the execution parameter becomes 1 and the device
// announces it unasked, and once the delay has passed it becomes 0 and is
// announced again. Addresses are the unit address and the six identifiers as
// sent (simParameterAddress).

#include "SimWire.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

struct SimPowerSequencerProfile {
    QByteArray powerSwitch;
    QByteArray execution;
    QByteArray lineNumber;
    QByteArray powerOnDelay;

    // A device without a power switch address has no power sequencer.
    [[nodiscard]] bool present() const { return !powerSwitch.isEmpty(); }
};

class SimPowerSequencer {
public:
    using Values = QMap<QByteArray, QPair<quint16, QByteArray>>;

    explicit SimPowerSequencer(const SimPowerSequencerProfile& profile) : m_profile(profile) {}

    // After a parameter command the device answered with answers: a line
    // number or delay written other than as a 16-bit value is refused (the
    // device keeps what it held, before) and recorded as a deviation; a power
    // switch turned on starts the sequence at nowMs.
    void review(const SimRecord& request, QList<SimBlock>& answers, const Values& before, Values& values, qint64 nowMs,
                const QString& origin, QStringList& deviations);
    // The execution changes due at nowMs, as the blocks of unasked parameter
    // messages (class 0x01, sub-class 0x00).
    [[nodiscard]] QList<SimBlock> due(qint64 nowMs, Values& values);
    // When the running sequence ends; -1 when none runs.
    [[nodiscard]] qint64 nextDue() const;
    [[nodiscard]] int runs() const { return m_runs; }

private:
    SimPowerSequencerProfile m_profile;
    QList<QPair<qint64, quint16>> m_pending; // time and execution value to announce
    int m_runs = 0;
};
