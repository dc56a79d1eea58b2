#pragma once
// Test fixtures for records: each Case fills a record with recognisable plain
// bytes and freshly allocated owned members, and names the record's owned
// slots independently of the routines under test. Two records are "the same"
// when their owned blocks have equal contents at different addresses and every
// other byte is equal.

#include "ComRuntime.h"
#include "GuidPath.h"
#include "KXRecords.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstring>
#include <functional>
#include <vector>

namespace kxtest {

// An owned slot: a wide string, or a block of `bytes` bytes.
struct Owned {
    void** slot;
    bool isText;
    std::size_t bytes;
};

inline LPWSTR text(const QString& s)
{
    return toWideString(s);
}

inline void pattern(void* p, std::size_t n, BYTE seed)
{
    auto* b = static_cast<BYTE*>(p);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<BYTE>(seed + i * 7 + 1);
}

template <class T>
bool allZero(const T& r)
{
    static const T zero{};
    return std::memcmp(&r, &zero, sizeof(T)) == 0;
}

inline Owned wide(LPWSTR& s)
{
    return {reinterpret_cast<void**>(&s), true, 0};
}

template <class P>
Owned block(P*& p, std::size_t bytes)
{
    return {reinterpret_cast<void**>(&p), false, bytes};
}

// A value owns its string only while it is a text value.
inline void addValueText(std::vector<Owned>& owned, KXPRM_VAL& v)
{
    if (v.type == KXPrmType::Text)
        owned.push_back(wide(v.value.str));
}

inline KXPRM_VAL textValue(const QString& s)
{
    KXPRM_VAL v{};
    v.type = KXPrmType::Text;
    v.reserved = 0x55;
    v.value.str = text(s);
    return v;
}

inline KXPRM_VAL intValue(DWORD type, LONG n)
{
    KXPRM_VAL v{};
    v.type = type;
    v.value.i32 = n;
    return v;
}

// Records that own nothing.
template <class T>
struct PlainCase {
    using Record = T;
    static void fill(T& r, BYTE seed = 1) { pattern(&r, sizeof r, seed); }
    static std::vector<Owned> owned(T&) { return {}; }
};

// Records whose owned members are wide strings only.
template <class T, auto... Members>
struct StrCase {
    using Record = T;
    static void fill(T& r, BYTE seed = 1)
    {
        pattern(&r, sizeof r, seed);
        int i = 0;
        ((r.*Members = text(QStringLiteral("s%1").arg(i++))), ...);
    }
    static std::vector<Owned> owned(T& r) { return {wide(r.*Members)...}; }
};

// Compares two records of a Case, then checks nothing is shared.
template <class Case>
::testing::AssertionResult same(const typename Case::Record& x, const typename Case::Record& y)
{
    using T = typename Case::Record;
    T a = x;
    T b = y;
    const std::vector<Owned> oa = Case::owned(a);
    const std::vector<Owned> ob = Case::owned(b);
    for (std::size_t i = 0; i < oa.size(); ++i) {
        void* pa = *oa[i].slot;
        void* pb = *ob[i].slot;
        if (pa && pa == pb)
            return ::testing::AssertionFailure() << "owned slot " << i << " is shared";
        if (oa[i].isText) {
            const QString ta = wideToString(static_cast<LPCWSTR>(pa));
            const QString tb = wideToString(static_cast<LPCWSTR>(pb));
            if (ta != tb || (pa == nullptr) != (pb == nullptr))
                return ::testing::AssertionFailure()
                       << "owned text " << i << ": " << ta.toStdString() << " vs " << tb.toStdString();
        } else if ((pa == nullptr) != (pb == nullptr) || (pa && std::memcmp(pa, pb, oa[i].bytes) != 0)) {
            return ::testing::AssertionFailure() << "owned block " << i << " differs";
        }
        *oa[i].slot = nullptr;
        *ob[i].slot = nullptr;
    }
    if (std::memcmp(&a, &b, sizeof(T)) != 0)
        return ::testing::AssertionFailure() << "plain bytes differ";
    return ::testing::AssertionSuccess();
}

// While alive, task-memory allocations for which `refuse` answers true fail.
class FailAllocations {
public:
    explicit FailAllocations(std::function<bool(SIZE_T)> refuse) { kxSetTaskMemFailureHook(std::move(refuse)); }
    ~FailAllocations() { kxSetTaskMemFailureHook({}); }
    FailAllocations(const FailAllocations&) = delete;
    FailAllocations& operator=(const FailAllocations&) = delete;
};

// ---- cases with nested or conditional members ------------------------------------

struct PrmCase {
    using Record = tagKXPRM;
    static void fill(tagKXPRM& r, BYTE seed = 1)
    {
        pattern(&r, sizeof r, seed);
        for (int i = 0; i < 8; ++i)
            r.vals[i] = intValue(KXPrmType::Int32, i * 10 + seed);
        r.vals[kxPrmMinSlot] = textValue(QStringLiteral("min"));
        r.vals[kxPrmValueSlot] = textValue(QStringLiteral("value"));
        r.vals[7] = textValue(QString());
    }
    static std::vector<Owned> owned(tagKXPRM& r)
    {
        std::vector<Owned> o;
        for (KXPRM_VAL& v : r.vals)
            addValueText(o, v);
        return o;
    }
};

struct PrefCase {
    using Record = tagKXPREFERENCE;
    static void fill(tagKXPREFERENCE& r, BYTE seed = 1)
    {
        pattern(&r, sizeof r, seed);
        r.value = textValue(QStringLiteral("C:/Projects"));
    }
    static std::vector<Owned> owned(tagKXPREFERENCE& r)
    {
        std::vector<Owned> o;
        addValueText(o, r.value);
        return o;
    }
};

struct LinkOffsetCase {
    using Record = tagKXLINK_OFFSET;
    static void fill(tagKXLINK_OFFSET& r, BYTE seed = 1)
    {
        pattern(&r, sizeof r, seed);
        r.value = textValue(QStringLiteral("+3"));
    }
    static std::vector<Owned> owned(tagKXLINK_OFFSET& r)
    {
        std::vector<Owned> o;
        addValueText(o, r.value);
        return o;
    }
};

struct CurCase {
    using Record = tagKXCUR;
    static void fill(tagKXCUR& r, BYTE seed = 1)
    {
        pattern(&r, sizeof r, seed);
        r.area.name = text(QStringLiteral("area"));
        r.dev.label = text(QStringLiteral("label"));
        r.dev.desc = text(QStringLiteral("desc"));
        r.dev.mac = text(QStringLiteral("mac"));
        r.dev.extra = text(QStringLiteral("extra"));
        r.amp.label = text(QStringLiteral("amp"));
        r.amp.desc = text(QStringLiteral("ampDesc"));
        r.user.name = text(QStringLiteral("user"));
        r.user.password = text(QStringLiteral("pw"));
        r.scn.label = text(QStringLiteral("scene"));
        r.sLink.label = text(QStringLiteral("link"));
        // The role part is plain bytes: pattern pointers that nobody frees.
    }
    static std::vector<Owned> owned(tagKXCUR& r)
    {
        return {wide(r.area.name),     wide(r.dev.label), wide(r.dev.desc),   wide(r.dev.mac),
                wide(r.dev.extra),     wide(r.amp.label), wide(r.amp.desc),   wide(r.user.name),
                wide(r.user.password), wide(r.scn.label), wide(r.sLink.label)};
    }
};

struct EvtItemCase {
    using Record = tagKXEVT_ITEM;
    static constexpr DWORD exceptionCount = 3;
    static void fill(tagKXEVT_ITEM& r, BYTE seed = 1)
    {
        pattern(&r, sizeof r, seed);
        r.name = text(QStringLiteral("event"));
        r.repeat = 1;
        r.exceptionCount = exceptionCount;
        r.exceptions = static_cast<tagKXEX_EVT*>(CoTaskMemAlloc(exceptionCount * sizeof(tagKXEX_EVT)));
        pattern(r.exceptions, exceptionCount * sizeof(tagKXEX_EVT), seed);
    }
    static std::vector<Owned> owned(tagKXEVT_ITEM& r)
    {
        return {wide(r.name), block(r.exceptions, r.exceptionCount * sizeof(tagKXEX_EVT))};
    }
};

// Filled field by field: its copy from the four fields leaves the alignment
// gap before the text zero.
struct AccelKeyCase {
    using Record = tagKXACCELKEY;
    static void fill(tagKXACCELKEY& r, BYTE seed = 1)
    {
        r = tagKXACCELKEY{};
        r.key = 0x01000030 + seed;
        r.ascii = 'a' + seed;
        r.state = 0x04000000;
        r.text = text(QStringLiteral("F%1").arg(seed));
    }
    static std::vector<Owned> owned(tagKXACCELKEY& r) { return {wide(r.text)}; }
};

inline void fillPreset(tagKXPRESET& p, BYTE seed)
{
    p.size = 5;
    p.data = static_cast<BYTE*>(CoTaskMemAlloc(p.size));
    pattern(p.data, p.size, seed);
}

struct PresetCase {
    using Record = tagKXPRESET;
    static void fill(tagKXPRESET& r, BYTE seed = 1)
    {
        pattern(&r, sizeof r, seed);
        fillPreset(r, seed);
    }
    static std::vector<Owned> owned(tagKXPRESET& r) { return {block(r.data, r.size)}; }
};

struct CptPresetCase {
    using Record = tagKXCPT_PRESET;
    static void fill(tagKXCPT_PRESET& r, BYTE seed = 1)
    {
        pattern(&r, sizeof r, seed);
        r.name = text(QStringLiteral("preset"));
        fillPreset(r.preset, seed);
    }
    static std::vector<Owned> owned(tagKXCPT_PRESET& r) { return {wide(r.name), block(r.preset.data, r.preset.size)}; }
};

struct ElmPresetCase {
    using Record = tagKXELM_PRESET;
    static void fill(tagKXELM_PRESET& r, BYTE seed = 1)
    {
        pattern(&r, sizeof r, seed);
        fillPreset(r.preset, seed);
    }
    static std::vector<Owned> owned(tagKXELM_PRESET& r) { return {block(r.preset.data, r.preset.size)}; }
};

inline void fillPrm(tagKXPRM& prm, BYTE seed)
{
    PrmCase::fill(prm, seed);
}

struct GpiInCase {
    using Record = tagKXGPI_IN;
    static void fill(tagKXGPI_IN& r, BYTE seed = 1)
    {
        pattern(&r, sizeof r, seed);
        r.function = 6;
        fillPrm(r.prm, seed);
    }
    static std::vector<Owned> owned(tagKXGPI_IN& r)
    {
        return (r.function == 5 || r.function == 6) ? PrmCase::owned(r.prm) : std::vector<Owned>{};
    }
};

struct GpiOutCase {
    using Record = tagKXGPI_OUT;
    static void fill(tagKXGPI_OUT& r, BYTE seed = 1)
    {
        pattern(&r, sizeof r, seed);
        r.function = 4;
        fillPrm(r.prm, seed);
        r.threshold = textValue(QStringLiteral("-10"));
    }
    static std::vector<Owned> owned(tagKXGPI_OUT& r)
    {
        if (r.function != 4 && r.function != 5)
            return {};
        std::vector<Owned> o = PrmCase::owned(r.prm);
        addValueText(o, r.threshold);
        return o;
    }
};

// ---- the record types --------------------------------------------------------------

using StrRecCase = StrCase<tagKXSTR, &tagKXSTR::str>;
using AreaCase = StrCase<tagKXAREA, &tagKXAREA::name>;
using DevCase = StrCase<tagKXDEV, &tagKXDEV::label, &tagKXDEV::desc, &tagKXDEV::mac, &tagKXDEV::extra>;
using GpCase = StrCase<tagKXGP, &tagKXGP::label>;
using AmpCase = StrCase<tagKXAMP, &tagKXAMP::label, &tagKXAMP::desc>;
using CptCase = StrCase<tagKXCPT, &tagKXCPT::label, &tagKXCPT::name, &tagKXCPT::dbName, &tagKXCPT::dbType>;
// descriptor and funcAttrs hold pattern addresses: copied, never freed.
using CptDBCase = StrCase<tagKXCPTDB, &tagKXCPTDB::name, &tagKXCPTDB::data, &tagKXCPTDB::typeName>;
using ElmCase = StrCase<tagKXELM, &tagKXELM::name>;
using LinkCase = StrCase<tagKXLINK, &tagKXLINK::label>;
using ScnCase = StrCase<tagKXSCN, &tagKXSCN::label>;
using ScnItemCase = StrCase<tagKXSCN_ITEM, &tagKXSCN_ITEM::data>;
using SLinkCase = StrCase<tagKXSLINK, &tagKXSLINK::label>;
using RoleCase = StrCase<tagKXROLE, &tagKXROLE::label, &tagKXROLE::password>;
using CCPanelCase = StrCase<tagKXCCPANEL, &tagKXCCPANEL::label>;
using UserCase = StrCase<tagKXUESR, &tagKXUESR::name, &tagKXUESR::password>;
using ResultCase = StrCase<KXRESULT, &KXRESULT::message>;
using LogCase = StrCase<tagKXLOG, &tagKXLOG::text>;
using LogSetupCase = StrCase<tagKXLOGSETUP, &tagKXLOGSETUP::folder>;
using IpCase = StrCase<tagKXIP, &tagKXIP::mac>;
using MemTypeCase = StrCase<tagKXMEMTYPE, &tagKXMEMTYPE::path>;

} // namespace kxtest
