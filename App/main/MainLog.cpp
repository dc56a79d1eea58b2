#include "MainLog.h"

Q_LOGGING_CATEGORY(lcMain, "tarnel.main")
