#pragma once
// Conversions of computed doubles to int that cannot overflow: the framework
// rounds positions, steps and delays that callers feed with arbitrary ranges
// and factors, and an out-of-range conversion is undefined behaviour.

#include <climits>
#include <cmath>

namespace KXWidgets {

// x truncated toward zero and saturated into int; NaN gives 0.
inline int truncToInt(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (x <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(x);
}

// v saturated into int.
inline int clampToInt(long long v)
{
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

} // namespace KXWidgets
