#pragma once
// A Translator double for the root's device writes: keeps every Request with
// the bytes it carried and answers with a result the test chooses.

#include "ComBase.h"
#include "DocPath.h"
#include "GuidPath.h"
#include "KXInterfaces.h"
#include "KXRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
class RequestLog final : public IKXTrans {
public:
    struct Sent {
        QString command;
        QString path;
        int size;
        bool hasData;
        QByteArray data;
    };
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IKXTrans)
            return E_NOINTERFACE;
        *ppv = static_cast<IKXTrans*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT Configure(const GUID*, tagKXSTR*, int, void*) override { return E_NOTIMPL; }
    HRESULT Query(const GUID*, tagKXSTR*, int, void*) override { return E_NOTIMPL; }
    HRESULT Request(const GUID* command, tagKXSTR* path, int size, void* data) override
    {
        sent.append({guidToString(*command), DocPath::text(path), size, data != nullptr,
                     data ? QByteArray(static_cast<const char*>(data), size) : QByteArray()});
        return result;
    }
    // The fifth value of a sent parameter record.
    static const KXPRM_VAL& value(const Sent& s)
    {
        return reinterpret_cast<const tagKXPRM*>(s.data.constData())->vals[kxPrmValueSlot];
    }

    QList<Sent> sent;
    HRESULT result = S_OK;

private:
    KXRefCount m_refs;
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
