#pragma once
// One application preference as the document hands it out: the keyed get of
// DocGuid::AppPreference through the client services, with the kind asked for
// in the record. Any thread the services may be called on.

#include "KXInfo.h"
#include "KXInterfaces.h"

// Fills preference with the kind's record; false when there are no services
// or the document refuses. The holder owns a text value.
[[nodiscard]] bool readAppPreference(IKXClientServices* services, const GUID& kind,
                                     KXInfoOf<tagKXPREFERENCE>& preference);
