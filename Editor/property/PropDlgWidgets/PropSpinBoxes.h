#pragma once
// The spin boxes of the property dialogs. Each holds an integer parameter
// value and shows it as text by its class's rule (PropValueText.h). The
// dialog sets a value with setBoundValue, which is remembered and not
// reported; a value the user reaches (stepping, or typed text confirmed with
// Return or by leaving the field) that differs from it is reported to the
// property dialog above the control. Any text may be typed: a text the rule
// cannot read leaves the value as it was.

#include "PropValueText.h"

#include <QSpinBox>

#include <optional>

class CBaseSpinBox : public QSpinBox {
    Q_OBJECT
    Q_DISABLE_COPY(CBaseSpinBox)
public:
    explicit CBaseSpinBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~CBaseSpinBox() override;

    virtual void setBoundValue(int value);
    [[nodiscard]] int lastValue() const { return m_lastValue; }

    QValidator::State validate(QString& text, int& pos) const override;

protected:
    // Runs after every change of the value.
    virtual void valueChange(int value);
    // The text without prefix and suffix.
    [[nodiscard]] QString strippedText(const QString& text) const;
    [[nodiscard]] int parsedOrKept(const std::optional<int>& parsed) const { return parsed.value_or(value()); }

    int m_lastValue = 0;
};

// Tenths (or another scale) shown with one decimal.
class CFloatSpinBox : public CBaseSpinBox {
    Q_OBJECT
    Q_DISABLE_COPY(CFloatSpinBox)
public:
    explicit CFloatSpinBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~CFloatSpinBox() override;

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;

    int m_scale = 10;
};

// A level shown in the unit mode of its family of units: a new mode shows
// its suffix (a mode without one keeps the suffix shown).
class CUnitSpinBox : public CFloatSpinBox {
    Q_OBJECT
    Q_DISABLE_COPY(CUnitSpinBox)
public:
    CUnitSpinBox(PropText::LevelUnits units, int unitMode, QWidget* parent, const char* name);
    ~CUnitSpinBox() override;
    void setUnitMode(int mode);
    [[nodiscard]] int unitMode() const { return m_unitMode; }

protected:
    int m_unitMode;

private:
    const PropText::LevelUnits m_units;
};

// A dBu level in tenths: unit mode 0 shows volts, the others dBu.
class CDBUSpinBox : public CUnitSpinBox {
    Q_OBJECT
    Q_DISABLE_COPY(CDBUSpinBox)
public:
    explicit CDBUSpinBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~CDBUSpinBox() override;

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
};

// A dBFS level in tenths: mode 2 dBFS, 1 dBu, 0 volts, by the offset (the
// dBu level of 0 dBFS, in tenths).
class CDBFSSpinBox : public CUnitSpinBox {
    Q_OBJECT
    Q_DISABLE_COPY(CDBFSSpinBox)
public:
    explicit CDBFSSpinBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~CDBFSSpinBox() override;
    void setOffsetOrValue(int value, bool asOffset);
    [[nodiscard]] int offset() const { return m_offset; }

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;

    int m_offset = 240;
};

// A voltage in tenths: mode 1 shows dBu.
class CVSpinBox : public CUnitSpinBox {
    Q_OBJECT
    Q_DISABLE_COPY(CVSpinBox)
public:
    explicit CVSpinBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~CVSpinBox() override;

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
};

// Every value is rounded to the line step (a step below 1 counts as 1).
class CStepSpinBox : public CBaseSpinBox {
    Q_OBJECT
    Q_DISABLE_COPY(CStepSpinBox)
public:
    explicit CStepSpinBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~CStepSpinBox() override;
    void setValue(int value);

protected:
    void valueChange(int value) override;
};

// One end of a range: the upper end never goes below its partner, the lower
// never above it. A form makes the lower end and names the upper one with
// the property upperLimit.
class CLimitSpinBox : public CBaseSpinBox {
    Q_OBJECT
    Q_DISABLE_COPY(CLimitSpinBox)
    Q_PROPERTY(bool upperLimit READ isUpperLimit WRITE setUpperLimit)
public:
    explicit CLimitSpinBox(QWidget* parent = nullptr) : CLimitSpinBox(false, parent) {}
    explicit CLimitSpinBox(bool upper, QWidget* parent = nullptr, const char* name = nullptr);
    [[nodiscard]] bool isUpperLimit() const { return m_upper; }
    void setUpperLimit(bool upper) { m_upper = upper; }
    ~CLimitSpinBox() override;
    // Scales of 0 and below are ignored.
    void setScale(int scale);
    void setPartner(CLimitSpinBox* partner) { m_partner = partner; }

protected:
    void valueChange(int value) override;
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;

    bool m_upper;
    CLimitSpinBox* m_partner = nullptr;
    int m_scale = 1;
};

// A spin box whose text follows one fixed rule: how a value shows, and how
// typed text (without prefix and suffix) reads back, given the line step
// for the rules that round to it.
struct SpinTextRule {
    QString (*text)(int value);
    std::optional<int> (*value)(const QString& text, int lineStep);
};

class CRuleSpinBox : public CBaseSpinBox {
    Q_OBJECT
    Q_DISABLE_COPY(CRuleSpinBox)
public:
    // The rule is one of the static tables and outlives the box.
    CRuleSpinBox(const SpinTextRule& rule, QWidget* parent, const char* name);
    ~CRuleSpinBox() override;

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;

private:
    const SpinTextRule& m_rule;
};

class CQualSpinBox : public CRuleSpinBox {
    Q_OBJECT
    Q_DISABLE_COPY(CQualSpinBox)
public:
    explicit CQualSpinBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~CQualSpinBox() override;
};

class CHzSpinBox : public CRuleSpinBox {
    Q_OBJECT
    Q_DISABLE_COPY(CHzSpinBox)
public:
    explicit CHzSpinBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~CHzSpinBox() override;
};

// A step of the frequency grid; the dialog never changes its line step.
class CFreqSpinBox : public CRuleSpinBox {
    Q_OBJECT
    Q_DISABLE_COPY(CFreqSpinBox)
public:
    explicit CFreqSpinBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~CFreqSpinBox() override;
};

class CReleaseSpinBox : public CRuleSpinBox {
    Q_OBJECT
    Q_DISABLE_COPY(CReleaseSpinBox)
public:
    explicit CReleaseSpinBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~CReleaseSpinBox() override;
};

class CThresholdSpinBox : public CRuleSpinBox {
    Q_OBJECT
    Q_DISABLE_COPY(CThresholdSpinBox)
public:
    explicit CThresholdSpinBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~CThresholdSpinBox() override;
};

// Rounds to a multiple of the step: a remainder of at least half the step
// goes up (toward zero for negative values, which are cut toward zero).
[[nodiscard]] int roundToLineStep(int value, int lineStep);
