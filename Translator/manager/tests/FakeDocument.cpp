/*
 * Answers the document's typed calls from public containers that a test fills and reads directly,
 * and turns notifications into notes that hold their own copies of the text and bytes. The typed
 * calls pick a branch by the type GUID and use the path's text as the key into a container. A
 * status can arrive through Set or Notify, and Get reads it back from the same map. Amplifiers
 * live in two unconnected stores: Get and Set use amps, while GetList, Insert and Remove use
 * amplifiers, so a test that mixes these calls has to fill both.
 */
#include "FakeDocument.h"

#include "DocumentAccess.h"
#include "TranslatorGuids.h"

#include <GuidPath.h>
#include <KXInfo.h>

#include <algorithm>
#include <cstring>

namespace {

// Only the typed Get serves these two types.
KX_DEFINE_GUID(kCurrentStateType, 0x9FAECFC0, 0xD809, 0x4FD5, 0x94, 0x0D, 0xE2, 0x21, 0xDD, 0xC2, 0xF5, 0x10);
KX_DEFINE_GUID(kUserType, 0xA714757E, 0xAF3E, 0x40E8, 0x99, 0x96, 0x19, 0x5B, 0x9B, 0x82, 0x76, 0x6F);

QString textOf(const tagKXSTR* path)
{
    return wideToString(path ? path->str : nullptr);
}

// The records a sequence posts, copied flat: pointers cleared, what they
// point to kept beside.
void keepRecord(FakeDocument::Note& note, const void* data)
{
    // Without data the note keeps just its event, path and size. With data, note.size alone
    // decides how the bytes are read, so the caller sets it first.
    if (!data)
        return;
    if (note.size == int(kxPrmRecordSize)) {
        std::memcpy(&note.parameter, data, sizeof note.parameter);
        KXPRM_VAL& value = note.parameter.vals[kxPrmValueSlot];
        // Type 11 holds a pointer to text. The text is read before the pointer is zeroed; other
        // types keep their raw value in the record.
        if (value.type == 11) {
            note.valueText = wideToString(value.value.str);
            value.value.raw = 0;
        }
    } else if (note.size == int(kxCptPresetRecordSize)) {
        std::memcpy(&note.preset, data, sizeof note.preset);
        // The bytes are copied while the pointer is still valid; size stays in the copied record,
        // but the name is dropped without a copy.
        if (note.preset.preset.data)
            note.presetData =
                QByteArray(reinterpret_cast<const char*>(note.preset.preset.data), qsizetype(note.preset.preset.size));
        note.preset.preset.data = nullptr;
        note.preset.name = nullptr;
    } else if (note.size == int(kxPresetRecordSize)) {
        const auto* preset = static_cast<const tagKXPRESET*>(data);
        if (preset->data)
            note.presetData = QByteArray(reinterpret_cast<const char*>(preset->data), qsizetype(preset->size));
    } else if (note.size == int(sizeof note.value)) {
        // Any other record of exactly 4 bytes lands in value; a size that matches no branch leaves
        // only the size in the note.
        std::memcpy(&note.value, data, sizeof note.value);
    }
}

// The records as a task-memory list the caller frees with its holder.
template <class Record>
HRESULT giveList(const QList<Record>& records, KXRecordList<Record>* out)
{
    out->count = ULONG(records.size());
    // Room for at least one record, so an empty list still has a block to free and a null pointer
    // can only mean that memory ran out. Three records give count 3 and three slots, none gives
    // count 0 and one slot.
    out->items = static_cast<Record*>(CoTaskMemAlloc(sizeof(Record) * size_t(qMax(1, int(records.size())))));
    if (!out->items)
        return E_OUTOFMEMORY;
    std::copy(records.cbegin(), records.cend(), out->items);
    return S_OK;
}

} // namespace

// The count starts at 1 for whoever owns the object. Release only counts down and deletes nothing,
// so the object may be a plain member or a local.
FakeDocument::FakeDocument() : m_refs(1) {}

HRESULT FakeDocument::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // The two interfaces are separate bases, so each needs its own cast. IUnknown goes through the
    // event list, which gives the same identity pointer whichever interface is asked.
    if (riid == IID_IUnknown || riid == IID_IKXEventList)
        *ppv = static_cast<IKXEventList*>(this);
    else if (riid == IID_IKXClientServices)
        *ppv = static_cast<IKXClientServices*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT FakeDocument::BeginUpdate(int mode)
{
    // Updates do not nest, and a refused call leaves the count in transactions unchanged. The
    // other calls do not check for an open update.
    if (transactionOpen || (mode != 0 && mode != 1))
        return E_FAIL;
    transactionOpen = true;
    ++transactions;
    return S_OK;
}

HRESULT FakeDocument::EndUpdate()
{
    if (!transactionOpen)
        return E_FAIL;
    transactionOpen = false;
    return S_OK;
}

// E_FAIL means that the type is served but the entry is absent or the read is set to fail;
// E_NOTIMPL means that the type is not served, or that no current state is kept.
HRESULT FakeDocument::Get(const GUID* type, tagKXSTR* path, void* out)
{
    const QString p = textOf(path);
    if (*type == TransGuid::DeviceStatus) {
        // Tested apart from the value, since a missing path would otherwise read as status 0.
        if (!statuses.contains(p))
            return E_FAIL;
        const quint32 status = statuses.value(p);
        std::memcpy(out, &status, sizeof status);
        return S_OK;
    }
    if (*type == TransGuid::Device) {
        for (const Device& d : devices) {
            if (guidToString(d.id).compare(p, Qt::CaseInsensitive) != 0)
                continue;
            auto* r = static_cast<tagKXDEV*>(out);
            *r = tagKXDEV{};
            r->area = d.area;
            r->id = d.id;
            r->label = toWideString(d.label);
            // The record's general fields carry the device's own: desc the model, extra the
            // version, word the dip value. Insert and GetList use the same mapping.
            r->desc = toWideString(d.model);
            r->mac = toWideString(d.mac);
            r->no = d.no;
            r->extra = toWideString(d.version);
            r->word = d.dip;
            return S_OK;
        }
        return E_FAIL;
    }
    if (*type == TransGuid::Amplifier) {
        if (!amps.contains(p))
            return E_FAIL;
        auto* r = static_cast<tagKXAMP*>(out);
        *r = tagKXAMP{};
        r->no = amps.value(p).no;
        r->label = toWideString(amps.value(p).label);
        r->desc = toWideString(amps.value(p).model);
        return S_OK;
    }
    if (*type == kCurrentStateType) {
        auto* cur = static_cast<tagKXCUR*>(out);
        // The caller's flags are an input, logged before any of the failure exits so that refused
        // reads are counted too.
        currentStateMasks.append(cur->flags);
        if (failCurrentState)
            return E_FAIL;
        if (!keepsCurrentState)
            return E_NOTIMPL;
        // Bit 0x40 asks for the role. With roleInArea off, flags 0x41 fail before anything is
        // written, while 0x01 succeeds and still fills in user and role.
        if ((cur->flags & 0x40) && !current.roleInArea)
            return E_FAIL;
        if (cur->flags & 0x01) {
            cur->area.id = kxGuid("{5A3E0C11-7D2B-4E8F-9A61-0B2C3D4E5F60}");
            cur->area.name = toWideString(current.areaName);
        }
        cur->user.name = toWideString(current.userName);
        cur->user.password = toWideString(current.userPassword);
        cur->role.id = current.roleId;
        cur->role.security = current.roleSecurity;
        // A null pointer, as distinct from a pointer to an empty text.
        cur->role.password = current.absentRoleText ? nullptr : toWideString(current.roleText);
        return S_OK;
    }
    if (*type == kUserType) {
        if (p != guidToString(GUID{}))
            return E_FAIL;
        // Only name and password are written; the rest of the caller's record stays as it was.
        auto* user = static_cast<tagKXUESR*>(out);
        user->name = toWideString(QStringLiteral("Administrator"));
        user->password = toWideString(administratorPassword);
        return S_OK;
    }
    if (*type == TransGuid::Component) {
        if (!components.contains(p))
            return E_FAIL;
        auto* cpt = static_cast<tagKXCPT*>(out);
        cpt->name = toWideString(components.value(p));
        return S_OK;
    }
    return E_NOTIMPL;
}

HRESULT FakeDocument::GetList(const GUID* type, tagKXSTR* path, void* out)
{
    // Tested before the type, so the switch fails every list, even of types not served.
    if (listsFail)
        return E_FAIL;
    if (*type == TransGuid::Amplifier) {
        QList<tagKXAMP> listed;
        for (const Amplifier& a : std::as_const(amplifiers)) {
            // No match is not an error: the caller gets S_OK and a count of 0.
            if (a.manager == textOf(path))
                listed.append({a.id, a.no, 0, toWideString(a.label), toWideString(a.model)});
        }
        return giveList(listed, static_cast<tagKXAMPS*>(out));
    }
    if (*type == TransGuid::Scene) {
        QList<tagKXSCN> listed;
        for (const Scene& c : std::as_const(scenes)) {
            if (c.unit == textOf(path))
                listed.append({c.id, c.no, toWideString(c.label), c.flags});
        }
        return giveList(listed, static_cast<tagKXSCNS*>(out));
    }
    if (*type == TransGuid::Device || *type == DocGuid::DeviceCandidates) {
        // The candidates as the document picks them: "<model>/<number>/<MAC>".
        const QStringList wanted = textOf(path).split(QLatin1Char('/'));
        QList<Device> listed;
        for (const Device& d : std::as_const(devices)) {
            // A plain device list ignores the path. A candidate matches by number alone, or by
            // model and MAC together: for "A/3/M", device 3 of any model is listed, and so is
            // device 5 if its model is A and its MAC is M. A path that does not split into exactly
            // three parts lists none.
            if (*type == TransGuid::Device
                || (wanted.size() == 3
                    && (QString::number(d.no) == wanted.at(1)
                        || (d.model.compare(wanted.at(0), Qt::CaseInsensitive) == 0
                            && d.mac.compare(wanted.at(2), Qt::CaseInsensitive) == 0))))
                listed.append(d);
        }
        auto* list = static_cast<tagKXDEVS*>(out);
        list->count = ULONG(listed.size());
        list->items = static_cast<tagKXDEV*>(CoTaskMemAlloc(sizeof(tagKXDEV) * size_t(qMax(1, int(listed.size())))));
        // The block comes uninitialised; clearing it leaves the fields not set below at zero, as
        // in the single read.
        std::memset(list->items, 0, sizeof(tagKXDEV) * size_t(listed.size()));
        for (qsizetype i = 0; i < listed.size(); ++i) {
            const Device& d = listed.at(i);
            tagKXDEV& r = list->items[i];
            r.area = d.area;
            r.id = d.id;
            r.label = toWideString(d.label);
            r.desc = toWideString(d.model);
            r.mac = toWideString(d.mac);
            r.no = d.no;
            r.extra = toWideString(d.version);
            r.word = d.dip;
        }
        return S_OK;
    }
    if (*type == TransGuid::Area) {
        auto* list = static_cast<tagKXAREAS*>(out);
        list->count = ULONG(areas.size());
        list->items = static_cast<tagKXAREA*>(CoTaskMemAlloc(sizeof(tagKXAREA) * size_t(qMax(1, int(areas.size())))));
        // Only the GUIDs are stored, so every area gets the same name.
        for (qsizetype i = 0; i < areas.size(); ++i)
            list->items[i] = {areas.at(i), toWideString(QStringLiteral("Area"))};
        return S_OK;
    }
    return E_NOTIMPL;
}

void FakeDocument::readRecordArea(const void* in)
{
    if (!in)
        return;
    KXRecordArea work;
    // The copy is thrown away; only the read matters. Set, Insert and Remove do it before looking
    // at the type, so whatever they are handed must be backed by a full KXRecordArea, however
    // small the record itself is.
    std::memcpy(work.bytes, in, sizeof work.bytes);
}

HRESULT FakeDocument::Set(const GUID* type, tagKXSTR* path, const void* in)
{
    readRecordArea(in);
    const QString p = textOf(path);
    if (*type == TransGuid::DeviceStatus) {
        // Creates the entry when the path is new, whereas devices and amplifiers must exist before
        // they can be set.
        statuses.insert(p, *static_cast<const quint32*>(in));
        return S_OK;
    }
    if (*type == TransGuid::DeviceRebound) {
        ++reboundWrites;
        return S_OK;
    }
    if (*type == TransGuid::Device) {
        const auto* r = static_cast<const tagKXDEV*>(in);
        for (Device& d : devices) {
            if (guidToString(d.id) == p) {
                // Only label, MAC, number and dip can change here; area, id, model and version
                // keep what the insert gave them.
                d.label = wideToString(r->label);
                d.mac = wideToString(r->mac);
                d.no = r->no;
                d.dip = r->word;
                return S_OK;
            }
        }
        return E_FAIL;
    }
    if (*type == TransGuid::Amplifier) {
        // Needed before amps[p], which would otherwise create an empty entry for an unknown path.
        if (!amps.contains(p))
            return E_FAIL;
        amps[p].label = wideToString(static_cast<const tagKXAMP*>(in)->label);
        return S_OK;
    }
    return E_NOTIMPL;
}

HRESULT FakeDocument::SetParams(const GUID*, tagKXSTR*, void*)
{
    return E_NOTIMPL;
}

HRESULT FakeDocument::Insert(const GUID* type, tagKXSTR* path, const void* in, int*)
{
    readRecordArea(in);
    const QString p = textOf(path);
    if (*type == TransGuid::Amplifier) {
        const auto* r = static_cast<const tagKXAMP*>(in);
        QString manager;
        QString key;
        // The key in the path must be the text of the record's own id, or nothing is stored.
        if (!splitPath(1, p, manager, key) || key != guidToString(r->id))
            return E_INVALIDARG;
        // Duplicates are not looked for: inserting the same amplifier twice lists it twice, and
        // one Remove takes both.
        amplifiers.append({manager, r->id, r->no, wideToString(r->label), wideToString(r->desc)});
        return S_OK;
    }
    if (*type == TransGuid::Scene) {
        const auto* r = static_cast<const tagKXSCN*>(in);
        if (lastPathPart(p) != guidToString(r->id))
            return E_INVALIDARG;
        // The path without its last part becomes the unit. A scene inserted at "M/U/S" is stored
        // under "M/U", the path GetList finds it by.
        scenes.append({removeLastPathPart(p), r->id, r->no, wideToString(r->label), r->flags});
        return S_OK;
    }
    if (*type == TransGuid::SceneItem) {
        const auto* r = static_cast<const tagKXSCN_ITEM*>(in);
        // Inserting at a path already present replaces the item, and the same holds for
        // components.
        sceneItems.insert(p, {r->mem, wideToString(r->data)});
        return S_OK;
    }
    if (*type == TransGuid::Device) {
        const auto* r = static_cast<const tagKXDEV*>(in);
        if (guidToString(r->id) != textOf(path))
            return E_INVALIDARG;
        devices.append({r->area, r->id, wideToString(r->label), wideToString(r->desc), wideToString(r->mac), r->no,
                        wideToString(r->extra), r->word});
        // Counts devices only, not the other inserted types.
        ++inserts;
        return S_OK;
    }
    if (*type == TransGuid::Component) {
        components.insert(textOf(path), wideToString(static_cast<const tagKXCPT*>(in)->name));
        return S_OK;
    }
    return E_NOTIMPL;
}

HRESULT FakeDocument::Remove(const GUID* type, tagKXSTR* path, const void* in)
{
    readRecordArea(in);
    if (*type == TransGuid::Amplifier) {
        const qsizetype before = amplifiers.size();
        amplifiers.removeIf(
            [&](const Amplifier& a) { return a.manager + QLatin1Char('/') + guidToString(a.id) == textOf(path); });
        // removeIf takes out every match, so the smaller size is what tells a hit from an unknown
        // path.
        return amplifiers.size() < before ? S_OK : E_FAIL;
    }
    if (*type == TransGuid::Component)
        return components.remove(textOf(path)) > 0 ? S_OK : E_FAIL;
    return E_NOTIMPL;
}

HRESULT FakeDocument::Get(const GUID* key, tagKXSTR*, int size, void* data)
{
    // Key, record size and pointer all have to fit. With no folder set the call falls through to
    // E_FAIL.
    if (*key == TransGuid::DataFolder && size == int(kxStrRecordSize) && data && !dataFolder.isEmpty()) {
        static_cast<tagKXSTR*>(data)->str = toWideString(dataFolder);
        return S_OK;
    }
    // The editor preferences: an empty list, as a new project has.
    if (*key == TransGuid::EditorPreferences && size == int(kxPrefRecordSize) && data) {
        *static_cast<tagKXPREFERENCES*>(data) = tagKXPREFERENCES{0, nullptr};
        return S_OK;
    }
    // No component database is known.
    return E_FAIL;
}

HRESULT FakeDocument::Set(const GUID*, tagKXSTR*, int, void*)
{
    return E_NOTIMPL;
}

HRESULT FakeDocument::Notify(const GUID* key, tagKXSTR* path, int size, void* data)
{
    Note note;
    note.event = *key;
    note.path = textOf(path);
    note.size = size;
    // Runs before a status is stored, so a callback that looks in statuses still sees the previous
    // value. It gets the sender's own data, not the note's copy.
    if (onNotify)
        onNotify(*key, note.path, size, data);
    if (*key == TransGuid::DeviceStatus && data) {
        std::memcpy(&note.value, data, sizeof note.value);
        // As the document does: a status notification is stored.
        statuses.insert(note.path, note.value);
    } else if ((*key == TransGuid::Result || *key == TransGuid::Message || *key == DocGuid::Restoration) && data) {
        // These three events share one record layout; with null data they go to the last branch
        // and leave a bare note.
        const auto* r = static_cast<const KXRESULT*>(data);
        note.result = r->result;
        note.progress = r->progress;
        note.message = wideToString(r->message);
        note.guid = r->guid;
    } else if (*key == TransGuid::Meters && data) {
        const auto* list = static_cast<const tagKXMETERS*>(data);
        // Copied one by one, as the list belongs to the sender and may be gone when the test
        // looks.
        for (ULONG i = 0; i < list->count; ++i)
            note.meters.append(list->items[i]);
    } else {
        keepRecord(note, data);
    }
    // Comes last, so that switching notes off changes neither the callback nor the stored
    // statuses.
    if (keepsNotes)
        notes.append(note);
    return S_OK;
}

HRESULT FakeDocument::PostReceived(const GUID* type, tagKXSTR* path, int size, void* data)
{
    Note note;
    note.event = *type;
    note.path = textOf(path);
    note.size = size;
    // Scene records are recognised only here; Notify has no branch for them. The label's text is
    // taken before its pointer is cleared.
    if (size == int(kxScnRecordSize) && data) {
        std::memcpy(&note.scene, data, sizeof note.scene);
        note.sceneLabel = wideToString(note.scene.label);
        note.scene.label = nullptr;
    } else {
        keepRecord(note, data);
    }
    // Recorded whatever the answer and regardless of keepsNotes, so a test can make the call fail
    // and still see what was posted.
    received.append(note);
    return receivedResult;
}

QList<FakeDocument::Note> FakeDocument::notesOf(const GUID& event) const
{
    // Copies in order of arrival, from notes only: what came through PostReceived is in received.
    QList<Note> result;
    for (const Note& n : notes) {
        if (n.event == event)
            result.append(n);
    }
    return result;
}

AttachedDocument::AttachedDocument()
{
    // The member doc is already built when this body runs, so a live object is attached.
    attachDocument(static_cast<IKXEventList*>(&doc));
}

AttachedDocument::~AttachedDocument()
{
    // Runs before doc is destroyed, so the access functions let go of it while it still exists.
    releaseDocument();
}
