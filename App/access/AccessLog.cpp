/*
 * Defines the access log category, with debug messages off by default.
 */
#include "AccessLog.h"

Q_LOGGING_CATEGORY(lcAccess, "tarnel.app.access", QtInfoMsg)
