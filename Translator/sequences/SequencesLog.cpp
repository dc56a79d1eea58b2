/*
 * Defines the logging category that the sequence code writes warnings to.
 */
#include "SequencesLog.h"

Q_LOGGING_CATEGORY(lcSequences, "tarnel.translator.sequences")
