#pragma once
// The class factory of the document; the server's entry points are defined
// beside it.

#include "ComFactory.h"
#include "ComRuntime.h"

class KXDocFactory final : public KXClassFactory {
public:
    KXDocFactory();

private:
    INonDelegatingUnknown* createObject(IUnknown* outer) override;
};
