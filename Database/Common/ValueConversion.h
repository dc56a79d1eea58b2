#pragma once
// The support functions of the display formatters: conversion between
// parameter value types, fixed-cell number texts, bounded text copy and the
// 256-step frequency scale. Plain functions without state: any thread may call
// them.

#include <cstddef>
#include <cstdint>
#include <cstring>

// Parameter value-type codes: low byte = size in bytes, 0x100 = unsigned,
// 0x400 = float. Text parameters (0x0301) have no conversion.
constexpr std::uint16_t kxTypeInt8 = 0x0001;
constexpr std::uint16_t kxTypeInt16 = 0x0002;
constexpr std::uint16_t kxTypeInt32 = 0x0004;
constexpr std::uint16_t kxTypeUInt8 = 0x0101;
constexpr std::uint16_t kxTypeUInt16 = 0x0102;
constexpr std::uint16_t kxTypeUInt32 = 0x0104;
constexpr std::uint16_t kxTypeFloat = 0x0404;

// The first sizeof(T) bytes at value, as they are: the value need not be
// aligned, and some formatters read them whatever the value type says.
template <class T>
[[nodiscard]] T firstBytes(const void* value)
{
    T v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

// The formatters' and support functions' failure: a value outside the list, an
// unknown type code or a zero scale.
constexpr std::uint32_t kxTextFailed = 0x80000000u;
// lcdTextRelease's answer to a selector that names no sample rate.
constexpr std::uint32_t kxTextBadSelector = 0x8000000Du;

// Reads the value at value as sourceType and stores it at out as targetType.
// Integers keep their low-order bytes (a signed source sign-extends, an
// unsigned one zero-extends); floats to integers truncate toward zero first;
// integers to float round to nearest. 0, or kxTextFailed with nothing stored
// when a code is not one of the seven or a pointer is null.
[[nodiscard]] std::uint32_t convertValue(std::uint16_t sourceType, const void* value, std::uint16_t targetType,
                                         void* out);

// The most characters numberText and integerText write, terminator included
// (ten digit cells for the largest 32-bit scale, a point and a terminator).
constexpr std::size_t kxNumberTextMax = 12;

// Writes value in n digit cells for a scale of 10^n: the cells up to and
// including pointIndex hold the integer digits, then a '.' and the decimals.
// Leading zeros are blanks except the digit before the point; digits above
// the highest cell are dropped. Returns the characters written plus one
// (terminator included), or kxTextFailed with nothing written for scale 0.
// buffer must hold kxNumberTextMax characters.
std::uint32_t numberText(char* buffer, std::uint32_t value, std::uint32_t scale, std::uint16_t pointIndex);

// numberText without a point: leading zeros blank, the last cell always a digit.
std::uint32_t integerText(char* buffer, std::uint32_t value, std::uint32_t scale);

// Copies source up to and including its terminator, but at most n characters,
// and makes sure a terminator follows them, so destination needs n + 1
// characters. Returns where that terminator is. n = 0 writes nothing and
// returns destination.
char* copyText(char* destination, const char* source, std::size_t n);

// The step (0..255) of the frequency scale that hz rounds to; below the first
// step (zero, negative, not a number) 0, above the scale 255. Always 0, unless
// step is null (kxTextFailed).
std::uint32_t hzToFreqStep(std::uint32_t* step, float hz);

// The frequency of a step in hertz, the step clamped to 0..255. Always 0,
// unless hz is null (kxTextFailed).
std::uint32_t freqStepToHz(float* hz, std::int32_t step);
