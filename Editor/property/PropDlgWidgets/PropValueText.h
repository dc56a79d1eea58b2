#pragma once
// How the property dialogs' integer parameter values become text and typed
// text becomes a value again. Levels are tenths of a decibel (dBu or dBFS) or
// of a volt, frequencies steps 0..255 of a grid of 80 steps per decade, Q
// values indexes into a table, thresholds hundredths, release times units of
// 10 ms. Every parse answers nothing when it cannot read its number; the
// control then keeps its value. Pure functions, no state.

#include <QString>

#include <optional>

namespace PropText {

// A control's range: values are clamped into [minimum, maximum] before they
// are shown or stored.
struct Range {
    int minimum = 0;
    int maximum = 0;
    [[nodiscard]] int clamp(int value) const;
};

// (x ± 0.05) × 10 toward zero: 1.26 gives 13, -1.26 -13.
[[nodiscard]] int roundToTenths(double x);
// 0 dBu is 0.775 V; 0 V gives -18 dBu.
[[nodiscard]] double dBuToVolts(double dBu);
[[nodiscard]] double voltsToDBu(double volts);

// A magnitude with "m" below one unit, three significant digits.
[[nodiscard]] QString milliText(double x);
[[nodiscard]] std::optional<double> milliTextValue(const QString& text);
// Scale 1 or 10 (whole units or tenths): -5 at scale 10 is "-0.5".
[[nodiscard]] QString decimalText(int value, int scale);
[[nodiscard]] std::optional<int> decimalValue(const QString& text, int scale);

// dBu values (tenths of a dB) as volts.
[[nodiscard]] QString dbuVoltsText(int value, Range range);
[[nodiscard]] std::optional<int> dbuFromVoltsText(const QString& text, Range range);

// dBFS values (tenths of a dB) with the dBu level of 0 dBFS as offset
// (tenths of a dB). "-INFINITY" reads as 0, unclamped.
[[nodiscard]] QString dbfsDbuText(int value, Range range, int offset);
[[nodiscard]] QString dbfsVoltsText(int value, Range range, int offset);
[[nodiscard]] std::optional<int> dbfsFromDbuText(const QString& text, Range range, int offset);
[[nodiscard]] std::optional<int> dbfsFromVoltsText(const QString& text, Range range, int offset);

// Volt values (tenths of a volt) as dBu.
[[nodiscard]] QString voltDbuText(int value, Range range);
[[nodiscard]] std::optional<int> voltFromDbuText(const QString& text, Range range);

// The frequency grid: 15.85 Hz to 24.4 kHz in steps 0 to 255.
[[nodiscard]] float stepToFreq(int step);
// Step 0 and no answer below about 15.62 Hz (zero, negative, not a number);
// no upper limit.
[[nodiscard]] std::optional<int> freqToStep(double hertz);
// The nominal text of a step 0..255 ("16.0", "1.00k", "24.4k").
[[nodiscard]] std::optional<QString> freqStepText(int step);
[[nodiscard]] std::optional<QString> freqText(double hertz);
// The text of a step value: the step clamped to 0..255.
[[nodiscard]] QString freqStepValueText(int step);
// "1.5k" is 1500 Hz, kept within 20 Hz to 20 kHz, as a step.
[[nodiscard]] std::optional<int> parseFreqText(const QString& text);

// Whole hertz: above 999 as kilohertz with three decimals ("1.050k").
[[nodiscard]] QString hzText(int value);
[[nodiscard]] std::optional<int> hzValue(const QString& text);

// Q values: indexes 0..112 into a table from 63 down to 0.1.
[[nodiscard]] QString qText(int index);
[[nodiscard]] std::optional<int> qValue(const QString& text);

// Hundredths shown to one decimal; the parse needs the line step (>= 1).
[[nodiscard]] QString thresholdText(int value);
[[nodiscard]] std::optional<int> thresholdValue(const QString& text, int lineStep);

// Release times in units of 10 ms, shown in seconds.
[[nodiscard]] QString releaseText(int value);
[[nodiscard]] std::optional<int> releaseValue(const QString& text);

// The suffix a level control takes in a unit mode (0 volts, 1 dBu, 2 dBFS
// where the family has it); none for a mode the family does not know, whose
// control keeps its suffix.
enum class LevelUnits { DBu, DBfs, Volts };
[[nodiscard]] std::optional<QString> unitSuffix(LevelUnits family, int mode);

// "INFINITY" as the infinity sign U+221E.
[[nodiscard]] QString withInfinitySign(QString text);

} // namespace PropText
