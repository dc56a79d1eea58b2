/*
 * Walks the subkeys of a registry key, creates a COM database for each class identifier found
 * there, and files copies of its component records in the map under their type names. The map owns
 * the records as raw pointers, so both replacement and destruction delete them explicitly, while
 * the databases stay referenced until the object goes.
 */
#include "TreeCptEnum.h"

#include "ComRuntime.h"
#include "GuidPath.h"
#include "KXCpt.h"
#include "Registry.h"

#include <QStringList>

namespace {

// The subkey names of HKEY_LOCAL_MACHINE\keyPath in index order.
QStringList subkeyNames(const QString& keyPath)
{
    QStringList names;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.toLocal8Bit().constData(), 0, KEY_ENUMERATE_SUB_KEYS, &key)
        != ERROR_SUCCESS)
        return names;
    for (DWORD index = 0;; ++index) {
        char name[256] = {};
        // RegEnumKeyExA overwrites length with the length of the name it returned, so the full
        // buffer size has to be set again for each index.
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.append(QString::fromLocal8Bit(name, int(length)));
    }
    RegCloseKey(key);
    return names;
}

} // namespace

CTreeCptEnum::CTreeCptEnum() = default;

CTreeCptEnum::~CTreeCptEnum()
{
    qDeleteAll(*this);
    clear();
    databases.clear();
}

bool CTreeCptEnum::load(const QString& keyPath)
{
    for (const QString& name : subkeyNames(keyPath)) {
        GUID clsid = GUID_NULL;
        stringToGuid(name, clsid);
        KXComPtr<IKXCpt> database;
        if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, kxIidOf<IKXCpt>(), database.putVoid()))
            || !database)
            continue;
        tagKXCPTDBS list{};
        if (SUCCEEDED(database->KXCptGet(&KXCPT_KIND_CPTDB, int(kxCptDBRecordSize), &list))) {
            for (ULONG i = 0; i < list.count; ++i) {
                const QString typeName = wideToString(list.items[i].typeName);
                // QMap::insert would only overwrite the pointer, so an earlier record of the same
                // type name is taken out and deleted first; deleting the null of a new name does
                // nothing.
                delete take(typeName);
                insert(typeName, new KXCptDBInfo(list.items[i]));
            }
        }
        databases.append(database);
        freeCptDBRecords(&list);
    }
    return true;
}
