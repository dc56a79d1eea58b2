#pragma once
// The document's IKXClientServices: keyed reads and writes, notifications
// raised for a client, and the received-data road into the document.

#include "DocInner.h"
#include "KXInterfaces.h"

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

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
    // One keyed call as the key table hands it to a handler.
    struct Call {
        KXDoc& doc;
        const GUID& key;
        tagKXSTR* path;
        int size;
        void* data;
    };
    using Handler = HRESULT (KXClientServices::*)(Call&);
    struct KeyRule;
    static const std::vector<KeyRule>& keyRules();
    static const KeyRule* keyRule(const GUID& key);
    static bool isOneWord(const Call& c) { return c.size == int(kxDwordRecordSize) && c.data; }

    HRESULT getNextGlobalLink(Call& c);
    HRESULT getServer(Call& c);
    HRESULT getWorkingSetupFolder(Call& c);
    HRESULT getProjectPath(Call& c);
    HRESULT getModified(Call& c);
    HRESULT getOpenFailure(Call& c);
    HRESULT getOpenNotice(Call& c);
    // The auto-login text and the log setup, read through the core.
    HRESULT getCoreRecord(Call& c);
    HRESULT getPreference(Call& c);
    HRESULT getPreferences(Call& c);
    HRESULT getClock(Call& c);
    HRESULT setNextGlobalLink(Call& c);
    // Save and open of a project folder; an open's failure is kept for getOpenFailure.
    HRESULT setProject(Call& c);
    // The auto-login text and the log setup, written with the event list's rules.
    HRESULT setCoreRecord(Call& c);
    // A keyed write of one preference or a list of them, announced with the
    // store's change.
    HRESULT setPreference(Call& c);
    HRESULT setClock(Call& c);
    HRESULT notifyDeviceStatus(Call& c);
    HRESULT notifyAmpValue(Call& c);

    // A write with the event list's rules, from a record of `size` bytes.
    HRESULT setAsEventList(const GUID& key, tagKXSTR* path, int size, const void* data);

    // The next number for a global link of the document; starts at 1.
    std::atomic<LONG> m_nextGlobalLink{1};
    std::unique_ptr<PostObj> m_postObj;
    // Why the last open failed; empty after one that succeeded.
    QString m_openFailure;
    // What the last open that succeeded has to tell; empty otherwise.
    QString m_openNotice;
};
