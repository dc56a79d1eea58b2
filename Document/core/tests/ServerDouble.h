#pragma once
// A stand-in for the Translator and the editor server (one source, built once
// per class): it is created by the document by class id, initialises with the
// document as host the way the real servers do (takes its services, advises a
// sink) and records what it sees for the tests.

#include "ComBase.h"

#include <QStringList>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
class IServerDouble : public IUnknown {
public:
    virtual LONG initializeCalls() = 0;
    virtual LONG uninitializeCalls() = 0;
    // Whether Initialize found the document's client services, event list and
    // connection point.
    virtual bool hasHostServices() = 0;
    // Every notification the double's sink received, as "EVENT|path|size".
    virtual QStringList notifications() = 0;
    // What its IPersistStream::IsDirty answers.
    virtual void setDirty(bool dirty) = 0;
    // Objects of this double's library alive now.
    virtual LONG liveObjects() = 0;
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
KX_DECLARE_INTERFACE_ID(IServerDouble, 0x6E0C51A7, 0x2B94, 0x4D3E, 0x8F, 0x10, 0x57, 0xA2, 0x3C, 0x9D, 0x41, 0xB8);
