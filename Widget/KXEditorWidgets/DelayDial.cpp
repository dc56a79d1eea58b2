/*
 * Turns a delay in microseconds into knob positions, step sizes and sign pictures for the unit
 * held by the third sub-parameter. Descriptors, unit values and rate changes lead to setSubPrm,
 * which works out the minimum, the steps and the sign row from the figures that setPrmInfo stored.
 * calcIndex then measures the value against that adjusted range, so a new minimum can move the
 * knob while the value stays the same. knownUnit stands between the sub-parameter's value and the
 * tables indexed by unit.
 */
#include "DelayDial.h"

#include "DelayUnits.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kMilliseconds = 0;
constexpr int kSamples = 1;
constexpr int kMetres = 2;
constexpr int kFeet = 3;
constexpr int kDelayTypes = 3;

// Rows of the plain dials' sign pictures by delay type, for the units that
// use them (milliseconds, metres, feet); the others have none here.
constexpr int kSignRows[kDelayTypes][KXWidgets::kDelayUnitCount] = {
    {61, 62, 63, 64, 65, 66},
    {100, 101, 102, 103, 104, 105},
    {69, 70, 71, 72, 73, 74},
};
// The right marks in samples, by delay type; the left mark is shared.
const char* const kSampleSignMax[kDelayTypes] = {"DelayDialSignFs1Max.png", "DelayDialSignFs2Max.png",
                                                 "DelayDialSignFs3Max.png"};

// Checked before kSignRows is read, so the columns of samples, frames and beats are not used as
// plain sign rows.
bool usesPlainSigns(int unit)
{
    return unit == kMilliseconds || unit == kMetres || unit == kFeet;
}

bool isDelayType(int type)
{
    return type >= 0 && type < kDelayTypes;
}

KXPRM_VAL microseconds(DWORD value)
{
    KXPRM_VAL v{};
    v.type = KXPrmType::UInt32;
    v.value.u32 = value;
    return v;
}

} // namespace

KXEDelayDial::KXEDelayDial(QWidget* parent, const char* name) : KXEFsDial(parent, name) {}

KXEDelayDial::~KXEDelayDial() = default;

// A missing unit and one outside the table both come back as none, so a caller needs one test
// before it indexes by unit.
std::optional<int> KXEDelayDial::knownUnit() const
{
    const std::optional<int> unit = m_sub.unit();
    if (!unit || *unit < 0 || *unit >= KXWidgets::kDelayUnitCount)
        return std::nullopt;
    return unit;
}

void KXEDelayDial::setSubPrm()
{
    // Start from the stored descriptor figures, not from the current range, which an earlier call
    // has already snapped. Changing units back and forth therefore does not pile up rounding.
    DWORD minimum = m_delayMin;
    DWORD step = m_delayLineStep;
    if (const std::optional<int> unit = knownUnit()) {
        const int u = *unit;
        float factor = 0;
        KXWidgets::delayUnitFactor(u, &factor);
        // The table's factor for samples is a fixed 48000, so the host's rate has to replace it
        // before the steps and the minimum are worked out.
        if (u == kSamples)
            factor = float(fsType());
        if (usesPlainSigns(u) && isDelayType(m_delayType))
            setLowerSignIndex(kSignRows[m_delayType][u]);
        else if (u == kSamples)
            setLowerSignIndex(rateIndex());
        m_unitFactor = factor;
        int delta = 0;
        KXWidgets::delayStepDelta(u, factor, &delta);
        // The clamp comes before the cast, because a negative int would turn into a huge unsigned
        // step.
        step = DWORD(std::max(delta, 0));
        // The minimum on the nearest whole unit step.
        int steps = 0;
        int snapped = 0;
        // Converts to whole display steps and back. In milliseconds a step is 0.01 ms, so a
        // minimum of 1004 microseconds gives 100.4, rounds to 100 steps and returns as 1000.
        KXWidgets::realToStepValue(u, m_delayMin, factor, &steps);
        KXWidgets::realToStepIndex(u, DWORD(std::max(steps, 0)), factor, &snapped);
        minimum = DWORD(std::max(snapped, 0));
    }
    setMinPrmValue(microseconds(minimum));
    // The knob always reaches the descriptor's maximum exactly.
    setMaxPrmValue(microseconds(m_delayMax));
    setLineStepPrmValue(microseconds(step));
    setPageStepPrmValue(microseconds(step));
}

void KXEDelayDial::setFsType(int rate)
{
    // The rate goes in first, since setSubPrm reads it back for the sign row and the step in
    // samples.
    setRateIndex(rateIndexOf(rate));
    setSubPrm();
    repaintSign();
}

void KXEDelayDial::setDelayType(int type)
{
    // Stored unchecked; isDelayType tests it wherever it would index a table.
    m_delayType = type;
}

void KXEDelayDial::setNamedAddressList(const QString& list)
{
    m_sub.setAddressList(list, "KXEDelayDial");
}

void KXEDelayDial::setNamedAddress(const QString& address)
{
    if (address == namedAddress())
        return;
    // Compares the old address with the new one, so it must run before the base class replaces the
    // old. Going from "_0_7_0_0_4_" to "_0_7_0_0_4_2_" is five fields to six, and "2" is appended
    // to the sub-addresses.
    if (!namedAddress().isEmpty()) {
        const QStringList before = namedAddress().split(QLatin1Char('_'), Qt::SkipEmptyParts);
        const QStringList after = address.split(QLatin1Char('_'), Qt::SkipEmptyParts);
        if (before.size() == 5 && after.size() == 6)
            m_sub.appendField(after[5]);
    }
    KXEFsDial::setNamedAddress(address);
}

void KXEDelayDial::setPrmInfo(const QStringList& info)
{
    // The descriptor is parsed, not kept: the unit's range replaces its ends.
    CustomRangeControl::setPrmInfo(info);
    // Copied after parsing and before setSubPrm, which overwrites the range ends.
    m_delayMin = uintMinimum();
    m_delayMax = uintMaximum();
    m_delayLineStep = uintLineStep();
    setSubPrm();
    updateKnobPosition();
    update();
}

void KXEDelayDial::setPrmInfoList(const QStringList& list)
{
    const int index = m_sub.applyDescriptor(list, namedAddress());
    if (index < 0)
        return;
    if (index == DelaySubParameters::kUnitIndex)
        m_initialised = true;
    setSubPrm();
    updateKnobPosition();
    update();
}

void KXEDelayDial::setValueStr(const QStringList& info)
{
    if (info.isEmpty())
        return;
    if (info[0] == namedAddress()) {
        CustomRangeControl::setValueStr(info);
        if (updateKnobPosition())
            repaintKnob();
        return;
    }
    // False for a repeated value, so a host that sends the same unit again causes no new range and
    // no repaint.
    if (m_sub.applyValueStr(info)) {
        setSubPrm();
        // A new unit moves the range's minimum, and with it the knob.
        if (updateKnobPosition())
            repaintKnob();
        repaintSign();
    }
}

int KXEDelayDial::calcIndex() const
{
    // An empty range has to leave here, as the division below would otherwise be by zero.
    if (valueType() != int(KXPrmType::UInt32) || uintMaximum() <= uintMinimum())
        return -1;
    // 64 bits: 120 times a long delay passes 32.
    const std::uint64_t range = std::uint64_t{uintMaximum()} - uintMinimum();
    // Snapping can lift the minimum above the value, and the unsigned subtraction would then wrap;
    // such a value counts as the minimum.
    const std::uint64_t offset = std::uint64_t{std::max(uintValue(), uintMinimum())} - uintMinimum();
    const std::uint64_t product = std::uint64_t{kPositions} * offset;
    std::uint64_t position = product / range;
    // Rounds up above one half, while an exact half stays down. With a range of 240, an offset of
    // 3 gives 360 / 240, which is 1 with remainder 120, and the position stays 1.
    if (product % range > range / 2)
        ++position;
    return int(std::min<std::uint64_t>(position, kPositions));
}

// Frames and beats give an empty name, as do a missing unit and a delay type outside the tables.
QString KXEDelayDial::signMinImageName() const
{
    const std::optional<int> unit = knownUnit();
    if (!unit || !isDelayType(m_delayType))
        return QString();
    if (usesPlainSigns(*unit))
        return KXEBaseDial::signMinImageName();
    return *unit == kSamples ? QStringLiteral("DelayDialSignFs1-3Min.png") : QString();
}

QString KXEDelayDial::signMaxImageName() const
{
    const std::optional<int> unit = knownUnit();
    if (!unit || !isDelayType(m_delayType))
        return QString();
    if (usesPlainSigns(*unit))
        return KXEBaseDial::signMaxImageName();
    return *unit == kSamples ? QLatin1String(kSampleSignMax[m_delayType]) : QString();
}
