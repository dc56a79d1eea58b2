// CKXDatabase and its factory in-process, over linked tables: the refusal
// paths of KXCptGet, allocation failure, aggregation and reference counting.

#include "ComRuntime.h"
#include "KXDatabase.h"
#include "RecordRoutines.h"
#include "QStringPrinter.h"

#include <QStringList>

#include <gtest/gtest.h>

extern const KXDatabaseModule kxDatabase_SpkProc;
extern const KXDatabaseModule kxDatabase_XbarMix;

namespace {

// Collects the library's warnings while it lives.
class WarningCollector {
public:
    WarningCollector() { s_previous = qInstallMessageHandler(&WarningCollector::handle); }
    ~WarningCollector()
    {
        qInstallMessageHandler(s_previous);
        s_messages.clear();
    }
    [[nodiscard]] const QStringList& messages() const { return s_messages; }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg)
            s_messages.append(message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_messages;
};

struct Database {
    explicit Database(const KXDatabaseModule& module) : object(new CKXDatabase(nullptr, module)) {}
    ~Database() { object->Release(); }
    CKXDatabase* object;
};

struct Records {
    ~Records() { freeCptDBRecords(&list); }
    tagKXCPTDBS list{};
};

QString text(LPCWSTR s)
{
    return s ? QString::fromUtf16(s) : QString();
}

TEST(KXDatabase, KXCptGetRefusesWrongRequestsWithoutTouchingTheList)
{
    Database db(kxDatabase_SpkProc);
    const int size = static_cast<int>(kxCptDBRecordSize);
    const GUID otherKind = IID_IKXCpt;
    struct Case {
        const char* what;
        const GUID* kind;
        int size;
        bool nullList;
        HRESULT expected;
    };
    const Case cases[] = {
        {"another record kind, even at the right size", &otherKind, size, false, E_NOTIMPL},
        {"no kind", nullptr, size, false, E_NOTIMPL},
        {"the right kind at another size", &KXCPT_KIND_CPTDB, 48, false, E_FAIL},
        {"the right kind at the 32-bit size", &KXCPT_KIND_CPTDB, 72, false, E_FAIL},
        {"no list", &KXCPT_KIND_CPTDB, size, true, E_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tagKXCPTDBS list{77, reinterpret_cast<tagKXCPTDB*>(&list)};
        EXPECT_EQ(db.object->KXCptGet(c.kind, c.size, c.nullList ? nullptr : &list), c.expected);
        EXPECT_EQ(list.count, 77u);
    }
}

TEST(KXDatabase, AFailedAllocationHandsOutNoRecords)
{
    Database db(kxDatabase_XbarMix);
    kxSetTaskMemFailureHook([](SIZE_T) { return true; });
    tagKXCPTDBS list{};
    const HRESULT hr = db.object->KXCptGet(&KXCPT_KIND_CPTDB, kxCptDBRecordSize, &list);
    kxSetTaskMemFailureHook({});
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.items, nullptr);

    // Strings that cannot be allocated stay null; the records are still there.
    int allowed = 1;
    kxSetTaskMemFailureHook([&allowed](SIZE_T) { return allowed-- <= 0; });
    Records records;
    EXPECT_EQ(db.object->KXCptGet(&KXCPT_KIND_CPTDB, kxCptDBRecordSize, &records.list), S_OK);
    kxSetTaskMemFailureHook({});
    ASSERT_EQ(records.list.count, 32u);
    EXPECT_EQ(records.list.items[0].name, nullptr);
    EXPECT_EQ(records.list.items[0].inputs, 2u);
}

TEST(KXDatabase, TwoObjectsHandOutEqualRecordsWithTheirOwnStrings)
{
    Database first(kxDatabase_SpkProc);
    Database second(kxDatabase_SpkProc);
    Records a, b;
    ASSERT_EQ(first.object->KXCptGet(&KXCPT_KIND_CPTDB, kxCptDBRecordSize, &a.list), S_OK);
    ASSERT_EQ(second.object->KXCptGet(&KXCPT_KIND_CPTDB, kxCptDBRecordSize, &b.list), S_OK);
    ASSERT_EQ(a.list.count, 6u);
    ASSERT_EQ(b.list.count, 6u);
    for (ULONG i = 0; i < a.list.count; ++i) {
        SCOPED_TRACE(i);
        const tagKXCPTDB& x = a.list.items[i];
        const tagKXCPTDB& y = b.list.items[i];
        EXPECT_EQ(text(x.name), text(y.name));
        EXPECT_NE(x.name, y.name);
        EXPECT_NE(x.data, y.data);
        EXPECT_NE(x.typeName, y.typeName);
        EXPECT_EQ(x.descriptor, y.descriptor);
        EXPECT_EQ(x.outMaskLow, y.outMaskLow);
    }
}

TEST(KXDatabase, TablesWithoutComponentsOrWithAShortIoTableAreReported)
{
    KXDatabaseModule empty = kxDatabase_SpkProc;
    empty.tableBlock = nullptr;
    Database none(empty);
    tagKXCPTDBS list{};
    EXPECT_EQ(none.object->KXCptGet(&KXCPT_KIND_CPTDB, kxCptDBRecordSize, &list), E_FAIL);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.items, nullptr);

    // The component list has six components, the I/O table only two rows.
    KXDatabaseModule shortIo = kxDatabase_SpkProc;
    shortIo.componentCount = 2;
    Database db(shortIo);
    WarningCollector warnings;
    Records records;
    ASSERT_EQ(db.object->KXCptGet(&KXCPT_KIND_CPTDB, kxCptDBRecordSize, &records.list), S_OK);
    ASSERT_EQ(records.list.count, 6u);
    EXPECT_EQ(warnings.messages().count(
                  QStringLiteral("ASSERT: \"varIndex < ioChannelNum\" in Database/Common/KXDatabase (150)")),
              4);
    EXPECT_EQ(records.list.items[1].outputs, 2u);
    EXPECT_EQ(records.list.items[2].outputs, 0u);
    EXPECT_EQ(records.list.items[2].column0, 3);
}

// An outer object that counts the references routed to it.
class Outer final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        ++queries;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    ULONG refs = 1;
    int queries = 0;
};

TEST(KXDatabase, FactoryAggregatesOnlyThroughIUnknown)
{
    auto* factory = new KXDatabaseFactory(kxDatabase_SpkProc);
    Outer outer;
    void* object = nullptr;
    EXPECT_EQ(factory->CreateInstance(&outer, IID_IKXCpt, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);

    ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, &object), S_OK);
    auto* inner = static_cast<IUnknown*>(object);
    IKXCpt* cpt = nullptr;
    ASSERT_EQ(inner->QueryInterface(IID_IKXCpt, reinterpret_cast<void**>(&cpt)), S_OK);
    // The interface's own reference went to the outer object.
    EXPECT_EQ(outer.refs, 2u);
    void* other = nullptr;
    cpt->QueryInterface(IID_IKXCpt, &other);
    EXPECT_EQ(outer.queries, 1);
    cpt->Release();
    EXPECT_EQ(outer.refs, 1u);
    EXPECT_EQ(CKXDatabase::serverCounts().objects(), 1);
    EXPECT_EQ(inner->Release(), 0u);
    EXPECT_EQ(CKXDatabase::serverCounts().objects(), 0);

    EXPECT_EQ(factory->QueryInterface(IID_IKXCpt, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
    EXPECT_EQ(CKXDatabase::serverCounts().objects(), 0);
    EXPECT_EQ(factory->Release(), 0u);
}

} // namespace
