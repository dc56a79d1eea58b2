/*
 * Formats a printf-style message into a fixed buffer, cutting it at 511 bytes, and logs it at
 * debug level.
 */
#include "Trace.h"

#include <QLoggingCategory>

#include <cstdarg>
#include <cstdio>

Q_LOGGING_CATEGORY(lcTrace, "tarnel.trace", QtWarningMsg)

void KXTrace(const char* format, ...)
{
    // Tested first so that a disabled category costs no formatting.
    if (!lcTrace().isDebugEnabled())
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    qCDebug(lcTrace).noquote() << QString::fromLocal8Bit(text).trimmed();
}
