#pragma once
// The two fixed grids of gain and frequency parameters.
//
// Fader gain tables: 16-bit gain parameters in hundredths of a decibel move
// along one of two tables of 1024 positions, coarse near silence and 0.05 dB
// near the top. Table A spans -138.01 dB to 0 dB (parameter range -13801 to
// 0), table B -138.01 dB to +10 dB (-13801 to 1000); the range of a parameter
// chooses its table.
//
// Logarithmic frequency grid: 256 steps of 80 per decade, step s standing for
// 10^((s + 96) / 80) Hz (step 0 about 15.85 Hz, step 144 exactly 1000 Hz,
// step 255 about 24406 Hz).

#include "KXRecords.h"

namespace KXWidgets {

constexpr HRESULT kStepFailed = KX_HR(0x80000000);
constexpr int kGainTableSize = 1024;
constexpr int kLogGridSize = 256;

// The table index whose entry lies nearest to value (a parameter value, in
// hundredths of a dB); ties go to the later index. Always succeeds.
HRESULT lookupStepTable(int* index, int value, int minimum, int maximum);
// The parameter value at index (clamped into 0 to 1023). Always succeeds.
HRESULT stepTableValue(int* value, int index, int minimum, int maximum);
// The grid step of a frequency in hertz: 80 log10(f) - 96 rounded half up,
// not clamped to 255. Below step 0 (and for f <= 0): step 0 and kStepFailed.
HRESULT logValueToStep(int* step, float frequency);
// The frequency of step (clamped into 0 to 255). Always succeeds.
HRESULT stepToLogValue(float* frequency, int step);

} // namespace KXWidgets
