#pragma once
// Diagnostics of the tree window's project model (category "tarnel.app.tree").
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTree)
