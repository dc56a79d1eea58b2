#pragma once
// Small shared helpers of the main program: creating an in-process component
// by class identifier, copying a GUID, holding a counted interface pointer
// and mirroring a value on a reversed parameter scale.

#include "ComBase.h"
#include "KXRecords.h"

// CoCreateInstance with no outer object, in-process server or handler; the
// interface pointer (the caller owns its reference) or null on failure. The
// calling thread must have initialised COM.
[[nodiscard]] void* createObject(REFIID iid, REFCLSID clsid);

GUID* copyGuid(GUID* target, GUID value);

// Makes *holder hold `pointer`: the new one is referenced first, the old one
// is taken out of the holder before it is released (its release may reach
// back into the holder's owner). Nothing happens when it already holds it.
template <class T>
T** assignInterface(T** holder, T* pointer)
{
    if (*holder == pointer)
        return holder;
    if (pointer)
        pointer->AddRef();
    if (T* old = *holder) {
        *holder = nullptr;
        old->Release();
    }
    *holder = pointer;
    return holder;
}

// Bit of a parameter description's flag word: the scale runs the other way.
constexpr DWORD kxPrmReversedScale = 0x400000;

// minimum + maximum - value when the description has kxPrmReversedScale, the
// value itself otherwise. The minimum's type code decides how the limits are
// read; a float range is mirrored in floating point and truncated, a double,
// text or unknown range leaves the value as it is. A null description leaves
// it too.
[[nodiscard]] LONG reverseValue(LONG value, const tagKXPRM* description);
