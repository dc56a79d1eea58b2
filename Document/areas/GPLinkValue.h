#pragma once
// The arithmetic of a group link's value step: typed values multiplied and
// added at the width their type code gives (8-, 16- and 32-bit integers,
// truncated to that width; float; double). Texts and unknown codes take part
// in no arithmetic. Safe on any thread.

#include "KXRecords.h"

// value *= factor, the factor's data read at the value's width. False, value
// unchanged, for a code without arithmetic.
bool multiplyValue(KXPRM_VAL& value, const KXPRM_VAL& factor);
// value += delta. False, value unchanged, when the codes differ or have no
// arithmetic.
bool addValue(KXPRM_VAL& value, const KXPRM_VAL& delta);
// The value a link without absolute values moves the parameter to: its value
// plus step times the request, kept within its lower and upper limits. A
// value whose type differs from its step's stays as it was (and is still
// limited).
KXPRM_VAL steppedValue(const tagKXPRM& parameter, const KXPRM_VAL& request);
// The write that moves the mirrored parameter of a group link: the requested
// value itself when the link's flags select absolute values (bit 4), else the
// stepped value; in the parameter's own type code and width. A text value is
// not copied: the record must not outlive `parameter` and `request`.
tagKXPRM groupLinkWrite(DWORD linkFlags, const tagKXPRM& parameter, const KXPRM_VAL& request);
