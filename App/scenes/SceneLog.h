#pragma once
// Diagnostics of the scene dialogs (category "tarnel.app.scenes").
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcScenes)
