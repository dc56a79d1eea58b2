/*
 * Writes and removes the registry entries through which an in-process server is found by class id.
 * Registering and unregistering build the key path with the same helper, so both address the same
 * key. Registry errors are folded into SELFREG_E_CLASS on the way out, except in
 * kxDeleteKeyDepthFirst, which hands its caller the raw status.
 */
#include "ServerRegistration.h"

#include "ComRuntime.h"

#include <QFileInfo>
#include <QString>

#include <dlfcn.h>

namespace {

std::u16string u16(const QString& s)
{
    return s.toStdU16String();
}

std::u16string clsidKeyPath(REFCLSID clsid)
{
    // 38 characters of the braced form plus the terminator.
    WCHAR text[39];
    if (StringFromGUID2(clsid, text, 39) == 0)
        return {};
    return u"CLSID\\" + std::u16string(text);
}

// A null name writes the key's default value. The size is in bytes: "Both" is stored as (4 + 1) *
// 2 = 10.
LSTATUS setString(HKEY key, const char16_t* name, const QString& value)
{
    const std::u16string data = u16(value);
    // REG_SZ data carries its terminator.
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>((data.size() + 1) * sizeof(WCHAR)));
}

} // namespace

std::string kxModulePath(const void* addressInModule)
{
    Dl_info info{};
    if (dladdr(addressInModule, &info) == 0 || !info.dli_fname)
        return {};
    // The loader may report a relative name, which would mean nothing to a process started in
    // another folder.
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath().toStdString();
}

HRESULT kxRegisterInprocServer(REFCLSID clsid, const char* className, const char* threadingModel,
                               const void* addressInModule)
{
    const std::u16string keyPath = clsidKeyPath(clsid);
    const std::string modulePath = kxModulePath(addressInModule);
    // Checked before the first key is created, so a failure here leaves the registry untouched.
    if (keyPath.empty() || modulePath.empty())
        return SELFREG_E_CLASS;

    HKEY classKey = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &classKey, nullptr)
        != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    LSTATUS status = setString(classKey, nullptr, QString::fromUtf8(className));
    HKEY serverKey = nullptr;
    // Each step runs only if the one before succeeded, while classKey is closed on every path from
    // here.
    if (status == ERROR_SUCCESS)
        status = RegCreateKeyExW(classKey, u"InprocServer32", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                 nullptr, &serverKey, nullptr);
    if (status == ERROR_SUCCESS) {
        status = setString(serverKey, nullptr, QString::fromStdString(modulePath));
        if (status == ERROR_SUCCESS)
            status = setString(serverKey, u"ThreadingModel", QString::fromUtf8(threadingModel));
        RegCloseKey(serverKey);
    }
    RegCloseKey(classKey);
    return status == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

LSTATUS kxDeleteKeyDepthFirst(HKEY parent, const std::u16string& subKey)
{
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExW(parent, subKey.c_str(), 0, KEY_ALL_ACCESS, &key);
    if (status != ERROR_SUCCESS)
        return status;
    // Index 0 every time: deleting a subkey moves the next one to the front, so a rising index
    // would skip entries.
    for (;;) {
        WCHAR name[256];
        // Reset on each pass because the call overwrites it with the length of the name found.
        DWORD length = 256;
        status = RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS || status == ERROR_BADKEY) {
            status = ERROR_SUCCESS;
            break;
        }
        if (status != ERROR_SUCCESS)
            break;
        status = kxDeleteKeyDepthFirst(key, std::u16string(name, length));
        if (status != ERROR_SUCCESS)
            break;
    }
    RegCloseKey(key);
    // Reached with success only once no subkey is left; otherwise the first error is returned and
    // this key stays.
    if (status == ERROR_SUCCESS)
        status = RegDeleteKeyW(parent, subKey.c_str());
    return status;
}

HRESULT kxUnregisterInprocServer(REFCLSID clsid)
{
    const std::u16string keyPath = clsidKeyPath(clsid);
    if (keyPath.empty())
        return SELFREG_E_CLASS;
    return kxDeleteKeyDepthFirst(HKEY_CLASSES_ROOT, keyPath) == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}
