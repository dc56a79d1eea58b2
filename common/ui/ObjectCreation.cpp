#include "ObjectCreation.h"

#include "ComRuntime.h"

#include <cstring>

void* createObject(REFIID iid, REFCLSID clsid)
{
    void* object = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, iid, &object)))
        return nullptr;
    return object;
}

GUID* copyGuid(GUID* target, GUID value)
{
    std::memcpy(target, &value, sizeof(GUID));
    return target;
}

// The description's flag word is the 32-bit word at byte 144, where a request
// record keeps its part selector.
static_assert(offsetof(tagKXPRM, select) == 144, "the description's flag word sits at byte 144");

LONG reverseValue(LONG value, const tagKXPRM* description)
{
    if (!description || !(description->select & kxPrmReversedScale))
        return value;
    const KXPRM_VAL& min = description->vals[kxPrmMinSlot];
    const KXPRM_VAL& max = description->vals[kxPrmMaxSlot];
    // 64-bit sums: the mirror of a 32-bit range may leave the 32-bit range
    // only when the value lies outside it, and then wraps as the device's
    // 32-bit arithmetic would.
    switch (min.type) {
    case KXPrmType::Int8:
        return LONG(qint64(min.value.i8) + max.value.i8 - value);
    case KXPrmType::Int16:
        return LONG(qint64(min.value.i16) + max.value.i16 - value);
    case KXPrmType::Int32:
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
        return LONG(quint32(qint64(min.value.i32) + max.value.i32 - value));
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        return LONG(qint64(min.value.u8) + max.value.u8 - value);
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
        return LONG(qint64(min.value.u16) + max.value.u16 - value);
    case KXPrmType::Float: {
        const double mirrored = double(min.value.f) + double(max.value.f) - double(value);
        if (mirrored >= 2147483648.0 || mirrored < -2147483648.0 || mirrored != mirrored)
            return value;
        return LONG(mirrored);
    }
    default:
        return value;
    }
}
