/*
 * Implements the Win32 registry calls over the trees of keys and values in KXRegistryStore. The
 * exported W and A functions turn names into QString and call shared helpers, which resolve the
 * handle to a hive and a path and then work on that hive's tree inside a read or write callback. A
 * handle holds a path rather than a node, so the key is looked up anew for each operation and
 * ERROR_KEY_DELETED is the answer once it has gone. Strings are stored as UTF-16 without
 * terminator and converted on the way in and out. Callbacks that alter the tree set changed.
 */
#include "Registry.h"

#include "RegistryStore.h"

#include <QStandardPaths>

#include <cstdlib>
#include <mutex>
#include <set>

namespace {

// Handles that RegCreateKeyEx/RegOpenKeyEx gave out and RegCloseKey has not
// closed; anything else is refused as an invalid handle.
std::mutex& handleMutex()
{
    static std::mutex m;
    return m;
}

std::set<HKEY>& liveHandles()
{
    // Never freed, so a handle closed while static objects are being destroyed still finds the
    // set.
    static auto* handles = new std::set<HKEY>;
    return *handles;
}

// Predefined keys are recognised by value and are not in liveHandles, so this test has to come
// before a lookup there. hive is written only when the answer is true.
bool predefinedHive(HKEY key, KXRegHive& hive)
{
    if (key == HKEY_CLASSES_ROOT)
        hive = KXRegHive::ClassesRoot;
    else if (key == HKEY_CURRENT_USER)
        hive = KXRegHive::CurrentUser;
    else if (key == HKEY_LOCAL_MACHINE)
        hive = KXRegHive::LocalMachine;
    else
        return false;
    return true;
}

// Resolves a handle into (hive, path); false for an unknown handle.
bool resolve(HKEY key, KXRegKey& out)
{
    KXRegHive hive;
    if (predefinedHive(key, hive)) {
        // An empty path stands for the root of the hive.
        out = KXRegKey{hive, {}};
        return true;
    }
    std::lock_guard<std::mutex> lock(handleMutex());
    // Membership is checked before the handle is dereferenced, because a closed one points to
    // freed memory. The key is copied while the lock is held, so a RegCloseKey on another thread
    // cannot free it halfway.
    if (!key || liveHandles().count(key) == 0)
        return false;
    out = *key;
    return true;
}

// The new handle belongs to the caller until RegCloseKey deletes it.
HKEY newHandle(const KXRegKey& key)
{
    auto* h = new KXRegKey(key);
    std::lock_guard<std::mutex> lock(handleMutex());
    liveHandles().insert(h);
    return h;
}

// Splits "a\b\c" into its names. A leading or doubled backslash is refused; a
// trailing one is tolerated.
bool splitSubKey(const QString& subKey, QStringList& parts)
{
    parts.clear();
    // No names means the key of the handle itself.
    if (subKey.isEmpty())
        return true;
    parts = subKey.split(QLatin1Char('\\'));
    // "a\b\" splits into a, b and an empty part, which is dropped. A lone "\" splits into two
    // empty parts; the one that remains is refused below.
    if (parts.last().isEmpty())
        parts.removeLast();
    for (const QString& p : parts)
        if (p.isEmpty())
            return false;
    return true;
}

QString fromWide(LPCWSTR s)
{
    // Null becomes the empty text: as a sub key that is the handle's own key, as a value name the
    // unnamed value.
    return s ? QString::fromUtf16(s) : QString();
}

QString fromLocal(LPCSTR s)
{
    return s ? QString::fromLocal8Bit(s) : QString();
}

// The value's bytes as a caller receives them.
QByteArray externalData(const KXRegValue& v, bool wide)
{
    // Other types pass through byte for byte, in wide and narrow calls alike.
    if (v.type != REG_SZ && v.type != REG_EXPAND_SZ)
        return v.data;
    if (wide) {
        QByteArray d = v.data;
        // Two zero bytes are one UTF-16 terminator: "ab", stored as 4 bytes, goes out as 6. The
        // narrow form below takes 3.
        d.append(2, '\0');
        return d;
    }
    QByteArray d = QString(reinterpret_cast<const QChar*>(v.data.constData()), v.data.size() / 2).toLocal8Bit();
    d.append('\0');
    return d;
}

// The value's bytes as they are stored, from what a caller passed.
QByteArray internalData(DWORD type, const BYTE* data, DWORD cb, bool wide)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    // Only these two types are treated as text; the rest is copied with its exact length.
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return QByteArray(bytes, static_cast<qsizetype>(cb));
    QString text;
    if (wide) {
        const auto* units = reinterpret_cast<const char16_t*>(data);
        qsizetype n = 0;
        // The text ends at the first zero unit or at cb, whichever comes first, so it is stored
        // the same with or without its terminator. Six bytes holding "ab" and a zero give n = 2.
        // An odd last byte is left out by cb / 2.
        while (n < static_cast<qsizetype>(cb / 2) && units[n])
            ++n;
        text = QString::fromUtf16(units, n);
    } else {
        qsizetype n = 0;
        while (n < static_cast<qsizetype>(cb) && bytes[n])
            ++n;
        text = QString::fromLocal8Bit(bytes, n);
    }
    // This constructor copies the bytes, so they outlive text.
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

LSTATUS copyOut(const QByteArray& bytes, LPBYTE lpData, LPDWORD lpcbData)
{
    const DWORD needed = static_cast<DWORD>(bytes.size());
    // Without a buffer the call is a question about the size and succeeds.
    if (!lpData) {
        if (lpcbData)
            *lpcbData = needed;
        return ERROR_SUCCESS;
    }
    if (!lpcbData)
        return ERROR_INVALID_PARAMETER;
    // Nothing is copied into a short buffer, but the size needed is reported: with 4 given and 6
    // needed, *lpcbData becomes 6 and the caller can retry.
    if (*lpcbData < needed) {
        *lpcbData = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(lpData, bytes.constData(), needed);
    *lpcbData = needed;
    return ERROR_SUCCESS;
}

// Copies a name into a caller's buffer of *lpcch characters (terminator
// included); on return *lpcch is the length without the terminator.
template <class Char>
LSTATUS copyName(const QString& name, Char* buffer, LPDWORD lpcch)
{
    if (!buffer || !lpcch)
        return ERROR_INVALID_PARAMETER;
    if constexpr (sizeof(Char) == 2) {
        const DWORD n = static_cast<DWORD>(name.size());
        // The terminator needs room as well: "abc" wants 4 characters and reports 3. If the buffer
        // is too short, *lpcch stays as it was, unlike the size in copyOut.
        if (*lpcch < n + 1)
            return ERROR_MORE_DATA;
        std::memcpy(buffer, name.utf16(), n * 2);
        buffer[n] = 0;
        *lpcch = n;
    } else {
        const QByteArray local = name.toLocal8Bit();
        // Counted after conversion, since one character may take several bytes in the local
        // encoding.
        const DWORD n = static_cast<DWORD>(local.size());
        if (*lpcch < n + 1)
            return ERROR_MORE_DATA;
        std::memcpy(buffer, local.constData(), n);
        buffer[n] = 0;
        *lpcch = n;
    }
    return ERROR_SUCCESS;
}

LSTATUS createKey(HKEY hKey, const QString& subKey, PHKEY phkResult, LPDWORD disposition)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    KXRegKey base;
    if (!resolve(hKey, base))
        return ERROR_INVALID_HANDLE;
    QStringList parts;
    if (!splitSubKey(subKey, parts))
        return ERROR_BAD_PATHNAME;
    // Changes as soon as one key on the way had to be made, an intermediate one included.
    DWORD created = REG_OPENED_EXISTING_KEY;
    QStringList fullPath = base.path;
    const LSTATUS status = KXRegistryStore::instance().write(
        [&](KXRegNode& root, bool& changed) -> LSTATUS {
            KXRegNode* node = kxRegFind(root, base.path);
            if (!node)
                return ERROR_KEY_DELETED;
            // Walks down from the base and makes what is missing: for A\B\C with only A present, B
            // and C are created.
            for (const QString& part : parts) {
                // Children are filed under their lower-case names, so lookups ignore case, while
                // the node keeps the spelling it was created with.
                auto it = node->children.find(part.toLower());
                if (it == node->children.end()) {
                    KXRegNode child;
                    child.name = part;
                    it = node->children.insert(part.toLower(), child);
                    created = REG_CREATED_NEW_KEY;
                    changed = true;
                }
                // Takes the stored spelling, which may differ from the caller's.
                fullPath.append(it->name);
                node = &it.value();
            }
            return ERROR_SUCCESS;
        },
        base.hive);
    // On failure no handle is made and *phkResult is left alone; openKey sets it to null instead.
    if (status != ERROR_SUCCESS)
        return status;
    *phkResult = newHandle(KXRegKey{base.hive, fullPath});
    if (disposition)
        *disposition = created;
    return ERROR_SUCCESS;
}

LSTATUS openKey(HKEY hKey, const QString& subKey, PHKEY phkResult)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    KXRegKey base;
    if (!resolve(hKey, base))
        return ERROR_INVALID_HANDLE;
    QStringList parts;
    if (!splitSubKey(subKey, parts))
        return ERROR_BAD_PATHNAME;
    QStringList fullPath = base.path;
    const LSTATUS status = KXRegistryStore::instance().read(
        [&](const KXRegNode& root) -> LSTATUS {
            const KXRegNode* node = kxRegFind(root, base.path);
            if (!node)
                return ERROR_KEY_DELETED;
            for (const QString& part : parts) {
                auto it = node->children.constFind(part.toLower());
                // Opening creates nothing, so the first missing name ends the walk.
                if (it == node->children.constEnd())
                    return ERROR_FILE_NOT_FOUND;
                fullPath.append(it->name);
                node = &it.value();
            }
            return ERROR_SUCCESS;
        },
        base.hive);
    // fullPath is complete only after success; a failed walk may leave it partly filled.
    if (status == ERROR_SUCCESS)
        *phkResult = newHandle(KXRegKey{base.hive, fullPath});
    return status;
}

LSTATUS setValue(HKEY hKey, const QString& name, DWORD type, const BYTE* data, DWORD cb, bool wide)
{
    KXRegKey key;
    if (!resolve(hKey, key))
        return ERROR_INVALID_HANDLE;
    // Null data is accepted only with a length of 0, which stores an empty value.
    if (!data && cb)
        return ERROR_INVALID_PARAMETER;
    // A number has exactly four bytes, so a reader with a DWORD buffer gets it whole.
    if (type == REG_DWORD && cb != 4)
        return ERROR_INVALID_PARAMETER;
    KXRegValue value;
    value.name = name;
    value.type = type;
    value.data = data ? internalData(type, data, cb, wide) : QByteArray();
    return KXRegistryStore::instance().write(
        [&](KXRegNode& root, bool& changed) -> LSTATUS {
            KXRegNode* node = kxRegFind(root, key.path);
            if (!node)
                return ERROR_KEY_DELETED;
            // Replaces a value whose name differs at most in case, together with its type and
            // spelling.
            node->values.insert(name.toLower(), value);
            changed = true;
            return ERROR_SUCCESS;
        },
        key.hive);
}

LSTATUS queryValue(HKEY hKey, const QString& name, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData, bool wide)
{
    KXRegKey key;
    if (!resolve(hKey, key))
        return ERROR_INVALID_HANDLE;
    return KXRegistryStore::instance().read(
        [&](const KXRegNode& root) -> LSTATUS {
            const KXRegNode* node = kxRegFind(root, key.path);
            if (!node)
                return ERROR_KEY_DELETED;
            auto it = node->values.constFind(name.toLower());
            if (it == node->values.constEnd())
                return ERROR_FILE_NOT_FOUND;
            // Set before the copy, so the type is known even when the buffer proves too small.
            if (lpType)
                *lpType = it->type;
            // The size is that of the converted data: for the text "ab" a wide caller is told 6
            // bytes, a narrow one 3.
            return copyOut(externalData(*it, wide), lpData, lpcbData);
        },
        key.hive);
}

LSTATUS deleteValue(HKEY hKey, const QString& name)
{
    KXRegKey key;
    if (!resolve(hKey, key))
        return ERROR_INVALID_HANDLE;
    return KXRegistryStore::instance().write(
        [&](KXRegNode& root, bool& changed) -> LSTATUS {
            KXRegNode* node = kxRegFind(root, key.path);
            if (!node)
                return ERROR_KEY_DELETED;
            // With nothing removed, changed stays false and the store is told of no modification.
            if (node->values.remove(name.toLower()) == 0)
                return ERROR_FILE_NOT_FOUND;
            changed = true;
            return ERROR_SUCCESS;
        },
        key.hive);
}

template <class Char>
LSTATUS enumKey(HKEY hKey, DWORD index, Char* lpName, LPDWORD lpcchName)
{
    KXRegKey key;
    if (!resolve(hKey, key))
        return ERROR_INVALID_HANDLE;
    return KXRegistryStore::instance().read(
        [&](const KXRegNode& root) -> LSTATUS {
            const KXRegNode* node = kxRegFind(root, key.path);
            if (!node)
                return ERROR_KEY_DELETED;
            // A caller counts up from 0 until this answer. The index refers to the children as
            // they are at this call, so keys added or deleted between calls can shift the others:
            // with index 0 deleted, the former 1 is found at 0.
            if (index >= static_cast<DWORD>(node->children.size()))
                return ERROR_NO_MORE_ITEMS;
            return copyName(std::next(node->children.constBegin(), index)->name, lpName, lpcchName);
        },
        key.hive);
}

template <class Char>
LSTATUS enumValue(HKEY hKey, DWORD index, Char* lpName, LPDWORD lpcchName, LPDWORD lpType, LPBYTE lpData,
                  LPDWORD lpcbData)
{
    KXRegKey key;
    if (!resolve(hKey, key))
        return ERROR_INVALID_HANDLE;
    return KXRegistryStore::instance().read(
        [&](const KXRegNode& root) -> LSTATUS {
            const KXRegNode* node = kxRegFind(root, key.path);
            if (!node)
                return ERROR_KEY_DELETED;
            if (index >= static_cast<DWORD>(node->values.size()))
                return ERROR_NO_MORE_ITEMS;
            const KXRegValue& v = *std::next(node->values.constBegin(), index);
            // The name comes first; if its buffer is too small, neither type nor data is written.
            LSTATUS status = copyName(v.name, lpName, lpcchName);
            if (status != ERROR_SUCCESS)
                return status;
            if (lpType)
                *lpType = v.type;
            // A caller that wants only names passes null for both. lpcbData alone gets the size.
            // The width of Char decides whether text goes out as UTF-16 or in the local encoding.
            if (lpData || lpcbData)
                status = copyOut(externalData(v, sizeof(Char) == 2), lpData, lpcbData);
            return status;
        },
        key.hive);
}

LSTATUS deleteKey(HKEY hKey, const QString& subKey, bool tree)
{
    KXRegKey key;
    if (!resolve(hKey, key))
        return ERROR_INVALID_HANDLE;
    QStringList parts;
    if (!splitSubKey(subKey, parts))
        return ERROR_BAD_PATHNAME;
    // Without tree, an empty sub key would name hKey itself, which this function does not remove.
    if (parts.isEmpty() && !tree)
        return ERROR_INVALID_PARAMETER;
    return KXRegistryStore::instance().write(
        [&](KXRegNode& root, bool& changed) -> LSTATUS {
            KXRegNode* base = kxRegFind(root, key.path);
            if (!base)
                return ERROR_KEY_DELETED;
            if (parts.isEmpty()) { // the tree below hKey, hKey itself stays
                base->children.clear();
                base->values.clear();
                changed = true;
                return ERROR_SUCCESS;
            }
            // A node can be erased only from its parent's children, so the walk stops one name
            // early: for a\b\c it finds a\b and then looks for c there.
            KXRegNode* parent = kxRegFind(*base, parts.mid(0, parts.size() - 1));
            if (!parent)
                return ERROR_FILE_NOT_FOUND;
            auto it = parent->children.find(parts.last().toLower());
            if (it == parent->children.end())
                return ERROR_FILE_NOT_FOUND;
            // Sub keys block a plain delete; values do not and go with the key.
            if (!tree && !it->children.isEmpty())
                return ERROR_ACCESS_DENIED;
            // The node owns its children and values, so the whole branch goes with it.
            parent->children.erase(it);
            changed = true;
            return ERROR_SUCCESS;
        },
        key.hive);
}

} // namespace

std::string kxRegistryFilePath()
{
    // The environment variable wins when it is set and not empty; otherwise the file lies in the
    // user's generic configuration folder.
    if (const char* env = std::getenv("TARNEL_REGISTRY"); env && *env)
        return env;
    return (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/Tarnel/registry.json"))
        .toStdString();
}

std::uint64_t kxRegistryGeneration()
{
    return KXRegistryStore::instance().generation();
}

// The unnamed parameters (reserved, class, options, access mask, security attributes) have no
// effect here.
LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM, void*, PHKEY phkResult,
                        LPDWORD lpdwDisposition)
{
    return createKey(hKey, fromWide(lpSubKey), phkResult, lpdwDisposition);
}

LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM, void*, PHKEY phkResult,
                        LPDWORD lpdwDisposition)
{
    return createKey(hKey, fromLocal(lpSubKey), phkResult, lpdwDisposition);
}

// Options and access mask are ignored, since a handle records only hive and path.
LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult)
{
    return openKey(hKey, fromWide(lpSubKey), phkResult);
}

LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult)
{
    return openKey(hKey, fromLocal(lpSubKey), phkResult);
}

LSTATUS RegCloseKey(HKEY hKey)
{
    KXRegHive hive;
    // Closing a predefined key succeeds and does nothing, so callers need not tell the two kinds
    // apart.
    if (predefinedHive(hKey, hive))
        return ERROR_SUCCESS;
    {
        std::lock_guard<std::mutex> lock(handleMutex());
        // Check and removal are one step under the lock: if two threads close the same handle, one
        // gets ERROR_INVALID_HANDLE and the other alone reaches the delete.
        if (!hKey || liveHandles().erase(hKey) == 0)
            return ERROR_INVALID_HANDLE;
    }
    // The lock can be released by now, because resolve copies a key under it and keeps no pointer.
    delete hKey;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    // true: text in lpData is UTF-16, with cbData still counted in bytes.
    return setValue(hKey, fromWide(lpValueName), dwType, lpData, cbData, true);
}

LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    // false: text in lpData is in the local 8-bit encoding and is converted before it is stored.
    return setValue(hKey, fromLocal(lpValueName), dwType, lpData, cbData, false);
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    return queryValue(hKey, fromWide(lpValueName), lpType, lpData, lpcbData, true);
}

LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    return queryValue(hKey, fromLocal(lpValueName), lpType, lpData, lpcbData, false);
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName)
{
    return deleteValue(hKey, fromWide(lpValueName));
}

LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName)
{
    return deleteValue(hKey, fromLocal(lpValueName));
}

// Class name and last write time are not filled in.
LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD, LPWSTR, LPDWORD, FILETIME*)
{
    // The type of lpName picks the template's Char and with it the branch of copyName.
    return enumKey(hKey, dwIndex, lpName, lpcchName);
}

LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR, LPDWORD, FILETIME*)
{
    return enumKey(hKey, dwIndex, lpName, lpcchName);
}

LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                      LPBYTE lpData, LPDWORD lpcbData)
{
    // The wide name buffer also makes string data come out as UTF-16; RegEnumValueA gets both in
    // the local encoding.
    return enumValue(hKey, dwIndex, lpValueName, lpcchValueName, lpType, lpData, lpcbData);
}

LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                      LPBYTE lpData, LPDWORD lpcbData)
{
    return enumValue(hKey, dwIndex, lpValueName, lpcchValueName, lpType, lpData, lpcbData);
}

LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey)
{
    // false: a key that still has sub keys is refused with ERROR_ACCESS_DENIED.
    return deleteKey(hKey, fromWide(lpSubKey), false);
}

LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey)
{
    return deleteKey(hKey, fromLocal(lpSubKey), false);
}

LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey)
{
    // true: the branch goes with all below it; a null sub key empties hKey but keeps the key
    // itself.
    return deleteKey(hKey, fromWide(lpSubKey), true);
}

LSTATUS RegDeleteTreeA(HKEY hKey, LPCSTR lpSubKey)
{
    return deleteKey(hKey, fromLocal(lpSubKey), true);
}
