#include "MemTestSupport.h"

#include "ComRuntime.h"
#include "CoreGuids.h"
#include "GuidPath.h"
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
