#pragma once
// What every document test shares, whichever document it drives: a recording
// sink and a fixture that gives each test its own registry file and documents
// folder, registers the server doubles there and holds the document's
// interfaces. How the document is made is the deriving fixture's business.

#include "ComConnection.h"
#include "DocPath.h"
#include "KXInterfaces.h"
#include "ServerDouble.h"

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// The registry text of a GUID.
QString text(const GUID& guid);

// An entry point of a module that the process has already loaded (through the
// registry, as a host loads it); null when the module is not loaded, so a test
// never loads a second copy by path.
void* loadedEntryPoint(const char* modulePath, const char* name);
template <class F>
F loadedEntryPoint(const char* modulePath, const char* name)
{
    return reinterpret_cast<F>(loadedEntryPoint(modulePath, name));
}

struct Note {
    QString event;
    QString path;
    bool pathIsNull = false;
    int size = 0;
    const void* dataPointer = nullptr;
    QByteArray data; // the first `size` bytes when data was given
};

// A sink owned by the test; Release never deletes it, so the test can check
// that every reference it handed out came back.
class RecordingSink final : public IKXNotificationSink {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT Notify(const GUID* event, tagKXSTR* path, int size, const void* data) override;

    [[nodiscard]] ULONG refs() const { return m_refs.value(); }
    [[nodiscard]] QStringList events() const;

    QList<Note> notes;
    std::function<void(const Note&)> onNotify;
    HRESULT result = S_OK;

private:
    KXRefCount m_refs;
};

// ---- the fixture ------------------------------------------------------------------------------

class DocServerFixture : public ::testing::Test {
protected:
    enum class Servers { None, Translator, Both };

    void SetUp() override;
    void TearDown() override;

    void registerServer(const QString& library);
    // Registers the server doubles into this test's registry.
    void registerServers(Servers servers);
    // Asks the new document for its interfaces and advises sink1 and sink2 in
    // that order; `document` is the document's IKXInitialize, adopted.
    void openDocument(IKXInitialize* document);
    // Unadvises the sinks, uninitialises and releases every interface held.
    virtual void releaseDocument();
    // The document's IServerDouble probe of a server, through its client services.
    KXComPtr<IServerDouble> serverDouble(const GUID& key);

    // A write transaction around one call.
    HRESULT setInWrite(const GUID& type, const QString& path, const void* record);

    QTemporaryDir dir;
    QString documents;

    KXComPtr<IKXInitialize> init;
    KXComPtr<IKXEventList> list;
    KXComPtr<IKXClientServices> services;
    KXComPtr<IConnectionPoint> point;
    RecordingSink sink1;
    RecordingSink sink2;
    QList<DWORD> cookies;
};
