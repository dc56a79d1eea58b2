#pragma once
// The project's log setup record as the log windows read and write it: one
// keyed get or set of the document's client services, and the right a user
// needs to change it. The event log window keeps its filter in the record;
// the log setup dialog edits the rest. GUI thread.

#include "DocQueries.h"
#include "KXInfo.h"
#include "KXInterfaces.h"

// The right a user needs to change the log setup and to fetch the devices'
// logs.
inline constexpr AccessRights logSetupRight = 0x1;

// Fills setup with the stored record; false without services or when the
// document refuses.
[[nodiscard]] bool readLogSetup(IKXClientServices* services, KXLogSetup& setup);
// Stores the record (the document copies it); false without services or when
// the document refuses.
bool writeLogSetup(IKXClientServices* services, tagKXLOGSETUP& setup);
// Whether the logged-on user may change the log setup.
[[nodiscard]] bool mayChangeLogSetup(const KXComPtr<IKXEventList>& list);
