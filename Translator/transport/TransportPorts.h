#pragma once
#include <QtGlobal>

// The device protocol's ports. Both can be given explicitly so that tests run
// side by side on loopback, each on ports of its own.
constexpr quint16 kDevicePort = 12302;   // every device listens here, TCP and UDP
constexpr quint16 kLocalUdpPort = 12303; // the Translator's shared UDP socket
