/*
 * Copies a received record by a table keyed on its type, which pairs the record's size with the
 * routines that deep-copy and free it. The constructor finds the rule, copies the record and keeps
 * the free routine. The destructor and copy() both take that kept routine as the sign that the
 * area holds a record.
 */
#include "KXRxEvent.h"

#include "ComRuntime.h"
#include "CoreGuids.h"
#include "GuidPath.h"
#include "LinkGuids.h"
#include "RecordRoutines.h"
#include "SceneGuids.h"

namespace {

struct CopyRule {
    GUID type;
    ULONG size;
    bool (*copy)(const void* source, void* target);
    void (*free)(void* record);
};

template <class T>
bool copyAs(const void* source, void* target)
{
    return KXRecordOps<T>::copy(static_cast<const T*>(source), static_cast<T*>(target));
}

template <class T>
void freeAs(void* record)
{
    KXRecordOps<T>::free(static_cast<T*>(record));
}

template <class T>
constexpr CopyRule rule(const GUID& type)
{
    return {type, ULONG(sizeof(T)), &copyAs<T>, &freeAs<T>};
}

// The device-side types the document takes in, with the record each carries.
const CopyRule copyRules[] = {
    rule<tagKXSCN>(DocGuid::SceneSet),         rule<tagKXSCN>(DocGuid::SceneRecall),
    rule<tagKXPRM>(DocGuid::Parameter),        rule<tagKXCPT_PRESET>(DocGuid::CptPreset),
    rule<tagKXELM_PRESET>(DocGuid::ElmPreset), rule<tagKXLINK>(DocGuid::LinkCreate),
    rule<tagKXLINK>(DocGuid::LinkNew),         rule<tagKXLINK_ITEM>(DocGuid::LinkItem),
    rule<tagKXPRESET>(DocGuid::PresetHeader),  rule<tagKXDWORD>(DocGuid::MemoryValue),
};

} // namespace

KXRxEvent::KXRxEvent(const GUID& dataType, const tagKXSTR* path, int size, const void* data)
    : QEvent(Received), m_dataType(dataType)
{
    m_path.str = duplicateWideString(path ? path->str : nullptr);
    if (!data)
        return;
    for (const CopyRule& r : copyRules) {
        // The sign is tested before the cast, because -1 as a ULONG would be a huge size.
        if (r.type == dataType && size >= 0 && ULONG(size) == r.size) {
            // A failed copy leaves the area zero, which is what gets written.
            if (r.copy(data, m_record.bytes))
                m_free = r.free;
            return;
        }
    }
}

KXRxEvent::~KXRxEvent()
{
    if (m_free)
        m_free(m_record.bytes);
    CoTaskMemFree(m_path.str);
}

std::unique_ptr<KXRxEvent> KXRxEvent::copy() const
{
    // -1 matches no rule, so a type outside the table gives an event with a zero area. A record
    // that was not copied here gives the same, since null is passed as its data.
    int size = -1;
    for (const CopyRule& r : copyRules) {
        if (r.type == m_dataType)
            size = int(r.size);
    }
    return std::make_unique<KXRxEvent>(m_dataType, &m_path, size, m_free ? m_record.bytes : nullptr);
}
