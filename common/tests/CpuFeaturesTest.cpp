#include "CpuFeatures.h"

#include <gtest/gtest.h>

// The probe reads the processor's own feature bits: it must agree with the
// compiler runtime's, which the test program may well pay for.
TEST(CpuFeatures, AgreeWithTheCompilerRuntimesProbe)
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2");
    EXPECT_EQ(KXCpu::hasAvx2(), avx2);
    EXPECT_EQ(KXCpu::hasAvx2WideClmul(),
              avx2 && __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("vpclmulqdq"));
#else
    EXPECT_FALSE(KXCpu::hasAvx2());
    EXPECT_FALSE(KXCpu::hasAvx2WideClmul());
#endif
}
