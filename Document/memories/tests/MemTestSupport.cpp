#include "MemTestSupport.h"

#include "ComRuntime.h"
#include "CoreGuids.h"
#include "GuidPath.h"
#include "KXCpt.h"
#include "Registry.h"
#include "TestPaths.h"

#include <cstdlib>
#include <cstring>

void registerTestServers(const QTemporaryDir& dir, bool withEngine)
{
    ASSERT_TRUE(dir.isValid());
    setenv("TARNEL_REGISTRY", dir.filePath("registry.json").toLocal8Bit().constData(), 1);
    setenv("TARNEL_APPDIR", TARNEL_MEM_FIXTURES, 1);
    ASSERT_TRUE(registerTestDatabases(withEngine ? QStringList{QStringLiteral("KXMemEngine")} : QStringList{}));
}

HRESULT MemHost::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // IUnknown is answered with the same base that unknown() returns, so both give one COM
    // identity.
    if (riid == IID_IUnknown || riid == IID_IKXClientServices)
        *ppv = static_cast<IKXClientServices*>(this);
    else if (riid == IID_IKXEventList)
        *ppv = static_cast<IKXEventList*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT MemHost::Get(const GUID* key, tagKXSTR*, int, void* data)
{
    if (!key || *key != DocGuid::WorkingSetupFolder || !data)
        return E_FAIL;
    LPWSTR folder = toWideString(m_dataFolder);
    std::memcpy(data, &folder, sizeof folder);
    return S_OK;
}

std::u16string rlqDatabaseEntry()
{
    return (QLatin1String(kxDatabaseRegistryRoot) + u'\\' + QLatin1String(kxComponentsKey)
            + QLatin1String("\\{F68B990F-9F0E-40A9-8C40-7F5A6384D2AD}"))
        .toStdU16String();
}

void setRlqDatabaseType(const std::u16string& type)
{
    HKEY handle = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, rlqDatabaseEntry().c_str(), 0, KEY_ALL_ACCESS, &handle), ERROR_SUCCESS);
    // The size counts bytes and includes the terminator: "Other" gives (5 + 1) * 2 = 12.
    EXPECT_EQ(RegSetValueExW(handle, u"Type", 0, REG_SZ, reinterpret_cast<const BYTE*>(type.c_str()),
                             DWORD((type.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(handle);
}
