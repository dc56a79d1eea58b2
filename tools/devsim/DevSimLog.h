#pragma once
#include <QLoggingCategory>

// Diagnostics of the device simulator; every deviation it finds in what the
// suite sends is also logged here at warning level.
Q_DECLARE_LOGGING_CATEGORY(lcDevsim)
