#pragma once
// What the address service works with, held by the server's dialog. Addresses
// and the mask are 32-bit words in network byte order.

#include "NetworkTables.h"

#include <array>

struct AssignState {
    DWORD ownAddress = 0;
    DWORD mask = 0;
    std::array<BYTE, maxPhysicalAddressBytes> hardware{};
    DWORD router = 0;
    // Set by SetParams alone; the end differs from the start in its last octet only.
    DWORD rangeStart = 0;
    DWORD rangeEnd = 0;
    // The next candidate of the service's address search; 0 begins at the start.
    DWORD cursor = 0;
    BYTE socketMark = 0;
    BYTE timerMark = 1;
    BYTE warningMark = 0;
    // Acknowledged requests since the dialog began or the counter was reset.
    LONG counter = 0;
};
