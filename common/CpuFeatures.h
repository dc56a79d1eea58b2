#pragma once
// The processor features the few hand-tuned loops choose by, asked of the
// processor itself the first time each is wanted. Not the compiler's
// __builtin_cpu_supports or target_clones: either links the compiler
// runtime's probe of every feature into each library that uses it, as a
// constructor that runs when the library loads, and a virtual machine traps
// each of its processor queries. With the record routines in every server,
// that was a whole probe per loaded library at every start.

namespace KXCpu {

// 256-bit integer vector instructions, with the system saving their registers.
[[nodiscard]] bool hasAvx2();
// hasAvx2, and the carry-less multiply of two 128-bit lanes at once.
[[nodiscard]] bool hasAvx2WideClmul();
// hasAvx2WideClmul, with the 512-bit instructions (and the system saving
// their registers) that the CRC library folds with when it finds them.
[[nodiscard]] bool hasAvx512Clmul();

} // namespace KXCpu
