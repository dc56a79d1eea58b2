#pragma once
// Diagnostics of the graph plug-in (category "tarnel.graphs").
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcGraphs)
