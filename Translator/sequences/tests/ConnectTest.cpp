// The connection machine through the sequencer against a simulated device:
// which commands each connection code sends around a request, the log-on
// parameters taken from the current user and role, and the failure reasons.

#include "SeqFixture.h"

#include <DSDReceiveMsg.h>
#include <DevSeqConnect.h>
#include <ManagerRequests.h>

namespace {

// The control commands the device saw since `from`, as "class/sub:flag",
// with the keep-alive read of the probe as "probe".
QStringList controlTrail(const QList<SimRequest>& requests, int from)
{
    QStringList trail;
    for (int i = from; i < requests.size(); ++i) {
        const SimRecord& r = requests.at(i).record;
        if (r.commandClass == 0xF0 && r.subClass == 0x05)
            trail << QStringLiteral("probe");
        else if (r.commandClass == 0x00 && r.subClass <= 0x02 && !r.blocks.isEmpty() && !r.blocks.at(0).isEmpty())
            trail << QStringLiteral("%1:%2").arg(r.subClass).arg(r.blocks.at(0).at(0).toU32());
    }
    return trail;
}

// The parameters of the last request of (0x00, sub).
SimBlock lastControl(const QList<SimRequest>& requests, quint16 sub)
{
    for (qsizetype i = requests.size() - 1; i >= 0; --i) {
        const SimRecord& r = requests.at(i).record;
        if (r.commandClass == 0x00 && r.subClass == sub && !r.blocks.isEmpty())
            return r.blocks.at(0);
    }
    return {};
}

} // namespace

class ConnectTest : public SeqFixture {
protected:
    void SetUp() override
    {
        SeqFixture::SetUp();
        startDevice();
        for (int event : {3, 22, 24, 25})
            use<DevSeqProbe>(event);
        from = int(sim.requests(0).size());
    }

    // Runs one probe request to its end; its result.
    FakeDocument::Note run(int code)
    {
        request(code, nullptr);
        EXPECT_TRUE(settle());
        const QList<FakeDocument::Note> r = results();
        return r.isEmpty() ? FakeDocument::Note{} : r.last();
    }

    [[nodiscard]] QStringList trail() const { return controlTrail(sim.requests(0), from); }

    int from = 0;
};

TEST_F(ConnectTest, EachConnectionCodeOpensAndClosesItsSteps)
{
    const struct {
        int request;
        int code;
        QStringList trail;
    } cases[] = {
        {24, 0, {"0:1", "probe", "0:0"}},
        {3, 1, {"1:1", "probe", "1:0"}},
        {22, 2, {"1:1", "2:1", "probe", "2:0", "1:0"}},
        {25, 3, {"0:1", "2:1", "probe", "2:0", "0:0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        from = int(sim.requests(0).size());
        doc.notes.clear();
        const FakeDocument::Note result = run(c.request);
        EXPECT_EQ(result.result, 0u);
        EXPECT_EQ(trail(), c.trail);
        EXPECT_EQ(seq->connectSequence().connectionCode(), c.code);
        EXPECT_EQ(seq->connectSequence().state(), DevSeqConnect::State::Idle);
    }
}

TEST_F(ConnectTest, PlainConnectionSendsTheCurrentUser)
{
    doc.keepsCurrentState = true;
    const struct {
        QString name, password;
        QByteArray sentName;
    } cases[] = {
        {"", "", "Administrator"},
        {QString(40, QLatin1Char('n')), "pw", QByteArray(32, 'n')},
        {QStringLiteral("Jos\u00e9"), QString(16, QLatin1Char('p')), "Jos\xe9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        doc.current.userName = c.name;
        doc.current.userPassword = c.password;
        doc.currentStateMasks.clear();
        EXPECT_EQ(run(24).result, 0u);
        const SimBlock open = lastControl(sim.requests(0), 0x00);
        ASSERT_EQ(open.size(), 3);
        EXPECT_EQ(open.at(1).value, c.sentName);
        EXPECT_EQ(open.at(2).value, c.password.toLatin1());
        ASSERT_FALSE(doc.currentStateMasks.isEmpty());
        EXPECT_EQ(doc.currentStateMasks.first(), 0x08u);
    }
}

TEST_F(ConnectTest, LogOnSendsTheAdministratorPasswordAndTheRolePadded)
{
    doc.keepsCurrentState = true;
    doc.administratorPassword = QStringLiteral("secret");
    doc.current.roleSecurity = 7;
    const struct {
        quint32 role;
        quint32 flag;
        QString text;
        bool absent;
    } cases[] = {
        {8, 4, "role", false},
        {4, 3, "", false},
        {1, 1, "", true},
        {3, 0, QString(16, QLatin1Char('r')), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        doc.current.roleId = c.role;
        doc.current.roleText = c.text;
        doc.current.absentRoleText = c.absent;
        doc.currentStateMasks.clear();
        EXPECT_EQ(run(3).result, 0u);
        const SimBlock logOn = lastControl(sim.requests(0), 0x01);
        ASSERT_EQ(logOn.size(), 5);
        EXPECT_EQ(logOn.at(1).value, QByteArray("secret").leftJustified(16, '\0'));
        EXPECT_EQ(logOn.at(2).toU32(), c.flag);
        EXPECT_EQ(logOn.at(3).value, c.text.toLatin1().leftJustified(16, '\0'));
        EXPECT_EQ(logOn.at(4).toU32(), 7u);
        EXPECT_TRUE(doc.currentStateMasks.contains(0x49u));
    }
}

// A password the device's field cannot hold is never cut: the opening fails
// with a text that names the problem but not the password.
TEST_F(ConnectTest, OverlongPasswordsAreRefusedWithAClearMessage)
{
    doc.keepsCurrentState = true;
    doc.current.userPassword = QString(17, QLatin1Char('x'));
    FakeDocument::Note result = run(24);
    EXPECT_EQ(result.result, 0x80000000u);
    EXPECT_EQ(result.message, QStringLiteral("The password of the current user is longer than 16 characters."));
    EXPECT_EQ(seq->connectSequence().failureReason(), 1);
    doc.current.userPassword.clear();
    doc.administratorPassword = QString(17, QLatin1Char('y'));
    result = run(3);
    EXPECT_EQ(result.message, QStringLiteral("A password for the device log-on is longer than 16 characters."));
    EXPECT_EQ(seq->connectSequence().failureReason(), 2);
    EXPECT_TRUE(trail().isEmpty());
}

// A user without a role in the current area cannot log on there: the
// opening names the user and the area instead of blaming the device, and
// nothing goes to the device.
TEST_F(ConnectTest, AUserWithoutARoleInTheAreaIsToldSo)
{
    doc.keepsCurrentState = true;
    doc.current.userName = QStringLiteral("Operator");
    doc.current.areaName = QStringLiteral("Hall B");
    doc.current.roleInArea = false;
    for (int request : {3, 22, 25}) {
        SCOPED_TRACE(request);
        from = int(sim.requests(0).size());
        doc.notes.clear();
        const FakeDocument::Note result = run(request);
        EXPECT_EQ(result.result, 0x80000000u);
        EXPECT_EQ(result.message, QStringLiteral("The user \"Operator\" has no role in the area \"Hall B\"."));
        EXPECT_EQ(seq->connectSequence().failureReason(), 5);
        EXPECT_EQ(seq->connectSequence().state(), DevSeqConnect::State::Idle);
        EXPECT_TRUE(trail().isEmpty());
    }
}

TEST_F(ConnectTest, FailedOpeningsReportTheirReason)
{
    const QByteArray blank(16, '\0');
    const QList<SimBlock> shortLogOn{
        {SimParam::u32(0), SimParam::u8(1), SimParam::blob(blank), SimParam::u32(0), SimParam::blob(blank)}};
    const QList<SimBlock> wrongType{{SimParam::u32(0), SimParam::u32(1), SimParam::blob(blank), SimParam::u32(0),
                                     SimParam::blob(blank), SimParam::u32(0)}};
    const QList<SimBlock> refused{{SimParam::u32(0x80000000), SimParam::u8(0)}};
    const struct {
        const char* name;
        int request;
        quint16 sub;
        QList<SimBlock> reply; // empty: the device stays silent
        int reason;
        QString message;
        QStringList trail;
    } cases[] = {
        {"plain connection unanswered", 24, 0x00, {}, 1, "The device was not found.", {"0:1"}},
        {"plain connection refused", 24, 0x00, refused, 1, "The device was not found.", {"0:1"}},
        {"log-on of five parameters", 3, 0x01, shortLogOn, 2, "The device was not found.", {"1:1"}},
        {"log-on flag of 32 bits", 3, 0x01, wrongType, 2, "The device was not found.", {"1:1"}},
        {"extended access refused after log-on", 22, 0x02, refused, 3, "Internal error.", {"1:1", "2:1", "1:0"}},
        {"extended access refused after plain", 25, 0x02, refused, 3, "Internal error.", {"0:1", "2:1", "0:0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        from = int(sim.requests(0).size());
        doc.notes.clear();
        if (c.reply.isEmpty())
            sim.setReplyMode(0, 0x00, c.sub, SimReplyMode::Silent);
        else
            sim.setReplyBlocks(0, 0x00, c.sub, c.reply);
        request(c.request, nullptr);
        if (c.reply.isEmpty()) {
            ASSERT_TRUE(pumpUntil([&] { return trail().size() == 1; }));
            tick(DeviceInterface::kTimeoutTicks);
        }
        ASSERT_TRUE(settle());
        // The refused extended access is still answered by the close.
        sim.setReplyMode(0, 0x00, c.sub, SimReplyMode::Normal);
        sim.setReplyBlocks(0, 0x00, c.sub, {});
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(results().at(0).result, 0x80000000u);
        EXPECT_EQ(results().at(0).message, c.message);
        EXPECT_EQ(seq->connectSequence().failureReason(), c.reason);
        EXPECT_EQ(trail(), c.trail);
        EXPECT_EQ(seq->connectSequence().state(), DevSeqConnect::State::Idle);
    }
}

TEST(ConnectMachine, CodesThatOpenNothingAndEventsWithoutAHandlerChangeNothing)
{
    DevSeqConnect connect(nullptr);
    EXPECT_EQ(connect.postRequest(4), DevSeqConnect::State::Idle);
    EXPECT_EQ(connect.connectionCode(), 4);
    EXPECT_EQ(connect.failureReason(), 0);
    EXPECT_EQ(connect.poll(), DevSeqConnect::State::Idle);
    DMSEventData other(GUID{}, 1, 5, std::make_unique<DSDReceiveMsg>());
    EXPECT_EQ(connect.receive(other), DevSeqConnect::State::Idle);
    // Without a device interface nothing can be sent: the step's reason.
    EXPECT_EQ(connect.postRequest(0), DevSeqConnect::State::Idle);
    EXPECT_EQ(connect.failureReason(), 1);
    EXPECT_EQ(connect.postRequest(2), DevSeqConnect::State::Idle);
    EXPECT_EQ(connect.failureReason(), 2);
}
