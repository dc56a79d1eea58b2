/*
 * Translates between protocol numbers and the program's own codes through two constant tables, one
 * read by position and one searched by class and sub-class. Both lookups keep no state and answer
 * -1 for no entry; zero is a valid result of either, so callers must compare with -1.
 */
#include "DeviceMessageCodes.h"

#include <iterator>

namespace {

constexpr int kCommandTable[] = {0x8010, 0x8012, 0x8000, 0x0000, 0x8002, 0x8020};

constexpr int kNone = -1;
constexpr quint16 kAnySubClass = 0xFFFF;

struct MessageCodes {
    quint16 commandClass;
    quint16 subClass;
    int reply;
    int unasked;
};

// The last two columns are the reply and the unasked code: 0x00/0x06 gives 5 as a reply, 26
// unasked. Class 0xF1 gives 11 or 33 whatever its sub-class.
constexpr MessageCodes kMessageCodes[] = {
    {0x00, 0x00, 0, kNone},  {0x00, 0x01, 1, kNone},  {0x00, 0x02, 2, kNone},  {0x00, 0x03, 6, kNone},
    {0x00, 0x04, 7, kNone},  {0x00, 0x05, 4, kNone},  {0x00, 0x06, 5, 26},     {0x00, 0x07, 3, 27},
    {0x01, 0x00, 24, 30},    {0x01, 0x10, 21, kNone}, {0x01, 0x11, 22, kNone}, {0x01, 0x12, 23, kNone},
    {0x01, 0x18, 18, kNone}, {0x01, 0x19, 19, kNone}, {0x01, 0x1A, 20, kNone}, {0x01, 0x20, 17, 32},
    {0x02, 0x00, 13, kNone}, {0x02, 0x01, 14, kNone}, {0x02, 0x02, 15, kNone}, {0x02, 0x04, 12, kNone},
    {0x03, 0x00, 16, kNone}, {0xE0, 0x11, kNone, 31}, {0xE0, 0x20, 25, kNone}, {0xF0, 0x01, 8, 28},
    {0xF0, 0x02, kNone, 29}, {0xF0, 0x04, 10, kNone}, {0xF0, 0x05, 9, kNone},  {0xF1, kAnySubClass, 11, 33},
};

} // namespace

int commandCode(int index)
{
    if (index < 0 || index >= int(std::size(kCommandTable)))
        return kNone;
    return kCommandTable[index];
}

int messageCode(quint16 commandClass, quint16 subClass, bool reply)
{
    for (const MessageCodes& codes : kMessageCodes) {
        if (codes.commandClass == commandClass && (codes.subClass == kAnySubClass || codes.subClass == subClass)) {
            // The first matching row decides, even when its column holds kNone: 0x00/0x00 unasked
            // ends here with -1.
            return reply ? codes.reply : codes.unasked;
        }
    }
    return kNone;
}
