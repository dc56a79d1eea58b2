// The four entry points of a component database module. Linked into every
// database library together with that database's generated tables, which
// define kxThisDatabase().

#include "GuidPath.h"
#include "KXDatabase.h"
#include "ServerRegistration.h"
#include "TagList.h"
#include "Trace.h"

#include <QString>

namespace {

// Name handed to the server macro together with the class id and the "Both" threading model.
constexpr char kServerName[] = "Tarnel Component Database";

// Joins root, registry key and class id with backslashes. One arg call fills all three
// placeholders in a single pass, so a percent sign inside one part cannot be taken for a
// placeholder.
QString registryKeyPath(const KXDatabaseModule& module)
{
    const QString clsid = guidToString(module.clsid);
    // An empty result makes both callers fail before they touch the registry; a path lacking the
    // class id would name the parent key instead.
    if (clsid.isEmpty())
        return {};
    return QStringLiteral("%1\\%2\\%3")
        .arg(QLatin1String(kxDatabaseRegistryRoot), QLatin1String(module.registryKey), clsid);
}

LSTATUS setStringValue(HKEY key, const char16_t* name, const QString& value)
{
    const std::u16string data = value.toStdU16String();
    // The size is in bytes and counts the terminator that REG_SZ data needs: a four-character text
    // is stored as 10 bytes.
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>((data.size() + 1) * sizeof(WCHAR)));
}

HRESULT registerDatabaseKey(const KXDatabaseModule& module)
{
    const QString path = registryKeyPath(module);
    if (path.isEmpty())
        return SELFREG_E_CLASS;
    HKEY key = nullptr;
    // Opens the key if it already exists, so registering again overwrites the two values in place.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.toStdU16String().c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    LSTATUS status = setStringValue(key, u"Type", QString::fromLatin1(module.registryType));
    // status carries the first failure past RegCloseKey, so the handle is closed whether or not
    // the writes succeed.
    if (status == ERROR_SUCCESS) {
        const DWORD version = packVersion(module.tableBlock);
        status = RegSetValueExW(key, u"Version", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&version), sizeof version);
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

HRESULT registerThisDatabase()
{
    return registerDatabaseKey(kxThisDatabase());
}

HRESULT unregisterThisDatabase()
{
    const QString path = registryKeyPath(kxThisDatabase());
    // The empty path has to be ruled out first, since deleting with it would be aimed at
    // HKEY_LOCAL_MACHINE itself.
    return !path.isEmpty() && kxDeleteKeyDepthFirst(HKEY_LOCAL_MACHINE, path.toStdU16String()) == ERROR_SUCCESS
               ? S_OK
               : SELFREG_E_CLASS;
}

void traceUnloading()
{
    KXTrace("Unloading Component DLL\n");
}

} // namespace

KXDatabaseFactory::KXDatabaseFactory() : KXDatabaseFactory(kxThisDatabase()) {}

// Besides the class key, a database registers under "Components" or "Cards",
// where the suite looks for the databases it offers.
KX_DEFINE_INPROC_SERVER_WITH_HOOKS(KXDatabaseFactory, kxThisDatabase().clsid, kServerName, "Both",
                                   CKXDatabase::serverCounts(),
                                   (KXServerHooks{registerThisDatabase, unregisterThisDatabase, traceUnloading}));
