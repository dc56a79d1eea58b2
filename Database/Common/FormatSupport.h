#pragma once
// Steps shared by the display formatters (LcdTextFn, see KXTables.h).

#include <cstddef>
#include <cstdint>

// Clears the caller's text; false when there is no room for even the
// terminator (out null or size 0), in which case nothing may be written.
[[nodiscard]] bool startText(char* out, std::uint16_t size);

// Copies text into out, cut to size - 1 characters and terminated; 0.
std::uint32_t finishText(char* out, std::uint16_t size, const char* text);

// numberText's cells of value, blanks kept, copied into out as finishText does.
std::uint32_t numberCellsText(char* out, std::uint16_t size, std::uint32_t value, std::uint32_t scale,
                              std::uint16_t pointIndex);

// What the level and decibel formatters show at their lowest value.
constexpr char kxInfinityText[] = "-INFINITY";

// How a formatter takes its value: the first one or two bytes as they are,
// whatever the value type says, or converted from the value type.
enum class ListRead { firstByte, first16, unsigned8, unsigned16, signed16 };
// A list formatter answers 0, or the length of its text plus one.
enum class ListResult { zero, length };

// The value as an integer; false when it cannot be read (null, unknown type).
[[nodiscard]] bool readListValue(const void* value, std::uint16_t valueType, ListRead read, std::int32_t& out);

// The text of the value from texts[0..count), or kxTextFailed and the empty
// text for a value outside the list.
std::uint32_t listText(char* out, std::uint16_t size, const void* value, std::uint16_t valueType, ListRead read,
                       const char* const* texts, std::size_t count, ListResult result);

// The magnitude of value in numberText's cells, the leading blanks skipped and
// '-' in front when value is negative. local needs kxNumberTextMax + 1
// characters; the text starts at the returned position inside it.
const char* signedNumberText(char* local, std::int32_t value, std::uint32_t scale, std::uint16_t pointIndex);
