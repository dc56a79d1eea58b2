#pragma once
#include <QLoggingCategory>

// The Translator manager, its device managers, sequencers and meters.
Q_DECLARE_LOGGING_CATEGORY(lcManager)
