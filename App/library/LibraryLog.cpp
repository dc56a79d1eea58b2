/*
 * Defines in one place the logging category that the header declares.
 */
#include "LibraryLog.h"

Q_LOGGING_CATEGORY(lcLibrary, "tarnel.app.library")
