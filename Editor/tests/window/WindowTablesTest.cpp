// The editor window's rules on a recording host: the address grammar, the
// records it writes, the return road's matching, the registry, the form's
// address lines, captions, the hookup by signature and the access modes that
// keep read-only and hidden parameters unwritten.

#include "EditorHostFixture.h"
#include "GuidPath.h"
#include "NamedAddress.h"
#include "ProbeControl.h"
#include "SharedGuids.h"
#include "WidgetHookup.h"
#include "WidgetMng.h"
#include "CptLinkMng.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>

#include <cstring>
#include <memory>

namespace {

// All three ids are written with upper-case hex letters. The return road test maps a component
// under the lower-cased text and updates it under this one, which shows that paths match without
// regard to case.
const QString kHostDev = QStringLiteral("{D0000000-0000-4000-8000-000000000001}");
const QString kHostAmp = QStringLiteral("{A0000000-0000-4000-8000-000000000001}");
const QString kHostArea = QStringLiteral("{AE000000-0000-4000-8000-000000000001}");

// The record is zeroed first, so whatever the Int16 value does not fill is zero when a test
// compares or copies it.
KXPRM_VAL int16Value(SHORT v)
{
    KXPRM_VAL value{};
    value.type = KXPrmType::Int16;
    value.value.i16 = v;
    return value;
}

// Runs a window against a host that records calls. A test picks the role with startWithRole, opens
// a window with panel, attaches controls with bound, and reads back what was written through
// writes and lastParameterRecord. The answers installed in SetUp capture the fixture itself, so a
// change to accessFlags takes effect at the next query without a restart.
class WindowOnHost : public EditorOnHost {
protected:
    void SetUp() override
    {
        EditorOnHost::SetUp();
        // Parameters answer with the extra flags the test chooses; the
        // current state with the role the test chooses.
        host.onGet = [this](const GUID& type, const QString&, void* out) -> HRESULT {
            // Just the flags and the type are filled in; the value keeps whatever the caller's
            // record held. The Int16 type is what the refresh test later finds as type code "2" in
            // the control's parameter info.
            if (type == DocGuid::Parameter) {
                auto* record = static_cast<tagKXPRM*>(out);
                record->flags = accessFlags;
                record->vals[kxPrmValueSlot].type = KXPrmType::Int16;
            } else if (type == DocGuid::CurrentState) {
                static_cast<tagKXCUR*>(out)->role.id = roleId;
            } else if (type == DocGuid::Device) {
                // Number 10 and label "Rack" come back in the caption test as "10(0Ah):Rack".
                auto* device = static_cast<tagKXDEV*>(out);
                device->no = 10;
                device->label = toWideString(QStringLiteral("Rack"));
            }
            // Types not named above succeed as well, with the output left untouched. A test that
            // needs other data for a type wraps this function and passes the rest on to it.
            return S_OK;
        };
    }
    void startWithRole(DWORD role)
    {
        // Set before start, so that a state query made while the editor starts is already answered
        // with the chosen role.
        roleId = role;
        ASSERT_EQ(start(), S_OK);
    }
    // Opens a custom control panel, editor kind 6, under the area. The comment holds lines of the
    // form key=path that give the first number of a control's address its component; with the
    // default empty comment no key is mapped.
    std::unique_ptr<CWidgetMng> panel(const QString& comment = QString())
    {
        tagKXCCPANEL record{};
        auto window = std::make_unique<CWidgetMng>(mng(), kHostArea + "/{9A000000-0000-4000-8000-000000000001}", record,
                                                   EDITOR_CCPANEL);
        window->setTemplateTable(comment);
        return window;
    }
    // Makes a control and takes it through both set-up steps of the window. Address and parameter
    // type go in first, because the window registers the control under its addresses during these
    // steps. The caller owns the control and must keep it alive, since a destroyed control drops
    // out of the registry. Parameter type 1 makes a change of several addresses go out as one
    // batch.
    static std::unique_ptr<ProbeControl> bound(CWidgetMng& window, const QString& address, int parameterType = 0)
    {
        auto control = std::make_unique<ProbeControl>();
        control->setNamedAddress(address);
        control->setParameterType(parameterType);
        window.setupWidget(control.get());
        QMap<QString, QString> scratch;
        window.prepareWidget(control.get(), scratch);
        return control;
    }
    // The calls that write (Set and SetParams), without their transactions.
    QStringList writes() const
    {
        // The order of the calls is kept, which the group offset test relies on to see the start
        // before the move.
        QStringList result;
        for (const QString& call : host.calls) {
            if (call.startsWith("Set {") || call.startsWith("SetParams"))
                result.append(call);
        }
        return result;
    }
    // Copies the bytes of the latest record the host received. The list must not be empty, and
    // clearing host.calls does not clear it, so check writes() first: after a refused write this
    // would still return the record of an earlier one.
    tagKXPRM lastParameterRecord() const
    {
        tagKXPRM record{};
        std::memcpy(&record, host.setRecords.last().constData(), sizeof record);
        return record;
    }

    // Access bits the host reports for a parameter, two for each role the tests use: role 0 reads
    // bits 0 and 1, role 4 bits 6 and 7. In such a pair 1 means read only and 2 hidden.
    DWORD accessFlags = 0;
    DWORD roleId = 0;
    // Key 3 stands for component 5 of memory 2, so the address "_3_0_1_4_0_" means element 0, x 1,
    // y 4, parameter 0 of that component.
    const QString componentMap = "3=" + kHostDev + "/" + kHostAmp + "/2/5";
    // The path ends at memory 2. For a change made through a control the component number travels
    // inside the record, whereas a change by text adds "/5" to this path.
    const QString parameterSet = "Set {9C355F33-02E1-4979-B376-64F198BC5368} " + kHostDev + "/" + kHostAmp + "/2";
};

// Checks how an address is cut at its underscores. A position that does not exist gives -1 and
// text that is no number gives 0, so a caller cannot tell a missing number from a written -1 by
// addressNumber alone.
TEST(NamedAddress, GrammarOfSectionsNumbersAndKinds)
{
    struct Case {
        const char* address;
        int number1;
        int number5;
        bool unindexed;
        bool range;
        int key;
    };
    // The key is given just for the five-number form with a number in every section: a sixth
    // number, an empty section, a letter or a missing section all give -1. An empty section still
    // counts as a position, so in "_3__1_4_0_" the fifth number is 0. Three -1 in the middle make
    // an address unindexed; a -1 at the end after real indices makes it a range.
    const Case cases[] = {
        {"_3_0_1_4_0_", 3, 0, false, false, 3},   {"_3_0_1_4_0_6_", 3, 0, false, false, -1},
        {"_3_-1_-1_-1_7_", 3, 7, true, false, 3}, {"_3_0_2_1_-1_", 3, -1, false, true, 3},
        {"_3__1_4_0_", 3, 0, false, false, -1},   {"_x_0_1_2_3_", 0, 3, false, false, -1},
        {"_3_0_1_4_", 3, -1, false, false, -1},   {"", -1, -1, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(addressNumber(c.address, 1), c.number1);
        EXPECT_EQ(addressNumber(c.address, 5), c.number5);
        EXPECT_EQ(isUnindexedAddress(c.address), c.unindexed);
        EXPECT_EQ(isRangeAddress(c.address), c.range);
        EXPECT_EQ(addressKey(c.address, nullptr), c.key);
    }
    // An empty address takes the control's own; a list of tails stops at the
    // first empty one.
    QWidget control;
    // The key 4 of this address is put before the first tail: "_3_0_0_0_" becomes "_4_3_0_0_0_".
    // The tail with 5 stands behind the empty entry and is not taken.
    control.setProperty("namedAddress", "_4_0_0_0_0_");
    control.setProperty("namedAddressList", "_3_0_0_0_,,_5_0_0_0_");
    EXPECT_EQ(addressKey(QString(), &control), 4);
    QStringList list;
    EXPECT_TRUE(expandAddressList(&control, &list));
    EXPECT_EQ(list, QStringList{"_4_3_0_0_0_"});
    // The group's id is the part behind the slash; the area before it is dropped.
    control.setProperty("groupID", "area/G7");
    EXPECT_EQ(groupIdOf(&control), "G7");
    EXPECT_EQ(addressKey(QString(), nullptr), -1);
}

// A position that is still within reach is returned unchanged, even when it is partly off the
// monitor. Any other goes to a fixed place in the work area rather than to the nearest edge.
TEST(NamedAddress, RestoredWindowsStayOnTheirMonitor)
{
    const QRect monitor(0, 0, 1920, 1080);
    const QRect work(0, 40, 1920, 1000);
    struct Case {
        QPoint in;
        QPoint out;
    };
    // Across, -100 to 1820 is accepted, which is 100 beyond the left edge and 100 short of the
    // right edge at 1920; -101 and 1821 are not. Upwards, -30 is still accepted and -40 is not.
    // The replacement (0, 70) is the left edge of the work area and 30 below its top at 40.
    const Case cases[] = {
        {{100, 100}, {100, 100}}, {{100, -30}, {100, -30}}, {{100, -40}, {0, 70}},    {{100, 1051}, {0, 70}},
        {{1820, 10}, {1820, 10}}, {{1821, 10}, {0, 70}},    {{-100, 10}, {-100, 10}}, {{-101, 10}, {0, 70}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clampToMonitor(c.in, monitor, work), c.out) << c.in.x() << "," << c.in.y();
}

// Checks addressToPrm, which turns a control's address into the id of a parameter record and the
// path of its component. An address it cannot use gives false and leaves the path as it was.
TEST_F(WindowOnHost, AnAddressBecomesTheRecordHeadAndTheComponentPath)
{
    startWithRole(0);
    // Key 4 is mapped on purpose to a path that stops at the memory: without a component number
    // "_4_0_1_4_0_" cannot be resolved, although its key is known.
    auto window = panel(componentMap + "\n4=" + kHostDev + "/" + kHostAmp + "/2\n");
    struct Case {
        const char* address;
        bool ok;
        KXPRM_ID id;
    };
    // The id lists component, element, x, y, parameter, a reserved word and the index. In the
    // three middle numbers -1 becomes 0xFFFF, but they must be -1 together, so "_3_-1_1_-1_0_"
    // fails. As the sixth number -1 means index 0, the same as leaving it out.
    const Case cases[] = {
        {"_3_0_1_4_0_", true, {5, 0, 1, 4, 0, 0, 0}},
        {"_3_0_1_4_0_6_", true, {5, 0, 1, 4, 0, 0, 6}},
        {"_3_0_1_4_0_-1_", true, {5, 0, 1, 4, 0, 0, 0}},
        {"_3_-1_-1_-1_7_", true, {5, 0xFFFF, 0xFFFF, 0xFFFF, 7, 0, 0}},
        {"_3_0_1_4_", false, {}},
        {"_3_-1_1_-1_0_", false, {}},
        {"_9_0_1_4_0_", false, {}},
        {"_4_0_1_4_0_", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        tagKXPRM record;
        // Filled with a pattern other than zero, so that the comparison with a zero record below
        // shows that addressToPrm clears the values itself and does not rely on its caller.
        std::memset(static_cast<void*>(&record), 0xAB, sizeof record);
        QString path = "unchanged";
        ASSERT_EQ(window->addressToPrm(c.address, &record, &path), c.ok);
        if (!c.ok) {
            EXPECT_EQ(path, "unchanged");
            continue;
        }
        // A byte comparison, so the reserved word has to match as well.
        EXPECT_EQ(std::memcmp(&record.id, &c.id, sizeof c.id), 0);
        EXPECT_EQ(path, kHostDev + "/" + kHostAmp + "/2/5");
        const tagKXPRM zero{};
        EXPECT_EQ(std::memcmp(record.vals, zero.vals, sizeof zero.vals), 0) << "the rest is zero";
    }
}

// A change of one address gives exactly one Set. The states of the value and of the mouse do not
// travel as fields of their own but are folded into the record's select word.
TEST_F(WindowOnHost, ASingleChangeWritesTheValueWithItsFlagsOnTheMemoryPath)
{
    startWithRole(0);
    auto window = panel(componentMap);
    auto control = bound(*window, "_3_0_1_4_0_");
    struct Case {
        int valueStatus;
        int mouseStatus;
        DWORD flags;
    };
    // Bit 0x10 is in every case. Mouse status 0 adds 0x80000000, while 1 and 2 do not. Value
    // status 4 or 8 adds 0x04000000, and 2 adds nothing. So 8 with mouse 0 gives 0x10 + 0x04000000
    // + 0x80000000 = 0x84000010.
    const Case cases[] = {
        {0, 0, 0x80000010}, {0, 1, 0x10}, {0, 2, 0x10}, {4, 1, 0x04000010}, {8, 0, 0x84000010}, {2, 1, 0x00000010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.valueStatus << "/" << c.mouseStatus);
        host.calls.clear();
        control->change(int16Value(-12), c.valueStatus, c.mouseStatus);
        ASSERT_EQ(writes(), QStringList{parameterSet});
        const tagKXPRM written = lastParameterRecord();
        EXPECT_EQ(written.select, c.flags);
        EXPECT_EQ(written.flags, 0u);
        EXPECT_EQ(written.id.cpt, 5);
        EXPECT_EQ(written.id.x, 1);
        EXPECT_EQ(written.id.y, 4);
        EXPECT_EQ(written.vals[kxPrmValueSlot].type, KXPrmType::Int16);
        EXPECT_EQ(written.vals[kxPrmValueSlot].value.i16, -12);
    }
    // The three-argument form counts as no mouse.
    host.calls.clear();
    // The slot has several overloads, and invokeMethod picks one by name and by the argument types
    // named here, so these must match a declared slot exactly. The direct connection runs it
    // before the call returns, which lets the next line look at the writes.
    QMetaObject::invokeMethod(window.get(), "valueChanged", Qt::DirectConnection, Q_ARG(QString, "_3_0_1_4_0_"),
                              Q_ARG(KXPRM_VAL, int16Value(1)), Q_ARG(int, 0));
    ASSERT_EQ(writes(), QStringList{parameterSet});
    EXPECT_EQ(lastParameterRecord().select, 0x80000010u);
    // An unusable address writes nothing.
    host.calls.clear();
    // The address is changed after the control was bound, so the change is sent with an address
    // the window never registered and has to refuse by its form.
    control->setNamedAddress("_3_0_1_");
    control->change(int16Value(1));
    EXPECT_TRUE(writes().isEmpty());
}

// A change by parameter names finds the parameter in the table of the
// amplifier's ui type; the RLQ series switches power with the opposite sense.
TEST_F(WindowOnHost, AChangeByNamesFollowsTheUiTypeTableAndTurnsOnlyTheRlqPowerSwitch)
{
    const QString app = folder.filePath("app");
    ASSERT_TRUE(QDir().mkpath(app + "/Devices"));
    // The variable holds for the whole process, so it is set before the window starts to look up
    // descriptions and removed at the end, to keep it from the tests that follow.
    setenv("TARNEL_APPDIR", app.toLocal8Bit().constData(), 1);
    const auto write = [&app](const QString& name, const QByteArray& bytes) {
        QFile file(app + "/Devices/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // Both models share ui type 5 and so the same table. Whatever differs between their results
    // below can come from the model name alone.
    for (const char* model : {"RLQ-Test", "GRx-Test"})
        write(model, QByteArray("<DeviceDescription><Dev model=\"") + model + "\" ui_type=\"5\"/></DeviceDescription>");
    write("NoType", "<DeviceDescription><Dev model=\"NoType\"/></DeviceDescription>");
    // The address reads memory 2, component 5, element 0, x 1, y 4, parameter 0. Both names lead
    // to the same parameter, so the cases differ by the name used and not by the target.
    write("uitype5", R"(<UIType><UIDesc><PrmTypes>
        <PrmType id="Power/0/0/PowerSwitch/0" address="2/5/0/1/4/0"/>
        <PrmType id="Other/0" address="2/5/0/1/4/0" ch="1"/>
        </PrmTypes></UIDesc></UIType>)");
    QString model;
    // The fixture's answer is copied before it is replaced, so the new function can pass on every
    // type but the amplifier. The model is captured by reference: each case below assigns it, and
    // the next query sees the new name.
    const auto answer = host.onGet;
    host.onGet = [&model, answer](const GUID& type, const QString& path, void* out) -> HRESULT {
        if (type != DocGuid::Amplifier)
            return answer(type, path, out);
        static_cast<tagKXAMP*>(out)->desc = toWideString(model);
        return S_OK;
    };
    startWithRole(0);
    auto window = panel(componentMap);
    auto control = bound(*window, "_3_0_1_4_0_");

    struct Case {
        const char* model;
        const char* names;
        const char* value;
        int written; // -1: nothing written
    };
    // With the RLQ model the single power name turns 0 into 1 and any other tested number into 0,
    // so 7 is written as 0. Empty entries in a name list are skipped. A name missing from the
    // table, or a model without a ui type, writes nothing, and neither does a model name
    // containing path parts, even though the file it would lead to exists.
    const Case cases[] = {
        {"RLQ-Test", "Power/0/0/PowerSwitch/0", "0", 1},
        {"RLQ-Test", "Power/0/0/PowerSwitch/0", "1", 0},
        {"RLQ-Test", "Power/0/0/PowerSwitch/0", "7", 0},
        {"GRx-Test", "Power/0/0/PowerSwitch/0", "0", 0},
        {"GRx-Test", "Power/0/0/PowerSwitch/0", "1", 1},
        // Among other names it is not turned round.
        {"RLQ-Test", "Power/0/0/PowerSwitch/0,Unknown/0", "0", 0},
        {"RLQ-Test", ",Other/0,,", "0", 0},
        {"RLQ-Test", "Unknown/0", "0", -1},
        {"NoType", "Power/0/0/PowerSwitch/0", "0", -1},
        {"../Devices/RLQ-Test", "Power/0/0/PowerSwitch/0", "0", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.names << " " << c.value);
        model = QString::fromLatin1(c.model);
        host.calls.clear();
        QMetaObject::invokeMethod(window.get(), "valueChanged", Qt::DirectConnection,
                                  Q_ARG(QString, QString::fromLatin1(c.names)),
                                  Q_ARG(QString, QString::fromLatin1(c.value)));
        if (c.written < 0) {
            EXPECT_TRUE(writes().isEmpty());
            continue;
        }
        // The change by text writes on the whole component path.
        ASSERT_EQ(writes(), QStringList{parameterSet + "/5"});
        EXPECT_EQ(lastParameterRecord().vals[kxPrmValueSlot].value.i16, c.written);
    }
    unsetenv("TARNEL_APPDIR");
}

// A new local component link is switched on, and the component's
// restriction bits add bit 0 or bit 4 (each with its mask bit).
TEST_F(WindowOnHost, ANewLocalComponentLinkTakesTheFlagsItsRestrictionsChoose)
{
    const QString app = folder.filePath("app");
    ASSERT_TRUE(QDir().mkpath(app + "/Devices"));
    setenv("TARNEL_APPDIR", app.toLocal8Bit().constData(), 1);
    QFile model(app + "/Devices/LinkModel");
    ASSERT_TRUE(model.open(QIODevice::WriteOnly));
    // The link attributes are decimal: 256 is 0x100, 768 is 0x300 and 1792 is 0x700, the
    // restrictions the cases below expect for components 2 to 4.
    model.write(R"(<DeviceDescription><Dev model="LinkModel" ui_type="2"/><Mems><Mem id="17" storage="dev">
        <Cpt type="built_in" db="A" cpt="X" label="a" library="0" link="0" uid="1"/>
        <Cpt type="built_in" db="A" cpt="X" label="b" library="0" link="256" uid="2"/>
        <Cpt type="built_in" db="A" cpt="X" label="c" library="0" link="768" uid="3"/>
        <Cpt type="built_in" db="A" cpt="X" label="d" library="0" link="1792" uid="4"/>
        </Mem></Mems></DeviceDescription>)");
    // Closing writes out what the file object still buffers; until then a reader of the
    // description could find it incomplete.
    model.close();
    const auto answer = host.onGet;
    host.onGet = [answer](const GUID& type, const QString& path, void* out) -> HRESULT {
        if (type != DocGuid::Amplifier)
            return answer(type, path, out);
        static_cast<tagKXAMP*>(out)->desc = toWideString(QStringLiteral("LinkModel"));
        return S_OK;
    };
    startWithRole(0);
    auto window = panel(componentMap);
    const QString memory = kHostDev + "/" + kHostAmp + "/17";
    const struct {
        int component;
        int restrictions;
        DWORD flags;
    } cases[] = {
        {1, 0, 0x80008000},
        {2, 0x100, 0x80018001},
        {3, 0x100 | 0x200, 0x80108010},
        {4, 0x100 | 0x200 | 0x400, 0x80008000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        const QString cpt = memory + "/" + QString::number(c.component);
        EXPECT_EQ(window->componentLinkFlags(cpt), c.restrictions);
        host.calls.clear();
        // Both lists are cleared, since the checks below want exactly one Set from this case and
        // then read its record as the last one.
        host.setRecords.clear();
        CCptLinkMng(window.get(), mng(), kHostArea, cpt, true).addToLink(0, true);
        // The host numbers the new link 42 in the second index word.
        const QString setLink = "Set " + guidText(DocGuid::Link) + " " + memory + "/42";
        ASSERT_EQ(writes(), QStringList{setLink});
        tagKXLINK written{};
        // The record may be read as a link because the check before it has shown that the only Set
        // was one of the link type.
        std::memcpy(&written, host.setRecords.last().constData(), sizeof written);
        EXPECT_EQ(written.flags, c.flags);
        EXPECT_EQ(written.type, 1);
    }
    unsetenv("TARNEL_APPDIR");
}

// Every memory link of a group takes one entry, tested by its first link;
// an entry whose items cannot be read stays disabled.
TEST_F(WindowOnHost, AComponentLinkEntryWhoseItemsCannotBeReadStaysDisabled)
{
    const QString memory = kHostDev + "/" + kHostAmp + "/2";
    // Answers the memory's links and an empty list of same-component links, and fails for
    // everything else. That failure is the point of the test: the group is known, but what it
    // contains cannot be read.
    host.onGetList = [memory](const GUID& type, const QString& path, void* out) -> HRESULT {
        if (type == DocGuid::Link && path.compare(memory, Qt::CaseInsensitive) == 0) {
            auto* list = static_cast<tagKXLINKS*>(out);
            list->count = 4;
            // The list is allocated with CoTaskMemAlloc, as COM expects of memory that the
            // receiver of an output parameter has to free. It comes uninitialised, so it is zeroed
            // before the few fields the test needs are set.
            list->items = static_cast<tagKXLINK*>(CoTaskMemAlloc(4 * sizeof(tagKXLINK)));
            std::memset(static_cast<void*>(list->items), 0, 4 * sizeof(tagKXLINK));
            // Links 1 and 2 share group 5 and must give one entry. Link 3 has marker 0 and link 4
            // has group 0, and each of these is enough to leave a link out.
            const DWORD numbers[4][3] = {{1, 5, 1}, {2, 5, 1}, {3, 6, 0}, {4, 0, 1}}; // id, group, marker
            for (int i = 0; i < 4; ++i) {
                list->items[i].id = numbers[i][0];
                list->items[i].cLinkId = numbers[i][1];
                list->items[i].type = LONG(numbers[i][2]);
            }
            return S_OK;
        }
        if (type == DocGuid::SameCptLink) {
            static_cast<tagKXLINKS*>(out)->count = 0;
            return S_OK;
        }
        return E_FAIL; // the links' items among them
    };
    startWithRole(0);
    auto window = panel(componentMap);
    CCptLinkMng links(window.get(), mng(), kHostArea, memory + "/5", true);
    QList<QMenu*> menus;
    QList<int> local;
    QList<int> global;
    // Returns the top menu and fills the three lists: the menus it made and the group numbers
    // behind the local and the global entries.
    QMenu* top = links.buildMenu(menus, local, global, 0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(local, QList<int>{5}) << "one entry for the two links of group 5; marker 0 and group 0 give none";
    QMenu* localPart = top->actions().value(1)->menu();
    ASSERT_NE(localPart, nullptr);
    EXPECT_EQ(localPart->actions().value(0)->text(), "Link5");
    EXPECT_FALSE(localPart->actions().value(0)->isEnabled());
    // The menus collected in the list belong to the caller, so the test deletes them.
    qDeleteAll(menus);
}

// The controls hide or lock a parameter only on their own face; the window
// writes nothing the role may not change, from any of its slots.
TEST_F(WindowOnHost, ReadOnlyAndHiddenParametersAreNeverWritten)
{
    startWithRole(4);
    auto window = panel(componentMap);
    // The controls are bound while accessFlags is still 0. A refusal below therefore cannot come
    // from what the window learned when binding; it has to look at the access bits in force at the
    // time of the change.
    auto single = bound(*window, "_3_0_1_4_0_");
    auto batch = bound(*window, "_3_0_1_4_0_/_3_0_1_4_1_", 1);
    auto group = bound(*window, "_3_0_1_4_0_/_3_0_1_4_1_");
    group->setGroupID("G");
    struct Case {
        DWORD exFlags;
        bool written;
    };
    // Role 4 reads bits 6 and 7: 1 read only, 2 hidden. Other roles' bits do
    // not count.
    const Case cases[] = {{0x000, true}, {0x040, false}, {0x080, false}, {0x0C0, false}, {0x155 & ~0xC0u, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exFlags);
        accessFlags = c.exFlags;
        host.calls.clear();
        single->change(int16Value(3));
        batch->change(int16Value(3));
        group->offset(1, int16Value(2), 0);
        // The form with three texts: component path, then element, x, y and parameter, then the
        // value. It names the parameter without any control's address, so the access check must
        // not depend on one.
        QMetaObject::invokeMethod(window.get(), "valueChanged", Qt::DirectConnection,
                                  Q_ARG(QString, kHostDev + "/" + kHostAmp + "/2/5"), Q_ARG(QString, "0/1/4/0"),
                                  Q_ARG(QString, "7"));
        QMetaObject::invokeMethod(window.get(), "valueChanged", Qt::DirectConnection, Q_ARG(QString, "_3_0_1_4_0_"),
                                  Q_ARG(KXPRM_VAL, int16Value(1)), Q_ARG(int, 0));
        // Six calls when writing is allowed: one for the single change, one SetParams for the
        // batch, two for the group (the link's start and its move, as the mouse status is 0) and
        // one for each of the two slot calls.
        EXPECT_EQ(writes().size(), c.written ? 6 : 0) << writes().join("\n").toStdString();
    }
}

// With parameter type 1 a change of several addresses goes out as one SetParams on the area's
// path, carrying one item with full device, amplifier and memory for each address.
TEST_F(WindowOnHost, ABatchGoesToTheDeviceWholeOrNotAtAll)
{
    startWithRole(0);
    auto window = panel(componentMap);
    auto batch = bound(*window, "_3_0_1_4_0_/_3_0_1_4_1_6_", 1);
    batch->change(int16Value(9));
    ASSERT_EQ(writes(), QStringList{"SetParams {543B66AF-8A38-4168-9A48-F39FAEBAE3E5} " + kHostArea});
    ASSERT_EQ(host.batches.size(), 1);
    // The size is checked before the bytes are read as items, so the loop below stays within the
    // two that were sent.
    ASSERT_EQ(host.batches[0].size(), int(2 * sizeof(tagKXSOLO_ITEM)));
    const auto* items = reinterpret_cast<const tagKXSOLO_ITEM*>(host.batches[0].constData());
    GUID device{};
    GUID amp{};
    ASSERT_TRUE(stringToGuid(kHostDev, device));
    ASSERT_TRUE(stringToGuid(kHostAmp, amp));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].device, device);
        EXPECT_EQ(items[i].amp, amp);
        EXPECT_EQ(items[i].mem, 2u);
        EXPECT_EQ(items[i].prm.cpt, 5);
        EXPECT_EQ(items[i].prm.prm, i);
        EXPECT_EQ(items[i].value.value.i16, 9);
        EXPECT_EQ(items[i].prm.reserved, 0);
    }
    EXPECT_EQ(items[0].prm.index, 0u);
    EXPECT_EQ(items[1].prm.index, 6u);

    // One address of another window's component drops the whole batch.
    host.calls.clear();
    host.batches.clear();
    // Key 8 is not mapped in this window. The first address is valid and could be written by
    // itself, yet nothing at all may go out.
    auto bad = bound(*window, "_3_0_1_4_0_/_8_0_1_4_1_", 1);
    bad->change(int16Value(9));
    EXPECT_TRUE(writes().isEmpty());
}

// An offset on a group is two writes, one that starts the link and one that moves it, both on the
// group's id and the link number: "area/G" and 4 give "G/4".
TEST_F(WindowOnHost, AGroupOffsetStartsTheLinkUnlessTheMouseIsStillDown)
{
    startWithRole(0);
    auto window = panel(componentMap);
    auto group = bound(*window, "_3_0_1_4_0_");
    group->setGroupID("area/G");
    const QString start = "Set {516AE657-8BB4-4CA5-9821-1884F8F73991} G/4";
    const QString move = "Set {D835A280-8E0D-4F39-979A-AFADC875D516} G/4";
    // Status 1 is the mouse still held down, where the move goes out alone. For 0 and 2 the start
    // comes first and the move follows, so the last record is the move's in all three cases.
    for (int mouse : {0, 1, 2}) {
        SCOPED_TRACE(mouse);
        host.calls.clear();
        host.setRecords.clear();
        group->offset(4, int16Value(-2), mouse);
        EXPECT_EQ(writes(), (mouse == 1 ? QStringList{move} : QStringList{start, move}));
        tagKXLINK_OFFSET record{};
        std::memcpy(&record, host.setRecords.last().constData(), sizeof record);
        EXPECT_EQ(record.id, 4u);
        EXPECT_EQ(record.value.type, KXPrmType::Int16);
        EXPECT_EQ(record.value.value.i16, -2);
    }
}

// Follows a parameter from the document back to the controls. Those with a six-number address come
// first, and the exact five-number ones get the value just when there are none; a control with -1
// as its parameter gets it in both cases.
TEST_F(WindowOnHost, TheReturnRoadReachesExactlyTheControlsOfTheParameter)
{
    startWithRole(0);
    auto window = panel("3=" + kHostDev.toLower() + "/" + kHostAmp.toLower() + "/2/5");
    auto five = bound(*window, "_3_0_1_4_0_");
    auto six = bound(*window, "_3_0_1_4_0_0_");
    auto wildcard = bound(*window, "_3_0_1_4_-1_");
    auto other = bound(*window, "_3_0_1_4_1_");
    // The null check is needed because the six-number control is destroyed halfway through the
    // test while this function goes on being used.
    auto reset = [&] {
        for (ProbeControl* c : {five.get(), six.get(), wildcard.get(), other.get()}) {
            if (c)
                c->valueStrings.clear();
        }
    };
    tagKXPRM record{};
    record.id = KXPRM_ID{5, 0, 1, 4, 0, 0, 0};
    record.vals[kxPrmValueSlot] = int16Value(-20);
    record.select = 0x10;
    record.flags = 0x40;
    // Six numbers first; the upper-case path matches.
    window->updateFromPrm(kHostDev + "/" + kHostAmp + "/2", record);
    ASSERT_EQ(six->valueStrings.size(), 1);
    // The entries are the control's own address, the value, an empty text, then the select word
    // and the flags in decimal: 0x10 is "16" and 0x40 is "64".
    EXPECT_EQ(six->valueStrings[0], (QStringList{"_3_0_1_4_0_0_", "-20", "", "16", "64"}));
    EXPECT_TRUE(five->valueStrings.isEmpty());
    ASSERT_EQ(wildcard->valueStrings.size(), 1);
    // The control is given the address it registered, with its -1, and not the number of the
    // parameter that changed.
    EXPECT_EQ(wildcard->valueStrings[0].first(), "_3_0_1_4_-1_");
    EXPECT_TRUE(other->valueStrings.isEmpty());

    // Without six-number controls, the five-number ones; a -1 index is 65535.
    reset();
    // Destroying the control takes it out of the registry, which is what lets the five-number
    // control receive the next update.
    six.reset();
    window->updateFromPrm(kHostDev + "/" + kHostAmp + "/2", record);
    EXPECT_EQ(five->valueStrings.size(), 1);
    reset();
    // 0xFFFF is -1 as a 16-bit word, so the record now matches the control registered with -1 and
    // no longer the one for parameter 0.
    record.id.prm = 0xFFFF;
    window->updateFromPrm(kHostDev + "/" + kHostAmp + "/2", record);
    EXPECT_TRUE(five->valueStrings.isEmpty());
    EXPECT_EQ(wildcard->valueStrings.size(), 1);
    // Another component, another memory: nothing.
    reset();
    record.id.prm = 0;
    window->updateFromPrm(kHostDev + "/" + kHostAmp + "/1", record);
    record.id.cpt = 6;
    window->updateFromPrm(kHostDev + "/" + kHostAmp + "/2", record);
    EXPECT_TRUE(five->valueStrings.isEmpty());
    EXPECT_TRUE(wildcard->valueStrings.isEmpty());
}

// Counts what the registry holds. A range "_3_7_2_1_-1_" is entered once for each x from 0 to 2
// and y from 0 to 1, which makes 3 * 2 = 6 addresses, all leading to the same control.
TEST_F(WindowOnHost, TheRegistryHoldsRangesSubAddressesAndEveryPartOfAList)
{
    startWithRole(0);
    auto window = panel(componentMap);
    auto range = bound(*window, "_3_7_2_1_-1_");
    EXPECT_EQ(window->registeredAddresses().size(), 6);
    for (int i = 0; i <= 2; ++i) {
        for (int j = 0; j <= 1; ++j)
            EXPECT_EQ(window->widgetsAt(QString("_3_7_%1_%2_-1_").arg(i).arg(j)), (QList<QWidget*>{range.get()}));
    }
    auto pair = bound(*window, "_3_0_1_4_0_/_3_0_1_4_1_");
    EXPECT_EQ(window->widgetsAt("_3_0_1_4_0_"), (QList<QWidget*>{pair.get()}));
    EXPECT_EQ(window->widgetsAt("_3_0_1_4_1_"), (QList<QWidget*>{pair.get()}));
    int prm = 0;
    // A sub-address counts when it has four numbers. It then takes the key of the main address, so
    // "_1_2_3_4_" is also entered as "_3_1_2_3_4_" and the registry grows by two; the other texts
    // are ignored and it grows by one.
    for (const char* sub : {"_1_2_3_4_", "_1_2_3_", "x"}) {
        SCOPED_TRACE(sub);
        auto control = std::make_unique<ProbeControl>();
        control->setProperty("subNamedAddress", sub);
        const int before = int(window->registeredAddresses().size());
        // The parameter number rises with each round to give every control a main address of its
        // own; a repeated one would not add an entry to the count.
        window->registerNamedAddress(QString("_3_9_9_9_%1_").arg(prm++), control.get());
        EXPECT_EQ(int(window->registeredAddresses().size()), before + (qstrcmp(sub, "_1_2_3_4_") == 0 ? 2 : 1));
        control.reset();
    }
    EXPECT_EQ(window->widgetsAt("_3_1_2_3_4_").size(), 0) << "the control has gone";
}

// Checks how the key=path lines of a form are completed. In the amplifier windows a line leads to
// the window's own device and amplifier, while a panel takes the path as written.
TEST_F(WindowOnHost, FormAddressLinesFollowTheWindowKind)
{
    startWithRole(0);
    tagKXAMP amp{};
    amp.desc = toWideString("NoSuchModel");
    struct Case {
        EDITOR_TYPE kind;
        const char* line;
        QString value;
    };
    const QString ampPath = kHostDev + "/" + kHostAmp;
    // A path of two numbers is put behind the amplifier's path. Blanks around the line are
    // dropped, and so is the "/Folder" of the simple window. In "a/b/2/5" the first two parts are
    // replaced by the window's device and amplifier, and "2/5" is kept.
    const Case cases[] = {
        {EDITOR_AMP_DETAIL, "3=0/1", ampPath + "/0/1"},
        {EDITOR_AMP_SIMPLE, " 3=0/1 ", ampPath + "/0/1"},
        {EDITOR_AMP_SGPR, "3=a/b/2/5", ampPath + "/2/5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CWidgetMng window(mng(), ampPath + (c.kind == EDITOR_AMP_SIMPLE ? "/Folder" : ""), amp, c.kind);
        window.setTemplateTable(QString("\n\n") + c.line + "\n");
        EXPECT_EQ(window.addressMap(), (QMap<QString, QString>{{"3", c.value}}));
    }
    // The text from toWideString is task memory the test owns, so it is freed here, after the last
    // window made from the record.
    CoTaskMemFree(amp.desc);
    // Of two lines with the same key the later one wins. The text form sorts the keys as strings,
    // so 10 stands before 2, while the list form has the value of 2 first.
    auto panelWindow = panel("2=x/y\n2=a/b/c/d\n10=z");
    EXPECT_EQ(panelWindow->addressMap(), (QMap<QString, QString>{{"2", "a/b/c/d"}, {"10", "z"}}));
    EXPECT_EQ(panelWindow->templateTableText(), "10=z\r\n2=a/b/c/d");
    EXPECT_EQ(panelWindow->templateTableList(), "a/b/c/d,{},z");
}

TEST_F(WindowOnHost, CaptionsAndTheWindowsAnEditorRequestFinds)
{
    startWithRole(0);
    tagKXAMP amp{};
    amp.no = 1;
    amp.label = toWideString("Left");
    amp.desc = toWideString("NoSuchModel");
    const QString ampPath = kHostDev + "/" + kHostAmp;
    CWidgetMng view(mng(), ampPath, amp, EDITOR_AMP_DETAIL);
    // The device part shows its number in decimal and hex. The amplifier's number is shown one
    // lower than stored, so 1 becomes "0(00h)"; the channel window, with the number 0, has no
    // amplifier part.
    EXPECT_EQ(view.caption(), "Device Detail - 10(0Ah):Rack - 0(00h):Left");
    amp.no = 0;
    CWidgetMng channel(mng(), ampPath + "/3", amp, EDITOR_AMP_CH);
    EXPECT_EQ(channel.caption(), "Device Detail - 10(0Ah):Rack");
    CoTaskMemFree(amp.label);
    CoTaskMemFree(amp.desc);
    auto panelWindow = panel();
    EXPECT_EQ(panelWindow->caption(), "Custom Control Panel - ");

    struct Case {
        const CWidgetMng* window;
        QString path;
        int kind;
        bool found;
    };
    // A window is found by its exact path together with its kind: 0 for the detail window, 1 for a
    // channel, 6 for a panel. A path above or below the window's own does not match.
    const Case cases[] = {
        {&view, ampPath, 0, true},
        {&view, ampPath, 1, false},
        {&view, ampPath + "/1/2", 0, false},
        {&channel, ampPath + "/3", 1, true},
        {&channel, ampPath, 1, false},
        {panelWindow.get(), kHostArea + "/{9A000000-0000-4000-8000-000000000001}", 6, true},
        {panelWindow.get(), kHostArea, 6, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.window->isEditorFor(c.path, c.kind), c.found) << c.path.toStdString() << " kind " << c.kind;
}

TEST_F(WindowOnHost, ControlsAreConnectedByTheSignaturesTheyDeclare)
{
    startWithRole(0);
    auto window = panel(componentMap);
    ProbeControl probe;
    // Set up twice on purpose: a second connection would deliver each signal twice, which the
    // connection counts and the single entry in peakHolds below would show.
    window->setupWidget(&probe);
    window->setupWidget(&probe);
    // A resize end reaches checkResizeCommand; the inherited signal and a
    // query are connected once, whatever the number of set-ups.
    EXPECT_EQ(probe.connectionsOf(SIGNAL(resizeEnd(QRect, QRect))), 1);
    EXPECT_EQ(probe.connectionsOf(SIGNAL(propertiesChanged(QStringList))), 1);
    EXPECT_EQ(probe.connectionsOf(SIGNAL(getEditorType(int&))), 1);
    // The signal passes an int by reference, and the window's slot writes the answer into it
    // before the signal returns. This works with a direct connection.
    EXPECT_EQ(probe.askEditorType(), 6);
    // Window signals reach only the slots a control declares.
    QMetaObject::invokeMethod(window.get(), "setPeakHold", Qt::DirectConnection, Q_ARG(bool, true));
    // The probe declares no slot for this signal, so set-up must have passed over it without
    // disturbing the others.
    QMetaObject::invokeMethod(window.get(), "setMeterEnabled", Qt::DirectConnection, Q_ARG(bool, true));
    EXPECT_EQ(probe.peakHolds, QList<bool>{true});

    // Every signature of the tables names a window slot or signal that exists.
    const QMetaObject* meta = window->metaObject();
    // Connections made from signature texts are resolved at run time, so a renamed slot would
    // still compile. Looking each one up in the meta-object makes such a change fail here. The
    // text is normalised first because the lookup compares it in that form.
    for (const WidgetHookupRow& row : widgetToWindowHookups())
        EXPECT_GE(meta->indexOfSlot(QMetaObject::normalizedSignature(row.windowSide)), 0) << row.windowSide;
    for (const WidgetHookupRow& row : valueHookups())
        EXPECT_GE(meta->indexOfSlot(QMetaObject::normalizedSignature(row.windowSide)), 0) << row.windowSide;
    for (const char* signature : windowToWidgetHookups())
        EXPECT_GE(meta->indexOfSignal(QMetaObject::normalizedSignature(signature)), 0) << signature;
    // The expected total has to be changed together with the two tables when a row is added or
    // removed; the value hookups are not part of it.
    EXPECT_EQ(widgetToWindowHookups().size() + windowToWidgetHookups().size(), 45);
}

TEST_F(WindowOnHost, TheElementsOfARangeReachTheControlUnderTheirOwnAddresses)
{
    startWithRole(0);
    // Elements 1 and 2, the second with two rows, one column and two listed
    // parameters per cell: parameters 1 and 3 (the internal parameter 2 is
    // not listed), the second cell holding only parameter 1.
    host.onGetList = [](const GUID& type, const QString&, void* out) -> HRESULT {
        if (type != DocGuid::ElementExtension)
            return E_FAIL;
        auto* list = static_cast<tagKXELM_EXS*>(out);
        list->count = 2;
        list->items = static_cast<tagKXELM_EX*>(CoTaskMemAlloc(2 * sizeof(tagKXELM_EX)));
        // The memory is cleared because CoTaskMemAlloc does not do so. Element 1 thus has no rows,
        // no columns and a null pointer for its lists.
        std::memset(list->items, 0, 2 * sizeof(tagKXELM_EX));
        list->items[0].elm.elm = 1;
        tagKXELM_EX& entry = list->items[1];
        entry.elm.elm = 2;
        entry.elm.rows = 2;
        entry.elm.cols = 1;
        entry.elm.prmCount = 2;
        // One list for each cell, rows times columns: 2 * 1 = 2. The lists may differ in length,
        // so a reader has to go by each list's own count and not by prmCount.
        entry.lists = static_cast<tagKXPRMS*>(CoTaskMemAlloc(2 * sizeof(tagKXPRMS)));
        for (ULONG cell = 0; cell < 2; ++cell) {
            const ULONG count = cell == 0 ? 2 : 1;
            entry.lists[cell].count = count;
            entry.lists[cell].items = static_cast<tagKXPRM*>(CoTaskMemAlloc(count * sizeof(tagKXPRM)));
            std::memset(static_cast<void*>(entry.lists[cell].items), 0, count * sizeof(tagKXPRM));
            for (ULONG k = 0; k < count; ++k) {
                tagKXPRM& record = entry.lists[cell].items[k];
                // The parameter is 2k + 1, giving 1 and 3, so its number differs from its place in
                // the list. The value 10 * cell + k tells the entries apart: 0 and 1 in the first
                // cell, 10 in the second.
                record.id = KXPRM_ID{5, 2, WORD(cell), 0, WORD(2 * k + 1), 0, 0};
                record.vals[kxPrmValueSlot] = int16Value(SHORT(10 * cell + k));
            }
        }
        return S_OK;
    };
    auto window = panel(componentMap);
    auto range = bound(*window, "_3_2_1_0_-1_");
    window->reloadParameters(QString());
    QStringList seen;
    for (const QStringList& v : range->valueStrings)
        seen.append(v.value(0) + "=" + v.value(1));
    // Values may be delivered when the control is bound and again by the reload, so repeats are
    // removed and the test checks which addresses and values arrived, not how often.
    seen.removeDuplicates();
    // Here the -1 of the range is replaced by the parameter's real number, so a control can tell
    // the values of its cells apart.
    EXPECT_EQ(seen, (QStringList{"_3_2_0_0_1_=0", "_3_2_0_0_3_=1", "_3_2_1_0_1_=10"}));

    // An element the list does not hold binds nothing: not by its place in
    // the list, nor by a number it lacks.
    for (const char* address : {"_3_5_1_0_-1_", "_3_0_1_0_-1_"}) {
        SCOPED_TRACE(address);
        auto outside = bound(*window, address);
        window->reloadParameters(QString());
        EXPECT_TRUE(outside->valueStrings.isEmpty());
    }
}

// A pasted control comes from clipboard text anyone may have written: only
// controls this installation offers, bound to a visible parameter of one of
// this window's components, are bound.
TEST_F(WindowOnHost, APastedControlIsBoundOnlyToAVisibleParameterOfThisWindow)
{
    startWithRole(0);
    auto window = panel(componentMap);
    QLabel label;
    ProbeControl probe;
    struct Case {
        QWidget* widget;
        const char* address;
        DWORD exFlags;
        bool bound;
    };
    // Role 0 reads the lowest two bits: a read-only parameter (1) may be bound, a hidden one (2)
    // may not. One unmapped key in a list refuses the whole control. The probe is refused even
    // without an address, because of its class.
    const Case cases[] = {
        {&label, "", 0, true},
        {&label, "_3_0_1_4_0_", 0, true},
        {&label, "_3_0_1_4_0_", 1, true},
        {&label, "_3_0_1_4_0_", 2, false},
        {&label, "_3_0_1_4_0_/_9_0_1_4_0_", 0, false},
        {&label, "_3_0_1_", 0, false},
        {&probe, "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.widget->metaObject()->className() << " " << c.address << " " << c.exFlags);
        accessFlags = c.exFlags;
        EXPECT_EQ(window->canBindWidget(c.widget, c.address), c.bound);
    }
}

// Names from the project become part of a form path only as plain names.
TEST_F(WindowOnHost, AModelNameThatIsNoPlainNameGivesNoForm)
{
    startWithRole(0);
    // A step up, an absolute path, a backslash and the bare parent folder: each would make the
    // name more than one plain file name, and the form path then stays empty.
    for (const char* model : {"../Amp/Other", "/etc/passwd", "Model\\x", ".."}) {
        SCOPED_TRACE(model);
        tagKXAMP amp{};
        amp.desc = toWideString(model);
        CWidgetMng window(mng(), kHostDev + "/" + kHostAmp, amp, EDITOR_AMP_DETAIL);
        EXPECT_TRUE(window.formFile().isEmpty());
        CoTaskMemFree(amp.desc);
    }
    tagKXAMP amp{};
    amp.desc = toWideString("Model");
    CWidgetMng window(mng(), kHostDev + "/" + kHostAmp, amp, EDITOR_AMP_DETAIL);
    // The path is formed from the name whether or not such a file exists. A missing form shows in
    // the form widget, which stays null.
    EXPECT_TRUE(window.formFile().endsWith("/UI/Amp/Model.ui")) << window.formFile().toStdString();
    EXPECT_EQ(window.formWidget(), nullptr) << "no such form";
    CoTaskMemFree(amp.desc);
}

TEST_F(WindowOnHost, TheRefreshHandsTheLoggedOnRoleToTheControlsUnchanged)
{
    startWithRole(8);
    auto window = panel(componentMap);
    auto control = bound(*window, "_3_0_1_4_0_");
    window->refreshAllWidgets();
    // The list must hold exactly one entry: binding the control passes it no role, and one refresh
    // passes the role once, as the number the host gave.
    EXPECT_EQ(control->roles, QList<DWORD>{8});
    EXPECT_EQ(control->prmInfo().value(0), "2") << "the type code of an Int16 value";
}

} // namespace
