#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QPair>
#include <QString>

// What a simulated device keeps of its clock and of the commands that take
// one request and one answer: the battery, the peak-hold reset, the
// calibration, the fault output and the component presets.
struct SimOneStepState {
    // The clock as last set (date and time on the device's own scale, no
    // zone) and the simulator's time then; it runs on from there. Until set
    // it shows the host's local time.
    QDateTime clockSet;
    qint64 clockSetAtMs = -1;
    int clockWrites = 0;
    // The daylight-saving rule: on/off, the start and end points as the
    // device keeps them (six 16-bit words each, big-endian) and the offset
    // in minutes.
    quint8 dstEnable = 0;
    QByteArray dstStart;
    QByteArray dstEnd;
    qint16 dstOffset = 0;
    int dstWrites = 0;

    // The word after "BATTERY=" in the battery answer.
    QString battery = QStringLiteral("FULL");
    int peakHoldResets = 0;
    // Device index -> the calibration value of a calibration under way.
    QMap<quint8, quint8> calibrating;
    int faultOutputs = 0;
    // (unit address, component number) -> the preset data the component
    // took last.
    QMap<QPair<quint16, quint32>, QByteArray> componentPresets;
};
