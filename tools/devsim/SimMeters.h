#pragma once
// The meters a simulated device reports and how their values move. A meter
// block is a component of one of the device's memories (the unit word of the
// meter request: memory number, then the unit index). Its meters are
// numbered as the suite's forms bind them (see data/databases/README.md):
// meter m is the m-th instance of an element that has a `_Meter` parameter,
// elements in catalogue order and each element's instances channel by
// channel, which is the address order of those `_Meter` parameters. Its
// `_PeakHoldValue` is that meter's peak. What a meter measures comes from
// its element's name in the model's catalogue, so a model reports whatever
// meters its databases give it.
//
// Values move with the devices' clock alone, so that a test that steps the
// clock sees the same values every run: each channel (the parameter's x) has
// a level that swings slowly around a level of its own; gain reduction
// starts where that level passes the limiter threshold; a thermal meter
// follows the level a few seconds late. Each value lies inside its
// parameter's range, in the parameter's own units. A held meter reports the
// value it was given until it is released.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

enum class SimMeterKind {
    Level,
    GainReduction,
    Thermal,
    // Any other meter (line voltage, fan speed): steady near mid-range.
    Other,
};

struct SimMeter {
    SimMeterKind kind = SimMeterKind::Other;
    // The element instance the parameter belongs to.
    quint16 channel = 0;
    qint32 minimum = 0;
    qint32 maximum = 0;
};

// The kind of meter a catalogue parameter is, by its element's name; false
// for a parameter that is no meter. Only a `_Meter` parameter is one: the
// signal chains' detected levels and the peak-hold values are not (the peak
// travels with its meter), so that the numbering stays the forms'.
[[nodiscard]] bool simMeterKind(const QString& element, const QString& parameter, SimMeterKind& kind);

class SimMeters {
public:
    // Appends a meter to the block (unit word, component number).
    void addMeter(quint16 unit, quint32 block, const SimMeter& meter);
    [[nodiscard]] bool hasBlock(quint16 unit, quint32 block) const { return m_blocks.contains({unit, block}); }
    // Every block with meters (unit word, component), in that order, and the
    // meters of one.
    [[nodiscard]] QList<QPair<quint16, quint32>> blocks() const { return m_blocks.keys(); }
    [[nodiscard]] QList<SimMeter> meters(quint16 unit, quint32 block) const { return m_blocks.value({unit, block}); }
    // The block's (meter value, peak value) pairs at nowMs as the wire
    // carries them (16-bit words, signed values two's complement); empty for
    // a block without meters.
    [[nodiscard]] QList<QPair<quint16, quint16>> values(quint16 unit, quint32 block, qint64 nowMs) const;
    // Meter `meter` of the block reports value, as meter and as peak, until
    // released. False with the reason for a meter the block does not have or
    // a value outside its range.
    [[nodiscard]] bool hold(quint16 unit, quint32 block, int meter, qint32 value, QString& error);
    [[nodiscard]] bool release(quint16 unit, quint32 block, int meter, QString& error);

    // A moving meter's value at nowMs, and the highest of the last two
    // seconds, which its peak shows.
    [[nodiscard]] static qint32 valueAt(const SimMeter& meter, qint64 nowMs);
    [[nodiscard]] static qint32 peakAt(const SimMeter& meter, qint64 nowMs);

private:
    using Block = QPair<quint16, quint32>;
    [[nodiscard]] const SimMeter* find(quint16 unit, quint32 block, int meter, QString& error) const;

    QMap<Block, QList<SimMeter>> m_blocks;
    QMap<QPair<Block, int>, qint32> m_held;
};
