#include "SyncTestSupport.h"

#include "AppGuids.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"
#include "SyncDialogGuids.h"
#include "UpdateGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>

#include <cstring>

// ---- RecordingTrans -------------------------------------------------------------------------

HRESULT RecordingTrans::QueryInterface(REFIID riid, void** ppv)
{
    return answerAs<IKXTrans>(this, riid, ppv);
}

HRESULT RecordingTrans::Configure(const GUID* command, tagKXSTR* path, int size, void* data)
{
    // Once a test has entered any address, this map alone answers address queries: an unknown
    // path, a wrong size or a null buffer fails and never reaches the inner Translator. With an
    // empty map the query is passed on.
    if (command && *command == DocGuid::DeviceAddress && !addresses.isEmpty()) {
        const auto found = addresses.constFind(wideToString(path ? path->str : nullptr));
        if (found == addresses.cend() || size != 4 || !data)
            return E_FAIL;
        std::memcpy(data, &*found, sizeof(DWORD));
        return S_OK;
    }
    return m_inner ? m_inner->Configure(command, path, size, data) : E_FAIL;
}

HRESULT RecordingTrans::Query(const GUID* command, tagKXSTR* path, int size, void* data)
{
    return m_inner ? m_inner->Query(command, path, size, data) : E_NOTIMPL;
}

HRESULT RecordingTrans::Request(const GUID* command, tagKXSTR* path, int size, void* data)
{
    RecordedRequest r;
    r.command = command ? guidToString(*command) : QString();
    r.key = wideToString(path ? path->str : nullptr);
    r.size = size;
    // Only an online request is unpacked as a device list; the entries are copied as texts because
    // the list belongs to the caller.
    if (command && *command == DocGuid::OnlineDirection && data) {
        const auto* list = static_cast<const tagKXDEVS*>(data);
        r.count = list->count;
        for (ULONG i = 0; i < list->count; ++i) {
            const tagKXDEV& entry = list->items[i];
            r.devices << guidToString(entry.id);
            r.labels << wideToString(entry.label);
            r.descs << wideToString(entry.desc);
            r.macs << wideToString(entry.mac);
            r.numbers << entry.no;
            // Both flags gather over the whole list: one entry without a label, description or
            // address clears the first for the request, and one non-null extra clears the second.
            r.stringsAllocated = r.stringsAllocated && entry.label && entry.desc && entry.mac;
            r.fourthNull = r.fourthNull && !entry.extra;
        }
    } else if (data && size > 0) {
        r.record = QByteArray(static_cast<const char*>(data), size);
    }
    requests << r;
    // The request is already recorded here, so a test can also count the ones it had refused.
    if (answer != S_OK)
        return answer;
    return m_inner ? m_inner->Request(command, path, size, data) : S_OK;
}

QList<RecordedRequest> RecordingTrans::requestsOf(const GUID& command) const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest& r : requests) {
        if (r.command == guidToString(command))
            found << r;
    }
    return found;
}

// ---- ModalAnswers ---------------------------------------------------------------------------

namespace {

ModalAnswerRules syncRules()
{
    ModalAnswerRules rules;
    // The synchronisation dialog under test is modal itself.
    rules.passOver = [](QWidget* modal) { return qobject_cast<SynchronizationDlg*>(modal) != nullptr; };
    // Rejecting the dialog ends its nested event loop, which would otherwise block the test; a
    // modal widget that is no QDialog is left alone.
    rules.turnAway = [](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
    };
    return rules;
}

} // namespace

ModalAnswers::ModalAnswers(QList<Step> steps) : ModalAnswerScript(std::move(steps), syncRules()) {}

ModalAnswers::Step ModalAnswers::press(int code, bool tick)
{
    // Captured by value, since the step runs after press has returned.
    return [code, tick](QWidget* w) {
        auto* box = qobject_cast<MyMessageBox*>(w);
        ASSERT_TRUE(box && box->codedButton(code));
        // The tick is set before the click, because the click may close the box and the caller
        // then reads the check box.
        if (auto* withCheck = qobject_cast<MyMessageBoxWithChkBox*>(w))
            withCheck->checkBox()->setChecked(tick);
        box->codedButton(code)->click();
    };
}

ModalAnswers::Step ModalAnswers::accept()
{
    return [](QWidget* w) {
        auto* dialog = qobject_cast<QDialog*>(w);
        ASSERT_TRUE(dialog);
        dialog->accept();
    };
}

// ---- SyncDlgFixture -------------------------------------------------------------------------

void SyncDlgFixture::SetUp()
{
    AppDocFixture::SetUp();
    // A failed assertion in the base SetUp only returns from that function, so this one has to
    // stop by itself.
    if (HasFatalFailure())
        return;
    // The project's own area, so that its solo record exists.
    KXAreaData areas;
    KXStrInfo root(QString{});
    ASSERT_TRUE(getDocRecords(list.get(), &DocGuid::Area, root.record(), areas.list()));
    ASSERT_GE(areas.count(), 1u);
    area = areas.items()[0].id;
    overlay->currentArea = area;
    document.emplace(init.get(), services.get(), &*overlay, &trans);
}

void SyncDlgFixture::TearDown()
{
    dialog.reset();
    // Checked after the dialog is destroyed: a reference it took and did not release would leave
    // the count above one.
    EXPECT_EQ(trans.refs(), 1u);
    AppDocFixture::TearDown();
}

void SyncDlgFixture::addSyncDevice(int n, DWORD state, const QString& model, WORD number, bool withMac)
{
    KXDevInfo device;
    ASSERT_TRUE(stringToGuid(deviceId(n), device.record()->id));
    device.record()->area = area;
    device.setLabel(QStringLiteral("Dev%1").arg(n));
    device.record()->desc = toWideString(model);
    if (withMac)
        device.setMac(QStringLiteral("00/11/22/33/44/%1").arg(n));
    device.record()->no = number;
    KXStrInfo path(deviceId(n));
    ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Device, path.record(), device.record(), nullptr));
    setStatus(deviceId(n), state);
    // The number becomes the last byte of the address: device 2 gets 0x0A000002, listed as
    // 10.0.0.2.
    trans.addresses.insert(deviceId(n), 0x0A000000u | DWORD(n));
}

bool SyncDlgFixture::openDialog()
{
    dialog = std::make_unique<SynchronizationDlg>(nullptr, "SynchronizationDlg");
    return dialog->attachDocument(&*document);
}

void SyncDlgFixture::deliver()
{
    // Then what the notifications left for the next turn (the progress).
    QCoreApplication::sendPostedEvents(dialog.get(), 0);
    // The pointer is read again because the first pass may have destroyed the dialog; with null,
    // Qt delivers the posted events of all objects in this thread.
    QCoreApplication::sendPostedEvents(dialog.get(), 0);
}

int SyncDlgFixture::tell(const GUID& event, const QString& path, int size, const void* record)
{
    KXStrInfo where(path);
    // The answer is kept before delivery, which may delete the dialog; it tells only whether the
    // notification was taken, not what came of it.
    const int answer = dialog->notify(&event, where.record(), size, record);
    deliver();
    return answer;
}

int SyncDlgFixture::tellResult(const QString& path, DWORD code, DWORD percent, const QString& message)
{
    KXResultInfo result;
    result.record()->result = code;
    result.record()->progress = percent;
    // A null string sends no message at all, while an empty one still sends a text.
    result.record()->message = message.isNull() ? nullptr : toWideString(message);
    return tell(DocGuid::RequestResult, path, int(kxResultRecordSize), result.record());
}

int SyncDlgFixture::tellState(const QString& path, DWORD state)
{
    // The record is the parameter itself, which stays valid until tell has delivered the events.
    return tell(DocGuid::DeviceStatus, path, 4, &state);
}

QString SyncDlgFixture::statusOf(int n) const
{
    const SyncDeviceEntry* entry = dialog->deviceEntries().value(deviceId(n));
    // A missing device or row yields a readable text, so the comparison fails with a message
    // instead of a crash.
    return entry && entry->row ? entry->row->text(3) : QStringLiteral("<no row>");
}

void SyncDlgFixture::setPreferenceValue(const GUID& kind, DWORD value)
{
    KXPrefInfo preference;
    preference.record()->kind = kind;
    preference.record()->value.type = KXPrmType::UInt32;
    preference.record()->value.value.u32 = value;
    ASSERT_EQ(services->Set(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), preference.record()), S_OK);
}

DWORD SyncDlgFixture::preferenceValue(const GUID& kind)
{
    KXPrefInfo preference;
    preference.record()->kind = kind;
    // A failed read gives all bits set, which keeps it apart from a stored 0.
    if (FAILED(services->Get(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), preference.record())))
        return 0xFFFFFFFFu;
    return preference.record()->value.value.u32;
}
