#include "CpuFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

struct Features {
    bool avx2 = false;
    bool wideClmul = false;
    bool avx512Clmul = false;
};

Features probe()
{
    Features features;
#if defined(__x86_64__) || defined(__i386__)
    unsigned int eax = 0;
    unsigned int ebx = 0;
    unsigned int ecx = 0;
    unsigned int edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return features;
    constexpr unsigned int kOsXsave = 1u << 27;
    constexpr unsigned int kAvx = 1u << 28;
    constexpr unsigned int kPclmulqdq = 1u << 1;
    if ((ecx & (kOsXsave | kAvx)) != (kOsXsave | kAvx))
        return features;
    const bool clmul = (ecx & kPclmulqdq) != 0;
    // The system must save the vector registers' upper halves (XCR0 bits 1
    // and 2), or the instructions fault however the processor offers them.
    unsigned int xcr0Low = 0;
    unsigned int xcr0High = 0;
    __asm__("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
    if ((xcr0Low & 0x6u) != 0x6u)
        return features;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        return features;
    constexpr unsigned int kAvx2 = 1u << 5;        // leaf 7, EBX
    constexpr unsigned int kVpclmulqdq = 1u << 10; // leaf 7, ECX
    features.avx2 = (ebx & kAvx2) != 0;
    features.wideClmul = features.avx2 && clmul && (ecx & kVpclmulqdq) != 0;
    // The 512-bit registers and the mask registers saved too (XCR0 bits 5 to
    // 7), and the groups of instructions the CRC library asks for before it
    // takes its own 512-bit folding: F, DQ, CD, BW and VL, then VBMI2, GFNI,
    // VAES, VPCLMULQDQ, VNNI, BITALG and VPOPCNTDQ.
    constexpr unsigned int kAvx512Base = (1u << 16) | (1u << 17) | (1u << 28) | (1u << 30) | (1u << 31);
    constexpr unsigned int kAvx512Rest =
        (1u << 6) | (1u << 8) | (1u << 9) | kVpclmulqdq | (1u << 11) | (1u << 12) | (1u << 14);
    features.avx512Clmul = features.wideClmul && (xcr0Low & 0xE0u) == 0xE0u && (ebx & kAvx512Base) == kAvx512Base
                           && (ecx & kAvx512Rest) == kAvx512Rest;
#endif
    return features;
}

const Features& features()
{
    static const Features known = probe();
    return known;
}

} // namespace

namespace KXCpu {

bool hasAvx2()
{
    return features().avx2;
}

bool hasAvx2WideClmul()
{
    return features().wideClmul;
}

bool hasAvx512Clmul()
{
    return features().avx512Clmul;
}

} // namespace KXCpu
