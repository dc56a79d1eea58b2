#pragma once
// Doubles the editor tests share: a host document that records every call the
// editor server makes on it, and a stream whose answers a test chooses. Both
// are owned by the test; Release never deletes them, so a test can check that
// every reference it handed out came back.

#include "ComConnection.h"
#include "ComStreams.h"
#include "KXInterfaces.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// The registry text of a GUID.
QString guidText(const GUID& guid);

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

// The Translator as the host hands it out: records each command as
// "Query|Request {command} path size first-word" and answers `result`.
class RecordingTranslator final : public IKXTrans {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT Configure(const GUID*, tagKXSTR*, int, void*) override { return E_NOTIMPL; }
    HRESULT Query(const GUID* command, tagKXSTR* path, int size, void* data) override;
    HRESULT Request(const GUID* command, tagKXSTR* path, int size, void* data) override;

    [[nodiscard]] ULONG refs() const { return m_refs.value(); }

    HRESULT result = S_OK;
    QStringList calls;

private:
    HRESULT record(const char* what, const GUID* command, tagKXSTR* path, int size, const void* data);

    KXRefCount m_refs;
};

class RecordingHost final : public IKXEventList,
                            public IKXClientServices,
                            public IConnectionPointContainer,
                            public IConnectionPoint {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }

    // IKXEventList: each call is recorded as one entry of `calls`, for example
    // "Begin1", "Get {type} path", "Insert {type} path index", "End".
    HRESULT BeginUpdate(int mode) override;
    HRESULT EndUpdate() override;
    HRESULT Get(const GUID* type, tagKXSTR* path, void* out) override;
    HRESULT GetList(const GUID* type, tagKXSTR* path, void* out) override;
    HRESULT Set(const GUID* type, tagKXSTR* path, const void* in) override;
    HRESULT SetParams(const GUID* type, tagKXSTR* path, void* data) override;
    HRESULT Insert(const GUID* type, tagKXSTR* path, const void* in, int* index) override;
    HRESULT Remove(const GUID* type, tagKXSTR* path, const void* in) override;

    // IKXClientServices: keyed values from `texts` (string records), the
    // preference key from `preferences` (text values by kind) and the two
    // preference lists from `preferenceLists` (numbers by kind); anything else
    // fails. Set of the preference key stores a text value.
    HRESULT Get(const GUID* key, tagKXSTR* path, int size, void* data) override;
    HRESULT Set(const GUID* key, tagKXSTR* path, int size, void* data) override;
    HRESULT Notify(const GUID* key, tagKXSTR* path, int size, void* data) override;
    HRESULT PostReceived(const GUID* type, tagKXSTR* path, int size, void* data) override;

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

    HRESULT GetConnectionInterface(IID* pIID) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
    HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
    HRESULT Unadvise(DWORD dwCookie) override;
    HRESULT EnumConnections(IEnumConnections** ppEnum) override;

    [[nodiscard]] ULONG refs() const { return m_refs.value(); }
    [[nodiscard]] bool advised() const { return m_sink != nullptr; }

    // What the host offers and answers.
    bool offerEventList = true;
    bool offerServices = true;
    HRESULT beginResult = S_OK;
    HRESULT getResult = S_OK;
    QMap<QString, QString> texts;
    QMap<QString, QString> preferences;
    QMap<QString, QMap<QString, DWORD>> preferenceLists;
    // A preference of a number type, by kind.
    QMap<QString, DWORD> numberPreferences;
    // Handed out under the Translator key when set.
    RecordingTranslator* translator = nullptr;
    // Answers the event list's Get in place of getResult when set; it may
    // fill the record area.
    std::function<HRESULT(const GUID& type, const QString& path, void* out)> onGet;
    // The same for GetList.
    std::function<HRESULT(const GUID& type, const QString& path, void* out)> onGetList;
    // The record area of each Set, and a copy of each SetParams batch's
    // items, in call order.
    QList<QByteArray> setRecords;
    // The record area of each Remove that passes one, in call order.
    QList<QByteArray> removeRecords;
    QList<QByteArray> batches;
    // "{key} path size" of each broadcast through Notify, and its record.
    QStringList notifications;
    QList<QByteArray> notifyRecords;

    QStringList calls;

private:
    HRESULT record(const QString& what, const GUID* type, tagKXSTR* path, const QString& extra = QString());

    KXRefCount m_refs;
    IUnknown* m_sink = nullptr;
};

class ScriptedStream final : public IStream {
public:
    explicit ScriptedStream(const QByteArray& bytes = QByteArray()) : data(bytes) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }

    // Reads hand out the bytes from the current position; a request past the
    // end is recorded in `overreads` and served only up to the end.
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

    [[nodiscard]] ULONG refs() const { return m_refs.value(); }

    QByteArray data;
    HRESULT statResult = S_OK;
    HRESULT readResult = S_OK;
    HRESULT writeResult = S_OK;
    // Accept only this many bytes of a write (negative: all).
    int writeLimit = -1;
    int overreads = 0;

private:
    KXRefCount m_refs;
    int m_position = 0;
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
