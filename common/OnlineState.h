#pragma once
// A device's online state: the value the document keeps for each device and
// amplifier in its device-state record, which the Translator writes as it
// finds devices and takes them online. The main window's overall state is the
// highest of its devices'.

enum class OnlineState : int {
    // Not connected: a device of the project that was not found.
    Lost = 0,
    // Connected and offline.
    Offline = 1,
    // Online, monitoring the device without synchronising it.
    Monitor = 2,
    // Online and synchronised.
    Online = 3,
};

// Whether a device-state value is one of the four states; others count for
// nothing where states are compared.
[[nodiscard]] constexpr bool isOnlineStateValue(long value)
{
    return value >= long(OnlineState::Lost) && value <= long(OnlineState::Online);
}

// The state of a device-state value; a value outside the four is Lost, as a
// value that cannot be read.
[[nodiscard]] constexpr OnlineState onlineStateOf(long value)
{
    return isOnlineStateValue(value) ? OnlineState(int(value)) : OnlineState::Lost;
}

// Online or monitoring: what the program calls "Online(Monitor)".
[[nodiscard]] constexpr bool isOnlineOrMonitoring(OnlineState state)
{
    return state == OnlineState::Monitor || state == OnlineState::Online;
}
