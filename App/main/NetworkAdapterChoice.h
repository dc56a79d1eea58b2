#pragma once
// The network adapter the devices are reached through: the adapters the
// address server lists, the one chosen (remembered in the network settings,
// or picked by the user in the Network Setup dialog) and told to the
// Translator, the address server's range and start, and the device search.
// It owns the adapter list, the chosen adapter and the Network Setup dialog,
// which the window makes once. GUI thread.

#include "KXInterfaces.h"
#include "NicList.h"
#include "OnlineState.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

class AdapterWatch;
class AutoIpAssignDlg;
class KXIpInfo;
class MainDocument;
class QDomElement;
class QWidget;

class NetworkAdapterChoice : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(NetworkAdapterChoice)
public:
    // The state the window also names as its own (MainPanel.h).
    struct State {
        CNicList adapters;
        // The hardware address of each adapter, in slots of ipAdapterMacSlot
        // bytes (see IIPAdrsAssign::GetAdapterInfo).
        QByteArray adapterMacs;
        // The address server's number of the adapter in use.
        int selectedAdapter = 0;
        DWORD selectedAdapterIp = 0;
        // The first address handed out.
        DWORD assignStartAddress = 0xC0A80002;
        LONG addressServerCounter = 0;
    };

    explicit NetworkAdapterChoice(const MainDocument& document);
    ~NetworkAdapterChoice() override;

    [[nodiscard]] State& state() { return m_state; }
    // The Network Setup dialog, made once as a child of the window (its
    // host); null before.
    void makeDialog();
    [[nodiscard]] AutoIpAssignDlg* dialog() const;

    // Reads the adapters and settles the one in use; the dialog asks when
    // nothing remembered matches.
    void checkNICinfo();
    void loadAdapterList();
    // Reads the adapters again while a project is open (Network Setup
    // opens, the system reports a change): the adapter in use stays in use;
    // with none in use the remembered one is taken once it is listed.
    // Starts no service the user has not switched on.
    void refreshAdapters();
    void sendPCIPadrs(int entry);
    void startAddressServer(int entry);
    void stopAddressServer();
    void restartAddressServer();
    HRESULT searchDevices();
    LONG pollAddressServerCounter();
    HRESULT sendIpMode(DWORD flag);
    // The address mode of every connected amplifier (1 DHCP, 0 manual); the
    // request's answer, S_OK without a Translator.
    HRESULT setAmpIpMode(bool dhcp);
    // The Network Setup command: the dialog with the online state; an
    // accepted dialog's adapter is taken.
    void runNetworkSetup(OnlineState online);
    void showOnlineState(OnlineState online);
    // The dialog's element of the panel state; fromProject leaves the
    // address service's switch as this workstation has it, and a new range
    // there is shown and handed to a running service at once.
    void saveSetting(QDomElement& element);
    void loadSetting(const QDomElement& element, bool fromProject);

    [[nodiscard]] static QString macText(const BYTE* mac);
    // The network interface record of a list entry; false outside the list.
    bool buildIpRecord(int entry, KXIpInfo& record) const;

private:
    [[nodiscard]] int entryOfAdapter(int number) const;
    // Lists the adapter of that entry in the dialog and starts the address
    // service there when the dialog says it runs, else only tells the
    // Translator the interface.
    void applyAdapterEntry(int entry);
    // The dialog's modal run; false when it was not accepted or is gone.
    bool runDialog();
    // A project's range in the dialog, and at the address server while the
    // service runs.
    void applyProjectRange();
    // The dialog's range on the adapter in use handed to the address server.
    void sendRange(IIPAdrsAssign& server);
    // The outcome of a start, at once or once the server ended it: a failed
    // one switches the service off in the Network Setup dialog.
    void addressServerStarted(HRESULT result);

    const MainDocument& m_document;
    State m_state;
    // The address of the adapter the Translator was told; 0 for none.
    DWORD m_inUseIp = 0;
    AdapterWatch* m_watch = nullptr;
    QPointer<AutoIpAssignDlg> m_dialog;
    // Where the address server reports the outcome of its starts.
    KXComPtr<IIPAdrsAssignCallback> m_addressServerSink;
};
