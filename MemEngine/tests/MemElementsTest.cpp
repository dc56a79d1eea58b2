// The engine's components and elements, the parameter read by request word,
// the memory's name and minimum tables, the parameter flags and the substitute
// record, against the real databases.

#include "MemEngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace {

// Drives the engine through its get, set, getList and setStrings calls and compares the answers
// with the descriptor of one real component. The fixture picks that component and supplies a
// recording host. A test creates its engines, adds the component under a number of its choice and
// then addresses parameters by that number. Requests and answers share one record: the caller
// fills in the address and the select word, and the engine fills the same memory. Texts and lists
// that come back belong to the test, which releases them with the free helpers once the
// comparisons are done.
constexpr DWORD kDisabled = 0x01000000;
// Accompanies a report that the disabled state changed, in both directions: a report of disabling
// carries both bits, a report of enabling carries this one alone.
constexpr DWORD kRangeChanged = 0x00800000;

// The speaker processor's two-way component: its PEQ (element 5) has six
// filters on each of two channels.
constexpr WORD kPeq = 5;
// Element and parameter numbers count from 1, so a lookup in a descriptor array or a returned list
// subtracts 1: the PEQ, element 5, is items[4].
constexpr WORD kLimiter = 6;
constexpr WORD kPeqGain = 3;
constexpr WORD kLimiterRelease = 3;

// Checks the type code before the string pointer is used, because the value is a union. A number
// where a text was expected gives a marker that matches no expected text, so the comparison fails
// readably instead of following a number as a pointer.
QString text(const KXPRM_VAL& v)
{
    return v.type == KXPrmType::Text ? wideToString(v.value.str) : QStringLiteral("<not a text>");
}

// The string is allocated here and belongs to whoever holds the value. Put into a parameter record
// it goes with freePrmRecord; used on its own it needs CoTaskMemFree.
KXPRM_VAL textValue(const QString& t)
{
    KXPRM_VAL v{};
    v.type = KXPrmType::Text;
    v.value.str = toWideString(t);
    return v;
}

class MemElements : public MemEngine {
protected:
    void SetUp() override
    {
        MemEngine::SetUp();
        const tagKXCPTDBS& list = records(kTestDatabases[0]); // SpkProc
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_twoWay
        // and m_descriptor without checking them for null.
        ASSERT_GE(list.count, 2u);
        m_twoWay = &list.items[1];
        m_descriptor = static_cast<const KXComponentDescriptor*>(m_twoWay->descriptor);
    }

    void TearDown() override
    {
        // Runs for the tests without a hosted engine too; there the double has been handed to no
        // engine.
        EXPECT_TRUE(m_host.onlyParameterChanges());
        MemEngine::TearDown();
    }

    // An engine with a host that takes reports, memory type flag 1.
    KXComPtr<IKXMemEngine> hostedEngine() { return MemEngine::hostedEngine(&m_host, QStringLiteral("dev/amp/2")); }

    // `select` names the parts to be filled, and the same field comes back with the parameter's
    // state bits. Without `hr` a failed read shows only in the record's contents. When texts are
    // asked for, the caller must free the record.
    static tagKXPRM readAsking(IKXMemEngine* engine, const KXPRM_ID& id, DWORD select, HRESULT* hr = nullptr)
    {
        tagKXPRM prm{};
        prm.id = id;
        prm.select = select;
        const HRESULT result = engine->get(&KXMEM_PARAMETER, &prm);
        if (hr)
            *hr = result;
        return prm;
    }

    // Points into the list that records() returns by reference, so it is borrowed and must not be
    // freed here.
    const tagKXCPTDB* m_twoWay = nullptr;
    const KXComponentDescriptor* m_descriptor = nullptr;
    // A member of the fixture, while the engines are locals of the test bodies: the tests'
    // references to an engine are gone before the double is destroyed.
    HostDouble m_host;
};

TEST_F(MemElements, ElementsAreListedAsTheDescriptorHasThem)
{
    KXComPtr<IKXMemEngine> engine = createEngine();
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->addCpt(7, m_twoWay), S_OK);

    tagKXELMS list{};
    // Requests travel in a 216-byte area, 54 DWORDs. Here the first one is the component number
    // and the rest stay zero.
    DWORD key[54] = {7};
    ASSERT_EQ(engine->getList(&KXMEM_ELEMENT, key, &list), S_OK);
    ASSERT_EQ(list.count, m_descriptor->elementCount);
    for (ULONG e = 0; e < list.count; ++e) {
        const KXElementEntry& entry = m_descriptor->elements[e];
        SCOPED_TRACE(entry.name);
        int listed = 0;
        // Parameters whose name starts with an underscore are internal: they stand in the
        // descriptor but are left out of the element's count.
        for (std::uint32_t p = 0; p < entry.parameterCount; ++p)
            listed += entry.parameters[p]->name[0] != '_';
        const tagKXELM& elm = list.items[e];
        EXPECT_EQ(elm.word0, 7u);
        EXPECT_EQ(elm.elm, e + 1);
        // The descriptor packs both counts into one word, rows in the low half and columns in the
        // high half. Two channels of six filters are 0x00060002, giving 2 rows and 6 columns. A
        // half that is zero counts as one.
        EXPECT_EQ(elm.rows, std::max<std::uint32_t>(1, entry.instances & 0xFFFF));
        EXPECT_EQ(elm.cols, std::max<std::uint32_t>(1, entry.instances >> 16));
        EXPECT_EQ(elm.prmCount, listed);
        EXPECT_EQ(wideToString(elm.name), QLatin1String(entry.name));

        // One element by component and element number gives the same record.
        DWORD area[54] = {7, e + 1};
        // The answer overwrites the key in the same area, so the area has to be filled anew for
        // the next element.
        ASSERT_EQ(engine->get(&KXMEM_ELEMENT, area), S_OK);
        tagKXELM one{};
        // Copying the bytes also copies the name pointer. The string still exists once, so it is
        // released through `one` and not through `area` as well.
        std::memcpy(&one, area, sizeof one);
        EXPECT_EQ(one.rows, elm.rows);
        EXPECT_EQ(one.cols, elm.cols);
        EXPECT_EQ(wideToString(one.name), wideToString(elm.name));
        freeElmRecord(&one);
    }
    freeElmRecords(&list);

    // The edges of the numbering: element 0, one past the last element, and a component number
    // that was never added.
    const DWORD bad[][2] = {{7, 0}, {7, m_descriptor->elementCount + 1}, {8, 1}};
    for (const auto& b : bad) {
        DWORD area[54] = {b[0], b[1]};
        EXPECT_EQ(engine->get(&KXMEM_ELEMENT, area), E_INVALIDARG);
    }
    key[0] = 8;
    EXPECT_EQ(engine->getList(&KXMEM_ELEMENT, key, &list), E_INVALIDARG);

    // The memory's components, in number order, with their database names.
    const tagKXCPTDBS& qn = records(kTestDatabases[16]);
    // Number 2 is added after number 7, so a list in order of adding would differ from the list in
    // number order expected below.
    ASSERT_EQ(engine->addCpt(2, &qn.items[0]), S_OK);
    tagKXCPTS cpts{};
    DWORD zero[54] = {};
    ASSERT_EQ(engine->getList(&KXMEM_COMPONENTS, zero, &cpts), S_OK);
    ASSERT_EQ(cpts.count, 2u);
    EXPECT_EQ(cpts.items[0].number, 2u);
    EXPECT_EQ(wideToString(cpts.items[0].name), wideToString(qn.items[0].name));
    EXPECT_EQ(cpts.items[1].number, 7u);
    EXPECT_EQ(wideToString(cpts.items[1].name), wideToString(m_twoWay->name));
    EXPECT_EQ(wideToString(cpts.items[1].dbType), wideToString(m_twoWay->typeName));
    EXPECT_EQ(cpts.items[1].outputs, m_twoWay->outputs);
    freeCptRecords(&cpts);
}

TEST_F(MemElements, ExtensionGridHoldsEveryInstanceInChannelOrder)
{
    KXComPtr<IKXMemEngine> engine = createEngine();
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->addCpt(1, m_twoWay), S_OK);
    // A value that tells the instances apart: the gain of channel x, filter y.
    for (WORD x = 0; x < 2; ++x) {
        // The twelve values all differ, 0 to 50 for channel 0 and 100 to 150 for channel 1, and
        // lie inside the gain's limits of ±1800, so clamping cannot make two of them equal.
        for (WORD y = 0; y < 6; ++y)
            ASSERT_EQ(write(engine.get(), {1, kPeq, x, y, kPeqGain, 0, 0}, i32(100 * x + 10 * y)), S_OK);
    }

    tagKXELM_EXS list{};
    DWORD key[54] = {1};
    ASSERT_EQ(engine->getList(&KXMEM_ELEMENT_EX, key, &list), S_OK);
    ASSERT_EQ(list.count, m_descriptor->elementCount);
    const tagKXELM_EX& peq = list.items[kPeq - 1];
    EXPECT_EQ(wideToString(peq.elm.name), QStringLiteral("PEQ"));
    ASSERT_EQ(peq.elm.rows, 2); // channels
    ASSERT_EQ(peq.elm.cols, 6); // filters per channel
    for (WORD y = 0; y < 6; ++y) {
        for (WORD x = 0; x < 2; ++x) {
            SCOPED_TRACE(testing::Message() << "x " << x << " y " << y);
            // The channel runs fastest in the grid: with 2 rows, channel 1 of filter 4 is cell 2 *
            // 4 + 1 = 9. Swapping the factors would still stay inside the twelve cells at times
            // and read another instance.
            const tagKXPRMS& cell = peq.lists[peq.elm.rows * y + x];
            ASSERT_EQ(cell.count, peq.elm.prmCount);
            ASSERT_EQ(cell.count, 5u) << "the internal result parameter is not listed";
            for (ULONG i = 0; i < cell.count; ++i) {
                EXPECT_EQ(cell.items[i].id.x, x);
                EXPECT_EQ(cell.items[i].id.y, y);
                // The listed parameters are numbered without a gap, which is what lets the gain be
                // picked as items[kPeqGain - 1] below.
                EXPECT_EQ(cell.items[i].id.prm, i + 1);
            }
            const tagKXPRM& gain = cell.items[kPeqGain - 1];
            EXPECT_EQ(text(gain.vals[6]), QStringLiteral("Gain"));
            EXPECT_EQ(number(gain.vals[kxPrmValueSlot]), 100 * x + 10 * y);
            EXPECT_EQ(text(gain.vals[7]), QStringLiteral("dB"));
            EXPECT_EQ(number(gain.vals[kxPrmMinSlot]), -1800);
        }
    }

    // The parameter list of one instance is that cell.
    unsigned char instance[216] = {};
    // The key for one instance is laid out by bytes: the component as a DWORD at offset 0, then
    // element, x and y as WORDs from offset 4. What follows stays zero.
    const DWORD cpt = 1;
    const WORD place[3] = {kPeq, 1, 4};
    std::memcpy(instance, &cpt, 4);
    std::memcpy(instance + 4, place, sizeof place);
    tagKXPRMS prms{};
    ASSERT_EQ(engine->getList(&KXMEM_PARAMETER, instance, &prms), S_OK);
    // This cell still belongs to `list`, so the list may be freed only after the comparison.
    const tagKXPRMS& cell = peq.lists[2 * 4 + 1];
    ASSERT_EQ(prms.count, cell.count);
    for (ULONG i = 0; i < prms.count; ++i) {
        EXPECT_EQ(std::memcmp(&prms.items[i].id, &cell.items[i].id, sizeof(KXPRM_ID)), 0);
        EXPECT_EQ(number(prms.items[i].vals[kxPrmValueSlot]), number(cell.items[i].vals[kxPrmValueSlot]));
    }
    freePrmRecords(&prms);
    freeElmExRecords(&list);

    // Channel 2 is one past the last of the channels 0 and 1. The component number in the first
    // four bytes is still that of the earlier request.
    const WORD outside[3] = {kPeq, 2, 0};
    std::memcpy(instance + 4, outside, sizeof outside);
    EXPECT_EQ(engine->getList(&KXMEM_PARAMETER, instance, &prms), E_INVALIDARG);
}

TEST_F(MemElements, ReadsFillWhatTheRequestWordAsks)
{
    KXComPtr<IKXMemEngine> engine = createEngine();
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->addCpt(1, m_twoWay), S_OK);
    const KXPRM_ID gain{1, kPeq, 1, 2, kPeqGain, 0, 0};
    ASSERT_EQ(write(engine.get(), gain, i32(-1250)), S_OK);

    // Nothing asked: minimum, maximum, step and value, no texts.
    tagKXPRM plain = readAsking(engine.get(), gain, 0);
    EXPECT_EQ(number(plain.vals[kxPrmMinSlot]), -1800);
    EXPECT_EQ(number(plain.vals[kxPrmMaxSlot]), 1800);
    EXPECT_EQ(number(plain.vals[kxPrmStepSlot]), 10);
    EXPECT_EQ(number(plain.vals[kxPrmValueSlot]), -1250);
    // Type 0 marks a slot that was not filled. With no texts in it, this record holds nothing to
    // release.
    EXPECT_EQ(plain.vals[5].type, 0u);
    EXPECT_EQ(plain.vals[6].type, 0u);

    const struct {
        const char* name;
        // 0x40 asks for the name and 0x80 for the unit. 0x30 joins 0x10, the stored value, with
        // 0x20, its display text, so the stored -1250 is shown as "-12.5". 0x1FF sets all of
        // these.
        DWORD select;
        int slot;
        QString expected;
    } cases[] = {
        {"name", 0x40, 6, QStringLiteral("Gain")},
        {"unit", 0x80, 7, QStringLiteral("dB")},
        {"display text of the stored value", 0x30, 5, QStringLiteral("-12.5")},
        {"everything", 0x1FF, 5, QStringLiteral("-12.5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tagKXPRM prm = readAsking(engine.get(), gain, c.select);
        EXPECT_EQ(text(prm.vals[c.slot]), c.expected);
        freePrmRecord(&prm);
    }

    // A formatting request: the display text of the caller's value.
    const struct {
        WORD elm, prm;
        KXPRM_VAL value;
        QString expected;
    } formats[] = {
        {kPeq, kPeqGain, i32(1800), QStringLiteral("18.0")},
        {1, 1, i32(-13801), QStringLiteral("-INFINITY")}, // input level
        {1, 1, i32(1000), QStringLiteral("10.00")},
        {kPeq, 4, i32(1), QStringLiteral("ON")}, // bypass
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.expected.toStdString());
        tagKXPRM prm{};
        prm.id = {1, f.elm, 0, 0, f.prm, 0, 0};
        // Without 0x10 the value slot is input: the engine formats what the caller put there and
        // not what is stored. Gains are held in hundredths, so 1800 becomes "18.0".
        prm.select = 0x20;
        prm.vals[kxPrmValueSlot] = f.value;
        ASSERT_EQ(engine->get(&KXMEM_PARAMETER, &prm), S_OK);
        EXPECT_EQ(text(prm.vals[5]), f.expected);
        freePrmRecord(&prm);
    }

    // The release time's text depends on the sampling rate the memory was
    // given; before any, it is that of 48 kHz.
    const KXPRM_ID release{1, kLimiter, 0, 0, kLimiterRelease, 0, 0};
    // Reads afresh on each call, so a change of rate shows without a write to the parameter. The
    // text is copied into a QString before the record that owns it is freed.
    const auto releaseText = [&engine, &release]() {
        tagKXPRM record = readAsking(engine.get(), release, 0x30);
        const QString shown = text(record.vals[5]);
        freePrmRecord(&record);
        return shown;
    };
    EXPECT_EQ(releaseText(), QStringLiteral("80m")) << "the default step 14 at 48 kHz";
    // The step stays the same and the time scales inversely with the rate: 80 * 48 / 96 = 40, and
    // 80 * 48 / 44.1 is about 87. The last pair goes back to 48 kHz to show that nothing of the
    // earlier rates remains.
    for (const auto& [hz, shown] : {std::pair{96000u, "40m"}, std::pair{44100u, "87m"}, std::pair{48000u, "80m"}}) {
        DWORD rate[54] = {hz};
        ASSERT_EQ(engine->set(&KXMEM_SAMPLE_RATE, rate), S_OK);
        EXPECT_EQ(releaseText(), QLatin1String(shown)) << hz;
    }

    // The attribute word's access fields are stored by a write that asks for
    // them, without touching the value, and read back with 256.
    tagKXPRM access{};
    access.id = gain;
    // The value slot of this record is zero. Since 0x10 is not set, that zero must not be stored,
    // which the read of -1250 below confirms.
    access.select = 0x100;
    // 0x2A6 lies within bits 0 to 9, the access fields. 0x3000 sets bits 12 and 13, outside them,
    // and the checks mask with 0x3FF to leave those out.
    access.flags = 0x2A6 | 0x3000;
    ASSERT_EQ(engine->set(&KXMEM_PARAMETER, &access), S_OK);
    tagKXPRM back = readAsking(engine.get(), gain, 0x110);
    EXPECT_EQ(back.flags & 0x3FF, 0x2A6u);
    EXPECT_EQ(number(back.vals[kxPrmValueSlot]), -1250);
    freePrmRecord(&back);
    tagKXPRM other = readAsking(engine.get(), {1, kPeq, 0, 2, kPeqGain, 0, 0}, 0x100);
    EXPECT_EQ(other.flags & 0x3FF, 0u) << "another instance keeps its own word";
}

TEST_F(MemElements, ParameterIsFoundByNameInItsElement)
{
    KXComPtr<IKXMemEngine> engine = createEngine();
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->addCpt(4, m_twoWay), S_OK);
    const struct {
        WORD elm;
        const char* name;
        HRESULT result;
        WORD prm;
    } cases[] = {
        {kPeq, "Gain", S_OK, kPeqGain},
        {kLimiter, "Release", S_OK, kLimiterRelease},
        {kPeq, "gain", E_INVALIDARG, 0},
        {99, "Gain", E_INVALIDARG, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tagKXPRM query{};
        query.id.cpt = 4;
        query.id.elm = c.elm;
        // The name goes into the slot where a read returns it, and the number found comes back in
        // id.prm. A failed search leaves that at 0. Upper and lower case count, so "gain" is not
        // found.
        query.vals[6] = textValue(QString::fromLatin1(c.name));
        EXPECT_EQ(engine->get(&KXMEM_FIND_PARAMETER, &query), c.result);
        EXPECT_EQ(query.id.prm, c.prm);
        freePrmRecord(&query);
    }
}

TEST_F(MemElements, NameAndMinimumTablesOverrideTheDatabase)
{
    KXComPtr<IKXMemEngine> engine = createEngine();
    ASSERT_TRUE(engine);
    DWORD area[54] = {};
    // Set before the components arrive, as the memory does it.
    Table names({QStringLiteral("3/5/1/0/3/0/Gain Ch B/1"), QStringLiteral("3/1/0/0/1/0")});
    // An entry is an address of six numbers, then the text that overrides. The first one reads
    // component 3, element 5, x 1, y 0, parameter 3, a further 0, and minimum -600. The second
    // ends after its address. Only the first six separators divide, which is why a name may
    // contain a slash.
    Table minimums({QStringLiteral("3/5/1/0/3/0/-600"), QStringLiteral("3/5/0/0/3/0")});
    ASSERT_EQ(engine->setStrings(&KXMEM_PARAMETER_NAMES, area, &names.list), S_OK);
    ASSERT_EQ(engine->setStrings(&KXMEM_PARAMETER_MINIMUMS, area, &minimums.list), S_OK);
    ASSERT_EQ(engine->addCpt(3, m_twoWay), S_OK);

    const KXPRM_ID named{3, kPeq, 1, 0, kPeqGain, 0, 0};
    const KXPRM_ID plain{3, kPeq, 0, 0, kPeqGain, 0, 0};
    const auto nameOf = [&](const KXPRM_ID& id) {
        tagKXPRM prm = readAsking(engine.get(), id, 0x41);
        const QString n = text(prm.vals[6]);
        freePrmRecord(&prm);
        return n;
    };
    EXPECT_EQ(nameOf(named), QStringLiteral("Gain Ch B/1")) << "a name may hold the separator";
    EXPECT_EQ(nameOf(plain), QStringLiteral("Gain"));

    // The minimum is the range rule's and a read's.
    ASSERT_EQ(write(engine.get(), named, i32(-1700)), S_OK);
    tagKXPRM prm = readAsking(engine.get(), named, 0);
    EXPECT_EQ(number(prm.vals[kxPrmValueSlot]), -600);
    EXPECT_EQ(number(prm.vals[kxPrmMinSlot]), -600);
    ASSERT_EQ(write(engine.get(), plain, i32(-1700)), S_OK);
    tagKXPRM other = readAsking(engine.get(), plain, 0);
    EXPECT_EQ(number(other.vals[kxPrmValueSlot]), -1700) << "an entry without a minimum overrides nothing";

    // A malformed table is refused whole; the table before it stays.
    const QStringList malformed[] = {
        {QStringLiteral("3/5/0/0/3/0/-100"), QStringLiteral("3/5/0/0/x/0/-100")},
        {QStringLiteral("3/5/0/0/3/-100")},
        {QStringLiteral("3/5/0/0/3/0/minus ten")},
        {QStringLiteral("70000/5/0/0/3/0/-100")},
    };
    // In turn: a bad entry behind a good one, an address that is one number short, a minimum that
    // is no number, and a component number above 65535, the most a WORD holds.
    for (const QStringList& entries : malformed) {
        SCOPED_TRACE(entries.join(QLatin1Char(' ')).toStdString());
        Table bad(entries);
        EXPECT_EQ(engine->setStrings(&KXMEM_PARAMETER_MINIMUMS, area, &bad.list), E_INVALIDARG);
        // Writing again is what tests the table. The stored value is already -600, so a read alone
        // could not tell whether the old minimum is still in force; without it, -1700 would now be
        // stored.
        ASSERT_EQ(write(engine.get(), named, i32(-1700)), S_OK);
        tagKXPRM after = readAsking(engine.get(), named, 0);
        EXPECT_EQ(number(after.vals[kxPrmValueSlot]), -600);
    }
    // With five numbers in the address, the name falls where the sixth number belongs, so the
    // entry is malformed.
    Table badNames({QStringLiteral("3/5/1/0/3/Gain")});
    EXPECT_EQ(engine->setStrings(&KXMEM_PARAMETER_NAMES, area, &badNames.list), E_INVALIDARG);
    EXPECT_EQ(nameOf(named), QStringLiteral("Gain Ch B/1"));

    // A new table replaces the old one.
    Table none({});
    // An empty table is valid and removes the overrides. The database's name is back at the next
    // read, without adding the component again.
    ASSERT_EQ(engine->setStrings(&KXMEM_PARAMETER_NAMES, area, &none.list), S_OK);
    EXPECT_EQ(nameOf(named), QStringLiteral("Gain"));
}

// Memories with the same component share what its descriptor builds; what
// one memory does to its component never reaches another's.
TEST_F(MemElements, AComponentStartsAsItsDatabaseHasItWhateverAnotherMemoryDidToItsOwn)
{
    const KXPRM_ID gain{3, kPeq, 1, 0, kPeqGain, 0, 0};
    KXComPtr<IKXMemEngine> first = createEngine();
    ASSERT_TRUE(first);
    DWORD area[54] = {};
    Table names({QStringLiteral("3/5/1/0/3/0/Gain Ch B")});
    Table minimums({QStringLiteral("3/5/1/0/3/0/-600")});
    ASSERT_EQ(first->setStrings(&KXMEM_PARAMETER_NAMES, area, &names.list), S_OK);
    ASSERT_EQ(first->setStrings(&KXMEM_PARAMETER_MINIMUMS, area, &minimums.list), S_OK);
    ASSERT_EQ(first->addCpt(3, m_twoWay), S_OK);
    // -500 is above this memory's minimum of -600 and is stored unchanged, so it can be recognised
    // at the end of the test.
    ASSERT_EQ(write(first.get(), gain, i32(-500)), S_OK);
    tagKXPRM disable{};
    disable.id = gain;
    disable.select = kDisabled;
    ASSERT_EQ(first->set(&KXMEM_PARAMETER_FLAGS, &disable), S_OK);

    // The second round starts after the first round's engine has been released, so it also catches
    // anything that engine left behind in the shared data, such as its last values or its renamed
    // parameter.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        KXComPtr<IKXMemEngine> second = createEngine();
        ASSERT_TRUE(second);
        ASSERT_EQ(second->addCpt(3, m_twoWay), S_OK);
        // Together 0x5B: the name along with minimum, maximum, step and value.
        tagKXPRM prm = readAsking(second.get(), gain, 0x41 | 0x1B);
        EXPECT_EQ(text(prm.vals[6]), QStringLiteral("Gain"));
        EXPECT_NE(number(prm.vals[kxPrmMinSlot]), -600);
        EXPECT_EQ(number(prm.vals[kxPrmValueSlot]),
                  tableDefault(*m_descriptor->elements[kPeq - 1].parameters[kPeqGain - 1]));
        EXPECT_EQ(prm.select & kDisabled, 0u);
        freePrmRecord(&prm);
        ASSERT_EQ(write(second.get(), gain, i32(-700)), S_OK);
        // What a load of the values builds is shared too, but not the
        // first memory's minimum, which would hold the value at -600.
        tagKXPRESET saved{};
        ASSERT_EQ(second->get(&KXMEM_CURRENT_DATA, &saved), S_OK);
        // Moves the value away from the saved one so that the load has something to do. Afterwards
        // -800 would mean that nothing was loaded, and -600 that the first memory's minimum had
        // been applied; -700 is neither.
        ASSERT_EQ(write(second.get(), gain, i32(-800)), S_OK);
        ASSERT_EQ(second->set(&KXMEM_RECALL_DATA, &saved), S_OK);
        tagKXPRM loaded = readAsking(second.get(), gain, 0x10);
        EXPECT_EQ(number(loaded.vals[kxPrmValueSlot]), -700);
        freePrmRecord(&loaded);
        freePresetRecord(&saved);
        // Tables set once the component is there reach this memory alone.
        Table renamed({QStringLiteral("3/5/1/0/3/0/Renamed")});
        ASSERT_EQ(second->setStrings(&KXMEM_PARAMETER_NAMES, area, &renamed.list), S_OK);
        tagKXPRM after = readAsking(second.get(), gain, 0x41);
        EXPECT_EQ(text(after.vals[6]), QStringLiteral("Renamed"));
        freePrmRecord(&after);
    }
    // Read after both rounds: the name, value and disabled state set at the start must have
    // survived two other memories with the same component number.
    tagKXPRM kept = readAsking(first.get(), gain, 0x41 | 0x1B);
    EXPECT_EQ(text(kept.vals[6]), QStringLiteral("Gain Ch B"));
    EXPECT_EQ(number(kept.vals[kxPrmValueSlot]), -500);
    EXPECT_EQ(kept.select & kDisabled, kDisabled);
    freePrmRecord(&kept);
}

TEST_F(MemElements, ParameterFlagsAreStoredAndReported)
{
    KXComPtr<IKXMemEngine> engine = hostedEngine();
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->addCpt(2, m_twoWay), S_OK);
    const KXPRM_ID gain{2, kPeq, 1, 3, kPeqGain, 0, 0};
    // The disabled state comes back in the select word of the record read, the field that carried
    // the request.
    const auto flagsWord = [&] {
        tagKXPRM prm = readAsking(engine.get(), gain, 0x10);
        const DWORD word = prm.select;
        freePrmRecord(&prm);
        return word;
    };
    tagKXPRM request{};
    request.id = gain;
    // In a flags request select does not choose parts to fill; it is the new state itself, so 0
    // further down enables the parameter again.
    request.select = kDisabled;
    ASSERT_EQ(engine->set(&KXMEM_PARAMETER_FLAGS, &request), S_OK);
    EXPECT_EQ(flagsWord() & kDisabled, kDisabled);
    ASSERT_EQ(m_host.allRecords().size(), 1u);
    EXPECT_EQ(std::memcmp(&m_host.allRecords()[0].id, &gain, sizeof gain), 0);
    EXPECT_EQ(m_host.allRecords()[0].select & (kDisabled | kRangeChanged), kDisabled | kRangeChanged);

    // The same state again changes and reports nothing.
    ASSERT_EQ(engine->set(&KXMEM_PARAMETER_FLAGS, &request), S_OK);
    EXPECT_EQ(m_host.allRecords().size(), 1u);

    request.select = 0;
    ASSERT_EQ(engine->set(&KXMEM_PARAMETER_FLAGS, &request), S_OK);
    EXPECT_EQ(flagsWord() & kDisabled, 0u);
    // The double keeps all records it was given, so the second report is at index 1 and the count
    // shows that the repeated request added none.
    ASSERT_EQ(m_host.allRecords().size(), 2u);
    EXPECT_EQ(m_host.allRecords()[1].select & (kDisabled | kRangeChanged), kRangeChanged);

    request.id.cpt = 9;
    EXPECT_EQ(engine->set(&KXMEM_PARAMETER_FLAGS, &request), E_INVALIDARG);
}

TEST_F(MemElements, TextsForNumbersAreReadAsNumbersAndTheSubstituteCarriesThem)
{
    KXComPtr<IKXMemEngine> engine = createEngine();
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->addCpt(1, m_twoWay), S_OK);
    const KXPRM_ID gain{1, kPeq, 0, 0, kPeqGain, 0, 0};

    // The record the document sends to the device in place of a text value.
    const struct {
        const char* text;
        HRESULT result;
        double value;
    } cases[] = {
        {"-600", S_OK, -600},
        {" 250 ", S_OK, 250},
        {"99999", S_OK, 1800}, // the range rule applies
        {"loud", E_INVALIDARG, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        tagKXPRM prm{};
        prm.id = gain;
        prm.select = 0x10;
        prm.vals[kxPrmValueSlot] = textValue(QString::fromLatin1(c.text));
        // Works on the record in place: the text in the value slot is replaced by the number it
        // stands for, in the parameter's own type. Spaces around the number are accepted.
        EXPECT_EQ(engine->getState(&prm), c.result);
        if (c.result == S_OK) {
            EXPECT_EQ(prm.vals[kxPrmValueSlot].type, 2u);
            // For "99999" the limit has to be applied before the number is cut to the two bytes of
            // type 2. Cut first, it would wrap to -31073 and end at the lower limit, -1800,
            // instead of 1800.
            EXPECT_EQ(number(prm.vals[kxPrmValueSlot]), c.value);
        }
        freePrmRecord(&prm);

        // The same text written is stored the same way.
        KXPRM_VAL written = textValue(QString::fromLatin1(c.text));
        EXPECT_EQ(write(engine.get(), gain, written), c.result);
        // The write only reads the text, so the test still owns it, whether the write was accepted
        // or refused.
        CoTaskMemFree(written.value.str);
    }
    // The last accepted text was "99999", stored as 1800. The refused "loud" came after it and
    // must have left that value alone.
    tagKXPRM stored = readAsking(engine.get(), gain, 0);
    EXPECT_EQ(number(stored.vals[kxPrmValueSlot]), 1800);

    tagKXPRM unknown{};
    // An element the component does not have is refused here as well.
    unknown.id = {1, 99, 0, 0, 1, 0, 0};
    EXPECT_EQ(engine->getState(&unknown), E_INVALIDARG);
}

} // namespace
