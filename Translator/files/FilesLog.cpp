#include "FilesLog.h"

Q_LOGGING_CATEGORY(lcFiles, "tarnel.translator.files")
