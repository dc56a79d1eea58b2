// The memory engine created by class id, as the document creates it, and fed
// with the components of the real databases, registered into a registry of the
// test's own.

#include "ComRuntime.h"
#include "KXCpt.h"
#include "KXInterfaces.h"
#include "KXMemEngine.h"
#include "GuidPath.h"
#include "KXTables.h"
#include "MemFile.h"
#include "RecordRoutines.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

struct Database {
    const char* library;
    const char* clsid;
};

const Database kDatabases[] = {
    {"SpkProc", "{9B9A581E-0800-4936-B2CD-8E35D24C602F}"},    {"SetupRLQ", "{64E2DB55-3BFC-414E-AE15-CC0E9FC6551E}"},
    {"Oscillator", "{FD5E14AE-D832-47CE-8641-9E6054370340}"}, {"GRx", "{DFE35F0B-9740-460F-A3D0-9822E2585165}"},
    {"GR6x", "{EA752CBD-C805-4E92-BD5F-0253EA667476}"},       {"H9y", "{08F6E40C-F809-46C3-A84A-4E4ECF034896}"},
    {"NZ40_VFF", "{46B11BC4-506B-465E-883B-359F0951D680}"},   {"LM5306Z", "{CD9E9D9D-8D4A-49C0-8E74-B1BBA9834152}"},
    {"NZ40_RU", "{657BF263-2A89-4AF1-82FB-228B251AFACA}"},    {"RLQ", "{F68B990F-9F0E-40A9-8C40-7F5A6384D2AD}"},
    {"LM7Z", "{DD6DA4E7-618B-4631-A7EA-82A7BFE3A1D8}"},       {"NZ9_TS", "{F10BC054-D1D2-46C9-BBF2-DD982C3B616C}"},
    {"NZ40_RB", "{CFEF00BC-317B-4BB3-95FA-92BE8606DF6F}"},    {"NZ24_TS18", "{4F320FF9-A973-4FFB-9D90-4A9EBCB8427D}"},
    {"LongDly", "{5C6E318A-58B0-4316-A2F4-5E95C7C6EC63}"},    {"GRx_Status", "{C1EBC8BD-8EE6-4153-B4FC-D816D9A08BD9}"},
    {"QN", "{E1F322F3-AA85-4768-AED3-192748553E02}"},         {"GR2x", "{9C175EF7-D6E5-447D-B625-4EFEB53B420E}"},
    {"NZ_Others", "{00C2BA5F-B6F4-451F-934F-7A03C6DB5B16}"},  {"XbarMix", "{31ECF9AA-D27F-48F0-8E75-08AD7B793DDD}"},
    {"NZ40_PW", "{55CFA57A-20EE-41C1-A84D-552217386845}"},    {"NZ24_RB18", "{61121563-D877-4526-AC09-8691ED9B0A22}"},
    {"Hy_Status", "{E9EE0B0A-C701-4CC4-AE07-946859D0015B}"},  {"NZ40_KL52", "{2E4DF831-4B4A-4D4B-B42C-E25C058A146F}"},
    {"DigIO", "{721E8C3D-6DFF-4E15-89BA-FAC2BB43D3A2}"},      {"SrcSel", "{4C835719-76AF-498B-B7A6-36243A346579}"},
    {"GRxIn", "{0515DB71-8969-462B-9531-286DC0D89CF4}"},      {"ChLabel", "{8900CC5A-3FDD-4279-B742-C2060CC27C23}"},
    {"SetupDevGRx", "{EAA6DBE1-39FD-4D14-9D50-1D218A0B539A}"},
};

QString libraryPath(const char* name)
{
    return QStringLiteral(TARNEL_TEST_LIB_DIR "/lib%1.so").arg(QLatin1String(name));
}

// A parameter of a component as its descriptor gives it.
struct TableParameter {
    KXPRM_ID id;
    const KXParameterRecord* record;
};

// Every address of a descriptor (first instance and first array index of each
// parameter, plus the last instance, so that the instance arithmetic is seen).
std::vector<TableParameter> tableParameters(WORD cpt, const KXComponentDescriptor* d)
{
    std::vector<TableParameter> out;
    for (std::uint32_t e = 0; e < d->elementCount; ++e) {
        const KXElementEntry& element = d->elements[e];
        const WORD channels = WORD(std::max<std::uint32_t>(1, element.instances & 0xFFFF));
        const WORD perChannel = WORD(std::max<std::uint32_t>(1, element.instances >> 16));
        for (std::uint32_t p = 0; p < element.parameterCount; ++p) {
            const KXParameterRecord* r = element.parameters[p];
            const DWORD last = std::max<std::uint32_t>(1, r->arrayCount) - 1;
            out.push_back({{cpt, WORD(e + 1), 0, 0, WORD(p + 1), 0, 0}, r});
            out.push_back({{cpt, WORD(e + 1), WORD(channels - 1), WORD(perChannel - 1), WORD(p + 1), 0, last}, r});
        }
    }
    return out;
}

class MemEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        setenv("TARNEL_REGISTRY", m_dir.filePath("registry.json").toLocal8Bit().constData(), 1);
        QStringList args{"/s", libraryPath("KXMemEngine")};
        for (const Database& db : kDatabases)
            args << libraryPath(db.library);
        QProcess regsvr;
        regsvr.start(QStringLiteral(TARNEL_REGSVR), args);
        ASSERT_TRUE(regsvr.waitForFinished(120000));
        ASSERT_EQ(regsvr.exitCode(), 0);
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
    KXComPtr<IKXMemEngine> createEngine()
    {
        KXComPtr<IKXInitialize> init;
        if (FAILED(CoCreateInstance(CLSID_KXMemEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKXInitialize, init.putVoid())))
            return {};
        init->Initialize(nullptr);
        return init.query<IKXMemEngine>();
    }

    // The records of one database; they and the database stay alive until the
    // test ends, as the document keeps them.
    const tagKXCPTDBS& records(const Database& db)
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
        return records(kDatabases[9]).items[0];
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

    // The first numeric parameter of the descriptor that `accept` takes.
    static bool findParameter(WORD cpt, const tagKXCPTDB& record,
                              const std::function<bool(const KXParameterRecord&)>& accept, TableParameter& found)
    {
        for (const TableParameter& p : tableParameters(cpt, static_cast<const KXComponentDescriptor*>(record.descriptor))) {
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

KXPRM_VAL i32(LONG v)
{
    KXPRM_VAL r{};
    r.type = 3;
    r.value.i32 = v;
    return r;
}

KXPRM_VAL dbl(double v)
{
    KXPRM_VAL r{};
    r.type = 12;
    r.value.d = v;
    return r;
}

double number(const KXPRM_VAL& v)
{
    switch (v.type) {
    case 1: return v.value.i8;
    case 2: return v.value.i16;
    case 3: return v.value.i32;
    case 4: return v.value.u8;
    case 5: return v.value.u16;
    case 6: return v.value.u32;
    case 10: return v.value.f;
    default: return -1e300;
    }
}

// An integer type whose table bounds read the same as a signed 32-bit number.
bool isSmallInteger(const KXParameterRecord& r)
{
    const bool type = r.valueType == 0x0001 || r.valueType == 0x0002 || r.valueType == 0x0004 || r.valueType == 0x0101
                      || r.valueType == 0x0102;
    return type && r.maximum.i < 1000000 && r.minimum.i > -1000000;
}

double tableDefault(const KXParameterRecord& r)
{
    switch (r.valueType) {
    case 0x0404: return r.defaultValue.f;
    case 0x0104: return std::uint32_t(r.defaultValue.i);
    case 0x0001: return static_cast<signed char>(r.defaultValue.i);
    case 0x0002: return static_cast<SHORT>(r.defaultValue.i);
    case 0x0101: return static_cast<BYTE>(r.defaultValue.i);
    case 0x0102: return static_cast<WORD>(r.defaultValue.i);
    default: return r.defaultValue.i;
    }
}

TEST_F(MemEngine, EveryComponentOfEveryDatabaseStartsAtItsDefaults)
{
    for (const Database& db : kDatabases) {
        SCOPED_TRACE(db.library);
        const tagKXCPTDBS& list = records(db);
        KXComPtr<IKXMemEngine> engine = createEngine();
        ASSERT_TRUE(engine);
        for (ULONG c = 0; c < list.count; ++c) {
            const WORD cptNumber = WORD(c + 1);
            ASSERT_EQ(engine->addCpt(cptNumber, &list.items[c]), S_OK);
            for (const TableParameter& p :
                 tableParameters(cptNumber, static_cast<const KXComponentDescriptor*>(list.items[c].descriptor))) {
                SCOPED_TRACE(p.record->name);
                HRESULT hr = E_FAIL;
                tagKXPRM prm = read(engine.get(), p.id, &hr);
                ASSERT_EQ(hr, S_OK);
                if (p.record->valueType == 0x0301) {
                    EXPECT_EQ(prm.vals[kxPrmValueSlot].type, 11u);
                    EXPECT_EQ(wideToString(prm.vals[kxPrmValueSlot].value.str),
                              QString::fromLatin1(p.record->defaultValue.text ? p.record->defaultValue.text : ""));
                } else if (p.record->valueType == 0x0404) {
                    EXPECT_FLOAT_EQ(float(number(prm.vals[kxPrmValueSlot])), p.record->defaultValue.f);
                } else {
                    // Integer values come back in range: the table default is
                    // read as the parameter's type.
                    EXPECT_EQ(number(prm.vals[kxPrmValueSlot]), tableDefault(*p.record));
                }
                freePrmRecord(&prm);
            }
        }
        tagKXCPTS components{};
        unsigned char key[216] = {};
        ASSERT_EQ(engine->getList(&KXMEM_COMPONENTS, key, &components), S_OK);
        EXPECT_EQ(components.count, list.count);
        freeCptRecords(&components);
    }
}

TEST_F(MemEngine, ComponentsAndAddressesOutsideTheMemoryAreRefused)
{
    KXComPtr<IKXMemEngine> engine = createEngine();
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->addCpt(3, &uvo4()), S_OK);
    EXPECT_EQ(engine->addCpt(3, &uvo4()), E_INVALIDARG) << "the first component stays";
    EXPECT_EQ(engine->addCpt(4, nullptr), E_POINTER);
    tagKXCPTDB noDescriptor = uvo4();
    noDescriptor.descriptor = nullptr;
    EXPECT_EQ(engine->addCpt(5, &noDescriptor), E_INVALIDARG);

    const KXPRM_ID bad[] = {
        {4, 1, 0, 0, 1, 0, 0},   // no such component
        {3, 0, 0, 0, 1, 0, 0},   // element 0
        {3, 999, 0, 0, 1, 0, 0}, // element past the end
        {3, 1, 999, 0, 1, 0, 0}, // channel past the end
        {3, 1, 0, 0, 0, 0, 0},   // parameter 0
        {3, 1, 0, 0, 999, 0, 0}, // parameter past the end
        {3, 1, 0, 0, 1, 0, 9999}, // array index past the end
    };
    for (const KXPRM_ID& id : bad) {
        SCOPED_TRACE(testing::Message() << id.cpt << "/" << id.elm << "/" << id.x << "/" << id.prm << "/" << id.index);
        HRESULT hr = S_OK;
        read(engine.get(), id, &hr);
        EXPECT_EQ(hr, E_INVALIDARG);
        EXPECT_EQ(write(engine.get(), id, i32(0)), E_INVALIDARG);
    }
    EXPECT_EQ(engine->removeCpt(3), S_OK);
    EXPECT_EQ(engine->removeCpt(3), E_INVALIDARG);
}

TEST_F(MemEngine, WritesOutsideTheRangeAreClampedAndWrongTypesRefused)
{
    KXComPtr<IKXMemEngine> engine = createEngine();
    ASSERT_TRUE(engine);
    const tagKXCPTDB& record = uvo4();
    ASSERT_EQ(engine->addCpt(1, &record), S_OK);

    TableParameter integer{};
    ASSERT_TRUE(findParameter(1, record, [](const KXParameterRecord& r) {
        return isSmallInteger(r) && r.minimum.i < r.maximum.i;
    }, integer));
    const struct {
        const char* name;
        KXPRM_VAL value;
        double expected;
    } cases[] = {
        {"above the maximum", i32(integer.record->maximum.i + 1000), double(integer.record->maximum.i)},
        {"below the minimum", i32(integer.record->minimum.i - 1000), double(integer.record->minimum.i)},
        {"inside the range", i32(integer.record->minimum.i + 1), double(integer.record->minimum.i + 1)},
        {"a double rounds to the type", dbl(integer.record->minimum.i + 0.6), double(integer.record->minimum.i + 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(write(engine.get(), integer.id, c.value), S_OK);
        tagKXPRM prm = read(engine.get(), integer.id);
        EXPECT_EQ(number(prm.vals[kxPrmValueSlot]), c.expected);
        EXPECT_EQ(number(prm.vals[kxPrmMinSlot]), integer.record->minimum.i);
        EXPECT_EQ(number(prm.vals[kxPrmMaxSlot]), integer.record->maximum.i);
        freePrmRecord(&prm);
    }

    // Refused writes leave the value as it was.
    KXPRM_VAL text{};
    text.type = 11;
    text.value.str = toWideString(QStringLiteral("twelve"));
    EXPECT_EQ(write(engine.get(), integer.id, text), E_INVALIDARG);
    CoTaskMemFree(text.value.str);
    KXPRM_VAL unknown{};
    unknown.type = 99;
    EXPECT_EQ(write(engine.get(), integer.id, unknown), E_INVALIDARG);
    EXPECT_EQ(write(engine.get(), integer.id, dbl(std::nan(""))), E_INVALIDARG);
    tagKXPRM after = read(engine.get(), integer.id);
    EXPECT_EQ(number(after.vals[kxPrmValueSlot]), integer.record->minimum.i + 1);
    freePrmRecord(&after);
}

TEST_F(MemEngine, TextsLongerThanTheirFieldAreRefusedNotCut)
{
    KXComPtr<IKXMemEngine> engine = createEngine();
    ASSERT_TRUE(engine);
    const tagKXCPTDBS& labels = records(kDatabases[27]); // ChLabel
    ASSERT_GT(labels.count, 0u);
    ASSERT_EQ(engine->addCpt(1, &labels.items[0]), S_OK);
    TableParameter text{};
    if (!findParameter(1, labels.items[0], [](const KXParameterRecord& r) { return r.valueType == 0x0301; }, text))
        GTEST_SKIP() << "no text parameter in the label database";
    const int longest = text.record->maximum.i;
    KXPRM_VAL fits{};
    fits.type = 11;
    fits.value.str = toWideString(QString(longest, u'a'));
    EXPECT_EQ(write(engine.get(), text.id, fits), S_OK);
    KXPRM_VAL tooLong{};
    tooLong.type = 11;
    tooLong.value.str = toWideString(QString(longest + 1, u'b'));
    EXPECT_EQ(write(engine.get(), text.id, tooLong), E_INVALIDARG);
    tagKXPRM prm = read(engine.get(), text.id);
    EXPECT_EQ(wideToString(prm.vals[kxPrmValueSlot].value.str), QString(longest, u'a'));
    freePrmRecord(&prm);
    CoTaskMemFree(fits.value.str);
    CoTaskMemFree(tooLong.value.str);
}

TEST_F(MemEngine, CurrentValuesSurviveASaveAndLoadAndADamagedBufferIsRefused)
{
    KXComPtr<IKXMemEngine> engine = createEngine();
    ASSERT_TRUE(engine);
    const tagKXCPTDB& record = uvo4();
    ASSERT_EQ(engine->addCpt(1, &record), S_OK);
    TableParameter p{};
    ASSERT_TRUE(findParameter(1, record, [](const KXParameterRecord& r) {
        return isSmallInteger(r) && r.minimum.i + 2 < r.maximum.i;
    }, p));
    const LONG saved = p.record->minimum.i + 2;
    ASSERT_EQ(write(engine.get(), p.id, i32(saved)), S_OK);

    tagKXPRESET buffer{};
    ASSERT_EQ(engine->get(&KXMEM_CURRENT_DATA, &buffer), S_OK);
    const QByteArray good(reinterpret_cast<const char*>(buffer.data), int(buffer.size));
    CoTaskMemFree(buffer.data);

    const LONG changed = p.record->minimum.i + 1;
    const auto current = [&] {
        tagKXPRM prm = read(engine.get(), p.id);
        const double v = number(prm.vals[kxPrmValueSlot]);
        freePrmRecord(&prm);
        return v;
    };
    const auto load = [&](QByteArray bytes) {
        tagKXPRESET in{DWORD(bytes.size()), reinterpret_cast<BYTE*>(bytes.data()), 0};
        return engine->set(&KXMEM_RECALL_DATA, &in);
    };

    const auto patched = [&good](int at, char value) {
        QByteArray b = good;
        b[at] = value;
        return b;
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } damaged[] = {
        {"empty", QByteArray()},
        {"header cut short", good.left(MemFile::headerSize - 1)},
        {"payload cut short", good.left(good.size() - 1)},
        {"trailing bytes", good + "x"},
        {"wrong magic", patched(0, 'X')},
        {"another version", patched(4, 9)},
        {"another kind", patched(6, 3)},
        {"a payload byte flipped", patched(MemFile::headerSize + 5, char(good[MemFile::headerSize + 5] ^ 0x40))},
        {"a checksum byte flipped", patched(12, char(good[12] ^ 1))},
    };
    ASSERT_EQ(write(engine.get(), p.id, i32(changed)), S_OK);
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(load(c.bytes), E_INVALIDARG);
        EXPECT_EQ(current(), changed) << "the memory keeps its values";
    }
    EXPECT_EQ(load(good), S_OK);
    EXPECT_EQ(current(), saved);

    // A buffer whose checksum is right but whose records overrun is refused too.
    QByteArray payload = good.mid(MemFile::headerSize);
    payload.chop(3);
    ASSERT_EQ(write(engine.get(), p.id, i32(changed)), S_OK);
    EXPECT_EQ(load(MemFile::wrap(MemFile::Kind::CurrentValues, payload)), E_INVALIDARG);
    EXPECT_EQ(current(), changed);

    // A section that a later build adds is read past.
    QByteArray newer = good.mid(MemFile::headerSize) + MemFile::packSections({{999, QByteArray("later")}});
    EXPECT_EQ(load(MemFile::wrap(MemFile::Kind::CurrentValues, newer)), S_OK);
    EXPECT_EQ(current(), saved);

    // Another memory with other components takes only what it has.
    KXComPtr<IKXMemEngine> other = createEngine();
    ASSERT_TRUE(other);
    ASSERT_EQ(other->addCpt(1, &records(kDatabases[16]).items[0]), S_OK); // QN
    QByteArray copy = good;
    tagKXPRESET in{DWORD(copy.size()), reinterpret_cast<BYTE*>(copy.data()), 0};
    EXPECT_EQ(other->set(&KXMEM_RECALL_DATA, &in), S_OK);
}

TEST(MemFileFormat, TheChecksumIsTheStandardCrc32)
{
    EXPECT_EQ(MemFile::crc32("123456789"), 0xCBF43926u);
    QByteArray payload;
    QString error;
    EXPECT_TRUE(MemFile::unwrap(MemFile::wrap(MemFile::Kind::RecallSafe, "abc"), MemFile::Kind::RecallSafe, payload, error));
    EXPECT_EQ(payload, "abc");
}

} // namespace
