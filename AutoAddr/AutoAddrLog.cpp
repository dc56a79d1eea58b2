#include "AutoAddrLog.h"

Q_LOGGING_CATEGORY(lcAutoAddr, "tarnel.autoaddr", QtWarningMsg)
