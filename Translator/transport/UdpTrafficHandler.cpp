/*
 * Gives the interface its one out-of-line function, the virtual destructor.
 */
#include "UdpTrafficHandler.h"

UdpTrafficHandler::~UdpTrafficHandler() = default;
