/*
 * Defines the declared logging category; exactly one source may do so.
 */
#include "GraphsLog.h"

Q_LOGGING_CATEGORY(lcGraphs, "tarnel.graphs")
