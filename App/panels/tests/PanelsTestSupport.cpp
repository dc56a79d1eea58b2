#include "PanelsTestSupport.h"

#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <cstring>

// ---- RecordingEventList ------------------------------------------------------------------

HRESULT RecordingEventList::record(const char* op, const GUID* type, tagKXSTR* path)
{
    // The refusal key is only "<op> <type>", without the path, so refusing one kind of write
    // refuses it for any path. A null type leaves the GUID part empty.
    const QString kind = QStringLiteral("%1 %2").arg(QLatin1String(op), type ? guidToString(*type) : QString());
    // Logged before the refusal is looked up, so a refused write still appears in the list as an
    // attempt.
    writes << kind + QLatin1Char(' ') + wideToString(path ? path->str : nullptr);
    return refused.contains(kind) ? E_FAIL : S_OK;
}

HRESULT RecordingEventList::Set(const GUID* type, tagKXSTR* path, const void* in)
{
    const HRESULT hr = record("Set", type, path);
    // A refused write returns here and leaves the document as it was; Insert and Remove follow the
    // same pattern.
    return FAILED(hr) ? hr : m_list->Set(type, path, in);
}

HRESULT RecordingEventList::Insert(const GUID* type, tagKXSTR* path, const void* in, int* index)
{
    const HRESULT hr = record("Insert", type, path);
    // On a refusal the index is left untouched, since only the wrapped list would fill it.
    return FAILED(hr) ? hr : m_list->Insert(type, path, in, index);
}

HRESULT RecordingEventList::Remove(const GUID* type, tagKXSTR* path, const void* in)
{
    const HRESULT hr = record("Remove", type, path);
    return FAILED(hr) ? hr : m_list->Remove(type, path, in);
}

// ---- PanelHost -----------------------------------------------------------------------------

HRESULT PanelHost::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // The event list is a separate object with its own reference count, so a dialog that takes it
    // raises the count of the recording list, not of the host. This is why TearDown checks both.
    if (riid == IID_IKXEventList) {
        if (withoutEventList) {
            *ppv = nullptr;
            // The out pointer is cleared along with the error, as COM demands of a failed
            // QueryInterface.
            return E_NOINTERFACE;
        }
        return m_list->QueryInterface(riid, ppv);
    }
    return answerAs<IKXClientServices>(this, riid, ppv);
}

HRESULT PanelHost::Get(const GUID* key, tagKXSTR* path, int size, void* data)
{
    // Only the key for the editor is answered here; other keys, a null one included, go to the
    // wrapped services.
    if (!key || *key != DocGuid::EditorInterface)
        return ForwardingServices::Get(key, path, size, data);
    if (!editor || !data)
        return E_FAIL;
    // The caller receives its own reference and has to release it. One that is kept shows up in
    // PanelEditor::refs().
    editor->AddRef();
    *static_cast<IUnknown**>(data) = editor;
    return S_OK;
}

HRESULT PanelHost::Notify(const GUID* key, tagKXSTR* path, int size, void* data)
{
    // A null key is logged as an empty text, so the list still has one entry for each
    // notification.
    notified << (key ? guidToString(*key) : QString());
    if (key && *key == DocGuid::WindowRequest && data) {
        SentRequest sent;
        sent.path = wideToString(path ? path->str : nullptr);
        sent.size = size;
        // This constructor copies the bytes, so a test can look at them after the sender's buffer
        // is gone.
        sent.bytes = QByteArray(static_cast<const char*>(data), size);
        const auto* request = static_cast<const tagKXOPENWND*>(data);
        // The copied bytes hold only the label's pointer. The text has to be read now, while the
        // sender's string is still alive.
        sent.label = wideToString(reinterpret_cast<const tagKXCCPANEL*>(request->item.bytes)->label);
        requests << sent;
    }
    return ForwardingServices::Notify(key, path, size, data);
}

HRESULT PanelHost::Set(const GUID* key, tagKXSTR* path, int size, void* data)
{
    const QString text = key ? guidToString(*key) : QString();
    sets << text;
    // The attempt is already in `sets` when it is refused, so a test can see which group the
    // dialog stopped at.
    return refused.contains(text) ? E_FAIL : m_services->Set(key, path, size, data);
}

// ---- PanelEditor ---------------------------------------------------------------------------

HRESULT PanelEditor::QueryInterface(REFIID riid, void** ppv)
{
    return answerAs<IKXEditor>(this, riid, ppv);
}

HRESULT PanelEditor::Execute(const GUID* command, tagKXSTR*, LONG size, void* data)
{
    // The checks run in a fixed order: a wrong command gives E_FAIL, then a null buffer E_POINTER,
    // then a wrong record size E_INVALIDARG. `asked` counts just the requests that pass all three.
    if (!command || *command != DocGuid::CCPanel)
        return E_FAIL;
    if (!data)
        return E_POINTER;
    if (size != LONG(kxStrRecordSize))
        return E_INVALIDARG;
    ++asked;
    auto* out = static_cast<tagKXSTRS*>(data);
    // Each window takes two neighbouring strings, the caption at 2i and the path at 2i + 1. Two
    // open windows give a count of 4, with the second caption in items[2] and its path in
    // items[3].
    out->count = ULONG(2 * openWindows.size());
    // With no window open the array is null and the count 0, so nothing is allocated. Otherwise
    // the block comes from the COM task allocator and passes to the caller.
    out->items = out->count ? static_cast<tagKXSTR*>(CoTaskMemAlloc(out->count * sizeof(tagKXSTR))) : nullptr;
    for (int i = 0; i < openWindows.size(); ++i) {
        out->items[2 * i].str = toWideString(openWindows[i].first);
        out->items[2 * i + 1].str = toWideString(openWindows[i].second);
    }
    return S_OK;
}

// ---- PanelFixture --------------------------------------------------------------------------

void PanelFixture::SetUp()
{
    AppDocFixture::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function. Without this check the
    // lines below would use a document that was never set up.
    if (HasFatalFailure())
        return;
    KXAreaInfo area;
    area.record()->id = areaGuid(1);
    area.setName(QStringLiteral("Hall"));
    KXStrInfo path(guidToString(areaGuid(1)));
    // The area has to exist in the document before the overlay names it as the current one.
    ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Area, path.record(), area.record(), nullptr));
    overlay->currentArea = areaGuid(1);
    // The order matters: the recording list wraps the overlay, and the host takes the address of
    // the recording list.
    recordingList.emplace(&*overlay);
    host.emplace(services.get(), &*recordingList);
}

void PanelFixture::TearDown()
{
    // Every reference a dialog took must have come back.
    EXPECT_EQ(host ? host->refs() : 1u, 1u);
    EXPECT_EQ(recordingList ? recordingList->refs() : 1u, 1u);
    // The host goes first because it holds a plain pointer to the recording list.
    host.reset();
    recordingList.reset();
    AppDocFixture::TearDown();
}

namespace {

void storeRecord(IKXClientServices* services, const GUID& group, tagKXPREFERENCE& record)
{
    // A group is written as a list of records; this one has a single entry that points at the
    // caller's record, which must live until Set returns.
    tagKXPREFERENCES one{1, &record};
    // Written through the services below the host, so the host's `sets` stays empty and its
    // refusals do not apply. A failed ASSERT leaves only this helper, and the calling test goes
    // on.
    ASSERT_TRUE(SUCCEEDED(services->Set(&group, nullptr, int(kxPrefRecordSize), &one)));
}

} // namespace

void PanelFixture::storeNumber(const GUID& group, const GUID& key, DWORD value)
{
    KXPrefInfo record;
    record.record()->kind = key;
    // The type tag has to match the union member that is filled, as readers choose the member by
    // it.
    record.record()->value.type = KXPrmType::UInt32;
    record.record()->value.value.u32 = value;
    storeRecord(services.get(), group, *record.record());
}

void PanelFixture::storeText(const GUID& group, const GUID& key, const QString& text)
{
    KXPrefInfo record;
    record.record()->kind = key;
    record.record()->value.type = KXPrmType::Text;
    record.record()->value.value.str = toWideString(text);
    storeRecord(services.get(), group, *record.record());
}

QString PanelFixture::stored(const GUID& group, const GUID& key)
{
    KXPrefData records;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns a QString.
    EXPECT_TRUE(SUCCEEDED(services->Get(&group, nullptr, int(kxPrefRecordSize), records.list())));
    for (ULONG i = 0; i < records.count(); ++i) {
        const tagKXPREFERENCE& record = records.items()[i];
        if (record.kind != key)
            continue;
        // A text is told from a number by its type, since its union member holds a pointer. The
        // library folder reads as "11:<folder>".
        if (record.value.type == KXPrmType::Text)
            return QStringLiteral("11:") + wideToString(record.value.value.str);
        // Any other type is printed through its 32-bit member: an unsigned 32-bit 45 gives "6:45".
        return QStringLiteral("%1:%2").arg(record.value.type).arg(record.value.value.u32);
    }
    return QStringLiteral("missing");
}

void PanelFixture::denyRights()
{
    KXStrInfo path{QString::fromLatin1(kxNullGuidText)};
    KXUserInfo admin;
    // The record is read, changed in one field and written back, so its other fields keep their
    // values.
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::User, path.record(), admin.record()));
    // The record owns the old password string. It is freed before the pointer is replaced,
    // otherwise it would leak.
    CoTaskMemFree(admin.record()->password);
    admin.record()->password = toWideString(QStringLiteral("admin"));
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::User, path.record(), admin.record()));
    // The administrator's role in the area, role 1, holds no right.
    const DWORD role = 1;
    KXStrInfo rolePath(QString::number(role));
    KXRoleInfo record;
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Role, rolePath.record(), record.record()));
    record.record()->security = 0;
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Role, rolePath.record(), record.record()));
    KXStrInfo userArea(appendPath(QString::fromLatin1(kxNullGuidText), guidToString(areaGuid(1))));
    // The value is a zeroed record with the role number in its first four bytes; memcpy puts it
    // there without a cast that could break alignment or aliasing rules.
    KXRecordArea value{};
    std::memcpy(value.bytes, &role, sizeof role);
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::UserAreaRole, userArea.record(), value.bytes));
}

QStringList PanelFixture::areaPanels()
{
    KXCCPanelData all;
    KXStrInfo path(guidToString(areaGuid(1)));
    EXPECT_TRUE(getDocRecords(list.get(), &DocGuid::CCPanel, path.record(), all.list()));
    QStringList texts;
    for (ULONG i = 0; i < all.count(); ++i) {
        const tagKXCCPANEL& p = all.items()[i];
        texts << QStringLiteral("%1:%2:%3").arg(wideToString(p.label)).arg(p.open).arg(p.role);
    }
    return texts;
}
