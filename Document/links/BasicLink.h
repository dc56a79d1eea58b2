#pragma once
// What every link with members shares, whatever its kind (parameter, global,
// same-value or scene link): the deep copy of its record, its members keyed
// by text, the answers with the record and with the member list, and the
// purge of members when a device or amplifier leaves. Each kind decides which
// request types these answer and how a member joins or leaves.
//
// Not thread-safe: called inside the document's update transaction.

#include "DocObjMap.h"

#include <memory>
#include <type_traits>
#include <utility>

// `Info` holds the link's record and `MemberInfo` a member's (KXInfoOf holders).
template <class Info, class MemberInfo>
class BasicLink : public DocItem {
public:
    using Record = std::remove_const_t<std::remove_pointer_t<decltype(std::declval<const Info&>().record())>>;
    using Member = std::remove_const_t<std::remove_pointer_t<decltype(std::declval<const MemberInfo&>().record())>>;

    // Deep-copies the record; the link starts without members.
    explicit BasicLink(const Record& record) : m_info(record) {}

    // Drops the members whose key begins with the path (exact prefix).
    HRESULT Broadcast(const GUID*, const QString& path, void*, GUID*) override
    {
        m_items.removeItemsWithPrefix(path);
        return S_OK;
    }

    // Stores a byte copy under the key; false, nothing changed, when the key is taken.
    bool addItem(const QString& key, const Member& member)
    {
        if (m_items.contains(key))
            return false;
        m_items.storeItem(key, std::make_unique<MemberInfo>(member));
        return true;
    }

    [[nodiscard]] const Record* record() const { return m_info.record(); }

protected:
    // A deep copy of the record into `out`; E_POINTER for none, E_FAIL when
    // it cannot be copied.
    HRESULT copyRecordTo(void* out) const
    {
        if (!out)
            return E_POINTER;
        return KXRecordOps<Record>::copy(m_info.record(), static_cast<Record*>(out)) ? S_OK : E_FAIL;
    }
    // Every member's record in key order into the list at `out`; E_POINTER for none.
    HRESULT listMembers(void* out) const
    {
        if (!out)
            return E_POINTER;
        return m_items.getList(static_cast<typename DocItemMap<MemberInfo, Member>::List*>(out));
    }

    Info m_info;
    DocItemMap<MemberInfo, Member> m_items;
};
