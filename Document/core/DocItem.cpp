/*
 * Passes requests down the tree: an operation looks up the child registered for the type and hands
 * it the same arguments, and a type without a child gives E_FAIL. Broadcast goes to the registered
 * children whatever the type. addFunc fills two maps, the text-ordered one Broadcast walks and the
 * GUID-keyed one findFunc searches.
 */
#include "DocItem.h"

#include "DocLog.h"
#include "GuidPath.h"

HRESULT DocItem::Get(const GUID* type, const QString& path, void* out)
{
    DocItem* item = findFunc(type);
    return item ? item->Get(type, path, out) : E_FAIL;
}

HRESULT DocItem::GetList(const GUID* type, const QString& path, void* out)
{
    DocItem* item = findFunc(type);
    return item ? item->GetList(type, path, out) : E_FAIL;
}

HRESULT DocItem::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    DocItem* item = findFunc(type);
    return item ? item->Set(type, path, record, change) : E_FAIL;
}

HRESULT DocItem::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    DocItem* item = findFunc(type);
    return item ? item->Insert(type, path, record, index, change) : E_FAIL;
}

HRESULT DocItem::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    DocItem* item = findFunc(type);
    return item ? item->Remove(type, path, record, change) : E_FAIL;
}

HRESULT DocItem::Broadcast(const GUID* type, const QString& path, void* record, GUID* change)
{
    for (auto it = m_funcMap.cbegin(); it != m_funcMap.cend(); ++it) {
        // addFunc stores a null item after warning about it, so null entries can turn up here.
        if (it.value())
            it.value()->Broadcast(type, path, record, change);
    }
    return S_OK;
}

void DocItem::addFunc(const QString& type, DocItem* item)
{
    if (!item)
        qCWarning(lcDoc, "ASSERT: \"%s\" in %s (%d)", "0 != obj", "Doc/DocItem", __LINE__);
    if (m_funcMap.contains(type))
        qCWarning(lcDoc, "ASSERT: \"%s\" in %s (%d)", "!m_funcMap.contains(type)", "Doc/DocItem", __LINE__);
    m_funcMap.insert(type, item);
    GUID key{};
    // Only text that guidToString would reproduce gets a GUID key. The same GUID in lower case
    // stays in m_funcMap alone, where Broadcast reaches it but findFunc does not.
    if (stringToGuid(type, key) && guidToString(key) == type)
        m_funcByGuid[key] = item;
}

DocItem* DocItem::findFunc(const GUID* type) const
{
    if (!type)
        return nullptr;
    const auto found = m_funcByGuid.find(*type);
    return found == m_funcByGuid.cend() ? nullptr : found->second;
}

std::size_t DocItem::GuidKeyHash::operator()(const GUID& guid) const noexcept
{
    static_assert(sizeof(GUID) == 16, "a GUID is two 64-bit words");
    quint64 words[2];
    std::memcpy(words, &guid, sizeof words);
    // The multiplication keeps the halves from cancelling: with a plain XOR, a GUID with two equal
    // halves would hash to 0.
    return std::size_t(words[0] ^ (words[1] * 0x9E3779B97F4A7C15ull));
}
