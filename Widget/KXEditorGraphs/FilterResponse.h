#pragma once
// What every frequency-response graph computes on: the 628 frequency points
// from 20 Hz to 20 kHz, the Q values a band's Q index stands for, and the
// level and phase of one filter section of 16 kinds.
//
// Single-precision throughout, as the devices' own display code computes it,
// so that the curves agree with what a device shows.

#include <QtGlobal>

#include <array>

namespace FilterResponse {

// 628 points, about 209 per decade, in units of 0.1 Hz.
inline constexpr int kPointCount = 628;
inline constexpr int kLowestPoint = 200;
inline constexpr int kHighestPoint = 200000;
inline constexpr int kQCount = 113;

// Fills points[0 .. kPointCount - 1]: 200 * 1000^(i / 627) rounded half up,
// from a running product as the graphs have always built it.
void buildFrequencyPoints(int* points);
// The same points, built once for the process.
[[nodiscard]] const std::array<int, kPointCount>& frequencyPoints();
// Q of a band's Q index; index 34 is 0.7. 0 outside 0 .. 112.
[[nodiscard]] float qOfIndex(int index);

enum Kind : quint8 {
    Flat = 0,
    Peaking = 1,
    HighPass1 = 2,
    HighPass2 = 3,
    LowPass1 = 4,
    LowPass2 = 5,
    BandPass2 = 6,
    BandStop2 = 7,
    LowShelf1 = 8,
    LowShelf2 = 9,
    HighShelf1 = 10,
    HighShelf2 = 11,
    AllPass1 = 12,
    AllPass2 = 13,
    HighShelf1B = 14,
    Delay = 15,
};

// One evaluation. fc and f share a unit (only their ratio counts), except
// for Delay, where fc is the delay in milliseconds and f is in Hz.
struct Request {
    quint8 kind = Flat;
    float fc = 0;
    float f = 0;
    float gain = 0; // dB
    float q = 0;
    float level = 0; // out: dB
    float phase = 0; // out: radians
};

// Fills level and phase; false, outputs untouched, for a kind of 16 or more.
bool evaluate(Request* request);

// The index of the first frequency point at or above a frequency in 0.1 Hz,
// the frequency first limited to the points' 20 Hz to 20 kHz.
[[nodiscard]] int pointAtOrAbove(long frequency);
// The response kind of an equaliser band's type (0 to 9; any other type is
// peaking).
[[nodiscard]] quint8 bandKind(int bandType);

// 20 pi and 10 pi in tenths of a radian, as the devices' display code writes
// them.
inline constexpr float kFullTurn = 62.831852f;
inline constexpr float kHalfTurn = 31.415926f;
// A phase in tenths of a radian wrapped into +-kHalfTurn.
[[nodiscard]] float wrapPhase(float x);

} // namespace FilterResponse
