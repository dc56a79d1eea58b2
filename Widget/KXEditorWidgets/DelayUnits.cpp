/*
 * Converts delays between microseconds and whole display steps of six units, and formats those
 * steps as text. The table supplies each unit's resolution, default factor and number format,
 * while the conversions use the factor the caller passes, so a caller can put in its own sampling
 * rate. An unknown unit or a null result pointer gives kBadDelayUnit and leaves the output
 * unwritten.
 */
#include "DelayUnits.h"

#include "NumberCast.h"

#include <cstdio>

namespace KXWidgets {
namespace {

struct DelayUnit {
    char name[16];
    // Display steps in one unit. It must agree with the decimals in format: 100 steps go with two
    // decimals, 1000 with three.
    long long resolution;
    float factor;
    const char* format;
};

// The position in this table is the unit number, so the order must not change.
const DelayUnit kUnits[kDelayUnitCount] = {
    {"msec", 100, 1.0f, "%.2f"},    {"SAMPLE", 1, 48000.0f, "%.0f"}, {"METER", 10, 343.59f, "%.1f"},
    {"FEET", 10, 1127.26f, "%.1f"}, {"FRAME", 100, 30.0f, "%.2f"},   {"BEAT", 1000, 120.0f, "%.3f"},
};

constexpr int kBeatUnit = 5;

// The factor of milliseconds is a plain multiplier, those of units 1 to 4 are
// rates per second and that of beats a rate per minute. The divisions run in
// this order so that results ending exactly on .5 round alike everywhere.
double delayInUnit(int unit, DWORD microseconds, float factor)
{
    const double q = static_cast<double>(microseconds) * factor / 1000;
    if (unit == 0)
        return q;
    // At 120 beats per minute, 500000 microseconds give q = 60000, which is 1 beat.
    return unit == kBeatUnit ? q / 60 / 1000 : q / 1000;
}

// The inverse of delayInUnit with the same factor: 1 beat at 120 comes back as 500000
// microseconds.
double microsecondsOf(int unit, double inUnit, float factor)
{
    const double g = inUnit / factor * 1000;
    if (unit == 0)
        return g;
    return unit == kBeatUnit ? g * 60 * 1000 : g * 1000;
}

const DelayUnit* unitOf(int unit)
{
    // The cast turns a negative unit into a large number, so one comparison rejects both ends.
    return static_cast<unsigned>(unit) < kDelayUnitCount ? &kUnits[unit] : nullptr;
}

// A caller's factor of 0, or one far out of scale, saturates.
int roundHalfUp(double x)
{
    return truncToInt(x + 0.5);
}

} // namespace

HRESULT delayUnitResolution(int unit, double* resolution)
{
    const DelayUnit* u = unitOf(unit);
    if (!u || !resolution)
        return kBadDelayUnit;
    *resolution = static_cast<double>(u->resolution);
    return S_OK;
}

HRESULT delayUnitFactor(int unit, float* factor)
{
    const DelayUnit* u = unitOf(unit);
    if (!u || !factor)
        return kBadDelayUnit;
    *factor = u->factor;
    return S_OK;
}

// In feet, 10000 microseconds are 11.2726 ft, or 112.726 steps, and the result is 113.
HRESULT realToStepValue(int unit, DWORD microseconds, float factor, int* value)
{
    const DelayUnit* u = unitOf(unit);
    if (!u || !value)
        return kBadDelayUnit;
    *value = roundHalfUp(delayInUnit(unit, microseconds, factor) * static_cast<double>(u->resolution));
    return S_OK;
}

HRESULT realToStepIndex(int unit, DWORD value, float factor, int* microseconds)
{
    const DelayUnit* u = unitOf(unit);
    if (!u || !microseconds)
        return kBadDelayUnit;
    *microseconds = roundHalfUp(microsecondsOf(unit, value / static_cast<double>(u->resolution), factor));
    return S_OK;
}

HRESULT delayStepDelta(int unit, float factor, int* microseconds)
{
    if (!microseconds)
        return kBadDelayUnit;
    // Measures from step 1 to step 2, each rounded first. At 96000 samples per second they lie at
    // 10 and 21 microseconds, so the delta is 11, although step 1 alone is 10.
    int two = 0;
    int one = 0;
    const HRESULT result = realToStepIndex(unit, 2, factor, &two) | realToStepIndex(unit, 1, factor, &one);
    if (unitOf(unit))
        *microseconds = two - one;
    return result;
}

HRESULT formatDelayValue(int unit, DWORD value, char* text, int capacity)
{
    const DelayUnit* u = unitOf(unit);
    if (!u)
        return kBadDelayUnit;
    // Without a buffer nothing is written and the result is still S_OK; a text too long for the
    // buffer is cut and terminated.
    if (text && capacity > 0)
        std::snprintf(text, static_cast<std::size_t>(capacity), u->format, value / static_cast<double>(u->resolution));
    return S_OK;
}

int sampleRateCode(int rate)
{
    switch (rate) {
    case 44100:
        return 0;
    case 88200:
        return 2;
    case 96000:
        return 3;
    // 48000 and unlisted rates share code 1. The default of sampleRateOfCode has to match, so that
    // an unknown code also reads as 48000.
    default:
        return 1;
    }
}

int sampleRateOfCode(int code)
{
    switch (code) {
    case 0:
        return 44100;
    case 2:
        return 88200;
    case 3:
        return 96000;
    default:
        return 48000;
    }
}

} // namespace KXWidgets
