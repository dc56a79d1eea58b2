/*
 * Defines the logging category that the platform code's messages go under.
 */
#include "PlatformLog.h"

Q_LOGGING_CATEGORY(lcPlatform, "tarnel.platform")
