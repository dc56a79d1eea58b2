/*
 * Defines the transport's log category, enabled from info level upward by default.
 */
#include "TransportLog.h"

Q_LOGGING_CATEGORY(lcTransport, "tarnel.transport", QtInfoMsg)
