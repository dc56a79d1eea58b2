#pragma once
// The words of the week of a month in daylight-saving and schedule rules,
// as the device records number it: 0 the first week to 4 the fifth, 5 the
// last week of the month.

inline constexpr const char* const kWeekOrdinalWords[] = {"First", "Second", "Third", "Fourth", "Fifth", "Last"};
