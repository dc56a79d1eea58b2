// The sending half of the clock dialog: Send and OK write the clock record,
// whose broadcast makes the Translator send it to every connected device; the
// dialog counts the devices' results with a progress dialog and lists the
// devices that did not take the data.
#include "ClockSetupDlg.h"

#include "DocPath.h"
#include "DocQueries.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "MyProgressDialog.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QTimer>

#include <cstddef>
#include <cstring>

namespace {

// The dialog's own event that carries one result out of the broadcast.
constexpr int resultEventCode = 1046;
// NotifyData's kind of a request result.
constexpr int resultKind = 37;
constexpr int sendTimeoutMs = 5000;

constexpr DWORD resultFailed = 0x80000000;
constexpr DWORD flagSendWhenSynchronized = 0x1;
constexpr DWORD flagSendDaily = 0x2;
constexpr DWORD flagCarriesDst = 0x80000000;

} // namespace

void ClockSetupDlg::documentNotify(const GUID* event, tagKXSTR* path, int size, const void* record)
{
    notify(event, path, size, record);
}

int ClockSetupDlg::notify(const GUID* event, tagKXSTR* path, int size, const void* record)
{
    if (!event || *event != DocGuid::RequestResult || size != int(kxResultRecordSize) || !record)
        return 0;
    const auto* result = static_cast<const KXRESULT*>(record);
    if (result->guid != DocGuid::Clock)
        return 0;
    KXRecordArea area{};
    std::memcpy(area.bytes, record, sizeof(KXRESULT));
    // Acted on from the event loop, never inside the document's broadcast.
    postNotifyData(this, resultEventCode, new NotifyData(resultKind, DocPath::text(path), area));
    return 0;
}

void ClockSetupDlg::customEvent(QEvent* event)
{
    if (int(event->type()) != resultEventCode)
        return;
    const NotifyData* data = static_cast<NotifyEvent*>(event)->data();
    if (!data)
        return;
    // The event keeps the payload, and with it the result's message.
    const KXRESULT result = *static_cast<const KXRESULT*>(data->record());
    notifyResult(result, pathPart(data->path(), 0));
}

void ClockSetupDlg::accept()
{
    if (!sendClockSetup(true))
        return;
    if (anyDeviceConnected())
        acceptPending = true;
    else
        QDialog::accept();
}

void ClockSetupDlg::pushButtonSend_clicked()
{
    sendClockSetup(false);
}

bool ClockSetupDlg::sendClockSetup(bool withDst)
{
    // The disabled controls are not the only guard: the record is what sends
    // the clock, so nobody without the right writes it.
    if (!maySetClock()) {
        warningBoxWithTexts(this, QStringLiteral("You have no right to change the clock setup."));
        return false;
    }
    if (!checkDates()) {
        warningBoxWithTexts(this, QStringLiteral("The date that doesn't exist is set. "));
        return false;
    }
    if (anyDeviceConnected()) {
        if (questionBox(this, QStringLiteral("Do you want to send clock data to all devices?"), MyButton::Yes,
                        MyButton::No)
            != MyButton::Yes)
            return false;
        KXDevData devices;
        DocPath all(QString{});
        if (!getDocRecords(m_eventList.get(), &DocGuid::Device, all.record(), devices.list()))
            return false;
        QStringList counted;
        for (ULONG i = 0; i < devices.count(); ++i) {
            const QString key = guidToString(devices.items()[i].id);
            LONG state = 0;
            if (!readDeviceStatus(m_eventList.get(), key, state))
                return false;
            if (state != 0)
                counted << key;
        }
        delete m_progress.data();
        m_results.clear();
        m_counted = counted;
        m_progress =
            new MyProgressDialog(QStringLiteral("Sending Now..."), QString(), int(counted.size()), this, QString(),
                                 true, Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
        m_progress->setValue(0);
        m_progress->setAutoClose(true);
        m_progress->setCancelButton(nullptr);
        m_progress->enableCloseButton(false);
        m_progress->show();
        sendTimer->start(sendTimeoutMs);
    }

    KXClockInfo clock;
    tagKXCLOCK& r = *clock.record();
    if (checkBoxSendSync->isChecked())
        r.flags |= flagSendWhenSynchronized;
    if (checkBoxAutoSendTime->isChecked()) {
        r.flags |= flagSendDaily;
        r.hour = BYTE(timeEditAutoSendTime->time().hour());
        r.minute = BYTE(timeEditAutoSendTime->time().minute());
    }
    if (withDst && checkBoxEnableDST->isChecked()) {
        r.flags |= flagCarriesDst;
        getDstRule(reinterpret_cast<BYTE*>(&r) + offsetof(tagKXCLOCK, dstEnable));
    }
    DocPath none(QString{});
    return m_clientServices
           && SUCCEEDED(m_clientServices->Set(&DocGuid::Clock, none.record(), int(kxClockRecordSize), &r));
}

void ClockSetupDlg::notifyResult(const KXRESULT result, const QString key)
{
    if (!m_progress)
        return;
    m_results.insert(key, result.result);
    // A modal progress dialog runs the event loop while it advances, so a
    // further answer may end the send meanwhile.
    m_progress->setValue(m_progress->value() + 1);
    if (!m_progress || !m_progress->isHidden())
        return;
    const QString failures = failedDevicesText();
    endSend(failures);
    if (acceptPending && failures.isEmpty())
        QDialog::accept();
}

void ClockSetupDlg::sendTimeout()
{
    sendTimer->stop();
    if (m_progress)
        m_progress->deleteLater();
    m_progress = nullptr;
    // Only the devices the send counted were sent to; one that was offline
    // then owes no answer.
    for (const QString& key : std::as_const(m_counted)) {
        if (!m_results.contains(key))
            m_results.insert(key, resultFailed);
    }
    endSend(failedDevicesText());
}

void ClockSetupDlg::endSend(const QString& failures)
{
    m_results.clear();
    m_counted.clear();
    if (m_progress)
        m_progress->deleteLater();
    m_progress = nullptr;
    sendTimer->stop();
    if (!failures.isEmpty())
        criticalBoxWithTexts(this, failures);
}

QString ClockSetupDlg::failedDevicesText()
{
    QString lines;
    for (auto it = m_results.cbegin(); it != m_results.cend(); ++it) {
        if (it.value() != resultFailed)
            continue;
        KXDevInfo device;
        DocPath path(it.key());
        if (!getDocRecord(m_eventList.get(), &DocGuid::Device, path.record(), device.record()))
            continue;
        lines += QStringLiteral(" %1:%2\n").arg(device.record()->no).arg(wideToString(device.record()->label));
    }
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("Transmission of Clock information failed.\nPlease confirm physical connection.\n\nFailed "
                          "devices :\n")
           + lines;
}
