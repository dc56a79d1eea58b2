#pragma once
// The text forms of a link member inside the document. The flag bits and the
// range record are the memory engine's, which the document talks to.

#include "GuidPath.h"
#include "KXLinkRecords.h"
#include "KXRecords.h"

#include <QString>

// The member path of a link member, nine parts: device and amplifier GUID
// texts (upper case, as guidToString gives them), the memory number and the
// six numbers of the address.
QString linkItemToPath(const tagKXLINK_ITEM& item);

// Whether a link's flags have the aspects a mask asks for: ApplySwitch4 asks
// for Switch4, ApplyOn for On, both for both; a mask with neither matches
// nothing.
[[nodiscard]] bool linkAspectsMatch(DWORD mask, DWORD flags);

// The range of a link: the lowest lower and the highest upper limit of the
// parameters added. The values are copied as they are, so a text value's
// string stays the added record's: keep the records until the range is sent.
class LinkRange {
public:
    explicit LinkRange(DWORD link);
    // A member whose parameter cannot be read must not be added: its zeroed
    // untyped values would pin the range, since values of other types never
    // replace them.
    void add(const tagKXPRM& parameter);
    [[nodiscard]] const tagKXLINK_RANGE& record() const { return m_range; }

private:
    tagKXLINK_RANGE m_range{};
    bool m_empty = true;
};
