// The root's link routes: device commands while the device is online, the
// device collection otherwise, and the spreading of lead values after a link
// set or insert. Through the ordinary core with recording collections, a
// scripted device memory and a recording Translator.

#include "DocTestSupport.h"

#include "CoreGuids.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "LinkGuids.h"
#include "LinkRecords.h"
#include "RecordRoutines.h"
#include "TranslatorFixture.h"

#include <cstring>
#include <vector>

namespace linkroutes {

// Requests go in through the core's requestSet, requestInsert and requestRemove, and the tests
// check where each one comes out: as a command in translator.sent or as a call on the "Devs"
// collection. ScriptedMemory answers the collection's reads from its maps and keeps the parameter
// writes in stored. Its callbacks read the maps at the time of the call, so a test changes status,
// links, items or values between requests without installing anything again. The recorders
// accumulate, so loops clear the ones they check before each request.
const QString dev = "{0D000000-0000-4000-8000-00000000000D}";
const QString amp = "{0E000000-0000-4000-8000-00000000000E}";
// The memory the links live in, as clients write it and as the document keys it.
const QString memory = dev + "/" + amp + "/1";
// The maps of ScriptedMemory compare paths exactly, so their keys must be built from this
// lower-case form. A key built from memory would miss, because the GUIDs contain letters.
const QString memoryKey = memory.toLower();

// The fields left at zero matter: the expected paths spell them out, so address(2, 11) has to
// print as 2/0/0/0/11/0.
KXPRM_ID address(WORD cpt, WORD prm)
{
    KXPRM_ID id{};
    id.cpt = cpt;
    id.prm = prm;
    return id;
}

// The default mem of 1 is the last part of memory, so item(2, 10) lies in the memory under test
// while item(2, 12, 5) lies in another memory of the same amplifier.
tagKXLINK_ITEM item(WORD cpt, WORD prm, DWORD mem = 1)
{
    tagKXLINK_ITEM i{};
    stringToGuid(dev, i.device);
    stringToGuid(amp, i.amp);
    i.mem = mem;
    i.prm = address(cpt, prm);
    return i;
}

// memberItem and componentItem stay zero here; a test whose follow-up depends on one of them sets
// it afterwards.
tagKXLINK link(DWORD number, DWORD group, DWORD flags)
{
    tagKXLINK l{};
    l.id = number;
    l.cLinkId = group;
    l.flags = flags;
    return l;
}

// A device memory as the device collection answers for it: its status, its
// parameter values, its device links and their items.
struct ScriptedMemory {
    // At 3 the tests expect commands to the device; at 0, 1 and 2 they expect the request to end
    // in the collection.
    LONG status = 0;
    // Lower-case parameter path -> stored value.
    QMap<QString, LONG> values;
    // Lower-case memory path -> links; lower-case link path -> items.
    QMap<QString, std::vector<tagKXLINK>> links;
    QMap<QString, std::vector<tagKXLINK_ITEM>> items;
    // What reached the device collection's parameter store, in order.
    struct Stored {
        KXPRM_ID id;
        DWORD select;
        LONG value;
    };
    QList<Stored> stored;

    // The lambdas capture this, so the object has to stay at its address for as long as the script
    // may call them.
    void install(DocScript& script)
    {
        Answer statusAnswer;
        statusAnswer.fill = [this](void* out) { std::memcpy(out, &status, sizeof status); };
        script.script("Devs", "Get", DocGuid::DeviceStatus, statusAnswer);

        Answer parameter;
        parameter.byPath = [this](const QString& path, void* out) {
            auto* record = static_cast<tagKXPRM*>(out);
            // The caller passes the memory path and names the parameter in the record it wants
            // filled. For item(2, 10) the key is the memory path followed by /2/0/0/0/10/0, which
            // must equal what setValue builds from the same item.
            const QString key = path + "/" + prmIdToString(record->id);
            if (!values.contains(key))
                return E_FAIL;
            record->vals[kxPrmValueSlot].type = 3;
            record->vals[kxPrmValueSlot].value.i32 = values.value(key);
            return S_OK;
        };
        script.script("Devs", "Get", DocGuid::Parameter, parameter);

        Answer store;
        // The record belongs to the caller, so the fields the tests look at are copied out during
        // the call.
        store.inspect = [this](const void* record) {
            const auto* p = static_cast<const tagKXPRM*>(record);
            stored.append({p->id, p->select, p->vals[kxPrmValueSlot].value.i32});
        };
        script.script("Devs", "Set", DocGuid::Parameter, store);

        Answer storedLink;
        storedLink.byPath = [this](const QString& path, void* out) {
            auto* record = static_cast<tagKXLINK*>(out);
            // The link is chosen by the number in the record; the path only has to lead to the
            // memory, as pathHead cuts it to device, amplifier and memory. An unscripted memory
            // gives an empty list and ends in E_FAIL.
            for (const tagKXLINK& l : links.value(pathHead(3, path))) {
                if (l.id == record->id) {
                    *record = l;
                    return S_OK;
                }
            }
            return E_FAIL;
        };
        script.script("Devs", "Get", DocGuid::Link, storedLink);

        Answer linkList;
        linkList.byPath = [this](const QString& path, void* out) {
            // A path without an entry answers E_FAIL rather than an empty list. The check also
            // keeps operator[] below from adding an empty entry for that path, which would make
            // the next lookup succeed.
            if (!links.contains(path))
                return E_FAIL;
            const std::vector<tagKXLINK>& source = links[path];
            // The list is only a view of the scripted vector, and tagKXLINKS wants a non-const
            // pointer, hence the cast. What the caller receives is filled in by copyLinkRecords.
            const tagKXLINKS list{ULONG(source.size()), const_cast<tagKXLINK*>(source.data())};
            return copyLinkRecords(&list, static_cast<tagKXLINKS*>(out)) ? S_OK : E_FAIL;
        };
        script.script("Devs", "GetList", DocGuid::Link, linkList);

        Answer itemList;
        itemList.byPath = [this](const QString& path, void* out) {
            // Same rule as for links: a link whose items were not scripted fails to list.
            if (!items.contains(path))
                return E_FAIL;
            const std::vector<tagKXLINK_ITEM>& source = items[path];
            const tagKXLINK_ITEMS list{ULONG(source.size()), const_cast<tagKXLINK_ITEM*>(source.data())};
            return copyLinkItemRecords(&list, static_cast<tagKXLINK_ITEMS*>(out)) ? S_OK : E_FAIL;
        };
        script.script("Devs", "GetList", DocGuid::LinkData, itemList);
    }

    // Only parameters given here can be read back; any other read fails, which is how a test takes
    // away the value to be copied.
    void setValue(const tagKXLINK_ITEM& i, LONG value) { values.insert(linkItemToPath(i).toLower(), value); }
};

class LinkRoutes : public TranslatorFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        createWithTranslator();
        // Installed before any test body runs, so the first request already finds a scripted
        // status.
        device.install(*script);
    }
    // The calls of the device collection other than reads, as "Op type path".
    std::string writes() const
    {
        QStringList result;
        for (const Call& c : script->callsOf("Devs")) {
            // Reads are left out so that a case names only what changes the collection; how often
            // the core looks something up does not matter to it.
            if (c.op != "Get" && c.op != "GetList")
                result << c.op + " " + c.type + " " + c.path;
        }
        return result.join('\n').toStdString();
    }
    // "command path size" of each Request, one a line.
    std::string sentCommands() const
    {
        QStringList result;
        for (const RequestLog::Sent& s : translator.sent)
            result << s.command + " " + s.path + " " + QString::number(s.size);
        return result.join('\n').toStdString();
    }
    // A follow-up has to list links or items to find its targets, so a log without GetList shows
    // that none was begun.
    bool listedAnything() const
    {
        for (const Call& c : script->callsOf("Devs")) {
            if (c.op == "GetList")
                return true;
        }
        return false;
    }

    // A member rather than a local of the tests, because the installed callbacks point to it. Each
    // test gets a new fixture and so starts with empty maps and status 0.
    ScriptedMemory device;
};

// Each case compares the complete list of commands and the complete list of writes, so a surplus
// command or write fails as well as a missing one.
TEST_F(LinkRoutes, OnlineWritesBecomeDeviceCommandsAndOfflineWritesReachTheDeviceCollection)
{
    // The two numbers differ so that the command's path shows which one was used: a new link goes
    // out as /7, from the first, and a new link entry as /9, from the second. Below link 4 the new
    // number replaces the 4 in the path.
    script->script("Devs", "Insert", DocGuid::LinkCreate, [] {
        Answer a;
        a.index = std::array<int, 2>{7, 9};
        return a;
    }());
    script->script("Devs", "Insert", DocGuid::LinkNew, [] {
        Answer a;
        a.index = std::array<int, 2>{7, 9};
        return a;
    }());
    // The change GUID given here is what the offline removal must hand back to the caller.
    script->script("Devs", "Remove", DocGuid::Link, {S_OK, DocGuid::LinkRemoved});
    const QString entryPath = memory + "/4";
    const QString itemPath = memory + "/4/5";
    enum class Op { Insert, Remove, Set };
    const struct Case {
        const char* name;
        Op op;
        GUID type;
        QString path;
        // The two online setting cases share path and type and differ only here, so 4 or 0 in the
        // record decides which command is sent.
        DWORD number; // of the link record
        LONG status;
        // A size of 0 means the command carries no record: removing a link or an item sends the
        // path alone, while removing an entry sends the link record too.
        QStringList sent;   // "command path size"
        // Online inserts of links and entries appear in both lists, because the collection first
        // allocates the number that the command's path needs. An online item insert needs no
        // number and appears only as a command.
        QStringList writes; // of the device collection
    } cases[] = {
        {"removing a link",
         Op::Remove,
         DocGuid::Link,
         entryPath,
         4,
         3,
         {text(DocGuid::LinkRemoved) + " " + entryPath + " 0"},
         {}},
        {"removing a link entry",
         Op::Remove,
         DocGuid::LinkEntry,
         entryPath,
         4,
         3,
         {text(DocGuid::LinkEntryRemoved) + " " + entryPath + " " + QString::number(kxLinkRecordSize)},
         {}},
        {"removing a link item",
         Op::Remove,
         DocGuid::LinkData,
         itemPath,
         4,
         3,
         {text(DocGuid::LinkItemRemoved) + " " + itemPath + " 0"},
         {}},
        {"removing offline",
         Op::Remove,
         DocGuid::Link,
         entryPath,
         4,
         0,
         {},
         {"Remove " + text(DocGuid::Link) + " " + entryPath.toLower()}},
        {"setting a link",
         Op::Set,
         DocGuid::Link,
         memory,
         4,
         3,
         {text(DocGuid::LinkChanged) + " " + memory + " " + QString::number(kxLinkRecordSize)},
         {}},
        {"setting link 0",
         Op::Set,
         DocGuid::Link,
         memory,
         0,
         3,
         {"{57EACBBC-86E3-462B-B84B-A959FBAA5064} " + memory + " " + QString::number(kxLinkRecordSize)},
         {}},
        {"setting offline", Op::Set, DocGuid::Link, memory, 4, 1, {}, {"Set " + text(DocGuid::Link) + " " + memoryKey}},
        {"a link entry below a memory",
         Op::Insert,
         DocGuid::LinkEntry,
         memory,
         0,
         3,
         {"{ECB7549D-9DF9-43D5-971C-1F0679D9A41E} " + memory + "/9 " + QString::number(kxLinkRecordSize)},
         {"Insert " + text(DocGuid::LinkCreate) + " " + memoryKey}},
        {"a link entry below a link",
         Op::Insert,
         DocGuid::LinkEntry,
         entryPath,
         0,
         3,
         {text(DocGuid::LinkCreate) + " " + memory + "/9 " + QString::number(kxLinkRecordSize)},
         {"Insert " + text(DocGuid::LinkCreate) + " " + entryPath.toLower()}},
        {"a link",
         Op::Insert,
         DocGuid::Link,
         memory,
         0,
         3,
         {text(DocGuid::LinkNew) + " " + memory + "/7 " + QString::number(kxLinkRecordSize)},
         {"Insert " + text(DocGuid::LinkNew) + " " + memoryKey}},
        {"a link item",
         Op::Insert,
         DocGuid::LinkData,
         entryPath,
         0,
         3,
         {text(DocGuid::LinkItem) + " " + entryPath + " " + QString::number(kxLinkItemRecordSize)},
         {}},
        {"inserting offline",
         Op::Insert,
         DocGuid::Link,
         memory,
         0,
         2,
         {},
         {"Insert " + text(DocGuid::Link) + " " + memoryKey}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.status = c.status;
        script->calls.clear();
        translator.sent.clear();
        KXLinkInfo record;
        record.record()->id = c.number;
        DocPath path(c.path);
        int index[2] = {};
        GUID change = GUID_NULL;
        // Starts as a failure so that a case whose operation was not run cannot pass the S_OK
        // check.
        HRESULT hr = E_UNEXPECTED;
        switch (c.op) {
        case Op::Insert:
            hr = core->requestInsert(&c.type, path.record(), record.record(), index, &change);
            break;
        case Op::Remove:
            hr = core->requestRemove(&c.type, path.record(), record.record(), &change);
            break;
        case Op::Set:
            hr = core->requestSet(&c.type, path.record(), record.record(), &change);
            break;
        }
        EXPECT_EQ(hr, S_OK);
        EXPECT_EQ(sentCommands(), c.sent.join('\n').toStdString());
        EXPECT_EQ(writes(), c.writes.join('\n').toStdString());
        // Only the document's own writes announce a change; an online device
        // answers later through the received data.
        if (c.op == Op::Remove) {
            EXPECT_EQ(change, c.status == 3 ? GUID_NULL : DocGuid::LinkRemoved);
        }
    }
}

// The script's calls are not cleared in this test, so the checks on sent commands and on listing
// cover all requests made up to that point.
TEST_F(LinkRoutes, RefusalsEndTheRouteWithoutFollowUps)
{
    device.status = 3;
    KXLinkInfo record;
    DocPath path(memory);
    int index[2] = {};

    // The allocating insert fails, or gives nowhere to put the new number.
    script->script("Devs", "Insert", DocGuid::LinkNew, Answer(E_FAIL));
    EXPECT_EQ(core->requestInsert(&DocGuid::Link, path.record(), record.record(), index, nullptr), E_FAIL);
    script->script("Devs", "Insert", DocGuid::LinkNew, Answer(S_OK));
    EXPECT_EQ(core->requestInsert(&DocGuid::Link, path.record(), record.record(), nullptr, nullptr), E_FAIL);
    // Covers both attempts above: without a new number there is no path to send a command to.
    EXPECT_EQ(sentCommands(), "");

    // The device's refusal comes back unchanged and nothing is spread.
    translator.result = E_ACCESSDENIED;
    // These flags ask for spreading, so the missing GetList below is due to the refusal and not to
    // a record that had nothing to spread.
    record.record()->flags = KXLinkFlag::ApplyOn | KXLinkFlag::On;
    EXPECT_EQ(core->requestSet(&DocGuid::Link, path.record(), record.record(), nullptr), E_ACCESSDENIED);
    DocPath entry(memory + "/4");
    EXPECT_EQ(core->requestInsert(&DocGuid::LinkEntry, entry.record(), record.record(), index, nullptr),
              E_ACCESSDENIED);
    EXPECT_FALSE(listedAnything());

    // Without a Translator an online device cannot be reached.
    core->setTranslator(nullptr);
    // The double still holds E_ACCESSDENIED, so E_FAIL shows that the core gave this answer
    // itself.
    EXPECT_EQ(core->requestRemove(&DocGuid::Link, entry.record(), record.record(), nullptr), E_FAIL);
}

// Trace: link 1 qualifies, its first item 2/10 holds 42, and 42 is written to 2/11. Item 2/12 is
// skipped because it belongs to memory 5.
TEST_F(LinkRoutes, SettingLinkZeroSpreadsTheLeadValueOfEveryMatchingLinkOfTheGroup)
{
    // Link 1 matches (group 7, switch on); link 2 lacks the switch; link 3 is
    // of another group. Link 1's items: its lead, a second parameter of the
    // memory and one of another memory.
    device.links[memoryKey] = {link(1, 7, KXLinkFlag::Switch4), link(2, 7, 0), link(3, 8, KXLinkFlag::Switch4)};
    device.items[memoryKey + "/1"] = {item(2, 10), item(2, 11), item(2, 12, 5)};
    device.items[memoryKey + "/2"] = {item(2, 20), item(2, 21)};
    device.items[memoryKey + "/3"] = {item(2, 30), item(2, 31)};
    device.setValue(item(2, 10), 42);
    // The record sets the On aspect, so a listed link of group 7 qualifies only if it already has
    // the other one, Switch4.
    tagKXLINK zero = link(0, 7, KXLinkFlag::ApplyOn | KXLinkFlag::On);
    // The lead keeps the set link's component and memory, with the address of
    // the listed link's first item.
    zero.memberItem = item(2, 99);

    // The same value must be spread on both routes; only the destination differs, the collection
    // at 0 and the device at 3.
    for (const LONG status : {0, 3}) {
        SCOPED_TRACE(status);
        device.status = status;
        device.stored.clear();
        translator.sent.clear();
        DocPath path(memory);
        ASSERT_EQ(core->requestSet(&DocGuid::Link, path.record(), &zero, nullptr), S_OK);
        if (status == 3) {
            const QString link0 =
                "{57EACBBC-86E3-462B-B84B-A959FBAA5064} " + memory + " " + QString::number(kxLinkRecordSize);
            const QString parameter =
                text(DocGuid::Parameter) + " " + memory + "/2/0/0/0/11/0 " + QString::number(kxPrmRecordSize);
            // The order counts: the link command goes out before the parameter that follows from
            // it. The assertion also stops the test before last() and the cast if nothing was
            // sent.
            ASSERT_EQ(sentCommands(), (link0 + "\n" + parameter).toStdString());
            const auto* sent = reinterpret_cast<const tagKXPRM*>(translator.sent.last().data.constData());
            EXPECT_EQ(sent->vals[kxPrmValueSlot].value.i32, 42);
            EXPECT_EQ(sent->select, 0x80000010u);
            EXPECT_TRUE(device.stored.isEmpty()) << "an online device keeps its own values";
        } else {
            ASSERT_EQ(device.stored.size(), 1);
            EXPECT_EQ(prmIdToString(device.stored[0].id), "2/0/0/0/11/0");
            EXPECT_EQ(device.stored[0].value, 42);
            EXPECT_EQ(device.stored[0].select, 0x80000010u);
            EXPECT_TRUE(translator.sent.isEmpty());
        }
    }
}

TEST_F(LinkRoutes, SettingANumberedLinkSpreadsOnlyWhenTheStoredLinkHasTheOtherAspect)
{
    // The lead 3/1 holds -5. When the stored link qualifies, 3/2 and 3/3 receive it, which gives
    // the expected count of 2; 3/4 is left out because it lies in memory 6.
    device.items[memoryKey + "/4"] = {item(3, 1), item(3, 2), item(3, 3), item(3, 4, 6)};
    device.setValue(item(3, 1), -5);
    // The record brings Switch4, so the stored link must have On. A stored link with Switch4
    // alone, or with no flag, spreads nothing.
    tagKXLINK set = link(4, 0, KXLinkFlag::ApplySwitch4 | KXLinkFlag::Switch4);
    set.memberItem = item(3, 1);
    DocPath path(memory);
    const struct {
        DWORD storedFlags;
        int spread; // parameters written
    } cases[] = {{KXLinkFlag::On, 2}, {KXLinkFlag::Switch4, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedFlags);
        // The core compares against the link as stored before the set, so each case scripts that
        // link again with its own flags.
        device.links[memoryKey] = {link(4, 0, c.storedFlags)};
        device.stored.clear();
        EXPECT_EQ(core->requestSet(&DocGuid::Link, path.record(), &set, nullptr), S_OK);
        ASSERT_EQ(device.stored.size(), c.spread);
        // Items of another memory number than the lead's are never written.
        for (const ScriptedMemory::Stored& s : device.stored) {
            EXPECT_NE(prmIdToString(s.id), "3/0/0/0/1/0") << "the lead is not written again";
            EXPECT_NE(prmIdToString(s.id), "3/0/0/0/4/0");
            EXPECT_EQ(s.value, -5);
        }
    }
    // Without the stored value to copy nothing is written.
    device.links[memoryKey] = {link(4, 0, KXLinkFlag::On)};
    // The stored link qualifies again, so the missing lead value is the only reason left for
    // writing nothing. The set itself still succeeds.
    device.values.clear();
    device.stored.clear();
    EXPECT_EQ(core->requestSet(&DocGuid::Link, path.record(), &set, nullptr), S_OK);
    EXPECT_TRUE(device.stored.isEmpty());
}

TEST_F(LinkRoutes, AnItemInsertedIntoAGangedLinkTakesTheValueOfTheFirstOtherItem)
{
    const QString linkKey = memoryKey + "/4";
    const tagKXLINK_ITEM added = item(5, 3);
    // The collection has stored the new item already when the follow-up reads.
    device.items[linkKey] = {added, item(5, 1), item(5, 2)};
    // Two different values tell the sources apart: 17 shows that the first item other than the new
    // one was read, 18 would mean the second.
    device.setValue(item(5, 1), 17);
    device.setValue(item(5, 2), 18);
    DocPath path(memory + "/4");
    tagKXLINK_ITEM record = added;

    const struct {
        DWORD flags;
        bool filled;
    } cases[] = {{KXLinkFlag::Switch4 | KXLinkFlag::On, true}, {KXLinkFlag::On, false}, {KXLinkFlag::Switch4, false}};
    // Both flags together make the link ganged; with either one alone the item is stored and its
    // value is left as it is.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        device.links[memoryKey] = {link(4, 0, c.flags)};
        device.stored.clear();
        EXPECT_EQ(core->requestInsert(&DocGuid::LinkData, path.record(), &record, nullptr, nullptr), S_OK);
        ASSERT_EQ(device.stored.size(), c.filled ? 1 : 0);
        if (c.filled) {
            EXPECT_EQ(prmIdToString(device.stored[0].id), "5/0/0/0/3/0");
            EXPECT_EQ(device.stored[0].value, 17);
        }
    }
}

TEST_F(LinkRoutes, AnEntryInsertedBelowALinkRefreshesTheMatchingItemsOfItsGroup)
{
    // Only the second number is set, so the /9 in the expected command must come from there and
    // not from the 0 before it.
    script->script("Devs", "Insert", DocGuid::LinkCreate, [] {
        Answer a;
        a.index = std::array<int, 2>{0, 9};
        return a;
    }());
    const DWORD both = KXLinkFlag::Switch4 | KXLinkFlag::On;
    // Listed under the path of the insert, link included, since that is the path the core asks
    // with; the items are still found below the memory. Link 1 qualifies, link 2 lacks Switch4 and
    // link 3 is in group 6.
    device.links[memoryKey + "/4"] = {link(1, 7, both), link(2, 7, KXLinkFlag::On), link(3, 6, both)};
    // The first item belongs to component 8 and is passed over, 4/2 is refreshed with its own 11,
    // and 4/3 is not touched because one item per link is enough.
    device.items[memoryKey + "/1"] = {item(8, 1), item(4, 2), item(4, 3)};
    device.items[memoryKey + "/2"] = {item(4, 5)};
    device.items[memoryKey + "/3"] = {item(4, 6)};
    device.setValue(item(4, 2), 11);
    tagKXLINK entry = link(0, 7, 0);
    // Supplies the component, 4, that selects the item; the entry's group 7 selects the links.
    entry.componentItem = item(4, 0);
    device.status = 3;
    DocPath path(memory + "/4");
    int index[2] = {};
    EXPECT_EQ(core->requestInsert(&DocGuid::LinkEntry, path.record(), &entry, index, nullptr), S_OK);
    // The first item of link 1 in component 4 is written again with its own value.
    const QString created = text(DocGuid::LinkCreate) + " " + memory + "/9 " + QString::number(kxLinkRecordSize);
    const QString refreshed =
        text(DocGuid::Parameter) + " " + memory + "/4/0/0/0/2/0 " + QString::number(kxPrmRecordSize);
    ASSERT_EQ(sentCommands(), (created + "\n" + refreshed).toStdString());
    EXPECT_EQ(RequestLog::value(translator.sent.last()).value.i32, 11);
}

// Every aspect the mask asks for must be present, so asking for both with only On set fails. An
// empty mask matches nothing, and ApplySwitch0 does not count as an aspect even when Switch0 is
// set.
TEST(LinkAspects, MasksAskForTheirFlags)
{
    using namespace KXLinkFlag;
    const struct {
        DWORD mask;
        DWORD flags;
        bool match;
    } cases[] = {
        {ApplySwitch4, Switch4, true},
        {ApplySwitch4, On, false},
        {ApplyOn, On, true},
        {ApplyOn, Switch4, false},
        {ApplyOn | ApplySwitch4, On | Switch4, true},
        {ApplyOn | ApplySwitch4, On, false},
        {0, On | Switch4, false},
        {ApplySwitch0, Switch0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.mask, 0, 16).arg(c.flags, 0, 16).toStdString());
        EXPECT_EQ(linkAspectsMatch(c.mask, c.flags), c.match);
    }
}

} // namespace linkroutes
