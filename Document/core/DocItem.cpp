#include "DocItem.h"

#include "DocLog.h"
#include "GuidPath.h"

#include <algorithm>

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
    for (const Func& f : m_funcs) {
        if (f.item)
            f.item->Broadcast(type, path, record, change);
    }
    return S_OK;
}

namespace {

// The order of two GUIDs' registry texts: fixed-width upper-case hex of the
// fields in turn, so the fields' numeric order, the last eight bytes one by one.
bool textOrderLess(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1)
        return a.Data1 < b.Data1;
    if (a.Data2 != b.Data2)
        return a.Data2 < b.Data2;
    if (a.Data3 != b.Data3)
        return a.Data3 < b.Data3;
    return std::memcmp(a.Data4, b.Data4, sizeof a.Data4) < 0;
}

} // namespace

void DocItem::addFunc(const GUID& type, DocItem* item)
{
    if (!item)
        qCWarning(lcDoc, "ASSERT: \"%s\" in %s (%d)", "0 != obj", "Doc/DocItem", __LINE__);
    const auto at = std::lower_bound(m_funcs.begin(), m_funcs.end(), type,
                                     [](const Func& f, const GUID& t) { return textOrderLess(f.type, t); });
    if (at != m_funcs.end() && at->type == type) {
        qCWarning(lcDoc, "ASSERT: \"%s\" in %s (%d)", "!m_funcMap.contains(type)", "Doc/DocItem", __LINE__);
        at->item = item;
        return;
    }
    m_funcs.insert(at, Func{type, item});
}

DocItem* DocItem::findFunc(const GUID* type) const
{
    if (!type)
        return nullptr;
    const auto at = std::lower_bound(m_funcs.cbegin(), m_funcs.cend(), *type,
                                     [](const Func& f, const GUID& t) { return textOrderLess(f.type, t); });
    return at != m_funcs.cend() && at->type == *type ? at->item : nullptr;
}
