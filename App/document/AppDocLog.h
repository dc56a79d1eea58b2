#pragma once
// Diagnostics of the main program's document side (category
// "tarnel.app.document"). Never log a password or a user's record.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAppDocument)
