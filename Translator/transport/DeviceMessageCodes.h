#pragma once
#include <QtGlobal>

// The command table of the send operations: index 0 0x8010 (reads),
// 1 0x8012, 2 0x8000 (changes), 3 0x0000 (changes without an answer),
// 4 0x8002, 5 0x8020. -1 for an index outside the table.
[[nodiscard]] int commandCode(int index);

// The message code under which a device's reply (reply true) or unasked
// message of the given class and sub-class reaches its sequence; -1 when the
// combination is dropped.
[[nodiscard]] int messageCode(quint16 commandClass, quint16 subClass, bool reply);
