/*
 * Slider movements arrive through valueChanged at the virtual valueChange. The step and limit
 * sliders correct a value there by setting it again, which runs valueChange once more with the new
 * value. Only a value that needs no correction goes on to CBaseSlider, which compares it with
 * m_lastValue and reports it.
 */
#include "PropSliders.h"

#include "PropReport.h"
#include "PropSpinBoxes.h"

namespace {
constexpr int minimumSliderWidth = 50;
}

CBaseSlider::CBaseSlider(QWidget* parent, const char* name) : QSlider(Qt::Horizontal, parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumWidth(minimumSliderWidth);
    connect(this, &QSlider::valueChanged, this, [this](int value) { valueChange(value); });
}

CBaseSlider::~CBaseSlider() = default;

void CBaseSlider::setBoundValue(int value)
{
    // Stored first because setValue emits at once and valueChange compares against it.
    m_lastValue = value;
    setValue(value);
}

void CBaseSlider::valueChange(int value)
{
    if (value == m_lastValue)
        return;
    reportToPropDlg(this, value);
}

CStepSlider::~CStepSlider() = default;

void CStepSlider::setValue(int value)
{
    QSlider::setValue(roundToLineStep(value, singleStep()));
}

void CStepSlider::valueChange(int value)
{
    const int rounded = roundToLineStep(value, singleStep());
    if (rounded != value) {
        QSlider::setValue(rounded);
        return;
    }
    CBaseSlider::valueChange(value);
}

CLimitSlider::CLimitSlider(bool upper, QWidget* parent, const char* name) : CBaseSlider(parent, name), m_upper(upper) {}

CLimitSlider::~CLimitSlider() = default;

void CLimitSlider::valueChange(int value)
{
    if (m_partner) {
        const int limited = m_upper ? std::max(value, m_partner->value()) : std::min(value, m_partner->value());
        if (limited != value) {
            // A lower end dragged to 55 with its partner at 40 is set back to 40, and the nested
            // call handles that value.
            setValue(limited);
            return;
        }
    }
    CBaseSlider::valueChange(value);
}
