#pragma once
// Diagnostics of the device utility dialogs (category "tarnel.app.utility").
// Never log a password.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcUtilityDialogs)
