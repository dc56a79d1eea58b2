#pragma once
// The display formatters that are code rather than lists (the list formatters
// are generated into DisplayTexts.h). Each follows LcdTextFn (KXTables.h):
// out[0] is cleared first; on success at most size - 1 characters and a
// terminator are written and 0 is returned; on failure out stays empty and the
// result is kxTextFailed (ValueConversion.h). selector is read only by
// lcdTextRelease.

#include <cstdint>

// Signed 1/100 dB, shown in 1/10 dB: "18.0", "-0.1".
std::uint32_t lcdTextGain(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                          std::int32_t selector);
// Signed 1/100 dB: "10.00", "-138.00"; -13801 is "-INFINITY".
std::uint32_t lcdTextLevel(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                           std::int32_t selector);
// Unsigned 16-bit 1/10 ms, blanks kept: "  2.0".
std::uint32_t lcdTextAttack(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                            std::int32_t selector);
// Microseconds as milliseconds with two decimals, blanks kept: "   0.01".
std::uint32_t lcdTextDelay(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                           std::int32_t selector);
// Release step 0..159 at the sample rate the selector names (2 = 44.1 kHz,
// 3 = 48 kHz, 4 = 88.2 kHz, 5 = 96 kHz; others kxTextBadSelector).
std::uint32_t lcdTextRelease(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                             std::int32_t selector);
// A 32-bit float in hertz, shown as the nominal value of its frequency step.
std::uint32_t lcdTextFrequency(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                               std::int32_t selector);
// An unsigned 16-bit frequency step 0..255: "16.0", "387", "1.00k", "24.4k".
std::uint32_t freqStepText(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                           std::int32_t selector);
// An unsigned 16-bit Q step 0..112, six characters: " 0.10 ", "63.0  ".
std::uint32_t lcdTextQ(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                       std::int32_t selector);

// Signed 1/10 dB: "22.6", "-80.0"; -801 and below "-INFINITY".
std::uint32_t lcdTextDecibel(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                             std::int32_t selector);
// Unsigned 1/10 V, blanks kept: " 0.1".
std::uint32_t lcdTextVolts(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                           std::int32_t selector);
// As lcdTextVolts; 0 (nothing measured) is "****".
std::uint32_t lcdTextDetectedVolts(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                                   std::int32_t selector);
// Unsigned 1/10 ohm, blanks kept: "  0.0", "250.0".
std::uint32_t lcdTextOhms(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                          std::int32_t selector);
// As lcdTextOhms from a signed value; negative (nothing measured) is "*****".
std::uint32_t lcdTextDetectedOhms(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                                  std::int32_t selector);
// Unsigned 1/100 s, blanks kept: " 1.00".
std::uint32_t lcdTextLimiterRelease(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                                    std::int32_t selector);
// Unsigned hertz: "  5", "999", then kilohertz " 1.000k", "40.000k".
std::uint32_t lcdTextNotchFreq(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                               std::int32_t selector);
// The first two bytes: 0 "Auto", n the priority n - 1 in three cells ("  0" .. "255").
std::uint32_t lcdTextConductorPriority(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                                       std::int32_t selector);
