/*
 * Copies a Qt key event into the record for accelerators.
 */
#include "AccelKeyRecord.h"

#include "GuidPath.h"

#include <QKeyEvent>

void fillAccelKey(const QKeyEvent& event, KXAccelKey& key)
{
    key.record()->key = event.key();
    // The euro sign, 0x20AC, gives 0xAC.
    key.record()->ascii = event.text().isEmpty() ? 0 : LONG(event.text().at(0).unicode() & 0xFF);
    key.record()->state = LONG(event.modifiers().toInt());
    key.record()->text = toWideString(event.text());
}
