#pragma once
// Typed parameter values as text, by the editor server's own rules: the
// editor manager's preferences, the editor windows, the property dialogs and
// the library manager use them. The widget framework converts with rules of
// its own (an 8-bit code-4 value and floats read differently there); each
// side keeps its rules, so stored texts stay as their readers expect.

#include "KXRecords.h"

#include <QString>

// Codes 1 to 12 only; any other code gives an empty text. 8-bit values
// (codes 1, 4, 7) print as signed bytes, floats with six decimals, doubles in
// the shortest of six significant digits, a text value as itself (null: empty).
[[nodiscard]] QString prmValToString(KXPRM_VAL value);
// Converts by the value's type code and writes only the value's own bytes;
// false (value untouched) for an invalid code. Text that is no number gives 0
// and still true. A text value gets a new task-memory copy: the old pointer is
// overwritten, not freed, so pass a value whose text is null or released.
bool stringToPrmVal(const QString& text, KXPRM_VAL* value);
