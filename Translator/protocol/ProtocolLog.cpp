#include "ProtocolLog.h"

Q_LOGGING_CATEGORY(lcProtocol, "tarnel.protocol", QtInfoMsg)
