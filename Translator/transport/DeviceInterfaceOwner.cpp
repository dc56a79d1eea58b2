/*
 * Defines the destructor out of line, which gives the vtable one home.
 */
#include "DeviceInterfaceOwner.h"

DeviceInterfaceOwner::~DeviceInterfaceOwner() = default;
