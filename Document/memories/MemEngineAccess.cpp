#include "MemEngineAccess.h"

#include "ComRuntime.h"
#include "CoreGuids.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "KXInterfaces.h"
#include "MemoryGuids.h"

#include <cstring>

KXComPtr<IKXMemEngine> newMemoryEngine(IUnknown* host, bool initialise)
{
    KXComPtr<IKXInitialize> init;
    if (FAILED(CoCreateInstance(CLSID_KXMemEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKXInitialize, init.putVoid()))
        || !init)
        return {};
    KXComPtr<IKXMemEngine> engine = init.query<IKXMemEngine>();
    if (!engine)
        return {};
    if (initialise)
        init->Initialize(host);
    return engine;
}

HRESULT setMemoryType(IKXMemEngine* engine, const QString& path, DWORD flag)
{
    KXMemTypeInfo type;
    if (!path.isEmpty())
        type.record()->path = toWideString(path);
    type.record()->flag = flag;
    return engine->set(&DocGuid::EngineMemoryType, type.record());
}

KXRecordArea numberArea(DWORD number)
{
    KXRecordArea area{};
    std::memcpy(area.bytes, &number, sizeof number);
    return area;
}

bool documentInterfaces(IUnknown* host, KXComPtr<IKXClientServices>& services, KXComPtr<IKXEventList>& events)
{
    services.reset();
    events.reset();
    if (host) {
        host->QueryInterface(IID_IKXClientServices, services.putVoid());
        host->QueryInterface(IID_IKXEventList, events.putVoid());
    }
    if (services && events)
        return true;
    services.reset();
    events.reset();
    return false;
}

QString workingSetupFolder(IKXClientServices* services)
{
    LPWSTR folder = nullptr;
    if (!services || FAILED(services->Get(&DocGuid::WorkingSetupFolder, nullptr, int(sizeof folder), &folder)))
        return QString();
    const QString text = wideToString(folder);
    CoTaskMemFree(folder);
    return text;
}

DWORD pathNumber(const QString& text)
{
    return text.toUInt();
}
