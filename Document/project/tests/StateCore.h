#pragma once
// A document core that answers the current-state read with the current area:
// the read itself belongs to another part of the root, and the project only
// needs it to announce the selection after an open.

#include "CoreGuids.h"
#include "KXDocCore.h"

class StateCore : public KXDocCore {
public:
    using KXDocCore::KXDocCore;
    HRESULT requestGet(const GUID* type, tagKXSTR* path, void* out) override
    {
        if (type && *type == DocGuid::CurrentState) {
            auto* state = static_cast<tagKXCUR*>(out);
            if (state->flags & 1u)
                state->area.id = currentArea();
            return S_OK;
        }
        return KXDocCore::requestGet(type, path, out);
    }
};
