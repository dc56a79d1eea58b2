#include "MemEngineTestSupport.h"

#include "GuidPath.h"
#include "RecordRoutines.h"

#include <QProcess>

#include <cstdlib>

const Database kDatabases[29] = {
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

void MemEngineFixture::SetUp()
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

void MemEngineFixture::TearDown()
{
    for (auto& list : m_records)
        freeCptDBRecords(&list);
    m_databases.clear();
    CoUninitialize();
}

KXComPtr<IKXMemEngine> MemEngineFixture::createEngine(IUnknown* host)
{
    KXComPtr<IKXInitialize> init;
    if (FAILED(CoCreateInstance(CLSID_KXMemEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKXInitialize, init.putVoid())))
        return {};
    init->Initialize(host);
    return init.query<IKXMemEngine>();
}

const tagKXCPTDBS& MemEngineFixture::records(const Database& db)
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

const tagKXCPTDB& MemEngineFixture::uvo4()
{
    return records(kDatabases[9]).items[0];
}

tagKXPRM MemEngineFixture::read(IKXMemEngine* engine, const KXPRM_ID& id, HRESULT* hr)
{
    tagKXPRM prm{};
    prm.id = id;
    const HRESULT result = engine->get(&KXMEM_PARAMETER, &prm);
    if (hr)
        *hr = result;
    return prm;
}

HRESULT MemEngineFixture::write(IKXMemEngine* engine, const KXPRM_ID& id, const KXPRM_VAL& value)
{
    tagKXPRM prm{};
    prm.id = id;
    prm.vals[kxPrmValueSlot] = value;
    return engine->set(&KXMEM_PARAMETER, &prm);
}

bool MemEngineFixture::findParameter(WORD cpt, const tagKXCPTDB& record,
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
