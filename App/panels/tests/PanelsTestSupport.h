#pragma once
// What the tests of the control-panel dialogs share: the whole document in
// this process with its preference store in the test's own documents folder,
// an area that is current, and the host the dialogs get, which records the
// document writes and refuses the ones a test names.

#include "AppDocTestSupport.h"
#include "KXInterfaces.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>

#include <optional>

// The event list the dialogs see: the fixture's overlay, with every Set,
// Insert and Remove recorded as "<op> <type GUID text> <path>" and the
// operations of `refused` ("<op> <type GUID text>") failing before they reach
// the document.
class RecordingEventList final : public ForwardingEventList {
public:
    using ForwardingEventList::ForwardingEventList;

    HRESULT Set(const GUID* type, tagKXSTR* path, const void* in) override;
    HRESULT Insert(const GUID* type, tagKXSTR* path, const void* in, int* index) override;
    HRESULT Remove(const GUID* type, tagKXSTR* path, const void* in) override;

    QStringList writes;
    QSet<QString> refused;

private:
    HRESULT record(const char* op, const GUID* type, tagKXSTR* path);
};

// The editor server as the panel dialogs ask it: its open panel windows are
// the test's list of (caption, path area/panel) pairs; other commands fail.
class PanelEditor final : public IKXEditor {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT Execute(const GUID* command, tagKXSTR* path, LONG size, void* data) override;
    HRESULT Reserved(const GUID*, tagKXSTR*, LONG, void*) override { return E_NOTIMPL; }

    [[nodiscard]] ULONG refs() const { return m_refs.value(); }

    QList<QPair<QString, QString>> openWindows;
    int asked = 0;

private:
    KXRefCount m_refs;
};

// A window request as it was sent: its path, size and bytes, and the text of
// the panel label it carried, read during the call.
struct SentRequest {
    QString path;
    int size = 0;
    QByteArray bytes;
    QString label;
};

// The document object as the main window hands it over: the recording event
// list and the document's client services, whose group writes are recorded
// as their list key's text and refused for the keys in `refused`. It hands
// out `editor` as the editor server and records every notification and
// every window request.
class PanelHost final : public ForwardingServices {
public:
    PanelHost(IKXClientServices* services, RecordingEventList* list) : ForwardingServices(services), m_list(list) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT Get(const GUID* key, tagKXSTR* path, int size, void* data) override;
    HRESULT Set(const GUID* key, tagKXSTR* path, int size, void* data) override;
    HRESULT Notify(const GUID* key, tagKXSTR* path, int size, void* data) override;

    QStringList sets;
    QSet<QString> refused;
    bool withoutEventList = false;
    IKXEditor* editor = nullptr;
    QList<SentRequest> requests;
    // The event GUID text of every notification, in order.
    QStringList notified;

private:
    RecordingEventList* m_list;
};

class PanelFixture : public AppDocFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // One preference of a group, written through the document's own store.
    void storeNumber(const GUID& group, const GUID& key, DWORD value);
    void storeText(const GUID& group, const GUID& key, const QString& text);
    // The stored value as "<type>:<number or text>"; "missing" without it.
    QString stored(const GUID& group, const GUID& key);
    // Access management on (the built-in administrator gets a password) and
    // nobody logged on, the administrator's role in the area holding no
    // right: no right is granted.
    void denyRights();
    // "<label>:<open>:<role>" of the current area's custom control panels,
    // in document order.
    QStringList areaPanels();

    std::optional<RecordingEventList> recordingList;
    std::optional<PanelHost> host;
};
