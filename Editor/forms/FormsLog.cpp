#include "FormsLog.h"

Q_LOGGING_CATEGORY(lcEditorForms, "tarnel.editor.forms", QtWarningMsg)
