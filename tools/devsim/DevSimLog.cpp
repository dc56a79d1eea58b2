/*
 * Defines the simulator's log category, with debug messages off by default.
 */
#include "DevSimLog.h"

Q_LOGGING_CATEGORY(lcDevsim, "tarnel.devsim", QtInfoMsg)
