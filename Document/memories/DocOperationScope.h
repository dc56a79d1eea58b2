#pragma once
// Building the memories of an amplifier asks the registry for the component
// databases and loads the device description for every memory: within one
// document operation (an open, a save, inserting a device or an amplifier)
// the registry file is looked at once, each database asked once and each
// description parsed once, and every memory's engine comes from one factory.
// What changes on disk between operations is seen by the next one.

#include "CMakeInterface.h"
#include "DevDesc.h"
#include "MemEngineAccess.h"
#include "Registry.h"

struct DocOperationScope {
    KXRegistryReadScope registry;
    CMakeInterface::RecordsScope databases;
    DevDescLoadScope descriptions;
    MemEngineScope engines;
};
