#pragma once
// Bringing simulated devices into a real document through the Translator the
// document made: the suite's adapter on loopback, then discovery, until every
// device is in the document and present. A test that uses it links
// KXTransportTestSupport as well.

#include "DocumentLists.h"

#include <TransportTestSupport.h>

#include <QCoreApplication>

namespace docdiscovery {

// The Translator's network-interface and discovery commands.
inline constexpr GUID kNetworkInterface = {
    0xE8E32B90, 0xB5C6, 0x4AD9, {0x89, 0xFF, 0x91, 0xC9, 0x21, 0xC4, 0x8D, 0x26}};
inline constexpr GUID kDiscovery = {0x233C27ED, 0xF21E, 0x47B7, {0xA0, 0xE2, 0xC6, 0xAB, 0x00, 0x01, 0xA6, 0x62}};

} // namespace docdiscovery

// Gives the Translator the adapter at adapterAddress (netmask 255.0.0.0) and
// asks it to discover; false when either command is refused.
inline bool requestDiscovery(IKXTrans* trans, quint32 adapterAddress)
{
    if (!trans)
        return false;
    DocPath none(QString{});
    KXIpInfo adapter;
    adapter.record()->ip = adapterAddress;
    adapter.record()->netmask = 0xFF000000u;
    adapter.record()->mac = toWideString(QStringLiteral("2/17/34/51/68/85"));
    return SUCCEEDED(
               trans->Query(&docdiscovery::kNetworkInterface, none.record(), int(kxIpRecordSize), adapter.record()))
           && SUCCEEDED(trans->Request(&docdiscovery::kDiscovery, none.record(), 0, nullptr));
}

// True once count devices are in the document, each with its main unit
// present (status 1). The GUI thread's events are processed meanwhile, since
// the document hears of the devices through them.
inline bool waitForPresentDocumentDevices(IKXEventList* list, int count, int timeoutMs = kWaitMs)
{
    if (!list)
        return false;
    return waitFor(
        [&] {
            QCoreApplication::processEvents();
            const QList<DocumentDevice> devices = documentDevices(list);
            if (devices.size() != count)
                return false;
            for (const DocumentDevice& device : devices) {
                if (mainUnitStatus(list, device.id) != 1)
                    return false;
            }
            return true;
        },
        timeoutMs);
}

// Discovery, then the wait for count present devices.
inline bool discoverIntoDocument(IKXTrans* trans, IKXEventList* list, int count, quint32 adapterAddress,
                                 int timeoutMs = kWaitMs)
{
    return requestDiscovery(trans, adapterAddress) && waitForPresentDocumentDevices(list, count, timeoutMs);
}
