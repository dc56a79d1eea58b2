#pragma once
#include <QLoggingCategory>

// The Translator's file work: firmware packages, alert texts, event logs and
// the device-side data files.
Q_DECLARE_LOGGING_CATEGORY(lcFiles)
