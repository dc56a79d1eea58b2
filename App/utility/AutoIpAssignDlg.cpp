/*
 * Shows the chosen adapter's address, mask and DHCP range, and turns the user's actions into
 * requests to the parent window. init sets a stopped default state, loading settings changes only
 * fields and widgets, and initNicCombo then fills the list from nicList. Picking an adapter,
 * toggling the switch and changing the range of a running service all lead to setServerRunning.
 * serverRunning is the state they share: code that sets it before ticking the box keeps the toggle
 * handler quiet. Without a suitable parent the dialog still displays and edits, but nothing is
 * started, sent or stored.
 */
#include "AutoIpAssignDlg.h"

#include "AutoIpAssignHost.h"
#include "GuardedRun.h"
#include "MyMessageBox.h"
#include "setIPAddressRange.h"

#include <QCloseEvent>
#include <QLineEdit>

#include <utility>

namespace {

const QString settingElement = QStringLiteral("NetworkSetup");

// A unicast address of class A to C: anything else cannot carry the devices'
// traffic, so the dialog cannot be accepted with it.
bool isUsableFirstOctet(DWORD address)
{
    // 0xC0A80005 gives 192 and passes; address 0 gives 0 and fails.
    const DWORD first = address >> 24;
    return first >= 1 && first <= 223;
}

DWORD withLastOctet(DWORD address, BYTE last)
{
    return (address & 0xFFFFFF00u) | last;
}

// Stored numbers that cannot be read count as 0.
qint64 storedNumber(const QDomElement& element, const QString& name)
{
    bool number = false;
    const qint64 value = element.attribute(name).toLongLong(&number, 10);
    return number ? value : 0;
}

// The range dialog's texts as the 16-bit numbers they are stored from.
BYTE typedOctet(const QString& text)
{
    bool number = false;
    const uint value = text.toUInt(&number, 10);
    // Only the low eight bits remain, so 300 becomes 44; text that is not a number gives 0.
    return number ? BYTE(quint16(value)) : BYTE(0);
}

} // namespace

AutoIpAssignDlg::AutoIpAssignDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(391, 384), [this] {
        // The interface group's designed minimum is a floor: the address rows
        // must fit in this toolkit's fonts.
        Network_Interface_2->setMinimumSize(
            Network_Interface_2->minimumSize().expandedTo(Network_Interface_2->minimumSizeHint()));
    });
    // A fixed size stands for the size command removed from the system menu.
    setFixedSize(size());
    // activated is emitted for the user's picks only, so filling the list and setting its index in
    // initNicCombo does not run the handler.
    connect(comboBoxNIC, qOverload<int>(&QComboBox::activated), this, &AutoIpAssignDlg::comboBoxNIC_activated);
    // toggled also fires when code changes the box, which is why the handler compares the new
    // state with serverRunning.
    connect(dhcpServerEnable, &QCheckBox::toggled, this, &AutoIpAssignDlg::dhcpServerEnable_toggled);
    // Only the user's own click, after the toggle has run (and a failed
    // start has unticked the box again).
    connect(dhcpServerEnable, &QCheckBox::clicked, this, &AutoIpAssignDlg::storeSwitch);
    connect(pushButtonChgIPRange, &QPushButton::clicked, this, &AutoIpAssignDlg::pushButtonChgIPRange_clicked);
    connect(pushButtonDhcp, &QPushButton::clicked, this, &AutoIpAssignDlg::pushButtonDhcp_clicked);
    connect(pushButtonManual, &QPushButton::clicked, this, &AutoIpAssignDlg::pushButtonManual_clicked);
    connect(buttonStart, &QPushButton::clicked, this, &AutoIpAssignDlg::buttonStart_clicked);
    setTabOrder(comboBoxNIC, pushButtonDhcp);
    setTabOrder(pushButtonDhcp, pushButtonManual);
    // Comes last because it stores and clears labels that the form set-up has to create first.
    init();
}

AutoIpAssignDlg::~AutoIpAssignDlg()
{
    // Inside a destructor the virtual call reaches this class's destroy, never an override in a
    // derived class.
    destroy();
}

void AutoIpAssignDlg::init()
{
    // The rows must be filled before the clear calls below, which reach their labels through
    // m_rows. The enum value is the index.
    m_rows[std::size_t(AddressRow::Ip)] = {{textLabelIp1, textLabelIp2, textLabelIp3, textLabelIp4},
                                           {textLabelIpPoint1, textLabelIpPoint2, textLabelIpPoint3}};
    m_rows[std::size_t(AddressRow::Mask)] = {{textLabelSub1, textLabelSub2, textLabelSub3, textLabelSub4},
                                             {textLabelSubPoint1, textLabelSubPoint2, textLabelSubPoint3}};
    m_rows[std::size_t(AddressRow::From)] = {{textLabelFromIp1, textLabelFromIp2, textLabelFromIp3, textLabelFromIp4},
                                             {textLabelFromIpPoint1, textLabelFromIpPoint2, textLabelFromIpPoint3}};
    m_rows[std::size_t(AddressRow::To)] = {{textLabelToIp1, textLabelToIp2, textLabelToIp3, textLabelToIp4},
                                           {textLabelToIpPoint1, textLabelToIpPoint2, textLabelToIpPoint3}};
    nicList = CNicList();
    prefix = {};
    fromLast = 1;
    selectedNic = 0;
    toLast = 254;
    savedNicNo = 0;
    savedIpAddress = 0;
    savedPending = true;
    // The service hands out addresses to every device on the chosen network,
    // so it is off until the user switches it on (or stored settings say
    // the user did).
    serverRunning = false;
    // serverRunning already matches, so the toggle handler stops nothing.
    dhcpServerEnable->setChecked(serverRunning);
    showServerState(serverRunning);
    comboBoxNIC->clear();
    clearIpAddress();
    clearSubnetMask();
    clearFromAddress();
    clearToAddress();
    // Status 0 keeps both mode buttons disabled until another device state is reported.
    setDeviceStatus(0);
}

AutoIpAssignHost* AutoIpAssignDlg::host() const
{
    // Null when there is no parent or it does not implement the interface, so callers test the
    // result before using it.
    return dynamic_cast<AutoIpAssignHost*>(parentWidget());
}

void AutoIpAssignDlg::showServerState(bool on)
{
    textLabelStatus->setText(on ? tr("Running") : tr("Stop"));
}

void AutoIpAssignDlg::setVisible(bool visible)
{
    // The on-line state may have changed while the dialog was hidden, so the controls are brought
    // up to date before it appears.
    if (visible)
        updateEnable();
    QDialog::setVisible(visible);
}

void AutoIpAssignDlg::closeEvent(QCloseEvent* event)
{
    // destroy can run more than once, at each close and again at destruction, so an override has
    // to tolerate repetition.
    destroy();
    event->accept();
    // Ends in done, so an adapter picked before the window was closed by its frame is still
    // stored.
    reject();
}

void AutoIpAssignDlg::updateEnable()
{
    const AutoIpAssignHost* owner = host();
    // A missing host counts as off line, so then the adapter list alone decides.
    const bool enabled = hasAdapter() && !(owner && owner->isOnlineState());
    comboBoxNIC->setEnabled(enabled);
    dhcpServerEnable->setEnabled(enabled);
    pushButtonChgIPRange->setEnabled(enabled);
}

void AutoIpAssignDlg::initNicCombo(int index)
{
    comboBoxNIC->clear();
    // The saved adapter fields are left alone here, so an adapter that is missing for now can
    // still be found again later.
    if (!hasAdapter()) {
        comboBoxNIC->insertItem(0, tr("None"));
        // A service meant to run is stopped by the toggle handler.
        dhcpServerEnable->setChecked(false);
        showServerState(false);
        displayNicAddress(-1);
        updateNetmask(-1);
        updateEnable();
        return;
    }
    // An index outside the list, such as -1 for an adapter not found, falls back to the first
    // entry.
    if (index < 0 || index >= nicList.count())
        index = 0;
    for (int i = 0; i < nicList.count(); ++i)
        comboBoxNIC->insertItem(i, nicList.name(i));
    comboBoxNIC->setCurrentIndex(index);
    displayNicAddress(index);
    updateNetmask(index);
    // Holds the adapter's server index, which need not equal its position in the list.
    selectedNic = nicList.value3(index);
}

int AutoIpAssignDlg::getSavedNicIndex(DWORD* address)
{
    // The address marks whether anything is remembered, since 0 is also the default adapter
    // number. On -1 the caller's address variable stays untouched.
    if (savedIpAddress == 0)
        return -1;
    if (address)
        *address = savedIpAddress;
    // Done once: the first successful call makes the stored adapter the selected one, and later
    // calls only report it, so they cannot undo a selection made since.
    if (savedPending) {
        savedPending = false;
        selectedNic = savedNicNo;
    }
    return savedNicNo;
}

void AutoIpAssignDlg::rememberEntry(int entry)
{
    // With no adapter the remembered one stays, so closing the dialog while it shows "None" does
    // not erase it.
    if (!hasAdapter() || entry < 0 || entry >= nicList.count())
        return;
    savedNicNo = nicList.value3(entry);
    savedIpAddress = nicList.ipAddress(entry);
}

void AutoIpAssignDlg::done(int result)
{
    // The exchange stands first so that it runs on every close. With the operands swapped, an
    // accepted dialog would skip it and the pick would count again at the next close.
    const bool chosen = std::exchange(m_picked, false) || result == QDialog::Accepted;
    // The saved fields must hold the choice before the host is asked to store it below.
    if (chosen)
        rememberEntry(comboBoxNIC->currentIndex());
    FormDialog::done(result);
    if (chosen) {
        if (AutoIpAssignHost* owner = host())
            owner->storeNetworkSetup();
    }
}

void AutoIpAssignDlg::saveSetting(QDomElement& element)
{
    QDomElement setting = element.ownerDocument().createElement(settingElement);
    element.appendChild(setting);
    const int entry = comboBoxNIC->currentIndex();
    const bool listed = hasAdapter() && entry >= 0 && entry < nicList.count();
    const bool remembered = savedIpAddress != 0;
    // The remembered adapter wins, then the current list entry, then 0. Number and address follow
    // the same order, so they describe the same adapter.
    setting.setAttribute(QStringLiteral("NIC-No"), remembered ? savedNicNo : listed ? nicList.value3(entry) : 0);
    setting.setAttribute(QStringLiteral("IPAddress"), remembered ? uint(savedIpAddress)
                                                      : listed   ? uint(nicList.ipAddress(entry))
                                                                 : 0u);
    setting.setAttribute(QStringLiteral("FromAddress"), uint(fromLast));
    setting.setAttribute(QStringLiteral("ToAddress"), uint(toLast));
    setting.setAttribute(QStringLiteral("ServerOn"),
                         dhcpServerEnable->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // QDomElement is a handle to a shared node, so this redirects the caller's variable and leaves
    // the document tree as it is.
    element = setting;
}

void AutoIpAssignDlg::loadSetting(QDomElement& element)
{
    readSetting(element, true);
}

void AutoIpAssignDlg::loadProjectSetting(QDomElement& element)
{
    readSetting(element, false);
}

void AutoIpAssignDlg::readSetting(QDomElement& element, bool withSwitch)
{
    QDomElement setting = element.firstChildElement(settingElement);
    // Without stored settings the caller's element and all fields keep their values.
    if (setting.isNull())
        return;
    element = setting;
    savedNicNo = int(storedNumber(setting, QStringLiteral("NIC-No")));
    // A missing or unreadable address becomes 0, which means that no adapter is remembered.
    savedIpAddress = DWORD(storedNumber(setting, QStringLiteral("IPAddress")));
    // Older state is kept when the attribute is absent, as it is for a project's settings, where
    // withSwitch is false.
    if (withSwitch && setting.hasAttribute(QStringLiteral("ServerOn"))) {
        serverRunning = storedNumber(setting, QStringLiteral("ServerOn")) != 0;
        // serverRunning already matches, so the toggle handler does nothing.
        dhcpServerEnable->setChecked(serverRunning);
        showServerState(serverRunning);
    }
    if (setting.hasAttribute(QStringLiteral("FromAddress")) && setting.hasAttribute(QStringLiteral("ToAddress"))) {
        const qint64 from = storedNumber(setting, QStringLiteral("FromAddress"));
        const qint64 to = storedNumber(setting, QStringLiteral("ToAddress"));
        // The ends are taken over only as a pair. If either is 0 or unreadable, the previous range
        // stays whole instead of mixing old and new ends.
        if (from != 0 && to != 0) {
            fromLast = BYTE(from);
            toLast = BYTE(to);
        }
    }
}

bool AutoIpAssignDlg::displayAddress(AddressRow row, DWORD address)
{
    // 0xC0A80117 gives the parts 192, 168, 1 and 23, one for each octet label.
    const QStringList parts = QStringLiteral("%1.%2.%3.%4")
                                  .arg(address >> 24)
                                  .arg((address >> 16) & 0xFF)
                                  .arg((address >> 8) & 0xFF)
                                  .arg(address & 0xFF)
                                  .split(QLatin1Char('.'));
    if (parts.size() < 4)
        return false;
    const AddressLabels& labels = m_rows[std::size_t(row)];
    for (std::size_t i = 0; i < labels.octets.size(); ++i)
        labels.octets[i]->setText(parts.at(int(i)));
    for (QLabel* dot : labels.dots)
        dot->show();
    return true;
}

bool AutoIpAssignDlg::clearAddress(AddressRow row)
{
    const AddressLabels& labels = m_rows[std::size_t(row)];
    for (QLabel* octet : labels.octets)
        octet->clear();
    for (QLabel* dot : labels.dots)
        dot->hide();
    return true;
}

bool AutoIpAssignDlg::displayIpAddress(DWORD address)
{
    return displayAddress(AddressRow::Ip, address);
}

bool AutoIpAssignDlg::clearIpAddress()
{
    return clearAddress(AddressRow::Ip);
}

bool AutoIpAssignDlg::displaySubnetMask(DWORD mask)
{
    return displayAddress(AddressRow::Mask, mask);
}

bool AutoIpAssignDlg::clearSubnetMask()
{
    return clearAddress(AddressRow::Mask);
}

bool AutoIpAssignDlg::displayFromAddress(DWORD address)
{
    return displayAddress(AddressRow::From, address);
}

bool AutoIpAssignDlg::clearFromAddress()
{
    return clearAddress(AddressRow::From);
}

bool AutoIpAssignDlg::displayToAddress(DWORD address)
{
    return displayAddress(AddressRow::To, address);
}

bool AutoIpAssignDlg::clearToAddress()
{
    return clearAddress(AddressRow::To);
}

uint AutoIpAssignDlg::swapByteOrder(uint value) const
{
    // 0x00FFFFFF becomes 0xFFFFFF00, that is 255.255.255.0. Applying it twice gives the original
    // value.
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

bool AutoIpAssignDlg::setDeviceStatus(int status)
{
    // Tested by exclusion, so any status other than 0 and 3 enables both buttons.
    const bool enabled = status != 0 && status != 3;
    pushButtonDhcp->setEnabled(enabled);
    pushButtonManual->setEnabled(enabled);
    return true;
}

bool AutoIpAssignDlg::setServerRunning(bool on)
{
    showServerState(on);
    // Set before the host is called. If a failed start unticks the box during that call, the
    // toggle handler sees a difference and switches the state back; with the old value still here
    // it would ignore the change.
    serverRunning = on;
    if (AutoIpAssignHost* owner = host()) {
        // There is no test for an unchanged state, so a call with true while the service runs asks
        // for another start. The adapter and range handlers rely on that to pass on new values.
        if (on)
            owner->startAddressServer(comboBoxNIC->currentIndex());
        else
            owner->stopAddressServer();
    }
    return true;
}

void AutoIpAssignDlg::buttonStart_clicked()
{
    accept();
}

void AutoIpAssignDlg::displayOut(QLineEdit* edit, BYTE value)
{
    if (edit)
        edit->setText(QString::number(value));
}

void AutoIpAssignDlg::displayNicAddress(int index)
{
    // Clears three rows only; the mask row belongs to updateNetmask, which callers run with the
    // same index.
    if (index < 0) {
        clearIpAddress();
        clearFromAddress();
        clearToAddress();
        return;
    }
    const DWORD ip = nicList.ipAddress(index);
    // The casts keep the low byte of each shift: 0xC0A80117 gives 192, 168 and 1. The range dialog
    // gets its fixed part from here.
    prefix = {BYTE(ip >> 24), BYTE(ip >> 16), BYTE(ip >> 8)};
    displayIpAddress(ip);
    displayFromAddress(withLastOctet(ip, fromLast));
    displayToAddress(withLastOctet(ip, toLast));
    // Start accepts the dialog, so disabling it keeps an unusable address from being confirmed
    // that way.
    buttonStart->setEnabled(isUsableFirstOctet(ip));
}

void AutoIpAssignDlg::updateNetmask(int index)
{
    if (index < 0)
        clearSubnetMask();
    else
        displaySubnetMask(swapByteOrder(nicList.netmask(index)));
}

void AutoIpAssignDlg::comboBoxNIC_activated(int index)
{
    // The "None" line can be picked as index 0 although nicList is empty, so the index is checked
    // against the list itself.
    if (!hasAdapter() || index < 0 || index >= nicList.count())
        return;
    displayNicAddress(index);
    updateNetmask(index);
    updateEnable();
    selectedNic = nicList.value3(comboBoxNIC->currentIndex());
    // Lets done store the pick even if the dialog is then cancelled.
    m_picked = true;
    rememberEntry(index);
    AutoIpAssignHost* owner = host();
    if (!owner)
        return;
    owner->sendPCIPadrs(index);
    owner->searchDevices();
    // Comes after the new address has been sent and the search requested. A ticked box asks for a
    // start on the new entry, an unticked one for a stop.
    setServerRunning(dhcpServerEnable->isChecked());
}

void AutoIpAssignDlg::dhcpServerEnable_toggled(bool on)
{
    // Ends the cycle when code has already set serverRunning to the state it gives the box.
    if (on == serverRunning)
        return;
    setServerRunning(on);
    // Switching the service on settles the adapter, so a later getSavedNicIndex no longer replaces
    // selectedNic with the stored one.
    if (on)
        savedPending = false;
}

void AutoIpAssignDlg::storeSwitch()
{
    if (AutoIpAssignHost* owner = host())
        owner->storeNetworkSetup();
}

void AutoIpAssignDlg::pushButtonChgIPRange_clicked()
{
    GuardedRun<setIPAddressRange> range(new setIPAddressRange(this, nullptr, false));
    // The lower end is passed as a whole address and the upper end as its last octet, because both
    // share prefix.
    const BYTE first[4] = {prefix[0], prefix[1], prefix[2], fromLast};
    range->setRange(first, toLast);
    if (range.exec() != QDialog::Accepted)
        return;
    QString from;
    QString to;
    range->getRange(from, to);
    textLabelFromIp4->setText(from);
    textLabelToIp4->setText(to);
    // Both ends are updated before the restart below, since the main window reads them from these
    // fields.
    fromLast = typedOctet(from);
    toLast = typedOctet(to);
    // A stopped service is left stopped; the new range then applies at its next start.
    if (serverRunning) {
        setServerRunning(true);
        savedPending = false;
    }
}

void AutoIpAssignDlg::confirmIpMode(bool dhcp)
{
    const QString question = tr("Are you sure you want to apply the changes?\nThis will interrupt the communication "
                                "between\nTarnel and the amps for a while.\n\nNote: To apply to RLQ series, change "
                                "the mode\nhere, then set IP SETTING DIP switch on the\nrear panel to PC mode. Turn "
                                "off the power and\nturn on again.");
    const int answer = infoBox(this, question, MyButton::Ok | MyButton::Default, MyButton::Cancel | MyButton::Escape);
    // The answer can carry flags besides the button code, so it is masked before comparing. On
    // Cancel nothing is sent and the dialog stays open.
    if ((answer & MyButton::CodeMask) != MyButton::Ok)
        return;
    if (AutoIpAssignHost* owner = host())
        owner->setAmpIpMode(dhcp);
    // Accepting also makes done remember and store the adapter now shown, not just close the
    // dialog.
    accept();
}

void AutoIpAssignDlg::pushButtonDhcp_clicked()
{
    confirmIpMode(true);
}

void AutoIpAssignDlg::pushButtonManual_clicked()
{
    confirmIpMode(false);
}
