#pragma once
// The main window's intake of the document's notifications: which of them
// become the window's own events (MainEvents.h), with what data, and which
// are refused for a wrong size. The events are posted, so that the window
// handles them after the document's call has ended. GUI thread.

#include "KXInterfaces.h"

class QObject;

enum class IntakeResult {
    // Posted, or none of the window's business.
    Taken,
    // Refused for a wrong record size; nothing was posted.
    WrongSize,
    // The editor server asks the program to quit: the window closes now.
    Quit,
};

// Posts the event a notification becomes to receiver.
IntakeResult takeNotification(QObject* receiver, const GUID* event, tagKXSTR* path, int size, const void* data);
