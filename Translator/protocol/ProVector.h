#pragma once
// SSE2 helpers shared by the codec's byte loops.
#include <QtGlobal>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace proVector {

// A mask of count (0 to 16) 0xFF bytes, then zeros.
inline __m128i leadingBytes(quint32 count)
{
    static const quint8 kBytes[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kBytes + 16 - count));
}

// A mask of zeros, then count (0 to 16) 0xFF bytes.
inline __m128i trailingBytes(quint32 count)
{
    static const quint8 kBytes[32] = {0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                                      0,    0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kBytes + count));
}

// The two 64-bit lanes of v added, to 32 bits.
inline quint32 laneTotal(__m128i v)
{
    return quint32(_mm_cvtsi128_si32(v)) + quint32(_mm_cvtsi128_si32(_mm_unpackhi_epi64(v, v)));
}

} // namespace proVector

#endif
