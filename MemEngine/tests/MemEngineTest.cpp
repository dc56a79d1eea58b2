// The memory engine created by class id, as the document creates it, and fed
// with the components of the real databases, registered into a registry of the
// test's own.

#include "MemEngineTestSupport.h"
#include "MemFile.h"

#include <QDataStream>

#include <cstring>
#include <string>
#include <vector>

#include <dlfcn.h>

namespace {

// The bytes of the value union that a type code fills; the others stay zero.
ULONGLONG filledBytesOf(DWORD code)
{
    switch (code) {
    case 1:
    case 4:
        return 0xFF;
    case 2:
    case 5:
        return 0xFFFF;
    case 3:
    case 6:
    case 10:
        return 0xFFFFFFFF;
    default:
        return 0;
    }
}

// The usual read of a number (minimum, maximum, step and value, the read that
// walks a memory) has a short path of its own. It must give, byte for byte,
// what the general path gives, and a value record must carry nothing beside
// its type's own bytes: callers copy and compare records whole.
void expectTheGeneralReadsBytes(IKXMemEngine* engine, const tagKXPRM& usual)
{
    tagKXPRM general{};
    general.id = usual.id;
    general.select = 0x1B | 0x20; // the usual parts and the display text
    ASSERT_EQ(engine->get(&KXMEM_PARAMETER, &general), S_OK);
    for (const int slot : {kxPrmMinSlot, kxPrmMaxSlot, kxPrmStepSlot, kxPrmValueSlot}) {
        SCOPED_TRACE(testing::Message() << "slot " << slot);
        const KXPRM_VAL& v = usual.vals[slot];
        EXPECT_EQ(std::memcmp(&v, &general.vals[slot], sizeof v), 0);
        EXPECT_EQ(v.reserved, 0u);
        EXPECT_EQ(v.value.raw & ~filledBytesOf(v.type), 0u) << "type " << v.type;
    }
    EXPECT_EQ(usual.flags, general.flags);
    freePrmRecord(&general);
}

TEST_F(MemEngine, EveryComponentOfEveryDatabaseStartsAtItsDefaults)
{
    for (const TestDatabase& db : kTestDatabases) {
        SCOPED_TRACE(db.library);
        const tagKXCPTDBS& list = records(db);
        KXComPtr<IKXMemEngine> engine = createEngine();
        ASSERT_TRUE(engine);
        for (ULONG c = 0; c < list.count; ++c) {
            const WORD cptNumber = WORD(c + 1);
            // The tables' defaults: a component's logic moves some of them.
            const PlainComponent plain(list.items[c]);
            ASSERT_EQ(engine->addCpt(cptNumber, &plain.record), S_OK);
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
                // Every listed number may join a parameter link, which its
                // attribute word says; a text or an internal "_" one may not.
                const bool linkable = p.record->valueType != 0x0301 && p.record->name[0] != '_';
                EXPECT_EQ(prm.flags, linkable ? kLinkableAttribute : 0u);
                if (p.record->valueType != 0x0301)
                    expectTheGeneralReadsBytes(engine.get(), prm);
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
        {4, 1, 0, 0, 1, 0, 0},    // no such component
        {3, 0, 0, 0, 1, 0, 0},    // element 0
        {3, 999, 0, 0, 1, 0, 0},  // element past the end
        {3, 1, 999, 0, 1, 0, 0},  // channel past the end
        {3, 1, 0, 0, 0, 0, 0},    // parameter 0
        {3, 1, 0, 0, 999, 0, 0},  // parameter past the end
        {3, 1, 0, 0, 1, 0, 9999}, // array index past the end
    };
    const KXPRM_ID good{3, 1, 0, 0, 1, 0, 0};
    for (const KXPRM_ID& id : bad) {
        SCOPED_TRACE(testing::Message() << id.cpt << "/" << id.elm << "/" << id.x << "/" << id.prm << "/" << id.index);
        // Each also right after a good read: a read of the component read
        // before takes a shorter way.
        for (const bool afterGoodRead : {false, true}) {
            HRESULT hr = S_OK;
            if (afterGoodRead) {
                tagKXPRM first = read(engine.get(), good, &hr);
                ASSERT_EQ(hr, S_OK);
                freePrmRecord(&first);
            }
            read(engine.get(), id, &hr);
            EXPECT_EQ(hr, E_INVALIDARG);
        }
        EXPECT_EQ(write(engine.get(), id, i32(0)), E_INVALIDARG);
    }
    HRESULT hr = E_FAIL;
    tagKXPRM last = read(engine.get(), good, &hr);
    ASSERT_EQ(hr, S_OK);
    freePrmRecord(&last);
    EXPECT_EQ(engine->removeCpt(3), S_OK);
    read(engine.get(), good, &hr);
    EXPECT_EQ(hr, E_INVALIDARG) << "the component last read is gone";
    EXPECT_EQ(engine->removeCpt(3), E_INVALIDARG);
}

TEST_F(MemEngine, WritesOutsideTheRangeAreClampedAndWrongTypesRefused)
{
    KXComPtr<IKXMemEngine> engine = createEngine();
    ASSERT_TRUE(engine);
    const tagKXCPTDB& record = uvo4();
    ASSERT_EQ(engine->addCpt(1, &record), S_OK);

    TableParameter integer{};
    ASSERT_TRUE(findParameter(
        1, record, [](const KXParameterRecord& r) { return isSmallInteger(r) && r.minimum.i < r.maximum.i; }, integer));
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

TEST_F(MemEngine, AComponentKeepsItsDatabaseLoadedAfterTheDatabaseIsReleased)
{
    KXComPtr<IKXMemEngine> engine = createEngine();
    ASSERT_TRUE(engine);
    std::vector<TableParameter> parameters;
    {
        GUID clsid{};
        stringToGuid(QLatin1String(kTestDatabases[9].clsid), clsid);
        KXComPtr<IKXCpt> cpt;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, kxIidOf<IKXCpt>(), cpt.putVoid()), S_OK);
        tagKXCPTDBS list{};
        ASSERT_EQ(cpt->KXCptGet(&KXCPT_KIND_CPTDB, int(kxCptDBRecordSize), &list), S_OK);
        ASSERT_GT(list.count, 0u);
        ASSERT_EQ(engine->addCpt(1, &list.items[0]), S_OK);
        for (const TableParameter& p :
             tableParameters(1, static_cast<const KXComponentDescriptor*>(list.items[0].descriptor)))
            parameters.push_back({p.id, nullptr});
        freeCptDBRecords(&list);
    }
    // Nothing but the memory holds the database now; the runtime may unload
    // what agrees to it.
    CoFreeUnusedLibraries();
    for (const TableParameter& p : parameters) {
        tagKXPRM prm{};
        prm.id = p.id;
        prm.select = 0x1FF; // display texts come from the database's formatters
        EXPECT_EQ(engine->get(&KXMEM_PARAMETER, &prm), S_OK);
        freePrmRecord(&prm);
    }
}

// The module of a component's descriptor is found once per load of it: a
// component added after the database was unloaded and loaded again holds
// the new load, and the last component gone lets it go.
TEST_F(MemEngine, EachLoadOfADatabaseIsHeldByTheComponentsAddedFromIt)
{
    GUID clsid{};
    stringToGuid(QLatin1String(kTestDatabases[9].clsid), clsid);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        KXComPtr<IKXMemEngine> engine = createEngine();
        ASSERT_TRUE(engine);
        std::vector<KXPRM_ID> ids;
        std::string library;
        {
            KXComPtr<IKXCpt> cpt;
            ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, kxIidOf<IKXCpt>(), cpt.putVoid()), S_OK);
            tagKXCPTDBS list{};
            ASSERT_EQ(cpt->KXCptGet(&KXCPT_KIND_CPTDB, int(kxCptDBRecordSize), &list), S_OK);
            ASSERT_GT(list.count, 1u);
            Dl_info info{};
            ASSERT_NE(dladdr(list.items[0].descriptor, &info), 0);
            library = info.dli_fname;
            // Twice from the same descriptor: the second finds the module kept.
            for (WORD number : {WORD(1), WORD(2)}) {
                ASSERT_EQ(engine->addCpt(number, &list.items[0]), S_OK);
                for (const TableParameter& p :
                     tableParameters(number, static_cast<const KXComponentDescriptor*>(list.items[0].descriptor)))
                    ids.push_back(p.id);
            }
            freeCptDBRecords(&list);
        }
        CoFreeUnusedLibraries();
        for (const KXPRM_ID& id : ids) {
            tagKXPRM prm{};
            prm.id = id;
            prm.select = 0x1FF; // display texts come from the database's formatters
            EXPECT_EQ(engine->get(&KXMEM_PARAMETER, &prm), S_OK);
            freePrmRecord(&prm);
        }
        engine.reset();
        CoFreeUnusedLibraries();
        void* still = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_EQ(still, nullptr) << "unloaded with its last component";
        if (still)
            dlclose(still);
    }
}

TEST_F(MemEngine, TextsLongerThanTheirFieldAreRefusedNotCut)
{
    KXComPtr<IKXMemEngine> engine = createEngine();
    ASSERT_TRUE(engine);
    const tagKXCPTDBS& labels = records(kTestDatabases[27]); // ChLabel
    ASSERT_GT(labels.count, 0u);
    ASSERT_EQ(engine->addCpt(1, &labels.items[0]), S_OK);
    TableParameter text{};
    if (!findParameter(
            1, labels.items[0], [](const KXParameterRecord& r) { return r.valueType == 0x0301; }, text))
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
    ASSERT_TRUE(findParameter(
        1, record, [](const KXParameterRecord& r) { return isSmallInteger(r) && r.minimum.i + 2 < r.maximum.i; }, p));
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
    ASSERT_EQ(other->addCpt(1, &records(kTestDatabases[16]).items[0]), S_OK); // QN
    QByteArray copy = good;
    tagKXPRESET in{DWORD(copy.size()), reinterpret_cast<BYTE*>(copy.data()), 0};
    EXPECT_EQ(other->set(&KXMEM_RECALL_DATA, &in), S_OK);
}

TEST_F(MemEngine, SavedValuesAreWhatTheLittleEndianStreamOperatorsRead)
{
    // A component with texts between its numbers, then one of numbers only.
    KXComPtr<IKXMemEngine> engine = createEngine();
    ASSERT_TRUE(engine);
    const tagKXCPTDB& labels = records(kTestDatabases[27]).items[0]; // ChLabel
    ASSERT_EQ(engine->addCpt(1, &labels), S_OK);
    ASSERT_EQ(engine->addCpt(2, &uvo4()), S_OK);
    TableParameter text{};
    if (!findParameter(
            1, labels, [](const KXParameterRecord& r) { return r.valueType == 0x0301; }, text))
        GTEST_SKIP() << "no text parameter in the label database";
    ASSERT_EQ(writeText(engine.get(), text.id, QStringLiteral("Bü")), S_OK);

    tagKXPRESET buffer{};
    ASSERT_EQ(engine->get(&KXMEM_CURRENT_DATA, &buffer), S_OK);
    QByteArray payload;
    QList<MemFile::Part> parts;
    QString error;
    ASSERT_TRUE(MemFile::unwrap(QByteArray(reinterpret_cast<const char*>(buffer.data), int(buffer.size)),
                                MemFile::Kind::CurrentValues, payload, error));
    CoTaskMemFree(buffer.data);
    ASSERT_TRUE(MemFile::unpackSections(payload, parts, error));
    ASSERT_FALSE(parts.isEmpty());
    ASSERT_EQ(parts[0].tag, quint16(MemFile::Section::Values));

    QDataStream in(parts[0].bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    const auto readText = [&in] { return QString::fromUtf8(readFileText(in)); };
    int texts = 0;
    for (const WORD cpt : {WORD(1), WORD(2)}) {
        quint32 cptNumber = 0, count = 0;
        in >> cptNumber;
        EXPECT_EQ(cptNumber, cpt);
        readText();
        in >> count;
        ASSERT_GT(count, 0u);
        for (quint32 i = 0; i < count; ++i) {
            quint16 elm = 0, x = 0, y = 0, prm = 0;
            quint32 index = 0;
            quint8 code = 0;
            in >> elm >> x >> y >> prm >> index >> code;
            const KXPRM_ID id{cpt, elm, x, y, prm, 0, index};
            tagKXPRM stored = read(engine.get(), id);
            SCOPED_TRACE(testing::Message() << cpt << "/" << elm << "/" << x << "/" << y << "/" << prm << "/" << index);
            ASSERT_EQ(code, stored.vals[kxPrmValueSlot].type);
            if (code == 11) {
                EXPECT_EQ(readText(), wideToString(stored.vals[kxPrmValueSlot].value.str));
                ++texts;
            } else {
                double value = 0;
                in >> value;
                EXPECT_EQ(value, number(stored.vals[kxPrmValueSlot]));
            }
            freePrmRecord(&stored);
            ASSERT_EQ(in.status(), QDataStream::Ok);
        }
    }
    EXPECT_TRUE(in.atEnd());
    EXPECT_GT(texts, 0);
}

TEST(MemFileFormat, TheChecksumIsTheStandardCrc32)
{
    EXPECT_EQ(MemFile::crc32("123456789"), 0xCBF43926u);
    // Long enough for the eight-byte steps and a tail after them.
    EXPECT_EQ(MemFile::crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
    EXPECT_EQ(MemFile::crc32(""), 0u);
    // Every length up to a few of the wide folding steps, and a memory's
    // size, against the bit-by-bit definition: the fast paths start and end
    // at different lengths and alignments.
    const auto reference = [](const char* bytes, qsizetype length) {
        quint32 crc = 0xFFFFFFFFu;
        for (qsizetype i = 0; i < length; ++i) {
            crc ^= quint8(bytes[i]);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    QByteArray data(700 * 1024 + 3, Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i * 131 + i / 257);
    const quint32 whole = reference(data.constData(), data.size());
    // Every fold this processor runs, not only the one it takes.
    for (const MemFile::Fold fold : {MemFile::Fold::Library, MemFile::Fold::Wide256}) {
        if (!MemFile::canFold(fold))
            continue;
        for (qsizetype length = 0; length <= 1100; ++length) {
            for (qsizetype start : {0, 1, 7}) {
                const QByteArray part = QByteArray::fromRawData(data.constData() + start, length);
                ASSERT_EQ(MemFile::crc32(part, fold), reference(part.constData(), length))
                    << length << " from " << start << " by fold " << int(fold);
            }
        }
        EXPECT_EQ(MemFile::crc32(data, fold), whole) << int(fold);
    }
    EXPECT_EQ(MemFile::crc32(data), whole);
    QByteArray payload;
    QString error;
    EXPECT_TRUE(
        MemFile::unwrap(MemFile::wrap(MemFile::Kind::RecallSafe, "abc"), MemFile::Kind::RecallSafe, payload, error));
    EXPECT_EQ(payload, "abc");
}

} // namespace
