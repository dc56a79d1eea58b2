#include "CMakeInterface.h"

#include "DevDesc.h"
#include "DocLog.h"
#include "GuidPath.h"
#include "MemEngineAccess.h"
#include "Registry.h"

#include <QHash>

#include <exception>
#include <mutex>

#include <cstring>

namespace {

std::u16string registryPath(const QString& key, const QString& subkey = QString())
{
    QString path = QLatin1String(kxDatabaseRegistryRoot) + u'\\' + key;
    if (!subkey.isEmpty())
        path += u'\\' + subkey;
    return path.toStdU16String();
}

QString wideText(LPCWSTR text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// The database's registered type name; empty when it has none.
QString registeredType(const QString& key, const QString& subkey)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, registryPath(key, subkey).c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return QString();
    WCHAR type[256] = {};
    DWORD size = sizeof type - sizeof(WCHAR);
    DWORD valueType = 0;
    QString result;
    if (RegQueryValueExW(handle, u"Type", nullptr, &valueType, reinterpret_cast<LPBYTE>(type), &size) == ERROR_SUCCESS
        && valueType == REG_SZ)
        result = QString::fromUtf16(type);
    RegCloseKey(handle);
    return result;
}

// The searches answered under this thread's records scope, by key and type;
// made by the outermost scope and deleted with it.
thread_local int recordsScopeDepth = 0;
thread_local QHash<QString, KXCptDBRecords>* recordsScopeFound = nullptr;

// What a search found, kept for the whole process: every device of a model
// asks the same databases the same questions. It stands while the registry
// is the one it was found in (no other file, no change on disk or by this
// process) and, when a database answered, while the load of that database's
// library that answered is still the one loaded: a library unloaded and
// loaded again, perhaps another version of it, is asked again. A search
// whose database could not be asked is not kept here.
struct FoundRecords {
    std::uint64_t registry = 0;
    GUID database{}; // null when no database under the key has the type
    std::uint64_t load = 0;
    KXCptDBRecords records;
};

std::mutex& foundMutex()
{
    static std::mutex m;
    return m;
}

QHash<QString, FoundRecords>& foundRecords()
{
    static auto* found = new QHash<QString, FoundRecords>; // read by static destructors' searches too
    return *found;
}

bool keptRecords(const QString& search, KXCptDBRecords& records)
{
    const std::uint64_t registry = kxRegistryGeneration();
    FoundRecords kept;
    {
        std::lock_guard<std::mutex> lock(foundMutex());
        const auto found = foundRecords().constFind(search);
        if (found == foundRecords().constEnd() || found->registry != registry)
            return false;
        kept = found.value();
    }
    // Asked outside the lock: it reads the registry and the runtime's state.
    if (kept.database != GUID_NULL && kxServerLoadNumber(kept.database) != kept.load)
        return false;
    records = kept.records;
    return true;
}

void keepRecords(const QString& search, const FoundRecords& found)
{
    std::lock_guard<std::mutex> lock(foundMutex());
    foundRecords().insert(search, found);
}

} // namespace

CMakeInterface::CMakeInterface()
    : CMakeInterface(databaseSubkeys(QLatin1String(kxComponentsKey)), databaseSubkeys(QLatin1String(kxCardsKey)))
{
}

CMakeInterface::CMakeInterface(const QStringList& components, const QStringList& cards)
{
    enumerateSubkeys(components);
    // Cards come second so that a card record replaces a component of its name.
    enumerateSubkeys(cards);
}

CMakeInterface::~CMakeInterface() = default;

QStringList CMakeInterface::databaseSubkeys(const QString& key)
{
    QStringList names;
    HKEY parent = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, registryPath(key).c_str(), 0, KEY_READ, &parent) != ERROR_SUCCESS)
        return names;
    for (DWORD i = 0;; ++i) {
        WCHAR name[256];
        DWORD length = 256;
        if (RegEnumKeyExW(parent, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names << QString::fromUtf16(name, length);
    }
    RegCloseKey(parent);
    return names;
}

bool CMakeInterface::askDatabase(const QString& subkey, KXComPtr<IKXCpt>& cpt, tagKXCPTDBS& records)
{
    records = {};
    GUID clsid{};
    // A name that is no class identifier leaves the null GUID, which no class
    // answers: it stops the key like any other class that cannot be created.
    stringToGuid(subkey, clsid);
    KXComPtr<IKXCpt> created;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, kxIidOf<IKXCpt>(), created.putVoid()))
        || !created) {
        qCWarning(lcDoc) << "component database" << subkey << "cannot be created";
        return false;
    }
    cpt = created.query<IKXCpt>();
    if (!cpt) {
        qCWarning(lcDoc) << "component database" << subkey << "does not answer for IKXCpt";
        return false;
    }
    if (FAILED(cpt->KXCptGet(&KXCPT_KIND_CPTDB, int(kxCptDBRecordSize), &records))) {
        qCWarning(lcDoc) << "component database" << subkey << "gives no component records";
        records = {};
    }
    return true;
}

void CMakeInterface::enumerateDatabases(const QString& key)
{
    enumerateSubkeys(databaseSubkeys(key));
}

void CMakeInterface::enumerateSubkeys(const QStringList& subkeys)
{
    for (const QString& subkey : subkeys) {
        KXComPtr<IKXCpt> cpt;
        tagKXCPTDBS records{};
        if (!askDatabase(subkey, cpt, records))
            return;
        for (ULONG i = 0; records.items && i < records.count; ++i) {
            const tagKXCPTDB& record = records.items[i];
            m_interfaces.insert(wideText(record.typeName).toLower(), cpt);
            m_records[wideText(record.name).toLower()] = std::make_unique<KXCptDBInfo>(record);
        }
        freeCptDBRecords(&records);
    }
}

HRESULT CMakeInterface::getDatabaseInterface(LPCWSTR name, int, void* out)
{
    if (!out)
        return E_FAIL;
    const auto found = m_interfaces.constFind(wideText(name).toLower());
    if (found == m_interfaces.constEnd() || !*found)
        return E_FAIL;
    IKXCpt* cpt = found->get();
    cpt->AddRef();
    std::memcpy(out, &cpt, sizeof cpt);
    return S_OK;
}

HRESULT CMakeInterface::createMemoryEngine(LPCWSTR path, int, void* out)
{
    if (!out)
        return E_FAIL;
    try {
        const QString text = wideText(path);
        const QString descName = pathPart(text, 0);
        const QString memId = pathPart(text, 1);
        const QString filter = pathPartCount(text) > 2 ? pathPart(text, 2) : QString();

        DevDesc desc;
        if (!desc.load(deviceFilePath(descName)))
            return E_FAIL;
        QMap<QString, MyCptToAttrs*> mems;
        const bool read = desc.getMemCptAttrs(mems, true);
        const std::unique_ptr<MyCptToAttrs> attrs(mems.take(memId));
        qDeleteAll(mems);
        if (!read)
            return E_FAIL;
        if (attrs && !fillMemoryEngine(*attrs, filter, out))
            return E_FAIL;
        return S_OK;
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

bool CMakeInterface::fillMemoryEngine(const MyCptToAttrs& attrs, const QString& filter, void* out)
{
    KXComPtr<IKXMemEngine> engine = newMemoryEngine(nullptr, true);
    if (!engine)
        return false;
    setMemoryType(engine.get(), QString(), 1);
    for (int n = 0;; ++n) {
        const auto found = attrs.constFind(QString::number(n));
        if (found == attrs.constEnd())
            break;
        const QString type = pathPart(found.value(), 0);
        const QString name = pathPart(found.value(), 2);
        const QString uid = pathPart(found.value(), 6);
        if (!filter.isEmpty() && filter != uid)
            continue;
        if (type != QLatin1String("built_in") && type != QLatin1String("default"))
            continue;
        const tagKXCPTDB* record = findComponentRecord(name.toLower());
        if (!record) {
            qCWarning(lcDoc) << "memory engine: no component database has" << name;
            return false;
        }
        if (FAILED(engine->addCpt(pathNumber(uid), record)))
            return false;
    }
    IKXMemEngine* handed = engine.detach();
    std::memcpy(out, &handed, sizeof handed);
    return true;
}

const tagKXCPTDB* CMakeInterface::findComponentRecord(const QString& name) const
{
    const auto found = m_records.find(name);
    return found == m_records.end() ? nullptr : found->second->record();
}

KXCptDBRecords CMakeInterface::databaseRecords(const QString& key, const QString& typeName)
{
    const QString search = key + u'\n' + typeName;
    if (recordsScopeFound) {
        const auto found = recordsScopeFound->constFind(search);
        if (found != recordsScopeFound->constEnd())
            return found.value();
    }
    // One look at the registry file's stamp for the search and the load
    // number it checks.
    const KXRegistryReadScope registryRead;
    KXCptDBRecords result;
    if (!keptRecords(search, result)) {
        // Taken before the registry is read: a change made meanwhile leaves
        // what is kept under an older number, which the next search refuses.
        FoundRecords found;
        found.registry = kxRegistryGeneration();
        bool asked = true;
        for (const QString& subkey : databaseSubkeys(key)) {
            if (registeredType(key, subkey).toLower() != typeName)
                continue;
            KXComPtr<IKXCpt> cpt;
            tagKXCPTDBS records{};
            asked = askDatabase(subkey, cpt, records);
            if (asked) {
                for (ULONG i = 0; records.items && i < records.count; ++i)
                    result.insert(wideText(records.items[i].name).toLower(),
                                  std::make_shared<KXCptDBInfo>(records.items[i]));
                freeCptDBRecords(&records);
                stringToGuid(subkey, found.database);
                // While the database is still held, its library cannot go.
                found.load = kxServerLoadNumber(found.database);
            }
            break;
        }
        if (asked && (found.database == GUID_NULL || found.load != 0)) {
            found.records = result;
            keepRecords(search, found);
        }
    }
    if (recordsScopeFound)
        recordsScopeFound->insert(search, result);
    return result;
}

CMakeInterface::RecordsScope::RecordsScope()
{
    if (recordsScopeDepth++ == 0)
        recordsScopeFound = new QHash<QString, KXCptDBRecords>;
}

CMakeInterface::RecordsScope::~RecordsScope()
{
    if (--recordsScopeDepth == 0) {
        delete recordsScopeFound;
        recordsScopeFound = nullptr;
    }
}
