#include "ManagerLog.h"

Q_LOGGING_CATEGORY(lcManager, "tarnel.translator.manager")
