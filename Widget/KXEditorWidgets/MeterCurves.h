#pragma once
// The value-to-level curves and label texts of the drawn meter kinds, in the
// integer arithmetic the meters have always used: a curve computes tenths of
// a pixel and rounds with (x + 5) / 10. Levels are pixels of a bar of height
// h from its bottom, not yet limited to the bar (the meter clamps).
//
// Pure functions; any thread.

#include <QString>
#include <QStringList>

namespace MeterCurves {

// Impedance in tenths of an ohm: 0, 2, 4, 8, 16 and 250 ohm at the fifths of
// the bar.
[[nodiscard]] int impedanceLevel(int tenthsOhm, int h);
// Power on a scale whose fifths each cover a factor of 5 below maximum.
[[nodiscard]] int powerLevel(int value, int maximum, int h);
// Tenths of a decibel against a reference: 0, -6, -18, -36 and -60 dB at
// 4/4 to 0 of the bar. fullAtReference gives the whole bar from the
// reference up (the over-level meter).
[[nodiscard]] int decibelLevel(int tenthsDb, int reference, int h, bool fullAtReference = false);

// A 12-bit level code (4-bit exponent, 8-bit mantissa) in tenths of a
// decibel, rounded half away from zero; 0 is -192.0 dB, 4096 and more +1.0 dB.
[[nodiscard]] int levelCodeTenths(int code);
// The lit height of a bar of height h for a level code, by the amplifiers'
// 61-step table: codes up to 1542 light nothing, at most 57/60 lights.
[[nodiscard]] int levelCodeLevel(int code, int h);
// The six labels of a level-code meter's scale, top to bottom, for label set
// k (1 to 5); unit type 1 decibels, 0 volts. Empty for any other set or
// unit type.
[[nodiscard]] QStringList levelCodeLabels(int k, int unitType, int doubleType);
// The offsets of those six labels from the top of the scale, in 120ths of
// its span, bottom label first.
inline constexpr int kLevelCodeLabelPositions[6] = {120, 84, 70, 54, 34, 18};

// A level in tenths of a dBu as a scale label in volts ("0.775", "24",
// "7.7m"); empty below 10 microvolts.
[[nodiscard]] QString voltScaleLabel(int tenthsDbu);
// The same level as a threshold marker's text ("1.23", "77.5m").
[[nodiscard]] QString voltThresholdText(int tenthsDbu);
// An integer of 1000 or more in kilo notation ("1.25k", "1.2k", "2k"), the
// units digit dropped; other integers in decimal.
[[nodiscard]] QString kiloText(long long value);
// A power scale value rounded to a neat step for its size, with up to six
// significant digits, integers from 1000 on in kilo notation.
[[nodiscard]] QString powerScaleLabel(double value);

} // namespace MeterCurves
