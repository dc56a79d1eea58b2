/*
 * Copies and releases notification payloads of many record types through one table of function
 * pointers indexed by the kind code. The constructors zero the whole object first and then fill
 * the one part they are given; the destructor releases it through the same table row. Templates
 * turn the typed KXRecordOps functions into the untyped signatures that the table needs. The kind
 * is therefore the only link between the stored bytes and their type, and it has to match the
 * record or list handed in.
 */
#include "NotifyData.h"

#include "RecordRoutines.h"

#include <cstring>

namespace {

// How one kind copies and releases its payload; null entries do nothing.
struct KindHandler {
    // A row fills either the record pair or the list pair, never both, so a record call on a list
    // kind finds a null pointer and does nothing.
    void (*copyRecord)(const void* source, void* target);
    void (*freeRecord)(void* record);
    void (*copyList)(const KXRawList& source, KXRawList& target);
    void (*freeList)(KXRawList& list);
};

// The casts are unchecked: both pointers must address a T, which only the choice of table row
// ensures.
template <class T>
void copyDeep(const void* source, void* target)
{
    KXRecordOps<T>::copy(static_cast<const T*>(source), static_cast<T*>(target));
}

template <class T>
void freeDeep(void* record)
{
    KXRecordOps<T>::free(static_cast<T*>(record));
}

// Reads N bytes whatever the source really is, so the source must be at least that large. Any
// pointer inside would be shared and not duplicated, which is why records with owned memory use
// copyDeep.
template <std::size_t N>
void copyBytes(const void* source, void* target)
{
    std::memcpy(target, source, N);
}

// There is no memory to give back here; zeroing makes a released record read as empty.
template <std::size_t N>
void zeroBytes(void* record)
{
    std::memset(record, 0, N);
}

// from only borrows the source's items, while to receives the new ones. The target is overwritten
// without being released, so it must be empty on entry or its old items are lost.
template <class T>
void copyListOf(const KXRawList& source, KXRawList& target)
{
    const KXRecordList<T> from{source.count, static_cast<T*>(source.items)};
    KXRecordList<T> to{0, nullptr};
    KXRecordOps<T>::copyList(&from, &to);
    target.count = to.count;
    target.items = to.items;
}

// typed is a local copy, so whatever freeList does to its fields does not reach the caller's list.
// Resetting count and items by hand keeps the list from pointing at released memory.
template <class T>
void freeListOf(KXRawList& list)
{
    KXRecordList<T> typed{list.count, static_cast<T*>(list.items)};
    KXRecordOps<T>::freeList(&typed);
    list.count = 0;
    list.items = nullptr;
}

// This record is built from its four fields by copyAccelKeyRecord instead of by a KXRecordOps
// copy; its release still goes through freeDeep.
void copyAccelKey(const void* source, void* target)
{
    const auto* key = static_cast<const tagKXACCELKEY*>(source);
    copyAccelKeyRecord(key->key, key->ascii, key->state, key->text, static_cast<tagKXACCELKEY*>(target));
}

constexpr KindHandler none()
{
    return {nullptr, nullptr, nullptr, nullptr};
}
// T needs a copy and a free in KXRecordOps, because taking the two addresses here instantiates
// both wrappers.
template <class T>
constexpr KindHandler deep()
{
    return {&copyDeep<T>, &freeDeep<T>, nullptr, nullptr};
}
template <std::size_t N>
constexpr KindHandler plain()
{
    return {&copyBytes<N>, &zeroBytes<N>, nullptr, nullptr};
}
// Single values: copied, never released.
template <std::size_t N>
constexpr KindHandler singleValue()
{
    // With no release function, freeRecord leaves the value standing in the record area; only
    // clear zeroes it.
    return {&copyBytes<N>, nullptr, nullptr, nullptr};
}
template <class T>
constexpr KindHandler list()
{
    return {nullptr, nullptr, &copyListOf<T>, &freeListOf<T>};
}

// Indexed by kind code.
const KindHandler kindHandlers[] = {
    none(),                                                      // 0
    deep<tagKXAMP>(),                                            // 1
    list<tagKXAMP>(),                                            // 2
    deep<tagKXAREA>(),                                           // 3
    list<tagKXAREA>(),                                           // 4
    plain<kxClockRecordSize>(),                                  // 5: a 40-byte plain record
    deep<tagKXCCPANEL>(),                                        // 6
    list<tagKXCCPANEL>(),                                        // 7
    deep<tagKXCPTDB>(),                                          // 8
    list<tagKXCPTDB>(),                                          // 9
    deep<tagKXCPT>(),                                            // 10
    list<tagKXCPT>(),                                            // 11
    plain<kxSafeRecordSize>(),                                   // 12: an 8-byte plain record
    list<tagKXSAFE>(),                                           // 13: 8-byte plain records
    deep<tagKXCUR>(),                                            // 14
    plain<kxSafeRecordSize>(),                                   // 15: an 8-byte plain record
    list<tagKXSAFE>(),                                           // 16: 8-byte plain records
    deep<tagKXDEV>(),                                            // 17
    list<tagKXDEV>(),                                            // 18
    singleValue<8>(),                                            // 19: a tagKXDWORD with the 4 bytes behind it
    list<tagKXDWORD>(),                                          // 20
    deep<tagKXGP>(),                                             // 21
    list<tagKXGP>(),                                             // 22
    plain<kxGpItemRecordSize>(),                                 // 23
    list<tagKXGP_ITEM>(),                                        // 24
    deep<tagKXELM>(),                                            // 25
    deep<tagKXLINK>(),                                           // 26
    list<tagKXLINK>(),                                           // 27
    plain<kxLinkItemRecordSize>(),                               // 28
    list<tagKXLINK_ITEM>(),                                      // 29
    deep<tagKXLOG>(),                                            // 30
    deep<tagKXLOGSETUP>(),                                       // 31
    list<tagKXPLAIN6>(),                                         // 32
    deep<tagKXPREFERENCE>(),                                     // 33
    list<tagKXPREFERENCE>(),                                     // 34
    deep<tagKXPRM>(),                                            // 35
    list<tagKXPRM>(),                                            // 36
    deep<KXRESULT>(),                                            // 37
    deep<tagKXROLE>(),                                           // 38
    list<tagKXROLE>(),                                           // 39
    plain<kxSafeRecordSize>(),                                   // 40
    list<tagKXSAFE>(),                                           // 41
    deep<tagKXSCN>(),                                            // 42
    list<tagKXSCN>(),                                            // 43
    deep<tagKXSCN_ITEM>(),                                       // 44
    list<tagKXSCN_ITEM>(),                                       // 45
    deep<tagKXSLINK>(),                                          // 46
    list<tagKXSLINK>(),                                          // 47
    plain<kxSLinkItemRecordSize>(),                              // 48
    list<tagKXSLINK_ITEM>(),                                     // 49
    plain<kxSoloRecordSize>(),                                   // 50
    singleValue<4>(),                                            // 51: a device state
    deep<tagKXSTR>(),                                            // 52
    list<tagKXSTR>(),                                            // 53
    none(),                                                      // 54
    deep<tagKXUESR>(),                                           // 55
    list<tagKXUESR>(),                                           // 56
    none(),                                                      // 57: the raw block, copied by its constructor only
    singleValue<4>(),                                            // 58
    {&copyAccelKey, &freeDeep<tagKXACCELKEY>, nullptr, nullptr}, // 59
};
constexpr int kindCount = int(sizeof kindHandlers / sizeof kindHandlers[0]);
// Catches a row added or dropped without adjusting the count, but not two rows in the wrong order:
// the position alone ties a row to its code.
static_assert(kindCount == 60, "one handler per kind code");

// A code outside the table, such as -1 or 60, gets row 0 with its four null pointers, so callers
// test only the function they need and not the kind.
const KindHandler& handlerOf(int kind)
{
    return kindHandlers[(kind >= 0 && kind < kindCount) ? kind : 0];
}

} // namespace

// The record area, list and raw block have no initializers, so they hold arbitrary bytes until
// clear runs. The other constructors delegate here first and thus copy into zeroed targets.
NotifyData::NotifyData(int kind, const QString& path) : m_kind(kind), m_path(path)
{
    clear();
}

NotifyData::NotifyData(int kind, const QString& path, const KXRecordArea& record) : NotifyData(kind, path)
{
    copyRecord(record.bytes, m_record.bytes);
}

// The block is stored without consulting the table, whatever the kind. It is a plain byte array,
// so freeRecord has nothing to do for it.
NotifyData::NotifyData(int kind, const QString& path, const KXRawBlock& raw) : NotifyData(kind, path)
{
    m_raw = raw;
}

NotifyData::NotifyData(int kind, const QString& path, const KXRawList& list) : NotifyData(kind, path)
{
    copyRecords(list, m_list);
}

// Releases only this object's own copies. What a receiver copied out with copyRecord or
// copyRecords is separate and must be released by the receiver.
NotifyData::~NotifyData()
{
    freeRecord();
}

// Serves both directions: the constructor copies the caller's record in, and a receiver copies
// record() out into its own area. A null source or target is ignored.
void NotifyData::copyRecord(const void* source, void* target) const
{
    const KindHandler& h = handlerOf(m_kind);
    if (h.copyRecord && source && target)
        h.copyRecord(source, target);
}

void NotifyData::copyRecords(const KXRawList& source, KXRawList& target) const
{
    const KindHandler& h = handlerOf(m_kind);
    if (h.copyList)
        h.copyList(source, target);
}

// At most one of the two tests succeeds for a kind. A released list is left at zero count and null
// items, so the destructor's later call finds an empty list.
void NotifyData::freeRecord()
{
    const KindHandler& h = handlerOf(m_kind);
    if (h.freeRecord)
        h.freeRecord(m_record.bytes);
    if (h.freeList)
        h.freeList(m_list);
}

// Overwrites pointers without releasing what they address. On a filled object freeRecord has to
// run first, or the deep copies leak.
void NotifyData::clear()
{
    std::memset(m_record.bytes, 0, sizeof m_record.bytes);
    m_list = KXRawList{0, nullptr};
    std::memset(m_raw.bytes, 0, sizeof m_raw.bytes);
}
