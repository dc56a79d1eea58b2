// Presets, locks, recall-safe data, extra bits and kept records of the memory
// engine, against the real databases, with a host double that records the
// engine's change reports.

#include "GuidPath.h"
#include "MemEngineTestSupport.h"
#include "MemFile.h"
#include "RecordRoutines.h"

#include <QtEndian>

#include <array>
#include <cstring>
#include <functional>
#include <tuple>

namespace {

// Drives memory engines through their get, set and getList calls, where a GUID picks the kind of
// data, and checks what comes back. The usual path is: add a component from a test database, write
// a parameter, take a buffer with get, change the memory, put the buffer back with set and read
// the result. Where reports are checked, the host double is the shared state, and several tests
// clear it just before the request whose report counts. Records filled by the engine are copied
// into Qt types and then released, while buffers handed to set stay owned by the test. The last
// part feeds a table of damaged buffers to five kinds of set and expects an unchanged memory.
bool sameId(const KXPRM_ID& a, const KXPRM_ID& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Makes a deep copy, so the result stays valid after the record is freed. The record's flag word
// is not part of it.
QByteArray bytesOf(const tagKXPRESET& preset)
{
    return QByteArray(reinterpret_cast<const char*>(preset.data), qsizetype(preset.size));
}

// A preset record that borrows `bytes` (never freed through the record).
tagKXPRESET borrow(QByteArray& bytes, DWORD flag = 0)
{
    // The call to data() detaches the array, so the pointer belongs to this very QByteArray and
    // lasts as long as it is neither changed nor destroyed. An empty array gives size 0 with a
    // pointer that is not null, which is why the null-pointer case at the end of the tests builds
    // its record by hand.
    return {DWORD(bytes.size()), reinterpret_cast<BYTE*>(bytes.data()), flag};
}

// Adds the host double and the preset helpers to the engine fixture. The host is a member, so it
// outlives the engine pointers that are local to a test body.
class MemPresets : public MemEngine {
protected:
    void TearDown() override
    {
        // Runs after each test, so a report of another sort fails even a test that does not look
        // at reports. The check is not fatal, and the base TearDown still runs.
        EXPECT_TRUE(m_host.onlyParameterChanges());
        MemEngine::TearDown();
    }

    // An engine that reports to the host double, as a memory of the project.
    KXComPtr<IKXMemEngine> hostedEngine() { return MemEngine::hostedEngine(&m_host, QStringLiteral("dev/amp/1")); }

    // The first component named `name` of a database.
    const tagKXCPTDB* component(const TestDatabase& db, const char* name)
    {
        // Held by reference because the returned pointer leads into this list; a pointer into a
        // local copy of a record would dangle.
        const tagKXCPTDBS& list = records(db);
        for (ULONG i = 0; i < list.count; ++i) {
            // The comparison is exact, case and spaces included: "Speaker Processor  1 Way" is
            // found only with its two spaces.
            if (wideToString(list.items[i].name) == QLatin1String(name))
                return &list.items[i];
        }
        return nullptr;
    }

    // The GR6x component added to `engine` as number `cpt`; null when it is not.
    const tagKXCPTDB* addGr6x(IKXMemEngine* engine, DWORD cpt)
    {
        const tagKXCPTDB* gr6x = component(kTestDatabases[4], "GR6x");
        // The short circuit keeps a null record away from addCpt. A database without the component
        // and a refused add give the same null, so callers need a single assertion.
        if (!gr6x || engine->addCpt(cpt, gr6x) != S_OK)
            return nullptr;
        return gr6x;
    }

    static double value(IKXMemEngine* engine, const KXPRM_ID& id)
    {
        tagKXPRM prm = read(engine, id);
        // The number is taken out before the record is released. Small integers are exact in a
        // double, so callers can compare the result with plain integers.
        const double v = number(prm.vals[kxPrmValueSlot]);
        freePrmRecord(&prm);
        return v;
    }

    // Holds copies that outlive the engine's record. The separate values flag is needed because an
    // empty byte array cannot tell a missing buffer from one of size 0.
    struct PresetRead {
        QString name;
        DWORD mask;
        QByteArray bytes;
        bool values; // the record came with a value buffer
    };
    // The select word is a set of bits: 1 for the name, 2 for the mask, 4 for the values. The
    // record starts zeroed, so a part that the engine leaves out reads as null or 0.
    static PresetRead readPreset(IKXMemEngine* engine, DWORD cpt, DWORD select)
    {
        tagKXCPT_PRESET preset{};
        preset.number = cpt;
        preset.select = select;
        EXPECT_EQ(engine->get(&KXMEM_CPT_PRESET, &preset), S_OK);
        // Must come before the release below, since both the name and the buffer belong to the
        // record.
        PresetRead out{wideToString(preset.name), preset.mask, bytesOf(preset.preset), preset.preset.data != nullptr};
        freeCptPresetRecord(&preset);
        return out;
    }

    // Select 4 hands out name, mask and values.
    static QByteArray presetBuffer(IKXMemEngine* engine, DWORD cpt) { return readPreset(engine, cpt, 4).bytes; }

    // Takes the bytes by value, so a caller can pass a temporary and the borrowed pointer stays
    // good until the call returns. An empty array means a write without values. With the defaults
    // the record carries a null name and mask 0, as for a preset that has nothing but its buffer.
    static HRESULT applyPreset(IKXMemEngine* engine, DWORD cpt, QByteArray bytes, DWORD select = 4,
                               const QString& name = QString(), DWORD mask = 0)
    {
        tagKXCPT_PRESET preset{};
        preset.number = cpt;
        // Tells a null QString from an empty one: the first sends no name at all, the second would
        // send an empty text.
        preset.name = name.isNull() ? nullptr : toWideString(name);
        preset.preset = borrow(bytes);
        preset.mask = mask;
        preset.select = select;
        const HRESULT hr = engine->set(&KXMEM_CPT_PRESET, &preset);
        // Just the name is released here, as the value buffer belongs to the byte array; freeing
        // the whole record would release Qt's memory. CoTaskMemFree accepts null, so the case
        // without a name needs no branch.
        CoTaskMemFree(preset.name);
        return hr;
    }

    struct NameAndMask {
        QString name;
        DWORD mask;
    };
    static NameAndMask nameAndMask(IKXMemEngine* engine, DWORD cpt)
    {
        // 3 is 1 + 2, name and mask without the values.
        const PresetRead read = readPreset(engine, cpt, 3);
        EXPECT_FALSE(read.values) << "a read with 3 hands out no values";
        return {read.name, read.mask};
    }

    // Everything an engine holds, as its buffers give it.
    static QByteArray snapshot(IKXMemEngine* engine)
    {
        QByteArray all;
        for (const GUID* type :
             {&KXMEM_CURRENT_DATA, &KXMEM_RECALL_SAFE_DATA, &KXMEM_EXTRA_BITS, &KXMEM_PRESET_BLOCK}) {
            // A fresh record for each type, released after its bytes are appended. The parts are
            // joined without separators, which is enough to compare two snapshots for equality.
            // The flag that comes with a record is not included, so a changed flag on the preset
            // block would not show here.
            tagKXPRESET buffer{};
            EXPECT_EQ(engine->get(type, &buffer), S_OK);
            all += bytesOf(buffer);
            freePresetRecord(&buffer);
        }
        return all;
    }

    // A numeric parameter with room for three distinct values.
    TableParameter roomyParameter(WORD cpt, const tagKXCPTDB& record)
    {
        TableParameter p{};
        EXPECT_TRUE(findParameter(
            cpt, record,
            [](const KXParameterRecord& r) {
                // Minimum + 3 must still be legal, because the round trip writes up to that value:
                // a range of 0 to 3 passes (0 + 2 < 3), while 0 to 2 does not. Parameters whose
                // name starts with an underscore are passed over.
                return isSmallInteger(r) && r.minimum.i + 2 < r.maximum.i && r.name[0] != '_';
            },
            p));
        return p;
    }

    HostDouble m_host;
};

// Saves a preset, changes value, name and mask, and puts the preset back. It then checks the
// report, a repeated application, the comparison and a transfer to another memory.
TEST_F(MemPresets, AComponentPresetRoundTripsAndItsApplicationIsReported)
{
    KXComPtr<IKXMemEngine> engine = hostedEngine();
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->addCpt(1, &uvo4()), S_OK);
    const TableParameter p = roomyParameter(1, uvo4());
    // Two above the minimum leaves a legal neighbour on both sides. With a minimum of 0 the test
    // stores 2, moves to 1 before the preset is applied and to 3 before the last comparison.
    const LONG stored = p.record->minimum.i + 2;
    ASSERT_EQ(write(engine.get(), p.id, i32(stored)), S_OK);
    // Select 3 with an empty buffer writes name and mask and leaves the values alone.
    ASSERT_EQ(applyPreset(engine.get(), 1, {}, 3, QStringLiteral("Vocal"), 0x5), S_OK);

    tagKXCPT_PRESET preset{};
    preset.number = 1;
    preset.select = 4;
    ASSERT_EQ(engine->get(&KXMEM_CPT_PRESET, &preset), S_OK);
    // 7 is 1 + 2 + 4: asking for the values brings name and mask along, and the engine writes this
    // back into the select word.
    EXPECT_EQ(preset.select, 7u) << "a read of the values comes back whole";
    EXPECT_EQ(wideToString(preset.name), QStringLiteral("Vocal"));
    EXPECT_EQ(preset.mask, 0x5u);
    const QByteArray saved = bytesOf(preset.preset);
    freeCptPresetRecord(&preset);
    EXPECT_EQ(engine->get(&KXMEM_PRESET_COMPARE, &preset), E_INVALIDARG) << "no values to compare";

    ASSERT_EQ(write(engine.get(), p.id, i32(stored - 1)), S_OK);
    // Name and mask must differ from the saved ones too, or the checks below could not show that
    // they came out of the buffer.
    ASSERT_EQ(applyPreset(engine.get(), 1, {}, 3, QStringLiteral("Other"), 0), S_OK);
    m_host.clear();

    // A preset read from a file carries only its buffer: name and mask come
    // from it too.
    ASSERT_EQ(applyPreset(engine.get(), 1, saved), S_OK);
    EXPECT_EQ(value(engine.get(), p.id), stored);
    EXPECT_EQ(nameAndMask(engine.get(), 1).name, QStringLiteral("Vocal"));
    EXPECT_EQ(nameAndMask(engine.get(), 1).mask, 0x5u);
    ASSERT_EQ(m_host.count(), 1u) << "one report per request";
    // Name and mask changed as well, yet the report lists parameters alone, so the single id is
    // that of the value that went from stored - 1 back to stored.
    ASSERT_EQ(m_host.ids(0).size(), 1u) << "only what changed";
    EXPECT_TRUE(sameId(m_host.ids(0)[0], p.id));
    EXPECT_EQ(m_host.reports()[0].path, QStringLiteral("dev/amp/1"));

    ASSERT_EQ(applyPreset(engine.get(), 1, saved), S_OK);
    EXPECT_EQ(m_host.count(), 1u) << "an application that changes nothing is not reported";

    // The present settings compared with a preset.
    const auto compare = [&engine](QByteArray bytes) {
        // The record is built anew for each call and borrows the lambda's own copy of the bytes.
        // The answer is S_OK for equal and S_FALSE for different; both are success codes, so the
        // tests compare the exact result.
        tagKXCPT_PRESET record{};
        record.number = 1;
        record.preset = borrow(bytes);
        return engine->get(&KXMEM_PRESET_COMPARE, &record);
    };
    EXPECT_EQ(compare(saved), S_OK);
    ASSERT_EQ(write(engine.get(), p.id, i32(stored + 1)), S_OK);
    EXPECT_EQ(compare(saved), S_FALSE);

    // The same component under another number in another memory takes it.
    KXComPtr<IKXMemEngine> other = createEngine();
    ASSERT_TRUE(other);
    ASSERT_EQ(other->addCpt(7, &uvo4()), S_OK);
    EXPECT_EQ(applyPreset(other.get(), 7, saved), S_OK);
    // A parameter id contains the component number. The preset buffer was taken from number 1 and
    // goes to number 7, so the address used for reading has to be changed by hand.
    KXPRM_ID there = p.id;
    there.cpt = 7;
    EXPECT_EQ(value(other.get(), there), stored);
    EXPECT_EQ(applyPreset(other.get(), 8, saved), E_INVALIDARG) << "no component 8";
}

// A text lies apart from the numbers in the memory: a component preset
// carries it, puts it back and compares it as it does a number.
TEST_F(MemPresets, AComponentPresetCarriesItsTexts)
{
    KXComPtr<IKXMemEngine> engine = hostedEngine();
    ASSERT_TRUE(engine);
    ASSERT_GT(records(kTestDatabases[27]).count, 0u);
    const tagKXCPTDB labels = records(kTestDatabases[27]).items[0];
    ASSERT_EQ(engine->addCpt(1, &labels), S_OK);
    TableParameter p{};
    // Looks for a text parameter. The texts written below have four characters each, "Bü 1" for
    // one, hence the lower limit on the maximum.
    ASSERT_TRUE(findParameter(
        1, labels, [](const KXParameterRecord& r) { return r.valueType == 0x0301 && r.maximum.i >= 4; }, p));
    const auto textAt = [&engine, &p] {
        tagKXPRM record = read(engine.get(), p.id);
        // The type is checked before the string pointer is used. A value of another type then
        // gives a readable mismatch instead of being taken for a pointer.
        const QString text = record.vals[kxPrmValueSlot].type == KXPrmType::Text
                                 ? wideToString(record.vals[kxPrmValueSlot].value.str)
                                 : QStringLiteral("<not a text>");
        freePrmRecord(&record);
        return text;
    };
    ASSERT_EQ(writeText(engine.get(), p.id, QStringLiteral("Bü 1")), S_OK);
    ASSERT_EQ(applyPreset(engine.get(), 1, {}, 3, QStringLiteral("Stage"), 0), S_OK);
    tagKXCPT_PRESET preset{};
    preset.number = 1;
    preset.select = 4;
    ASSERT_EQ(engine->get(&KXMEM_CPT_PRESET, &preset), S_OK);
    QByteArray saved = bytesOf(preset.preset);
    freeCptPresetRecord(&preset);

    ASSERT_EQ(writeText(engine.get(), p.id, QStringLiteral("Bü 2")), S_OK);
    tagKXCPT_PRESET compare{};
    compare.number = 1;
    // This record is used twice, before and after the preset is applied, so the saved bytes must
    // not be touched in between. Passing them to applyPreset is harmless: the copy detaches when
    // it is borrowed, and this pointer keeps its memory.
    compare.preset = borrow(saved);
    EXPECT_EQ(engine->get(&KXMEM_PRESET_COMPARE, &compare), S_FALSE);
    m_host.clear();
    ASSERT_EQ(applyPreset(engine.get(), 1, saved), S_OK);
    EXPECT_EQ(textAt(), QStringLiteral("Bü 1"));
    ASSERT_EQ(m_host.count(), 1u);
    ASSERT_EQ(m_host.ids(0).size(), 1u) << "only the text changed";
    EXPECT_TRUE(sameId(m_host.ids(0)[0], p.id));
    EXPECT_EQ(engine->get(&KXMEM_PRESET_COMPARE, &compare), S_OK);
}

// Checks both the raw numbers and the texts of one report that covers two parameters.
TEST_F(MemPresets, AReportCarriesTheDisplayTextsOfWhatChanged)
{
    // A synchronisation from the device writes whole component presets: the
    // editors show each changed value by the text its report carries, the
    // database's own (hundredths of a dB with their decimal point).
    KXComPtr<IKXMemEngine> engine = hostedEngine();
    ASSERT_TRUE(engine);
    const tagKXCPTDB* speaker = component(kTestDatabases[0], "Speaker Processor  1 Way");
    ASSERT_NE(speaker, nullptr);
    ASSERT_EQ(engine->addCpt(1, speaker), S_OK);
    // The fields used here are component, element, x, y and parameter: this is parameter 1 of
    // element 1, and the next line names the same parameter of element 7.
    const KXPRM_ID inLevel{1, 1, 0, 0, 1, 0, 0};
    const KXPRM_ID outLevel{1, 7, 0, 0, 1, 0, 0};
    KXPRM_VAL level{};
    level.type = KXPrmType::Int16;
    // In hundredths, -1500 must read as -15.00. The second level, -4010, must read as -40.10, so
    // the last zero has to be kept.
    level.value.i16 = -1500;
    ASSERT_EQ(write(engine.get(), inLevel, level), S_OK);
    level.value.i16 = -4010;
    ASSERT_EQ(write(engine.get(), outLevel, level), S_OK);
    const QByteArray synchronised = presetBuffer(engine.get(), 1);
    // Both levels go to 0 after the buffer was taken, so applying it changes exactly these two and
    // the report holds two records.
    level.value.i16 = 0;
    ASSERT_EQ(write(engine.get(), inLevel, level), S_OK);
    ASSERT_EQ(write(engine.get(), outLevel, level), S_OK);
    m_host.clear();

    ASSERT_EQ(applyPreset(engine.get(), 1, synchronised), S_OK);
    ASSERT_EQ(m_host.count(), 1u);
    const HostDouble::Report& report = m_host.reports()[0];
    // Fatal, because the lines below index into the records. The texts run parallel to the
    // records, with the lower element first.
    ASSERT_EQ(report.records.size(), 2u);
    EXPECT_TRUE(sameId(report.records[0].id, inLevel));
    EXPECT_EQ(report.records[0].vals[kxPrmValueSlot].value.i16, -1500);
    EXPECT_EQ(report.texts, QStringList({"-15.00", "-40.10"}));
}

// Each row writes a record that holds the name "New" and mask 0x8 to a component set to "Base" and
// 0x1. The result shows which parts the select word let through.
TEST_F(MemPresets, TheSelectWordNamesThePartsAWriteTakes)
{
    KXComPtr<IKXMemEngine> engine = createEngine();
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->addCpt(1, &uvo4()), S_OK);
    ASSERT_EQ(applyPreset(engine.get(), 1, {}, 3, QStringLiteral("Base"), 0x1), S_OK);
    const QByteArray base = presetBuffer(engine.get(), 1);

    // Base or 0x1 in the expected columns means that the record's own part was ignored. With
    // select 4 and a buffer, the name and mask packed inside the values count, giving Base and
    // 0x1; adding bits 1 and 2 to make 7 lets the record override them, giving New and 0x8.
    const struct {
        const char* name;
        DWORD select;
        bool withBuffer;
        const char* expectedName;
        DWORD expectedMask;
    } cases[] = {
        {"name only", 1, false, "New", 0x1},
        {"mask only", 2, false, "Base", 0x8},
        {"name and mask", 3, false, "New", 0x8},
        {"whole record without values takes name and mask", 4, false, "New", 0x8},
        {"values take the buffer's name and mask", 4, true, "Base", 0x1},
        {"values with name and mask: the record's win", 7, true, "New", 0x8},
        {"nothing named", 0, true, "Base", 0x1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the start state back, since most rows leave "New" or 0x8 behind for the next one.
        ASSERT_EQ(applyPreset(engine.get(), 1, {}, 3, QStringLiteral("Base"), 0x1), S_OK);
        ASSERT_EQ(
            applyPreset(engine.get(), 1, c.withBuffer ? base : QByteArray(), c.select, QStringLiteral("New"), 0x8),
            S_OK);
        const NameAndMask now = nameAndMask(engine.get(), 1);
        EXPECT_EQ(now.name, QLatin1String(c.expectedName));
        EXPECT_EQ(now.mask, c.expectedMask);
    }

    // A read with one bit fills that part alone.
    tagKXCPT_PRESET preset{};
    preset.number = 1;
    // A marker that must survive: the read asks for the name alone, so the engine may not write
    // the mask field.
    preset.mask = 0xDEAD;
    preset.select = 1;
    ASSERT_EQ(engine->get(&KXMEM_CPT_PRESET, &preset), S_OK);
    // The name is whatever the last row of the table left. A row added at the end that leaves
    // "New" would change what is read here.
    EXPECT_EQ(wideToString(preset.name), QStringLiteral("Base"));
    EXPECT_EQ(preset.mask, 0xDEADu);
    EXPECT_EQ(preset.preset.data, nullptr);
    freeCptPresetRecord(&preset);
}

// Moves presets of one element between two models and between two instances, then tries
// combinations of target and buffer that do not fit.
TEST_F(MemPresets, ElementPresetsCoverOneInstanceOrAllAndCarryBetweenModels)
{
    const tagKXCPTDB* gr6x = component(kTestDatabases[4], "GR6x");
    const tagKXCPTDB* gr2x = component(kTestDatabases[17], "GR2x");
    ASSERT_TRUE(gr6x && gr2x);
    KXComPtr<IKXMemEngine> source = createEngine();
    KXComPtr<IKXMemEngine> target = hostedEngine();
    ASSERT_TRUE(source && target);
    // Both memories use number 2, because the ids and the two lambdas below are written for that
    // component number.
    ASSERT_EQ(source->addCpt(2, gr6x), S_OK);
    ASSERT_EQ(target->addCpt(2, gr2x), S_OK);

    // Element 2 "Sensitivity" has two instances; parameter 1 its sensitivity.
    const KXPRM_ID first{2, 2, 0, 0, 1, 0, 0};
    const KXPRM_ID second{2, 2, 1, 0, 1, 0, 0};
    // Two different values, so that swapped instances or one instance copied to both would be
    // noticed.
    ASSERT_EQ(write(source.get(), first, i32(10)), S_OK);
    ASSERT_EQ(write(source.get(), second, i32(20)), S_OK);

    const auto get = [](IKXMemEngine* engine, WORD elm, WORD x, WORD y) {
        tagKXELM_PRESET preset{2, elm, x, y, 0, {}};
        EXPECT_EQ(engine->get(&KXMEM_ELM_PRESET, &preset), S_OK);
        const QByteArray bytes = bytesOf(preset.preset);
        freeElmPresetRecord(&preset);
        return bytes;
    };
    const auto set = [](IKXMemEngine* engine, WORD elm, WORD x, WORD y, QByteArray bytes) {
        tagKXELM_PRESET preset{2, elm, x, y, 0, borrow(bytes)};
        return engine->set(&KXMEM_ELM_PRESET, &preset);
    };

    // 0xFFFF in both x and y stands for every instance of the element.
    const QByteArray all = get(source.get(), 2, 0xFFFF, 0xFFFF);
    ASSERT_EQ(set(target.get(), 2, 0xFFFF, 0xFFFF, all), S_OK);
    EXPECT_EQ(value(target.get(), first), 10);
    EXPECT_EQ(value(target.get(), second), 20);
    ASSERT_EQ(m_host.count(), 1u);
    const std::vector<KXPRM_ID> ids = m_host.ids(0);
    // Looks for an id in the report instead of comparing the whole list, because writing a
    // sensitivity can move other parameters of the same instance, which are then reported too.
    const auto reported = [&ids](const KXPRM_ID& id) {
        return std::any_of(ids.begin(), ids.end(), [&id](const KXPRM_ID& r) { return sameId(r, id); });
    };
    EXPECT_TRUE(reported(first) && reported(second));

    // One instance onto another instance.
    const QByteArray one = get(source.get(), 2, 1, 0);
    // The bytes taken from x = 1 go to x = 0, so the first instance changes from 10 to 20. A
    // single-instance preset is therefore not tied to the instance it came from.
    ASSERT_EQ(set(source.get(), 2, 0, 0, one), S_OK);
    EXPECT_EQ(value(source.get(), first), 20);

    // The buffer's scope must match the target's: one for one, or all for all. Instances count
    // from 0, so with two of them x = 2 does not exist, and 0xFFFF in x alone names neither one
    // instance nor all.
    const struct {
        const char* name;
        WORD elm, x, y;
        QByteArray bytes;
    } refused[] = {
        {"one instance onto every instance", 2, 0xFFFF, 0xFFFF, one},
        {"every instance onto one", 2, 0, 0, all},
        {"another element", 1, 0xFFFF, 0xFFFF, all},
        {"an instance the element lacks", 2, 2, 0, one},
        {"only x is all", 2, 0xFFFF, 0, all},
    };
    const QByteArray before = snapshot(target.get());
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(set(target.get(), c.elm, c.x, c.y, c.bytes), E_INVALIDARG);
        EXPECT_EQ(snapshot(target.get()), before);
    }
}

// Shows that a refusal is complete: values, name and mask stay and nothing is reported.
TEST_F(MemPresets, APresetOfAnotherComponentIsRefusedAndChangesNothing)
{
    KXComPtr<IKXMemEngine> source = createEngine();
    KXComPtr<IKXMemEngine> target = hostedEngine();
    ASSERT_TRUE(source && target);
    ASSERT_EQ(source->addCpt(1, &uvo4()), S_OK);
    ASSERT_EQ(target->addCpt(1, &records(kTestDatabases[16]).items[0]), S_OK); // QN
    ASSERT_EQ(applyPreset(target.get(), 1, {}, 3, QStringLiteral("Kept"), 0x2), S_OK);
    const QByteArray before = snapshot(target.get());

    EXPECT_EQ(applyPreset(target.get(), 1, presetBuffer(source.get(), 1)), E_INVALIDARG);
    // Select 7 would let the record's name win, so the engine has to find the mismatch before it
    // stores any part of the record.
    EXPECT_EQ(applyPreset(target.get(), 1, presetBuffer(source.get(), 1), 7, QStringLiteral("New"), 0), E_INVALIDARG)
        << "the name of a refused write is not taken either";
    EXPECT_EQ(snapshot(target.get()), before);
    EXPECT_EQ(nameAndMask(target.get(), 1).name, QStringLiteral("Kept"));
    // The host was not cleared before this, so the line also states that adding a component and
    // writing its name and mask cause no report.
    EXPECT_TRUE(m_host.empty());
}

// Follows two kinds of locking: a mask for a whole component, which is the same store as the
// preset's mask, and a flag word for a single parameter.
TEST_F(MemPresets, LocksShareThePresetMaskAndFlagWordsAreStoredPerParameter)
{
    KXComPtr<IKXMemEngine> engine = createEngine();
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->addCpt(3, &uvo4()), S_OK);
    ASSERT_EQ(engine->addCpt(1, &records(kTestDatabases[16]).items[0]), S_OK);

    tagKXCPTLOCK lock{3, 0x3};
    ASSERT_EQ(engine->set(&KXMEM_CPT_LOCK, &lock), S_OK);
    // This local hides the fixture's read helper, which is why the calls further down are written
    // MemEngine::read.
    tagKXCPTLOCK read{3, 0};
    ASSERT_EQ(engine->get(&KXMEM_CPT_LOCK, &read), S_OK);
    EXPECT_EQ(read.mask, 0x3u);
    EXPECT_EQ(nameAndMask(engine.get(), 3).mask, 0x3u) << "the lock is the preset's mask";
    tagKXCPTLOCK missing{2, 1};
    EXPECT_EQ(engine->get(&KXMEM_CPT_LOCK, &missing), E_INVALIDARG);
    EXPECT_EQ(engine->set(&KXMEM_CPT_LOCK, &missing), E_INVALIDARG);

    KXRecordList<tagKXCPTLOCK> list{};
    ASSERT_EQ(engine->getList(&KXMEM_CPT_LOCK, nullptr, &list), S_OK);
    ASSERT_EQ(list.count, 2u);
    // Component 3 was added first, yet the list runs by number. Component 1 was not given a lock
    // and is still listed, with mask 0.
    EXPECT_EQ(list.items[0].number, 1u);
    EXPECT_EQ(list.items[0].mask, 0u);
    EXPECT_EQ(list.items[1].number, 3u);
    EXPECT_EQ(list.items[1].mask, 0x3u);
    // The entries are plain numbers without memory of their own, so releasing the array is enough.
    CoTaskMemFree(list.items);

    // The lock service writes flag words alone (select 256): the value stays.
    const TableParameter p = roomyParameter(3, uvo4());
    ASSERT_EQ(write(engine.get(), p.id, i32(p.record->minimum.i + 1)), S_OK);
    tagKXPRM flags{};
    flags.id = p.id;
    flags.select = 0x100;
    flags.flags = 0x1000 | 0x4;
    // A decoy: with select 0x100 this value must be ignored, and the check below still finds
    // minimum + 1.
    flags.vals[kxPrmValueSlot] = i32(p.record->minimum.i + 2);
    ASSERT_EQ(engine->set(&KXMEM_PARAMETER, &flags), S_OK);
    tagKXPRM back = MemEngine::read(engine.get(), p.id);
    // The read adds kLinkableAttribute to the 0x1004 that was written, so comparisons have to
    // allow for it.
    EXPECT_EQ(back.flags, 0x1004u | kLinkableAttribute);
    EXPECT_EQ(number(back.vals[kxPrmValueSlot]), p.record->minimum.i + 1);
    freePrmRecord(&back);
    // A value write leaves the flag word alone.
    ASSERT_EQ(write(engine.get(), p.id, i32(p.record->minimum.i + 2)), S_OK);
    back = MemEngine::read(engine.get(), p.id);
    EXPECT_EQ(back.flags, 0x1004u | kLinkableAttribute);
    EXPECT_EQ(number(back.vals[kxPrmValueSlot]), p.record->minimum.i + 2);
    freePrmRecord(&back);
    KXPRM_ID nowhere = p.id;
    // A parameter number that the component lacks. The rest of the record is the one that was
    // accepted before.
    nowhere.prm = 999;
    flags.id = nowhere;
    EXPECT_EQ(engine->set(&KXMEM_PARAMETER, &flags), E_INVALIDARG);

    // Lock and flag words travel with the current values; removing the
    // component drops them.
    tagKXPRESET current{};
    ASSERT_EQ(engine->get(&KXMEM_CURRENT_DATA, &current), S_OK);
    KXComPtr<IKXMemEngine> copy = createEngine();
    ASSERT_TRUE(copy);
    // The copy has component 3 alone, while the buffer also holds component 1. The recall still
    // succeeds, so components that the memory lacks are skipped.
    ASSERT_EQ(copy->addCpt(3, &uvo4()), S_OK);
    ASSERT_EQ(copy->set(&KXMEM_RECALL_DATA, &current), S_OK);
    freePresetRecord(&current);
    back = MemEngine::read(copy.get(), p.id);
    EXPECT_EQ(back.flags, 0x1004u | kLinkableAttribute);
    freePrmRecord(&back);
    EXPECT_EQ(nameAndMask(copy.get(), 3).mask, 0x3u);
    ASSERT_EQ(copy->removeCpt(3), S_OK);
    // The same number is used again, so a mask kept under that number after the removal would show
    // up here.
    ASSERT_EQ(copy->addCpt(3, &uvo4()), S_OK);
    EXPECT_EQ(nameAndMask(copy.get(), 3).mask, 0u);
}

// The roles' rights live in the access fields of the flag words; a load that
// keeps them leaves them as they are, while the lock bits travel with the
// buffer as before.
TEST_F(MemPresets, OnlyAFullLoadTakesTheAccessFieldsOfItsBuffer)
{
    // One row is one load: the word in the buffer, the word in the memory at the time of the load,
    // the recall flag and the word that must result.
    struct Case {
        const char* what;
        DWORD stored;    // the flag word when the buffer was made
        DWORD meanwhile; // the flag word set afterwards
        DWORD flag;      // the recall flag of the load
        DWORD expected;
    };
    // With the access fields kept, the result mixes both words: 0x1000 comes from the buffer
    // (0x1004) and 0x0008 stays from the memory, giving 0x1008. The last row shows the reverse:
    // the buffer has no word, so 0x1000 is cleared and 0x0008 remains. Without that flag the
    // buffer's word replaces the whole word, down to 0.
    const Case cases[] = {
        {"a memory's own file", 0x1004, 0x0008, 0, 0x1004},
        {"the recall-safe kept alone", 0x1004, 0x0008, KXMEM_RECALL_KEEP_SAFE, 0x1004},
        {"a device's current state", 0x1004, 0x0008, KXMEM_RECALL_KEEP_ACCESS, 0x1008},
        {"a scene recall", 0x1004, 0x0008, KXMEM_RECALL_KEEP_SAFE | KXMEM_RECALL_KEEP_ACCESS, 0x1008},
        {"a buffer without the word, full", 0, 0x1008, 0, 0},
        {"a buffer without the word, rights kept", 0, 0x1008, KXMEM_RECALL_KEEP_ACCESS, 0x0008},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each row, so no flag word is carried from one row to the next.
        KXComPtr<IKXMemEngine> engine = createEngine();
        ASSERT_TRUE(engine);
        ASSERT_EQ(engine->addCpt(3, &uvo4()), S_OK);
        const TableParameter p = roomyParameter(3, uvo4());
        const auto setWord = [&](DWORD word) {
            tagKXPRM flags{};
            flags.id = p.id;
            flags.select = 0x100;
            flags.flags = word;
            // A fatal assertion inside a lambda leaves the lambda only, not the test.
            ASSERT_EQ(engine->set(&KXMEM_PARAMETER, &flags), S_OK);
        };
        setWord(c.stored);
        tagKXPRESET buffer{};
        ASSERT_EQ(engine->get(&KXMEM_CURRENT_DATA, &buffer), S_OK);
        setWord(c.meanwhile);
        // The load mode travels in the record's flag, not in the bytes, so one buffer can be
        // loaded in any of these ways.
        buffer.flag = c.flag;
        ASSERT_EQ(engine->set(&KXMEM_RECALL_DATA, &buffer), S_OK);
        freePresetRecord(&buffer);
        tagKXPRM back = MemEngine::read(engine.get(), p.id);
        // The attribute added on reading is masked out, so the table can list just the stored
        // bits.
        EXPECT_EQ(back.flags & ~kLinkableAttribute, c.expected);
        freePrmRecord(&back);
    }
}

// Marks belong to one element instance, switches to a whole component. Both go into one buffer and
// come back from it in another memory.
TEST_F(MemPresets, RecallSafeMarksListInOrderAndSurviveTheirBuffer)
{
    KXComPtr<IKXMemEngine> engine = createEngine();
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->addCpt(2, &uvo4()), S_OK);
    ASSERT_EQ(engine->addCpt(1, &records(kTestDatabases[16]).items[0]), S_OK);
    // Set in a mixed order, with component 2 before 1 and x = 1 before x = 0, so that the sorted
    // list below cannot come from the order of the calls.
    for (tagKXELM_SAFE mark : {tagKXELM_SAFE{2, 3, 1, 0, 0, 1}, tagKXELM_SAFE{1, 4, 0, 0, 0, 0},
                               tagKXELM_SAFE{2, 1, 0, 0, 0, 1}, tagKXELM_SAFE{2, 3, 0, 0, 0, 1}})
        ASSERT_EQ(engine->set(&KXMEM_ELM_SAFE, &mark), S_OK);
    tagKXSAFE safe{2, 1};
    ASSERT_EQ(engine->set(&KXMEM_CPT_SAFE, &safe), S_OK);
    tagKXSAFE unknown{5, 1};
    EXPECT_EQ(engine->set(&KXMEM_CPT_SAFE, &unknown), E_INVALIDARG);

    // Copies the list into arrays that compare with one ==. The mark's fifth field is left out.
    const auto marks = [](IKXMemEngine* e) {
        tagKXELM_SAFES list{};
        EXPECT_EQ(e->getList(&KXMEM_ELM_SAFE, nullptr, &list), S_OK);
        std::vector<std::array<DWORD, 5>> out;
        for (ULONG i = 0; i < list.count; ++i)
            out.push_back({list.items[i].cpt, list.items[i].elm, list.items[i].x, list.items[i].y, list.items[i].safe});
        freeElmSafeRecords(&list);
        return out;
    };
    const auto switches = [](IKXMemEngine* e) {
        tagKXSAFES list{};
        EXPECT_EQ(e->getList(&KXMEM_CPT_SAFE, nullptr, &list), S_OK);
        std::vector<std::pair<DWORD, DWORD>> out;
        for (ULONG i = 0; i < list.count; ++i)
            out.emplace_back(list.items[i].word0, list.items[i].word1);
        freeSafeRecords(&list);
        return out;
    };
    const std::vector<std::array<DWORD, 5>> expectedMarks{
        {1, 4, 0, 0, 0}, {2, 1, 0, 0, 1}, {2, 3, 0, 0, 1}, {2, 3, 1, 0, 1}};
    EXPECT_EQ(marks(engine.get()), expectedMarks) << "component, element, x, y order; unsafe marks stay listed";
    const std::vector<std::pair<DWORD, DWORD>> expectedSwitches{{1, 0}, {2, 1}};
    EXPECT_EQ(switches(engine.get()), expectedSwitches) << "every component has a switch";
    // The first word is the input that names the component; the second starts at 0 so that the 1
    // below must come from the engine.
    tagKXSAFE one{2, 0};
    ASSERT_EQ(engine->get(&KXMEM_CPT_SAFE, &one), S_OK);
    EXPECT_EQ(one.word1, 1u);

    tagKXPRESET buffer{};
    ASSERT_EQ(engine->get(&KXMEM_RECALL_SAFE_DATA, &buffer), S_OK);
    KXComPtr<IKXMemEngine> copy = createEngine();
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->addCpt(1, &records(kTestDatabases[16]).items[0]), S_OK);
    ASSERT_EQ(copy->addCpt(2, &uvo4()), S_OK);
    // The memory has no component 9, yet the mark is accepted, unlike the switch for component 5
    // above. It has to be gone once the buffer is loaded.
    tagKXELM_SAFE stale{9, 9, 9, 9, 0, 1};
    ASSERT_EQ(copy->set(&KXMEM_ELM_SAFE, &stale), S_OK);
    ASSERT_EQ(copy->set(&KXMEM_RECALL_SAFE_DATA, &buffer), S_OK);
    freePresetRecord(&buffer);
    EXPECT_EQ(marks(copy.get()), expectedMarks) << "the buffer replaces every mark";
    EXPECT_EQ(switches(copy.get()), expectedSwitches);
}

// Loads one scene twice over the same changes, first with the recall flag at 1 and then at 0, so
// that the flag alone explains the difference.
TEST_F(MemPresets, ARecallWithItsFlagLeavesRecallSafeElementsAlone)
{
    KXComPtr<IKXMemEngine> engine = hostedEngine();
    ASSERT_TRUE(engine);
    ASSERT_TRUE(addGr6x(engine.get(), 1));
    ASSERT_EQ(engine->addCpt(2, &uvo4()), S_OK);
    const KXPRM_ID safeInstance{1, 2, 1, 0, 1, 0, 0};  // Sensitivity, second channel
    const KXPRM_ID plainInstance{1, 2, 0, 0, 1, 0, 0}; // the same parameter, first channel
    const TableParameter inSafeComponent = roomyParameter(2, uvo4());
    const KXPRM_ID safeComponent = inSafeComponent.id;
    ASSERT_EQ(write(engine.get(), safeComponent, i32(inSafeComponent.record->minimum.i + 1)), S_OK);
    // Protects just the instance at x = 1 of element 2. The instance at x = 0 stays open and
    // serves as the counterpart.
    tagKXELM_SAFE mark{1, 2, 1, 0, 0, 1};
    ASSERT_EQ(engine->set(&KXMEM_ELM_SAFE, &mark), S_OK);
    tagKXSAFE safe{2, 1};
    ASSERT_EQ(engine->set(&KXMEM_CPT_SAFE, &safe), S_OK);

    tagKXPRESET scene{};
    ASSERT_EQ(engine->get(&KXMEM_CURRENT_DATA, &scene), S_OK);
    // The stored values are read, not assumed, because the database decides what a fresh component
    // starts with.
    const double plainAtStore = value(engine.get(), plainInstance);
    const double componentAtStore = value(engine.get(), safeComponent);
    // Used before both recalls, since the first one takes the plain instance back to its stored
    // value. 50 and 60 differ, so the two instances cannot be mixed up.
    const auto change = [&] {
        ASSERT_EQ(write(engine.get(), safeInstance, i32(50)), S_OK);
        ASSERT_EQ(write(engine.get(), plainInstance, i32(60)), S_OK);
        ASSERT_EQ(write(engine.get(), safeComponent, i32(LONG(componentAtStore) + 1)), S_OK);
    };

    change();
    m_host.clear();
    scene.flag = 1;
    ASSERT_EQ(engine->set(&KXMEM_RECALL_DATA, &scene), S_OK);
    EXPECT_EQ(value(engine.get(), safeInstance), 50);
    EXPECT_EQ(value(engine.get(), safeComponent), componentAtStore + 1);
    EXPECT_EQ(value(engine.get(), plainInstance), plainAtStore);
    ASSERT_EQ(m_host.count(), 1u);
    // The write moved the instance's gain with its sensitivity: the recall
    // takes both back.
    ASSERT_FALSE(m_host.ids(0).empty()) << "the recall reports what it changed";
    EXPECT_TRUE(sameId(m_host.ids(0)[0], plainInstance));
    for (const KXPRM_ID& id : m_host.ids(0))
        EXPECT_TRUE(id.cpt == 1 && id.elm == plainInstance.elm && id.x == 0) << "only the plain instance";

    change();
    scene.flag = 0;
    ASSERT_EQ(engine->set(&KXMEM_RECALL_DATA, &scene), S_OK);
    // The start value of this instance was not noted, so the check is just that the recall moved
    // it away from 50.
    EXPECT_NE(value(engine.get(), safeInstance), 50);
    EXPECT_EQ(value(engine.get(), safeComponent), componentAtStore);
    EXPECT_EQ(value(engine.get(), plainInstance), plainAtStore);
    // Released after the second recall: set reads the record and leaves it with the caller.
    freePresetRecord(&scene);
}

QByteArray extraBits(const std::vector<std::tuple<quint32, quint16, quint16, quint16, quint8>>& records)
{
    QByteArray payload;
    for (const auto& [cpt, elm, x, y, bits] : records) {
        // The fields are written one by one, 4 + 2 + 2 + 2 + 1 bytes, because a struct could
        // contain padding and would follow the byte order of the machine. {1, 2, 1, 0, 0x81}
        // becomes 01 00 00 00, 02 00, 01 00, 00 00, 81.
        uchar r[11];
        qToLittleEndian<quint32>(cpt, r);
        qToLittleEndian<quint16>(elm, r + 4);
        qToLittleEndian<quint16>(x, r + 6);
        qToLittleEndian<quint16>(y, r + 8);
        r[10] = bits;
        payload.append(reinterpret_cast<const char*>(r), sizeof r);
    }
    return MemFile::wrap(MemFile::Kind::ExtraBits, payload);
}

// Covers data that the engine keeps for others: extra bits per element instance, an opaque block
// with its flag, and the word clock.
TEST_F(MemPresets, ExtraBitsAndKeptRecordsRoundTrip)
{
    KXComPtr<IKXMemEngine> engine = createEngine();
    ASSERT_TRUE(engine);
    const tagKXCPTDB* gr6x = addGr6x(engine.get(), 1);
    ASSERT_TRUE(gr6x);
    // The last two name an instance and a component the memory lacks.
    QByteArray in = extraBits({{1, 2, 1, 0, 0x81}, {1, 1, 0, 0, 0x02}, {1, 2, 5, 0, 0x04}, {4, 1, 0, 0, 0x08}});
    tagKXPRESET record = borrow(in);
    ASSERT_EQ(engine->set(&KXMEM_EXTRA_BITS_IN, &record), S_OK);
    tagKXPRESET out{};
    ASSERT_EQ(engine->get(&KXMEM_EXTRA_BITS, &out), S_OK);
    // Four records went in and two come out, without an error for the two that fit nothing. They
    // are sorted by component and element, so 1/1 precedes 1/2 although it was given second.
    EXPECT_EQ(bytesOf(out), extraBits({{1, 1, 0, 0, 0x02}, {1, 2, 1, 0, 0x81}}));
    KXComPtr<IKXMemEngine> copy = createEngine();
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->addCpt(1, gr6x), S_OK);
    ASSERT_EQ(copy->set(&KXMEM_EXTRA_BITS_IN, &out), S_OK);
    freePresetRecord(&out);
    ASSERT_EQ(copy->get(&KXMEM_EXTRA_BITS, &out), S_OK);
    EXPECT_EQ(bytesOf(out), extraBits({{1, 1, 0, 0, 0x02}, {1, 2, 1, 0, 0x81}}));
    freePresetRecord(&out);

    // The block the document keeps for the memory, and the word clock.
    QByteArray block("device link data");
    tagKXPRESET kept = borrow(block, 9);
    ASSERT_EQ(engine->set(&KXMEM_PRESET_BLOCK, &kept), S_OK);
    DWORD fs = 48000;
    ASSERT_EQ(engine->set(&KXMEM_WORD_CLOCK, &fs), S_OK);
    DWORD fsBack = 0;
    ASSERT_EQ(engine->get(&KXMEM_WORD_CLOCK, &fsBack), S_OK);
    EXPECT_EQ(fsBack, 48000u);
    // The block travels with the current values, so that a conversion
    // between models can hand it on.
    tagKXPRESET current{};
    ASSERT_EQ(engine->get(&KXMEM_CURRENT_DATA, &current), S_OK);
    // The copy was not given a block of its own, so what the next read finds can only have arrived
    // with the current values, flag 9 included.
    ASSERT_EQ(copy->set(&KXMEM_RECALL_DATA, &current), S_OK);
    freePresetRecord(&current);
    ASSERT_EQ(copy->get(&KXMEM_PRESET_BLOCK, &out), S_OK);
    EXPECT_EQ(bytesOf(out), block);
    EXPECT_EQ(out.flag, 9u);
    freePresetRecord(&out);
}

// ---- damaged buffers ---------------------------------------------------------------

struct Damage {
    const char* name;
    std::function<QByteArray(const QByteArray&)> apply;
};

QByteArray patched(QByteArray b, int at, char value)
{
    // An offset beyond the end leaves the copy as it was, so an offset used in the table has to
    // lie inside each good buffer, or the row would damage nothing.
    if (at < b.size())
        b[at] = value;
    return b;
}

// The same payload in a correct envelope with its last record cut short.
QByteArray rewrappedShort(const QByteArray& good)
{
    // The kind is a little-endian 16-bit number at offset 6 of the envelope. It is read back so
    // that the new envelope matches in kind, size and checksum, and the missing byte can be
    // noticed only when the records are read.
    const auto kind = MemFile::Kind(qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(good.constData()) + 6));
    QByteArray payload = good.mid(MemFile::headerSize);
    payload.chop(1);
    return MemFile::wrap(kind, payload);
}

// The rows go from the outside inwards: size first, then the header fields at offsets 0, 4 and 6,
// then the payload. The other kind is 2 where the low byte is 1 and otherwise 1, so it differs
// from the original. The flipped byte is the second one of the payload, so each good buffer needs
// at least two payload bytes.
const Damage kDamage[] = {
    {"empty", [](const QByteArray&) { return QByteArray(); }},
    {"header cut short", [](const QByteArray& g) { return g.left(MemFile::headerSize - 1); }},
    {"payload cut short", [](const QByteArray& g) { return g.left(g.size() - 1); }},
    {"trailing bytes", [](const QByteArray& g) { return g + "x"; }},
    {"wrong magic", [](const QByteArray& g) { return patched(g, 0, 'X'); }},
    {"another version", [](const QByteArray& g) { return patched(g, 4, 9); }},
    {"another kind", [](const QByteArray& g) { return patched(g, 6, char(g[6] == 1 ? 2 : 1)); }},
    {"a payload byte flipped",
     [](const QByteArray& g) { return patched(g, MemFile::headerSize + 1, char(g[MemFile::headerSize + 1] ^ 0x40)); }},
    {"the last record cut short under a good checksum", rewrappedShort},
};

// Runs the damages against each kind of buffer that set accepts here. The memory is first given a
// value, a name, a mark and extra bits, so that each kind has real records to spoil.
TEST_F(MemPresets, DamagedBuffersOfEveryKindAreRefusedWithTheMemoryUnchanged)
{
    KXComPtr<IKXMemEngine> engine = hostedEngine();
    ASSERT_TRUE(engine);
    ASSERT_TRUE(addGr6x(engine.get(), 1));
    const KXPRM_ID id{1, 2, 0, 0, 1, 0, 0};
    ASSERT_EQ(write(engine.get(), id, i32(30)), S_OK);
    ASSERT_EQ(applyPreset(engine.get(), 1, {}, 3, QStringLiteral("Saved"), 0x3), S_OK);
    tagKXELM_SAFE mark{1, 2, 1, 0, 0, 1};
    ASSERT_EQ(engine->set(&KXMEM_ELM_SAFE, &mark), S_OK);
    QByteArray bits = extraBits({{1, 2, 1, 0, 0x81}});
    tagKXPRESET bitsRecord = borrow(bits);
    ASSERT_EQ(engine->set(&KXMEM_EXTRA_BITS_IN, &bitsRecord), S_OK);

    const auto buffer = [&engine](const GUID& type) {
        tagKXPRESET out{};
        EXPECT_EQ(engine->get(&type, &out), S_OK);
        const QByteArray bytes = bytesOf(out);
        freePresetRecord(&out);
        return bytes;
    };
    tagKXELM_PRESET elementOut{1, 2, 0xFFFF, 0xFFFF, 0, {}};
    ASSERT_EQ(engine->get(&KXMEM_ELM_PRESET, &elementOut), S_OK);
    const QByteArray elementGood = bytesOf(elementOut.preset);
    freeElmPresetRecord(&elementOut);

    // Each entry pairs a good buffer with the call that loads it. The loop below refers to the
    // component preset as kinds[3], so a new entry belongs after it or the index must follow. That
    // entry writes with select 7 and the name "Lost", so a name taken from a refused write would
    // show.
    const struct {
        const char* name;
        QByteArray good;
        std::function<HRESULT(QByteArray)> set;
    } kinds[] = {
        {"current values", buffer(KXMEM_CURRENT_DATA),
         [&engine](QByteArray b) {
             tagKXPRESET r = borrow(b);
             return engine->set(&KXMEM_RECALL_DATA, &r);
         }},
        {"recall-safe data", buffer(KXMEM_RECALL_SAFE_DATA),
         [&engine](QByteArray b) {
             tagKXPRESET r = borrow(b);
             return engine->set(&KXMEM_RECALL_SAFE_DATA, &r);
         }},
        {"extra bits", buffer(KXMEM_EXTRA_BITS),
         [&engine](QByteArray b) {
             tagKXPRESET r = borrow(b);
             return engine->set(&KXMEM_EXTRA_BITS_IN, &r);
         }},
        {"component preset", presetBuffer(engine.get(), 1),
         [&engine](QByteArray b) { return applyPreset(engine.get(), 1, b, 7, QStringLiteral("Lost"), 0); }},
        {"element preset", elementGood,
         [&engine](QByteArray b) {
             tagKXELM_PRESET r{1, 2, 0xFFFF, 0xFFFF, 0, borrow(b)};
             return engine->set(&KXMEM_ELM_PRESET, &r);
         }},
    };

    // Changed after the buffers were taken, so that applying one would show.
    ASSERT_EQ(write(engine.get(), id, i32(40)), S_OK);
    const QByteArray before = snapshot(engine.get());
    // The write of 40 must not count: from here on the host has to stay empty through all the
    // refused loads.
    m_host.clear();
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        for (const Damage& damage : kDamage) {
            SCOPED_TRACE(damage.name);
            // A component preset without values is a write of name and mask.
            if (kind.good == kinds[3].good && damage.apply(kind.good).isEmpty())
                continue;
            EXPECT_EQ(kind.set(damage.apply(kind.good)), E_INVALIDARG);
            // Compared after each attempt, so a partial load is blamed on the damage that caused
            // it and not on a later one.
            EXPECT_EQ(snapshot(engine.get()), before);
        }
    }
    EXPECT_TRUE(m_host.empty());
    EXPECT_EQ(nameAndMask(engine.get(), 1).name, QStringLiteral("Saved"));

    // A null buffer with a size is a caller's error, not damage.
    tagKXPRESET nullData{4, nullptr, 0};
    EXPECT_EQ(engine->set(&KXMEM_RECALL_SAFE_DATA, &nullData), E_POINTER);
}

} // namespace
