/*
 * Defines the logging category that the header declares for its includers.
 */
#include "CommonLog.h"

Q_LOGGING_CATEGORY(lcCommon, "tarnel.common")
