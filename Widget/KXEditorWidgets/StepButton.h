#pragma once
// KXEStepButton: moves its parameter by stepValue line steps per click, up
// for a positive count, down for a negative one, and shows a mark instead of
// a text (markType, held by the face). Bound like every value control: the
// form gives the address, the window the description and the value, and the
// new value goes to the window, which sends it back once written.
//
// A step from the end of the range in the step's direction is refused; any
// other step is clamped to the range, computed wider than the value's own
// type so that an 8-bit value near its end does not wrap.

#include "BaseButton.h"

class StepButtonPart;

class KXEStepButton : public KXEBaseButton {
    Q_OBJECT
    Q_PROPERTY(int stepValue READ stepValue WRITE setStepValue)
    Q_PROPERTY(int markType READ markType WRITE setMarkType)
    Q_DISABLE_COPY(KXEStepButton)

public:
    explicit KXEStepButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEStepButton() override;

    [[nodiscard]] int stepValue() const { return m_stepValue; }
    [[nodiscard]] int markType() const;

    // The value n line steps from the current one, clamped to the range;
    // false without a value.
    bool steppedValue(int n, KXPRM_VAL* value) const;

    // The push-button dialog's size and colour.
    [[nodiscard]] PropertyMap fillPropertyMap() const override;
    void applyPropertyMap(const PropertyMap& map) override;

public slots:
    virtual void setStepValue(int v);
    virtual void setMarkType(int type);

protected:
    void stepChanged();
    [[nodiscard]] const char* propertyDialogClass() const override;
    void mouseRelease(QMouseEvent* e) override;

private:
    [[nodiscard]] StepButtonPart& stepFace();

    int m_stepValue = 0;
};
