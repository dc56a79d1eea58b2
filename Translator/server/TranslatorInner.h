#pragma once
// The two inner objects of TranslatorInit (IKXTrans and IPersistStream), which
// forward to the external interface the owner hands them while initialised.

#include "TranslatorInit.h"

#include <ComInner.h>

template <class Interface>
class TranslatorInner : public KXInnerObject<TranslatorInit, Interface> {
public:
    // Not owned; null while the owner is not initialised.
    void setExternal(ExternalInterface* external) { m_external = external; }

protected:
    explicit TranslatorInner(TranslatorInit* owner) : KXInnerObject<TranslatorInit, Interface>(owner) {}

    ExternalInterface* m_external = nullptr;
};
