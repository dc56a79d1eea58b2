#pragma once
// Diagnostics of the speaker-processor library conversion (category
// "tarnel.app.library").
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLibrary)
