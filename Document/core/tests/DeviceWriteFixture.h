#pragma once
// The device-write tests' fixture: the ordinary core with recording
// collections and a recording Translator, the device status a test sets, and
// the parameter stores the device collection saw.

#include "DocTestSupport.h"

#include "CoreGuids.h"
#include "KXInfo.h"

#include <cstring>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
// A Translator that keeps every Request with the bytes it carried.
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
        sent.append({text(*command), DocPath::text(path), size, data != nullptr,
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

class DeviceWriteFixture : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        registerServers(Servers::None);
        createDocument(Core::Doubled, {DocCollection::Devs, DocCollection::Users, DocCollection::Roles,
                                       DocCollection::Areas, DocCollection::GPLinks});
        ASSERT_NE(core, nullptr);
        core->setTranslator(&translator);
        Answer status;
        status.fill = [this](void* out) { std::memcpy(out, &deviceStatus, sizeof deviceStatus); };
        script->script("Devs", "Get", DocGuid::DeviceStatus, status);
        Answer store{S_OK, storedChange};
        store.inspect = [this](const void* record) {
            stored << KXDocCore::prmValText(static_cast<const tagKXPRM*>(record)->vals[kxPrmValueSlot]);
        };
        script->script("Devs", "Set", DocGuid::Parameter, store);
    }
    void TearDown() override
    {
        if (core)
            core->setTranslator(nullptr);
        DocFixture::TearDown();
    }
    // The paths of the parameter stores, in order.
    QStringList storedPaths() const
    {
        QStringList paths;
        for (const Call& call : script->callsOf("Devs")) {
            if (call.op == "Set" && call.type == text(DocGuid::Parameter))
                paths << call.path;
        }
        return paths;
    }
    QStringList sentValues() const
    {
        QStringList values;
        for (const RequestLog::Sent& s : translator.sent)
            values << s.path + "=" + KXDocCore::prmValText(RequestLog::value(s));
        return values;
    }

    RequestLog translator;
    LONG deviceStatus = 0;
    QStringList stored;
    const GUID storedChange = kxGuid("{5E7000D0-0000-4000-8000-000000000001}");
};
