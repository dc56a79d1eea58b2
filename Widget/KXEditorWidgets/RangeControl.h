#pragma once
// The integer range that every parameter-bound control is built on: a minimum,
// a maximum, a line and a page step, and a value that always lies inside the
// range. Qt 6 has no such class; the controls' code was written against one,
// so this keeps its members and their behaviour.
//
// Not a QObject: a control contains one and learns of changes through the
// three virtual hooks, which run synchronously inside the changing call.

class KXRangeControl {
public:
    // The range 0 to 99, line step 1, page step 10, value 0.
    KXRangeControl();
    KXRangeControl(int minValue, int maxValue, int lineStep, int pageStep, int value);
    virtual ~KXRangeControl();

    KXRangeControl(const KXRangeControl&) = default;
    KXRangeControl& operator=(const KXRangeControl&) = default;

    [[nodiscard]] int value() const { return m_value; }
    // The value before the last change (-1 before the first).
    [[nodiscard]] int prevValue() const { return m_prevValue; }
    [[nodiscard]] int minValue() const { return m_minValue; }
    [[nodiscard]] int maxValue() const { return m_maxValue; }
    [[nodiscard]] int lineStep() const { return m_lineStep; }
    [[nodiscard]] int pageStep() const { return m_pageStep; }

    // Clamps into the range; valueChange() runs when the value changed.
    void setValue(int value);
    // As setValue, without valueChange().
    void directSetValue(int value);
    // A minimum above the maximum makes the range that one value. The value is
    // clamped into the new range (valueChange() when that moved it).
    void setRange(int minValue, int maxValue);
    // Each keeps the other end unless it would cross it.
    void setMinValue(int minValue);
    void setMaxValue(int maxValue);
    // Steps are kept as magnitudes; stepChange() when either changed.
    void setSteps(int lineStep, int pageStep);

    // Move by one step, stopping at the ends (no overflow past INT_MAX/MIN).
    void addLine();
    void subtractLine();
    void addPage();
    void subtractPage();

    // value clamped into the range.
    [[nodiscard]] int bound(int value) const;

protected:
    virtual void valueChange();
    virtual void rangeChange();
    virtual void stepChange();

private:
    void moveBy(long long delta);

    int m_minValue;
    int m_maxValue;
    int m_lineStep;
    int m_pageStep;
    int m_value;
    int m_prevValue;
};
