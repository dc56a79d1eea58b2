#pragma once
// The size of the record that travels with each change notification.

#include "WinTypes.h"

// The byte count announced with a change GUID: the sizeof constant of the
// record the change carries; 0 (no data) for a GUID the table doesn't know.
[[nodiscard]] int recordSize(const GUID& change);
