/*
 * Shows a delay kept in microseconds as a number in the chosen unit, and turns typed text back
 * into microseconds. Both directions go through whole display steps and share m_unitFactor, which
 * setSubPrm(int) sets along with the steps and range ends. Descriptors, rate changes and new unit
 * values therefore run setSubPrm before the box is redrawn. The raw range ends are kept apart, so
 * that each new unit is snapped from the descriptor's figures.
 */
#include "DelayNumberBox.h"

#include "DelayUnits.h"

#include <QRegularExpression>

namespace {

// formatDelayValue's text.
constexpr int kDelayBoxTextSize = 100;

KXPRM_VAL uintValueOf(DWORD v)
{
    KXPRM_VAL value{};
    value.type = KXPrmType::UInt32;
    value.value.u32 = v;
    return value;
}

// A delay snapped to the unit's display grid; unchanged when the unit
// cannot convert it.
DWORD snapped(int unit, DWORD microseconds, float factor)
{
    // At 48000 samples per second, 1010 microseconds is 48.48 samples, rounds to 48 and comes back
    // as 1000.
    int steps = 0;
    int back = 0;
    if (KXWidgets::realToStepValue(unit, microseconds, factor, &steps) != S_OK
        || KXWidgets::realToStepIndex(unit, DWORD(steps), factor, &back) != S_OK)
        return microseconds;
    return DWORD(back);
}

} // namespace

KXEDelayNumberBox::KXEDelayNumberBox(QWidget* parent, const char* name) : KXENumberBox(parent, name) {}

KXEDelayNumberBox::~KXEDelayNumberBox() = default;

// The code starts at -1, which maps to 48000, so the box has a usable rate before the host sets
// one.
int KXEDelayNumberBox::fsType() const
{
    return KXWidgets::sampleRateOfCode(m_fsCode);
}

const CustomRangeControl* KXEDelayNumberBox::subRange(int index) const
{
    return m_sub.range(index);
}

// The sub-parameter's value is passed on without a range check; the conversion functions refuse an
// unknown unit, -1 included, with an error result.
int KXEDelayNumberBox::unit() const
{
    if (m_scaleType != Auto)
        return m_scaleType;
    return m_sub.unit().value_or(-1);
}

void KXEDelayNumberBox::setNamedAddressList(const QString& list)
{
    m_sub.setAddressList(list, "KXEDelayNumberBox");
}

void KXEDelayNumberBox::setNamedAddress(const QString& address)
{
    if (address == namedAddress())
        return;
    if (!namedAddress().isEmpty()) {
        const QStringList current = namedAddress().split(QLatin1Char('_'), Qt::SkipEmptyParts);
        const QStringList next = address.split(QLatin1Char('_'), Qt::SkipEmptyParts);
        // A box copied to another channel: the sub-addresses take the
        // channel part that the new address adds.
        if (current.size() == 5 && next.size() == 6)
            m_sub.appendField(next[5]);
    }
    KXENumberBox::setNamedAddress(address);
}

void KXEDelayNumberBox::setPrmInfoList(const QStringList& list)
{
    const int index = m_sub.applyDescriptor(list, namedAddress());
    if (index < 0)
        return;
    if (index == kUnitIndex)
        m_initialised = true;
    setSubPrm();
    if (isVisible())
        update();
}

void KXEDelayNumberBox::setPrmInfo(const QStringList& info)
{
    KXENumberBox::setPrmInfo(info);
    // Saved before setSubPrm puts snapped ends in their place; later unit changes start again from
    // these two.
    m_rawMinimum = uintMinimum();
    m_rawMaximum = uintMaximum();
    setSubPrm();
    if (isVisible())
        update();
}

void KXEDelayNumberBox::setValueStr(const QStringList& info)
{
    if (info.isEmpty())
        return;
    // The box's own value goes to the base class and leaves the unit alone. Other addresses are
    // offered to the sub-parameters, and the range is reworked when one of them takes a new value.
    if (info[0] == namedAddress()) {
        KXENumberBox::setValueStr(info);
        return;
    }
    if (m_sub.applyValueStr(info)) {
        setSubPrm();
        update();
    }
}

void KXEDelayNumberBox::setFsType(int rate)
{
    m_fsCode = KXWidgets::sampleRateCode(rate);
    setSubPrm();
    update();
}

void KXEDelayNumberBox::setScaleType(ScaleType type)
{
    if (type == m_scaleType)
        return;
    m_scaleType = type;
    if (type != Auto)
        setSubPrm(type);
    update();
}

void KXEDelayNumberBox::setSubPrm(int unit)
{
    // Without an address list there are no ranges, and the descriptor's own range and steps stay
    // in force, even with a fixed scale type.
    if (!m_sub.range(0))
        return;
    float factor = 0;
    // Samples take the rate in use, not the table's fixed 48000. An unknown unit returns before
    // the factor or the range is touched.
    if (unit == Sample)
        factor = float(fsType());
    else if (KXWidgets::delayUnitFactor(unit, &factor) != S_OK)
        return;
    m_unitFactor = factor;
    int delta = 0;
    // In metres one step is 0.1 m, which at 343.59 m per second makes 291 microseconds.
    if (KXWidgets::delayStepDelta(unit, factor, &delta) == S_OK && m_uintRange) {
        // One arrow or page step is one display step of the unit.
        m_uintRange->lineStep = DWORD(delta);
        m_uintRange->pageStep = DWORD(delta);
    }
    setMinPrmValue(uintValueOf(snapped(unit, m_rawMinimum, factor)));
    setMaxPrmValue(uintValueOf(snapped(unit, m_rawMaximum, factor)));
}

void KXEDelayNumberBox::setSubPrm()
{
    if (m_scaleType != Auto) {
        setSubPrm(m_scaleType);
    } else if (m_sub.range(0)) {
        const int u = unit();
        if (u >= 0)
            setSubPrm(u);
    }
    // The true maximum stays reachable, on the grid or not.
    if (valueType() == int(KXPrmType::UInt32))
        setMaxPrmValue(uintValueOf(m_rawMaximum));
}

QString KXEDelayNumberBox::viewText() const
{
    if (valueType() != int(KXPrmType::UInt32) || !m_sub.range(0))
        return QString();
    // Rounds to whole steps first, then prints them: 1500 microseconds in milliseconds is 150
    // steps and reads "1.50". Without a usable unit the text is empty.
    int steps = 0;
    char text[kDelayBoxTextSize] = {};
    if (KXWidgets::realToStepValue(unit(), uintValue(), m_unitFactor, &steps) != S_OK
        || KXWidgets::formatDelayValue(unit(), DWORD(steps), text, kDelayBoxTextSize) != S_OK)
        return QString();
    return QString::fromLatin1(text);
}

void KXEDelayNumberBox::setValueFromText(const QString& text)
{
    const int u = unit();
    double resolution = 0;
    if (KXWidgets::delayUnitResolution(u, &resolution) != S_OK)
        return;
    // Takes the leading number and drops the rest, so "12.5 ms" yields "12.5". Text that starts
    // with a sign or a letter yields an empty match, fails to convert, and nothing is sent.
    static const QRegularExpression number(QStringLiteral("^(\\d*\\.?\\d*)"));
    const QString taken = number.match(text.trimmed()).captured(1);
    bool ok = false;
    DWORD steps = 0;
    if (taken.contains(QLatin1Char('.'))) {
        const double x = taken.toDouble(&ok);
        // A fraction is rounded to the nearest step: "1.25" in metres is 12.5 steps and becomes
        // 13, or 1.3 m. Whole numbers below need no rounding, since the resolutions are whole.
        steps = DWORD(x * resolution + 0.5);
    } else {
        const uint n = taken.toUInt(&ok);
        steps = DWORD(n * resolution);
    }
    if (!ok)
        return;
    int microseconds = 0;
    if (KXWidgets::realToStepIndex(u, steps, m_unitFactor, &microseconds) != S_OK)
        return;
    // Passes the converted delay on as a value in microseconds; the box's own value is not
    // assigned here.
    notifyValueChanged(uintValueOf(DWORD(microseconds)));
}
