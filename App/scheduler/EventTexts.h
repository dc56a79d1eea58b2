#pragma once
// The texts the scheduler shows for an event: its "Date" column (the date of
// a one-shot event, or the repeat rule with its exceptions), its "Time"
// column and the line of one exception. Dates follow the user's short date
// format; times are hh:mm:ss of a 24-hour clock. None of them changes the
// record.

#include "KXRecords.h"

#include <QString>

// "First" to "Last" for a week index 0 to 5; empty for any other index.
[[nodiscard]] QString weekOrdinalWord(int index);
// "First week" to "Last week" for a week index 0 to 5; empty otherwise.
[[nodiscard]] QString weekWord(int index);

[[nodiscard]] QString eventDateText(const tagKXEVT_ITEM& event);
[[nodiscard]] QString eventTimeText(const tagKXEVT_ITEM& event);
// Empty for an exception of no known kind. An hour exception takes the
// event's minute and second.
[[nodiscard]] QString exceptionText(const tagKXEX_EVT& exception, const tagKXEVT_ITEM& event);
