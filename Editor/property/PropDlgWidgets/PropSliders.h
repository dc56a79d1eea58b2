#pragma once
// The sliders of the property dialogs: horizontal, preferred width, fixed
// height, at least 50 pixels wide. As the spin boxes, a value set with
// setBoundValue is not reported; one the user reaches is.

#include <QSlider>

class CBaseSlider : public QSlider {
    Q_OBJECT
    Q_DISABLE_COPY(CBaseSlider)
public:
    explicit CBaseSlider(QWidget* parent = nullptr, const char* name = nullptr);
    ~CBaseSlider() override;

    virtual void setBoundValue(int value);

protected:
    virtual void valueChange(int value);

    int m_lastValue = 0;
};

// Every value is rounded to the line step (a step below 1 counts as 1).
class CStepSlider : public CBaseSlider {
    Q_OBJECT
    Q_DISABLE_COPY(CStepSlider)
public:
    using CBaseSlider::CBaseSlider;
    ~CStepSlider() override;
    void setValue(int value);

protected:
    void valueChange(int value) override;
};

// One end of a range, kept on its side of its partner. A form makes the
// lower end and names the upper one with the property upperLimit.
class CLimitSlider : public CBaseSlider {
    Q_OBJECT
    Q_DISABLE_COPY(CLimitSlider)
    Q_PROPERTY(bool upperLimit READ isUpperLimit WRITE setUpperLimit)
public:
    explicit CLimitSlider(QWidget* parent = nullptr) : CLimitSlider(false, parent) {}
    explicit CLimitSlider(bool upper, QWidget* parent = nullptr, const char* name = nullptr);
    [[nodiscard]] bool isUpperLimit() const { return m_upper; }
    void setUpperLimit(bool upper) { m_upper = upper; }
    ~CLimitSlider() override;
    void setPartner(CLimitSlider* partner) { m_partner = partner; }

protected:
    void valueChange(int value) override;

    bool m_upper;
    CLimitSlider* m_partner = nullptr;
};
