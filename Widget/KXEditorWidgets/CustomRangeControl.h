#pragma once
// The value half of every parameter-bound control: the integer range of
// KXRangeControl (which serves type codes 1 to 5 and 7 to 9) plus a value type,
// typed ranges for unsigned 32-bit (6), float (10) and double (12) values, a
// default, the parameter's named address, its display text and two flag words.
// The host describes a parameter with a description list ("prmInfo", 11 texts)
// and reports each value change with a value-string list ("valueString", 5
// texts).
//
// Description list: 0 type code, 1 and 2 the range ends (either order), 3
// default, 4 line step ("0" counts as "1"), 5 current value, 6 display text,
// 7 and 8 further texts, 9 flags, 10 extra flags. Entries 0, 9 and 10 must be
// decimal numbers, else applying stops there.
// Value-string list: 0 named address, 1 value, 2 display text, 3 flags, 4 extra
// flags.
//
// A typed record is created the first time its type is set and lives as long
// as the control; copies never share one. Typed accessors answer 0, and typed
// setters do nothing, unless the control's type is the record's.
//
// Not thread-safe; a control lives on the GUI thread of its widget.

#include "RangeControl.h"

#include "KXRecords.h"

#include <QString>
#include <QStringList>

#include <optional>

// prmFlags bits.
namespace KXPrmFlag {
// Code 2: the values follow the fader gain tables.
constexpr DWORD GainTable = 0x100000;
// Code 10: the values lie on the logarithmic frequency grid.
constexpr DWORD LogFrequency = 0x200000;
// The top of the control is the range minimum.
constexpr DWORD Reversed = 0x400000;
// A multi-address control re-checks its owner's flags after a description.
constexpr DWORD RecheckFlags = 0x800000;
constexpr DWORD Disabled = 0x1000000;
} // namespace KXPrmFlag

// prmExFlags bits beyond the per-role access modes in bits 0 to 9.
namespace KXPrmExFlag {
constexpr DWORD Disabled1 = 0x1000;
constexpr DWORD Disabled2 = 0x2000;
// A lamp does not follow the value.
constexpr DWORD NoFollow = 0x8000;
} // namespace KXPrmExFlag

// The access mode that a parameter's extra flags give a role (0, 1, 2, 4 or
// 8, the document's role values): 0 full, 1 read only, 2 hidden. A role
// outside those five is not one the flags speak for: view only.
[[nodiscard]] int prmAccessMode(DWORD exFlags, DWORD role);

template <class T>
struct KXTypedRange {
    T value;
    T prevValue;
    T minimum;
    T maximum;
    T lineStep;
    T pageStep;
    T defaultValue;
};

class CustomRangeControl : public KXRangeControl {
public:
    static constexpr int kPrmInfoSize = 11;
    static constexpr int kValueStrSize = 5;

    CustomRangeControl();
    ~CustomRangeControl() override;
    CustomRangeControl(const CustomRangeControl&) = default;
    CustomRangeControl& operator=(const CustomRangeControl&) = default;

    // Codes 1 to 10 and 12; any other code leaves the type as it is.
    virtual void setValueType(int type);
    // A list shorter than 11 entries is refused whole (logged).
    virtual void setPrmInfo(const QStringList& info);
    // Ignored unless entry 0 is the control's named address; a list shorter
    // than 5 entries is refused whole. checkFlags() runs when a flag word changed.
    virtual void setValueStr(const QStringList& values);
    // Parses the text with the control's type; no valueChange().
    virtual void setValueStr(const QString& text);
    virtual void setInfoText7(const QString& text);
    virtual void setNamedAddress(const QString& address);
    virtual void setValueText(const QString& text);
    // The range setters dispatch on the argument's own code: integer codes go
    // to the integer range (codes 4, 5 and 7 read unsigned), codes 6, 10 and 12
    // into the typed record when the control has that type (unclamped, no
    // notification).
    virtual void setMaxPrmValue(const KXPRM_VAL& value);
    // Sets the value at position of count equal parts of the range, with
    // notification; nothing for a negative position or a count below 1.
    virtual void setValueAtPosition(int position, int count);
    // Clamped into the typed range; valueChange() when the value changed.
    virtual void setUIntValue(DWORD value);
    virtual void setDoubleValue(double value);
    virtual void setFloatValue(float value);
    // Clamped, with notification.
    virtual void setPrmValue(const KXPRM_VAL& value);
    virtual void setMinPrmValue(const KXPRM_VAL& value);
    virtual void setLineStepPrmValue(const KXPRM_VAL& value);
    // Derives the page step from a step value: a tenth of the range rounded up,
    // at least twice the step, a multiple of the line step; 103 table entries
    // for gain tables, 25 grid steps for logarithmic frequencies.
    virtual void setPageStepPrmValue(const KXPRM_VAL& step);
    virtual void setDefaultPrmValue(const KXPRM_VAL& value);
    // Move by a page or a line, with notification; gain tables move by table
    // index, logarithmic frequencies by grid step.
    virtual void addPageValue();
    virtual void addLineValue();
    virtual void subtractPageValue();
    virtual void subtractLineValue();
    // A description list has been applied completely at least once.
    [[nodiscard]] virtual bool isValid() const;
    // Asks for a complete description again before the control counts as
    // valid; nothing else changes.
    void invalidate() { m_valid = false; }
    // Runs after a description list read the flag words and whenever a
    // value-string list changed one; a widget recomputes its state here.
    virtual void checkFlags();

    // As setPrmValue, without notification.
    void directSetPrmValue(const KXPRM_VAL& value);
    void directSetUIntValue(DWORD value);
    void directSetFloatValue(float value);
    void directSetDoubleValue(double value);

    // Current and previous value in the control's type; false, and an empty
    // value, for codes 0, 11 and above 12.
    bool prmValue(KXPRM_VAL* value) const;
    bool prevPrmValue(KXPRM_VAL* value) const;
    // In the control's type; codes without a value give the code and value 0.
    [[nodiscard]] KXPRM_VAL minPrmValue() const;
    [[nodiscard]] KXPRM_VAL maxPrmValue() const;
    [[nodiscard]] KXPRM_VAL defaultPrmValue() const;
    [[nodiscard]] KXPRM_VAL stepPrmValue() const;
    // The current value as text; "" when there is none.
    [[nodiscard]] QString valueString() const;

    [[nodiscard]] bool hasUIntRange() const;
    [[nodiscard]] bool hasFloatRange() const;
    [[nodiscard]] bool hasDoubleRange() const;
    [[nodiscard]] DWORD uintValue() const;
    [[nodiscard]] DWORD uintMinimum() const;
    [[nodiscard]] DWORD uintMaximum() const;
    [[nodiscard]] DWORD uintLineStep() const;
    [[nodiscard]] DWORD uintPageStep() const;
    [[nodiscard]] DWORD uintDefault() const;
    [[nodiscard]] DWORD uintPrevValue() const;
    [[nodiscard]] float floatValue() const;
    [[nodiscard]] float floatMinimum() const;
    [[nodiscard]] float floatMaximum() const;
    [[nodiscard]] float floatLineStep() const;
    [[nodiscard]] float floatPageStep() const;
    [[nodiscard]] float floatDefault() const;
    [[nodiscard]] float floatPrevValue() const;
    [[nodiscard]] double doubleValue() const;
    [[nodiscard]] double doubleMinimum() const;
    [[nodiscard]] double doubleMaximum() const;
    [[nodiscard]] double doubleLineStep() const;
    [[nodiscard]] double doublePageStep() const;
    [[nodiscard]] double doubleDefault() const;
    [[nodiscard]] double doublePrevValue() const;
    // value clamped into the typed range; 0 without one.
    [[nodiscard]] DWORD boundUInt(DWORD value) const;
    [[nodiscard]] float boundFloat(float value) const;
    [[nodiscard]] double boundDouble(double value) const;

    // The current value is at the maximum (the minimum for a reversed range),
    // or there is no value.
    [[nodiscard]] bool isAtTop() const;
    [[nodiscard]] bool isAtBottom() const;
    // The index 0 to count of the current value among count equal parts of
    // the range; false for count <= 0 or without a value.
    bool stepOfValue(int* position, int count) const;
    // The value setValueAtPosition would set, into *value; for integer types
    // *position becomes the position of the snapped value. False when nothing
    // would be set.
    bool prmValueAtStep(int* position, int count, KXPRM_VAL* value) const;
    // The value one page step above or below, not set. When a table lookup or
    // grid conversion fails, *value holds only the type code.
    void stepUpPrmValue(KXPRM_VAL* value) const;
    void stepDownPrmValue(KXPRM_VAL* value) const;
    // The access mode of a role (prmAccessMode of the description's extra
    // flags).
    [[nodiscard]] int modeBits(DWORD role) const;
    [[nodiscard]] bool followsValue() const;
    // A typed frequency ("2.5k", "20Hz"): the leading number, "k" for
    // thousands, clamped into the float range and snapped to the logarithmic
    // grid. False when no number leads the text.
    bool frequencyTextToPrmVal(KXPRM_VAL* value, const QString& text) const;

    // Text to the value whose type code the caller set: only the code's bytes
    // are written, and a text that does not parse (or not in the code's width)
    // stores 0. False, value untouched, for codes 0, 11 and above 12.
    static bool strToPrmVal(const QString& text, KXPRM_VAL* value);
    // Decimal for integers (codes 7 to 9 signed), 6 significant digits for
    // float and double, the text itself for code 11, "" otherwise.
    static QString prmValToStr(const KXPRM_VAL& value);

    [[nodiscard]] int valueType() const { return m_valueType; }
    [[nodiscard]] const QString& infoText7() const { return m_infoText7; }
    [[nodiscard]] const QString& namedAddress() const { return m_namedAddress; }
    [[nodiscard]] const QString& valueText() const { return m_valueText; }
    [[nodiscard]] DWORD prmFlags() const { return m_prmFlags; }
    [[nodiscard]] DWORD prmExFlags() const { return m_prmExFlags; }
    // False while a description list is applied or after one stopped early:
    // the widget reports no value changes then.
    [[nodiscard]] bool isReady() const { return m_ready; }
    [[nodiscard]] int defaultValue() const { return m_defaultValue; }
    [[nodiscard]] const QString& infoText8() const { return m_infoText8; }

protected:
    int m_valueType = 0;
    QString m_infoText7;
    QString m_namedAddress;
    QString m_valueText;
    bool m_valid = false;
    DWORD m_prmFlags = 0;
    DWORD m_prmExFlags = 0;
    bool m_ready = false;
    int m_defaultValue = 0;
    std::optional<KXTypedRange<float>> m_floatRange;
    std::optional<KXTypedRange<double>> m_doubleRange;
    std::optional<KXTypedRange<DWORD>> m_uintRange;
    QString m_infoText8;

private:
    void applyPrmValue(const KXPRM_VAL& value, bool notify);
    enum class Move { Line, Page };
    void move(Move kind, int direction);
    // The value a line or page away, clamped into the range (a table index
    // or grid step away for gain tables and logarithmic frequencies). False,
    // with *value holding only the type code, when there is none.
    bool neighbour(Move kind, int direction, KXPRM_VAL* value) const;
    // The field that pick selects from the record of the value's code, when
    // that is the control's type.
    template <class Pick>
    void storeTyped(const KXPRM_VAL& value, Pick pick);
    // The control's value of a kind: integer for integer codes, else the field
    // that pick selects from the typed record.
    template <class Pick>
    [[nodiscard]] KXPRM_VAL typedField(int integer, Pick pick) const;
};
