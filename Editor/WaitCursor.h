#pragma once
// The application's wait cursor for the lifetime of the object, for the
// editor's long commands (a form's parameters read, a library written).
// GUI thread only.

#include <QApplication>
#include <QCursor>

class CWaitCursor {
public:
    CWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    Q_DISABLE_COPY(CWaitCursor)
};
