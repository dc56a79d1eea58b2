/*
 * Makes TranslatorInit objects on the ports given at construction. Running out of memory yields
 * null, so bad_alloc does not leave createObject.
 */
#include "TranslatorFactory.h"

#include "TranslatorInit.h"

#include <new>

TranslatorInitFactory::TranslatorInitFactory(ExternalInterface::Ports ports)
    : KXClassFactory("TranslatorInit", TranslatorInit::serverCounts()), m_ports(ports)
{
}

INonDelegatingUnknown* TranslatorInitFactory::createObject(IUnknown* outer)
{
    try {
        return new TranslatorInit(outer, m_ports);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
