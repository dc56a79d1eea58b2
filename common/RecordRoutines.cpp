#include "RecordRoutines.h"

#include "ComRuntime.h"
#include "CpuFeatures.h"
#include "GuidPath.h"
#include "PrmValue.h"

#include <immintrin.h>
#include <atomic>
#include <cstring>
#include <tuple>

// Every record follows one pattern; what differs is which members it owns.
// Each record type lists its owned members in offset order (RecordLayout<T>),
// and the generic routines below walk that list. A member kind knows how to
// clear its pointer in a fresh byte copy, how to free it and how to copy it.

namespace {

LPWSTR copyText(LPCWSTR source, NullStrings nulls)
{
    return !source && nulls == NullStrings::Keep ? nullptr : duplicateWideString(source);
}

void copyValue(const KXPRM_VAL& source, KXPRM_VAL& target, NullStrings nulls)
{
    copyPrmVal(&source, &target);
    if (source.type == KXPrmType::Text && !source.value.str && nulls == NullStrings::Keep) {
        CoTaskMemFree(target.value.str);
        target.value.str = nullptr;
    }
}

template <class R>
struct WideString {
    LPWSTR R::*member;
    void clear(R& r) const { r.*member = nullptr; }
    void release(R& r) const { CoTaskMemFree(r.*member); }
    bool copy(const R& s, R& t, NullStrings nulls) const
    {
        t.*member = copyText(s.*member, nulls);
        return true;
    }
};

template <class R, std::size_t N>
struct Values {
    KXPRM_VAL (R::*member)[N];
    void clear(R& r) const
    {
        for (KXPRM_VAL& v : r.*member)
            if (v.type == KXPrmType::Text)
                v.value.str = nullptr;
    }
    // Only texts own memory; the record is cleared whole after its release.
    void release(R& r) const
    {
        for (KXPRM_VAL& v : r.*member)
            if (v.type == KXPrmType::Text)
                CoTaskMemFree(v.value.str);
    }
    bool copy(const R& s, R& t, NullStrings nulls) const
    {
        for (std::size_t i = 0; i < N; ++i)
            copyValue((s.*member)[i], (t.*member)[i], nulls);
        return true;
    }
};

template <class R>
struct Value {
    KXPRM_VAL R::*member;
    void clear(R& r) const
    {
        if ((r.*member).type == KXPrmType::Text)
            (r.*member).value.str = nullptr;
    }
    void release(R& r) const { freePrmVal(&(r.*member)); }
    bool copy(const R& s, R& t, NullStrings nulls) const
    {
        copyValue(s.*member, t.*member, nulls);
        return true;
    }
};

template <class R>
void clearOwned(R& record);

template <class R, class N>
struct Nested {
    N R::*member;
    void clear(R& r) const { clearOwned(r.*member); }
    void release(R& r) const { KXRecordOps<N>::free(&(r.*member)); }
    bool copy(const R& s, R& t, NullStrings nulls) const
    {
        return KXRecordOps<N>::copy(&(s.*member), &(t.*member), nulls);
    }
};

// A task-memory byte block of `size` bytes.
template <class R>
struct ByteBlock {
    BYTE* R::*data;
    DWORD R::*size;
    void clear(R& r) const { r.*data = nullptr; }
    void release(R& r) const { CoTaskMemFree(r.*data); }
    bool copy(const R& s, R& t, NullStrings) const
    {
        if (!(s.*data))
            return true;
        t.*data = static_cast<BYTE*>(CoTaskMemAlloc(s.*size));
        if (!(t.*data))
            return false;
        std::memcpy(t.*data, s.*data, s.*size);
        return true;
    }
};

// A task-memory array of `count` plain entries.
template <class R, class E>
struct EntryArray {
    E* R::*entries;
    DWORD R::*count;
    void clear(R& r) const { r.*entries = nullptr; }
    void release(R& r) const { CoTaskMemFree(r.*entries); }
    bool copy(const R& s, R& t, NullStrings) const
    {
        const std::size_t bytes = std::size_t(s.*count) * sizeof(E);
        t.*entries = static_cast<E*>(CoTaskMemAlloc(bytes));
        if (!(t.*entries))
            return false;
        std::memcpy(t.*entries, s.*entries, bytes);
        return true;
    }
};

// The rows x cols parameter lists of an element extension; it has no copy.
struct ElementLists {
    void clear(tagKXELM_EX& r) const { r.lists = nullptr; }
    void release(tagKXELM_EX& r) const
    {
        if (!r.lists)
            return;
        const std::size_t cells = std::size_t(r.elm.rows) * r.elm.cols;
        for (std::size_t i = 0; i < cells; ++i)
            KXRecordOps<tagKXPRM>::freeList(&r.lists[i]);
        CoTaskMemFree(r.lists);
    }
};

// Members that the record owns only while `owned` says so; otherwise they are
// plain bytes, copied as they are and never freed.
template <class R, class... Inner>
struct OwnedWhen {
    bool (*owned)(const R&);
    std::tuple<Inner...> inner;
    void clear(R& r) const
    {
        if (owned(r))
            std::apply([&](const auto&... m) { (m.clear(r), ...); }, inner);
    }
    void release(R& r) const
    {
        if (owned(r))
            std::apply([&](const auto&... m) { (m.release(r), ...); }, inner);
    }
    bool copy(const R& s, R& t, NullStrings nulls) const
    {
        if (!owned(s))
            return true;
        bool ok = true;
        std::apply([&](const auto&... m) { ((ok = ok && m.copy(s, t, nulls)), ...); }, inner);
        return ok;
    }
};

template <class R>
constexpr WideString<R> str(LPWSTR R::*m)
{
    return {m};
}
template <class R, std::size_t N>
constexpr Values<R, N> values(KXPRM_VAL (R::*m)[N])
{
    return {m};
}
template <class R>
constexpr Value<R> value(KXPRM_VAL R::*m)
{
    return {m};
}
template <class R, class N>
constexpr Nested<R, N> nested(N R::*m)
{
    return {m};
}
template <class R, class... Inner>
constexpr OwnedWhen<R, Inner...> ownedWhen(bool (*owned)(const R&), Inner... inner)
{
    return {owned, std::make_tuple(inner...)};
}

constexpr bool gpiInOwnsPrm(const tagKXGPI_IN& r)
{
    return r.function == 5 || r.function == 6;
}
constexpr bool gpiOutOwnsPrm(const tagKXGPI_OUT& r)
{
    return r.function == 4 || r.function == 5;
}
constexpr bool evtOwnsEntries(const tagKXEVT_ITEM& r)
{
    return r.repeat != 0 && r.exceptionCount != 0 && r.exceptions != nullptr;
}

// Owned members of each record type, in offset order; a record that is not
// listed owns nothing and is copied and cleared as plain bytes.
template <class R>
struct RecordLayout {
    static constexpr std::tuple<> owned{};
};

#define KX_RECORD_LAYOUT(R, ...)                                                                                       \
    template <>                                                                                                        \
    struct RecordLayout<R> {                                                                                           \
        static constexpr auto owned = std::make_tuple(__VA_ARGS__);                                                    \
    }

KX_RECORD_LAYOUT(tagKXSTR, str(&tagKXSTR::str));
KX_RECORD_LAYOUT(tagKXAREA, str(&tagKXAREA::name));
KX_RECORD_LAYOUT(tagKXDEV, str(&tagKXDEV::label), str(&tagKXDEV::desc), str(&tagKXDEV::mac), str(&tagKXDEV::extra));
KX_RECORD_LAYOUT(tagKXGP, str(&tagKXGP::label));
KX_RECORD_LAYOUT(tagKXAMP, str(&tagKXAMP::label), str(&tagKXAMP::desc));
KX_RECORD_LAYOUT(tagKXCPT, str(&tagKXCPT::label), str(&tagKXCPT::name), str(&tagKXCPT::dbName), str(&tagKXCPT::dbType));
KX_RECORD_LAYOUT(tagKXCPTDB, str(&tagKXCPTDB::name), str(&tagKXCPTDB::data), str(&tagKXCPTDB::typeName));
KX_RECORD_LAYOUT(tagKXELM, str(&tagKXELM::name));
// The lists come first: freeing the element part zeroes the rows and columns.
KX_RECORD_LAYOUT(tagKXELM_EX, ElementLists{}, nested(&tagKXELM_EX::elm));
KX_RECORD_LAYOUT(tagKXPRM, values(&tagKXPRM::vals));
KX_RECORD_LAYOUT(tagKXLINK, str(&tagKXLINK::label));
KX_RECORD_LAYOUT(tagKXSCN, str(&tagKXSCN::label));
KX_RECORD_LAYOUT(tagKXSCN_ITEM, str(&tagKXSCN_ITEM::data));
KX_RECORD_LAYOUT(tagKXSLINK, str(&tagKXSLINK::label));
KX_RECORD_LAYOUT(tagKXROLE, str(&tagKXROLE::label), str(&tagKXROLE::password));
KX_RECORD_LAYOUT(tagKXCCPANEL, str(&tagKXCCPANEL::label));
KX_RECORD_LAYOUT(tagKXEVT_ITEM, str(&tagKXEVT_ITEM::name),
                 ownedWhen(&evtOwnsEntries, EntryArray<tagKXEVT_ITEM, tagKXEX_EVT>{&tagKXEVT_ITEM::exceptions,
                                                                                   &tagKXEVT_ITEM::exceptionCount}));
KX_RECORD_LAYOUT(tagKXPREFERENCE, value(&tagKXPREFERENCE::value));
KX_RECORD_LAYOUT(tagKXUESR, str(&tagKXUESR::name), str(&tagKXUESR::password));
KX_RECORD_LAYOUT(tagKXCUR, nested(&tagKXCUR::area), nested(&tagKXCUR::dev), nested(&tagKXCUR::amp),
                 nested(&tagKXCUR::user), nested(&tagKXCUR::scn), nested(&tagKXCUR::sLink));
KX_RECORD_LAYOUT(KXRESULT, str(&KXRESULT::message));
KX_RECORD_LAYOUT(tagKXLOG, str(&tagKXLOG::text));
KX_RECORD_LAYOUT(tagKXLOGSETUP, str(&tagKXLOGSETUP::folder));
KX_RECORD_LAYOUT(tagKXIP, str(&tagKXIP::mac));
KX_RECORD_LAYOUT(tagKXACCELKEY, str(&tagKXACCELKEY::text));
KX_RECORD_LAYOUT(tagKXPRESET, ByteBlock<tagKXPRESET>{&tagKXPRESET::data, &tagKXPRESET::size});
KX_RECORD_LAYOUT(tagKXCPT_PRESET, str(&tagKXCPT_PRESET::name), nested(&tagKXCPT_PRESET::preset));
KX_RECORD_LAYOUT(tagKXELM_PRESET, nested(&tagKXELM_PRESET::preset));
KX_RECORD_LAYOUT(tagKXGPI_IN, ownedWhen(&gpiInOwnsPrm, nested(&tagKXGPI_IN::prm)));
KX_RECORD_LAYOUT(tagKXGPI_OUT, ownedWhen(&gpiOutOwnsPrm, nested(&tagKXGPI_OUT::prm), value(&tagKXGPI_OUT::threshold)));
KX_RECORD_LAYOUT(tagKXLINK_OFFSET, value(&tagKXLINK_OFFSET::value));
KX_RECORD_LAYOUT(tagKXMEMTYPE, str(&tagKXMEMTYPE::path));

#undef KX_RECORD_LAYOUT

template <class R>
void clearOwned(R& record)
{
    std::apply([&](const auto&... m) { (m.clear(record), ...); }, RecordLayout<R>::owned);
}

template <class R>
void releaseOwned(R& record)
{
    std::apply([&](const auto&... m) { (m.release(record), ...); }, RecordLayout<R>::owned);
}

// Zeroes a record in 32-byte blocks, the last one overlapping the one before:
// built for a processor with 32-byte registers each block is one store, half
// as many as the 16-byte moves a fixed-size copy becomes. A record is only
// 8-byte aligned, and clang does not let a vector type's alignment be
// lowered, so each block is a fixed-size clear, which both compilers make
// one unaligned store.
template <class R>
void clearInBlocks(R& record)
{
    static_assert(sizeof(R) >= 32, "a record of at least one block");
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    for (std::size_t at = 0; at + 32 <= sizeof(R); at += 32)
        std::memset(bytes + at, 0, 32);
    if (sizeof(R) % 32)
        std::memset(bytes + sizeof(R) - 32, 0, 32);
}

} // namespace

template <class T>
void KXRecordOps<T>::free(T* record)
{
    if (!record)
        return;
    releaseOwned(*record);
    // Copied from a zero record rather than set: compilers store that with
    // plain vector moves, where a fixed-size memset becomes a string
    // instruction whose start-up costs more than a small record.
    static const T zero{};
    std::memcpy(static_cast<void*>(record), &zero, sizeof(T));
}

template <class T>
bool KXRecordOps<T>::copy(const T* source, T* target, NullStrings nulls)
{
    if (!source || !target)
        return false;
    std::memcpy(static_cast<void*>(target), source, sizeof(T));
    // From here on a failure frees the target, which must not reach the
    // source's blocks.
    clearOwned(*target);
    bool ok = true;
    std::apply([&](const auto&... m) { ((ok = ok && m.copy(*source, *target, nulls)), ...); }, RecordLayout<T>::owned);
    if (!ok)
        free(target);
    return ok;
}

template <class T>
void KXRecordOps<T>::freeList(KXRecordList<T>* list)
{
    if (!list)
        return;
    if (list->items) {
        for (ULONG i = 0; i < list->count; ++i)
            free(&list->items[i]);
        CoTaskMemFree(list->items);
    }
    list->count = 0;
    list->items = nullptr;
}

template <class T>
bool KXRecordOps<T>::copyList(const KXRecordList<T>* source, KXRecordList<T>* target)
{
    if (!source || !target)
        return false;
    target->count = 0;
    target->items = nullptr;
    if (source->count == 0)
        return true;
    const std::size_t bytes = std::size_t(source->count) * sizeof(T);
    target->items = static_cast<T*>(CoTaskMemAlloc(bytes));
    if (!target->items)
        return false;
    target->count = source->count;
    if (!source->items) {
        std::memset(static_cast<void*>(target->items), 0, bytes);
        return true;
    }
    for (ULONG i = 0; i < source->count; ++i) {
        if (!copy(&source->items[i], &target->items[i])) {
            target->count = i;
            freeList(target);
            return false;
        }
    }
    return true;
}

template struct KXRecordOps<tagKXSTR>;
template struct KXRecordOps<tagKXAREA>;
template struct KXRecordOps<tagKXDEV>;
template struct KXRecordOps<tagKXGP>;
template struct KXRecordOps<tagKXGP_ITEM>;
template struct KXRecordOps<tagKXAMP>;
template struct KXRecordOps<tagKXCPT>;
template struct KXRecordOps<tagKXCPTDB>;
template struct KXRecordOps<tagKXELM>;
template struct KXRecordOps<tagKXPRM>;
template struct KXRecordOps<tagKXLINK>;
template struct KXRecordOps<tagKXLINK_ITEM>;
template struct KXRecordOps<tagKXSCN>;
template struct KXRecordOps<tagKXSCN_ITEM>;
template struct KXRecordOps<tagKXSLINK>;
template struct KXRecordOps<tagKXSLINK_ITEM>;
template struct KXRecordOps<tagKXROLE>;
template struct KXRecordOps<tagKXCCPANEL>;
template struct KXRecordOps<tagKXEVT_ITEM>;
template struct KXRecordOps<tagKXPREFERENCE>;
template struct KXRecordOps<tagKXSAFE>;
template struct KXRecordOps<tagKXUESR>;
template struct KXRecordOps<tagKXDWORD>;
template struct KXRecordOps<tagKXPLAIN6>;
template struct KXRecordOps<tagKXCUR>;
template struct KXRecordOps<KXRESULT>;
template struct KXRecordOps<tagKXLOG>;
template struct KXRecordOps<tagKXLOGSETUP>;
template struct KXRecordOps<tagKXIP>;
template struct KXRecordOps<tagKXACCELKEY>;
template struct KXRecordOps<tagKXPRESET>;
template struct KXRecordOps<tagKXCPT_PRESET>;
template struct KXRecordOps<tagKXELM_PRESET>;
template struct KXRecordOps<tagKXGPI_IN>;
template struct KXRecordOps<tagKXGPI_OUT>;
template struct KXRecordOps<tagKXSOLO>;
template struct KXRecordOps<tagKXCLOCK>;
template struct KXRecordOps<tagKXSOLO_ITEM>;
template struct KXRecordOps<tagKXLINK_OFFSET>;
template struct KXRecordOps<tagKXMEM>;
template struct KXRecordOps<tagKXMEMTYPE>;
template struct KXRecordOps<tagKXCPTLOCK>;
// Element extensions and recall-safe elements are only ever freed.
template void KXRecordOps<tagKXELM_EX>::free(tagKXELM_EX*);
template void KXRecordOps<tagKXELM_EX>::freeList(KXRecordList<tagKXELM_EX>*);
template void KXRecordOps<tagKXELM_SAFE>::free(tagKXELM_SAFE*);
template void KXRecordOps<tagKXELM_SAFE>::freeList(KXRecordList<tagKXELM_SAFE>*);

// ---- the named routines ------------------------------------------------------------

#define KX_FREE_RECORD(Name, T)                                                                                        \
    void free##Name##Record(T* record)                                                                                 \
    {                                                                                                                  \
        KXRecordOps<T>::free(record);                                                                                  \
    }
#define KX_COPY_RECORD(Name, T)                                                                                        \
    bool copy##Name##Record(const T* source, T* target)                                                                \
    {                                                                                                                  \
        return KXRecordOps<T>::copy(source, target);                                                                   \
    }
#define KX_FREE_RECORDS(Name, T)                                                                                       \
    void free##Name##Records(KXRecordList<T>* list)                                                                    \
    {                                                                                                                  \
        KXRecordOps<T>::freeList(list);                                                                                \
    }
#define KX_COPY_RECORDS(Name, T)                                                                                       \
    bool copy##Name##Records(const KXRecordList<T>* source, KXRecordList<T>* target)                                   \
    {                                                                                                                  \
        return KXRecordOps<T>::copyList(source, target);                                                               \
    }
#define KX_RECORD_ROUTINES(Name, T) KX_FREE_RECORD(Name, T) KX_COPY_RECORD(Name, T)
#define KX_LIST_ROUTINES(Name, T) KX_RECORD_ROUTINES(Name, T) KX_FREE_RECORDS(Name, T) KX_COPY_RECORDS(Name, T)

KX_LIST_ROUTINES(Str, tagKXSTR)
KX_LIST_ROUTINES(Area, tagKXAREA)
KX_LIST_ROUTINES(Dev, tagKXDEV)
KX_LIST_ROUTINES(Gp, tagKXGP)
KX_LIST_ROUTINES(GpItem, tagKXGP_ITEM)
KX_LIST_ROUTINES(Amp, tagKXAMP)
KX_LIST_ROUTINES(Cpt, tagKXCPT)
KX_LIST_ROUTINES(CptDB, tagKXCPTDB)
KX_RECORD_ROUTINES(Elm, tagKXELM)
KX_FREE_RECORDS(Elm, tagKXELM)
KX_FREE_RECORD(ElmEx, tagKXELM_EX)
KX_FREE_RECORDS(ElmEx, tagKXELM_EX)
// A memory is read one parameter record at a time, and each reader frees the
// record it was given: most hold no text, so the release is a few compares and
// the clearing, in 32-byte stores on a processor that has them. Chosen once,
// at the first release, rather than by the compiler's function clones, whose
// resolver brings the compiler runtime's load-time probe of the processor
// into every library (see CpuFeatures.h).
namespace {

// Stored one block at a time: a 32-byte memset or a zero record's copy is
// split into two 16-byte stores under the compiler's generic tuning, and the
// stores are most of a release.
[[gnu::target("avx2")]] void clearInWideBlocks(tagKXPRM& record)
{
    static_assert(sizeof(tagKXPRM) > 128 && sizeof(tagKXPRM) <= 160, "four blocks and a fifth that ends the record");
    const __m256i zero = _mm256_setzero_si256();
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes), zero);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + 32), zero);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + 64), zero);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + 96), zero);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + sizeof(tagKXPRM) - 32), zero);
}

void chooseClearing(tagKXPRM& record);

// The clearing this processor takes; the chooser until the first release.
// Through a pointer rather than a flag kept in a function's static, whose
// guard gave the release a frame of its own.
std::atomic<void (*)(tagKXPRM&)> clearing{chooseClearing};

void chooseClearing(tagKXPRM& record)
{
    void (*chosen)(tagKXPRM&) = KXCpu::hasAvx2() ? clearInWideBlocks : clearInBlocks<tagKXPRM>;
    clearing.store(chosen, std::memory_order_relaxed);
    chosen(record);
}

// Out of line, so that the usual release, a tail call, keeps no frame.
[[gnu::noinline]] void freeWithTexts(tagKXPRM* record)
{
    KXRecordOps<tagKXPRM>::free(record);
}

} // namespace

void freePrmRecord(tagKXPRM* record)
{
    if (!record)
        return;
    // A record with a text takes the general route.
    for (const KXPRM_VAL& v : record->vals) {
        if (v.type == KXPrmType::Text)
            return freeWithTexts(record);
    }
    clearing.load(std::memory_order_relaxed)(*record);
}
KX_COPY_RECORD(Prm, tagKXPRM)
KX_FREE_RECORDS(Prm, tagKXPRM)
KX_COPY_RECORDS(Prm, tagKXPRM)
KX_LIST_ROUTINES(Link, tagKXLINK)
KX_LIST_ROUTINES(LinkItem, tagKXLINK_ITEM)
KX_LIST_ROUTINES(Scn, tagKXSCN)
KX_LIST_ROUTINES(ScnItem, tagKXSCN_ITEM)
KX_LIST_ROUTINES(SLink, tagKXSLINK)
KX_LIST_ROUTINES(SLinkItem, tagKXSLINK_ITEM)
KX_LIST_ROUTINES(Role, tagKXROLE)
KX_LIST_ROUTINES(CCPanel, tagKXCCPANEL)
KX_LIST_ROUTINES(EvtItem, tagKXEVT_ITEM)
KX_LIST_ROUTINES(Pref, tagKXPREFERENCE)
KX_LIST_ROUTINES(Safe, tagKXSAFE)
KX_FREE_RECORD(ElmSafe, tagKXELM_SAFE)
KX_FREE_RECORDS(ElmSafe, tagKXELM_SAFE)
KX_LIST_ROUTINES(User, tagKXUESR)
KX_LIST_ROUTINES(Dword, tagKXDWORD)
KX_FREE_RECORDS(Plain6, tagKXPLAIN6)
KX_COPY_RECORDS(Plain6, tagKXPLAIN6)
KX_RECORD_ROUTINES(Cur, tagKXCUR)
KX_RECORD_ROUTINES(Result, KXRESULT)
KX_RECORD_ROUTINES(Log, tagKXLOG)
KX_RECORD_ROUTINES(LogSetup, tagKXLOGSETUP)
KX_RECORD_ROUTINES(Ip, tagKXIP)
KX_RECORD_ROUTINES(AccelKey, tagKXACCELKEY)
KX_RECORD_ROUTINES(Preset, tagKXPRESET)
KX_RECORD_ROUTINES(CptPreset, tagKXCPT_PRESET)
KX_RECORD_ROUTINES(ElmPreset, tagKXELM_PRESET)
KX_RECORD_ROUTINES(GpiIn, tagKXGPI_IN)
KX_RECORD_ROUTINES(GpiOut, tagKXGPI_OUT)
KX_RECORD_ROUTINES(Solo, tagKXSOLO)
KX_RECORD_ROUTINES(Clock, tagKXCLOCK)
KX_LIST_ROUTINES(SoloItem, tagKXSOLO_ITEM)
KX_RECORD_ROUTINES(LinkOffset, tagKXLINK_OFFSET)
KX_COPY_RECORD(Mem, tagKXMEM)
KX_FREE_RECORDS(Mem, tagKXMEM)
KX_COPY_RECORDS(Mem, tagKXMEM)
KX_RECORD_ROUTINES(MemType, tagKXMEMTYPE)
KX_RECORD_ROUTINES(CptLock, tagKXCPTLOCK)

#undef KX_LIST_ROUTINES
#undef KX_RECORD_ROUTINES
#undef KX_COPY_RECORDS
#undef KX_FREE_RECORDS
#undef KX_COPY_RECORD
#undef KX_FREE_RECORD

void clearMemRecord(tagKXMEM* record)
{
    KXRecordOps<tagKXMEM>::free(record);
}

bool copyAccelKeyRecord(LONG key, LONG ascii, LONG state, LPCWSTR text, tagKXACCELKEY* target)
{
    if (!target)
        return false;
    std::memset(target, 0, sizeof *target);
    target->key = key;
    target->ascii = ascii;
    target->state = state;
    target->text = duplicateWideString(text);
    return true;
}
