/*
 * Shows the network address of a chosen device as four octets and sends a changed one back through
 * the Translator. Loading a document fills the device list and activates its first entry; each
 * activation reads that device's address and opens the fields only if the device is present. While
 * the user types, the text slots keep digits only and move on after three, and an event filter
 * handles the dot and arrow keys and corrects the range when a field loses the focus. OK checks
 * the right and the fields, asks, sends, and closes the dialog only if nothing had changed or the
 * request succeeded.
 */
#include "NetworkSetupDlg.h"

#include "AppDocAccess.h"
#include "DocPath.h"
#include "DocQueries.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"

#include <QKeyEvent>

namespace {

// Changing a device's address is right bit 0 of the role.
constexpr AccessRights rightNetworkSetup = 0x01;
// Only a device the Translator reports present (state 1) takes a new address.
constexpr LONG statePresent = 1;

// Both bounds are allowed values.
struct OctetLimits {
    int minimum;
    int maximum;
};
// The first octet stays a unicast class A to C address; the last is never
// 254 or 255.
constexpr OctetLimits octetLimits[4] = {{1, 223}, {0, 255}, {0, 255}, {0, 253}};

// The characters from the start up to the first that is not a digit; a null
// text stays null.
QString leadingDigits(const QString& text)
{
    // "12a4" gives "12", and a text that starts with another character gives an empty one.
    int n = 0;
    while (n < text.size() && text.at(n).isDigit())
        ++n;
    return n == text.size() ? text : text.left(n);
}

// Empty or unreadable text becomes the minimum. In the first field 0 turns into 1 and 250 into
// 223; in the last, 255 turns into 253. A number within the limits keeps its text as typed.
void clampOctet(QLineEdit* field, const OctetLimits& limits)
{
    bool number = false;
    const int value = field->text().toInt(&number);
    QString text = field->text();
    if (!number || value < limits.minimum)
        text = QString::asprintf("%d", limits.minimum);
    else if (value > limits.maximum)
        text = QString::asprintf("%d", limits.maximum);
    field->setText(text);
}

} // namespace

NetworkSetupDlg::NetworkSetupDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(345, 197));
    // The array must be filled before init, which installs the event filter through it. Its order
    // is that of the octets, the highest first, and the limits are looked up by the same index.
    m_fields[0] = lineEdit1;
    m_fields[1] = lineEdit2;
    m_fields[2] = lineEdit3;
    m_fields[3] = lineEdit4;
    // A fixed size stands for the size command removed from the system menu.
    setFixedSize(size());
    connect(lineEdit1, &QLineEdit::textChanged, this, &NetworkSetupDlg::lineEdit1_textChanged);
    connect(lineEdit2, &QLineEdit::textChanged, this, &NetworkSetupDlg::lineEdit2_textChanged);
    connect(lineEdit3, &QLineEdit::textChanged, this, &NetworkSetupDlg::lineEdit3_textChanged);
    connect(lineEdit4, &QLineEdit::textChanged, this, &NetworkSetupDlg::lineEdit4_textChanged);
    connect(pushButtonOK, &QPushButton::clicked, this, &NetworkSetupDlg::pushButtonOK_clicked);
    connect(pushButtonCencel, &QPushButton::clicked, this, &NetworkSetupDlg::pushButtonCancel_clicked);
    init();
}

NetworkSetupDlg::~NetworkSetupDlg()
{
    destroy();
    // What was obtained through the document is released before the document itself.
    m_trans.reset();
    m_clientServices.reset();
    m_eventList.reset();
    m_document.reset();
}

void NetworkSetupDlg::init()
{
    prepareForm();
    connectDeviceCombo();
}

void NetworkSetupDlg::prepareForm()
{
    // The filter lets eventFilter see the keys and the loss of focus of each field before the
    // field does.
    for (QLineEdit* field : m_fields)
        field->installEventFilter(this);
    m_deviceId = GUID{};
    m_currentAddress = 0;
    textLabelDevice->setBuddy(comboBoxDevice);
    textLabelRLQ_Note->clear();
}

void NetworkSetupDlg::connectDeviceCombo()
{
    // QComboBox emits activated only for a choice made by the user, so fillDeviceCombo calls the
    // slot itself for the first device.
    connect(comboBoxDevice, qOverload<int>(&QComboBox::activated), this, &NetworkSetupDlg::comboBoxDevice_activated);
}

bool NetworkSetupDlg::setDocument(IUnknown* document, const QString&)
{
    return initialize(document);
}

// False means that an interface of the document is missing. A null document, an empty device list
// or a missing right still gives true, with the controls disabled.
bool NetworkSetupDlg::initialize(IUnknown* document)
{
    bool filled = false;
    if (document) {
        KXComPtr<IUnknown> held(document);
        m_eventList = held.query<IKXEventList>();
        if (!m_eventList)
            return false;
        m_clientServices = held.query<IKXClientServices>();
        if (!m_clientServices)
            return false;
        if (FAILED(documentTranslator(m_clientServices.get(), m_trans)) || !m_trans)
            return false;
        // Set before the list is filled, because fillDeviceCombo hands m_document to the combo
        // box.
        m_document = held;
        filled = fillDeviceCombo();
    }
    // Must come after fillDeviceCombo: activating the first device may have enabled the fields,
    // and this takes that back for a user without the right.
    if (!filled)
        setControlsEnabled(false);
    return true;
}

// True only if there is a device and the user may change addresses. Without the right the first
// device's address is still shown.
bool NetworkSetupDlg::fillDeviceCombo()
{
    comboBoxDevice->setDocument(m_document.get());
    comboBoxDevice->fillList();
    if (comboBoxDevice->count() > 0) {
        comboBoxDevice_activated(0);
        // Filling in octets of three digits can move the focus through filterOctet, so the combo
        // box takes it afterwards.
        comboBoxDevice->setFocus();
        return hasAccessRight(m_eventList, rightNetworkSetup);
    }
    comboBoxDevice->addItem(tr("No Device"));
    comboBoxDevice->setEnabled(false);
    return false;
}

void NetworkSetupDlg::setControlsEnabled(bool enabled)
{
    comboBoxDevice->setEnabled(enabled);
    for (QLineEdit* field : m_fields)
        field->setEnabled(enabled);
    pushButtonOK->setEnabled(enabled);
}

void NetworkSetupDlg::comboBoxDevice_activated(int index)
{
    const QString key = comboBoxDevice->keyAt(index);
    // Cleared first, so that the id of the device chosen before doesn't linger.
    m_deviceId = GUID{};
    stringToGuid(key, m_deviceId);
    comboBoxDevice->selectAt(index);

    textLabelRLQ_Note->clear();
    if (needsDipSwitchNote())
        textLabelRLQ_Note->setText(
            QStringLiteral("Note: To apply, set IP SETTING DIP switch on the rear\npanel to PC mode. Turn off the "
                           "power and turn on again."));

    // The fields stay closed unless the address was read and the device's status is known to be
    // present.
    bool enabled = false;
    DWORD address = 0;
    DocPath path(guidToString(m_deviceId));
    if (!m_trans || FAILED(m_trans->Configure(&DocGuid::DeviceAddress, path.record(), int(sizeof address), &address))) {
        // Zeros stand in for an address that can't be read; the fields and OK are then disabled.
        for (QLineEdit* field : m_fields)
            field->setText(QStringLiteral("0"));
    } else {
        m_currentAddress = address;
        // The highest byte goes to the first field. For 0x01020304, field 1 shifts by 24 - 8 = 16
        // and shows 2. typedAddress puts the bytes together in the same order.
        for (int i = 0; i < 4; ++i)
            m_fields[i]->setText(QString::number((address >> (24 - 8 * i)) & 0xFF));
        LONG state = 0;
        enabled = readDeviceStatus(m_eventList.get(), guidToString(m_deviceId), state) && state == statePresent;
    }
    for (QLineEdit* field : m_fields) {
        field->setEnabled(enabled);
        // Address fields take digits only: no input method composes into them.
        field->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    pushButtonOK->setEnabled(enabled);
}

// Decided by the letters RLQ in the device's description, in capitals. If the record can't be
// read, the note is simply left out.
bool NetworkSetupDlg::needsDipSwitchNote() const
{
    if (!m_eventList)
        return false;
    KXDevInfo device;
    DocPath path(guidToString(m_deviceId));
    if (FAILED(m_eventList->Get(&DocGuid::Device, path.record(), device.record())))
        return false;
    return wideToString(device.record()->desc).contains(QLatin1String("RLQ"));
}

// The signal carries only the text, so each field has its own slot that adds the index.
void NetworkSetupDlg::lineEdit1_textChanged(const QString& text)
{
    filterOctet(0, text);
}
void NetworkSetupDlg::lineEdit2_textChanged(const QString& text)
{
    filterOctet(1, text);
}
void NetworkSetupDlg::lineEdit3_textChanged(const QString& text)
{
    filterOctet(2, text);
}
void NetworkSetupDlg::lineEdit4_textChanged(const QString& text)
{
    filterOctet(3, text);
}

// Cutting the text sets the field again, which calls this a second time with digits only. For
// "123x" that inner call sees "123" and moves the focus, so the outer one returns without doing it
// again.
void NetworkSetupDlg::filterOctet(int field, const QString& text)
{
    const QString digits = leadingDigits(text);
    if (digits != text) {
        // The field's own textChanged brings the digits back here.
        m_fields[field]->setText(digits);
        return;
    }
    // Three digits fill an octet. Shorter ones are ended by the dot, the Right key or any other
    // change of focus.
    if (digits.size() == 3)
        focusField(field + 1);
}

void NetworkSetupDlg::focusField(int field)
{
    // Past the last field the focus goes to OK, so filterOctet can pass field + 1 without a check.
    if (field >= 4) {
        pushButtonOK->setFocus();
        return;
    }
    m_fields[field]->setFocus();
    // Selects the old octet so that the next digit typed replaces it.
    m_fields[field]->setSelection(0, 3);
}

int NetworkSetupDlg::fieldOf(QObject* object) const
{
    for (int i = 0; i < 4; ++i) {
        if (m_fields[i] == object)
            return i;
    }
    return -1;
}

// Events are not held back here: after the focus has moved, the key still goes on to the field. A
// dot that this puts into the text is cut off by filterOctet.
bool NetworkSetupDlg::eventFilter(QObject* watched, QEvent* event)
{
    const int field = fieldOf(watched);
    if (field < 0)
        return QDialog::eventFilter(watched, event);
    QLineEdit* edit = m_fields[field];
    if (event->type() == QEvent::FocusOut) {
        // The range is checked on leaving, not while typing, because a number half typed may still
        // be below the minimum.
        clampOctet(edit, octetLimits[field]);
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->text() == QLatin1String(".")) {
            if (field == 3)
                pushButtonOK->setFocus();
            else
                m_fields[field + 1]->setFocus();
        } else if (key->key() == Qt::Key_Right && field < 3
                   && (edit->cursorPosition() == edit->maxLength() || edit->cursorPosition() == edit->text().size())) {
            m_fields[field + 1]->setFocus();
            // The text is a single word of digits, so one word back from its end puts the cursor
            // at the start, where moving right should arrive; false means that nothing is
            // selected.
            m_fields[field + 1]->cursorWordBackward(false);
        } else if (key->key() == Qt::Key_Left && field > 0 && edit->cursorPosition() == 0) {
            m_fields[field - 1]->setFocus();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Looks only for empty fields; the ranges are the work of clampOctet.
bool NetworkSetupDlg::isAddressComplete() const
{
    for (const QLineEdit* field : m_fields) {
        if (field->text().isEmpty())
            return false;
    }
    return true;
}

// Each step moves the earlier octets up by 8 bits: 1, 2, 3, 4 grow from 0x1 over 0x102 and 0x10203
// to 0x01020304. The mask keeps a larger number from spilling into its neighbour, and an empty
// field counts as 0.
quint32 NetworkSetupDlg::typedAddress() const
{
    quint32 address = 0;
    for (const QLineEdit* field : m_fields)
        address = (address << 8) | (field->text().toUInt() & 0xFF);
    return address;
}

// Uses the same GUID and device path with which comboBoxDevice_activated reads the address, but
// goes through Query instead of Configure. False without a Translator or when the request fails.
bool NetworkSetupDlg::sendAddress()
{
    if (!m_trans)
        return false;
    tagKXDWORD address{typedAddress()};
    DocPath path(guidToString(m_deviceId));
    return SUCCEEDED(m_trans->Query(&DocGuid::DeviceAddress, path.record(), int(sizeof address), &address));
}

void NetworkSetupDlg::pushButtonOK_clicked()
{
    // The disabled controls are not the only guard: the right may have gone
    // since the dialog opened, or the click may not come from the user.
    if (!hasAccessRight(m_eventList, rightNetworkSetup)) {
        warningBoxWithTexts(this, QStringLiteral("You have no right to change the IP address."));
        return;
    }
    if (!isAddressComplete()) {
        warningBoxWithTexts(this, QStringLiteral("Wrong IP address."));
        return;
    }
    // An unchanged address closes the dialog without the question and without a request, so the
    // connection isn't interrupted for nothing.
    if (isAddressUnchanged()) {
        accept();
        return;
    }
    if (questionBox(this,
                    QStringLiteral("Changing IP address will interrupt network communication.\nAre you sure you "
                                   "want to change it ?"),
                    MyButton::Yes, MyButton::No)
        != MyButton::Yes)
        return;
    // A refused request changes nothing at the device: the dialog stays, so
    // that the user knows and can try again.
    if (!sendAddress()) {
        warningBoxWithTexts(this, QStringLiteral("The IP address could not be sent to the device."));
        return;
    }
    accept();
}

void NetworkSetupDlg::pushButtonCancel_clicked()
{
    reject();
}
