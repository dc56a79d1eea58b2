#pragma once
// Finds the component and card databases through the registry and keeps what
// they hand out, so that the document never names a database itself.
//
// The databases registered when the root item is built are the ones it
// knows; a database registered later is not seen until the document is
// created again. They are created and asked once, when the root first needs
// one: no window the program shows before its main window does.
// Every lookup afterwards is a map search by lower-case name. Runs on the
// document's thread, like the root that owns it.

#include "KXCpt.h"
#include "KXInfo.h"
#include "ComRuntime.h"
#include "MyAttrs.h"
#include "Registry.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <map>

// The records of one database, by lower-case component name.
using KXCptDBRecords = QMap<QString, std::shared_ptr<KXCptDBInfo>>;

class CMakeInterface {
public:
    // Lists both keys and asks every database now.
    CMakeInterface();
    // Asks the databases of the subkeys listed earlier (databaseSubkeys), the
    // components' before the cards', each key's as enumerateDatabases does.
    CMakeInterface(const QStringList& components, const QStringList& cards);
    virtual ~CMakeInterface();
    CMakeInterface(const CMakeInterface&) = delete;
    CMakeInterface& operator=(const CMakeInterface&) = delete;

    // `key`: kxComponentsKey or kxCardsKey. A subkey whose class cannot be
    // created or does not answer for IKXCpt ends this key's enumeration; a
    // database whose KXCptGet fails contributes nothing and the next is asked.
    void enumerateDatabases(const QString& key);

    // The keyed get that hands out a database's IKXCpt by its type name (any
    // case). On S_OK `out` holds an IKXCpt* with a reference of the caller's.
    // `size` is not looked at.
    HRESULT getDatabaseInterface(LPCWSTR name, int size, void* out);

    // The keyed get that builds a memory engine for one memory of a device
    // description: `path` is "<description file>/<memory id>[/<uid>]", the uid
    // limiting the engine to that one component. On S_OK `out` holds an
    // IKXMemEngine* with a reference of the caller's, or is left as it was when
    // the description has no such memory. E_FAIL for a null out, a description
    // that cannot be read, or an engine that cannot be built (nothing is then
    // handed out). `size` is not looked at.
    HRESULT createMemoryEngine(LPCWSTR path, int size, void* out);
    // Builds the engine of one memory from its components ("0", "1", ... ->
    // type/db/cpt/label/library/link/uid): the built-in and default ones, in
    // that order, only the one whose uid is `filter` when it is not empty.
    // False, nothing written to `out`, when the engine cannot be made or a
    // component is unknown or refused.
    bool fillMemoryEngine(const MyCptToAttrs& attrs, const QString& filter, void* out);

    // The record of a component by its lower-case name, or null; the record
    // lives as long as this object.
    [[nodiscard]] const tagKXCPTDB* findComponentRecord(const QString& name) const;

    // The memory items' own search: the first database under `key`, in listing
    // order, whose registered type is `typeName` (lower case). Empty when none
    // matches or it cannot be asked. What a search found is kept for the
    // process and handed out again while the registry is unchanged (the same
    // file, not changed on disk or by this process) and the library of the
    // database that answered has stayed loaded; anything else asks afresh.
    // Any thread.
    [[nodiscard]] static KXCptDBRecords databaseRecords(const QString& key, const QString& typeName);

    // While one lives on a thread, databaseRecords on that thread hands later
    // searches for the same type what it gave the first, without looking at
    // the registry again. Made around one document operation, where every
    // memory of every amplifier searches for its databases; a database
    // registered meanwhile is seen by the next operation. Scopes nest. The
    // registry file's stamp and each database's library are looked at once
    // for the whole scope too (KXRegistryReadScope, KXServerCheckScope), not
    // at every search and creation in it.
    class RecordsScope {
    public:
        RecordsScope();
        ~RecordsScope();
        RecordsScope(const RecordsScope&) = delete;
        RecordsScope& operator=(const RecordsScope&) = delete;

    private:
        const KXRegistryReadScope m_registryRead;
        const KXServerCheckScope m_serverCheck;
    };

    // The subkeys of kxDatabaseRegistryRoot\key in the registry's listing order.
    [[nodiscard]] static QStringList databaseSubkeys(const QString& key);

private:
    // Creates the class named by `subkey` and asks it for its records; false
    // when it cannot be created or queried (the caller stops), true otherwise
    // with `records` empty when KXCptGet failed.
    static bool askDatabase(const QString& subkey, KXComPtr<IKXCpt>& cpt, tagKXCPTDBS& records);
    void enumerateSubkeys(const QStringList& subkeys);

    QMap<QString, KXComPtr<IKXCpt>> m_interfaces;
    std::map<QString, std::unique_ptr<KXCptDBInfo>> m_records;
};
