#pragma once
// What the tests of the control-panel dialogs share: the whole document in
// this process with its preference store in the test's own documents folder,
// an area that is current, and the host the dialogs get, which records the
// document writes and refuses the ones a test names.

#include "AppDocTestSupport.h"
#include "KXInterfaces.h"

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

// The document object as the main window hands it over: the recording event
// list and the document's client services, whose group writes are recorded
// as their list key's text and refused for the keys in `refused`.
class PanelHost final : public ForwardingServices {
public:
    PanelHost(IKXClientServices* services, RecordingEventList* list) : ForwardingServices(services), m_list(list) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT Set(const GUID* key, tagKXSTR* path, int size, void* data) override;

    QStringList sets;
    QSet<QString> refused;
    bool withoutEventList = false;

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

    std::optional<RecordingEventList> recordingList;
    std::optional<PanelHost> host;
};
