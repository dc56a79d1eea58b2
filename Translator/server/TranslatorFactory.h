#pragma once
// The class factory of the Translator's one creatable class.

#include "ExternalInterface.h"

#include <ComFactory.h>

class TranslatorInitFactory final : public KXClassFactory {
public:
    explicit TranslatorInitFactory(ExternalInterface::Ports ports = {});

private:
    INonDelegatingUnknown* createObject(IUnknown* outer) override;

    ExternalInterface::Ports m_ports;
};
