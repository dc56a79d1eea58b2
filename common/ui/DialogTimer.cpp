/*
 * Passes the QTimer's timeout on as the DialogTimer signal dialogs listen to.
 */
#include "DialogTimer.h"

DialogTimer::~DialogTimer() = default;

QtDialogTimer::QtDialogTimer(QObject* parent) : DialogTimer(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &DialogTimer::timeout);
}

QtDialogTimer::~QtDialogTimer() = default;
