#pragma once
// Comparison and arithmetic on typed parameter values as the widget framework
// does them. They differ on purpose from the record model's comparePrmVal
// (PrmValue.h), which answers 2 for different codes and orders texts: here a
// mismatch gives 0 with *ok false, codes 7 to 9 order as signed, and a NaN
// orders below everything. Hence their own namespace.
//
// Every result is a fresh value: type code, 4 zero bytes, the value in the
// code's width and zeros after it. A text value (code 11) is never allocated,
// freed or dereferenced here.

#include "KXRecords.h"

namespace KXWidgets {

// -1, 0 or 1. Different codes, or a code that holds no number (0, 11, above
// 12), give 0 with *ok false; otherwise *ok is true. A NaN on either side
// gives -1.
[[nodiscard]] int comparePrmVal(const KXPRM_VAL& a, const KXPRM_VAL& b, bool* ok = nullptr);

// Same codes: the result in the code's width, integers wrapping around (the
// low bits of the exact result), floats and doubles in their own arithmetic.
// Different codes: an empty value. Codes without a number: the code, value 0.
[[nodiscard]] KXPRM_VAL addPrmVal(const KXPRM_VAL& a, const KXPRM_VAL& b);
[[nodiscard]] KXPRM_VAL subPrmVal(const KXPRM_VAL& a, const KXPRM_VAL& b);
[[nodiscard]] KXPRM_VAL mulPrmVal(const KXPRM_VAL& a, const KXPRM_VAL& b);
// As above; integers truncate toward zero, a zero divisor gives value 0.
[[nodiscard]] KXPRM_VAL divPrmVal(const KXPRM_VAL& a, const KXPRM_VAL& b);
// n times v, in v's code.
[[nodiscard]] KXPRM_VAL scalePrmVal(const KXPRM_VAL& v, int n);

} // namespace KXWidgets
