#pragma once
// Reading what a drag between the program's lists carries. The lists put
// their rows' texts under a format name of their own as 8-bit text
// (MyListView.h); a receiver asks for exactly that name. GUI thread.

#include <QString>

class QDropEvent;

// When the event carries non-empty data under `format`, accepts the event,
// sets text to the data read as 8-bit text and returns true; otherwise
// returns false and leaves text and the event alone.
bool decodeDropText(const QString& format, QDropEvent* event, QString& text);
