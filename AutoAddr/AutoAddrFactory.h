#pragma once
// The class factory of the address server's one creatable class.

#include "ComFactory.h"

class CAutoAssignerFactory final : public KXClassFactory {
public:
    CAutoAssignerFactory();

private:
    INonDelegatingUnknown* createObject(IUnknown* outer) override;
};

// The programmatic identifier, also the class's display name.
inline constexpr char autoAssignerProgId[] = "Auto IP Address Assigner";
