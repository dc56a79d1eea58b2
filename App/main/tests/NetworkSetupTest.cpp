// The Network Setup dialog as the main window owns it: the recording address
// server lists the adapters and records its calls, the recording Translator
// records the interface and mode commands; modal windows are answered by a
// ModalScript.
#include "MainTestSupport.h"
#include "RecordingServers.h"

#include "AutoIpAssignDlg.h"
#include "MyMessageBox.h"
#include "TestPaths.h"
#include "setIPAddressRange.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QDomDocument>
#include <QMetaObject>
#include <QSignalSpy>
#include <QTest>

// Texts in failure messages as text.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Both printers stand in the global namespace because gtest finds PrintTo through the argument's
// own namespace, and Qt's types live there. Joined with bars, a recorded call list reads like
// {stop|select:0|start} in a failure.
void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '{' << texts.join(QLatin1Char('|')).toStdString() << '}';
}

namespace {

const QString interfaceQuery = QStringLiteral("query:{E8E32B90-B5C6-4AD9-89FF-91C921C48D26}");
const QString searchRequest = QStringLiteral("request:{233C27ED-F21E-47B7-A0E2-C6AB0001A662}");
const QString modeRequest = QStringLiteral("request:{92974A59-FC0D-4AFA-8DCB-4E37DD3AFFA6}");
const char* const deviceStateEvent = "{BB4FE79D-1D9F-4997-BC4E-66D7288B41AA}";

// Masks as the address server delivers them: first octet lowest.
constexpr DWORD maskClassA = 0x000000FF;
// Read from the lowest byte up, 0x00FFFFFF is 255.255.255.0. The adapter addresses in these tests
// run the other way, with the first octet highest: 0x0A000005 is 10.0.0.5.
constexpr DWORD maskClassC = 0x00FFFFFF;

// Opens the panel's members to the tests and puts the two recorders in place of the real
// interfaces, so everything the dialog asks of them ends up in the `calls` lists.
class NetworkWindow : public DocumentWindow {
public:
    using MainPanel::adapters;
    using MainPanel::autoIpAssignDlg;
    using MainPanel::checkNICinfo;
    using MainPanel::selectedAdapter;

    // The recorders belong to the derived class, so they do not exist yet while the base
    // constructors run, and a virtual call made from there does not reach the overrides below.
    // Tests fill `adapters` after construction.
    RecordingAddressServer server;
    RecordingTrans trans;

protected:
    // The accessors are const but hand out a mutable interface, hence the cast. It is well defined
    // because the windows here are created as non-const objects.
    IKXTrans* translatorInterface() const override { return const_cast<RecordingTrans*>(&trans); }
    IIPAdrsAssign* addressServerInterface() const override { return const_cast<RecordingAddressServer*>(&server); }
};

// Collects the label texts in the order given, so that one comparison covers a whole address and a
// failure prints all its octets. The labels are dereferenced unchecked and must not be null.
QStringList octets(const std::initializer_list<QLabel*>& labels)
{
    QStringList texts;
    for (QLabel* label : labels)
        texts << label->text();
    return texts;
}

// Clicks a button once the current step has returned, so that a modal
// window it opens gets its own step.
void clickLater(QAbstractButton* button)
{
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

// Gives each test a started, visible window and its Network Setup dialog. Most tests then call
// start() to settle on an adapter, act on the dialog's controls, and compare the recorders' call
// lists.
class NetworkSetupTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        registerDocument(true);
        window = std::make_unique<NetworkWindow>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use `window`
        // and `dialog` without checking them again.
        ASSERT_TRUE(window->startedUp());
        window->show();
        dialog = window->autoIpAssignDlg();
        ASSERT_TRUE(dialog);
    }
    void TearDown() override
    {
        // The window goes before the base fixture cleans up what it ran on. A test that has
        // already reset the window itself passes through here unharmed, as resetting an empty
        // unique_ptr does nothing.
        window.reset();
        MainFixture::TearDown();
    }

    // Stored settings as the window state holds them, read by a dialog.
    static void loadStored(AutoIpAssignDlg& into, const QString& attributes)
    {
        // The attributes are pasted into the XML as they stand, so they must be well formed. A
        // failed assertion here leaves just this helper, not the calling test.
        QDomDocument document;
        ASSERT_TRUE(
            document.setContent(QStringLiteral("<NetworkSetup><NetworkSetup %1/></NetworkSetup>").arg(attributes)));
        QDomElement outer = document.documentElement();
        // loadSetting takes the element by reference and moves it from the outer NetworkSetup to
        // the inner one, so it needs a named variable that is not used as the outer element
        // afterwards.
        into.loadSetting(outer);
    }
    // The adapters the address server lists and the service stored as on; a
    // stored adapter at the address `stored` lets the start settle without
    // the dialog. Afterwards the controls are as showing the dialog sets
    // them.
    void start(QList<RecordingAddressServer::Adapter> list, DWORD stored, int storedNo = 0)
    {
        // The list has to be in place before checkNICinfo(), which reads the adapters from the
        // server.
        window->server.adapters = std::move(list);
        // The address is written in decimal: 0x0A000005 becomes "167772165". ServerOn="1" makes
        // the service count as on, so tests that use start() begin with it running.
        loadStored(*dialog, QStringLiteral(R"(NIC-No="%1" IPAddress="%2" ServerOn="1")").arg(storedNo).arg(stored));
        // A script without steps expects no modal window; if one does open, its title turns up in
        // `seen` and in the failure message.
        ModalScript script;
        window->checkNICinfo();
        EXPECT_TRUE(script.seen.isEmpty()) << script.seen.join(QLatin1Char('|')).toStdString();
        dialog->updateEnable();
        // Drops the calls made while settling, so a test's expected lists begin with its own first
        // action.
        clearCalls();
    }
    // Empties both recorders together. The lists grow until cleared, so a test clears them before
    // each action whose calls it compares in full.
    void clearCalls()
    {
        window->server.calls.clear();
        window->trans.calls.clear();
    }
    // Reports a device state and returns once the window has handled it, so the caller can check
    // the controls on the next line.
    void setDeviceState(DWORD state)
    {
        notifyWord(*window, deviceStateEvent, QStringLiteral("{M1}/{D1}"), state);
        // Delivers what the notification posted to the window; without this the handling would
        // wait for the event loop, which these tests do not otherwise run at this point. Event
        // type 0 means every type.
        QCoreApplication::sendPostedEvents(window.get(), 0);
    }
    // Runs the range dialog from "Change Range" with the two texts typed
    // and OK pressed.
    void changeRange(const QString& from, const QString& to)
    {
        // The script must exist before the click, because the click opens the range dialog modally
        // and does not return until a step has closed it. The texts are last octets, such as "20"
        // and "40".
        ModalScript script({[&](QWidget* w) {
            auto* range = qobject_cast<setIPAddressRange*>(w);
            ASSERT_TRUE(range);
            range->lineEditFromIpAddress->setText(from);
            range->lineEditToIpAddress->setText(to);
            range->buttonOK->click();
        }});
        dialog->pushButtonChgIPRange->click();
        // Exactly one entry means that the range dialog opened and no other modal window followed
        // it.
        EXPECT_EQ(script.seen, QStringList{"dialog:IP Address Range"});
    }

    // The window owns the dialog; `dialog` is a plain pointer into it and is dangling as soon as
    // the window is reset.
    std::unique_ptr<NetworkWindow> window;
    AutoIpAssignDlg* dialog = nullptr;
};

} // namespace

// Checks the address display and the rule for the Close button, which is `buttonStart` in the
// code.
TEST_F(NetworkSetupTest, TheAdaptersAddressMaskAndRangeShowAndCloseNeedsAUnicastAddress)
{
    start({{0x0A000005, {1, 2, 3, 4, 5, 6}, maskClassA}}, 0x0A000005);
    EXPECT_EQ(octets({dialog->textLabelIp1, dialog->textLabelIp2, dialog->textLabelIp3, dialog->textLabelIp4}),
              (QStringList{"10", "0", "0", "5"}));
    EXPECT_EQ(octets({dialog->textLabelSub1, dialog->textLabelSub2, dialog->textLabelSub3, dialog->textLabelSub4}),
              (QStringList{"255", "0", "0", "0"}));
    EXPECT_EQ(octets({dialog->textLabelFromIp1, dialog->textLabelFromIp2, dialog->textLabelFromIp3,
                      dialog->textLabelFromIp4}),
              (QStringList{"10", "0", "0", "1"}));
    EXPECT_EQ(octets({dialog->textLabelToIp1, dialog->textLabelToIp2, dialog->textLabelToIp3, dialog->textLabelToIp4}),
              (QStringList{"10", "0", "0", "254"}));
    // isHidden() is asked instead of isVisible() because the dialog itself is not shown yet, and a
    // child of an unshown window is not visible whatever its own setting.
    EXPECT_FALSE(dialog->textLabelIpPoint2->isHidden());
    EXPECT_EQ(dialog->comboBoxNIC->currentText(), QStringLiteral("n0"));
    EXPECT_TRUE(dialog->buttonStart->isEnabled());
    EXPECT_EQ(dialog->textLabelStatus->text(), QStringLiteral("Running"));
    // State 1 enables the two mode buttons, so the picture shows them enabled.
    setDeviceState(1);
    dialog->show();
    const QDir out(QString::fromUtf8(TARNEL_MAIN_SCREENSHOT_DIR));
    out.mkpath(QStringLiteral("."));
    dialog->grab().save(out.filePath(QStringLiteral("NetworkSetup.png")));
    dialog->hide();

    struct Case {
        DWORD ip;
        bool closeEnabled;
    };
    // The cases sit on both edges of the accepted first octet: 0 is refused and 1 accepted, 223
    // (0xDF) is accepted and 224 (0xE0) refused. 254 (0xFE) is refused as well.
    const Case cases[] = {
        {0x00000005, false}, {0xE0000001, false}, {0xFE000001, false}, {0x01000001, true}, {0xDF000001, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip);
        CNicList list;
        list.setCapacity(1);
        const BYTE mac[6] = {};
        list.setAdapter(0, QStringLiteral("x"), c.ip, mac, maskClassA, 0);
        list.setCount(1);
        // Putting the list straight into the dialog goes round the address server, so the address
        // is the one thing that differs between the cases.
        dialog->nicList = list;
        dialog->initNicCombo(0);
        EXPECT_EQ(dialog->buttonStart->isEnabled(), c.closeEnabled);
    }
}

// The same edit is made twice, once with the service on and once with it off. The fields and
// labels follow both times, but the interfaces hear of it just the first time.
TEST_F(NetworkSetupTest, ARangeChangeRestartsARunningServiceAndOnlyShowsOnAStoppedOne)
{
    start({{0xC0A8000A, {1, 2, 3, 4, 5, 6}, maskClassC}}, 0xC0A8000A);
    ASSERT_TRUE(dialog->isServerRunning());
    changeRange(QStringLiteral("20"), QStringLiteral("40"));
    EXPECT_EQ(window->server.calls, (QStringList{"stop", "select:0", "range:c0a80014:40", "start"}));
    EXPECT_EQ(window->trans.calls, QStringList{interfaceQuery});
    EXPECT_EQ(dialog->textLabelFromIp4->text(), QStringLiteral("20"));
    EXPECT_EQ(dialog->textLabelToIp4->text(), QStringLiteral("40"));

    dialog->dhcpServerEnable->setChecked(false);
    EXPECT_EQ(dialog->textLabelStatus->text(), QStringLiteral("Stop"));
    // Switching off has itself recorded a "stop", which must go before the list can be expected to
    // be empty.
    clearCalls();
    changeRange(QStringLiteral("30"), QStringLiteral("50"));
    EXPECT_TRUE(window->server.calls.isEmpty());
    EXPECT_TRUE(window->trans.calls.isEmpty());
    EXPECT_EQ(dialog->fromLast, 30);
    EXPECT_EQ(dialog->toLast, 50);
    EXPECT_EQ(dialog->textLabelToIp4->text(), QStringLiteral("50"));

    // Cancelled, the range stays.
    ModalScript cancel({ModalScript::cancel()});
    // The dialog was left at 30 to 50, values that differ from the defaults 1 and 254, so a reset
    // on Cancel would be noticed too.
    dialog->pushButtonChgIPRange->click();
    EXPECT_EQ(dialog->fromLast, 30);
    EXPECT_EQ(dialog->toLast, 50);
}

// A project opened with another range: a running service hands out that
// range from now on, without a restart; a stopped one is not started, and
// the dialog shows the range either way.
TEST_F(NetworkSetupTest, AnOpenedProjectsRangeReachesARunningServiceAndStartsNothing)
{
    start({{0xC0A8000A, {1, 2, 3, 4, 5, 6}, maskClassC}}, 0xC0A8000A);
    ASSERT_TRUE(dialog->isServerRunning());
    // The project names the adapter in use, as 3232235530 is 0xC0A8000A, and says ServerOn="1"
    // each time. That way the stopped case below proves that a project's "on" does not start the
    // service.
    const auto openProject = [&](int from, int to) {
        QDomDocument project;
        ASSERT_TRUE(project.setContent(
            QStringLiteral(R"(<MainPanel><NetworkSetup><NetworkSetup NIC-No="0" IPAddress="3232235530" )"
                           R"(FromAddress="%1" ToAddress="%2" ServerOn="1"/></NetworkSetup></MainPanel>)")
                .arg(from)
                .arg(to)));
        window->readPanelStateWithVisibility(project);
    };
    openProject(20, 40);
    // A lone range call, with no stop, select or start around it, shows that the running service
    // took the new range without a break.
    EXPECT_EQ(window->server.calls, QStringList{"range:c0a80014:40"});
    EXPECT_TRUE(dialog->isServerRunning());
    EXPECT_EQ(dialog->textLabelFromIp4->text(), QStringLiteral("20"));
    EXPECT_EQ(dialog->textLabelToIp4->text(), QStringLiteral("40"));

    clearCalls();
    // An unchanged range is not sent again, so opening the same project twice costs the server
    // nothing.
    openProject(20, 40);
    EXPECT_TRUE(window->server.calls.isEmpty()) << "the same range again";

    dialog->dhcpServerEnable->setChecked(false);
    clearCalls();
    openProject(30, 50);
    EXPECT_TRUE(window->server.calls.isEmpty());
    EXPECT_TRUE(window->trans.calls.isEmpty());
    EXPECT_FALSE(dialog->isServerRunning());
    EXPECT_EQ(dialog->textLabelStatus->text(), QStringLiteral("Stop"));
    EXPECT_EQ(dialog->textLabelFromIp4->text(), QStringLiteral("30"));
    EXPECT_EQ(dialog->textLabelToIp4->text(), QStringLiteral("50"));
}

// Plays the three outcomes of a start through the recorder's `startResult`: failure at once, a
// start under way that succeeds, and one that fails later.
TEST_F(NetworkSetupTest, TheSwitchStartsAndStopsAndAFailedStartShowsStop)
{
    start({{0xC0A8000A, {1, 2, 3, 4, 5, 6}, maskClassC}}, 0xC0A8000A);
    dialog->dhcpServerEnable->setChecked(false);
    EXPECT_EQ(window->server.calls, QStringList{"stop"});
    EXPECT_FALSE(dialog->isServerRunning());

    clearCalls();
    window->server.startResult = E_FAIL;
    dialog->dhcpServerEnable->setChecked(true);
    // The sequence begins with "stop" even though the service is already off. The second "stop",
    // after the failed "start", is the cleanup, and the check box falls back by itself.
    EXPECT_EQ(window->server.calls, (QStringList{"stop", "select:0", "range:c0a80001:254", "start", "stop"}));
    EXPECT_FALSE(dialog->dhcpServerEnable->isChecked());
    EXPECT_FALSE(dialog->isServerRunning());
    EXPECT_EQ(dialog->textLabelStatus->text(), QStringLiteral("Stop"));
    EXPECT_EQ(window->trans.calls, QStringList{interfaceQuery});

    // A start left under way shows "Running" until its outcome: a failure
    // switches the service off as one at once does.
    clearCalls();
    // S_FALSE is a success code, so SUCCEEDED() accepts it. Here it means that the start is still
    // under way, which is why no "stop" follows and the status already reads "Running".
    window->server.startResult = S_FALSE;
    dialog->dhcpServerEnable->setChecked(true);
    EXPECT_EQ(window->server.calls, (QStringList{"stop", "select:0", "range:c0a80001:254", "start"}));
    EXPECT_EQ(dialog->textLabelStatus->text(), QStringLiteral("Running"));
    // The dialog has left its callback with the server. The test now plays the server and reports
    // the outcome through it, so the pointer is checked before it is used.
    ASSERT_TRUE(window->server.callback);
    window->server.callback->OnStarted(S_OK);
    EXPECT_TRUE(dialog->dhcpServerEnable->isChecked());
    // A failure reported after an earlier success still switches the service off, so the dialog
    // does not stop listening once it has heard S_OK.
    window->server.callback->OnStarted(E_FAIL);
    EXPECT_FALSE(dialog->dhcpServerEnable->isChecked());
    EXPECT_EQ(dialog->textLabelStatus->text(), QStringLiteral("Stop"));
    EXPECT_EQ(window->server.calls.last(), QStringLiteral("stop"));
}

// Picks the second adapter once with the service on and once with it off. The Translator hears of
// the choice both times, while the server is started again in the first case alone.
TEST_F(NetworkSetupTest, PickingAnInterfaceTellsTheTranslatorSearchesAndFollowsTheSwitch)
{
    start({{0xC0A8000A, {1, 2, 3, 4, 5, 6}, maskClassC}, {0x0A000005, {6, 5, 4, 3, 2, 1}, maskClassA}}, 0xC0A8000A);
    struct Case {
        bool enabled;
        QStringList serverCalls;
        QStringList transCalls;
    };
    // With the service on, the interface query appears twice: once for the pick, before the search
    // request, and once for the restart. With it off, the server still gets a "stop". The range
    // follows the new adapter: 0x0A000005 gives 0a000001:254.
    const Case cases[] = {
        {true, {"stop", "select:1", "range:0a000001:254", "start"}, {interfaceQuery, searchRequest, interfaceQuery}},
        {false, {"stop"}, {interfaceQuery, searchRequest}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enabled);
        dialog->dhcpServerEnable->setChecked(c.enabled);
        // QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so the
        // signal has to be sent by hand. The index is set first so that the box already shows the
        // new entry.
        dialog->comboBoxNIC->setCurrentIndex(1);
        clearCalls();
        emit dialog->comboBoxNIC->activated(1);
        EXPECT_EQ(window->server.calls, c.serverCalls);
        EXPECT_EQ(window->trans.calls, c.transCalls);
        EXPECT_EQ(window->trans.lastIp.ip, 0x0A000005u);
        EXPECT_EQ(dialog->selectedNic, 1);
        EXPECT_EQ(octets({dialog->textLabelIp1, dialog->textLabelIp4}), (QStringList{"10", "5"}));
    }
}

// The fixture's server lists no adapters unless a test fills it, so checkNICinfo() is called here
// without start().
TEST_F(NetworkSetupTest, WithoutAdaptersTheListShowsNoneAndEverythingIsOff)
{
    ModalScript script;
    window->checkNICinfo();
    EXPECT_TRUE(script.seen.isEmpty());
    // "None" is a real entry in the box, so a count of 1 does not mean that there is an adapter.
    // The box being disabled tells the two apart.
    EXPECT_EQ(dialog->comboBoxNIC->count(), 1);
    EXPECT_EQ(dialog->comboBoxNIC->itemText(0), QStringLiteral("None"));
    EXPECT_FALSE(dialog->comboBoxNIC->isEnabled());
    EXPECT_FALSE(dialog->dhcpServerEnable->isEnabled());
    EXPECT_FALSE(dialog->dhcpServerEnable->isChecked());
    EXPECT_FALSE(dialog->pushButtonChgIPRange->isEnabled());
    EXPECT_EQ(dialog->textLabelStatus->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(dialog->textLabelIp1->text().isEmpty());
    EXPECT_TRUE(dialog->textLabelSubPoint1->isHidden());
    EXPECT_TRUE(dialog->textLabelToIpPoint3->isHidden());
    // Looks for "start" alone, because other calls to the server are allowed here.
    EXPECT_FALSE(window->server.calls.contains(QStringLiteral("start")));
}

// Writes the dialog's settings into a window state, then reads them into a fresh dialog and back
// into the window's own.
TEST_F(NetworkSetupTest, TheSettingsGoThroughTheWindowStateAndBack)
{
    // Adapter 0 of the address server (its loopback) is left out of the list.
    start({{0x7F000001, {}, maskClassA}, {0xC0A8010A, {1, 2, 3, 4, 5, 6}, maskClassC}}, 0xC0A8010A, 1);
    changeRange(QStringLiteral("20"), QStringLiteral("40"));
    dialog->dhcpServerEnable->setChecked(false);
    QDomDocument state;
    window->writePanelState(state);
    const QDomElement stored = state.documentElement()
                                   .firstChildElement(QStringLiteral("NetworkSetup"))
                                   .firstChildElement(QStringLiteral("NetworkSetup"));
    // firstChildElement() gives a null element when nothing matches, and attributes of a null
    // element read as empty. Asserting here names the missing element instead of five wrong
    // values.
    ASSERT_FALSE(stored.isNull());
    // The stored number is the address server's, not the position in the combo box: with the
    // loopback left out, adapter 1 is the box's first entry.
    EXPECT_EQ(stored.attribute("NIC-No"), QStringLiteral("1"));
    EXPECT_EQ(stored.attribute("IPAddress"), QString::number(0xC0A8010Au));
    EXPECT_EQ(stored.attribute("FromAddress"), QStringLiteral("20"));
    EXPECT_EQ(stored.attribute("ToAddress"), QStringLiteral("40"));
    EXPECT_EQ(stored.attribute("ServerOn"), QStringLiteral("0"));
    // Pins the set of stored attributes to the five just read, so one that is added or dropped
    // fails here.
    EXPECT_EQ(stored.attributes().count(), 5);

    // A fresh dialog reads them back; nothing starts or stops on the way.
    AutoIpAssignDlg fresh(window.get());
    QDomElement outer = state.documentElement().firstChildElement(QStringLiteral("NetworkSetup"));
    clearCalls();
    fresh.loadSetting(outer);
    // Afterwards the element is the inner one.
    EXPECT_TRUE(outer.parentNode().toElement().tagName() == QLatin1String("NetworkSetup"));
    EXPECT_EQ(fresh.savedNicNo, 1);
    EXPECT_EQ(fresh.savedIpAddress, 0xC0A8010Au);
    EXPECT_EQ(fresh.fromLast, 20);
    EXPECT_EQ(fresh.toLast, 40);
    EXPECT_FALSE(fresh.isServerRunning());
    EXPECT_FALSE(fresh.dhcpServerEnable->isChecked());
    EXPECT_EQ(fresh.textLabelStatus->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(window->server.calls.isEmpty());

    // The main window's own restore hands the element to its dialog.
    dialog->fromLast = 1;
    // The dialog already held 20, so without the 1 set just before, the next check would pass even
    // if the restore did nothing.
    window->readPanelState(state);
    EXPECT_EQ(dialog->fromLast, 20);
}

// Each case loads into a fresh dialog, whose defaults are 1 to 254 and off, so a value that was
// not taken shows as its default.
TEST_F(NetworkSetupTest, IncompleteStoredSettingsKeepWhatTheyDoNotName)
{
    struct Case {
        const char* attributes;
        int fromLast;
        int toLast;
        bool running;
    };
    // The range is taken as a pair or not at all: a missing, zero or unreadable end leaves 1 to
    // 254. A number is cut to its low byte, so 276 becomes 276 - 256 = 20. For ServerOn, "abc"
    // counts as off and the non-zero 7 as on.
    const Case cases[] = {
        {R"(FromAddress="20")", 1, 254, false},
        {R"(FromAddress="20" ToAddress="0")", 1, 254, false},
        {R"(FromAddress="x" ToAddress="40")", 1, 254, false},
        {R"(FromAddress="276" ToAddress="40" ServerOn="0")", 20, 40, false},
        {R"(ServerOn="abc")", 1, 254, false},
        {R"(ServerOn="7")", 1, 254, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        AutoIpAssignDlg fresh(window.get());
        QDomDocument document;
        // The foreign element in front shows that the inner NetworkSetup is found by its name and
        // not by being the first child.
        ASSERT_TRUE(document.setContent(QStringLiteral("<NetworkSetup><Other/><NetworkSetup %1/></NetworkSetup>")
                                            .arg(QLatin1String(c.attributes))));
        QDomElement outer = document.documentElement();
        clearCalls();
        fresh.loadSetting(outer);
        EXPECT_EQ(fresh.fromLast, c.fromLast);
        EXPECT_EQ(fresh.toLast, c.toLast);
        EXPECT_EQ(fresh.isServerRunning(), c.running);
        EXPECT_EQ(fresh.dhcpServerEnable->isChecked(), c.running);
        EXPECT_EQ(fresh.savedIpAddress, 0u);
        // With no stored address there is no adapter to hand over and the answer is -1. The
        // address pointer may be null when the caller does not want the address.
        EXPECT_EQ(fresh.getSavedNicIndex(nullptr), -1);
        // Loading changes the dialog's state and display but does not call the server, even where
        // ServerOn="7" leaves the service shown as on.
        EXPECT_TRUE(window->server.calls.isEmpty());
    }
}

// Follows `savedPending`: it is set by loading, and cleared by the first checkNICinfo() or by
// switching the service on.
TEST_F(NetworkSetupTest, TheStoredAdapterIsHandedOverOnceOnly)
{
    window->server.adapters = {{0xC0A8000A, {1, 2, 3, 4, 5, 6}, maskClassC}, {0x0A000005, {}, maskClassA}};
    loadStored(*dialog, QStringLiteral(R"(NIC-No="1" IPAddress="167772165" ServerOn="1")"));
    ASSERT_TRUE(dialog->savedPending);
    // The start takes the stored adapter without asking.
    ModalScript script;
    window->checkNICinfo();
    EXPECT_TRUE(script.seen.isEmpty());
    // 167772165 is 0x0A000005, the second adapter, so the stored choice wins over the first in the
    // list.
    EXPECT_EQ(window->selectedAdapter, 1);
    EXPECT_FALSE(dialog->savedPending);
    // Later calls give the current entry's position and the selected
    // adapter's address.
    DWORD address = 0;
    // The stored adapter is used up by now, so this answer comes from the combo box. The check
    // after picking entry 0 shows that it follows the box.
    EXPECT_EQ(dialog->getSavedNicIndex(&address), 1);
    EXPECT_EQ(address, 0x0A000005u);
    dialog->comboBoxNIC->setCurrentIndex(0);
    emit dialog->comboBoxNIC->activated(0);
    EXPECT_EQ(dialog->getSavedNicIndex(&address), 0);
    EXPECT_EQ(address, 0xC0A8000Au);

    // Switching the service on before the first call uses up the stored one.
    AutoIpAssignDlg fresh(window.get());
    fresh.savedIpAddress = 0x0A000005;
    fresh.savedNicNo = 1;
    // The box is cleared first so that checking it is a real change; setChecked() with the value
    // it already has emits nothing.
    fresh.dhcpServerEnable->setChecked(false);
    fresh.dhcpServerEnable->setChecked(true);
    EXPECT_FALSE(fresh.savedPending);
}

// Covers when the mode buttons are enabled, the question asked before sending, and the record that
// is sent.
TEST_F(NetworkSetupTest, TheModeButtonsFollowTheDeviceStateAndAskBeforeSending)
{
    start({{0xC0A8000A, {1, 2, 3, 4, 5, 6}, maskClassC}}, 0xC0A8000A);
    struct StateCase {
        DWORD state;
        bool enabled;
    };
    // The buttons are enabled in states 1 and 2 and disabled in 0 and 3, so a test that clicks
    // them has to set one of the middle states first.
    for (const StateCase& c : {StateCase{0, false}, StateCase{1, true}, StateCase{2, true}, StateCase{3, false}}) {
        SCOPED_TRACE(c.state);
        setDeviceState(c.state);
        EXPECT_EQ(dialog->pushButtonDhcp->isEnabled(), c.enabled);
        EXPECT_EQ(dialog->pushButtonManual->isEnabled(), c.enabled);
    }

    // Opened from the menu: a state change while it runs switches the
    // buttons at once; "DHCP Mode" with Cancel sends nothing and stays
    // open, with OK it sends one mode request and closes Accepted.
    setDeviceState(1);
    clearCalls();
    bool enabledWhileOpen = false;
    bool disabledByState = false;
    bool stillOpen = false;
    QString question;
    // The spy counts accepted() over both clicks, so the cancelled one would show as a second
    // count.
    QSignalSpy accepted(dialog, &QDialog::accepted);
    {
        // The four steps alternate: the dialog, the question answered with Cancel, the dialog
        // again, the question answered with OK. Results go into locals because the dialog is
        // closed by the time they are checked.
        ModalScript script({[&](QWidget*) {
                                setDeviceState(3);
                                disabledByState = !dialog->pushButtonDhcp->isEnabled();
                                // The state goes back to 1 because a disabled button ignores
                                // click(), and the question would then not open.
                                setDeviceState(1);
                                enabledWhileOpen = dialog->pushButtonDhcp->isEnabled();
                                clickLater(dialog->pushButtonDhcp);
                            },
                            [&](QWidget* w) {
                                question = static_cast<QMessageBox*>(w)->text();
                                ModalScript::press(MyButton::Cancel)(w);
                            },
                            [&](QWidget*) {
                                stillOpen = dialog->isVisible();
                                clickLater(dialog->pushButtonDhcp);
                            },
                            ModalScript::press(MyButton::Ok)});
        // The action runs the dialog modally and returns after it has closed, with the whole
        // script played through.
        window->actionNetworkSetup->trigger();
        EXPECT_EQ(script.seen.size(), 4) << script.seen.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_TRUE(disabledByState);
    EXPECT_TRUE(enabledWhileOpen);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(question, QStringLiteral("Are you sure you want to apply the changes?\nThis will interrupt the "
                                       "communication between\nTarnel and the amps for a while.\n\nNote: To apply "
                                       "to RLQ series, change the mode\nhere, then set IP SETTING DIP switch on the\n"
                                       "rear panel to PC mode. Turn off the power and\nturn on again."));
    // Two clicks but one request: the click answered with Cancel sent nothing.
    EXPECT_EQ(window->trans.calls, QStringList{modeRequest});
    // The record is four bytes with the lowest first, 1 for DHCP and 0 for manual below. The
    // length must be given because the bytes contain zeros; without it QByteArray would stop at
    // the first one.
    EXPECT_EQ(window->trans.lastRecord, QByteArray("\x01\x00\x00\x00", 4));
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_FALSE(dialog->isVisible());

    clearCalls();
    ModalScript manual({[&](QWidget*) { clickLater(dialog->pushButtonManual); }, ModalScript::press(MyButton::Ok)});
    window->actionNetworkSetup->trigger();
    EXPECT_EQ(window->trans.calls, QStringList{modeRequest});
    EXPECT_EQ(window->trans.lastRecord, QByteArray("\x00\x00\x00\x00", 4));
}

// The lock is checked while the dialog is open, since it is applied as the dialog shows.
TEST_F(NetworkSetupTest, OnlineTheInterfaceSwitchAndRangeAreLockedWhenTheDialogShows)
{
    start({{0xC0A8000A, {1, 2, 3, 4, 5, 6}, maskClassC}}, 0xC0A8000A);
    // State 2 still leaves the two mode buttons enabled, so the lock concerns the interface list,
    // the service switch and the range button.
    setDeviceState(2);
    bool locked = false;
    ModalScript script({[&](QWidget*) {
        locked = !dialog->comboBoxNIC->isEnabled() && !dialog->dhcpServerEnable->isEnabled()
                 && !dialog->pushButtonChgIPRange->isEnabled();
        dialog->buttonStart->click();
    }});
    window->actionNetworkSetup->trigger();
    EXPECT_TRUE(locked);
}

// With nothing stored the dialog shows the service off, and nothing starts
// until the user ticks "Enable"; the Translator hears the first adapter at
// once.
TEST_F(NetworkSetupTest, AFirstStartRunsTheServiceOnlyOnceTheUserTicksIt)
{
    window->server.adapters = {{0xC0A8000A, {1, 2, 3, 4, 5, 6}, maskClassC}, {0x0A000005, {}, maskClassA}};
    // click() acts as a user's click does and emits clicked() as well, which setChecked() would
    // not.
    const auto tick = [](AutoIpAssignDlg* d) { d->dhcpServerEnable->click(); };
    const auto pick = [](AutoIpAssignDlg* d) {
        d->comboBoxNIC->setCurrentIndex(1);
        emit d->comboBoxNIC->activated(1);
    };
    const QStringList onFirst{"stop", "select:0", "range:c0a80001:254", "start"};
    const QStringList onSecond{"stop", "select:1", "range:0a000001:254", "start"};
    struct Case {
        const char* what;
        std::function<void(AutoIpAssignDlg*)> answer;
        QStringList afterwards;
        bool running;
        int adapter;
        bool chosen;
    };
    // `afterwards` holds the server calls made after the dialog opened. Ticking starts the service
    // at once and Close runs the same sequence again, hence the doubled lists; rejecting after a
    // tick adds a "stop" instead. `chosen` tells whether the adapter is expected in the stored
    // state.
    const Case cases[] = {
        {"closed untouched", [](AutoIpAssignDlg* d) { d->buttonStart->click(); }, {}, false, 0, true},
        {"rejected", [](AutoIpAssignDlg* d) { d->reject(); }, {}, false, 0, false},
        {"window closed", [](AutoIpAssignDlg* d) { d->close(); }, {}, false, 0, false},
        {"another adapter picked",
         [&](AutoIpAssignDlg* d) {
             pick(d);
             d->buttonStart->click();
         },
         {"stop"},
         false,
         1,
         true},
        {"ticked and closed",
         [&](AutoIpAssignDlg* d) {
             tick(d);
             d->buttonStart->click();
         },
         onFirst + onFirst, true, 0, true},
        {"ticked and rejected",
         [&](AutoIpAssignDlg* d) {
             tick(d);
             d->reject();
         },
         onFirst + QStringList{"stop"}, false, 0, false},
        {"another adapter picked and ticked",
         [&](AutoIpAssignDlg* d) {
             pick(d);
             tick(d);
             d->buttonStart->click();
         },
         QStringList{"stop"} + onSecond + onSecond, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each a first start: what the case before stored goes.
        QFile::remove(dir.filePath(QStringLiteral("documents/SORVEK/Tarnel/Setting.xml")));
        // Each case gets its own window, with its own dialog and recorders. The fixture's window
        // just lends its adapter list.
        auto fresh = std::make_unique<NetworkWindow>();
        ASSERT_TRUE(fresh->startedUp());
        fresh->server.adapters = window->server.adapters;
        AutoIpAssignDlg* first = fresh->autoIpAssignDlg();
        QStringList beforeAnswer;
        QStringList transBefore;
        QStringList shown;
        // The calls are copied before the answer runs, which separates what the start did by
        // itself from what the user's action caused.
        ModalScript script({[&](QWidget* w) {
            beforeAnswer = fresh->server.calls;
            transBefore = fresh->trans.calls;
            shown = QStringList{first->dhcpServerEnable->isChecked() ? "ticked" : "unticked",
                                first->textLabelStatus->text(), first->textLabelServiceNote->text()};
            c.answer(static_cast<AutoIpAssignDlg*>(w));
        }});
        fresh->checkNICinfo();
        EXPECT_EQ(script.seen, QStringList{"dialog:Network Setup"});
        EXPECT_EQ(shown,
                  (QStringList{"unticked", "Stop", "Gives IP addresses to every device on this interface's network."}));
        // Each of the two adapters is selected once before the dialog opens, and nothing is
        // started.
        EXPECT_EQ(beforeAnswer, (QStringList{"select:0", "select:1"}));
        // Two adapters but one query: the Translator is told of the first and not of each one
        // listed.
        EXPECT_EQ(transBefore, QStringList{interfaceQuery});
        EXPECT_EQ(fresh->server.calls, QStringList({"select:0", "select:1"}) + c.afterwards);
        EXPECT_EQ(first->isServerRunning(), c.running);
        EXPECT_EQ(first->dhcpServerEnable->isChecked(), c.running);
        EXPECT_EQ(first->textLabelStatus->text(), c.running ? QStringLiteral("Running") : QStringLiteral("Stop"));
        EXPECT_EQ(fresh->selectedAdapter, c.adapter);
        EXPECT_FALSE(fresh->trans.calls.isEmpty());
        // The adapter the dialog closed on after a choice (Close, or an
        // adapter picked) is stored at once, and the next New or Open takes
        // it without asking.
        if (!c.chosen)
            continue;
        // Reads the preference from the client services and not from the live window, so it proves
        // that the choice has been stored without the window closing.
        QDomDocument state;
        ASSERT_TRUE(state.setContent(preferenceText(fresh->clientServices.get(), DocGuid::PanelState)));
        const QDomElement stored = state.documentElement()
                                       .firstChildElement(QStringLiteral("NetworkSetup"))
                                       .firstChildElement(QStringLiteral("NetworkSetup"));
        EXPECT_EQ(stored.attribute(QStringLiteral("IPAddress")),
                  QString::number(fresh->server.adapters.at(c.adapter).ip));
        // No steps are given: a second Network Setup dialog would be recorded in `seen` and fail
        // the check.
        ModalScript none;
        fresh->checkNICinfo();
        EXPECT_TRUE(none.seen.isEmpty()) << none.seen.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(fresh->selectedAdapter, c.adapter);
    }
}

// The user's "off" goes into Setting.xml as it is chosen, and neither a
// project saved while the service ran nor the exit brings it back: the next
// start in the same folder leaves the service off without asking.
TEST_F(NetworkSetupTest, TheUsersOffIsStoredAtOnceAndHoldsAtLaterStarts)
{
    const QList<RecordingAddressServer::Adapter> adapters{{0xC0A8000A, {1, 2, 3, 4, 5, 6}, maskClassC}};
    start(adapters, 0xC0A8000A);
    ASSERT_TRUE(dialog->isServerRunning());
    // The window state as Setting.xml holds it, and its service switch.
    const auto storedState = [](IKXClientServices* services) {
        QDomDocument state;
        state.setContent(preferenceText(services, DocGuid::PanelState));
        return state;
    };
    // Gives the ServerOn text, or an empty string if any element on the way is missing, so a
    // missing entry cannot pass for "0".
    const auto storedSwitch = [&](IKXClientServices* services) {
        return storedState(services)
            .documentElement()
            .firstChildElement(QStringLiteral("NetworkSetup"))
            .firstChildElement(QStringLiteral("NetworkSetup"))
            .attribute(QStringLiteral("ServerOn"));
    };
    QString storedWhileOpen;
    {
        ModalScript script({[&](QWidget*) {
            // A real mouse event at the left edge, halfway down. The position matters because a
            // check box reacts just on its indicator and label, which may be narrower than the
            // widget.
            QTest::mouseClick(dialog->dhcpServerEnable, Qt::LeftButton, {},
                              QPoint(6, dialog->dhcpServerEnable->height() / 2));
            // Read before Close is clicked, so the "0" must have been stored by the tick itself
            // and not by closing the dialog.
            storedWhileOpen = storedSwitch(window->clientServices.get());
            dialog->buttonStart->click();
        }});
        window->actionNetworkSetup->trigger();
    }
    EXPECT_EQ(storedWhileOpen, QStringLiteral("0"));
    // Opening read the adapters again and selected the one in use again.
    EXPECT_EQ(window->server.calls, (QStringList{"select:0", "select:0", "stop"}));

    QDomDocument project;
    ASSERT_TRUE(project.setContent(QStringLiteral(
        R"(<MainPanel><NetworkSetup><NetworkSetup NIC-No="0" IPAddress="3232235530" ServerOn="1"/></NetworkSetup></MainPanel>)")));
    // The project says ServerOn="1" for the adapter in use, the strongest case for switching the
    // service back on, and still the user's "off" holds.
    window->readPanelStateWithVisibility(project);
    EXPECT_FALSE(dialog->isServerRunning());
    EXPECT_FALSE(dialog->dhcpServerEnable->isChecked());
    EXPECT_EQ(dialog->textLabelStatus->text(), QStringLiteral("Stop"));

    {
        ModalScript exit({ModalScript::pressStandard(QMessageBox::No)});
        window->close();
    }
    // The old window must be gone before the next one starts from the same folder. From here on
    // `dialog` points to nothing, so the rest goes through next->autoIpAssignDlg().
    window.reset();
    auto next = std::make_unique<NetworkWindow>();
    ASSERT_TRUE(next->startedUp());
    EXPECT_EQ(storedSwitch(next->clientServices.get()), QStringLiteral("0"));
    // This window's own start had no address server to settle with: it is
    // settled now as a start with one is, from the stored state.
    next->server.adapters = adapters;
    next->readPanelState(storedState(next->clientServices.get()));
    // Marks the stored adapter as not yet handed over, so that checkNICinfo() settles as it would
    // at a first start.
    next->autoIpAssignDlg()->savedPending = true;
    ModalScript none;
    next->checkNICinfo();
    EXPECT_TRUE(none.seen.isEmpty()) << none.seen.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(next->server.calls.contains(QStringLiteral("start")));
    EXPECT_FALSE(next->autoIpAssignDlg()->dhcpServerEnable->isChecked());
    EXPECT_EQ(next->autoIpAssignDlg()->textLabelStatus->text(), QStringLiteral("Stop"));
    EXPECT_EQ(next->selectedAdapter, 0);
}

// A stored address that no adapter has any more (the simulator not started
// yet): the start neither asks nor applies another adapter, the stored
// choice stays in the window state, and once the adapter is back the next
// reading takes it.
TEST_F(NetworkSetupTest, AStoredAdapterThatIsGoneIsKeptAndTakenOnceItIsBack)
{
    window->server.adapters = {{0xC0A8000A, {1, 2, 3, 4, 5, 6}, maskClassC}};
    loadStored(*dialog, QStringLiteral(R"(NIC-No="3" IPAddress="167772169" ServerOn="1")"));
    // Writes the window state afresh on each call and gives "number/address", so it shows what
    // would be stored at that moment.
    const auto storedAdapter = [&] {
        QDomDocument state;
        window->writePanelState(state);
        const QDomElement stored = state.documentElement()
                                       .firstChildElement(QStringLiteral("NetworkSetup"))
                                       .firstChildElement(QStringLiteral("NetworkSetup"));
        return stored.attribute(QStringLiteral("NIC-No")) + QLatin1Char('/') + stored.attribute("IPAddress");
    };
    // Both rounds expect the same. The second shows that the first did not use up the stored
    // choice or replace it with the one adapter present.
    for (const char* when : {"at the start", "at New"}) {
        SCOPED_TRACE(when);
        clearCalls();
        ModalScript none;
        window->checkNICinfo();
        EXPECT_TRUE(none.seen.isEmpty()) << none.seen.join(QLatin1Char('|')).toStdString();
        // The stored number 3 is kept although the server lists a single adapter, so at this point
        // `selectedAdapter` is not a position in the list.
        EXPECT_EQ(window->selectedAdapter, 3);
        EXPECT_FALSE(window->server.calls.contains(QStringLiteral("start")));
        EXPECT_FALSE(window->trans.calls.contains(interfaceQuery));
        EXPECT_FALSE(dialog->isServerRunning());
        EXPECT_EQ(dialog->textLabelStatus->text(), QStringLiteral("Stop"));
        EXPECT_EQ(storedAdapter(), QStringLiteral("3/167772169"));
    }

    // The adapter comes back as number 1, not 3. It is recognised by its address, 167772169 being
    // 0x0A000009, and the number is then brought up to date.
    window->server.adapters.append({0x0A000009, {6, 5, 4, 3, 2, 1}, maskClassA});
    clearCalls();
    ModalScript none;
    window->checkNICinfo();
    EXPECT_TRUE(none.seen.isEmpty());
    EXPECT_EQ(window->selectedAdapter, 1);
    EXPECT_EQ(window->trans.calls, QStringList{interfaceQuery});
    EXPECT_EQ(window->trans.lastIp.ip, 0x0A000009u);
    EXPECT_EQ(dialog->comboBoxNIC->currentText(), QStringLiteral("n1"));
}

// Opening Network Setup reads the adapters again: one that came after the
// start is listed, and the adapter in use stays selected.
TEST_F(NetworkSetupTest, NetworkSetupListsAnAdapterThatCameAfterTheStart)
{
    start({{0xC0A8000A, {1, 2, 3, 4, 5, 6}, maskClassC}}, 0xC0A8000A);
    window->server.adapters.prepend({0xA9FE6401, {2, 0, 0, 0, 0, 7}, 0x0000FFFF});
    QStringList listed;
    QString current;
    // The box is read while the dialog is open, as the list is renewed on opening.
    ModalScript script({[&](QWidget*) {
        for (int i = 0; i < dialog->comboBoxNIC->count(); ++i)
            listed << dialog->comboBoxNIC->itemText(i);
        current = dialog->comboBoxNIC->currentText();
        dialog->buttonStart->click();
    }});
    window->actionNetworkSetup->trigger();
    // The names go by position, so "n1" now stands for the adapter that was "n0" at the start.
    EXPECT_EQ(listed, (QStringList{"n0", "n1"}));
    EXPECT_EQ(current, QStringLiteral("n1"));
    EXPECT_EQ(window->selectedAdapter, 1);
    // The service that runs on it is selected on the server again.
    EXPECT_EQ(window->server.calls.last(), QStringLiteral("select:1"));
    // Selecting the adapter under its new number does not restart the service.
    EXPECT_FALSE(window->server.calls.contains(QStringLiteral("start")));
}
