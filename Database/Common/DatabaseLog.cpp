/*
 * Defines the logging category that the database objects' warnings go to.
 */
#include "DatabaseLog.h"

Q_LOGGING_CATEGORY(lcDatabase, "tarnel.database")
