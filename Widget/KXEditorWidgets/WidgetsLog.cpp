/*
 * Defines the one category object that the header's users share.
 */
#include "WidgetsLog.h"

Q_LOGGING_CATEGORY(lcWidgets, "tarnel.widgets")
