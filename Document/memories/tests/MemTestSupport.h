#pragma once
// What the memory tests share: the real component databases (and, when asked,
// the real memory engine) registered into a registry file of the test's own,
// the fixture device descriptions, and a host that answers the two document
// interfaces a memory of the project asks for.

#include "ComBase.h"
#include "KXInterfaces.h"
#include "TestDatabases.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

// Points TARNEL_REGISTRY into `dir` and registers the databases there (and
// the memory engine with `withEngine`); TARNEL_APPDIR points at the fixtures,
// whose "Devices" folder holds the test descriptions. Fails the test when
// registration fails.
void registerTestServers(const QTemporaryDir& dir, bool withEngine);

// The registry entry of the RLQ test database, which cases withdraw or give
// another type to show that a change behind the kept records is seen.
std::u16string rlqDatabaseEntry();
// Registers `type` as that database's type.
void setRlqDatabaseType(const std::u16string& type);

// A host for memories of the project: its client services hand out the data
// folder, its event list knows no folder index (every path part stays). Owned
// by the test; Release never deletes it.
class MemHost final : public IKXClientServices, public IKXEventList {
public:
    explicit MemHost(QString dataFolder) : m_dataFolder(std::move(dataFolder)) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }

    HRESULT Get(const GUID* key, tagKXSTR* path, int size, void* data) override;
    HRESULT Set(const GUID*, tagKXSTR*, int, void*) override { return E_FAIL; }
    HRESULT Notify(const GUID*, tagKXSTR*, int, void*) override { return S_OK; }
    HRESULT PostReceived(const GUID*, tagKXSTR*, int, void*) override { return E_FAIL; }

    HRESULT BeginUpdate(int) override { return S_OK; }
    HRESULT EndUpdate() override { return S_OK; }
    HRESULT Get(const GUID*, tagKXSTR*, void*) override { return E_FAIL; }
    HRESULT GetList(const GUID*, tagKXSTR*, void*) override { return E_FAIL; }
    HRESULT Set(const GUID*, tagKXSTR*, const void*) override { return E_FAIL; }
    HRESULT SetParams(const GUID*, tagKXSTR*, void*) override { return E_FAIL; }
    HRESULT Insert(const GUID*, tagKXSTR*, const void*, int*) override { return E_FAIL; }
    HRESULT Remove(const GUID*, tagKXSTR*, const void*) override { return E_FAIL; }

    [[nodiscard]] ULONG refs() const { return m_refs.value(); }
    [[nodiscard]] IUnknown* unknown() { return static_cast<IKXClientServices*>(this); }

private:
    QString m_dataFolder;
    KXRefCount m_refs;
};
