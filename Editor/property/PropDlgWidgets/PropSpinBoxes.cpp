/*
 * Integer spin boxes that show and read their value as text in other units. Display goes through
 * textFromValue; confirmed text comes back through valueFromText, which strips prefix and suffix
 * before a PropText function parses it. A resulting change reaches the virtual valueChange, where
 * the step and limit boxes may set a corrected value and so run it again. CBaseSpinBox then
 * reports what differs from m_lastValue.
 */
#include "PropSpinBoxes.h"

#include "PropReport.h"
#include "PropValueText.h"

#include <cstdlib>

namespace {

PropText::Range rangeOf(const QSpinBox* box)
{
    return {box->minimum(), box->maximum()};
}

} // namespace

// Goes up from half a step: with step 10, 14 has remainder 4 and gives 10, while 15 has remainder
// 5 and gives 20. A multiple of the step must come back unchanged, because the valueChange of the
// step controls sets the value again whenever rounding alters it.
int roundToLineStep(int value, int lineStep)
{
    // A step of 0 would divide by zero below.
    const int s = std::max(lineStep, 1);
    const int remainder = value % s;
    // A remainder of 0 stays: with step 1 every value is on the step.
    return (value / s) * s + (remainder != 0 && remainder >= std::abs(s / 2) ? s : 0);
}

// ---- CBaseSpinBox ------------------------------------------------------------------------------------

CBaseSpinBox::CBaseSpinBox(QWidget* parent, const char* name) : QSpinBox(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // Typed text is read when the user confirms it, not on every key.
    setKeyboardTracking(false);
    connect(this, &QSpinBox::valueChanged, this, [this](int value) { valueChange(value); });
}

CBaseSpinBox::~CBaseSpinBox() = default;

// Accepts any text, since QSpinBox's own check would turn down decimal points and words before
// valueFromText could read them.
QValidator::State CBaseSpinBox::validate(QString&, int&) const
{
    return QValidator::Acceptable;
}

void CBaseSpinBox::setBoundValue(int value)
{
    // Must precede setValue, which emits valueChanged before it returns; valueChange then finds
    // the two equal and stays quiet.
    m_lastValue = value;
    setValue(value);
}

void CBaseSpinBox::valueChange(int value)
{
    if (value == m_lastValue)
        return;
    reportToPropDlg(this, value);
}

// Takes off the prefix and the suffix once each if they are there, so with the suffix dBu both
// "4.0dBu" and a bare "4.0" give "4.0".
QString CBaseSpinBox::strippedText(const QString& text) const
{
    QString t = text;
    if (!prefix().isEmpty() && t.startsWith(prefix()))
        t.remove(0, prefix().size());
    if (!suffix().isEmpty() && t.endsWith(suffix()))
        t.chop(suffix().size());
    return t.trimmed();
}

// ---- levels ----------------------------------------------------------------------------------------------

CFloatSpinBox::CFloatSpinBox(QWidget* parent, const char* name) : CBaseSpinBox(parent, name) {}
CFloatSpinBox::~CFloatSpinBox() = default;

QString CFloatSpinBox::textFromValue(int value) const
{
    return PropText::decimalText(value, m_scale);
}

int CFloatSpinBox::valueFromText(const QString& text) const
{
    return parsedOrKept(PropText::decimalValue(strippedText(text), m_scale));
}

CUnitSpinBox::CUnitSpinBox(PropText::LevelUnits units, int unitMode, QWidget* parent, const char* name)
    : CFloatSpinBox(parent, name), m_unitMode(unitMode), m_units(units)
{
}
CUnitSpinBox::~CUnitSpinBox() = default;

void CUnitSpinBox::setUnitMode(int mode)
{
    if (mode == m_unitMode)
        return;
    // The mode changes before the suffix because setSuffix redraws the text, and textFromValue
    // picks the unit by m_unitMode. When the mode has no suffix of its own, the old one stays and
    // nothing is redrawn here.
    m_unitMode = mode;
    if (const auto suffix = PropText::unitSuffix(m_units, mode))
        setSuffix(*suffix);
}

CDBUSpinBox::CDBUSpinBox(QWidget* parent, const char* name) : CUnitSpinBox(PropText::LevelUnits::DBu, 1, parent, name)
{
    // The box starts in mode 1, for which setUnitMode(1) would return early, so the suffix is set
    // here.
    setSuffix(QStringLiteral("dBu"));
}
CDBUSpinBox::~CDBUSpinBox() = default;

QString CDBUSpinBox::textFromValue(int value) const
{
    // Mode 0 shows volts and any other mode the scaled decimal; valueFromText makes the same
    // choice, so typed text is read in the unit shown.
    if (m_unitMode == 0)
        return PropText::dbuVoltsText(value, rangeOf(this));
    return CFloatSpinBox::textFromValue(value);
}

int CDBUSpinBox::valueFromText(const QString& text) const
{
    if (m_unitMode == 0)
        return parsedOrKept(PropText::dbuFromVoltsText(strippedText(text), rangeOf(this)));
    return CFloatSpinBox::valueFromText(text);
}

CDBFSSpinBox::CDBFSSpinBox(QWidget* parent, const char* name)
    : CUnitSpinBox(PropText::LevelUnits::DBfs, 2, parent, name)
{
}
CDBFSSpinBox::~CDBFSSpinBox() = default;

// An offset leaves the box's value alone and is not reported; it enters only the texts of modes 0
// and 1.
void CDBFSSpinBox::setOffsetOrValue(int value, bool asOffset)
{
    if (!asOffset) {
        setBoundValue(value);
        return;
    }
    m_offset = value;
    // Setting the suffix redraws the text with the new offset.
    setSuffix(suffix());
}

QString CDBFSSpinBox::textFromValue(int value) const
{
    switch (m_unitMode) {
    case 2:
        return CFloatSpinBox::textFromValue(value);
    case 1:
        return PropText::dbfsDbuText(value, rangeOf(this), m_offset);
    case 0:
        return PropText::dbfsVoltsText(value, rangeOf(this), m_offset);
    // An unknown mode shows no number, and valueFromText answers 0 for it.
    default:
        return QString();
    }
}

int CDBFSSpinBox::valueFromText(const QString& text) const
{
    switch (m_unitMode) {
    case 2:
        return CFloatSpinBox::valueFromText(text);
    case 1:
        return parsedOrKept(PropText::dbfsFromDbuText(strippedText(text), rangeOf(this), m_offset));
    case 0:
        return parsedOrKept(PropText::dbfsFromVoltsText(strippedText(text), rangeOf(this), m_offset));
    default:
        return 0;
    }
}

CVSpinBox::CVSpinBox(QWidget* parent, const char* name) : CUnitSpinBox(PropText::LevelUnits::Volts, 0, parent, name) {}
CVSpinBox::~CVSpinBox() = default;

QString CVSpinBox::textFromValue(int value) const
{
    if (m_unitMode == 1)
        return PropText::voltDbuText(value, rangeOf(this));
    return CFloatSpinBox::textFromValue(value);
}

int CVSpinBox::valueFromText(const QString& text) const
{
    if (m_unitMode == 1)
        return parsedOrKept(PropText::voltFromDbuText(strippedText(text), rangeOf(this)));
    return CFloatSpinBox::valueFromText(text);
}

// ---- steps and limits ------------------------------------------------------------------------------------

CStepSpinBox::CStepSpinBox(QWidget* parent, const char* name) : CBaseSpinBox(parent, name) {}
CStepSpinBox::~CStepSpinBox() = default;

// QSpinBox::setValue is not virtual, so this rounding applies only to calls made on a CStepSpinBox
// as such; valueChange catches the others.
void CStepSpinBox::setValue(int value)
{
    QSpinBox::setValue(roundToLineStep(value, singleStep()));
}

void CStepSpinBox::valueChange(int value)
{
    // Whatever set the value (the dialog, a step, typed text), it ends on the
    // line step; the rounded value comes back through here.
    const int rounded = roundToLineStep(value, singleStep());
    if (rounded != value) {
        QSpinBox::setValue(rounded);
        // The nested call has already dealt with the rounded value; going on would report the
        // unrounded one.
        return;
    }
    CBaseSpinBox::valueChange(value);
}

CLimitSpinBox::CLimitSpinBox(bool upper, QWidget* parent, const char* name) : CBaseSpinBox(parent, name), m_upper(upper)
{
}
CLimitSpinBox::~CLimitSpinBox() = default;

void CLimitSpinBox::setScale(int scale)
{
    if (scale > 0)
        m_scale = scale;
}

void CLimitSpinBox::valueChange(int value)
{
    // A value from the dialog skips the limit, as the partner may still hold its old one. When a
    // pair moves from 10 and 20 to 30 and 40, lower end first, limiting would pull the 30 back to
    // 20.
    if (value == m_lastValue)
        return;
    if (m_partner) {
        const int limited = m_upper ? std::max(value, m_partner->value()) : std::min(value, m_partner->value());
        if (limited != value) {
            setValue(limited);
            return;
        }
    }
    CBaseSpinBox::valueChange(value);
}

QString CLimitSpinBox::textFromValue(int value) const
{
    return PropText::decimalText(value, m_scale);
}

int CLimitSpinBox::valueFromText(const QString& text) const
{
    // The edit hands over its whole text: the unit (an impedance's ohm
    // sign) is no part of the number.
    return parsedOrKept(PropText::decimalValue(strippedText(text), m_scale));
}

// ---- the other units -------------------------------------------------------------------------------------

namespace {

// Each rule pairs the function that writes a value with the one that reads it back. The lambdas
// drop the line step, which only the threshold's reader takes.
constexpr SpinTextRule kQualRule{&PropText::qText, [](const QString& text, int) { return PropText::qValue(text); }};
constexpr SpinTextRule kHzRule{&PropText::hzText, [](const QString& text, int) { return PropText::hzValue(text); }};
constexpr SpinTextRule kFreqRule{&PropText::freqStepValueText,
                                 [](const QString& text, int) { return PropText::parseFreqText(text); }};
constexpr SpinTextRule kReleaseRule{&PropText::releaseText,
                                    [](const QString& text, int) { return PropText::releaseValue(text); }};
constexpr SpinTextRule kThresholdRule{&PropText::thresholdText, &PropText::thresholdValue};

} // namespace

CRuleSpinBox::CRuleSpinBox(const SpinTextRule& rule, QWidget* parent, const char* name)
    : CBaseSpinBox(parent, name), m_rule(rule)
{
}
CRuleSpinBox::~CRuleSpinBox() = default;

QString CRuleSpinBox::textFromValue(int value) const
{
    return m_rule.text(value);
}

int CRuleSpinBox::valueFromText(const QString& text) const
{
    // The step is read at the time of parsing, so a later setSingleStep counts from the next typed
    // text on.
    return parsedOrKept(m_rule.value(strippedText(text), singleStep()));
}

CQualSpinBox::CQualSpinBox(QWidget* parent, const char* name) : CRuleSpinBox(kQualRule, parent, name) {}
CQualSpinBox::~CQualSpinBox() = default;

CHzSpinBox::CHzSpinBox(QWidget* parent, const char* name) : CRuleSpinBox(kHzRule, parent, name) {}
CHzSpinBox::~CHzSpinBox() = default;

CFreqSpinBox::CFreqSpinBox(QWidget* parent, const char* name) : CRuleSpinBox(kFreqRule, parent, name)
{
    setSingleStep(1);
}
CFreqSpinBox::~CFreqSpinBox() = default;

CReleaseSpinBox::CReleaseSpinBox(QWidget* parent, const char* name) : CRuleSpinBox(kReleaseRule, parent, name) {}
CReleaseSpinBox::~CReleaseSpinBox() = default;

CThresholdSpinBox::CThresholdSpinBox(QWidget* parent, const char* name) : CRuleSpinBox(kThresholdRule, parent, name) {}
CThresholdSpinBox::~CThresholdSpinBox() = default;
