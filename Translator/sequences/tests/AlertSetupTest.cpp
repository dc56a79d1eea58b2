// The alert setup sequence against a simulated device whose amplifiers keep
// their security files: the password check per amplifier with one result
// each, the files sent from the project's setup folder (the setup file byte
// for byte as the golden one), the "ExBit" of the "Amp Status" memory, the
// refresh, and the replies that fail one amplifier or all.

#include "ProjectFixture.h"
#include "TestPaths.h"
#include "WrappedDocument.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DevSeqAlertFile.h>
#include <DevSeqAlertSetup.h>
#include <DocumentAccess.h>
#include <KXRecords.h>
#include <ManagerRequests.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>

#include <cstring>
#include <memory>

namespace alertsetup {

const QString kAmpA = QStringLiteral("{7B2E1D33-4C5E-4F60-91A2-B3C4D5E6F701}");
const QString kAmpB = QStringLiteral("{7B2E1D33-4C5E-4F60-91A2-B3C4D5E6F702}");
const QString kAmpC = QStringLiteral("{7B2E1D33-4C5E-4F60-91A2-B3C4D5E6F703}");

// A model with the "Amp Status" memory (id 3) and one without.
const QString kStatusModel = QStringLiteral("AMP-ST");
const QString kPlainModel = QStringLiteral("AMP-PLAIN");

const QString kMismatched = QStringLiteral("Entered and set passwords are mismatched.");
const QString kSendFailed = QStringLiteral("Failed to send Alert Setup data.");
const QString kInternal = QStringLiteral("Internal error.");
const QString kAborted = QStringLiteral("Aborted the setup alert.");

const QByteArray kExBit = QByteArrayLiteral("\x00\x01\x02status bits");
const QString kSecret = QStringLiteral("Secr3t-Alert");

// Every message logged while a test keeps them, from any thread.
QMutex g_loggedLock;
QStringList g_logged;

void keepLogged(QtMsgType, const QMessageLogContext&, const QString& text)
{
    const QMutexLocker lock(&g_loggedLock);
    g_logged.append(text);
}

KX_DEFINE_GUID(kMarkType, 0xC4902005, 0xE63A, 0x46EF, 0xA7, 0xB0, 0xE4, 0xB7, 0x02, 0x97, 0xA9, 0xC8);

QString securityFile(int amp)
{
    return QStringLiteral("g:\\AMP%1\\ALERT\\ALRT_SECURITY.DAT").arg(amp, 2, 10, QLatin1Char('0'));
}

QByteArray securityOf(const QString& password)
{
    QByteArray bytes;
    EXPECT_TRUE(packAlertSecurity(password, bytes));
    return bytes;
}

QByteArray goldenSetup()
{
    QFile file(QDir(QString::fromUtf8(ALERT_GOLDEN)).filePath(QStringLiteral("ALRT_SETUP.DAT")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool putFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The project: amplifier records naming their description, the setup
// folder, and the marks the sequence writes.
class AlertSetupDocument final : public WrappedDocument {
public:
    explicit AlertSetupDocument(FakeDocument& inner) : WrappedDocument(inner) {}

    HRESULT Get(const GUID* type, tagKXSTR* path, void* out) override
    {
        const QString p = wideToString(path ? path->str : nullptr);
        if (*type != TransGuid::Amplifier)
            return m_inner.Get(type, path, out);
        if (!models.contains(p))
            return E_FAIL;
        static_cast<tagKXAMP*>(out)->desc = toWideString(models.value(p));
        return S_OK;
    }
    HRESULT Set(const GUID* type, tagKXSTR* path, const void* in) override
    {
        if (*type != kMarkType)
            return m_inner.Set(type, path, in);
        quint32 value = 0;
        std::memcpy(&value, in, sizeof value);
        marks.append(QStringLiteral("%1=%2").arg(lastPathPart(wideToString(path ? path->str : nullptr))).arg(value));
        return S_OK;
    }
    HRESULT Get(const GUID* key, tagKXSTR* path, int size, void* data) override
    {
        if (*key != TransGuid::DataFolder)
            return m_inner.Get(key, path, size, data);
        if (setupFolder.isEmpty())
            return E_FAIL;
        static_cast<tagKXSTR*>(data)->str = toWideString(setupFolder);
        return S_OK;
    }

    // Description names by amplifier path.
    QMap<QString, QString> models;
    QString setupFolder;
    // "<amplifier key>=<value>" of every mark, in order.
    QStringList marks;
};

} // namespace alertsetup

using namespace alertsetup;

class AlertSetupSeqTest : public ProjectSeqFixture {
protected:
    // The device at index 0 and amplifiers A, B and C at 1 to 3, with the
    // device files given; each amplifier's setup file and "ExBit" in the
    // project, A and C of the model with "Amp Status", B of the other.
    void startWith(const QMap<QString, QByteArray>& files)
    {
        SimDeviceProfile profile = SimDeviceProfile::numbered(0, loopback(10));
        profile.files = files;
        startProject(profile);
        ASSERT_TRUE(attachDocument(static_cast<IKXEventList*>(&alertDoc)));
        use<DevSeqSetAlert>(DevSeqSetAlert::kRequestCode);
        alertDoc.setupFolder = dir.filePath(QStringLiteral("setup")) + QLatin1Char('/');
        const QString keys[] = {kAmpA, kAmpB, kAmpC};
        for (int i = 0; i < 3; ++i) {
            device->registerUnit(i + 1, keys[i], DevExistInfo());
            alertDoc.models.insert(ampPath(keys[i]), i == 1 ? kPlainModel : kStatusModel);
            ASSERT_TRUE(putFile(localSetup(keys[i]), goldenSetup()));
            ASSERT_TRUE(putFile(localDir(keys[i]) + QStringLiteral("/3/ExBit"), kExBit));
        }
        writeDescription(kStatusModel, QStringLiteral("<Mem id=\"1\" label=\"Amp Ctrl\"/>"
                                                      "<Mem id=\"3\" storage=\"dev\" role=\"0\" alert=\"1\" "
                                                      "linkmax=\"0\" label=\"Amp Status\" safe=\"0\"/>"));
        writeDescription(kPlainModel, QStringLiteral("<Mem id=\"1\" label=\"Amp Ctrl\"/>"));
    }

    void writeDescription(const QString& model, const QString& memories)
    {
        const QString path = dir.filePath(QStringLiteral("app/Devices/") + model);
        QDir(path).removeRecursively();
        ASSERT_TRUE(putFile(path, ("<Desc>" + memories + "</Desc>").toUtf8()));
    }

    [[nodiscard]] QString ampPath(const QString& key) const { return device->guidString() + QLatin1Char('/') + key; }
    [[nodiscard]] QString localDir(const QString& key) const
    {
        return alertDoc.setupFolder + QStringLiteral("Devs/") + ampPath(key);
    }
    [[nodiscard]] QString localSetup(const QString& key) const
    {
        return localDir(key) + QStringLiteral("/Alert/ALRT_SETUP.DAT");
    }

    GUID setAlert(const QStringList& keys, const QString& entered)
    {
        auto data = std::make_unique<DSDSetAlert>();
        data->items = keys;
        data->path = entered;
        return request(DevSeqSetAlert::kRequestCode, std::move(data));
    }

    // The file commands and refreshes the device got, in order.
    [[nodiscard]] QStringList sent() const
    {
        QStringList out;
        for (const SimRequest& r : sim.requests(0).mid(m_seen)) {
            const SimBlock block = r.record.blocks.value(0);
            if (r.record.commandClass == 0x02 && r.record.subClass == 0x01)
                out << QStringLiteral("write %1").arg(block.value(0).toText());
            else if (r.record.commandClass == 0x02 && r.record.subClass == 0x00)
                out << QStringLiteral("read %1").arg(block.value(0).toText());
            else if (r.record.commandClass == 0x00 && r.record.subClass == 0x05)
                out << QStringLiteral("refresh %1 kind %2").arg(block.value(0).toU32()).arg(block.value(1).toU32());
        }
        return out;
    }

    // "<key> <code> <message>" of every result.
    [[nodiscard]] QStringList resultLines() const
    {
        QStringList out;
        for (const FakeDocument::Note& n : results()) {
            EXPECT_EQ(n.guid, CommandGuid::SetAlert);
            EXPECT_EQ(n.path.section(QLatin1Char('/'), 0, 0), device->guidString());
            out << QStringLiteral("%1 %2 %3").arg(lastPathPart(n.path)).arg(n.result, 0, 16).arg(n.message).trimmed();
        }
        return out;
    }

    static QString line(const QString& key, quint32 code, const QString& message = {})
    {
        return QStringLiteral("%1 %2 %3").arg(key).arg(code, 0, 16).arg(message).trimmed();
    }

    // Requests so far are left out of sent().
    void forget() { m_seen = sim.requests(0).size(); }

    AlertSetupDocument alertDoc{doc};
    qsizetype m_seen = 0;
};

// The second amplifier's password differs: it gets the mismatch and nothing
// written, the others their files, marks and refreshes and result 0. The
// setup file arrives as the golden file; B's model has no "Amp Status", but
// B never gets that far. The password is compared only: it is in no
// command, result or log line, with every category of ours on.
TEST_F(AlertSetupSeqTest, ThreeAmplifiersTheSecondWithAnotherPassword)
{
    startWith({{securityFile(1), securityOf(kSecret)},
               {securityFile(2), securityOf(QStringLiteral("other"))},
               {securityFile(3), securityOf(kSecret)}});
    QLoggingCategory::setFilterRules(QStringLiteral("tarnel.*=true"));
    const QtMessageHandler previous = qInstallMessageHandler(keepLogged);
    setAlert({kAmpA, kAmpB, kAmpC}, kSecret);
    const bool settled = settle();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_TRUE(settled);

    EXPECT_EQ(resultLines(), QStringList({line(kAmpA, 0), line(kAmpB, 0x80000002, kMismatched), line(kAmpC, 0)}));
    EXPECT_EQ(sent(), QStringList({
                          "read g:\\AMP01\\ALERT\\ALRT_SECURITY.DAT",
                          "write g:\\AMP01\\ALERT\\ALRT_SETUP.DAT",
                          "write g:\\AMP01\\MEMAPI\\ExBit",
                          "refresh 1 kind 2",
                          "read g:\\AMP02\\ALERT\\ALRT_SECURITY.DAT",
                          "read g:\\AMP03\\ALERT\\ALRT_SECURITY.DAT",
                          "write g:\\AMP03\\ALERT\\ALRT_SETUP.DAT",
                          "write g:\\AMP03\\MEMAPI\\ExBit",
                          "refresh 3 kind 2",
                      }));
    EXPECT_EQ(sim.file(0, QStringLiteral("g:\\AMP01\\ALERT\\ALRT_SETUP.DAT")), goldenSetup());
    EXPECT_EQ(sim.file(0, QStringLiteral("g:\\AMP03\\MEMAPI\\ExBit")), kExBit);
    EXPECT_EQ(alertDoc.marks, QStringList({kAmpA + "=4", kAmpC + "=4"}));
    EXPECT_EQ(sim.deviations(), QStringList());

    const QByteArray secret = kSecret.toLatin1();
    for (const SimRequest& r : sim.requests(0)) {
        for (const SimBlock& block : r.record.blocks) {
            for (const SimParam& p : block)
                EXPECT_FALSE(p.value.contains(secret));
        }
    }
    for (const FakeDocument::Note& n : doc.notes)
        EXPECT_FALSE(n.message.contains(kSecret) || n.path.contains(kSecret));
    const QMutexLocker lock(&g_loggedLock);
    for (const QString& text : std::as_const(g_logged))
        EXPECT_FALSE(text.contains(kSecret)) << text.toStdString();
    g_logged.clear();
}

// The security file decides with the entered password: a unit without one
// (0x80000201) takes only the empty password, a stored empty password the
// same, a stored password only itself.
TEST_F(AlertSetupSeqTest, PasswordCheckAgainstTheSecurityFile)
{
    // A has no security file, B an empty password, C one with a "/" and quotes.
    startWith({{securityFile(2), securityOf(QString())}, {securityFile(3), securityOf(QStringLiteral("p/w \"x\""))}});
    const struct {
        const char* name;
        QString key;
        const char* entered;
        quint32 result;
    } cases[] = {
        {"no file, empty entered", kAmpA, "", 0},
        {"no file, password entered", kAmpA, "pw", 0x80000002},
        {"empty stored, empty entered", kAmpB, "", 0},
        {"empty stored, password entered", kAmpB, "pw", 0x80000002},
        {"stored, empty entered", kAmpC, "", 0x80000002},
        {"stored, same entered", kAmpC, "p/w \"x\"", 0},
        {"stored, case differs", kAmpC, "P/W \"X\"", 0x80000002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        setAlert({c.key}, QString::fromUtf8(c.entered));
        ASSERT_TRUE(settle());
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(results().at(0).result, c.result);
        EXPECT_EQ(results().at(0).message, c.result == 0 ? QString() : kMismatched);
    }
    EXPECT_EQ(sim.deviations(), QStringList());
}

// B's description has no "Amp Status" memory: the refresh follows its setup
// file directly, with no "ExBit" and still the mark.
TEST_F(AlertSetupSeqTest, NoStatusMemoryMeansNoMemoryFile)
{
    startWith({});
    setAlert({kAmpB}, QString());
    ASSERT_TRUE(settle());
    EXPECT_EQ(resultLines(), QStringList({line(kAmpB, 0)}));
    EXPECT_EQ(sent(), QStringList({"read g:\\AMP02\\ALERT\\ALRT_SECURITY.DAT", "write g:\\AMP02\\ALERT\\ALRT_SETUP.DAT",
                                   "refresh 2 kind 2"}));
    EXPECT_EQ(alertDoc.marks, QStringList({kAmpB + "=4"}));
    EXPECT_EQ(sim.deviations(), QStringList());
}

// What the project lacks fails that amplifier alone, before its file is
// written or after the setup file; the next one is set up.
TEST_F(AlertSetupSeqTest, MissingProjectFilesFailOneAmplifier)
{
    enum class Spoil { NoSetupFile, EmptySetupFile, NoExBit, NoDescription, NoAmplifierRecord };
    const QString readA = QStringLiteral("read g:\\AMP01\\ALERT\\ALRT_SECURITY.DAT");
    const QString writeA = QStringLiteral("write g:\\AMP01\\ALERT\\ALRT_SETUP.DAT");
    const struct {
        const char* name;
        Spoil spoil;
        QStringList sentForA;
    } cases[] = {
        {"no setup file", Spoil::NoSetupFile, {readA}},
        {"empty setup file", Spoil::EmptySetupFile, {readA}},
        {"no ExBit", Spoil::NoExBit, {readA, writeA}},
        {"no description", Spoil::NoDescription, {readA, writeA}},
        {"no amplifier record", Spoil::NoAmplifierRecord, {readA, writeA}},
    };
    startWith({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        forget();
        ASSERT_TRUE(putFile(localSetup(kAmpA), goldenSetup()));
        ASSERT_TRUE(putFile(localDir(kAmpA) + QStringLiteral("/3/ExBit"), kExBit));
        alertDoc.models.insert(ampPath(kAmpA), kStatusModel);
        switch (c.spoil) {
        case Spoil::NoSetupFile:
            QFile::remove(localSetup(kAmpA));
            break;
        case Spoil::EmptySetupFile:
            ASSERT_TRUE(putFile(localSetup(kAmpA), {}));
            break;
        case Spoil::NoExBit:
            QFile::remove(localDir(kAmpA) + QStringLiteral("/3/ExBit"));
            break;
        case Spoil::NoDescription:
            alertDoc.models.insert(ampPath(kAmpA), QStringLiteral("AMP-NONE"));
            break;
        case Spoil::NoAmplifierRecord:
            alertDoc.models.remove(ampPath(kAmpA));
            break;
        }
        setAlert({kAmpA, kAmpB}, QString());
        ASSERT_TRUE(settle());
        EXPECT_EQ(resultLines(), QStringList({line(kAmpA, 0x80000000, kSendFailed), line(kAmpB, 0)}));
        EXPECT_EQ(sent(), c.sentForA
                              + QStringList({"read g:\\AMP02\\ALERT\\ALRT_SECURITY.DAT",
                                             "write g:\\AMP02\\ALERT\\ALRT_SETUP.DAT", "refresh 2 kind 2"}));
    }
    // Without a setup folder no amplifier can be set up.
    doc.notes.clear();
    forget();
    alertDoc.setupFolder.clear();
    setAlert({kAmpA, kAmpB}, QString());
    ASSERT_TRUE(settle());
    EXPECT_EQ(resultLines(), QStringList({line(kAmpA, 0x80000000, kSendFailed), line(kAmpB, 0x80000000, kSendFailed)}));
    EXPECT_EQ(sim.deviations(), QStringList());
}

// Write replies: one that times out or names another file ends the run with
// "Internal error." for every amplifier left; one for another amplifier's
// setup file fails the current amplifier only.
TEST_F(AlertSetupSeqTest, WriteRepliesThatFail)
{
    startWith({});
    {
        SCOPED_TRACE("timed out");
        sim.setReplyMode(0, 0x02, 0x01, SimReplyMode::Silent);
        setAlert({kAmpA, kAmpB, kAmpC}, QString());
        ASSERT_TRUE(pumpUntil([&] { return sim.requests(0).size() > 0 && sent().size() == 2; }));
        tick(DeviceInterface::kFileTimeoutTicks);
        ASSERT_TRUE(settle());
        EXPECT_EQ(resultLines(), QStringList({line(kAmpA, 0x80000000, kInternal), line(kAmpB, 0x80000000, kInternal),
                                              line(kAmpC, 0x80000000, kInternal)}));
        sim.setReplyMode(0, 0x02, 0x01, SimReplyMode::Normal);
    }
    const auto answerWith = [this](const char* path) {
        sim.setReplyBlocks(0, 0x02, 0x01,
                           {{SimParam::u32(0), SimParam::text(QString::fromLatin1(path)), SimParam::u32(0)}});
    };
    {
        SCOPED_TRACE("another file");
        doc.notes.clear();
        answerWith("g:\\AMP01\\ALERT\\OTHER.DAT");
        setAlert({kAmpA, kAmpB}, QString());
        ASSERT_TRUE(settle());
        EXPECT_EQ(resultLines(), QStringList({line(kAmpA, 0x80000000, kInternal), line(kAmpB, 0x80000000, kInternal)}));
    }
    {
        SCOPED_TRACE("another amplifier's setup file");
        doc.notes.clear();
        answerWith("g:\\AMP09\\ALERT\\ALRT_SETUP.DAT");
        setAlert({kAmpA, kAmpB}, QString());
        ASSERT_TRUE(settle());
        EXPECT_EQ(resultLines(),
                  QStringList({line(kAmpA, 0x80000000, kSendFailed), line(kAmpB, 0x80000000, kSendFailed)}));
    }
}

// An abort while the refresh is awaited reports every amplifier still
// listed, the current one included; before the start there is nothing to
// report.
TEST_F(AlertSetupSeqTest, AbortReportsEveryListedAmplifier)
{
    startWith({});
    sim.setReplyMode(0, 0x00, 0x05, SimReplyMode::Hold);
    const GUID guid = setAlert({kAmpA, kAmpB, kAmpC}, QString());
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(0, 0x00, 0x05) == 1; }));
    device->dispatch(0, 0, std::make_unique<DSDAbort>(guidToString(guid)), GUID{});
    device->runSequencer();
    sim.setReplyMode(0, 0x00, 0x05, SimReplyMode::Normal);
    sim.releaseHeldReplies(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(resultLines(), QStringList({line(kAmpA, 0x80000001, kAborted), line(kAmpB, 0x80000001, kAborted),
                                          line(kAmpC, 0x80000001, kAborted)}));

    DevSeqSetAlert idle(device, newGuid());
    doc.notes.clear();
    EXPECT_EQ(idle.handle(0, 0, nullptr), 0);
    EXPECT_TRUE(results().isEmpty());
}

// The refresh reply must echo the amplifier and the alert setup kind.
TEST_F(AlertSetupSeqTest, RefreshReplyMustEchoTheRequest)
{
    startWith({});
    const struct {
        const char* name;
        QList<SimBlock> reply;
        quint32 result;
    } cases[] = {
        {"echoed", {{SimParam::u32(0), SimParam::u8(2), SimParam::u16(2)}}, 0},
        {"another unit", {{SimParam::u32(0), SimParam::u8(1), SimParam::u16(2)}}, 0x80000000},
        {"another kind", {{SimParam::u32(0), SimParam::u8(2), SimParam::u16(3)}}, 0x80000000},
        {"refused", {{SimParam::u32(0x80000000), SimParam::u8(2), SimParam::u16(2)}}, 0x80000000},
        {"status alone", {{SimParam::u32(0)}}, 0x80000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        sim.setReplyBlocks(0, 0x00, 0x05, c.reply);
        setAlert({kAmpB}, QString());
        ASSERT_TRUE(settle());
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(results().at(0).result, c.result);
        EXPECT_EQ(results().at(0).message, c.result == 0 ? QString() : kSendFailed);
    }
}
