#pragma once
// The document's IKXClientServices: keyed reads and writes, notifications
// raised for a client, and the received-data road into the document.

#include "DocInner.h"
#include "KXInterfaces.h"

#include <atomic>
#include <memory>

class KXEventList;
class PostObj;

class KXClientServices final : public DocInner<IKXClientServices> {
public:
    explicit KXClientServices(KXDoc* doc);
    ~KXClientServices() override;

    HRESULT Get(const GUID* key, tagKXSTR* path, int size, void* data) override;
    HRESULT Set(const GUID* key, tagKXSTR* path, int size, void* data) override;
    HRESULT Notify(const GUID* key, tagKXSTR* path, int size, void* data) override;
    // Needs a QCoreApplication: the record travels as an event sent to PostObj.
    HRESULT PostReceived(const GUID* type, tagKXSTR* path, int size, void* data) override;

    // The document's event list; null once the document is gone.
    [[nodiscard]] KXEventList* eventList() const;

private:
    // A write with the event list's rules, from a record of `size` bytes.
    HRESULT setAsEventList(const GUID& key, tagKXSTR* path, int size, const void* data);
    // A keyed write of one preference or a list of them, announced with the
    // store's change.
    HRESULT setPreference(const GUID& key, tagKXSTR* path, void* data);

    // The next number for a global link of the document; starts at 1.
    std::atomic<LONG> m_nextGlobalLink{1};
    std::unique_ptr<PostObj> m_postObj;
};
