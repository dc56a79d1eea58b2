#pragma once
#include <QLoggingCategory>

// Diagnostics of the device transport. Traffic dropped on purpose (a frame
// from an address that does not own its hardware address, a full receive
// queue) is traced at debug level, which is off unless QT_LOGGING_RULES
// enables "tarnel.transport.debug": a noisy network must not flood the log.
Q_DECLARE_LOGGING_CATEGORY(lcTransport)
