#pragma once
// The text forms of a link member inside the document. The flag bits and the
// range record are the memory engine's, which the document talks to.

#include "KXLinkRecords.h"
#include "KXRecords.h"

#include <QString>

// The six numbers of the address in decimal: "cpt/elm/x/y/prm/index".
QString prmIdToString(const KXPRM_ID& id);
// The member path of a link member, nine parts: device and amplifier GUID
// texts (upper case, as guidToString gives them), the memory number and the
// six numbers of the address.
QString linkItemToPath(const tagKXLINK_ITEM& item);
