#include "NetworkAdapterChoice.h"

#include "AdapterWatch.h"
#include "AutoIpAssignDlg.h"
#include "DialogFlags.h"
#include "GuardedRun.h"
#include "GuidLiteral.h"
#include "KXInfo.h"
#include "MainDocument.h"
#include "MainLog.h"
#include "OwnedComObject.h"
#include "SharedGuids.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QDomElement>
#include <QHostAddress>

#include <cstring>
#include <functional>
#include <utility>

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

NetworkAdapterChoice::NetworkAdapterChoice(const MainDocument& document)
    : m_document(document), m_watch(new AdapterWatch(this))
{
    connect(m_watch, &AdapterWatch::adaptersChanged, this, &NetworkAdapterChoice::refreshAdapters);
}

NetworkAdapterChoice::~NetworkAdapterChoice()
{
    delete m_dialog.data();
}

AutoIpAssignDlg* NetworkAdapterChoice::dialog() const
{
    return m_dialog;
}

void NetworkAdapterChoice::makeDialog()
{
    if (!m_dialog)
        m_dialog = new AutoIpAssignDlg(m_document.window(), nullptr, false, kDialogFrameFlags);
}

bool NetworkAdapterChoice::runDialog()
{
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    // The dialog stays with the window after its run: the run guards it
    // without deleting it.
    return GuardedRunSteps::runModalLoop(m_dialog, {}) == QDialog::Accepted;
}

void NetworkAdapterChoice::runNetworkSetup(OnlineState online)
{
    AutoIpAssignDlg* dialog = m_dialog;
    if (!dialog)
        return;
    refreshAdapters();
    dialog->setDeviceStatus(int(online));
    WindowPlacement::placeClearOf(dialog, m_document.window());
    const QPointer<NetworkAdapterChoice> alive(this);
    if (GuardedRunSteps::runModalLoop(dialog, {}) == QDialog::Accepted && alive && m_dialog)
        m_state.selectedAdapter = m_dialog->selectedNic;
}

void NetworkAdapterChoice::showOnlineState(OnlineState online)
{
    if (m_dialog)
        m_dialog->setDeviceStatus(int(online));
}

void NetworkAdapterChoice::saveSetting(QDomElement& element)
{
    if (m_dialog)
        m_dialog->saveSetting(element);
}

void NetworkAdapterChoice::loadSetting(const QDomElement& element, bool fromProject)
{
    if (!m_dialog)
        return;
    // The dialog's readers move the element they are given to its child.
    QDomElement networkSetup = element;
    if (fromProject) {
        const BYTE from = m_dialog->fromLast;
        const BYTE to = m_dialog->toLast;
        m_dialog->loadProjectSetting(networkSetup);
        if (m_dialog->fromLast != from || m_dialog->toLast != to)
            applyProjectRange();
    } else {
        m_dialog->loadSetting(networkSetup);
    }
}

// Only the range changes: the service keeps its adapter and its switch, so a
// stopped one stays stopped and a running one hands out the new range from
// now on, without the restart a user's change of range makes.
void NetworkAdapterChoice::applyProjectRange()
{
    AutoIpAssignDlg* dialog = m_dialog;
    const int entry = dialog->comboBoxNIC->currentIndex();
    if (entry >= 0 && entry < dialog->nicList.count())
        dialog->displayNicAddress(entry);
    IIPAdrsAssign* server = m_document.addressServer();
    if (server && dialog->isServerRunning())
        sendRange(*server);
}

void NetworkAdapterChoice::sendRange(IIPAdrsAssign& server)
{
    m_state.assignStartAddress = (m_state.selectedAdapterIp & 0xFFFFFF00) | DWORD(m_dialog->fromLast);
    server.SetParams(BYTE(m_state.assignStartAddress >> 24), BYTE(m_state.assignStartAddress >> 16),
                     BYTE(m_state.assignStartAddress >> 8), BYTE(m_state.assignStartAddress), m_dialog->toLast);
}

void NetworkAdapterChoice::loadAdapterList()
{
    IIPAdrsAssign* server = m_document.addressServer();
    if (!server) {
        qCInfo(lcMain) << "no address server: no network adapters";
        return;
    }
    LONG count = 0;
    if (FAILED(server->GetAdapterCount(&count)))
        return;
    if (count <= 0) {
        // Adapters also go: none listed now is none usable.
        qCInfo(lcMain) << "the address server lists no network adapters";
        m_state.adapters.setCount(0);
        return;
    }
    qCInfo(lcMain) << "the address server lists" << count << "network adapters";
    // Each slot holds what the server writes for an adapter, not only the
    // six bytes of the MAC, so that the last adapter's write stays inside.
    m_state.adapterMacs = QByteArray(int(count) * ipAdapterMacSlot, '\0');
    m_state.adapters.setCapacity(int(count));
    int filled = 0;
    for (LONG i = 0; i < count && filled < CNicList::maxAdapters; ++i) {
        server->SelectAdapter(i);
        LONG selected = 0;
        char16_t name[ipAdapterNameBytes / 2] = {};
        DWORD ip = 0;
        DWORD mask = 0;
        BYTE* mac = reinterpret_cast<BYTE*>(m_state.adapterMacs.data()) + i * ipAdapterMacSlot;
        if (FAILED(server->GetAdapterInfo(&selected, name, &ip, mac, &mask)))
            continue;
        if (ip == 0 || ip == loopback)
            continue;
        name[ipAdapterNameBytes / 2 - 1] = 0;
        m_state.adapters.setAdapter(filled++, QString::fromUtf16(name), ip, mac, mask, int(i));
        qCInfo(lcMain).noquote() << "network adapter" << i << QString::fromUtf16(name);
    }
    m_state.adapters.setCount(filled);
}

int NetworkAdapterChoice::entryOfAdapter(int number) const
{
    for (int i = 0; i < m_state.adapters.count(); ++i) {
        if (m_state.adapters.value3(i) == number)
            return i;
    }
    return -1;
}

void NetworkAdapterChoice::applyAdapterEntry(int entry)
{
    AutoIpAssignDlg* dialog = m_dialog;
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
void NetworkAdapterChoice::checkNICinfo()
{
    AutoIpAssignDlg* dialog = m_dialog;
    if (!dialog)
        return;
    DWORD saved = 0;
    const int savedIndex = dialog->getSavedNicIndex(&saved);
    loadAdapterList();
    dialog->nicList = m_state.adapters;
    // The dialog runs a loop of its own, in which the window may go.
    const QPointer<NetworkAdapterChoice> alive(this);
    if (savedIndex < 0) {
        dialog->initNicCombo(0);
        m_state.selectedAdapter = dialog->selectedNic;
        if (m_state.adapters.count() == 0)
            return;
        sendPCIPadrs(entryOfAdapter(m_state.selectedAdapter));
        const bool chosen = runDialog();
        if (!alive || !m_dialog)
            return;
        if (chosen) {
            m_state.selectedAdapter = dialog->selectedNic;
            applyAdapterEntry(entryOfAdapter(m_state.selectedAdapter));
        } else {
            // The toggle handler shows "Stop" and stops whatever the user
            // started while choosing.
            dialog->dhcpServerEnable->setChecked(false);
        }
        return;
    }
    if (saved != 0 && saved != loopback) {
        for (int i = 0; i < m_state.adapters.count(); ++i) {
            if (m_state.adapters.ipAddress(i) == saved) {
                m_state.selectedAdapter = m_state.adapters.value3(i);
                applyAdapterEntry(i);
                return;
            }
        }
    }
    // The remembered adapter is missing (a simulator not started yet, a
    // cable out): the window does not wait for a choice, nothing starts on
    // another adapter, and the adapter is taken once it is back.
    qCWarning(lcMain).noquote() << "the network adapter chosen in Network Setup,"
                                << QHostAddress(quint32(saved)).toString()
                                << "is not present: it is kept and taken once it is there";
    dialog->initNicCombo(0);
    m_state.selectedAdapter = savedIndex;
    dialog->dhcpServerEnable->setChecked(false);
}

void NetworkAdapterChoice::refreshAdapters()
{
    AutoIpAssignDlg* dialog = m_dialog;
    if (!dialog)
        return;
    loadAdapterList();
    dialog->nicList = m_state.adapters;
    const DWORD saved = dialog->savedIpAddress;
    int inUse = -1;
    int remembered = -1;
    for (int i = 0; i < m_state.adapters.count(); ++i) {
        const DWORD ip = m_state.adapters.ipAddress(i);
        if (inUse < 0 && m_inUseIp != 0 && ip == m_inUseIp)
            inUse = i;
        if (remembered < 0 && saved != 0 && saved != loopback && ip == saved)
            remembered = i;
    }
    if (inUse >= 0) {
        // The listing selected every adapter on the server in turn: the one
        // a running service hands out addresses on is selected again.
        m_state.selectedAdapter = m_state.adapters.value3(inUse);
        dialog->initNicCombo(inUse);
        if (IIPAdrsAssign* server = m_document.addressServer(); server && dialog->isServerRunning())
            server->SelectAdapter(m_state.selectedAdapter);
        return;
    }
    if (remembered >= 0) {
        m_state.selectedAdapter = m_state.adapters.value3(remembered);
        applyAdapterEntry(remembered);
        searchDevices();
        return;
    }
    dialog->initNicCombo(0);
}

void NetworkAdapterChoice::startAddressServer(int entry)
{
    IIPAdrsAssign* server = m_document.addressServer();
    AutoIpAssignDlg* dialog = m_dialog;
    if (!server || !dialog || entry < 0 || entry >= m_state.adapters.count())
        return;
    if (dialog->isServerRunning())
        server->Stop(1);
    m_state.selectedAdapterIp = m_state.adapters.ipAddress(entry);
    server->SelectAdapter(m_state.adapters.value3(entry));
    sendRange(*server);
    if (!m_addressServerSink) {
        m_addressServerSink = KXComPtr<IIPAdrsAssignCallback>::adopt(
            new AddressServerSink([choice = QPointer<NetworkAdapterChoice>(this)](HRESULT result) {
                if (choice)
                    choice->addressServerStarted(result);
            }));
        server->SetCallback(m_addressServerSink.get());
    }
    // The server's probe for another DHCP server waits up to 2 seconds: the
    // start goes on from the event loop and reports its outcome.
    addressServerStarted(server->Start());
    sendPCIPadrs(entry);
}

void NetworkAdapterChoice::addressServerStarted(HRESULT result)
{
    // Unchecking makes the dialog show "Stop" and ask for the stop.
    if (m_dialog && FAILED(result))
        m_dialog->dhcpServerEnable->setChecked(false);
}

void NetworkAdapterChoice::stopAddressServer()
{
    if (IIPAdrsAssign* server = m_document.addressServer())
        server->Stop(1);
}

void NetworkAdapterChoice::restartAddressServer()
{
    AutoIpAssignDlg* dialog = m_dialog;
    if (!dialog)
        return;
    stopAddressServer();
    m_state.selectedAdapter = dialog->selectedNic;
    startAddressServer(entryOfAdapter(m_state.selectedAdapter));
}

QString NetworkAdapterChoice::macText(const BYTE* mac)
{
    if (!mac)
        return QStringLiteral("0/0/0/0/0/0");
    return QStringLiteral("%1/%2/%3").arg(mac[0]).arg(mac[1]).arg(mac[2]) + QLatin1Char('/')
           + QStringLiteral("%1/%2/%3").arg(mac[3]).arg(mac[4]).arg(mac[5]);
}

bool NetworkAdapterChoice::buildIpRecord(int entry, KXIpInfo& record) const
{
    if (entry < 0 || entry >= m_state.adapters.count())
        return false;
    record.record()->ip = m_state.adapters.ipAddress(entry);
    // The address server keeps the netmask with its first octet lowest; the
    // Translator ORs it with the address, so both go in the address's order.
    record.record()->netmask = swapBytes(m_state.adapters.netmask(entry));
    record.record()->reserved = 0;
    record.record()->mac = toWideString(macText(m_state.adapters.macAddress(entry)));
    return true;
}

void NetworkAdapterChoice::sendPCIPadrs(int no)
{
    IKXTrans* trans = m_document.translator();
    KXIpInfo record;
    if (!trans || !buildIpRecord(no, record))
        return;
    m_inUseIp = m_state.adapters.ipAddress(no);
    KXStrInfo key(QString{});
    trans->Query(&networkInterfaceQuery, key.record(), int(kxIpRecordSize), record.record());
}

HRESULT NetworkAdapterChoice::searchDevices()
{
    IKXTrans* trans = m_document.translator();
    if (!trans)
        return E_POINTER;
    KXStrInfo key(QString{});
    return trans->Request(&deviceSearchRequest, key.record(), 0, nullptr);
}

LONG NetworkAdapterChoice::pollAddressServerCounter()
{
    IIPAdrsAssign* server = m_document.addressServer();
    if (m_state.addressServerCounter >= 1) {
        searchDevices();
        m_state.addressServerCounter = 0;
        return 0;
    }
    LONG count = 0;
    if (server && SUCCEEDED(server->GetCounter(&count, 1)) && count > 0)
        m_state.addressServerCounter = count;
    return m_state.addressServerCounter;
}

HRESULT NetworkAdapterChoice::sendIpMode(DWORD flag)
{
    IKXTrans* trans = m_document.translator();
    if (!trans)
        return E_POINTER;
    KXStrInfo key(QString{});
    return trans->Request(&ipModeRequest, key.record(), int(sizeof flag), &flag);
}

HRESULT NetworkAdapterChoice::setAmpIpMode(bool dhcp)
{
    IKXTrans* trans = m_document.translator();
    if (!trans)
        return S_OK;
    DWORD mode = dhcp ? 1 : 0;
    KXStrInfo key(QString{});
    return trans->Request(&ipModeRequest, key.record(), int(sizeof mode), &mode);
}
