/*
 * Defines the category once; the dialogs' sources share it through the header.
 */
#include "UtilityDialogsLog.h"

Q_LOGGING_CATEGORY(lcUtilityDialogs, "tarnel.app.utility")
