// The network adapters read from the address server, the one chosen for the
// devices' traffic and told to the Translator, the address server's range,
// and the device search.
#include "MainPanel.h"

#include "AutoIpAssignDlg.h"

#include "GuidLiteral.h"
#include "KXInfo.h"
#include "MainLog.h"
#include "OwnedComObject.h"
#include "SharedGuids.h"

#include <QApplication>

#include <cstring>
#include <functional>

namespace {

constexpr GUID networkInterfaceQuery = DocGuid::NetworkInterface;
constexpr GUID deviceSearchRequest = DocGuid::Discovery;
constexpr GUID ipModeRequest = DocGuid::SetIpMode;
constexpr DWORD loopback = 0x7F000001;

DWORD swapBytes(DWORD value)
{
    return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}

// The address server's reports: the outcome of a start it left under way
// goes to `started`; its hidden dialog's buttons are never pressed.
class AddressServerSink final : public OwnedComObject<IIPAdrsAssignCallback> {
public:
    explicit AddressServerSink(std::function<void(HRESULT)> started) : m_started(std::move(started)) {}

    HRESULT OnStarted(HRESULT result) override
    {
        m_started(result);
        return S_OK;
    }
    HRESULT OnButton(LONG) override { return S_OK; }

private:
    ~AddressServerSink() override = default;

    std::function<void(HRESULT)> m_started;
};

} // namespace

AutoIpAssignDlg* MainPanel::autoIpAssignDlg() const
{
    return m_autoIpAssignDlg;
}

void MainPanel::loadAdapterList()
{
    IIPAdrsAssign* server = addressServerInterface();
    if (!server) {
        qCInfo(lcMain) << "no address server: no network adapters";
        return;
    }
    LONG count = 0;
    if (FAILED(server->GetAdapterCount(&count)) || count <= 0) {
        qCInfo(lcMain) << "the address server lists no network adapters";
        return;
    }
    qCInfo(lcMain) << "the address server lists" << count << "network adapters";
    // Each slot holds what the server writes for an adapter, not only the
    // six bytes of the MAC, so that the last adapter's write stays inside.
    adapterMacs = QByteArray(int(count) * ipAdapterMacSlot, '\0');
    adapters.setCapacity(int(count));
    int filled = 0;
    for (LONG i = 0; i < count && filled < CNicList::maxAdapters; ++i) {
        server->SelectAdapter(i);
        LONG selected = 0;
        char16_t name[ipAdapterNameBytes / 2] = {};
        DWORD ip = 0;
        DWORD mask = 0;
        BYTE* mac = reinterpret_cast<BYTE*>(adapterMacs.data()) + i * ipAdapterMacSlot;
        if (FAILED(server->GetAdapterInfo(&selected, name, &ip, mac, &mask)))
            continue;
        if (ip == 0 || ip == loopback)
            continue;
        name[ipAdapterNameBytes / 2 - 1] = 0;
        adapters.setAdapter(filled++, QString::fromUtf16(name), ip, mac, mask, int(i));
        qCInfo(lcMain).noquote() << "network adapter" << i << QString::fromUtf16(name);
    }
    adapters.setCount(filled);
}

int MainPanel::entryOfAdapter(int number) const
{
    for (int i = 0; i < adapters.count(); ++i) {
        if (adapters.value3(i) == number)
            return i;
    }
    return -1;
}

void MainPanel::applyAdapterEntry(int entry)
{
    AutoIpAssignDlg* dialog = autoIpAssignDlg();
    if (!dialog || entry < 0)
        return;
    dialog->initNicCombo(entry);
    if (dialog->isServerRunning())
        startAddressServer(entry);
    else
        sendPCIPadrs(entry);
}

// The address service hands out addresses to anything on its network, so it
// runs only where the user switched it on: on a stored choice, or in the
// dialog. With nothing stored the Translator is told the first adapter at
// once, and the dialog shows the service off.
void MainPanel::checkNICinfo()
{
    AutoIpAssignDlg* dialog = autoIpAssignDlg();
    if (!dialog)
        return;
    DWORD saved = 0;
    const int savedIndex = dialog->getSavedNicIndex(&saved);
    loadAdapterList();
    dialog->nicList = adapters;
    const auto runDialog = [&] {
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        return dialog->exec() == QDialog::Accepted;
    };
    if (savedIndex < 0) {
        dialog->initNicCombo(0);
        selectedAdapter = dialog->selectedNic;
        if (adapters.count() == 0)
            return;
        sendPCIPadrs(entryOfAdapter(selectedAdapter));
        if (runDialog()) {
            selectedAdapter = dialog->selectedNic;
            applyAdapterEntry(entryOfAdapter(selectedAdapter));
        } else {
            // The toggle handler shows "Stop" and stops whatever the user
            // started while choosing.
            dialog->dhcpServerEnable->setChecked(false);
        }
        return;
    }
    if (saved != 0 && saved != loopback) {
        for (int i = 0; i < adapters.count(); ++i) {
            if (adapters.ipAddress(i) == saved) {
                selectedAdapter = adapters.value3(i);
                applyAdapterEntry(i);
                return;
            }
        }
    }
    dialog->initNicCombo(0);
    if (adapters.count() == 0)
        return;
    selectedAdapter = dialog->selectedNic;
    if (!runDialog()) {
        selectedAdapter = savedIndex;
        // Nothing was started on another adapter: the dialog shows "Stop"
        // and stops what the user may have started while choosing.
        dialog->dhcpServerEnable->setChecked(false);
        return;
    }
    selectedAdapter = dialog->selectedNic;
    applyAdapterEntry(entryOfAdapter(selectedAdapter));
}

void MainPanel::startAddressServer(int entry)
{
    IIPAdrsAssign* server = addressServerInterface();
    AutoIpAssignDlg* dialog = autoIpAssignDlg();
    if (!server || !dialog || entry < 0 || entry >= adapters.count())
        return;
    if (dialog->isServerRunning())
        server->Stop(1);
    selectedAdapterIp = adapters.ipAddress(entry);
    assignStartAddress = (selectedAdapterIp & 0xFFFFFF00) | DWORD(dialog->fromLast);
    server->SelectAdapter(adapters.value3(entry));
    server->SetParams(BYTE(assignStartAddress >> 24), BYTE(assignStartAddress >> 16), BYTE(assignStartAddress >> 8),
                      BYTE(assignStartAddress), dialog->toLast);
    if (!addressServerSink) {
        addressServerSink = KXComPtr<IIPAdrsAssignCallback>::adopt(
            new AddressServerSink([panel = QPointer<MainPanel>(this)](HRESULT result) {
                if (panel)
                    panel->addressServerStarted(result);
            }));
        server->SetCallback(addressServerSink.get());
    }
    // The server's probe for another DHCP server waits up to 2 seconds: the
    // start goes on from the event loop and reports its outcome.
    addressServerStarted(server->Start());
    sendPCIPadrs(entry);
}

void MainPanel::addressServerStarted(HRESULT result)
{
    AutoIpAssignDlg* dialog = autoIpAssignDlg();
    // Unchecking makes the dialog show "Stop" and ask for the stop.
    if (dialog && FAILED(result))
        dialog->dhcpServerEnable->setChecked(false);
}

void MainPanel::stopAddressServer()
{
    if (IIPAdrsAssign* server = addressServerInterface())
        server->Stop(1);
}

void MainPanel::storeNetworkSetup()
{
    saveAPPPrefInfo();
}

void MainPanel::restartAddressServer()
{
    AutoIpAssignDlg* dialog = autoIpAssignDlg();
    if (!dialog)
        return;
    stopAddressServer();
    selectedAdapter = dialog->selectedNic;
    startAddressServer(entryOfAdapter(selectedAdapter));
}

QString MainPanel::macText(const BYTE* mac)
{
    if (!mac)
        return QStringLiteral("0/0/0/0/0/0");
    return QStringLiteral("%1/%2/%3").arg(mac[0]).arg(mac[1]).arg(mac[2]) + QLatin1Char('/')
           + QStringLiteral("%1/%2/%3").arg(mac[3]).arg(mac[4]).arg(mac[5]);
}

bool MainPanel::buildIpRecord(int entry, KXIpInfo& record) const
{
    if (entry < 0 || entry >= adapters.count())
        return false;
    record.record()->ip = adapters.ipAddress(entry);
    // The address server keeps the netmask with its first octet lowest; the
    // Translator ORs it with the address, so both go in the address's order.
    record.record()->netmask = swapBytes(adapters.netmask(entry));
    record.record()->reserved = 0;
    record.record()->mac = toWideString(macText(adapters.macAddress(entry)));
    return true;
}

void MainPanel::sendPCIPadrs(int no)
{
    IKXTrans* trans = translatorInterface();
    KXIpInfo record;
    if (!trans || !buildIpRecord(no, record))
        return;
    KXStrInfo key(QString{});
    trans->Query(&networkInterfaceQuery, key.record(), int(kxIpRecordSize), record.record());
}

HRESULT MainPanel::searchDevices()
{
    IKXTrans* trans = translatorInterface();
    if (!trans)
        return E_POINTER;
    KXStrInfo key(QString{});
    return trans->Request(&deviceSearchRequest, key.record(), 0, nullptr);
}

LONG MainPanel::pollAddressServerCounter()
{
    IIPAdrsAssign* server = addressServerInterface();
    if (addressServerCounter >= 1) {
        searchDevices();
        addressServerCounter = 0;
        return 0;
    }
    LONG count = 0;
    if (server && SUCCEEDED(server->GetCounter(&count, 1)) && count > 0)
        addressServerCounter = count;
    return addressServerCounter;
}

HRESULT MainPanel::sendIpMode(DWORD flag)
{
    IKXTrans* trans = translatorInterface();
    if (!trans)
        return E_POINTER;
    KXStrInfo key(QString{});
    return trans->Request(&ipModeRequest, key.record(), int(sizeof flag), &flag);
}

HRESULT MainPanel::setAmpIpMode(bool dhcp)
{
    IKXTrans* trans = translatorInterface();
    if (!trans)
        return S_OK;
    DWORD mode = dhcp ? 1 : 0;
    KXStrInfo key(QString{});
    return trans->Request(&ipModeRequest, key.record(), int(sizeof mode), &mode);
}
