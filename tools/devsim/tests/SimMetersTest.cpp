// A device's meters move with its clock inside their ranges: the level swings
// per channel, gain reduction starts only above the limiter threshold, the
// thermal meter follows the level late; a held meter reports its value.

#include <SimDevice.h>
#include <SimMeters.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

constexpr quint16 kUnit = 0x0200;
constexpr quint32 kBlock = 4;

// Level, gain reduction and thermal of channel 0, a level of channel 1, a
// line voltage and a reduction counted down from 0.
const SimMeter kMeters[] = {
    {SimMeterKind::Level, 0, -805, 0},  {SimMeterKind::GainReduction, 0, 0, 300},
    {SimMeterKind::Thermal, 0, 0, 100}, {SimMeterKind::Level, 1, -805, 0},
    {SimMeterKind::Other, 0, 70, 270},  {SimMeterKind::GainReduction, 0, -300, 0},
};
constexpr int kMeterCount = int(std::size(kMeters));

SimMeters meters()
{
    SimMeters table;
    for (const SimMeter& meter : kMeters)
        table.addMeter(kUnit, kBlock, meter);
    return table;
}

// The (value, peak) pairs of one report, as the suite's meter manager reads them.
QList<QPair<qint16, qint16>> decode(const SimRecord& record)
{
    QList<QPair<qint16, qint16>> pairs;
    const QByteArray bytes = record.blocks.at(0).at(2).value;
    const auto word = [&](int at) { return qint16((quint8(bytes.at(at)) << 8) | quint8(bytes.at(at + 1))); };
    const int count = quint16(word(0));
    for (int i = 0; i < count && 2 + 4 * i + 3 < bytes.size(); ++i)
        pairs.append({word(2 + 4 * i), word(4 + 4 * i)});
    return pairs;
}

// A device with the meters above that streams the block every 100 ms.
struct StreamingDevice {
    StreamingDevice()
    {
        device.meters() = meters();
        SimRecord request;
        request.sequence = 5;
        request.command = 0x8010;
        request.commandClass = 0x03;
        request.blocks = {{SimParam::u32(259200000), SimParam::u32(100), SimParam::u16(kUnit), SimParam::u32(kBlock)}};
        device.handle(request, SimTransport::Tcp, 0, deviations);
    }
    // The report due at nowMs; empty when none is.
    QList<QPair<qint16, qint16>> at(qint64 nowMs)
    {
        const QList<SimRecord> due = device.dueMeterRecords(nowMs);
        return due.isEmpty() ? QList<QPair<qint16, qint16>>() : decode(due.first());
    }

    SimDevice device{SimDeviceProfile::numbered(0, 0x7F00000A)};
    QStringList deviations;
};

} // namespace

TEST(SimMeters, TellsMetersAndTheirKindByTheCatalogueNames)
{
    struct Case {
        const char* element;
        const char* parameter;
        bool meter;
        SimMeterKind kind;
    };
    const Case cases[] = {
        {"ThermalMeter", "_Meter", true, SimMeterKind::Thermal},
        {"InputLevelMeter", "_Meter", true, SimMeterKind::Level},
        {"OutputLevelMeter", "_Meter", true, SimMeterKind::Level},
        {"GainReductionMeter", "_Meter", true, SimMeterKind::GainReduction},
        {"LineVoltage", "_Meter", true, SimMeterKind::Other},
        {"FanSpeedMeter", "_Meter", true, SimMeterKind::Other},
        // Only a "_Meter" is a meter, as the forms number them: the peak
        // travels with its meter, and the signal chains' detected levels,
        // settings and other reports are none.
        {"ThermalMeter", "_PeakHoldValue", false, SimMeterKind::Other},
        {"AnalogInputSignalChain", "_DetectedLevel", false, SimMeterKind::Other},
        {"OutputSignalChain", "_HF_DetectedLevel", false, SimMeterKind::Other},
        {"Limiter", "_GainReduction", false, SimMeterKind::Other},
        {"Output", "Mute", false, SimMeterKind::Other},
        {"Input", "_MeterSelect", false, SimMeterKind::Other},
        {"InputLevelMeter", "_meter", false, SimMeterKind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + "/" + c.parameter);
        SimMeterKind kind = SimMeterKind::Other;
        ASSERT_EQ(simMeterKind(QString::fromLatin1(c.element), QString::fromLatin1(c.parameter), kind), c.meter);
        if (c.meter)
            EXPECT_EQ(kind, c.kind);
    }
}

TEST(SimMeters, ValuesMoveWithTheClockInsideTheirRanges)
{
    StreamingDevice streaming;
    StreamingDevice again;
    std::set<qint16> levels;
    bool reducedBelowThreshold = false;
    bool reducedAbove = false;
    bool otherLevelDiffers = false;
    const qint16 threshold = qint16(-805 + std::lround(0.85 * 805));
    QList<QPair<qint64, QList<QPair<qint16, qint16>>>> reports;
    for (qint64 now = 0; now <= 16000; now += 100) {
        const QList<QPair<qint16, qint16>> report = streaming.at(now);
        ASSERT_EQ(report.size(), kMeterCount) << now;
        EXPECT_EQ(again.at(now), report) << "the same clock gives the same values";
        for (int m = 0; m < kMeterCount; ++m) {
            EXPECT_GE(report.at(m).first, kMeters[m].minimum) << m << " at " << now;
            EXPECT_LE(report.at(m).first, kMeters[m].maximum) << m << " at " << now;
            // A peak shows at least the value, in the direction of the range.
            if (kMeters[m].maximum <= 0 && kMeters[m].kind == SimMeterKind::GainReduction)
                EXPECT_LE(report.at(m).second, report.at(m).first);
            else
                EXPECT_GE(report.at(m).second, report.at(m).first);
        }
        const qint16 level = report.at(0).first;
        levels.insert(level);
        if (level < threshold - 1 && report.at(1).first != 0)
            reducedBelowThreshold = true;
        if (level > threshold + 5 && report.at(1).first > 0) {
            reducedAbove = true;
            EXPECT_EQ(report.at(5).first, -report.at(1).first) << "a reduction counted down from 0 mirrors it";
        }
        otherLevelDiffers |= report.at(3).first != level;
        reports.append({now, report});
    }
    EXPECT_GT(levels.size(), size_t(30)) << "the level moves";
    EXPECT_FALSE(reducedBelowThreshold);
    EXPECT_TRUE(reducedAbove);
    EXPECT_TRUE(otherLevelDiffers) << "each channel has a level of its own";

    // The heat follows the level some seconds later: its highest point comes
    // after the level's.
    const auto highest = [&](int meter, qint64 from, qint64 to) {
        qint64 when = -1;
        qint16 best = std::numeric_limits<qint16>::min();
        for (const auto& [now, report] : std::as_const(reports)) {
            if (now >= from && now < to && report.at(meter).first > best) {
                best = report.at(meter).first;
                when = now;
            }
        }
        return when;
    };
    const qint64 levelTop = highest(0, 0, 8000);
    const qint64 thermalTop = highest(2, levelTop, levelTop + 8000);
    EXPECT_GE(thermalTop - levelTop, 2000);
    EXPECT_LE(thermalTop - levelTop, 4000);
    const QList<QPair<qint16, qint16>> first = reports.first().second;
    const QList<QPair<qint16, qint16>> later = reports.at(30).second;
    EXPECT_NE(first.at(4).first, later.at(4).first) << "the line voltage drifts too";
    EXPECT_EQ(streaming.deviations, QStringList());
}

TEST(SimMeters, AHeldMeterReportsItsValueUntilReleased)
{
    StreamingDevice streaming;
    QString error;
    ASSERT_TRUE(streaming.device.meters().hold(kUnit, kBlock, 0, -30, error)) << qPrintable(error);
    for (const qint64 now : {0, 1000, 5000}) {
        const QList<QPair<qint16, qint16>> report = streaming.at(now);
        ASSERT_EQ(report.size(), kMeterCount);
        EXPECT_EQ(report.at(0), (QPair<qint16, qint16>(-30, -30))) << now;
        EXPECT_NE(report.at(3).first, -30) << "the other meters move on";
    }
    ASSERT_TRUE(streaming.device.meters().release(kUnit, kBlock, 0, error));
    EXPECT_NE(streaming.at(6000).at(0).first, -30);

    struct Bad {
        quint16 unit;
        quint32 block;
        int meter;
        qint32 value;
        const char* error;
    };
    const Bad bad[] = {
        {kUnit, kBlock, 0, 1, "the meter's range is -805 to 0"},
        {kUnit, kBlock, 0, -806, "the meter's range is -805 to 0"},
        {kUnit, kBlock, kMeterCount, 0, "component 4 has meters 0 to 5"},
        {kUnit, kBlock, -1, 0, "component 4 has meters 0 to 5"},
        {kUnit, kBlock + 1, 0, 0, "memory 2 has no meters in component 5"},
        {0x0300, kBlock, 0, 0, "memory 3 has no meters in component 4"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.error);
        error.clear();
        SimMeters table = meters();
        EXPECT_FALSE(table.hold(b.unit, b.block, b.meter, b.value, error));
        EXPECT_EQ(error, QString::fromLatin1(b.error));
        EXPECT_EQ(table.values(kUnit, kBlock, 0), meters().values(kUnit, kBlock, 0)) << "nothing is held";
    }
    EXPECT_FALSE(streaming.device.meters().release(kUnit, kBlock + 1, 0, error));
    EXPECT_EQ(streaming.deviations, QStringList());
}

TEST(SimMeters, ABlockWithoutMetersKeepsTheFixedReport)
{
    // A device plays no model's meters for a block it does not have, and
    // values a test fixes win over the moving ones.
    StreamingDevice streaming;
    SimRecord request;
    request.command = 0x8010;
    request.commandClass = 0x03;
    request.blocks = {{SimParam::u32(1000), SimParam::u32(100), SimParam::u16(kUnit), SimParam::u32(kBlock + 1)}};
    streaming.device.handle(request, SimTransport::Tcp, 0, streaming.deviations);
    const QList<SimRecord> due = streaming.device.dueMeterRecords(0);
    ASSERT_EQ(due.size(), 2);
    EXPECT_EQ(decode(due.at(1)), (QList<QPair<qint16, qint16>>{{0, 0}, {0, 0}}));
    streaming.device.setMeterValues({{7, 8}});
    EXPECT_EQ(decode(streaming.device.dueMeterRecords(100).first()), (QList<QPair<qint16, qint16>>{{7, 8}}));
}
