#pragma once
// Diagnostics of the shared record model (category "tarnel.common"). Never log
// a password or the payload of a scrambled file.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCommon)
