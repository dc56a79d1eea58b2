/*
 * Turns requests made by type GUID and text path into calls on one memory engine, and sets that
 * engine up from the tables of the device description. init opens the engine first, because adding
 * components and setting element stores both call it; element names go into a table of this object
 * instead. The request methods compare the type branch by branch and answer E_FAIL for a type that
 * no branch takes. In Get, GetList, Insert and Remove some branches come before the test for an
 * open engine, so moving a branch can change what a closed memory answers.
 */
#include "Mem.h"

#include "CoreGuids.h"
#include "CopyInFlight.h"
#include "DeviceGuids.h"
#include "DocLog.h"
#include "DocPath.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInterfaces.h"
#include "LinkGuids.h"
#include "MemEngineAccess.h"
#include "MemoryGuids.h"
#include "PresetCopies.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// The entries of a text table as "key/value" strings in key order; false when
// memory runs out (nothing is then left allocated).
bool tableToStrings(const MyAttrs& table, tagKXSTRS& strings)
{
    // An empty table is a success with a null array and count 0, so callers need no special case
    // for it.
    strings = {};
    if (table.isEmpty())
        return true;
    auto* items = static_cast<tagKXSTR*>(CoTaskMemAlloc(SIZE_T(table.size()) * sizeof(tagKXSTR)));
    if (!items)
        return false;
    // The array starts zeroed and the count grows after a string has been allocated.
    // freeStrRecords, called halfway, therefore sees just the finished entries.
    std::memset(static_cast<void*>(items), 0, SIZE_T(table.size()) * sizeof(tagKXSTR));
    strings.items = items;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        items[strings.count].str = toWideString(appendPath(it.key(), it.value()));
        if (!items[strings.count].str) {
            freeStrRecords(&strings);
            return false;
        }
        ++strings.count;
    }
    return true;
}

// Hands a table to the engine's setStrings; false when it cannot be built or
// the engine refuses it.
bool setStrings(IKXMemEngine* engine, const GUID& type, const MyAttrs& table)
{
    tagKXSTRS strings{};
    if (!tableToStrings(table, strings))
        return false;
    // The engine takes a record area beside the strings; it is zeroed, as a table needs no key.
    KXRecordArea area{};
    const HRESULT hr = engine->setStrings(&type, area.bytes, &strings);
    // The strings belong to this function and are released whether the engine accepted them or
    // not.
    freeStrRecords(&strings);
    return SUCCEEDED(hr);
}

} // namespace

// The name table exists from construction on, so the getters use it without a null test.
Mem::Mem() : m_attrs(std::make_unique<MyPrmToName>()) {}

Mem::Mem(const tagKXMEM& record) : m_attrs(std::make_unique<MyPrmToName>()), m_info(record) {}

// The components go before the database records, and the engine goes last. Members destroyed in
// reverse order of declaration would follow the same order; the body keeps it independent of how
// the fields are arranged.
Mem::~Mem()
{
    m_itemNumbers.clear();
    m_linkNumbers.clear();
    m_cpts.clearItems();
    m_cptDbs.clear();
    m_engine.reset();
}

// ---- set-up ----------------------------------------------------------------------------------

bool Mem::amplifierFolder(IUnknown* host, const QString& ampPath, QString& folder)
{
    KXComPtr<IKXClientServices> services;
    KXComPtr<IKXEventList> events;
    if (!documentInterfaces(host, services, events))
        return false;
    // "Devs" is appended without a separator, so the working folder's text has to end with one.
    folder = pathToIndexPath(events.get(), workingSetupFolder(services.get()) + QStringLiteral("Devs"), ampPath);
    return true;
}

bool Mem::init(const MyCptToAttrs& cpts, IUnknown* host, const QString& ampPath, const QString& ampFolder,
               const MyPrmToName* elmNames, const MyElmToStore* elmStores, const MyPrmToName* prmNames,
               const MyPrmToMin* prmMins, const QStringList& skip)
{
    // The folder is kept before the first step that can fail, so folder() answers even after a
    // failed init.
    m_folder = ampFolder;

    if (!openEngine(host, ampPath, prmNames, prmMins))
        return false;

    // Components are numbered without gaps and the first missing number ends the loop: with the
    // keys "0", "1" and "3", the last is not read.
    for (int n = 0;; ++n) {
        const auto found = cpts.constFind(QString::number(n));
        if (found == cpts.constEnd())
            break;
        if (!addComponent(found.value(), skip))
            return false;
    }

    if (elmNames) {
        for (auto it = elmNames->cbegin(); it != elmNames->cend(); ++it)
            m_attrs->insert(it.key(), it.value());
    }

    if (elmStores) {
        for (auto it = elmStores->cbegin(); it != elmStores->cend(); ++it) {
            // An entry "12/3" -> "1/0" gives cpt 12, elm 3 and safe 1; the second part of the
            // value is not used here.
            tagKXELM_SAFE safe{};
            safe.cpt = pathNumber(pathPart(it.key(), 0));
            safe.elm = WORD(pathNumber(pathPart(it.key(), 1)));
            safe.safe = pathNumber(pathPart(it.value(), 0));
            if (FAILED(m_engine->set(&DocGuid::RecallSafeElement, &safe)))
                return false;
        }
    }
    return true;
}

namespace {

// type/db/cpt/label/library/link/uid, as the description's memory map holds
// a component's attributes.
struct ComponentAttrs {
    QString type;
    QString db;
    QString cpt;
    QString label;
    QString uid;

    // Empty parts are kept so that the positions hold: "built_in/db/gain/Gain///7" has an empty
    // library and link, and its uid "7" is still part 6. A text that is too short gives empty
    // strings for the parts it lacks.
    explicit ComponentAttrs(const QString& attrs)
    {
        const QStringList parts = attrs.split(QLatin1String(kxPathSeparator), Qt::KeepEmptyParts);
        auto part = [&parts](qsizetype n) { return n < parts.size() ? parts.at(n) : QString(); };
        type = part(0);
        db = part(1);
        cpt = part(2);
        label = part(3);
        uid = part(6);
    }
    // Only these come with the memory; the others come with a card or a library.
    [[nodiscard]] bool isBuiltIn() const
    {
        return type == QLatin1String("built_in") || type == QLatin1String("default");
    }
};

} // namespace

// cptDbRecord wants lower-case names, while the description may write them in any case. The cards
// are searched when the components have no such record, so a name found in both comes from the
// components.
const tagKXCPTDB* Mem::builtInRecord(const QString& db, const QString& cpt)
{
    const QString dbName = db.toLower();
    const QString cptName = cpt.toLower();
    const tagKXCPTDB* dbRecord = cptDbRecord(dbName, cptName, QLatin1String(kxComponentsKey));
    return dbRecord ? dbRecord : cptDbRecord(dbName, cptName, QLatin1String(kxCardsKey));
}

bool Mem::findsComponents(const MyCptToAttrs& cpts, const QStringList& skip, QString& missing)
{
    // In init's order: a record read for one component may serve a later one.
    for (int n = 0;; ++n) {
        const auto found = cpts.constFind(QString::number(n));
        if (found == cpts.constEnd())
            return true;
        const ComponentAttrs attrs(found.value());
        // The lookup stands last because it may read a database; a component that is skipped or
        // not built in costs nothing.
        if (skip.contains(attrs.uid) || !attrs.isBuiltIn() || builtInRecord(attrs.db, attrs.cpt))
            continue;
        missing = QStringLiteral("\"%1\" of the database \"%2\"").arg(attrs.cpt, attrs.db);
        return false;
    }
}

bool Mem::addComponent(const QString& attrsText, const QStringList& skip)
{
    const ComponentAttrs attrs(attrsText);
    // A component left out is no failure: true lets init go on to the next number.
    if (skip.contains(attrs.uid) || !attrs.isBuiltIn())
        return true;
    const tagKXCPTDB* dbRecord = builtInRecord(attrs.db, attrs.cpt);
    if (!dbRecord) {
        qCWarning(lcDoc) << "memory" << record()->number << "component" << attrs.cpt << "of" << attrs.db << "not found";
        return false;
    }
    // The engine takes the component before the list does, so one that it refuses does not show up
    // in components().
    if (FAILED(m_engine->addCpt(pathNumber(attrs.uid), dbRecord)))
        return false;
    try {
        m_cpts.storeItem(attrs.uid, Cpt::fromDatabaseRecord(attrs.uid, attrs.label, attrs.cpt, attrs.db, *dbRecord));
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes an ordinary failure, so init's callers see false instead
        // of an exception.
        return false;
    }
    return true;
}

bool Mem::openEngine(IUnknown* host, const QString& ampPath, const MyPrmToName* prmNames, const MyPrmToMin* prmMins)
{
    if (!host)
        return false;
    // An engine that is already there is left as it is, and the tables of this call are not handed
    // to it.
    if (m_engine)
        return true;
    KXComPtr<IKXMemEngine> engine = newMemoryEngine(host, true);
    if (!engine)
        return false;
    m_engine = engine;
    // The amplifier "d/a" and memory number 3 give the type path "d/a/3". The type is set before
    // the tables are handed over.
    setMemoryType(m_engine.get(), ampPath + u'/' + QString::number(record()->number), 1);
    if (prmNames && !setStrings(m_engine.get(), DocGuid::EngineParameterNames, *prmNames))
        return false;
    if (prmMins && !setStrings(m_engine.get(), DocGuid::EngineParameterMinimums, *prmMins))
        return false;
    return true;
}

bool Mem::open(IUnknown* host, const QString& path, DWORD flag)
{
    if (m_engine)
        return true;
    KXComPtr<IKXMemEngine> engine = newMemoryEngine(host, host != nullptr);
    if (!engine)
        return false;
    m_engine = engine;
    setMemoryType(m_engine.get(), path, flag);
    return true;
}

// An amplifier's start-up recall reads the presets its insertion has just
// linked: while a file is still the placed one, its bytes are known.
HRESULT Mem::recallSceneData(const QString& dataName, DWORD recallFlag)
{
    // The name is joined to a folder path below, so anything but a plain file name is left to
    // recallFile, as is a recall on a closed memory.
    if (m_engine && isPlainFileName(dataName)) {
        const QString path = memoryFolder(m_folder) + QLatin1Char('/') + dataName;
        QByteArray bytes;
        // The placed bytes are used when reads of this path go to the path itself and this thread
        // still has the placement on record. Otherwise the file is read.
        if (CopyInFlight::readPath(path) == path && PresetCopies::placedBytesOnThisThread(path, bytes)) {
            // The engine still holds exactly these bytes, so loading them again would change
            // nothing.
            if (holdsWhatItWrote(FileForm::Scrambled, DocGuid::EngineCurrentSet, bytes))
                return S_OK;
            return setBuffer(std::move(bytes), FileForm::Scrambled, DocGuid::EngineCurrentSet, recallFlag);
        }
    }
    return recallFile(dataName, recallFlag);
}

// ---- requests ------------------------------------------------------------------------------

HRESULT Mem::Get(const GUID* type, const QString& path, void* out)
{
    if (!type)
        return E_FAIL;
    const GUID& t = *type;
    // The record, the components and the element names are kept by this object, so these three
    // types are answered even while the memory is closed.
    if (t == DocGuid::Memory) {
        if (!out)
            return E_POINTER;
        std::memcpy(out, record(), sizeof(tagKXMEM));
        return S_OK;
    }
    if (t == DocGuid::Component)
        return getCpt(path, out);
    if (t == DocGuid::ElementName)
        return getElementName(path, out);
    if (!m_engine)
        return E_FAIL;
    if (t == DocGuid::Parameter || t == DocGuid::ComponentSummary || t == DocGuid::CptPreset
        || t == DocGuid::CptPresetNames || t == DocGuid::ElmPreset || t == DocGuid::PresetCatalogue)
        return m_engine->get(type, out);
    if (t == DocGuid::Element) {
        if (!out)
            return E_POINTER;
        // `out` is both key and answer. A path "12/3" writes the two DWORDs 12 and 3 into it; with
        // a shorter path the key the caller has put there is used.
        if (pathPartCount(path) > 1) {
            const DWORD key[2] = {pathNumber(pathPart(path, 0)), pathNumber(pathPart(path, 1))};
            std::memcpy(out, key, sizeof key);
        }
        return m_engine->get(type, out);
    }
    if (t == DocGuid::MemoryState)
        return m_engine->getState(out);
    if (t == DocGuid::Link) {
        if (!out)
            return E_POINTER;
        // The caller puts the link number at the start of `out`. Number 0 is asked for under a
        // type of its own.
        DWORD number = 0;
        std::memcpy(&number, out, sizeof number);
        return m_engine->get(number ? &DocGuid::EngineLinks : &DocGuid::EngineLinkZero, out);
    }
    if (t == DocGuid::CptLock) {
        if (!out)
            return E_POINTER;
        const DWORD number = pathNumber(path);
        // The component number goes in as the key, and the engine answers in the same area.
        std::memcpy(out, &number, sizeof number);
        return m_engine->get(type, out);
    }
    return E_FAIL;
}

// Looks for the exact path first, then for its first two parts: "12/3/1/0" without an entry of its
// own takes the name of "12/3".
HRESULT Mem::getElementName(const QString& path, void* out) const
{
    if (!out)
        return E_POINTER;
    auto found = m_attrs->constFind(path);
    if (found == m_attrs->constEnd())
        found = m_attrs->constFind(pathHead(2, path));
    if (found == m_attrs->constEnd())
        return E_FAIL;
    LPWSTR name = toWideString(found.value());
    if (!name)
        return E_OUTOFMEMORY;
    // `out` receives the pointer, not the text; the allocated string passes to the caller.
    std::memcpy(out, &name, sizeof name);
    return S_OK;
}

HRESULT Mem::getElementNames(void* out) const
{
    if (!out)
        return E_POINTER;
    tagKXSTRS strings{};
    if (!tableToStrings(*m_attrs, strings))
        return E_FAIL;
    // Copies the count and the array pointer out. The array and its strings then belong to the
    // caller and must not be freed here.
    std::memcpy(out, &strings, sizeof strings);
    return S_OK;
}

HRESULT Mem::GetList(const GUID* type, const QString& path, void* out)
{
    if (!type)
        return E_FAIL;
    const GUID& t = *type;
    if (t == DocGuid::Component) {
        if (!out)
            return E_POINTER;
        return m_cpts.getList(static_cast<tagKXCPTS*>(out));
    }
    if (t == DocGuid::ElementName)
        return getElementNames(out);
    if (!m_engine)
        return E_FAIL;
    if (t == DocGuid::Element || t == DocGuid::ElementExtension) {
        KXRecordArea key = numberArea(pathNumber(path));
        return m_engine->getList(type, key.bytes, out);
    }
    if (t == DocGuid::Parameter) {
        // Needs at least four parts and a component this memory has, else the engine is not asked.
        // Further parts are ignored, and so are empty ones, such as the one before a leading "/".
        const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
        if (parts.size() < 4 || !m_cpts.contains(parts[0]))
            return E_FAIL;
        // The engine's key: the component as a 32-bit number, then element,
        // x and y as 16-bit numbers.
        KXRecordArea key{};
        const std::uint32_t cpt = pathNumber(parts[0]);
        const std::uint16_t where[3] = {std::uint16_t(pathNumber(parts[1])), std::uint16_t(pathNumber(parts[2])),
                                        std::uint16_t(pathNumber(parts[3]))};
        // For "12/3/1/0" the key holds 12 in bytes 0 to 3, then 3, 1 and 0 in two bytes each. The
        // parts are copied one after the other so that no padding comes between them.
        std::memcpy(key.bytes, &cpt, sizeof cpt);
        std::memcpy(key.bytes + sizeof cpt, where, sizeof where);
        return m_engine->getList(type, key.bytes, out);
    }
    if (t == DocGuid::Link || t == DocGuid::SameCptLink) {
        // Both types give the engine's whole list of links; the zeroed key selects none in
        // particular.
        KXRecordArea key{};
        return m_engine->getList(&DocGuid::EngineLinks, key.bytes, out);
    }
    if (t == DocGuid::LinkData || t == DocGuid::LinkItems || t == DocGuid::LinkItemList) {
        // Three request types share the engine's one list of link items, which is keyed by the
        // link number that the path gives.
        KXRecordArea key = numberArea(pathNumber(path));
        return m_engine->getList(&DocGuid::LinkItems, key.bytes, out);
    }
    if (t == DocGuid::PresetCatalogue || t == DocGuid::CptLock || t == DocGuid::RecallSafeElement) {
        KXRecordArea key{};
        return m_engine->getList(type, key.bytes, out);
    }
    return E_FAIL;
}

// The path is not used: the record itself says what is written. The parameter, offset and mode
// writes below leave `change` untouched, so a caller that starts with GUID_NULL can tell that
// there is nothing to announce.
HRESULT Mem::Set(const GUID* type, const QString&, void* record, GUID* change)
{
    if (!type || !m_engine)
        return E_FAIL;
    const GUID& t = *type;
    // An offset arrives as a link offset record, not a parameter record: the
    // engine takes it under its own type and adds it to the one parameter.
    if (t == DocGuid::Parameter)
        return m_engine->set(&DocGuid::Parameter, record);
    if (t == DocGuid::AreaOffset)
        return m_engine->set(&DocGuid::AreaOffset, record);
    if (t == DocGuid::InitComponent || t == DocGuid::SampleRate || t == DocGuid::LinkRange
        || t == DocGuid::PresetCatalogue || t == DocGuid::LinkOffsetMode || t == DocGuid::MemoryValue)
        return m_engine->set(type, record);
    if (t == DocGuid::Link || t == DocGuid::LinkWrite)
        return setLink(type, record, change);

    const GUID* announced = nullptr;
    if (t == DocGuid::PresetHeader || t == DocGuid::CptLock || t == DocGuid::CptPreset || t == DocGuid::ElmPreset)
        announced = type;
    else if (t == DocGuid::RecallSafe)
        announced = &DocGuid::RecallSafeChanged;
    else
        return E_FAIL;
    // A change is reported after the engine has accepted the write, so a refused one is not
    // announced.
    const HRESULT hr = m_engine->set(type, record);
    if (SUCCEEDED(hr))
        reportChange(change, *announced);
    return hr;
}

HRESULT Mem::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    if (!type)
        return E_FAIL;
    const GUID& t = *type;
    if (t == DocGuid::Component)
        return insertCardCpt(record, change);
    if (t == DocGuid::Link || t == DocGuid::LinkWrite || t == DocGuid::NextGlobalLink)
        return createLink(type, path, record, index, change);
    if (t == DocGuid::LinkEntry || t == DocGuid::SameCptLink)
        return insertSecondKind(path, record, index, change);
    if (t == DocGuid::LinkCreate) {
        // Without a path the next free item number is reserved. With one, its first part is taken
        // as the number and handed back; nothing is reserved or inserted here. Number 0 means
        // failure in both cases.
        const WORD number = path.isEmpty() ? reserveItemNumber() : WORD(pathNumber(firstPathPart(path)));
        if (number == 0)
            return E_FAIL;
        // Item numbers go into index[1] and link numbers, below, into index[0], so `index` must
        // have room for two entries.
        if (index)
            index[1] = number;
        return S_OK;
    }
    if (t == DocGuid::LinkNew) {
        const WORD number = reserveLinkNumber();
        if (number == 0)
            return E_FAIL;
        if (index)
            index[0] = number;
        return S_OK;
    }
    if (t == DocGuid::LinkData)
        return insertLinkItem(path, record, &DocGuid::LinkItem, change);
    // Takes the same way as LinkData but passes no change type.
    if (t == DocGuid::GroupLinkMember)
        return insertLinkItem(path, record, nullptr, change);
    if (t == DocGuid::GlobalLinkMember) {
        if (!m_engine)
            return E_FAIL;
        if (!record)
            return E_POINTER;
        // The caller's area holds two records in a row: the link first, and the member
        // kxLinkRecordSize bytes further on. The area must be large enough for both.
        auto* bytes = static_cast<BYTE*>(record);
        const HRESULT hr = m_engine->insert(&DocGuid::LinkItems, bytes, bytes + kxLinkRecordSize);
        if (SUCCEEDED(hr))
            reportChange(change, DocGuid::GlobalMemberAdded);
        return hr;
    }
    return E_FAIL;
}

HRESULT Mem::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (!type)
        return E_FAIL;
    const GUID& t = *type;
    // Stands before the engine test, so removeCpt itself has to deal with a closed memory.
    if (t == DocGuid::Component)
        return removeCpt(path, change);
    if (!m_engine)
        return E_FAIL;
    if (t == DocGuid::Link || t == DocGuid::LinkEntry) {
        if (!record)
            return E_POINTER;
        // The engine's remove takes writable areas; the copy keeps the caller's record as it was.
        // The second area is zeroed, since a link is named by its record alone.
        KXLinkInfo copy(*static_cast<const tagKXLINK*>(record));
        KXRecordArea second{};
        const HRESULT hr = m_engine->remove(type, copy.record(), second.bytes);
        if (SUCCEEDED(hr))
            reportChange(change, t == DocGuid::Link ? DocGuid::LinkRemoved : DocGuid::LinkEntryRemoved);
        return hr;
    }
    if (t == DocGuid::GlobalLinkMember) {
        if (!record)
            return E_POINTER;
        // The same layout as for the insertion: the link record, then the member right behind it.
        auto* bytes = static_cast<BYTE*>(record);
        const HRESULT hr = m_engine->remove(&DocGuid::LinkItems, bytes, bytes + kxLinkRecordSize);
        if (SUCCEEDED(hr))
            reportChange(change, DocGuid::GlobalMemberRemoved);
        return hr;
    }
    // The item is named by the path alone; `record` is not looked at.
    if (t == DocGuid::LinkData)
        return removeLinkItemByPath(path, change);
    return E_FAIL;
}
