#pragma once
// The main program's "Network Setup" dialog: the PC's network interface for
// the devices' traffic (its address and mask shown), the built-in DHCP
// service's switch and range, and the address mode of all amplifiers. It
// reaches the address server and the Translator only through its parent, the
// main window (AutoIpAssignHost); the main window in turn reads fromLast,
// toLast, selectedNic and isServerRunning and copies its adapter list into
// nicList. Its settings live in an inner "NetworkSetup" element of the main
// window's stored window state. The main window makes one for its lifetime.
// GUI thread.

#include "NicList.h"
#include "WinTypes.h"
#include "FormDialog.h"
#include "ui_AutoIpAssignDlg.h"

#include <QDialog>
#include <QDomElement>

#include <array>

class AutoIpAssignHost;
class QLabel;
class QLineEdit;

class AutoIpAssignDlg : public FormDialog<Ui_AutoIpAssignDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(AutoIpAssignDlg)
public:
    explicit AutoIpAssignDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                             Qt::WindowFlags flags = {});
    ~AutoIpAssignDlg() override;

    // Fills the list from nicList and selects entry `index`; an empty nicList
    // shows "None" and switches the service off.
    virtual void initNicCombo(int index);
    // The remembered adapter's server index and its address: the stored one,
    // or the one the user picked since; -1 when there is none.
    virtual int getSavedNicIndex(DWORD* address);
    // The list, the switch and "Change Range" are usable exactly when there
    // is an adapter and no device is on line.
    virtual void updateEnable();
    // Appends an inner "NetworkSetup" element to `element` and, afterwards,
    // `element` is that inner one. The adapter is the remembered one, also
    // while it is missing, so that a run without it forgets nothing.
    virtual void saveSetting(QDomElement& element);
    // Reads the first child "NetworkSetup" of `element` (nothing when there
    // is none); afterwards `element` is that child. Starts and stops nothing.
    virtual void loadSetting(QDomElement& element);
    // The same from a project's window state, but the service's switch stays
    // as this workstation has it: a project saved elsewhere, or while the
    // service ran, must not switch it on here.
    void loadProjectSetting(QDomElement& element);
    // Addresses in host order (first octet most significant). Each display
    // writes the four octets and shows the dots; each clear empties the
    // octets and hides the dots. True when done.
    virtual bool displayIpAddress(DWORD address);
    virtual bool clearIpAddress();
    virtual bool displaySubnetMask(DWORD mask);
    virtual bool clearSubnetMask();
    virtual bool displayFromAddress(DWORD address);
    virtual bool clearFromAddress();
    virtual bool displayToAddress(DWORD address);
    virtual bool clearToAddress();
    // The four bytes in reverse order: a mask as the address server delivers
    // it into host order and back.
    [[nodiscard]] virtual uint swapByteOrder(uint value) const;
    // The combined device state: the mode buttons work in states 1 and 2.
    virtual bool setDeviceStatus(int status);
    // Shows the state and asks the main window to start (on the current
    // entry) or stop the service. Always true.
    virtual bool setServerRunning(bool on);
    [[nodiscard]] virtual bool isServerRunning() const { return serverRunning; }

    // The state the main window reads and fills (see the header comment).
    CNicList nicList;
    // The network part of the range and the last octets of its ends.
    std::array<BYTE, 3> prefix{};
    BYTE fromLast = 1;
    // Server index of the selected adapter.
    int selectedNic = 0;
    BYTE toLast = 254;
    int savedNicNo = 0;
    // 0: nothing stored.
    DWORD savedIpAddress = 0;
    bool savedPending = true;
    bool serverRunning = false;

public slots:
    virtual void buttonStart_clicked();
    virtual void displayOut(QLineEdit* edit, BYTE value);
    virtual void updateNetmask(int index);
    virtual void comboBoxNIC_activated(int index);
    virtual void pushButtonDhcp_clicked();
    virtual void pushButtonManual_clicked();
    virtual void pushButtonChgIPRange_clicked();
    virtual void dhcpServerEnable_toggled(bool on);
    virtual void displayNicAddress(int index);

protected:
    // Showing (also by exec) first runs updateEnable.
    void setVisible(bool visible) override;
    // Closed after the user's choice (accepted, or an adapter picked), the
    // choice is remembered and stored at once, not only at the exit.
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;
    virtual void init();
    virtual void destroy() {}

private:
    enum class AddressRow { Ip, Mask, From, To };
    struct AddressLabels {
        std::array<QLabel*, 4> octets;
        std::array<QLabel*, 3> dots;
    };
    void readSetting(QDomElement& element, bool withSwitch);
    // The user switched the service: the choice is stored at once, so that
    // it holds whatever ends this run.
    void storeSwitch();
    // The list entry becomes the remembered adapter.
    void rememberEntry(int entry);
    bool displayAddress(AddressRow row, DWORD address);
    bool clearAddress(AddressRow row);
    [[nodiscard]] AutoIpAssignHost* host() const;
    [[nodiscard]] bool hasAdapter() const { return nicList.count() > 0; }
    // Asks for the mode change and sends it once the user agreed.
    void confirmIpMode(bool dhcp);
    void showServerState(bool on);

    std::array<AddressLabels, 4> m_rows{};
    // An adapter was picked since the dialog last closed.
    bool m_picked = false;
};
