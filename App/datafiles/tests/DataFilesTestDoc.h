#pragma once
// A document for the device data files' tests and fuzzer: devices with their
// amplifiers, each amplifier's scenes and first-memory components, and the
// value types of parameters, kept in memory. Parameter reads answer the type
// asked for (request 16) and a step text and last value (request 136).

#include <KXInterfaces.h>
#include <KXRecords.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class DataFilesTestDoc final : public IKXEventList {
public:
    struct Amp {
        GUID id{};
        WORD no = 0;
        QString model;
        QList<DWORD> scenes;
        QList<DWORD> components;
    };

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT BeginUpdate(int mode) override;
    HRESULT EndUpdate() override;
    HRESULT Get(const GUID* type, tagKXSTR* path, void* out) override;
    HRESULT GetList(const GUID* type, tagKXSTR* path, void* out) override;
    HRESULT Set(const GUID*, tagKXSTR*, const void*) override { return E_NOTIMPL; }
    HRESULT SetParams(const GUID*, tagKXSTR*, void*) override { return E_NOTIMPL; }
    HRESULT Insert(const GUID*, tagKXSTR*, const void*, int*) override { return E_NOTIMPL; }
    HRESULT Remove(const GUID*, tagKXSTR*, const void*) override { return E_NOTIMPL; }

    [[nodiscard]] ULONG refs() const { return m_refs.value(); }
    [[nodiscard]] bool inTransaction() const { return m_open; }

    // Device GUID text -> model name.
    QMap<QString, QString> devices;
    // Device GUID text -> its amplifiers in list order.
    QMap<QString, QList<Amp>> amps;
    // "<path>|cpt/elm/x/y/prm/index" -> the parameter's value type code.
    QMap<QString, DWORD> parameterTypes;
    // Paths whose list reads fail.
    QStringList failingLists;
    // "<path>|<request>" per parameter read, in order.
    QStringList parameterReads;

private:
    const Amp* ampAt(const QString& path) const;

    KXRefCount m_refs;
    bool m_open = false;
};
