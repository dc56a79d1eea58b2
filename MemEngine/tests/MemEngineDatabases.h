#pragma once
// The real databases and the addresses of their descriptors, for the memory
// engine's tests and its benchmark (no test framework here).

#include "KXRecords.h"
#include "KXTables.h"

#include <QString>

#include <vector>

struct Database {
    const char* library;
    const char* clsid;
};

extern const Database kDatabases[29];

QString libraryPath(const char* name);

// A parameter of a component as its descriptor gives it.
struct TableParameter {
    KXPRM_ID id;
    const KXParameterRecord* record;
};

// Every address of a descriptor (first instance and first array index of each
// parameter, plus the last instance, so that the instance arithmetic is seen).
std::vector<TableParameter> tableParameters(WORD cpt, const KXComponentDescriptor* d);
