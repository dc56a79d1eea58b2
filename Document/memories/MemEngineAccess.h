#pragma once
// How the document makes a memory engine and talks to it for the few calls
// that both the memories and the database discovery make. The engine is the
// in-process class of KXMemEngine.h (contract: docs/memory-engine.md).

#include "KXMemEngine.h"
#include "KXRecords.h"

#include <QString>

class IKXClientServices;
class IKXEventList;

// A new engine asked for IKXInitialize, then for its engine interface; null
// when either fails. With `initialise` its Initialize is called with `host`
// (which may be null). The engine keeps no reference on the host.
KXComPtr<IKXMemEngine> newMemoryEngine(IUnknown* host, bool initialise);

// While one lives on a thread, newMemoryEngine on that thread finds the
// engine's class once and makes every later engine through the factory it
// gave then, instead of asking the registry and the library folder for each
// memory. Made around one document operation (an open makes an engine for
// every memory of every amplifier). The first engine made stays alive with
// the scope, so that the library whose factory it holds stays in use. Scopes
// nest.
class MemEngineScope {
public:
    MemEngineScope();
    ~MemEngineScope();
    MemEngineScope(const MemEngineScope&) = delete;
    MemEngineScope& operator=(const MemEngineScope&) = delete;
};

// Engine set of the memory type: the path (may be empty) and the flag. The
// engine's answer is returned; callers do not look at it.
HRESULT setMemoryType(IKXMemEngine* engine, const QString& path, DWORD flag);

// A zeroed record area with a 32-bit number in its first field: the key area
// of the engine's keyed lists and gets.
KXRecordArea numberArea(DWORD number);

// The document's client services and event list from its identity; false,
// both empty, when either is missing (a null host has neither).
bool documentInterfaces(IUnknown* host, KXComPtr<IKXClientServices>& services, KXComPtr<IKXEventList>& events);

// The working setup folder that the client services hand out (ending in "/");
// empty when they have none.
[[nodiscard]] QString workingSetupFolder(IKXClientServices* services);

// The text read as an unsigned decimal number; 0 when it is none.
[[nodiscard]] DWORD pathNumber(const QString& text);
