#pragma once
// What the two calibration dialogs compute from a measurement: the
// recommended impedance window of a detected impedance (tenths of an ohm, -1
// when not measured), the recommended detection threshold of a detected
// level (tenths of a volt, 0 when not measured) in the unit its edit shows,
// and the arrow that points from the start button down to the results.

#include <QPixmap>
#include <QString>

class QLineEdit;

namespace CalibrationText {

// -1 stands for an impedance never measured, 0 for a level never measured.
constexpr int kNoImpedance = -1;
constexpr int kNoLevel = 0;

// The highest impedance window the pilot-tone and alert settings take.
constexpr int kMaxImpedance = 2500;

// Twice the impedance, capped at the highest window; half of it, truncated.
[[nodiscard]] int impedanceMax(int impedance);
[[nodiscard]] int impedanceMin(int impedance);
// sqrt(2) x level / 2, truncated toward zero.
[[nodiscard]] int thresholdLevel(int level);

// "*****" and the ohm sign when not measured, else the value in ohms with
// one decimal.
[[nodiscard]] QString impedanceText(int impedance, bool maximum);
// "****" and the suffix when not measured; else the threshold in volts for
// "V", in dBu for "dBu", and nothing for any other suffix.
[[nodiscard]] QString thresholdText(int level, const QString& suffix);

// Both texts of the window into their edits.
void showImpedanceWindow(int impedance, QLineEdit* max, QLineEdit* min);

// 48 x 48, black on transparent.
[[nodiscard]] QPixmap downArrow();

} // namespace CalibrationText
