/*
 * Makes scratch memories on the host in which components are expanded, and draws global link
 * numbers from its client services; failures come back as null or false.
 */
#include "LinkMemories.h"

#include "ComBase.h"
#include "KXInterfaces.h"
#include "LinkGuids.h"
#include "Mem.h"
#include "Mems.h"

std::unique_ptr<DocItem> DocLinkMemories::componentMemory(const QString& memoryPath, const QString& number,
                                                          const QString& cptName, const QString& dbName)
{
    auto mem = std::make_unique<Mem>();
    // The component is looked up only once the memory is open; on failure the unique_ptr frees it.
    if (!mem->open(m_host, memoryPath, 0) || !mem->findCptDb(number, cptName, dbName))
        return nullptr;
    return mem;
}

std::unique_ptr<DocItem> DocLinkMemories::amplifierMemories(const QString& descName, const QString& ampPath)
{
    auto mems = std::make_unique<Mems>();
    if (FAILED(mems->createFromDesc(descName, m_host, ampPath, false)))
        return nullptr;
    return mems;
}

bool DocLinkMemories::takeGlobalLinkNumber(DWORD& number)
{
    if (!m_host)
        return false;
    KXComPtr<IKXClientServices> services;
    if (FAILED(m_host->QueryInterface(IID_IKXClientServices, services.putVoid())) || !services)
        return false;
    tagKXSTR path{};
    number = 0;
    if (FAILED(services->Get(&DocGuid::NextGlobalLink, &path, sizeof number, &number)))
        return false;
    // A stored 7 is handed out as 7 and leaves 8; if storing fails, the result is false although
    // `number` is already filled.
    DWORD next = number + 1;
    return SUCCEEDED(services->Set(&DocGuid::NextGlobalLink, &path, sizeof next, &next));
}
