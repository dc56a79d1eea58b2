// The Translator module as tests register it: the shipped server's objects
// with the device port a test names in TARNEL_TEST_DEVICE_PORT and a free
// local port, so that tests run side by side on loopback.

#include "TranslatorFactory.h"
#include "TranslatorInit.h"

#include <QByteArray>

namespace {

ExternalInterface::Ports testPorts()
{
    ExternalInterface::Ports ports;
    bool ok = false;
    const uint device = qEnvironmentVariableIntValue("TARNEL_TEST_DEVICE_PORT", &ok);
    if (ok && device > 0 && device <= 0xFFFF)
        ports.device = quint16(device);
    ports.local = 0;
    return ports;
}

class TestTranslatorFactory final : public KXClassFactory {
public:
    TestTranslatorFactory() : KXClassFactory("TranslatorInit", TranslatorInit::serverCounts()) {}

private:
    INonDelegatingUnknown* createObject(IUnknown* outer) override
    {
        try {
            return new TranslatorInit(outer, testPorts());
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
};

} // namespace

KX_DEFINE_INPROC_SERVER(TestTranslatorFactory, CLSID_TranslatorInit, "KXTrans", "Both", TranslatorInit::serverCounts());
