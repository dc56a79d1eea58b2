/*
 * Holds the single definition behind the category declared in the header.
 */
#include "TreeLog.h"

Q_LOGGING_CATEGORY(lcTree, "tarnel.app.tree")
