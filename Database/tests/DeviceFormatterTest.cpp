// The amplifier and card databases' own formatters.

#include "DisplayTexts.h"
#include "FormatterCases.h"
#include "LcdText.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceFormatters, Numbers)
{
    const FormatterCase cases[] = {
        {"decibel", lcdTextDecibel, -801, s16, "-INFINITY"},
        {"decibel", lcdTextDecibel, -805, s16, "-INFINITY"},
        {"decibel", lcdTextDecibel, -800, s16, "-80.0"},
        {"decibel", lcdTextDecibel, 5, s16, "0.5"},
        {"decibel", lcdTextDecibel, -5, s16, "-0.5"},
        {"decibel", lcdTextDecibel, 226, s16, "22.6"},
        {"decibel", lcdTextDecibel, 0, s16, "0.0"},
        {"decibel from unsigned", lcdTextDecibel, 450, u16, "45.0"},
        {"volts", lcdTextVolts, 1, u16, " 0.1"},
        {"volts", lcdTextVolts, 100, u16, "10.0"},
        {"detected volts", lcdTextDetectedVolts, 0, u16, "****"},
        {"detected volts", lcdTextDetectedVolts, 1, u16, " 0.1"},
        {"ohms", lcdTextOhms, 2500, u16, "250.0"},
        {"ohms", lcdTextOhms, 0, u16, "  0.0"},
        {"detected ohms", lcdTextDetectedOhms, -1, s16, "*****"},
        {"detected ohms", lcdTextDetectedOhms, 0, s16, "  0.0"},
        {"detected ohms", lcdTextDetectedOhms, 2500, s16, "250.0"},
        {"limiter release", lcdTextLimiterRelease, 100, u16, " 1.00"},
        {"limiter release", lcdTextLimiterRelease, 1000, u16, "10.00"},
        {"notch", lcdTextNotchFreq, 5, u16, "  5"},
        {"notch", lcdTextNotchFreq, 999, u16, "999"},
        {"notch", lcdTextNotchFreq, 1000, u16, " 1.000k"},
        {"notch", lcdTextNotchFreq, 20000, u16, "20.000k"},
        {"notch", lcdTextNotchFreq, 40000, u16, "40.000k"},
        {"conductor", lcdTextConductorPriority, 0, u16, "Auto"},
        {"conductor", lcdTextConductorPriority, 1, u16, "  0"},
        {"conductor", lcdTextConductorPriority, 256, u16, "255"},
    };
    for (const FormatterCase& c : cases)
        expectShown(c);
    expectShown({"decibel", lcdTextDecibel, -801, s16, "-INF"}, 5);
    expectShown({"notch", lcdTextNotchFreq, 40000, u16, "40.00"}, 6);
}

TEST(DeviceFormatters, Lists)
{
    const FormatterCase cases[] = {
        {"all bypass", lcdTextAllBypass, 0, u8, "ON"},
        {"all bypass", lcdTextAllBypass, 1, u8, "OFF"},
        {"input select", lcdTextInputSelect, 1, u8, "Digital", 8},
        {"input select", lcdTextInputSelect, 0, u8, "Analog", 7},
        {"input select", lcdTextInputSelect, 2, u8, "Multiple", 9},
        {"input select", lcdTextInputSelect, 3, u8, "", failed},
        {"high-pass select", lcdTextHpfSelect, 0, u8, "OFF", 4},
        {"high-pass select", lcdTextHpfSelect, 2, u8, "H80", 4},
        {"redundant mode", lcdTextRedundantMode, 2, u8, "Override"},
        {"pair on", lcdTextPairOn, 2, u16, "ON"},
        {"waveform", lcdTextWaveform, 5, s16, "Vari"},
        {"waveform", lcdTextWaveform, -1, s16, "", failed},
        {"enable reads the first byte", lcdTextEnable, 0x100, u16, "OFF"},
        {"standby", lcdTextStandby, 0, u8, "Standby"},
        {"muted", lcdTextMuted, 1, u8, "Muted"},
        {"amplifier mode reads 16 bits", lcdTextAmpMode, 0x10001, kxTypeUInt32, "Bridge"},
        {"amplifier mode", lcdTextAmpMode, 3, u16, "", failed},
        {"tone", lcdTextToneFreq, 1, u16, "10Hz&20kHz"},
        {"link", lcdTextLinkOnOff, 0, u16, "Link OFF"},
        {"phase", lcdTextPhase, 1, u8, "INV"},
        {"sensitivity", lcdTextDigitalSens, 1, u8, "-20"},
        {"priority", lcdTextSettingPriority, 1, u16, "Enable"},
        {"latency", lcdTextLatency, 2, u16, "1.33ms"},
        {"serial channel", lcdTextSerialChannel, 0, u16, "OFF"},
        {"serial channel", lcdTextSerialChannel, 15, u16, "15"},
        {"serial channel", lcdTextSerialChannel, 16, u16, "", failed},
        {"bit length", lcdTextBitLength, 0, u16, "Bit Off"},
        {"bundle", lcdTextChPerBundle, 3, u16, "8"},
        {"high-rate format", lcdTextHighFsFormat, 2, u16, "SINGLE"},
        {"high-rate format", lcdTextHighFsFormat, 3, u16, "", failed},
    };
    for (const FormatterCase& c : cases)
        expectShown(c);
    // The length answers the whole text even where the buffer cuts it.
    expectShown({"input select", lcdTextInputSelect, 1, u8, "Dig", 8}, 4);
}

} // namespace
