#include "AutoAddrFactory.h"

#include "AutoAssigner.h"
#include "GuidPath.h"
#include "ServerRegistration.h"

#include <new>
#include <string>

namespace {

// HKEY_CLASSES_ROOT\<ProgID>\CLSID and HKEY_CLASSES_ROOT\CLSID\{clsid}\ProgID.
HRESULT registerProgId()
{
    const std::string clsid = guidToString(CLSID_CAutoAssigner).toStdString();
    const auto setDefault = [](const std::string& path, const char* value) {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr)
            != ERROR_SUCCESS)
            return false;
        const LSTATUS status = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                              DWORD(std::char_traits<char>::length(value) + 1));
        RegCloseKey(key);
        return status == ERROR_SUCCESS;
    };
    const bool ok = setDefault(std::string(autoAssignerProgId) + "\\CLSID", clsid.c_str())
                    && setDefault(std::string("CLSID\\") + clsid + "\\ProgID", autoAssignerProgId);
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT unregisterProgId()
{
    const std::string key(autoAssignerProgId);
    const LSTATUS status = kxDeleteKeyDepthFirst(HKEY_CLASSES_ROOT, std::u16string(key.begin(), key.end()));
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}

} // namespace

CAutoAssignerFactory::CAutoAssignerFactory() : KXClassFactory("CAutoAssigner", CAutoAssigner::serverCounts()) {}

INonDelegatingUnknown* CAutoAssignerFactory::createObject(IUnknown* outer)
{
    try {
        return new CAutoAssigner(outer);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

KX_DEFINE_INPROC_SERVER_WITH_HOOKS(CAutoAssignerFactory, CLSID_CAutoAssigner, autoAssignerProgId, "Apartment",
                                   CAutoAssigner::serverCounts(),
                                   (KXServerHooks{&registerProgId, &unregisterProgId, nullptr}));
