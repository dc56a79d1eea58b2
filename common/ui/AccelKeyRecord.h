#pragma once
// The key record a window hands the main window's accelerators for a key
// pressed in it: the key code, the low byte of the typed character (0
// without text), the modifiers and the typed text.

#include "KXInfo.h"

class QKeyEvent;

void fillAccelKey(const QKeyEvent& event, KXAccelKey& key);

// Offers the record of event to offer(record, taken), which sets taken when
// an accelerator takes the key (a window's accelKeyPressed signal, connected
// directly); the answer is taken.
template <class Offer>
bool offerAccelKey(const QKeyEvent& event, Offer&& offer)
{
    KXAccelKey key;
    fillAccelKey(event, key);
    bool taken = false;
    offer(key.record(), taken);
    return taken;
}
