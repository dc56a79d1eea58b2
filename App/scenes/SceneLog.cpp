/*
 * Defines the logging category that the scene dialogs' warnings go to.
 */
#include "SceneLog.h"

Q_LOGGING_CATEGORY(lcScenes, "tarnel.app.scenes")
