#include "ExternalDevicePortDlg.h"

#include "AppDocAccess.h"
#include "DevDesc.h"
#include "DeviceVersionCheck.h"
#include "DocQueries.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QApplication>
#include <QTimer>

#include <cstring>
#include <limits>

namespace {

// The dialog's own event: a device's port arrived.
constexpr int portEvent = 1062;
// NotifyData kind of a 4-byte value.
constexpr int valueKind = 19;

constexpr AccessRights portEditRight = 0x01;
constexpr DWORD portDialogOffline = 1;
constexpr DWORD selectRange = 255;

const QString portParameter = QStringLiteral("devSetupNetworkExDevCtrlPort");

// A numeric parameter value as the unsigned 32-bit number the port takes;
// negative and non-numeric values count as 0.
DWORD numberOf(const KXPRM_VAL& value)
{
    switch (value.type) {
    case KXPrmType::Int8:
        return DWORD(qMax<int>(value.value.i8, 0));
    case KXPrmType::Int16:
        return DWORD(qMax<int>(value.value.i16, 0));
    case KXPrmType::Int32:
        return DWORD(qMax<LONG>(value.value.i32, 0));
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        return value.value.u8;
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
        return value.value.u16;
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
        return value.value.u32;
    default:
        return 0;
    }
}

int clampedInt(DWORD value)
{
    return int(qMin<DWORD>(value, DWORD(std::numeric_limits<int>::max())));
}

} // namespace

ExternalDevicePortDlg::ExternalDevicePortDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(340, 100));
    connect(pushButtonOK, &QPushButton::clicked, this, &ExternalDevicePortDlg::pushButtonOK_clicked);
    connect(pushButtonCancel, &QPushButton::clicked, this, &ExternalDevicePortDlg::pushButtonCancel_clicked);
    connect(spinBoxPort, &QSpinBox::valueChanged, this, &ExternalDevicePortDlg::spinBoxPort_valueChanged);
    init();
}

ExternalDevicePortDlg::~ExternalDevicePortDlg()
{
    destroy();
}

void ExternalDevicePortDlg::init()
{
    resetState();
    connectSignals();
}

void ExternalDevicePortDlg::destroy()
{
    setWaiting(false);
    if (getTimer)
        getTimer->stop();
    delete getTimer;
    getTimer = nullptr;
}

void ExternalDevicePortDlg::resetState()
{
    device = GUID_NULL;
    portMin = 0;
    portMax = 0;
    devicePort = 0;
    if (!getTimer) {
        getTimer = new QTimer(this);
        getTimer->setSingleShot(true);
    }
    textLabelDevice->setBuddy(comboBoxDevice);
}

void ExternalDevicePortDlg::connectSignals()
{
    connect(comboBoxDevice, &QComboBox::activated, this, &ExternalDevicePortDlg::comboBoxDevice_activated);
    connect(getTimer, &QTimer::timeout, this, &ExternalDevicePortDlg::slotTimeOutGetTimer);
}

bool ExternalDevicePortDlg::setDocument(IUnknown* document, const QString&)
{
    return initialize(document);
}

void ExternalDevicePortDlg::documentNotify(const GUID* type, tagKXSTR* path, int size, const void* record)
{
    notify(type, path, size, record);
}

bool ExternalDevicePortDlg::initialize(IUnknown* document)
{
    if (!documentInterfaces(document, eventList, clientServices, translator))
        return false;
    host = KXComPtr<IUnknown>(document);
    if (!fillDevices()) {
        comboBoxDevice->setEnabled(false);
        pushButtonOK->setEnabled(false);
    }
    return true;
}

bool ExternalDevicePortDlg::fillDevices()
{
    if (!comboBoxDevice->setDocument(host.get()) || !comboBoxDevice->fillList()) {
        comboBoxDevice->clear();
        comboBoxDevice->addItem(tr("No Device"));
        comboBoxDevice->setEnabled(false);
        spinBoxPort->setEnabled(false);
        return false;
    }
    selectFirstDevice();
    return hasEditRight();
}

bool ExternalDevicePortDlg::hasEditRight()
{
    return hasAccessRight(eventList, portEditRight);
}

void ExternalDevicePortDlg::selectFirstDevice()
{
    comboBoxDevice_activated(0);
}

DWORD ExternalDevicePortDlg::deviceState()
{
    KXStrInfo path(appendPath(guidToString(device), QLatin1String(kxNullGuidText)));
    KXDwordInfo state;
    if (!getDocRecord(eventList.get(), &DocGuid::DeviceStatus, path.record(), state.record()))
        return 0;
    return state.record()->value;
}

void ExternalDevicePortDlg::comboBoxDevice_activated(int index)
{
    if (!readPort(index)) {
        pushButtonOK->setEnabled(false);
        spinBoxPort->setEnabled(false);
    }
}

bool ExternalDevicePortDlg::readPort(int index)
{
    // A new choice forgets the wait for the previous device: its answer is
    // no longer taken.
    getTimer->stop();
    setWaiting(false);
    device = GUID_NULL;
    const QString key = comboBoxDevice->keyAt(index);
    stringToGuid(key, device);
    comboBoxDevice->selectAt(index);
    spinBoxPort->setRange(0, 0);
    spinBoxPort->setValue(0);

    KXDevInfo record;
    KXStrInfo path(key);
    if (key.isEmpty() || !getDocRecord(eventList.get(), &DocGuid::Device, path.record(), record.record()))
        return false;
    if (!checkDeviceVersion(this, host.get(), *record.record(), false))
        return false;
    const QString model = wideToString(record.record()->desc);
    const QString file = deviceFilePath(model);
    DevDesc description;
    if (file.isEmpty() || !description.load(file))
        return false;
    unsigned int memory = 0;
    QString address;
    if (!description.getPrmAddress(portParameter, memory, address)) {
        if (model.contains(QLatin1String("RLQ"))) {
            spinBoxPort->setRange(rlqPort, rlqPort);
            spinBoxPort->setValue(rlqPort);
        }
        return false;
    }
    KXPrmInfo parameter;
    if (!stringToPrmId(&parameter.record()->id, address))
        return false;
    parameter.record()->select = selectRange;
    KXStrInfo parameterPath(appendPath(
        appendPath(appendPath(key, QLatin1String(kxNullGuidText)), QString::number(memory)), firstPathPart(address)));
    if (!getDocRecord(eventList.get(), &DocGuid::Parameter, parameterPath.record(), parameter.record()))
        return false;
    const KXPRM_VAL* values = parameter.record()->vals;
    portMin = numberOf(values[kxPrmMinSlot]);
    portMax = numberOf(values[kxPrmMaxSlot]);
    spinBoxPort->setRange(clampedInt(portMin), clampedInt(portMax));
    spinBoxPort->setSingleStep(qMax(1, clampedInt(numberOf(values[kxPrmStepSlot]))));
    spinBoxPort->setValue(clampedInt(numberOf(values[kxPrmValueSlot])));

    KXStrInfo deviceKey(key);
    translator->Request(&DocGuid::GetExtPort, deviceKey.record(), 0, nullptr);
    pushButtonOK->setEnabled(false);
    spinBoxPort->setEnabled(false);
    setWaiting(true);
    getTimer->start(getTimeoutMs);
    return true;
}

void ExternalDevicePortDlg::setWaiting(bool waiting)
{
    // One wait cursor per wait, however many requests it saw, and one restore.
    if (waiting == m_waiting)
        return;
    m_waiting = waiting;
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

int ExternalDevicePortDlg::notify(const GUID* type, tagKXSTR* path, int size, const void* record)
{
    if (!type || *type != DocGuid::GetExtPort || size != int(kxDwordRecordSize) || !record)
        return 0;
    KXRecordArea copy{};
    std::memcpy(copy.bytes, record, kxDwordRecordSize);
    postNotifyData(this, portEvent, new NotifyData(valueKind, path ? wideToString(path->str) : QString(), copy));
    return 0;
}

void ExternalDevicePortDlg::customEvent(QEvent* event)
{
    if (int(event->type()) != portEvent) {
        QDialog::customEvent(event);
        return;
    }
    const NotifyData* data = static_cast<NotifyEvent*>(event)->data();
    // Another device's port says nothing about the chosen one.
    if (!data || device == GUID_NULL || firstPathPart(data->path()) != guidToString(device))
        return;
    getTimer->stop();
    const bool enable = deviceState() == portDialogOffline;
    const DWORD port = firstWordOf(*data);
    spinBoxPort->setValue(clampedInt(port));
    devicePort = LONG(port);
    if (hasEditRight()) {
        spinBoxPort->setEnabled(enable);
        pushButtonOK->setEnabled(enable);
    }
    setWaiting(false);
}

void ExternalDevicePortDlg::slotTimeOutGetTimer()
{
    getTimer->stop();
    setWaiting(false);
    warningBoxWithTexts(this, tr("Could not change the port number."));
}

void ExternalDevicePortDlg::spinBoxPort_valueChanged(int value)
{
    buttonControl(DWORD(value));
}

void ExternalDevicePortDlg::buttonControl(const DWORD& value)
{
    pushButtonOK->setEnabled(portMin <= value && value <= portMax);
}

bool ExternalDevicePortDlg::portUnchanged()
{
    return LONG(spinBoxPort->value()) == devicePort;
}

void ExternalDevicePortDlg::pushButtonOK_clicked()
{
    if (portUnchanged()) {
        accept();
        return;
    }
    // The rights may have changed since the answer enabled the box.
    if (!hasEditRight()) {
        spinBoxPort->setEnabled(false);
        pushButtonOK->setEnabled(false);
        return;
    }
    if (questionBox(this,
                    tr("Changing port number will interrupt network communication.\nAre you sure you want to change "
                       "it ?"),
                    MyButton::Yes, MyButton::No)
        != MyButton::Yes)
        return;
    KXStrInfo key(guidToString(device));
    DWORD port = DWORD(spinBoxPort->value());
    translator->Request(&DocGuid::SetExtPort, key.record(), int(sizeof port), &port);
    accept();
}

void ExternalDevicePortDlg::pushButtonCancel_clicked()
{
    reject();
}
