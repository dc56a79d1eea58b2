#pragma once
// Helpers of the typed parameter value KXPRM_VAL and the parameter address.

#include "KXRecords.h"

#include <QString>

// Zeroes the 16 bytes.
void initPrmVal(KXPRM_VAL* value);
// Frees a text value's string, then zeroes the 16 bytes.
void freePrmVal(KXPRM_VAL* value);
// Copies the 16 bytes; a text value gets its own duplicate (a null source text
// gives an empty one; when memory runs out the target's text stays null).
// Always true: a missing text never fails the copy.
bool copyPrmVal(const KXPRM_VAL* source, KXPRM_VAL* target);
// 2 when the type codes differ or are unknown; otherwise -1, 0 or 1. Floats
// compare equal when either is not a number; texts compare in byte order of
// their UTF-8 forms.
int comparePrmVal(const KXPRM_VAL* a, const KXPRM_VAL* b);
// Stores number (or, for a text value, a new copy of text) by the value's own
// type code; unknown codes change nothing. A text value's old string is freed.
void setPrmValue(KXPRM_VAL* value, LONG number, const QString& text);

// Parses "cpt/elm/x/y/prm/index" (empty parts ignored): false, address
// untouched, unless there are exactly six parts.
bool stringToPrmId(KXPRM_ID* id, const QString& text);
// 0 when the two addresses name the same parameter, 1 otherwise; the two
// bytes the address leaves unused are not compared.
[[nodiscard]] int comparePrmId(const KXPRM_ID& a, const KXPRM_ID& b);
