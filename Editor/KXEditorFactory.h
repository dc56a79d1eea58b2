#pragma once
// The class factory of the editor server's one creatable class.

#include "ComFactory.h"

class KXEditorInitFactory final : public KXClassFactory {
public:
    KXEditorInitFactory();

private:
    INonDelegatingUnknown* createObject(IUnknown* outer) override;
};
