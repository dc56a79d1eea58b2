#pragma once
// The memory-engine tests' shared fixture: the real engine created by class id,
// as the document creates it, fed with the components of the real databases,
// registered into a registry of the test's own.

#include "ComRuntime.h"
#include "KXCpt.h"
#include "KXInterfaces.h"
#include "KXMemEngine.h"
#include "GuidPath.h"
#include "KXTables.h"
#include "PrmValue.h"
#include "RecordRoutines.h"
#include "TestDatabases.h"

#include <QDataStream>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

// The attribute bit every read of a listed number carries and no write stores.
constexpr DWORD kLinkableAttribute = 0x02000000;

// A parameter of a component as its descriptor gives it.
struct TableParameter {
    KXPRM_ID id;
    const KXParameterRecord* record;
};

// An element's instances as addresses count them: its channels and its
// instances a channel, each at least one.
struct InstanceGrid {
    WORD channels;
    WORD perChannel;
};
InstanceGrid instanceGrid(const KXElementEntry& element);

// Every address of a descriptor (first instance and first array index of each
// parameter, plus the last instance, so that the instance arithmetic is seen).
std::vector<TableParameter> tableParameters(WORD cpt, const KXComponentDescriptor* d);

// A component's record whose descriptor names no function and no selection:
// the component as its tables alone make it.
struct PlainComponent {
    explicit PlainComponent(const tagKXCPTDB& from) : record(from)
    {
        std::memcpy(static_cast<void*>(&descriptor), from.descriptor, sizeof descriptor);
        elements.assign(descriptor.elements, descriptor.elements + descriptor.elementCount);
        for (KXElementEntry& e : elements)
            e.elementFn = nullptr;
        descriptor.elements = elements.data();
        descriptor.initFn = nullptr;
        descriptor.componentFn = nullptr;
        record.descriptor = &descriptor;
        record.funcAttrs = nullptr;
    }
    PlainComponent(const PlainComponent&) = delete;
    PlainComponent& operator=(const PlainComponent&) = delete;
    KXComponentDescriptor descriptor;
    std::vector<KXElementEntry> elements;
    tagKXCPTDB record;
};

// The document as the engine sees it: IUnknown and IKXClientServices, keeping
// every report the engine sends. Owned by the test; Release never deletes it.
class HostDouble final : public IKXClientServices {
public:
    struct Report {
        GUID key;
        QString path;
        int size;
        // Copies without their texts: the strings stay the engine's.
        std::vector<tagKXPRM> records;
        // The display text of each record, as the report carried it.
        QStringList texts;
    };

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT Get(const GUID*, tagKXSTR*, int, void*) override { return E_NOTIMPL; }
    HRESULT Set(const GUID*, tagKXSTR*, int, void*) override { return E_NOTIMPL; }
    HRESULT Notify(const GUID* key, tagKXSTR* path, int size, void* data) override;
    HRESULT PostReceived(const GUID*, tagKXSTR*, int, void*) override { return E_NOTIMPL; }

    [[nodiscard]] const std::vector<Report>& reports() const { return m_reports; }
    [[nodiscard]] bool empty() const { return m_reports.empty(); }
    [[nodiscard]] size_t count() const { return m_reports.size(); }
    // The addresses of report `i`, in the order reported.
    [[nodiscard]] std::vector<KXPRM_ID> ids(size_t i) const;
    // The records of every report, one after the other.
    [[nodiscard]] std::vector<tagKXPRM> allRecords() const;
    // Whether every report is a parameter change with the record size the
    // engine and the document agree on.
    [[nodiscard]] bool onlyParameterChanges() const;
    void clear() { m_reports.clear(); }

private:
    std::vector<Report> m_reports;
    KXRefCount m_refs;
};

// The memory's table as the document builds it: key "/" value.
struct Table {
    explicit Table(const QStringList& entries)
    {
        list.count = ULONG(entries.size());
        list.items = static_cast<tagKXSTR*>(CoTaskMemAlloc(sizeof(tagKXSTR) * std::max<size_t>(1, entries.size())));
        for (int i = 0; i < entries.size(); ++i)
            list.items[i].str = toWideString(entries[i]);
    }
    ~Table() { freeStrRecords(&list); }
    tagKXSTRS list{};
};

class MemEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        setenv("TARNEL_REGISTRY", m_dir.filePath("registry.json").toLocal8Bit().constData(), 1);
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override
    {
        for (auto& list : m_records)
            freeCptDBRecords(&list);
        m_databases.clear();
        CoUninitialize();
    }

    // As the document does it: created for IKXInitialize, initialised, then
    // asked for the engine interface.
    KXComPtr<IKXMemEngine> createEngine(IUnknown* host = nullptr)
    {
        KXComPtr<IKXInitialize> init;
        if (FAILED(
                CoCreateInstance(CLSID_KXMemEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKXInitialize, init.putVoid())))
            return {};
        init->Initialize(host);
        return init.query<IKXMemEngine>();
    }

    // An engine that reports to `host` as the memory `path` of the project
    // (memory type flag 1).
    KXComPtr<IKXMemEngine> hostedEngine(IUnknown* host, const QString& path)
    {
        KXComPtr<IKXMemEngine> engine = createEngine(host);
        if (engine) {
            tagKXMEMTYPE type{toWideString(path), 1};
            EXPECT_EQ(engine->set(&KXMEM_MEMORY_TYPE, &type), S_OK);
            CoTaskMemFree(type.path);
        }
        return engine;
    }

    // The records of one database; they and the database stay alive until the
    // test ends, as the document keeps them.
    const tagKXCPTDBS& records(const TestDatabase& db)
    {
        GUID clsid{};
        stringToGuid(QLatin1String(db.clsid), clsid);
        KXComPtr<IKXCpt> cpt;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, kxIidOf<IKXCpt>(), cpt.putVoid()), S_OK);
        tagKXCPTDBS list{};
        if (cpt) {
            EXPECT_EQ(cpt->KXCptGet(&KXCPT_KIND_CPTDB, int(kxCptDBRecordSize), &list), S_OK);
        }
        m_databases.push_back(cpt);
        m_records.push_back(list);
        return m_records.back();
    }

    const tagKXCPTDB& uvo4()
    {
        return records(kTestDatabases[9]).items[0]; // RLQ
    }

    static tagKXPRM read(IKXMemEngine* engine, const KXPRM_ID& id, HRESULT* hr = nullptr)
    {
        tagKXPRM prm{};
        prm.id = id;
        const HRESULT result = engine->get(&KXMEM_PARAMETER, &prm);
        if (hr)
            *hr = result;
        return prm;
    }

    static HRESULT write(IKXMemEngine* engine, const KXPRM_ID& id, const KXPRM_VAL& value)
    {
        tagKXPRM prm{};
        prm.id = id;
        prm.vals[kxPrmValueSlot] = value;
        return engine->set(&KXMEM_PARAMETER, &prm);
    }

    static HRESULT writeText(IKXMemEngine* engine, const KXPRM_ID& id, const QString& text)
    {
        KXPRM_VAL value{};
        value.type = 11;
        value.value.str = toWideString(text);
        const HRESULT hr = write(engine, id, value);
        CoTaskMemFree(value.value.str);
        return hr;
    }

    // The first numeric parameter of the descriptor that `accept` takes.
    static bool findParameter(WORD cpt, const tagKXCPTDB& record,
                              const std::function<bool(const KXParameterRecord&)>& accept, TableParameter& found)
    {
        for (const TableParameter& p :
             tableParameters(cpt, static_cast<const KXComponentDescriptor*>(record.descriptor))) {
            if (accept(*p.record)) {
                found = p;
                return true;
            }
        }
        return false;
    }

    QTemporaryDir m_dir;
    std::vector<KXComPtr<IKXCpt>> m_databases;
    std::vector<tagKXCPTDBS> m_records;
};

// A text of a memory file, its 16-bit length then its UTF-8, read from a
// little-endian stream.
inline QByteArray readFileText(QDataStream& in)
{
    quint16 length = 0;
    in >> length;
    QByteArray utf8(length, '\0');
    in.readRawData(utf8.data(), length);
    return utf8;
}

inline KXPRM_VAL i32(LONG v)
{
    KXPRM_VAL r{};
    r.type = 3;
    r.value.i32 = v;
    return r;
}

inline KXPRM_VAL dbl(double v)
{
    KXPRM_VAL r{};
    r.type = 12;
    r.value.d = v;
    return r;
}

// A float value, the record zeroed whole first: the union's other bytes go to
// files and wires as they are.
inline KXPRM_VAL flt(float v)
{
    KXPRM_VAL r;
    initPrmVal(&r);
    r.type = KXPrmType::Float;
    r.value.f = v;
    return r;
}

inline double number(const KXPRM_VAL& v)
{
    switch (v.type) {
    case 1:
        return v.value.i8;
    case 2:
        return v.value.i16;
    case 3:
        return v.value.i32;
    case 4:
        return v.value.u8;
    case 5:
        return v.value.u16;
    case 6:
        return v.value.u32;
    case 10:
        return v.value.f;
    default:
        return -1e300;
    }
}

// An integer type whose table bounds read the same as a signed 32-bit number.
inline bool isSmallInteger(const KXParameterRecord& r)
{
    const bool type = r.valueType == 0x0001 || r.valueType == 0x0002 || r.valueType == 0x0004 || r.valueType == 0x0101
                      || r.valueType == 0x0102;
    return type && r.maximum.i < 1000000 && r.minimum.i > -1000000;
}

inline double tableDefault(const KXParameterRecord& r)
{
    switch (r.valueType) {
    case 0x0404:
        return r.defaultValue.f;
    case 0x0104:
        return std::uint32_t(r.defaultValue.i);
    case 0x0001:
        return static_cast<signed char>(r.defaultValue.i);
    case 0x0002:
        return static_cast<SHORT>(r.defaultValue.i);
    case 0x0101:
        return static_cast<BYTE>(r.defaultValue.i);
    case 0x0102:
        return static_cast<WORD>(r.defaultValue.i);
    default:
        return r.defaultValue.i;
    }
}
