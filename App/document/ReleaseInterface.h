#pragma once
// Giving back a raw interface pointer that a holder slot keeps.

#include "WinTypes.h"

// When *slot holds an interface: *slot becomes null first, then the interface
// it held is released, so that nothing reached from Release finds it still in
// the slot. A null slot, or one holding null, is left alone.
template <class Interface>
void releaseInterface(Interface** slot)
{
    if (!slot || !*slot)
        return;
    Interface* held = *slot;
    *slot = nullptr;
    held->Release();
}
