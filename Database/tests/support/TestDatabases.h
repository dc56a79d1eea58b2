#pragma once
// The 31 component and card databases the build makes, as the tests and the
// memory engine's benchmark meet them, and their registration into a registry
// of the caller's own. No test framework here: the benchmark links it too.

#include <QString>
#include <QStringList>

struct TestDatabase {
    const char* library; // the library's base name, also its registered type
    const char* clsid;
    const char* key;  // "Components" or "Cards"
    const char* type; // the type name its records carry
};

extern const TestDatabase kTestDatabases[31];

// The library file of a server built into the build's library folder.
QString testLibraryPath(const char* name);

// Runs `program` with `args` in this process's environment and waits for it;
// its exit code, or -1 when it could not start or did not finish normally.
int runProgram(const char* program, const QStringList& args);
// runProgram with the build's regsvr. A registration into the registry file
// TARNEL_REGISTRY names, from the same registry, by the same regsvr, of the
// same libraries, runs once per build: later ones write what the first left.
int runRegsvr(const QStringList& args);

// Registers the servers named in `servers` (library base names, such as
// "KXMemEngine") and every database into the registry file TARNEL_REGISTRY
// names. False when regsvr fails.
[[nodiscard]] bool registerTestDatabases(const QStringList& servers = {});
