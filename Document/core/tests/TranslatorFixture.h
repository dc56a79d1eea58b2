#pragma once
// What the tests of the root's device writes share: a Translator double that
// keeps every Request with the bytes it carried and answers with `result`
// (the test owns it; its count is not a lifetime), and a fixture that makes
// the document with recording collections and hands it that Translator.

#include "ComBase.h"
#include "CoreGuids.h"
#include "DocPath.h"
#include "DocTestSupport.h"
#include "KXInterfaces.h"
#include "KXRecords.h"
#include "Solo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstring>
#include <vector>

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

class TranslatorFixture : public DocFixture {
protected:
    // The document with every collection recording, holding `translator`.
    void createWithTranslator()
    {
        createDoubledDocument();
        ASSERT_NE(core, nullptr);
        core->setTranslator(&translator);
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
    // "path=value" of every parameter sent, in order.
    QStringList sentValues() const
    {
        QStringList values;
        for (const RequestLog::Sent& s : translator.sent)
            values << s.path + "=" + KXDocCore::prmValText(RequestLog::value(s));
        return values;
    }
    // The area collection lists `items` as the area's solo items, as they
    // are when it is asked.
    void scriptSoloItems(const std::vector<tagKXSOLO_ITEM>& items)
    {
        Answer all;
        all.fill = [&items](void* out) {
            auto* list = static_cast<tagKXSOLO_ITEMS*>(out);
            list->count = ULONG(items.size());
            list->items = static_cast<tagKXSOLO_ITEM*>(CoTaskMemAlloc(sizeof(tagKXSOLO_ITEM) * items.size()));
            std::memcpy(list->items, items.data(), sizeof(tagKXSOLO_ITEM) * items.size());
        };
        script->script("Areas", "GetList", Solo::itemType, all);
    }

    RequestLog translator;
};
