#pragma once
// Diagnostics of the widget framework (category "tarnel.widgets").
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcWidgets)
