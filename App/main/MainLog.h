#pragma once
// Diagnostics of the main program's window and entry (category "tarnel.main").
// Never log a password or a user's record.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMain)
