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
    // VAES, which the compiler runtime here cannot be asked for, comes with
    // the others on every processor that has them.
    const bool avx512 = KXCpu::hasAvx2WideClmul() && __builtin_cpu_supports("avx512f")
                        && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512cd")
                        && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl")
                        && __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("gfni")
                        && __builtin_cpu_supports("avx512vnni") && __builtin_cpu_supports("avx512bitalg")
                        && __builtin_cpu_supports("avx512vpopcntdq");
    EXPECT_EQ(KXCpu::hasAvx512Clmul(), avx512);
#else
    EXPECT_FALSE(KXCpu::hasAvx2());
    EXPECT_FALSE(KXCpu::hasAvx2WideClmul());
    EXPECT_FALSE(KXCpu::hasAvx512Clmul());
#endif
}
