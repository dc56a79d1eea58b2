/*
 * Gives each lamp its address control and works out the state of the two lamps that follow a meter
 * value. The host pushes meter values and online flags in through the setters, which store them
 * and ask for a repaint. The status() methods here keep no copy of the state but derive it afresh
 * from the stored values, and the redundant lamp's look() turns the result into a text and two
 * colours. A setter therefore has to store its value before it calls update().
 */
#include "Lamp.h"

namespace {

// Meter values are the device's 16-bit meter words widened to int.
constexpr int kMeterBits = 0xFFFF;

} // namespace

// ---- KXELamp -----------------------------------------------------------------------

KXELamp::KXELamp(QWidget* parent, const char* name) : KXEBaseLamp(parent, name)
{
    m_pMultiControl = std::make_unique<KXEMultiAddressControl>(this);
}

void KXELamp::openProperty()
{
    openLampProperty(PropertyKind::Lamp);
}

// ---- KXEGroupLamp ------------------------------------------------------------------

KXEGroupLamp::KXEGroupLamp(QWidget* parent, const char* name) : KXEBaseGroupLamp(parent, name)
{
    m_pMultiControl = std::make_unique<KXEGroupAddressControl>(this);
}

void KXEGroupLamp::openProperty()
{
    openLampProperty(PropertyKind::GroupLamp);
}

// ---- KXELampMeter ------------------------------------------------------------------

KXELampMeter::KXELampMeter(QWidget* parent, const char* name) : KXELamp(parent, name)
{
    // A virtual call from a constructor runs this class's version, even when a derived class
    // overrides the slot.
    setMeterValue(0);
}

void KXELampMeter::setMeterValue(int v)
{
    // Read before the write so that an unchanged value costs no repaint. Only the low 16 bits
    // count: 0x10005 is taken as 5, and 0x10000 as 0, which turns the lamp off.
    const int old = value();
    // The lamp's own range takes no description and stays 0 to 99; it
    // reports nothing, so the value is set directly.
    directSetValue(v == kNoMeterValue ? 0 : (v & kMeterBits));
    if (value() != old && isVisible())
        update();
}

void KXELampMeter::setPeakValue(int v)
{
    m_peakValue = v;
}

int KXELampMeter::status() const
{
    return value() != 0 ? kOn : kOff;
}

void KXELampMeter::setNamedAddress(const QString& address)
{
    KXELamp::setNamedAddress(address);
    updateMask();
}

// ---- KXERedundantLamp --------------------------------------------------------------

KXERedundantLamp::KXERedundantLamp(QWidget* parent, const char* name) : KXELamp(parent, name) {}

void KXERedundantLamp::setPrmInfoList(const QStringList& list)
{
    KXELamp::setPrmInfoList(list);
    // Address 0 carries the meter and never gets a description of its own
    // from the host; it joins as soon as the first parameter does.
    bool ok = false;
    // The empty test has to come first, as at(0) needs an element. A first entry of "1" passes;
    // "2", or a text that is no number, leaves address 0 as it is.
    if (!list.isEmpty() && list.at(0).toInt(&ok) == 1 && ok)
        m_pMultiControl->setPrmInfo(zeroOrOneDescription());
}

void KXERedundantLamp::setMeterValue(int v)
{
    CustomRangeControl* meter = addressControl(0);
    if (!meter)
        return;
    const int old = meter->value();
    // With address 0 as a 0-or-1 value, a meter word of 500 is clamped to 1 and only 0 leaves it
    // at the bottom, which is all that status() asks of it.
    meter->directSetValue(v == kNoMeterValue ? meter->minValue() : (v & kMeterBits));
    if (meter->value() != old && isVisible())
        update();
}

void KXERedundantLamp::setPeakValue(int v)
{
    m_peakValue = v;
}

void KXERedundantLamp::setOnline(int state)
{
    setOnlineFlag(state);
    update();
}

// The first test that fails decides, so the order matters. With addresses 1 and 2 above their
// bottom, the online flag at 3 and the meter at its bottom, address 3 chooses: below its top gives
// Back, at its top or missing gives Over. With the flag at any other value the same addresses give
// Ok.
int KXERedundantLamp::status() const
{
    // Device states of the online flag; 3 is online with editing.
    constexpr int kOnline = 3;
    const CustomRangeControl* primary = addressControl(1);
    if (!primary || primary->isAtBottom())
        return Analog;
    const CustomRangeControl* secondary = addressControl(2);
    if (!secondary || secondary->isAtBottom())
        return Off;
    if (onlineFlag() != kOnline)
        return Ok;
    const CustomRangeControl* meter = addressControl(0);
    if (!meter || !meter->isAtBottom())
        return Ok;
    const CustomRangeControl* backup = addressControl(3);
    if (backup && !backup->isAtTop())
        return Back;
    return Over;
}

KXEBaseLamp::Look KXERedundantLamp::look() const
{
    switch (status()) {
    case Analog:
        return {QStringLiteral("Ana"), disableTextColor(), disableBackgroundColor()};
    case Off:
        return {QStringLiteral("OFF"), disableTextColor(), disableBackgroundColor()};
    case Ok:
        return {QStringLiteral("OK"), offTextColor(), offBackgroundColor()};
    case Over:
        return {QStringLiteral("Over"), onTextColor(), onBackgroundColor()};
    case Back:
        return {QStringLiteral("Back"), onTextColor(), onBackgroundColor()};
    default:
        return {};
    }
}

void KXERedundantLamp::openProperty()
{
    openLampProperty(PropertyKind::RedundantLamp);
}
