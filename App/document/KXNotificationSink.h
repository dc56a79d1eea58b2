#pragma once
// The main program's sink on the document's connection point. Every
// notification goes unchanged to the receiver (the main window's notification
// entry), which forwards it to its sub-windows and turns what it reacts to into
// custom events carrying a NotifyData (NotifyEvent.h), handled later from the
// event loop.
//
// Lifetime: made with new; the owner holds the first reference and gives it
// back with Release, after unadvising and after clearing the receiver, so that
// a document that still holds the sink never reaches a receiver that is gone.
// GUI thread only, like every notification of the document.

#include "KXInterfaces.h"
#include "OwnedComObject.h"

class KXNotificationReceiver {
public:
    virtual ~KXNotificationReceiver() = default;
    // The record belongs to the caller: copy what is kept before returning.
    virtual HRESULT documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data) = 0;
};

class KXNotificationSink final : public OwnedComObject<IKXNotificationSink> {
public:
    KXNotificationSink() = default;

    // Not owned; null detaches.
    void setReceiver(KXNotificationReceiver* receiver) { m_receiver = receiver; }

    // The receiver's answer; E_FAIL without a receiver.
    HRESULT Notify(const GUID* event, tagKXSTR* path, int size, const void* data) override;

private:
    ~KXNotificationSink() override = default;

    KXNotificationReceiver* m_receiver = nullptr;
};
