#pragma once
// What the Network Setup dialog asks of the window that owns it (its parent,
// the main window): that window holds the address server and the Translator,
// the dialog reaches neither itself. List indexes are positions in the
// dialog's adapter list, not the address server's adapter numbers. All calls
// are synchronous, on the GUI thread.

#include "WinTypes.h"

class AutoIpAssignHost {
public:
    // Starts the DHCP service on the adapter of that list entry with the
    // dialog's range; on failure the host unchecks the dialog's switch.
    virtual void startAddressServer(int listIndex) = 0;
    virtual void stopAddressServer() = 0;
    // Stores the dialog's settings (saveSetting) with the window state now,
    // not only at the exit.
    virtual void storeNetworkSetup() = 0;
    // Switches the address mode of every connected amplifier (DHCP or
    // manual); the dialog does not look at the answer.
    virtual HRESULT setAmpIpMode(bool dhcp) = 0;
    // Tells the Translator the interface of that list entry.
    virtual void sendPCIPadrs(int listIndex) = 0;
    virtual HRESULT searchDevices() = 0;
    // True while any device is on line (state 2 or 3).
    [[nodiscard]] virtual bool isOnlineState() const = 0;

protected:
    AutoIpAssignHost() = default;
    ~AutoIpAssignHost() = default;
    AutoIpAssignHost(const AutoIpAssignHost&) = default;
    AutoIpAssignHost& operator=(const AutoIpAssignHost&) = default;
};
