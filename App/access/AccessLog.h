#pragma once
// Diagnostics of access management (category "tarnel.app.access"). Never log
// a password, a user or role record, or the auto log-on text.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAccess)
