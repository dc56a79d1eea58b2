// The links of a memory engine: numbered links, link 0, items, component
// links, ganging with its report to the host, link ranges, and links in the
// current-values buffer.

#include "KXLinkRecords.h"
#include "MemEngineTestSupport.h"
#include "MemFile.h"

#include <cstring>

// Whole addresses, reserved bytes included: the engine hands back what it took.
static bool operator==(const KXPRM_ID& a, const KXPRM_ID& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

namespace {

// The label is borrowed, not copied, and is usually a literal: a record made here must not go to
// freeLinkRecord. The cast only fits the literal to the record's non-const field.
tagKXLINK linkRecord(DWORD id, DWORD flags, const char16_t* label = nullptr)
{
    tagKXLINK link{};
    link.id = id;
    link.type = 1;
    link.flags = flags;
    link.label = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(label));
    return link;
}

tagKXLINK_ITEM item(const KXPRM_ID& id)
{
    tagKXLINK_ITEM i{};
    i.mem = 1;
    i.prm = id;
    return i;
}

// Works on a copy, so the caller's address stays as it is. Components 1 and 2 come from one
// record, so changing the number alone gives the matching parameter of the other component.
KXPRM_ID withCpt(KXPRM_ID id, WORD cpt)
{
    id.cpt = cpt;
    return id;
}

class MemLinks : public MemEngine {
protected:
    // An engine of the memory "dev/amp/1" that reports to `m_host`, holding
    // the same component as numbers 1 and 2 and another kind as 3.
    void SetUp() override
    {
        MemEngine::SetUp();
        // A fatal assertion in the base SetUp returns from that function only; without this check
        // the set-up would go on with no registry or COM.
        if (HasFatalFailure())
            return;
        m_engine = hostedEngine(&m_host, QStringLiteral("dev/amp/1"));
        ASSERT_TRUE(m_engine);
        // The pointer stays good although later records() calls grow m_records: it points into the
        // list's own item array, which is freed in the base TearDown.
        m_record = &uvo4();
        ASSERT_EQ(m_engine->addCpt(1, m_record), S_OK);
        ASSERT_EQ(m_engine->addCpt(2, m_record), S_OK);
        ASSERT_EQ(m_engine->addCpt(3, &records(kTestDatabases[16]).items[0]), S_OK); // QN
        ASSERT_TRUE(findParameter(
            1, *m_record,
            [](const KXParameterRecord& r) {
                // Leaves more than 20 steps between the bounds, so that the tests can write up to
                // lo + 10 without touching the upper one: with a minimum of 0 the maximum must be
                // at least 21. Names that begin with '_' are passed over, as component links do
                // not list them.
                return isSmallInteger(r) && r.minimum.i + 20 < r.maximum.i && r.name[0] != '_';
            },
            m_p));
    }
    void TearDown() override
    {
        // The engine goes first: the base TearDown frees the component records it was given and
        // then closes COM.
        m_engine = {};
        MemEngine::TearDown();
    }

    // The result code is dropped; a value whose type number() does not handle comes back as
    // -1e300, which none of the expectations matches. The record is freed after the number is
    // taken out.
    double value(const KXPRM_ID& id)
    {
        tagKXPRM prm = read(m_engine.get(), id);
        const double v = number(prm.vals[kxPrmValueSlot]);
        freePrmRecord(&prm);
        return v;
    }
    // A failed assertion here ends put() but not the calling test, which runs on and shows the
    // failure in its later checks too.
    void put(const KXPRM_ID& id, LONG v) { ASSERT_EQ(write(m_engine.get(), id, i32(v)), S_OK); }

    // The type picks which part of the link is written, and the high bits of flags say what within
    // that part applies.
    HRESULT setLink(const GUID& type, DWORD id, DWORD flags, const char16_t* label = nullptr)
    {
        tagKXLINK link = linkRecord(id, flags, label);
        return m_engine->set(&type, &link);
    }
    HRESULT insertLink(DWORD id, DWORD flags = 0, const char16_t* label = nullptr)
    {
        tagKXLINK link = linkRecord(id, flags, label);
        return m_engine->insert(&KXMEM_LINKS, &link, nullptr);
    }
    HRESULT insertItem(DWORD link, const KXPRM_ID& id)
    {
        tagKXLINK_ITEM i = item(id);
        return m_engine->insert(&KXMEM_LINK_ITEMS, &link, &i);
    }
    tagKXLINK getLink(DWORD id, HRESULT* hr = nullptr)
    {
        tagKXLINK link{};
        link.id = id;
        // Link 0 is read under an identifier of its own, the numbered links under KXMEM_LINKS. The
        // caller frees the record that comes back, because it carries a label.
        const HRESULT result = m_engine->get(id == 0 ? &KXMEM_LINK_ZERO : &KXMEM_LINKS, &link);
        if (hr)
            *hr = result;
        return link;
    }
    std::vector<tagKXLINK> links()
    {
        tagKXLINKS list{};
        EXPECT_EQ(m_engine->getList(&KXMEM_LINKS, nullptr, &list), S_OK);
        std::vector<tagKXLINK> out;
        for (ULONG i = 0; i < list.count; ++i) {
            out.push_back(list.items[i]);
            // freeLinkRecords below releases the labels, so the copies must not keep pointers to
            // them. A test that needs a label reads it with getLink.
            out.back().label = nullptr;
        }
        freeLinkRecords(&list);
        return out;
    }
    std::vector<KXPRM_ID> items(DWORD link, HRESULT* hr = nullptr)
    {
        // Zeroed first, so that a refused call that leaves the list alone yields no items and a
        // harmless free.
        tagKXLINK_ITEMS list{};
        const HRESULT result = m_engine->getList(&KXMEM_LINK_ITEMS, &link, &list);
        if (hr)
            *hr = result;
        std::vector<KXPRM_ID> out;
        for (ULONG i = 0; i < list.count; ++i)
            out.push_back(list.items[i].prm);
        freeLinkItemRecords(&list);
        return out;
    }
    QByteArray saved()
    {
        tagKXPRESET buffer{};
        EXPECT_EQ(m_engine->get(&KXMEM_CURRENT_DATA, &buffer), S_OK);
        // This constructor copies the bytes, so the engine's buffer can be freed on the next line.
        const QByteArray bytes(reinterpret_cast<const char*>(buffer.data), int(buffer.size));
        CoTaskMemFree(buffer.data);
        return bytes;
    }
    // Taken by value: the non-const data() detaches this copy, so nothing the engine does to its
    // input can reach the caller's array.
    HRESULT load(QByteArray bytes)
    {
        tagKXPRESET in{DWORD(bytes.size()), reinterpret_cast<BYTE*>(bytes.data()), 0};
        return m_engine->set(&KXMEM_RECALL_DATA, &in);
    }

    // Declared before the engine and so destroyed after it; the host counts references but does
    // not live by them, and must outlast the engine that reports to it.
    HostDouble m_host;
    KXComPtr<IKXMemEngine> m_engine;
    const tagKXCPTDB* m_record = nullptr;
    TableParameter m_p{};
};

// Reduces a list to its link numbers, in the order listed, for comparison in one expectation.
std::vector<DWORD> ids(const std::vector<tagKXLINK>& list)
{
    std::vector<DWORD> out;
    for (const tagKXLINK& l : list)
        out.push_back(l.id);
    return out;
}

TEST_F(MemLinks, LinksAreInsertedReadListedAndRemovedByNumber)
{
    // Link 3 goes in before link 1, so that the list read below shows number order and not
    // insertion order.
    EXPECT_EQ(insertLink(3, 0x80008015 | KXLinkFlag::ApplyLabel, u"Gain"), S_OK);
    EXPECT_EQ(insertLink(1), S_OK);
    // Link 0 exists from the start, 3 is taken by the insert above, and 65536 is one past the
    // largest 16-bit number.
    for (const DWORD refused : {0u, 3u, 65536u}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(insertLink(refused), E_INVALIDARG);
    }
    // Starts as a failure, so the check below passes only if getLink stored a real result.
    HRESULT hr = E_FAIL;
    tagKXLINK three = getLink(3, &hr);
    ASSERT_EQ(hr, S_OK);
    // The switches are stored, the write masks are not, and a new link is off.
    EXPECT_EQ(three.flags, 0x15u);
    EXPECT_EQ(wideToString(three.label), QStringLiteral("Gain"));
    EXPECT_EQ(three.type, 1);
    freeLinkRecord(&three);
    getLink(4, &hr);
    EXPECT_EQ(hr, E_INVALIDARG);
    EXPECT_EQ(ids(links()), (std::vector<DWORD>{1, 3})) << "number order; link 0 is not listed";

    tagKXLINK zero = getLink(0, &hr);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(zero.id, 0u);
    freeLinkRecord(&zero);

    // As the copy manager removes them: a copy of each listed record.
    for (tagKXLINK link : links())
        EXPECT_EQ(m_engine->remove(&KXMEM_DOC_LINK, &link, nullptr), S_OK);
    EXPECT_TRUE(links().empty());
    // The loop above removed link 3 through KXMEM_DOC_LINK; it must be gone for KXMEM_LINKS as
    // well.
    tagKXLINK gone = linkRecord(3, 0);
    EXPECT_EQ(m_engine->remove(&KXMEM_LINKS, &gone, nullptr), E_INVALIDARG);
    gone.id = 0;
    EXPECT_EQ(m_engine->remove(&KXMEM_LINKS, &gone, nullptr), E_INVALIDARG) << "link 0 stays";
}

TEST_F(MemLinks, AWriteAppliesOnlyThePartsItsMaskNames)
{
    // No mask bits here: an insert takes switches and label without them, which the first row
    // confirms by finding 0x11 and "A" still in place.
    ASSERT_EQ(insertLink(2, KXLinkFlag::Switch0 | KXLinkFlag::Switch4, u"A"), S_OK);
    // Each row starts from what the row before left, so their order matters. The low half of flags
    // holds values and the high half masks: switch n is bit n with mask bit n + 16, "on" is bit 15
    // with mask bit 31, and bit 17 is the label's mask. So 0x140004 on 0x8010 names switches 2 and
    // 4, sets the first and clears the second, and gives 0x8004.
    const struct {
        const char* name;
        const GUID* type;
        DWORD flags;
        const char16_t* label;
        DWORD expectedFlags;
        const char* expectedLabel;
    } steps[] = {
        {"on without its mask: nothing", &KXMEM_LINK_ON, 0x8000, nullptr, 0x11, "A"},
        {"on", &KXMEM_LINK_ON, 0x80008000, nullptr, 0x8011, "A"},
        {"switch 0 off, label untouched", &KXMEM_LINK_SWITCHES, 0x10000, u"B", 0x8010, "A"},
        {"switch 2 on, switch 4 off", &KXMEM_LINK_SWITCHES, 0x140004, nullptr, 0x8004, "A"},
        {"label", &KXMEM_LINK_SWITCHES, 0x20000, u"B", 0x8004, "B"},
        {"a null label is empty", &KXMEM_LINK_SWITCHES, 0x20000, nullptr, 0x8004, ""},
        {"off, as the lock service writes it", &KXMEM_LINK_ON, 0x80000000, nullptr, 0x4, ""},
        {"everything", &KXMEM_LINK_SWITCHES, 0x80178015, u"C", 0x8015, "C"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Fatal, because the rows after a refused write would compare against a state that was not
        // reached.
        ASSERT_EQ(setLink(*step.type, 2, step.flags, step.label), S_OK);
        tagKXLINK link = getLink(2);
        EXPECT_EQ(link.flags, step.expectedFlags);
        EXPECT_EQ(wideToString(link.label), QString::fromLatin1(step.expectedLabel));
        freeLinkRecord(&link);
    }
    EXPECT_EQ(setLink(KXMEM_LINK_ON, 9, 0x80008000), E_INVALIDARG) << "no such link";
    // Link 0 needs no insert. The masks 0x80110000 let "on" and switches 4 and 0 through in one
    // write, which gives 0x8011.
    EXPECT_EQ(setLink(KXMEM_LINK_ZERO, 0, 0x80118011), S_OK);
    tagKXLINK zero = getLink(0);
    EXPECT_EQ(zero.flags, 0x8011u);
    freeLinkRecord(&zero);
}

TEST_F(MemLinks, ItemsMustAddressThisMemoryAndAreKeptInInsertionOrder)
{
    ASSERT_EQ(insertLink(5), S_OK);
    // Component 2's address goes in before component 1's, so the expected order {b, a} cannot come
    // from sorting by address.
    const KXPRM_ID a = m_p.id;
    const KXPRM_ID b = withCpt(m_p.id, 2);
    EXPECT_EQ(insertItem(5, b), S_OK);
    // By link record, as the global links pass their members.
    tagKXLINK record = linkRecord(5, 0);
    tagKXLINK_ITEM first = item(a);
    EXPECT_EQ(m_engine->insert(&KXMEM_LINK_ITEMS, &record, &first), S_OK);
    EXPECT_EQ(items(5), (std::vector<KXPRM_ID>{b, a}));

    // Each address is wrong in one field alone: a component number that was not added, then an
    // element, an instance and an array index past the descriptor's. A refusal therefore points at
    // the check of that field.
    KXPRM_ID foreign[] = {withCpt(a, 9), a, a, a};
    foreign[1].elm = 999;
    foreign[2].x = 999;
    foreign[3].index = 9999;
    for (size_t i = 0; i < std::size(foreign); ++i) {
        SCOPED_TRACE(i);
        const KXPRM_ID& id = foreign[i];
        EXPECT_EQ(insertItem(5, id), E_INVALIDARG);
    }
    EXPECT_EQ(insertItem(5, a), E_INVALIDARG) << "the same parameter twice";
    EXPECT_EQ(insertItem(6, a), E_INVALIDARG) << "no such link";
    // The same address already sits in link 5, so duplicates are refused within a link and not
    // across the memory.
    EXPECT_EQ(insertItem(0, a), S_OK) << "link 0 has items too";

    // An item is removed by the parameter it addresses, not by its position, so a second removal
    // finds nothing and is refused.
    tagKXLINK_ITEM gone = item(b);
    DWORD number = 5;
    EXPECT_EQ(m_engine->remove(&KXMEM_LINK_ITEMS, &number, &gone), S_OK);
    EXPECT_EQ(m_engine->remove(&KXMEM_LINK_ITEMS, &number, &gone), E_INVALIDARG);
    EXPECT_EQ(items(5), (std::vector<KXPRM_ID>{a}));
    // Starts as a success, so that the expected failure must come from the call.
    HRESULT hr = S_OK;
    items(6, &hr);
    EXPECT_EQ(hr, E_INVALIDARG);
}

TEST_F(MemLinks, ALinkThatIsOnGangsItsItemsAndReportsThem)
{
    const LONG lo = m_p.record->minimum.i;
    const LONG hi = m_p.record->maximum.i;
    const KXPRM_ID a = m_p.id;
    const KXPRM_ID b = withCpt(m_p.id, 2);
    ASSERT_EQ(insertLink(1), S_OK);
    ASSERT_EQ(insertItem(1, a), S_OK);
    ASSERT_EQ(insertItem(1, b), S_OK);

    // The two values end up 6 apart, b at lo + 1 and a at lo + 7; the offset steps below build on
    // that difference.
    put(b, lo + 1);
    put(a, lo + 7);
    EXPECT_EQ(value(b), lo + 1) << "a link that is off gangs nothing";
    // A plain write is not echoed to the host; reports come from ganging.
    EXPECT_TRUE(m_host.empty());

    // Expects exactly one report, with the written item first and the ganged ones after it. It
    // clears the host at the end so that the next step again starts from no reports; a failed
    // assertion leaves before that.
    const auto expectReport = [&](std::vector<std::pair<KXPRM_ID, double>> expected) {
        ASSERT_EQ(m_host.count(), 1u);
        const HostDouble::Report& r = m_host.reports().front();
        EXPECT_EQ(r.key, KXMEM_PARAMETERS_CHANGED);
        EXPECT_EQ(r.path, QStringLiteral("dev/amp/1"));
        EXPECT_EQ(r.size, int(kxPrmRecordSize));
        ASSERT_EQ(r.records.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(r.records[i].id == expected[i].first) << i;
            EXPECT_EQ(number(r.records[i].vals[kxPrmValueSlot]), expected[i].second) << i;
        }
        m_host.clear();
    };

    // Offset mode (switch 4 clear): each item keeps its difference.
    ASSERT_EQ(setLink(KXMEM_LINK_ON, 1, 0x80008000), S_OK);
    // a moves by 3, from lo + 7 to lo + 10, and b follows by 3, from lo + 1 to lo + 4.
    put(a, lo + 10);
    EXPECT_EQ(value(b), lo + 4);
    expectReport({{a, lo + 10}, {b, lo + 4}});
    // An item clamps at its own range; the written one is reported alone
    // when nothing else moved.
    put(b, hi);
    // b rose by hi - lo - 4; the same step takes a from lo + 10 to hi + 6, which is cut to hi.
    EXPECT_EQ(value(a), hi);
    expectReport({{b, hi}, {a, hi}});
    put(b, hi);
    EXPECT_TRUE(m_host.empty()) << "nothing changed, nothing reported";

    // Same-value mode (switch 4): every item takes the value, also when the
    // written one keeps its own.
    ASSERT_EQ(setLink(KXMEM_LINK_SWITCHES, 1, 0x100010), S_OK);
    // Switched off for the next write, so that b alone drops to lo + 3 while a stays at hi.
    ASSERT_EQ(setLink(KXMEM_LINK_ON, 1, 0x80000000), S_OK);
    put(b, lo + 3);
    ASSERT_EQ(setLink(KXMEM_LINK_ON, 1, 0x80008000), S_OK);
    m_host.clear();
    // a already holds hi, so its own value does not change; b is still pulled from lo + 3 up to
    // hi. The report lists a first all the same, with its unchanged value.
    put(a, hi);
    EXPECT_EQ(value(b), hi);
    expectReport({{a, hi}, {b, hi}});

    // A scratch memory (type flag 0) gangs but reports nothing.
    tagKXMEMTYPE scratch{nullptr, 0};
    // The link and its items outlast the change of memory type; the reporting stops.
    ASSERT_EQ(m_engine->set(&KXMEM_MEMORY_TYPE, &scratch), S_OK);
    put(a, lo);
    EXPECT_EQ(value(b), lo);
    EXPECT_TRUE(m_host.empty());
}

TEST_F(MemLinks, AnOffsetIsAddedToOneParameterUnderItsRange)
{
    const LONG lo = m_p.record->minimum.i;
    put(m_p.id, lo + 2);
    tagKXLINK_OFFSET offset{};
    // No link 1 is inserted in this test, and the write still succeeds: the offset goes to the
    // address in the record.
    offset.id = 1;
    offset.value = i32(5);
    offset.prm = m_p.id;
    EXPECT_EQ(m_engine->set(&KXMEM_LINK_OFFSET, &offset), S_OK);
    EXPECT_EQ(value(m_p.id), lo + 7);
    // More than the distance to the minimum, so lo + 7 - 1000000 is cut to lo and not refused.
    offset.value = i32(-1000000);
    EXPECT_EQ(m_engine->set(&KXMEM_LINK_OFFSET, &offset), S_OK);
    EXPECT_EQ(value(m_p.id), lo);
    offset.prm.elm = 999;
    EXPECT_EQ(m_engine->set(&KXMEM_LINK_OFFSET, &offset), E_INVALIDARG);
}

TEST_F(MemLinks, ALinkKeepsTheRangeItIsGiven)
{
    ASSERT_EQ(insertLink(4), S_OK);
    // The link has no items here, so the bounds are kept as given and have no parameter range to
    // fit.
    tagKXLINK_RANGE range{4, 0, i32(-5), i32(12)};
    EXPECT_EQ(m_engine->set(&KXMEM_LINK_RANGE, &range), S_OK);
    tagKXLINK_RANGE back{};
    back.id = 4;
    ASSERT_EQ(m_engine->get(&KXMEM_LINK_RANGE, &back), S_OK);
    EXPECT_EQ(number(back.min), -5);
    EXPECT_EQ(number(back.max), 12);

    tagKXLINK_RANGE empty{0, 0, {}, {}};
    EXPECT_EQ(m_engine->set(&KXMEM_LINK_RANGE, &empty), S_OK) << "link 0 with no items";
    // No link 5 was inserted; the bounds themselves are the ones accepted above.
    range.id = 5;
    EXPECT_EQ(m_engine->set(&KXMEM_LINK_RANGE, &range), E_INVALIDARG);
    range.id = 4;
    // Only the type changes, while the union still holds the integer. The engine has to refuse by
    // the type, since there is no string behind those bits.
    range.min.type = KXPrmType::Text;
    EXPECT_EQ(m_engine->set(&KXMEM_LINK_RANGE, &range), E_INVALIDARG);
    ASSERT_EQ(m_engine->get(&KXMEM_LINK_RANGE, &back), S_OK);
    EXPECT_EQ(number(back.min), -5) << "a refused range changes nothing";
}

TEST_F(MemLinks, AComponentLinkGangsComponentsOfOneKindParameterByParameter)
{
    // Every listed value of the component.
    size_t expected = 0;
    // Counts one value for each instance and array index of the listed parameters, because the
    // component link is expected to make one link for each. With 8 channels, 2 instances a channel
    // and an array of 4, one parameter adds 16 * 4 = 64.
    const auto* d = static_cast<const KXComponentDescriptor*>(m_record->descriptor);
    for (std::uint32_t e = 0; e < d->elementCount; ++e) {
        const KXElementEntry& element = d->elements[e];
        const size_t instances = std::max<std::uint32_t>(1, element.instances & 0xFFFF)
                                 * std::max<std::uint32_t>(1, element.instances >> 16);
        for (std::uint32_t p = 0; p < element.parameterCount; ++p) {
            if (element.parameters[p]->name[0] != '_')
                expected += instances * std::max<std::uint32_t>(1, element.parameters[p]->arrayCount);
        }
    }
    // Takes number 1, so the component link's own links must begin at 2. It also holds m_p
    // already, which must not keep that parameter out of the component link.
    ASSERT_EQ(insertLink(1), S_OK);
    ASSERT_EQ(insertItem(1, m_p.id), S_OK);
    ASSERT_EQ(insertItem(1, withCpt(m_p.id, 2)), S_OK);

    // 7 numbers the component link, not a link: it comes back as cLinkId in the links made for it.
    // The item stands for the whole of component 1, though it addresses one parameter.
    tagKXLINK cptLink = linkRecord(7, 0);
    cptLink.componentItem = item(m_p.id);
    ASSERT_EQ(m_engine->insert(&KXMEM_COMPONENT_LINK, &cptLink, nullptr), S_OK);
    std::vector<tagKXLINK> listed = links();
    // Fatal, as the lines below index the list. The extra one is link 1.
    ASSERT_EQ(listed.size(), expected + 1);
    EXPECT_EQ(listed[0].id, 1u);
    EXPECT_EQ(listed[1].id, 2u) << "the smallest free numbers";
    // Starts after link 1, which was made by hand and holds two items.
    for (size_t i = 1; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].cLinkId, 7u);
        EXPECT_EQ(items(listed[i].id).size(), 1u);
    }

    // The editor's component link menu names a component by its number alone.
    KXPRM_ID componentOnly{};
    componentOnly.cpt = 9;
    cptLink.componentItem = item(componentOnly);
    EXPECT_EQ(m_engine->insert(&KXMEM_COMPONENT_LINK, &cptLink, nullptr), E_INVALIDARG) << "no component 9";
    componentOnly.cpt = 2;
    cptLink.componentItem = item(componentOnly);
    ASSERT_EQ(m_engine->insert(&KXMEM_COMPONENT_LINK, &cptLink, nullptr), S_OK);
    EXPECT_EQ(m_engine->insert(&KXMEM_COMPONENT_LINK, &cptLink, nullptr), E_INVALIDARG) << "already in";
    tagKXLINK other = linkRecord(7, 0);
    // Copies the record; its descriptor stays valid because records() keeps the list and its
    // database until TearDown.
    tagKXCPTDB qn = records(kTestDatabases[16]).items[0];
    TableParameter q{};
    // Any parameter will do, since the refusal must come from the kind of component 3 and not from
    // a bad address.
    ASSERT_TRUE(findParameter(
        3, qn, [](const KXParameterRecord&) { return true; }, q));
    other.componentItem = item(q.id);
    EXPECT_EQ(m_engine->insert(&KXMEM_COMPONENT_LINK, &other, nullptr), E_INVALIDARG) << "another kind";
    // The numbers listed before component 2 joined still hold: joining adds an item to each
    // existing link and makes no new ones.
    const std::vector<KXPRM_ID> firstPair = items(listed[1].id);
    ASSERT_EQ(firstPair.size(), 2u);
    EXPECT_EQ(firstPair[1], withCpt(firstPair[0], 2));

    // Removing a component drops its items everywhere; the component link
    // goes with its last component.
    ASSERT_EQ(m_engine->removeCpt(2), S_OK);
    // Link 1 does not belong to the component link and loses its item of component 2 as well.
    EXPECT_EQ(items(1), (std::vector<KXPRM_ID>{m_p.id}));
    EXPECT_EQ(items(listed[1].id).size(), 1u);
    // Names component 1, the last one left in component link 7. Its links go with it, while link 1
    // keeps both its number and its item.
    tagKXLINK byComponent = linkRecord(7, 0);
    byComponent.componentItem = item(m_p.id);
    ASSERT_EQ(m_engine->remove(&KXMEM_COMPONENT_LINK, &byComponent, nullptr), S_OK);
    EXPECT_EQ(ids(links()), (std::vector<DWORD>{1}));
    EXPECT_EQ(m_engine->remove(&KXMEM_COMPONENT_LINK, &byComponent, nullptr), E_INVALIDARG);
}

TEST_F(MemLinks, LinksTravelInTheCurrentValuesAndADamagedLinksSectionRefusesTheBuffer)
{
    const LONG lo = m_p.record->minimum.i;
    // The flags ask for "on", yet a new link starts off, hence the separate write that follows.
    // Switch 4 puts the link in same-value mode, which the last steps rely on.
    ASSERT_EQ(insertLink(2, 0x80028010, u"Pair"), S_OK);
    ASSERT_EQ(setLink(KXMEM_LINK_ON, 2, 0x80008000), S_OK);
    ASSERT_EQ(insertItem(2, m_p.id), S_OK);
    ASSERT_EQ(insertItem(2, withCpt(m_p.id, 2)), S_OK);
    tagKXLINK_RANGE range{2, 0, i32(-5), i32(12)};
    ASSERT_EQ(m_engine->set(&KXMEM_LINK_RANGE, &range), S_OK);
    tagKXLINK cptLink = linkRecord(3, 0);
    cptLink.componentItem = item(m_p.id);
    ASSERT_EQ(m_engine->insert(&KXMEM_COMPONENT_LINK, &cptLink, nullptr), S_OK);
    put(m_p.id, lo + 4);
    // The list and the buffer are taken together, with no write between them, so that they
    // describe one state.
    const std::vector<tagKXLINK> before = links();
    const QByteArray good = saved();

    // Clears the links and then moves the value to lo + 1, away from the saved lo + 4. Otherwise a
    // refused load could not be told from one that was applied.
    tagKXLINK two = linkRecord(2, 0);
    ASSERT_EQ(m_engine->remove(&KXMEM_LINKS, &two, nullptr), S_OK);
    ASSERT_EQ(m_engine->remove(&KXMEM_COMPONENT_LINK, &cptLink, nullptr), S_OK);
    put(m_p.id, lo + 1);

    // Damage inside the links section under a right checksum.
    QByteArray payload;
    QList<MemFile::Part> parts;
    QString error;
    // Takes the buffer apart in two steps, container first and then sections; withLinks puts it
    // together in the reverse order.
    ASSERT_TRUE(MemFile::unwrap(good, MemFile::Kind::CurrentValues, payload, error));
    ASSERT_TRUE(MemFile::unpackSections(payload, parts, error));
    const auto withLinks = [&parts](QByteArray links) {
        // A copy, so that each case damages the sections as they were saved and not as the case
        // before left them.
        QList<MemFile::Part> changed = parts;
        for (MemFile::Part& part : changed) {
            if (part.tag == quint16(MemFile::Section::Links))
                part.bytes = links;
        }
        return MemFile::wrap(MemFile::Kind::CurrentValues, MemFile::packSections(changed));
    };
    QByteArray linksBytes;
    for (const MemFile::Part& part : parts) {
        if (part.tag == quint16(MemFile::Section::Links))
            linksBytes = part.bytes;
    }
    // Without this a missing section would leave the cases below with nothing to damage, and the
    // index writes need at least four bytes.
    ASSERT_FALSE(linksBytes.isEmpty());
    // Sets the lowest and highest byte of the leading count. Read as a little-endian 32-bit number
    // it is at least 0x7F0000FF, over two thousand million entries, and still positive if taken as
    // signed.
    QByteArray hugeCount = linksBytes;
    hugeCount[0] = char(0xFF);
    hugeCount[3] = char(0x7F);
    const struct {
        const char* name;
        QByteArray bytes;
    } damaged[] = {
        {"cut short", linksBytes.left(linksBytes.size() - 1)},
        {"trailing bytes", linksBytes + "x"},
        {"a count past the end", hugeCount},
        {"empty", QByteArray()},
    };
    // Each case expects the untouched state again, so a load must check the links section before
    // it applies any values; a half-applied buffer would show as lo + 4 or as leftover links.
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(load(withLinks(c.bytes)), E_INVALIDARG);
        EXPECT_EQ(value(m_p.id), lo + 1) << "the values stay";
        EXPECT_TRUE(links().empty()) << "the links stay";
    }

    // The unchanged buffer must still load after four refusals, and brings back both values and
    // links.
    ASSERT_EQ(load(good), S_OK);
    EXPECT_EQ(value(m_p.id), lo + 4);
    const std::vector<tagKXLINK> after = links();
    // Fatal, since the loop reads both lists by the same index.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].id, before[i].id);
        EXPECT_EQ(after[i].cLinkId, before[i].cLinkId);
        EXPECT_EQ(after[i].flags, before[i].flags);
    }
    // Labels are compared here on their own, because links() blanks them in its copies.
    tagKXLINK back = getLink(2);
    EXPECT_EQ(back.flags, 0x8010u);
    EXPECT_EQ(wideToString(back.label), QStringLiteral("Pair"));
    freeLinkRecord(&back);
    EXPECT_EQ(items(2), (std::vector<KXPRM_ID>{m_p.id, withCpt(m_p.id, 2)}));
    tagKXLINK_RANGE r{};
    r.id = 2;
    ASSERT_EQ(m_engine->get(&KXMEM_LINK_RANGE, &r), S_OK);
    EXPECT_EQ(number(r.max), 12);

    // The loaded link gangs, and the loaded component link takes a second component.
    m_host.clear();
    put(m_p.id, lo + 6);
    // Same-value mode survived the load: component 2 takes lo + 6 itself.
    EXPECT_EQ(value(withCpt(m_p.id, 2)), lo + 6);
    // Component link 3 was saved with component 1 alone. Accepting component 2 shows that the load
    // restored the component link itself and not just the links it had made.
    cptLink.componentItem = item(withCpt(m_p.id, 2));
    EXPECT_EQ(m_engine->insert(&KXMEM_COMPONENT_LINK, &cptLink, nullptr), S_OK);
}

} // namespace
