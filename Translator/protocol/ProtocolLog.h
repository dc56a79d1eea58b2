#pragma once
#include <QLoggingCategory>

// Diagnostics of the device protocol codec. Frames dropped as malformed are
// traced at debug level, which is off unless QT_LOGGING_RULES enables
// "tarnel.protocol.debug": a noisy network must not flood the log.
Q_DECLARE_LOGGING_CATEGORY(lcProtocol)
