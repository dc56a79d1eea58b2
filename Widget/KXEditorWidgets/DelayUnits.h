#pragma once
// Delay parameters count microseconds (unsigned 32-bit); the delay controls
// show and take them in one of six units as an integer display value: the
// delay in the unit times the unit's resolution.
//
//   unit  name      resolution  factor                      text
//   0     "msec"    100         1                           "%.2f"
//   1     "SAMPLE"  1           48000 (sampling rate, Hz)    "%.0f"
//   2     "METER"   10          343.59 (speed of sound, m/s) "%.1f"
//   3     "FEET"    10          1127.26 (ft/s)               "%.1f"
//   4     "FRAME"   100         30 (frames per second)      "%.2f"
//   5     "BEAT"    1000        120 (beats per minute)      "%.3f"
//
// The factors are single-precision, and a caller may pass its own (the
// widget's sampling frequency for samples). Each operation returns S_OK, or
// kBadDelayUnit without touching its output when the unit, taken unsigned,
// is above 5.

#include "KXRecords.h"

namespace KXWidgets {

constexpr HRESULT kBadDelayUnit = KX_HR(0x80000001);
constexpr int kDelayUnitCount = 6;

HRESULT delayUnitResolution(int unit, double* resolution);
HRESULT delayUnitFactor(int unit, float* factor);
// Microseconds to a display value, rounded half up.
HRESULT realToStepValue(int unit, DWORD microseconds, float factor, int* value);
// A display value to microseconds, rounded half up.
HRESULT realToStepIndex(int unit, DWORD value, float factor, int* microseconds);
// The microseconds of one display step (the delay controls' line step): the
// delay of display value 2 less that of 1; both results or-ed together.
HRESULT delayStepDelta(int unit, float factor, int* microseconds);
// The display value as text in the unit's format; at most capacity - 1
// characters and a terminating zero are written.
HRESULT formatDelayValue(int unit, DWORD value, char* text, int capacity);

// The sampling-rate code of the delay controls and graphs: 0 for 44100, 2
// for 88200, 3 for 96000 samples per second; any other rate is 48000, code 1.
// A code of none of those stands for 48000 too.
[[nodiscard]] int sampleRateCode(int rate);
[[nodiscard]] int sampleRateOfCode(int code);

} // namespace KXWidgets
