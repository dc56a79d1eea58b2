/*
 * Keeps an integer inside a closed range and reports moves through hooks that are empty here. Each
 * write of the value takes a result of bound(), so minimum <= value <= maximum holds when a call
 * returns. setValue() and the step moves share directSetValue(), which also records the previous
 * value.
 */
#include "RangeControl.h"

#include <climits>
#include <cstdlib>

KXRangeControl::KXRangeControl() : KXRangeControl(0, 99, 1, 10, 0) {}

KXRangeControl::KXRangeControl(int minValue, int maxValue, int lineStep, int pageStep, int value)
    : m_minValue(minValue), m_maxValue(maxValue < minValue ? minValue : maxValue), m_lineStep(std::abs(lineStep)),
      m_pageStep(std::abs(pageStep)), m_value(0), m_prevValue(-1)
{
    m_value = bound(value);
}

KXRangeControl::~KXRangeControl() = default;

void KXRangeControl::setValue(int value)
{
    directSetValue(value);
    if (m_prevValue != m_value)
        valueChange();
}

void KXRangeControl::directSetValue(int value)
{
    // Saved even when the value stays the same, which is how setValue() sees that nothing moved.
    m_prevValue = m_value;
    m_value = bound(value);
}

void KXRangeControl::setRange(int minValue, int maxValue)
{
    if (maxValue < minValue)
        maxValue = minValue;
    if (minValue == m_minValue && maxValue == m_maxValue)
        return;
    m_minValue = minValue;
    m_maxValue = maxValue;
    const int bounded = bound(m_value);
    // Runs before the clamped value is stored: narrowing 0..99 to 0..50 at value 80, an override
    // reads 80 here and 50 in valueChange().
    rangeChange();
    if (bounded != m_value) {
        m_prevValue = m_value;
        m_value = bounded;
        valueChange();
    }
}

void KXRangeControl::setMinValue(int minValue)
{
    // A minimum beyond the maximum takes it along: 120 on 0..99 gives 120..120.
    setRange(minValue, m_maxValue < minValue ? minValue : m_maxValue);
}

void KXRangeControl::setMaxValue(int maxValue)
{
    setRange(m_minValue > maxValue ? maxValue : m_minValue, maxValue);
}

void KXRangeControl::setSteps(int lineStep, int pageStep)
{
    // abs(INT_MIN) overflows; the largest magnitude is the next best step.
    const int line = lineStep == INT_MIN ? INT_MAX : std::abs(lineStep);
    const int page = pageStep == INT_MIN ? INT_MAX : std::abs(pageStep);
    if (line == m_lineStep && page == m_pageStep)
        return;
    m_lineStep = line;
    m_pageStep = page;
    stepChange();
}

void KXRangeControl::addLine()
{
    moveBy(m_lineStep);
}

void KXRangeControl::subtractLine()
{
    moveBy(-static_cast<long long>(m_lineStep));
}

void KXRangeControl::addPage()
{
    moveBy(m_pageStep);
}

void KXRangeControl::subtractPage()
{
    moveBy(-static_cast<long long>(m_pageStep));
}

void KXRangeControl::moveBy(long long delta)
{
    // Summed in 64 bits, then clamped: 95 plus a page of 10 gives 105, which becomes 99 in the
    // default range.
    const long long target = static_cast<long long>(m_value) + delta;
    setValue(target > m_maxValue ? m_maxValue : (target < m_minValue ? m_minValue : static_cast<int>(target)));
}

int KXRangeControl::bound(int value) const
{
    if (value < m_minValue)
        return m_minValue;
    if (value > m_maxValue)
        return m_maxValue;
    return value;
}

void KXRangeControl::valueChange() {}

void KXRangeControl::rangeChange() {}

void KXRangeControl::stepChange() {}
