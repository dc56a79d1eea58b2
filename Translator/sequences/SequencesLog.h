#pragma once
#include <QLoggingCategory>

// The device sequences.
Q_DECLARE_LOGGING_CATEGORY(lcSequences)
