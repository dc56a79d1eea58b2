#pragma once
#include <QByteArray>
#include <QString>

// Devices show and store their texts as Windows-1252 bytes, one byte per
// character, whatever the locale of the machine we run on, so the byte counts
// of fixed-width fields must come out the same as on the devices.

// Decodes length bytes; the five bytes that Windows-1252 leaves undefined keep
// their value as C1 control characters, so that every byte survives a round trip.
[[nodiscard]] QString decodeWindows1252(const quint8* data, qsizetype length);

// A character that Windows-1252 cannot hold becomes "?" (one per code point).
[[nodiscard]] QByteArray encodeWindows1252(const QString& text);
