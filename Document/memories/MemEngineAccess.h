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
