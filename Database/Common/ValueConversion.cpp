#include "ValueConversion.h"

#include "DisplayTexts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A value in the widest form of its kind.
struct Number {
    bool isFloat = false;
    float f = 0;
    std::int64_t i = 0;
};

bool read(std::uint16_t type, const void* value, Number& out)
{
    switch (type) {
    case kxTypeInt8:
        out.i = firstBytes<std::int8_t>(value);
        return true;
    case kxTypeInt16:
        out.i = firstBytes<std::int16_t>(value);
        return true;
    case kxTypeInt32:
        out.i = firstBytes<std::int32_t>(value);
        return true;
    case kxTypeUInt8:
        out.i = firstBytes<std::uint8_t>(value);
        return true;
    case kxTypeUInt16:
        out.i = firstBytes<std::uint16_t>(value);
        return true;
    case kxTypeUInt32:
        out.i = firstBytes<std::uint32_t>(value);
        return true;
    case kxTypeFloat:
        out.isFloat = true;
        out.f = firstBytes<float>(value);
        return true;
    default:
        return false;
    }
}

// The low 64 bits of the two's-complement form of a float truncated toward
// zero, also where the float lies beyond the range of a 64-bit integer.
std::uint64_t truncatedBits(float f)
{
    if (std::isnan(f))
        return 0;
    const double t = std::trunc(static_cast<double>(f));
    constexpr double twoTo63 = 9223372036854775808.0;
    if (t >= -twoTo63 && t < twoTo63)
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(t));
    // Beyond 2^63 a float is a multiple of 2^40, so the remainder is exact.
    double r = std::fmod(t, 2 * twoTo63);
    if (r < 0)
        r += 2 * twoTo63;
    return r >= twoTo63 ? static_cast<std::uint64_t>(r - twoTo63) | (std::uint64_t(1) << 63)
                        : static_cast<std::uint64_t>(r);
}

template <class T>
void store(void* out, T v)
{
    std::memcpy(out, &v, sizeof v);
}

bool knownType(std::uint16_t type)
{
    switch (type) {
    case kxTypeInt8:
    case kxTypeInt16:
    case kxTypeInt32:
    case kxTypeUInt8:
    case kxTypeUInt16:
    case kxTypeUInt32:
    case kxTypeFloat:
        return true;
    default:
        return false;
    }
}

} // namespace

std::uint32_t convertValue(std::uint16_t sourceType, const void* value, std::uint16_t targetType, void* out)
{
    Number n;
    if (!value || !out || !knownType(targetType) || !read(sourceType, value, n))
        return kxTextFailed;
    if (targetType == kxTypeFloat) {
        store(out, n.isFloat ? n.f : static_cast<float>(n.i));
        return 0;
    }
    const std::uint64_t bits = n.isFloat ? truncatedBits(n.f) : static_cast<std::uint64_t>(n.i);
    switch (targetType & 0xFF) {
    case 1:
        store(out, static_cast<std::uint8_t>(bits));
        break;
    case 2:
        store(out, static_cast<std::uint16_t>(bits));
        break;
    default:
        store(out, static_cast<std::uint32_t>(bits));
        break;
    }
    return 0;
}

namespace {

// The digit cells of value for a scale of 10^n. The cell at keepIndex shows
// its digit even as a leading zero, and a point follows it when withPoint;
// without a point the last cell is the one kept.
std::uint32_t digitCells(char* buffer, std::uint32_t value, std::uint32_t scale, std::uint16_t keepIndex,
                         bool withPoint)
{
    if (scale == 0)
        return kxTextFailed;
    const double v = value;
    double e = scale;
    std::size_t i = 0;
    bool started = false;
    while (std::floor(e) > 1) {
        const double r = v - e * std::floor(v / e);
        e /= 10;
        const int d = static_cast<int>(r / e);
        const bool kept = withPoint ? i == keepIndex : !(std::floor(e) > 1);
        if (d != 0 || started || kept) {
            buffer[i] = static_cast<char>('0' + d);
            started = true;
        } else {
            buffer[i] = ' ';
        }
        if (withPoint && i == keepIndex)
            buffer[++i] = '.';
        ++i;
    }
    buffer[i] = 0;
    return static_cast<std::uint32_t>(i + 1);
}

} // namespace

std::uint32_t numberText(char* buffer, std::uint32_t value, std::uint32_t scale, std::uint16_t pointIndex)
{
    return digitCells(buffer, value, scale, pointIndex, true);
}

std::uint32_t integerText(char* buffer, std::uint32_t value, std::uint32_t scale)
{
    return digitCells(buffer, value, scale, 0, false);
}

char* copyText(char* destination, const char* source, std::size_t n)
{
    if (n == 0)
        return destination;
    std::size_t i = 0;
    while (i < n && source[i] != 0) {
        destination[i] = source[i];
        ++i;
    }
    destination[i] = 0;
    return destination + i;
}

std::uint32_t hzToFreqStep(std::uint32_t* step, float hz)
{
    if (!step)
        return kxTextFailed;
    // The margin makes every step's own float value round back to that step.
    const double x = static_cast<float>(static_cast<double>(hz) + 0.001);
    if (std::isnan(x)) {
        *step = 0;
        return 0;
    }
    // The largest step from 1 whose threshold x reaches; 0 below them all.
    const double* above = std::upper_bound(kxFreqStepThreshold + 1, kxFreqStepThreshold + kxFreqStepCount, x);
    *step = static_cast<std::uint32_t>(above - kxFreqStepThreshold - 1);
    return 0;
}

std::uint32_t freqStepToHz(float* hz, std::int32_t step)
{
    if (!hz)
        return kxTextFailed;
    *hz = kxFreqStepHz[std::clamp(step, 0, kxFreqStepCount - 1)];
    return 0;
}
