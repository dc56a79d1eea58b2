/*
 * Defines the editor's log category, silent below warnings by default.
 */
#include "EditorLog.h"

Q_LOGGING_CATEGORY(lcEditor, "tarnel.editor", QtWarningMsg)
