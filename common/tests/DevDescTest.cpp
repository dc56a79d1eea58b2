/*
 * Pins down what DevDesc and its helper functions answer, for authored fixtures, for XML written
 * inline and for files that change between loads. Small holders set up an application folder first
 * and load the description from it, and release records, hooks and message handlers on every way
 * out of a test. The first tests check the readers' results: places joined by slashes, maps by id,
 * and record lists the caller frees. The next ones bound what bad or oversized input may cost. The
 * last ones check sharing between loads through scopes, kept parses and prefetches, where the
 * order of write, load and scope entry is itself what is tested.
 */
#include "DevDesc.h"

#include "FileClockAhead.h"
#include "GuidPath.h"
#include "ParameterMirror.h"
#include "RecordRoutines.h"
#include "SafeXml.h"
#include "TestFolders.h"

#include "ComRuntime.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A description loaded from the authored fixtures.
struct Fixture {
    // Members are built in order of declaration, so the application folder stands before the
    // constructor body asks deviceFilePath for the model, and it goes only after the description.
    FixtureAppDir app;
    DevDesc desc;
    explicit Fixture(const char* model) { desc.load(deviceFilePath(QString::fromLatin1(model))); }
};

// A description made of the given XML text.
struct Inline {
    // Must stay ahead of the description: the constructor writes the XML through it and loads the
    // path that writeDevice returns.
    TempAppDir app;
    DevDesc desc;
    explicit Inline(const char* xml) { desc.load(app.writeDevice(QStringLiteral("Model"), QByteArray(xml))); }
};

// Frees a parameter record list whatever the test's outcome.
struct PrmList {
    // Starts with no items and a null pointer, so the destructor has a defined list to free even
    // when an ASSERT leaves the test before any read.
    tagKXPRMS list{0, nullptr};
    ~PrmList() { freePrmRecords(&list); }
};

TEST(DevDesc, DeviceKeyHasTwelvePlaces)
{
    Fixture grx("GRx4");
    QString key;
    ASSERT_TRUE(grx.desc.deviceKey(key));
    // Twelve places need eleven slashes. pathPart counts from zero, so place 3 is "4" and place 5
    // is "GRx".
    EXPECT_EQ(key, QStringLiteral("GRx4/V1.2/Slave/4/2/GRx/1/1/1/100/20/0"));
    EXPECT_EQ(pathPart(key, 3), QStringLiteral("4"));
    EXPECT_EQ(pathPart(key, 5), QStringLiteral("GRx"));

    Inline sparse(R"(<D><Dev model="M1" version="V1.0" type="Master" ch="8"/></D>)");
    ASSERT_TRUE(sparse.desc.deviceKey(key));
    // The eight places after the channel count have no attribute here and stay empty. Dropping
    // them would shift what pathPart finds by number.
    EXPECT_EQ(key, QStringLiteral("M1/V1.0/Master/8////////"));
    QString value = QStringLiteral("old");
    // An absent attribute on a "Dev" that exists is a success with an empty value, so the old text
    // has to go. Without a "Dev" the same call answers false and leaves the text, as the test of
    // unreadable files shows.
    EXPECT_TRUE(sparse.desc.devAttribute(QStringLiteral("series"), value));
    EXPECT_TRUE(value.isEmpty());
    EXPECT_TRUE(sparse.desc.devAttribute(QStringLiteral("ch"), value));
    EXPECT_EQ(value, QStringLiteral("8"));
}

TEST(DevDesc, MasterAndSlaveByExactType)
{
    struct Case {
        const char* xml;
        bool master;
        bool slave;
    };
    // Case matters, so "master" is neither kind. With two "Dev" elements the first one decides. A
    // missing type or a missing "Dev" gives false for both questions, so "not a master" does not
    // mean "a slave".
    const Case cases[] = {
        {R"(<D><Dev type="Master"/></D>)", true, false},
        {R"(<D><Dev type="master"/></D>)", false, false},
        {R"(<D><Dev type="Slave"/><Dev type="Master"/></D>)", false, true},
        {R"(<D><Dev/></D>)", false, false},
        {R"(<D><Mem id="1"/></D>)", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        Inline d(c.xml);
        EXPECT_EQ(d.desc.isMaster(), c.master);
        EXPECT_EQ(d.desc.isSlave(), c.slave);
    }
}

TEST(DevDesc, MastersOfASlaveAndSlaveRangesOfAMaster)
{
    Fixture slave("RLQ4");
    Fixture master("RLQ8-D");

    // The list starts with an entry to show that getMasters appends to what the caller has and
    // does not clear it.
    QStringList masters{QStringLiteral("kept")};
    EXPECT_TRUE(slave.desc.getMasters(masters));
    EXPECT_EQ(masters, QStringList({QStringLiteral("kept"), QStringLiteral("RLQ"), QStringLiteral("WOP")}));
    QStringList none;
    // Asking a slave for its slaves is no error: the answer is true with nothing added. The same
    // holds for the masters of a master further down.
    EXPECT_TRUE(slave.desc.getSlaves(none));
    EXPECT_TRUE(none.isEmpty());

    QStringList slaves;
    EXPECT_TRUE(master.desc.getSlaves(slaves));
    // Each entry joins four places, ending in the first and last number of the range, such as 1 to
    // 127.
    EXPECT_EQ(slaves, QStringList({QStringLiteral("RLQ/RLQ units/1/127"), QStringLiteral("WOP/Control panels/1/16")}));
    // A master's own "Master" elements, if any, are not its masters.
    Inline odd(R"(<D><Dev type="Master"/><Master type="A"/></D>)");
    EXPECT_TRUE(odd.desc.getMasters(none));
    EXPECT_TRUE(none.isEmpty());

    QString id;
    EXPECT_TRUE(master.desc.getMasterSelectsId(id));
    EXPECT_EQ(id, QStringLiteral("2"));
    // Here a missing value is answered with false, unlike the list readers above, so a caller has
    // to check the result before using the id.
    EXPECT_FALSE(slave.desc.getMasterSelectsId(id));
}

TEST(DevDesc, MemorySlotSceneAndCopyMaps)
{
    Fixture grx("GRx4");

    MyMemToAttrs mems;
    EXPECT_TRUE(grx.desc.getMemAttrs(mems));
    EXPECT_EQ(mems.value(QStringLiteral("1")), QStringLiteral("scn/1/0/16/Amp Control/1"));
    // A missing attribute keeps its place.
    EXPECT_EQ(mems.value(QStringLiteral("3")), QStringLiteral("dev/3/1/0/Status/"));

    MySlotToAttrs slotAttrs;
    EXPECT_TRUE(grx.desc.getSlotAttrs(slotAttrs));
    EXPECT_EQ(slotAttrs.keys(),
              QStringList({QStringLiteral("Internal"), QStringLiteral("Slot A"), QStringLiteral("Slot B")}));
    EXPECT_EQ(slotAttrs.value(QStringLiteral("Slot A")), QStringLiteral("removal/4/400/1"));

    // The numbers start at values the fixture does not hold, here 99 and below 9, so a reader that
    // answered true without writing them would be noticed.
    unsigned int number = 99;
    QString startup;
    MyScnToAttrs scenes;
    EXPECT_TRUE(grx.desc.getScnAttrs(number, startup, scenes));
    EXPECT_EQ(number, 32u);
    EXPECT_EQ(startup, QStringLiteral("1"));
    EXPECT_EQ(scenes.value(QStringLiteral("2")), QStringLiteral("1/Scene B/2"));

    MyCopyToAttrs copies;
    EXPECT_TRUE(grx.desc.getCopyCptAttrs(copies));
    // A copy entry holds as many components as it names, from three down to one, and is not padded
    // with empty places as the slot and memory entries are.
    EXPECT_EQ(copies.value(QStringLiteral("1")), QStringLiteral("Output/Amp Control/Output"));
    EXPECT_EQ(copies.value(QStringLiteral("2")), QStringLiteral("Speaker Processor"));
    EXPECT_EQ(copies.value(QStringLiteral("3")), QStringLiteral("Status"));

    QStringList alerts;
    EXPECT_TRUE(grx.desc.getAlertMemIds(alerts));
    EXPECT_EQ(alerts, QStringList({QStringLiteral("2"), QStringLiteral("3")}));

    unsigned int inputs = 9;
    unsigned int outputs = 9;
    EXPECT_TRUE(grx.desc.getGpiPorts(inputs, outputs));
    EXPECT_EQ(inputs, 4u);
    EXPECT_EQ(outputs, 2u);
    unsigned int eventMax = 0;
    unsigned int exceptionMax = 0;
    EXPECT_TRUE(grx.desc.getEventMax(eventMax, exceptionMax));
    EXPECT_EQ(eventMax, 100u);
    EXPECT_EQ(exceptionMax, 20u);

    // A slot with nothing but a label still gives four places, hence three slashes. When a label
    // repeats, the later slot replaces the earlier: "T" ends with type "b".
    Inline labelOnly(R"(<D><Slot label="S"/><Slot label="T" type="a"/><Slot label="T" type="b"/></D>)");
    MySlotToAttrs bare;
    EXPECT_TRUE(labelOnly.desc.getSlotAttrs(bare));
    EXPECT_EQ(bare.value(QStringLiteral("S")), QStringLiteral("///"));
    EXPECT_EQ(bare.value(QStringLiteral("T")), QStringLiteral("b///"));
}

TEST(DevDesc, ComponentsAndStoresPerMemory)
{
    Fixture grx("GRx4");

    // The map holds plain pointers to inner maps that belong to the caller once the reader
    // returns. They are freed with qDeleteAll, which leaves the pointers in the outer map, so
    // nothing may read through it afterwards.
    QMap<QString, MyCptToAttrs*> byUid;
    EXPECT_TRUE(grx.desc.getMemCptAttrs(byUid, false));
    ASSERT_EQ(byUid.size(), 3);
    EXPECT_EQ(byUid.value(QStringLiteral("1"))->value(QStringLiteral("101")),
              QStringLiteral("Output/GRx/1/Output/1/1/101"));
    // The same seven places as for component 101: the two without a value stay empty, which keeps
    // the uid in last place.
    EXPECT_EQ(byUid.value(QStringLiteral("3"))->value(QStringLiteral("300")),
              QStringLiteral("Status/GRx_Status/0/Status///300"));
    qDeleteAll(byUid);

    QMap<QString, MyCptToAttrs*> byOrdinal;
    // With true the inner keys are positions counted from zero and not uids. The count restarts in
    // each memory, so memory 1 has "0" and "1" and memory 2 has "0" again.
    EXPECT_TRUE(grx.desc.getMemCptAttrs(byOrdinal, true));
    EXPECT_EQ(byOrdinal.value(QStringLiteral("1"))->keys(), QStringList({QStringLiteral("0"), QStringLiteral("1")}));
    EXPECT_EQ(byOrdinal.value(QStringLiteral("2"))->keys(), QStringList({QStringLiteral("0")}));
    qDeleteAll(byOrdinal);

    QMap<QString, MyElmToStore*> stores;
    EXPECT_TRUE(grx.desc.getElmStores(stores));
    EXPECT_EQ(stores.value(QStringLiteral("1"))->value(QStringLiteral("2")), QStringLiteral("0/1"));
    // A memory without stores still has an inner map, an empty one, so callers can follow the
    // pointer for any memory of the description.
    EXPECT_TRUE(stores.value(QStringLiteral("2"))->isEmpty());
    qDeleteAll(stores);

    QString memId;
    QString uid;
    EXPECT_TRUE(grx.desc.findSetupAmpCpt(memId, uid));
    EXPECT_EQ(memId, QStringLiteral("1"));
    EXPECT_EQ(uid, QStringLiteral("100"));
}

TEST(DevDesc, RepeatedMemoryIdReplacesWithoutLeaking)
{
    // Only direct children count; a repeated id keeps the later memory. The
    // leak check of the sanitizer build catches a replaced map left behind.
    Inline d(R"(<D><Mem id="1"><Cpt uid="a"/><X><Cpt uid="deep"/></X></Mem>
                   <Mem id="1"><Cpt uid="b"/><ElmStore elm="e" store="1"/></Mem></D>)");
    QMap<QString, MyCptToAttrs*> cpts;
    // The caller's own map under id "1" is replaced as well. The reader therefore has to free what
    // it finds under a key before it stores a new pointer, first this map and then the one of the
    // first "Mem".
    cpts.insert(QStringLiteral("1"), new MyCptToAttrs);
    EXPECT_TRUE(d.desc.getMemCptAttrs(cpts, false));
    ASSERT_EQ(cpts.size(), 1);
    // "a" went with the replaced first memory, and "deep" sits inside "X", so it is no direct
    // child. Only "b" is left.
    EXPECT_EQ(cpts.value(QStringLiteral("1"))->keys(), QStringList({QStringLiteral("b")}));
    qDeleteAll(cpts);

    QMap<QString, MyElmToStore*> stores;
    EXPECT_TRUE(d.desc.getElmStores(stores));
    // The second place has no attribute here and stays empty, where the fixture gave "0/1" with
    // both places filled.
    EXPECT_EQ(stores.value(QStringLiteral("1"))->value(QStringLiteral("e")), QStringLiteral("1/"));
    qDeleteAll(stores);
}

TEST(DevDesc, LibraryModifyValuesAndParameterLinksPerMemory)
{
    Inline d(R"(<D><Mem id="1"><LibModifyValue id="a" modifyType="" val="5"/>
                   <LibModifyValue id="b" modifyType="2" val="5"/><X><LibModifyValue id="deep" val="1"/></X>
                   <PrmLink prm="p" link="first"/><PrmLink prm="p" link="second"/><PrmLink link="bare"/></Mem>
                   <Mem id="2"/></D>)");
    QMap<QString, MyLibModifyToVal*> values;
    EXPECT_TRUE(d.desc.libModifyValues(values));
    ASSERT_EQ(values.keys(), QStringList({"1", "2"}));
    // An empty modifyType adds no place, so the value stands alone as "5", while type "2" goes in
    // front and gives "2/5". The nested "deep" is not a direct child and is left out.
    EXPECT_EQ(*values.value("1"), (QMap<QString, QString>{{"a", "5"}, {"b", "2/5"}}));
    EXPECT_TRUE(values.value("2")->isEmpty()) << "a memory without values still has its map";
    qDeleteAll(values);

    MyMemToPrmLinks links;
    EXPECT_TRUE(d.desc.prmLinkAttrs(links));
    ASSERT_EQ(links.keys(), QStringList({"1", "2"}));
    // For a repeated parameter the later link wins. A link without a "prm" attribute is kept under
    // the empty key and not dropped.
    EXPECT_EQ(*links.value("1"), (QMap<QString, QString>{{"p", "second"}, {"", "bare"}}));
    qDeleteAll(links);
}

TEST(DevDesc, ChannelLabelAndParameterAddress)
{
    Fixture grx("GRx4");
    QString mem;
    QString address;
    QString label;
    EXPECT_TRUE(grx.desc.getAmpSetupChLabel(mem, address, label));
    EXPECT_EQ(mem, QStringLiteral("1"));
    EXPECT_EQ(address, QStringLiteral("1/11/0/0/0/0"));
    EXPECT_EQ(label, QStringLiteral("CH1/CH2/CH3/CH4"));

    unsigned int memNo = 0;
    EXPECT_TRUE(grx.desc.getPrmAddress(QStringLiteral("outputGain"), memNo, address));
    EXPECT_EQ(memNo, 1u);
    // The fifth place is the parameter number: the records of the same "outputGain" are expected
    // to carry 1 in id.prm.
    EXPECT_EQ(address, QStringLiteral("2/3/0/0/1/0"));
    // Ids are compared with case, so a capital first letter finds nothing. As the description does
    // have "Prm" elements, the answer is false.
    EXPECT_FALSE(grx.desc.getPrmAddress(QStringLiteral("OutputGain"), memNo, address));

    // Without any "Prm" the readers answer true and leave their outputs.
    Inline noPrm(R"(<D><Dev model="X"/></D>)");
    mem = address = label = QStringLiteral("untouched");
    EXPECT_TRUE(noPrm.desc.getAmpSetupChLabel(mem, address, label));
    EXPECT_EQ(mem + address + label, QStringLiteral("untoucheduntoucheduntouched"));
    memNo = 7;
    EXPECT_TRUE(noPrm.desc.getPrmAddress(QStringLiteral("x"), memNo, address));
    EXPECT_EQ(memNo, 7u);

    // One "Prm" of another id is enough to turn the answer from true to false. Callers thus cannot
    // take true to mean that the outputs were written: with no "Prm" at all it comes with
    // untouched outputs.
    Inline otherPrm(R"(<D><Prm id="other"/></D>)");
    EXPECT_FALSE(otherPrm.desc.getAmpSetupChLabel(mem, address, label));
}

// A description's pairs in order; one whose addresses do not read, or that
// pairs a parameter with itself, is left out, and the others stand.
TEST(DevDesc, MirrorsReadInOrderAndLeaveOutWhatDoesNotRead)
{
    // Of the six pairs the first and the last survive. The others fall to an address of four
    // places, memory 256, a missing "mem", and a pair with itself. The first pair has one address
    // on both sides but goes from memory 5 to memory 1, so a pair counts as its own mirror only if
    // memory and address both match.
    Inline desc(R"(<D><Mirrors>
        <Mirror mem="5" prm="1/1/0/0/1/0" tomem="1" toprm="1/1/0/0/1/0"/>
        <Mirror mem="5" prm="1/1/0/0" tomem="1" toprm="1/1/0/0/1/0"/>
        <Mirror mem="256" prm="1/1/0/0/1/0" tomem="1" toprm="1/1/0/0/1/0"/>
        <Mirror prm="1/1/0/0/1/0" tomem="1" toprm="1/1/0/0/1/0"/>
        <Mirror mem="1" prm="2/1/0/0/1/0" tomem="1" toprm="2/1/0/0/1/0"/>
        <Mirror mem="1" prm="2/1/0/0/1/0" tomem="1" toprm="1/1/0/0/1/0"/>
        </Mirrors></D>)");
    const QList<ParameterMirror> mirrors = parameterMirrors(desc.desc);
    ASSERT_EQ(mirrors.size(), 2);
    EXPECT_EQ(mirrors[0].memory, 5u);
    EXPECT_EQ(prmIdToString(mirrors[0].source), "1/1/0/0/1/0");
    EXPECT_EQ(mirrors[1].toMemory, 1u);
    EXPECT_EQ(prmIdToString(mirrors[1].follower), "1/1/0/0/1/0");

    KXPRM_ID id{};
    ASSERT_TRUE(stringToPrmId(&id, QStringLiteral("2/1/0/0/1/0")));
    // The result points into the list that was passed in, so it is good only while that list lives
    // and is not changed.
    ASSERT_EQ(mirrorOf(mirrors, 1, id), &mirrors[1]);
    EXPECT_EQ(mirrorOf(mirrors, 5, id), nullptr) << "another memory";
    EXPECT_EQ(mirrorOf(mirrors, 1, mirrors[1].follower), nullptr) << "the follower leads nothing";
    EXPECT_TRUE(parameterMirrors(Inline("<D/>").desc).isEmpty());
}

TEST(DevDesc, ParameterRecordsVaryBoxFastest)
{
    Fixture grx("GRx4");
    PrmList records;
    bool amp = false;
    unsigned int mem = 0;
    ASSERT_TRUE(grx.desc.getPrmRecords(QStringLiteral("outputMute"), amp, mem, records.list));
    EXPECT_TRUE(amp);
    EXPECT_EQ(mem, 1u);
    ASSERT_EQ(records.list.count, 6u);
    // The second column is the box index and runs fastest, the first is x. Record i has x = i / 3
    // and index = i % 3, so record 4 is {1, 1}. A caller that picks a record by position depends
    // on this order.
    const WORD expected[6][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const tagKXPRM& r = records.list.items[i];
        EXPECT_EQ(r.id.cpt, 1);
        EXPECT_EQ(r.id.elm, 11);
        EXPECT_EQ(r.id.x, expected[i][0]);
        EXPECT_EQ(r.id.y, 0);
        EXPECT_EQ(r.id.prm, 0);
        EXPECT_EQ(r.id.index, expected[i][1]);
        EXPECT_EQ(r.vals[kxPrmValueSlot].type, KXPrmType::UInt8);
        EXPECT_EQ(r.vals[kxPrmValueSlot].value.u8, 1);
        EXPECT_EQ(r.select, 0u);
        EXPECT_EQ(r.flags, 0u);
    }
    // The value slot is the typed value at byte offset 80 of the record.
    EXPECT_EQ(reinterpret_cast<const BYTE*>(&records.list.items[0].vals[kxPrmValueSlot])
                  - reinterpret_cast<const BYTE*>(&records.list.items[0]),
              80);
}

TEST(DevDesc, ParameterDefaultsByType)
{
    Fixture grx("GRx4");
    // Starts as true because "outputGain" is expected to give false; the test before starts from
    // false and expects true. Together they show that the reader writes the flag both ways.
    bool amp = true;
    unsigned int mem = 0;
    {
        // A list of its own for each block, so every read starts from an empty list and the
        // records are freed before the next one.
        PrmList gain;
        ASSERT_TRUE(grx.desc.getPrmRecords(QStringLiteral("outputGain"), amp, mem, gain.list));
        EXPECT_FALSE(amp);
        ASSERT_EQ(gain.list.count, 4u);
        // The last of the four records is the one to check: with positions from zero its x is 3,
        // while the parameter number and the default are those of the one "Prm" element.
        EXPECT_EQ(gain.list.items[3].id.x, 3);
        EXPECT_EQ(gain.list.items[3].id.prm, 1);
        EXPECT_EQ(gain.list.items[3].vals[kxPrmValueSlot].type, KXPrmType::Float);
        EXPECT_FLOAT_EQ(gain.list.items[3].vals[kxPrmValueSlot].value.f, -20.0f);
    }
    {
        PrmList delay;
        ASSERT_TRUE(grx.desc.getPrmRecords(QStringLiteral("powerOnDelay"), amp, mem, delay.list));
        ASSERT_EQ(delay.list.count, 1u);
        EXPECT_EQ(delay.list.items[0].vals[kxPrmValueSlot].value.i32, -5);
    }
    {
        PrmList label;
        ASSERT_TRUE(grx.desc.getPrmRecords(QStringLiteral("ampSetupLabel"), amp, mem, label.list));
        ASSERT_EQ(label.list.count, 1u);
        EXPECT_EQ(label.list.items[0].vals[kxPrmValueSlot].type, KXPrmType::Text);
        EXPECT_EQ(wideToString(label.list.items[0].vals[kxPrmValueSlot].value.str), QStringLiteral("GRx4"));
    }
    {
        // Type names are case-sensitive: "SB" is no type and stores nothing.
        PrmList unknown;
        ASSERT_TRUE(grx.desc.getPrmRecords(QStringLiteral("limiterMode"), amp, mem, unknown.list));
        // An unknown type does not refuse the read. Both records are made with their addresses,
        // and the value slot stays at type 0 with no value.
        ASSERT_EQ(unknown.list.count, 2u);
        EXPECT_EQ(unknown.list.items[1].id.y, 1);
        EXPECT_EQ(unknown.list.items[1].vals[kxPrmValueSlot].type, 0u);
        EXPECT_EQ(unknown.list.items[1].vals[kxPrmValueSlot].value.raw, 0u);
    }
    Fixture master("RLQ8-D");
    PrmList gain;
    ASSERT_TRUE(master.desc.getPrmRecords(QStringLiteral("masterGain"), amp, mem, gain.list));
    EXPECT_DOUBLE_EQ(gain.list.items[0].vals[kxPrmValueSlot].value.d, 12.0);
}

TEST(DevDesc, ParameterRecordsEdgeCases)
{
    Fixture grx("GRx4");
    bool amp = false;
    unsigned int mem = 0;
    PrmList records;
    // A missing count gives no records.
    EXPECT_TRUE(grx.desc.getPrmRecords(QStringLiteral("noCounts"), amp, mem, records.list));
    EXPECT_EQ(records.list.count, 0u);
    EXPECT_EQ(records.list.items, nullptr);
    EXPECT_FALSE(grx.desc.getPrmRecords(QStringLiteral("absent"), amp, mem, records.list));

    Inline noPrm(R"(<D/>)");
    // Values that the reader must leave alone: without any "Prm" it answers true and writes
    // neither the flag nor the memory number.
    amp = true;
    mem = 5;
    EXPECT_TRUE(noPrm.desc.getPrmRecords(QStringLiteral("outputMute"), amp, mem, records.list));
    EXPECT_TRUE(amp);
    EXPECT_EQ(mem, 5u);

    // Counts whose product no allocation can hold are refused, not wrapped.
    Inline huge(R"(<D><Prm id="p" x="4294967295" y="4294967295" box="4294967295" type="ub"/>
                   <Prm id="q" x="70000" y="70000" box="1" type="ub"/></D>)");
    // The product for "p" is close to 2 to the power of 96, past 64 bits. For "q" it is
    // 4,900,000,000, which fits 64 bits but would wrap to 605,032,704 in 32. A wrapped count would
    // give a list shorter than the description says.
    EXPECT_FALSE(huge.desc.getPrmRecords(QStringLiteral("p"), amp, mem, records.list));
    EXPECT_FALSE(huge.desc.getPrmRecords(QStringLiteral("q"), amp, mem, records.list));
    EXPECT_EQ(records.list.count, 0u);

    // The hook refuses every task-memory allocation. It is cleared directly after the one call,
    // before the result is checked, so that a failed check cannot leave later tests without
    // memory.
    kxSetTaskMemFailureHook([](SIZE_T) { return true; });
    const bool made = grx.desc.getPrmRecords(QStringLiteral("outputMute"), amp, mem, records.list);
    kxSetTaskMemFailureHook({});
    EXPECT_FALSE(made);
    // After a failed allocation the list has to be empty with a null pointer, because the PrmList
    // destructor still frees it.
    EXPECT_EQ(records.list.count, 0u);
    EXPECT_EQ(records.list.items, nullptr);
}

// Counts the task-memory allocations asked for while alive, refusing none.
struct AllocationCounter {
    int calls = 0;
    AllocationCounter()
    {
        // The hook keeps a pointer to this object, so it must not outlive it. The destructor
        // installs an empty hook and not an earlier one, so counters are not meant to be nested.
        kxSetTaskMemFailureHook([this](SIZE_T) {
            ++calls;
            return false;
        });
    }
    ~AllocationCounter() { kxSetTaskMemFailureHook({}); }
};

// Collects the warnings logged while alive.
class WarningLog {
public:
    // A Qt message handler is a plain function pointer and cannot carry an object, hence the
    // static function and the static list that it fills.
    WarningLog() { m_previous = qInstallMessageHandler(&WarningLog::collect); }
    ~WarningLog()
    {
        // The former handler comes back first, so nothing more is collected, and then the list is
        // emptied. The next log starts without old warnings, as the list is shared by all of them.
        qInstallMessageHandler(m_previous);
        s_texts.clear();
    }
    [[nodiscard]] QString text() const { return s_texts.join(QLatin1Char('\n')); }

private:
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Messages of other kinds are dropped, not passed on to the former handler, so they do not
        // show in the output while a log is alive.
        if (type == QtWarningMsg)
            s_texts.append(text);
    }
    static inline QStringList s_texts;
    QtMessageHandler m_previous = nullptr;
};

// Builds a description of one parameter "p" with x times y records, the box count being fixed at
// 1. The counts are 64 bits wide so that they can be worked out from the byte budget. The default
// goes into the XML unescaped, so it must not hold quotes or markup.
QByteArray prmDescription(quint64 x, quint64 y, const char* type, const QString& def = QString())
{
    return QStringLiteral(R"(<D><Prm id="p" x="%1" y="%2" box="1" type="%3" def="%4" address="1/2/0/0/0/0"/></D>)")
        .arg(x)
        .arg(y)
        .arg(QLatin1String(type), def)
        .toUtf8();
}

TEST(DevDesc, ParameterRecordsPastTheByteBudgetAreRefusedBeforeAllocating)
{
    const QString longText(1000, QLatin1Char('t'));
    const quint64 recordBytes = sizeof(tagKXPRM);
    // A text record costs the fixed record plus its own copy of the text with the closing zero:
    // "abc" takes four characters.
    const quint64 shortTextRecordBytes = sizeof(tagKXPRM) + 4 * sizeof(WCHAR);
    struct Case {
        const char* what;
        QByteArray xml;
    };
    // The first two cases ask for 1,048,576 records. The other two sit right at the border: the
    // division gives the most records that fit, and one more is the first count past it. With a
    // budget of 1000 and records of 300, three would fit and four would not. The text case puts
    // its count into y, so the limit is seen to hold for either factor.
    const Case cases[] = {
        {"a million numeric records", prmDescription(1024, 1024, "ub")},
        {"a 1000-character text default in a million records", prmDescription(1024, 1024, "str", longText)},
        {"one numeric record past the budget", prmDescription(kxPrmRecordByteBudget / recordBytes + 1, 1, "ub")},
        {"one text record past the budget",
         prmDescription(1, kxPrmRecordByteBudget / shortTextRecordBytes + 1, "str", QStringLiteral("abc"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempAppDir app;
        const QString path = app.writeDevice(QStringLiteral("Hostile"), c.xml);
        DevDesc desc;
        desc.load(path);
        PrmList records;
        bool amp = false;
        unsigned int mem = 0;
        // The log and the counter start after the load, so what they hold comes from getPrmRecords
        // alone.
        WarningLog warnings;
        AllocationCounter allocations;
        EXPECT_FALSE(desc.getPrmRecords(QStringLiteral("p"), amp, mem, records.list));
        // No allocation at all shows that the cost is worked out from the counts and the text
        // length beforehand, and not found out halfway through building the list.
        EXPECT_EQ(allocations.calls, 0);
        EXPECT_EQ(records.list.count, 0u);
        EXPECT_EQ(records.list.items, nullptr);
        // The warning has to name the file, as the answer false alone does not tell which
        // description was refused.
        EXPECT_TRUE(warnings.text().contains(path)) << qPrintable(warnings.text());
    }
}

TEST(DevDesc, ParameterRecordsJustWithinTheByteBudgetRead)
{
    const QString longText(1000, QLatin1Char('t'));
    // 1001 is the text of 1000 characters with its closing zero. The division rounds down, so the
    // whole list takes at most the budget and has to be read.
    const quint64 count = kxPrmRecordByteBudget / (sizeof(tagKXPRM) + 1001 * sizeof(WCHAR));
    Inline d(prmDescription(count, 1, "str", longText).constData());
    PrmList records;
    bool amp = false;
    unsigned int mem = 0;
    ASSERT_TRUE(d.desc.getPrmRecords(QStringLiteral("p"), amp, mem, records.list));
    ASSERT_EQ(records.list.count, count);
    const tagKXPRM& last = records.list.items[count - 1];
    // A position is held in 16 bits, so the expected value is narrowed in the same way. Of 70,000
    // records the last would be number 69,999 and read as 4,463.
    EXPECT_EQ(last.id.x, static_cast<WORD>(count - 1));
    EXPECT_EQ(wideToString(last.vals[kxPrmValueSlot].value.str), longText);
}

TEST(DevDesc, TypeCodes)
{
    const char* names[] = {"sb", "ss", "sl", "ub", "us", "ul", "bb", "bs", "bl", "f", "str", "d"};
    // A code is the place of its name in the list, counted from one: "sb" is 1 and "d" is 12. Zero
    // means no type, which is also the answer for the empty name and for capitals.
    for (DWORD code = 1; code <= 12; ++code)
        EXPECT_EQ(prmTypeCode(QString::fromLatin1(names[code - 1])), code) << names[code - 1];
    EXPECT_EQ(prmTypeCode(QStringLiteral("SB")), 0u);
    EXPECT_EQ(prmTypeCode(QString()), 0u);

    KXPRM_VAL value{};
    value.type = KXPrmType::Int16;
    setPrmDefault(&value, 0x12345, QString());
    // The default is cut to the width of the type: 0x12345 keeps its low 16 bits, 0x2345. Reading
    // it through the unsigned member sees the same bytes.
    EXPECT_EQ(value.value.u16, 0x2345);
    // Braces give the union's first member only: the test needs every byte 0.
    std::memset(static_cast<void*>(&value), 0, sizeof value);
    value.type = 13;
    // 13 is the first code past the last type. Nothing may be stored for it, neither the number
    // nor the text.
    setPrmDefault(&value, 7, QStringLiteral("x"));
    EXPECT_EQ(value.value.raw, 0u);
}

TEST(DevDesc, UnreadableOrUnsafeDescriptionsReadAsEmpty)
{
    TempAppDir app;
    const QString broken = app.writeDevice(QStringLiteral("Broken"), "<D><Dev model=\"X\"><Mem id=\"1\"></D>");
    const QString good = app.writeDevice(QStringLiteral("Good"), "<D><Dev model=\"X\"/><Slot label=\"S\"/></D>");
    // As many nested elements as maxXmlDepth, with "D" around them, make one level more than that.
    // The document is well formed, so its depth is the reason it reads as empty.
    const QString deep =
        app.writeDevice(QStringLiteral("Deep"), "<D><Dev model=\"X\"/>" + QByteArray("<e>").repeated(maxXmlDepth)
                                                    + QByteArray("</e>").repeated(maxXmlDepth) + "</D>");
    const QString fifo = app.devices() + QStringLiteral("/Fifo");
    // Opening a FIFO for reading blocks until somebody opens it for writing. A load that tried
    // this would hang the test and not fail it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        const char* what;
        QString path;
    };
    // The last case would lead to the readable "Good" file if the folder steps in the name were
    // followed, and the checks below would then find its model.
    const Case cases[] = {
        {"missing file", app.devices() + QStringLiteral("/Missing")},
        {"malformed file", broken},
        {"a folder", app.devices()},
        {"nested deeper than any description", deep},
        {"a FIFO, which nothing writes", fifo},
        {"unsafe model name", deviceFilePath(QStringLiteral("../Devices/Good"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DevDesc desc;
        // Loading a readable file first shows that a failed load also clears what the description
        // held before.
        desc.load(good);
        // load answers true for every one of these cases, so its result does not tell whether a
        // document was read. That shows in the readers, most of which answer false here.
        EXPECT_TRUE(desc.load(c.path));
        QString text = QStringLiteral("untouched");
        EXPECT_FALSE(desc.deviceKey(text));
        EXPECT_FALSE(desc.devAttribute(QStringLiteral("model"), text));
        EXPECT_FALSE(desc.isMaster());
        EXPECT_FALSE(desc.isSlave());
        MySlotToAttrs slotAttrs;
        EXPECT_FALSE(desc.getSlotAttrs(slotAttrs));
        EXPECT_FALSE(desc.getMasterSelectsId(text));
        QString uid;
        EXPECT_FALSE(desc.findSetupAmpCpt(text, uid));
        EXPECT_EQ(text, QStringLiteral("untouched"));
        MyMemToAttrs mems;
        // These readers take an empty document as one with nothing to list and answer true, where
        // the ones above answer false.
        EXPECT_TRUE(desc.getMemAttrs(mems));
        EXPECT_TRUE(mems.isEmpty());
        unsigned int a = 3;
        unsigned int b = 4;
        // The event limits keep the caller's 3 and 4, while the port counts are both set to 0. A
        // caller of getEventMax therefore has to give its numbers a start value.
        EXPECT_TRUE(desc.getEventMax(a, b));
        EXPECT_EQ(a + b, 7u);
        EXPECT_TRUE(desc.getGpiPorts(a, b));
        EXPECT_EQ(a + b, 0u);
    }
}

// Whether a member that changes the document can be reached through T.
template <class T, class = void>
struct CanSetContent : std::false_type {
};
// Chosen when the call compiles for a T that may be changed. If the member is missing or not
// accessible, the substitution fails without an error and the general template with false stands.
// The two pairs below work in the same way.
template <class T>
struct CanSetContent<T, std::void_t<decltype(std::declval<T&>().setContent(QByteArray()))>> : std::true_type {
};
template <class T, class = void>
struct CanClear : std::false_type {
};
template <class T>
struct CanClear<T, std::void_t<decltype(std::declval<T&>().clear())>> : std::true_type {
};
template <class T, class = void>
struct CanAppendChild : std::false_type {
};
template <class T>
struct CanAppendChild<T, std::void_t<decltype(std::declval<T&>().appendChild(QDomNode()))>> : std::true_type {
};

// A scope hands every load of a path the same parsed document: no holder of
// a description may change it for the loads after it.
TEST(DevDesc, ADescriptionGivesNoWayToChangeTheDocumentAScopeShares)
{
    // The second pair of parentheses keeps the comma between the template arguments from splitting
    // the macro's argument.
    EXPECT_FALSE((std::is_convertible_v<DevDesc&, QDomDocument&>));
    EXPECT_FALSE((std::is_convertible_v<DevDesc*, QDomNode*>));
    EXPECT_FALSE(CanSetContent<DevDesc>::value);
    EXPECT_FALSE(CanClear<DevDesc>::value);
    EXPECT_FALSE(CanAppendChild<DevDesc>::value);
    // The one way to the document is a const reference, so the members of QDomDocument that change
    // it cannot be called through it.
    EXPECT_TRUE((std::is_same_v<decltype(std::declval<DevDesc&>().document()), const QDomDocument&>));

    TempAppDir app;
    const QString path = app.writeDevice(QStringLiteral("Model"), "<D><Dev model=\"Shared\"/><Prm id=\"a\"/></D>");
    // From here on both loads of the path are given one parsed document, so the three reads below
    // also show that the second holder finds it whole.
    const DevDescLoadScope scope;
    DevDesc first;
    first.load(path);
    DevDesc second;
    second.load(path);
    EXPECT_EQ(first.documentElement().tagName(), "D");
    EXPECT_EQ(second.elementsByTagName(QStringLiteral("Prm")).count(), 1);
    EXPECT_EQ(second.document().documentElement().firstChildElement().attribute(QStringLiteral("model")), "Shared");
}

TEST(DevDesc, ALoadScopeParsesEachFileOnce)
{
    TempAppDir app;
    const QString path = app.writeDevice(QStringLiteral("Model"), "<D><Dev model=\"Before\"/></D>");
    const QString broken = app.writeDevice(QStringLiteral("Broken"), "<D><Dev model=\"X\">");
    QString model;
    {
        const DevDescLoadScope scope;
        DevDesc first;
        first.load(path);
        // The file changes after the scope has parsed it, so every later load under the scope
        // still has to give "Before".
        app.writeDevice(QStringLiteral("Model"), "<D><Dev model=\"After\"/></D>");
        // A scope inside another one does not start afresh: the second load of the path below
        // still sees what the outer scope parsed.
        const DevDescLoadScope nested;
        DevDesc second;
        second.load(broken);
        EXPECT_FALSE(second.devAttribute(QStringLiteral("model"), model));
        second.load(path);
        ASSERT_TRUE(second.devAttribute(QStringLiteral("model"), model));
        EXPECT_EQ(model, "Before");
        // A failed parse holds for the scope just as a good one does: the second load of the
        // broken file reads as empty again.
        DevDesc brokenAgain;
        brokenAgain.load(broken);
        EXPECT_FALSE(brokenAgain.devAttribute(QStringLiteral("model"), model));
    }
    // Both scopes have ended, so this load goes by the file as it is now.
    DevDesc later;
    later.load(path);
    ASSERT_TRUE(later.devAttribute(QStringLiteral("model"), model));
    EXPECT_EQ(model, "After");
}

// Whether a description is a file: under a scope as it was at the scope's
// first question, outside one and in the next scope as it is now.
TEST(DevDesc, AScopeKeepsWhetherADescriptionIsAFileForItsLife)
{
    TempAppDir app;
    const QString path = app.writeDevice(QStringLiteral("Model"), "<D/>");
    const QString absent = path + QStringLiteral("Absent");
    EXPECT_TRUE(DevDescLoadScope::isFile(path));
    EXPECT_FALSE(DevDescLoadScope::isFile(absent));
    EXPECT_FALSE(DevDescLoadScope::isFile(QString()));
    {
        const DevDescLoadScope scope;
        // These two questions fix the answers for the scope, so they have to come before the file
        // system is changed under them.
        EXPECT_TRUE(DevDescLoadScope::isFile(path));
        EXPECT_FALSE(DevDescLoadScope::isFile(absent));
        ASSERT_TRUE(QFile::remove(path));
        // Both facts are now turned round: the path that was a file becomes a folder, and the
        // absent one becomes a file. The scope must go on giving its first answers.
        ASSERT_TRUE(QDir().mkdir(path));
        ASSERT_TRUE(QFile::copy(app.writeDevice(QStringLiteral("Other"), "<D/>"), absent));
        EXPECT_TRUE(DevDescLoadScope::isFile(path));
        EXPECT_FALSE(DevDescLoadScope::isFile(absent));
    }
    EXPECT_FALSE(DevDescLoadScope::isFile(path)) << "a folder describes nothing";
    EXPECT_TRUE(DevDescLoadScope::isFile(absent));
    const DevDescLoadScope next;
    EXPECT_FALSE(DevDescLoadScope::isFile(path));
    EXPECT_TRUE(DevDescLoadScope::isFile(absent));
}

// Under a scope the memories of a shared description are read once; a
// description loaded before the scope keeps reading its own document.
TEST(DevDesc, AScopeReadsTheMemoriesOfASharedDescriptionOnce)
{
    TempAppDir app;
    const QString path = app.writeDevice(QStringLiteral("Model"),
                                         "<D><Mem id=\"1\" storage=\"s\" role=\"1\"/><Mem id=\"2\" alert=\"1\"/></D>");
    DevDesc before;
    before.load(path);
    const auto memoriesOf = [](const DevDesc& desc) {
        MyMemToAttrs mems;
        // An entry of the caller's own shows that getMemAttrs adds to the map it is given, whether
        // it reads the document or hands out what was found before.
        mems.insert(QStringLiteral("0"), QStringLiteral("kept"));
        EXPECT_TRUE(desc.getMemAttrs(mems));
        return QMap<QString, QString>(mems);
    };
    const QMap<QString, QString> expected = memoriesOf(before);
    ASSERT_EQ(expected.size(), 3);
    EXPECT_EQ(expected.value(QStringLiteral("0")), "kept");
    const DevDescLoadScope scope;
    for (int round = 0; round < 2; ++round) {
        DevDesc shared;
        shared.load(path);
        EXPECT_EQ(memoriesOf(shared), expected) << round;
        // An empty map has to end with exactly the two memories of the description. A third would
        // mean that the entry "0" of an earlier caller had got into the shared result.
        MyMemToAttrs alone;
        shared.getMemAttrs(alone);
        EXPECT_EQ(alone.size(), 2) << round;
    }
    app.writeDevice(QStringLiteral("Model"), "<D><Mem id=\"9\"/></D>");
    DevDesc fresh;
    fresh.load(path);
    EXPECT_EQ(memoriesOf(fresh), expected) << "the scope's parse stands";
    // Loading an empty path leaves the description without a document. What is left in the map is
    // the caller's own entry.
    before.load(QString());
    EXPECT_EQ(memoriesOf(before).size(), 1) << "an empty document has no memories";
}

// Under a scope the descriptions that share its document share what their
// readers found in it; one loaded before the scope reads its own document.
TEST(DevDesc, AScopeSharesWhatItsDescriptionsFindInTheirDocument)
{
    TempAppDir app;
    const QString path =
        app.writeDevice(QStringLiteral("Model"), "<D><Dev model=\"One\"/><Prm id=\"p\" mem=\"1\"/></D>");
    DevDesc before;
    before.load(path);
    // Rewritten before the scope opens, so the scope parses the second version while the earlier
    // description holds the first.
    app.writeDevice(QStringLiteral("Model"), "<D><Dev model=\"Two\"/><Prm id=\"p\" mem=\"2\"/></D>");
    const DevDescLoadScope scope;
    QString model;
    unsigned int mem = 0;
    QString address;
    // The first round has the readers search the document, and the second may take what the first
    // found. Both have to answer alike.
    for (int round = 0; round < 2; ++round) {
        DevDesc shared;
        shared.load(path);
        ASSERT_TRUE(shared.devAttribute(QStringLiteral("model"), model)) << round;
        EXPECT_EQ(model, "Two") << round;
        ASSERT_TRUE(shared.getPrmAddress(QStringLiteral("p"), mem, address)) << round;
        EXPECT_EQ(mem, 2u) << round;
    }
    ASSERT_TRUE(before.devAttribute(QStringLiteral("model"), model));
    EXPECT_EQ(model, "One");
    ASSERT_TRUE(before.getPrmAddress(QStringLiteral("p"), mem, address));
    EXPECT_EQ(mem, 1u);
}

// The description's model attribute as a load finds it now.
QString modelAttributeOf(const QString& path)
{
    DevDesc desc;
    desc.load(path);
    QString model;
    return desc.devAttribute(QStringLiteral("model"), model) ? model : QStringLiteral("(none)");
}

// Outside a scope a load shares what an earlier one parsed only while the
// file holds the very same bytes: a rewrite of the same size, a broken file
// and a removed one are each seen by the next load.
TEST(DevDesc, ALoadOutsideAScopeSeesEveryChangeOfTheFile)
{
    TempAppDir app;
    const QString path = app.writeDevice(QStringLiteral("Model"), "<D><Dev model=\"One\"/></D>");
    const auto modelOf = [&path] { return modelAttributeOf(path); };
    EXPECT_EQ(modelOf(), "One");
    EXPECT_EQ(modelOf(), "One");
    app.writeDevice(QStringLiteral("Model"), "<D><Dev model=\"Two\"/></D>");
    EXPECT_EQ(modelOf(), "Two");
    app.writeDevice(QStringLiteral("Model"), "<D><Dev model=\"Six\">");
    EXPECT_EQ(modelOf(), "(none)");
    // The bytes that were read before the broken version come back. The failure in between must
    // not stick to the path.
    app.writeDevice(QStringLiteral("Model"), "<D><Dev model=\"Two\"/></D>");
    EXPECT_EQ(modelOf(), "Two");
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(modelOf(), "(none)");
}

namespace {

// Writes an installed description dated long ago: every change after it
// falls into a later tick of the file's clock.
QString installLongAgo(TempAppDir& app, const QString& name, const QByteArray& xml)
{
    const QString file = app.writeDevice(name, xml);
    // The first entry is the access time and the second the modification time, each as seconds
    // since the epoch and nanoseconds.
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
    // function that returns one.
    EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    return file;
}

} // namespace

// An installed description, settled, is taken from what was parsed while its
// file keeps its stamp; a rewrite in place, a file renamed over it and its
// removal are each seen by the next load.
TEST(DevDesc, ASettledDescriptionIsReadAgainOnceItChanges)
{
    // The clock runs ahead, so that files settle without waiting.
    const FileClockAhead ahead;
    TempAppDir app;
    const auto install = [&app](const QString& name, const QByteArray& xml) { return installLongAgo(app, name, xml); };
    const QString path = install(QStringLiteral("Model"), "<D><Dev model=\"One\"/></D>");
    const auto modelOf = [&path] { return modelAttributeOf(path); };
    EXPECT_EQ(modelOf(), "One");
    EXPECT_EQ(modelOf(), "One");
    app.writeDevice(QStringLiteral("Model"), "<D><Dev model=\"Two\"/></D>");
    EXPECT_EQ(modelOf(), "Two");
    const QString other = install(QStringLiteral("Other"), "<D><Dev model=\"Six\"/></D>");
    // A rename keeps the old date of the file that is moved in, so the path goes back in time
    // compared with the version just read. A check for a newer date alone would miss the change.
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    EXPECT_EQ(modelOf(), "Six");
    EXPECT_EQ(modelOf(), "Six");
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(modelOf(), "(none)");
}

// What the readers find in a kept parse (memories, the elements of a tag)
// outlives the scope that found it, for as long as the file keeps the bytes
// it was parsed from: a scope, or a load outside one, after the file changed
// reads the new document, and a description loaded before keeps reading its
// own.
TEST(DevDesc, WhatReadersFindStandsOnlyWhileTheKeptParseDoes)
{
    const FileClockAhead ahead;
    TempAppDir app;
    const auto install = [&app](const QByteArray& xml) { return installLongAgo(app, QStringLiteral("Model"), xml); };
    // Both versions are of one size, so that only the content tells them apart.
    const QString path = install("<D><Dev model=\"One\"/><Mem id=\"1\" role=\"1\"/><Prm id=\"p\" mem=\"1\"/></D>");
    // One answer from each of three readers: an attribute, the map of memories, and an element
    // found by its tag. Comparing all of them at once shows that none is left over from another
    // version of the file.
    struct Read {
        QString model;
        QMap<QString, QString> memories;
        unsigned int prmMemory = 0;
        bool operator==(const Read& other) const
        {
            return model == other.model && memories == other.memories && prmMemory == other.prmMemory;
        }
    };
    const auto readOf = [](const DevDesc& desc) {
        Read read;
        QString address;
        EXPECT_TRUE(desc.devAttribute(QStringLiteral("model"), read.model));
        MyMemToAttrs mems;
        EXPECT_TRUE(desc.getMemAttrs(mems));
        read.memories = mems;
        EXPECT_TRUE(desc.getPrmAddress(QStringLiteral("p"), read.prmMemory, address));
        return read;
    };
    const auto loadedNow = [&path, &readOf](bool scoped) {
        // Declared before the description, so an open scope lasts until the description has been
        // read and destroyed. Left empty, the load runs outside any scope.
        std::optional<DevDescLoadScope> scope;
        if (scoped)
            scope.emplace();
        DevDesc desc;
        desc.load(path);
        return readOf(desc);
    };
    DevDesc before;
    before.load(path);
    const Read first = readOf(before);
    ASSERT_EQ(first.model, "One");
    ASSERT_EQ(first.memories.size(), 1);
    EXPECT_EQ(first.prmMemory, 1u);
    // Going into a scope, out of it and into a new one crosses each border once, and the answers
    // have to stay the same as long as the file does.
    for (const bool scoped : {true, false, true}) {
        SCOPED_TRACE(scoped);
        EXPECT_EQ(loadedNow(scoped), first);
    }
    app.writeDevice(QStringLiteral("Model"),
                    "<D><Dev model=\"Two\"/><Mem id=\"2\" role=\"0\"/><Prm id=\"p\" mem=\"2\"/></D>");
    // The same three steps after the rewrite: neither a new scope nor a load outside one may bring
    // back what was found in the first version.
    for (const bool scoped : {true, false, true}) {
        SCOPED_TRACE(scoped);
        const Read now = loadedNow(scoped);
        EXPECT_EQ(now.model, "Two");
        ASSERT_EQ(now.memories.keys(), QStringList{QStringLiteral("2")});
        EXPECT_EQ(now.prmMemory, 2u);
    }
    EXPECT_EQ(readOf(before), first) << "a description loaded before reads its own document";
}

TEST(DevDesc, APrefetchReadsTheModelDescriptionsWithTheirFailures)
{
    TempAppDir app;
    const QString model = app.writeDevice(QStringLiteral("Model"), "<D><Dev model=\"M\"/></D>");
    const QString broken = app.writeDevice(QStringLiteral("Broken"), "<D><Dev model=\"X\">");
    app.writeDevice(QStringLiteral("CptLock1"), "<CptLock/>");
    // Made after the files are written and given no path: it finds the descriptions in the
    // application folder by itself.
    DevDescPrefetch prefetch;
    std::vector<DevDescPrefetch::File> files = prefetch.take();
    // Two of the three files: "CptLock1" is in the same folder but is not taken up. The checks
    // below rely on the order by path, with "Broken" ahead of "Model".
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].path, broken);
    // A file that does not parse is still listed, with its error in place of a document and bytes,
    // so that a load can later report it.
    EXPECT_TRUE(files[0].document.isNull());
    EXPECT_TRUE(files[0].bytes.isEmpty());
    EXPECT_FALSE(files[0].error.isEmpty());
    EXPECT_EQ(files[1].path, model);
    EXPECT_EQ(files[1].document.documentElement().tagName(), "D");
    EXPECT_EQ(files[1].bytes, "<D><Dev model=\"M\"/></D>");
    EXPECT_TRUE(files[1].error.isEmpty());
    // take hands the files over, so a second call has nothing left to give.
    EXPECT_TRUE(prefetch.take().empty());
}

// Every load under the scope that takes the prefetch answers, and warns, as a
// load of the file itself; the next such scope reads the files afresh.
TEST(DevDesc, AScopeTakingAPrefetchAnswersAsTheFiles)
{
    TempAppDir app;
    const QString model = app.writeDevice(QStringLiteral("Model"), "<D><Dev model=\"Before\"/><Prm id=\"a\"/></D>");
    const QString broken = app.writeDevice(QStringLiteral("Broken"), "<D><Dev model=\"X\">");
    QString plainModel;
    QString plainWarnings;
    {
        // The plain loads come first and without a prefetch. Their document and warnings are the
        // measure for the loads under the scope.
        WarningLog warnings;
        DevDesc desc;
        desc.load(model);
        plainModel = desc.document().toString();
        desc.load(broken);
        plainWarnings = warnings.text();
    }
    // Without this the comparison of the warnings further down would also hold if both texts were
    // empty.
    ASSERT_FALSE(plainWarnings.isEmpty());

    DevDescPrefetch prefetch;
    QString model1;
    {
        const DevDescLoadScope scope(DevDescLoadScope::TakePrefetched);
        WarningLog warnings;
        DevDesc desc;
        desc.load(model);
        EXPECT_EQ(desc.document().toString(), plainModel);
        EXPECT_TRUE(warnings.text().isEmpty());
        desc.load(broken);
        EXPECT_TRUE(desc.documentElement().isNull());
        // The error met while prefetching is reported when the broken file is loaded, in the same
        // words as a plain load uses.
        EXPECT_EQ(warnings.text(), plainWarnings);
        DevDesc again;
        again.load(broken);
        EXPECT_EQ(warnings.text(), plainWarnings) << "told once, as a scope tells it";
    }
    // After the scope a load shares what the prefetch parsed, as it shares
    // its own parses, while the file holds the same bytes.
    DevDescPrefetch second;
    QDomDocument prefetched;
    {
        const DevDescLoadScope scope(DevDescLoadScope::TakePrefetched);
        DevDesc desc;
        desc.load(model);
        // Copying a QDomDocument copies a reference to the same document and not its content, so
        // it can be compared after the scope has ended.
        prefetched = desc.document();
    }
    DevDesc unchanged;
    unchanged.load(model);
    // Two null documents would be equal as well, so the comparison below needs this check first.
    EXPECT_FALSE(prefetched.isNull());
    // The comparison asks whether both refer to one document, not whether the contents are alike.
    // It shows that the load took over the prefetched parse and did not parse the file again.
    EXPECT_TRUE(unchanged.document() == prefetched);
    app.writeDevice(QStringLiteral("Model"), "<D><Dev model=\"After\"/></D>");
    // The scope before has taken the prefetch and no new one was made, so this one has nothing to
    // take and the load reads the file as it is now.
    const DevDescLoadScope later(DevDescLoadScope::TakePrefetched);
    DevDesc desc;
    desc.load(model);
    QString name;
    ASSERT_TRUE(desc.devAttribute(QStringLiteral("model"), name));
    EXPECT_EQ(name, "After");
}

} // namespace
