/*
 * Holds the category's one definition; logging filter rules match its name.
 */
#include "AppDocLog.h"

Q_LOGGING_CATEGORY(lcAppDocument, "tarnel.app.document")
