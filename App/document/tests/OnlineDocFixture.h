#pragma once
// The whole document in this process with the Translator made through the
// registry, and simulated devices on loopback: the fixture of the main
// program's end-to-end tests. The devices play the document device tests'
// "TestAmp" model, whose description is in the application folder.

#include "DocTestSupport.h"

#include <DeviceSimulator.h>

#include <QList>

#include <functional>

class OnlineDocFixture : public DocFixture {
protected:
    void SetUp() override;
    // Ends the document, then the simulator, which must have found nothing
    // wrong in what it was sent.
    void TearDown() override;

    // Starts the devices as "TestAmp" models, makes the document and asks the
    // Translator to discover them with the suite's adapter at 127.0.0.1;
    // beforeDiscovery runs once the document is made. False when a step
    // fails; it does not wait for the devices.
    bool startAndDiscover(QList<SimDeviceProfile> profiles, const std::function<bool()>& beforeDiscovery = {});
    // Waits until the document holds count devices, each present.
    bool waitForPresentDevices(int count);

    DeviceSimulator sim;
};
