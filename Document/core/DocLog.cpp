/*
 * Defines the logging category that the document's warnings are written to.
 */
#include "DocLog.h"

Q_LOGGING_CATEGORY(lcDoc, "tarnel.doc")
