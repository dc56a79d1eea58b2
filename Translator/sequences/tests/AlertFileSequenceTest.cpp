// The alert file sequences against a simulated device whose amplifiers keep
// their alert files: the password check, the password change over several
// amplifiers with one result each, and the copy of the alert setup file into
// the project; the security file format on its own.

#include "SeqFixture.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <ManagerRequests.h>
#include <DevSeqAlertFile.h>
#include <ScopedBuffer.h>

#include <QDir>
#include <QFile>

namespace alertfile {

// startWith registers the first three keys at indexes 1 to 3. kUnknownAmp is deliberately never
// registered, so a request naming it finds no amplifier.
const QString kAmpA = QStringLiteral("{6A1F0C22-3B4D-4E5F-8091-A2B3C4D5E6F1}");
const QString kAmpB = QStringLiteral("{6A1F0C22-3B4D-4E5F-8091-A2B3C4D5E6F2}");
const QString kAmpC = QStringLiteral("{6A1F0C22-3B4D-4E5F-8091-A2B3C4D5E6F3}");
const QString kUnknownAmp = QStringLiteral("{6A1F0C22-3B4D-4E5F-8091-A2B3C4D5E6F9}");

// Compared in full with the result messages, so a change of wording in the sequences must be
// repeated here.
const QString kMismatched = QStringLiteral("Entered and set passwords are mismatched.");
const QString kAcquireFailed = QStringLiteral("Failed to acquire Alert Setup password currently set to device.");

// The amplifier's index is padded to two digits: 1 gives the folder AMP01.
QString securityPath(int amp)
{
    return QStringLiteral("g:\\AMP%1\\ALERT\\ALRT_SECURITY.DAT").arg(amp, 2, 10, QLatin1Char('0'));
}

// A failed packing is reported but does not stop the test, as EXPECT_TRUE lets a function with a
// return value go on.
QByteArray packed(const QString& password)
{
    QByteArray bytes;
    EXPECT_TRUE(packAlertSecurity(password, bytes));
    return bytes;
}

// Scrambles any text, so that tests can build files which unscramble properly but hold the wrong
// XML. The returned array copies the bytes and does not depend on the scrambler, which ends with
// this function.
QByteArray scrambledText(const QString& text)
{
    ScopedBuffer scrambler;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    EXPECT_TRUE(scrambler.scrambleText(text, &bytes, &length));
    return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length));
}

// First the round trip, then hand-made files. A file counts as a security file by its root
// element; a missing password inside it is read as an empty one and is no failure.
TEST(AlertSecurityFile, PacksAndUnpacksAndRefusesWhatIsNoSecurityFile)
{
    // An empty password, characters that XML must escape, and letters outside ASCII. The "%2F" in
    // the last must come back literally: the file format does no percent decoding.
    for (const QString& password : {QString(), QStringLiteral("a/b\"<&>"), QStringLiteral("Ünïcödé %2F")}) {
        // Starts with a value no case uses, so the empty password passes only if unpacking really
        // assigns it.
        QString back = QStringLiteral("unset");
        ASSERT_TRUE(unpackAlertSecurity(packed(password), back));
        EXPECT_EQ(back, password);
    }

    // In the last row the Pass of the Other element is passed over, and "one" wins over "two":
    // only Password elements count, and the first decides.
    const struct {
        const char* name;
        QByteArray bytes;
        bool ok;
        QString password;
    } cases[] = {
        {"not scrambled", QByteArray("<AlertSecurity/>"), false, {}},
        {"empty", QByteArray(), false, {}},
        {"cut short", packed(QStringLiteral("pw")).left(3), false, {}},
        {"not XML", scrambledText(QStringLiteral("AlertSecurity")), false, {}},
        {"another root", scrambledText(QStringLiteral("<FileInfo><Password Pass=\"pw\"/></FileInfo>")), false, {}},
        {"no password", scrambledText(QStringLiteral("<AlertSecurity/>")), true, {}},
        {"no Pass", scrambledText(QStringLiteral("<AlertSecurity><Password/></AlertSecurity>")), true, {}},
        {"the first password",
         scrambledText(QStringLiteral("<AlertSecurity><Other Pass=\"x\"/><Password Pass=\"one\"/>"
                                      "<Password Pass=\"two\"/></AlertSecurity>")),
         true, QStringLiteral("one")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString password;
        EXPECT_EQ(unpackAlertSecurity(c.bytes, password), c.ok);
        // After a refusal the password's content is left unjudged.
        if (c.ok) {
            EXPECT_EQ(password, c.password);
        }
    }
}

// Gives the tests one simulated device with three amplifiers, builders for the requests' data, and
// a look into the files the sequences leave on the device.
class AlertFileTest : public SeqFixture {
protected:
    // The device at index 0 and amplifiers A, B and C at indexes 1 to 3,
    // with the files given on the device.
    void startWith(const QMap<QString, QByteArray>& files)
    {
        SimDeviceProfile profile = SimDeviceProfile::numbered(0, loopback(10));
        profile.files = files;
        startSimulated(profile);
        // A fatal assertion inside startSimulated leaves only that function, so the failure has to
        // be asked for here before device is used.
        if (HasFatalFailure())
            return;
        // Drops what starting the device reported, so that results() holds only what the tests'
        // own requests bring.
        doc.notes.clear();
        // The index ties a key to its folder: kAmpA at 1 owns the files under AMP01, kAmpB those
        // under AMP02.
        device->registerUnit(1, kAmpA, DevExistInfo());
        device->registerUnit(2, kAmpB, DevExistInfo());
        device->registerUnit(3, kAmpC, DevExistInfo());
        use<DevSeqCheckAlert>(DevSeqCheckAlert::kRequestCode);
        use<DevSeqSetAlertPassword>(DevSeqSetAlertPassword::kRequestCode);
        use<DevSeqGetAlert>(DevSeqGetAlert::kRequestCode);
    }

    // The keys are handled in the order given here, and every one is checked against the same
    // current password.
    static std::unique_ptr<DevSeqData> change(const QStringList& keys, const QString& current, const QString& next)
    {
        auto data = std::make_unique<DSDSetAlertPassword>();
        data->items = keys;
        data->currentPassword = current;
        data->newPassword = next;
        return data;
    }

    // Unlike a change, a check names a single amplifier.
    static std::unique_ptr<DevSeqData> check(const QString& key, const QString& entered)
    {
        auto data = std::make_unique<DSDChkAlert>();
        data->name = key;
        data->text = entered;
        return data;
    }

    // The password in the amplifier's security file; "(none)" without one.
    [[nodiscard]] QString storedPassword(int amp) const
    {
        const QByteArray bytes = sim.file(0, securityPath(amp));
        QString password = QStringLiteral("(none)");
        // A null array stands for no file. An amplifier with an empty password therefore gives an
        // empty string, which tests can tell from "(none)".
        if (!bytes.isNull()) {
            EXPECT_TRUE(unpackAlertSecurity(bytes, password));
        }
        return password;
    }

    // The path under which results for an amplifier arrive: the device's GUID, a slash, the
    // amplifier's key.
    [[nodiscard]] QString ampPath(const QString& key) const { return device->guidString() + QLatin1Char('/') + key; }
};

// One result per amplifier in the order they finish; only the amplifiers
// whose current password matched take the new one.
TEST_F(AlertFileTest, PasswordChangeReportsEachAmplifier)
{
    // Only amplifier B holds another password, and it sits in the middle, so the test also shows
    // that a mismatch does not stop the amplifiers after it.
    startWith({{securityPath(1), packed(QStringLiteral("old"))},
               {securityPath(2), packed(QStringLiteral("other"))},
               {securityPath(3), packed(QStringLiteral("old"))}});
    const GUID guid = request(DevSeqSetAlertPassword::kRequestCode,
                              change({kAmpA, kAmpB, kAmpC}, QStringLiteral("old"), QStringLiteral("new")));
    ASSERT_TRUE(settle());

    const QList<FakeDocument::Note> r = results();
    ASSERT_EQ(r.size(), 3);
    const struct {
        QString key;
        quint32 result;
        QString message;
    } expected[] = {{kAmpA, 0, QString()}, {kAmpB, 0x80000002, kMismatched}, {kAmpC, 0, QString()}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.at(i).path, ampPath(expected[i].key));
        EXPECT_EQ(r.at(i).result, expected[i].result);
        EXPECT_EQ(r.at(i).message, expected[i].message);
        EXPECT_EQ(r.at(i).guid, CommandGuid::SetAlertPassword);
    }
    // The results carry the command's fixed GUID, not the one that identifies this request.
    EXPECT_NE(r.at(0).guid, guid);
    EXPECT_EQ(storedPassword(1), QStringLiteral("new"));
    EXPECT_EQ(storedPassword(2), QStringLiteral("other"));
    EXPECT_EQ(storedPassword(3), QStringLiteral("new"));
    // Two writes for three amplifiers: B's file is never written, not even with its old content.
    EXPECT_EQ(requestsOf(0, 0x02, 0x01), 2);
    EXPECT_EQ(sim.deviations(), QStringList());
}

// The command's text carries both passwords; a "/" inside either travels
// escaped, and an empty current password leaves the text starting with "/".
TEST_F(AlertFileTest, PasswordsWithSlashesTravelThroughTheCommand)
{
    startWith({{securityPath(1), packed(QStringLiteral("a/b"))}});
    // The rows build on each other and must keep their order: the second expects the password the
    // first stored, the fourth that of the third. Only an unescaped slash separates the passwords,
    // so "a%2Fb/c%2fd%2F%25" splits into "a/b" and "c/d/%", with either case of the hex digits
    // accepted. Without a slash, as in "fresh", the whole text is the current password and the new
    // one is empty.
    const struct {
        const char* name;
        QString text;
        QString key;
        int amp;
        QString stored;
    } cases[] = {
        {"slashes in both", QStringLiteral("a%2Fb/c%2fd%2F%25"), kAmpA, 1, QStringLiteral("c/d/%")},
        {"back again", QStringLiteral("c%2Fd%2F%25/a%2Fb"), kAmpA, 1, QStringLiteral("a/b")},
        {"no current password", QStringLiteral("/fresh"), kAmpB, 2, QStringLiteral("fresh")},
        {"no new password", QStringLiteral("fresh"), kAmpB, 2, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        KXStrInfo path(c.text);
        // This test enters through the manager's command instead of request(), because the
        // splitting and unescaping of the text are what it examines.
        tagKXSTR item{toWideString(ampPath(c.key))};
        tagKXSTRS list{1, &item};
        ASSERT_TRUE(
            manager->setAlertPassword(CommandGuid::SetAlertPassword, path.record(), int(kxStrRecordSize), &list));
        // The item's string is task memory owned by the test, and is released once the command has
        // returned.
        CoTaskMemFree(item.str);
        device->runSequencer();
        ASSERT_TRUE(settle());
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(results().at(0).result, 0u);
        EXPECT_EQ(storedPassword(c.amp), c.stored);
    }
    EXPECT_EQ(sim.deviations(), QStringList());
}

// What each amplifier's file gives: no file passes an empty password only,
// a file of another kind or an unknown amplifier fails.
TEST_F(AlertFileTest, CheckAndChangeJudgeTheStoredPassword)
{
    startWith({{securityPath(1), packed(QStringLiteral("pw"))},
               {securityPath(3), scrambledText(QStringLiteral("<FileInfo><Password Pass=\"pw\"/></FileInfo>"))}});
    // A mismatch gives 0x80000000 from the check but 0x80000002 from the change, while a password
    // that cannot be acquired gives 0x80000000 from both. The rows share one device and run in
    // order: the passing change with an empty password leaves kAmpB a security file, so "x" is
    // then judged against that file's empty password.
    const struct {
        const char* name;
        QString key;
        QString entered;
        quint32 checkResult;
        QString checkMessage;
        quint32 changeResult;
    } cases[] = {
        {"matching", kAmpA, QStringLiteral("pw"), 0, QString(), 0},
        {"case differs", kAmpA, QStringLiteral("PW"), 0x80000000, kMismatched, 0x80000002},
        {"no file, empty", kAmpB, QString(), 0, QString(), 0},
        {"no file, entered", kAmpB, QStringLiteral("x"), 0x80000000, kMismatched, 0x80000002},
        {"another root", kAmpC, QStringLiteral("pw"), 0x80000000, kAcquireFailed, 0x80000000},
        {"unknown amplifier", kUnknownAmp, QString(), 0x80000000, kAcquireFailed, 0x80000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        request(DevSeqCheckAlert::kRequestCode, check(c.key, c.entered));
        ASSERT_TRUE(settle());
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(results().at(0).result, c.checkResult);
        EXPECT_EQ(results().at(0).message, c.checkMessage);
        EXPECT_EQ(results().at(0).guid, CommandGuid::CheckAlert);
        // The check's path is compared only for registered amplifiers; the change's result further
        // down must name the requested key even for the unknown one.
        if (c.key != kUnknownAmp) {
            EXPECT_EQ(results().at(0).path, ampPath(c.key));
        }

        // A change that passes writes the entered password back, so the
        // next case sees the same password; one that fails writes nothing.
        doc.notes.clear();
        const QString file = securityPath(device->indexOfKey(c.key));
        // Taken before the request, so that a failed change can be shown to have left the file
        // byte for byte as it was.
        const QByteArray before = sim.file(0, file);
        request(DevSeqSetAlertPassword::kRequestCode, change({c.key}, c.entered, c.entered));
        ASSERT_TRUE(settle());
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(results().at(0).result, c.changeResult);
        EXPECT_EQ(results().at(0).path, ampPath(c.key));
        if (c.changeResult == 0) {
            EXPECT_EQ(storedPassword(device->indexOfKey(c.key)), c.entered);
        } else {
            EXPECT_EQ(sim.file(0, file), before);
        }
    }
    EXPECT_EQ(sim.deviations(), QStringList());
}

// An abort while the first of three is written reports every amplifier not
// yet finished; the write's late answer changes nothing.
TEST_F(AlertFileTest, AbortReportsEveryUnfinishedAmplifier)
{
    // With no files on the device, the empty current password matches, so the first amplifier gets
    // as far as its write.
    startWith({});
    // The unanswered write keeps the sequence at the first amplifier until the abort arrives.
    sim.setReplyMode(0, 0x02, 0x01, SimReplyMode::Hold);
    const GUID guid =
        request(DevSeqSetAlertPassword::kRequestCode, change({kAmpA, kAmpB, kAmpC}, QString(), QStringLiteral("n")));
    // Waits until the device has received the write; an abort sent earlier would meet the sequence
    // in another step.
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(0, 0x02, 0x01) == 1; }));
    // The abort names its target by the request's GUID as text, which is why the GUID was kept.
    device->dispatch(0, 0, std::make_unique<DSDAbort>(guidToString(guid)), GUID{});
    device->runSequencer();
    // Normal mode comes back before the held answer is let go, so the late answer reaches a
    // sequence that has already been aborted.
    sim.setReplyMode(0, 0x02, 0x01, SimReplyMode::Normal);
    sim.releaseHeldReplies(0);
    ASSERT_TRUE(settle());

    const QList<FakeDocument::Note> r = results();
    ASSERT_EQ(r.size(), 3);
    const QString keys[] = {kAmpA, kAmpB, kAmpC};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.at(i).path, ampPath(keys[i]));
        // The amplifier being written is reported as aborted too, just like the two that had not
        // begun.
        EXPECT_EQ(r.at(i).result, 0x80000001u);
    }
    // One such request in all: the abort kept the sequence from going on to the second and third
    // amplifiers.
    EXPECT_EQ(requestsOf(0, 0x02, 0x00), 1);
    EXPECT_EQ(sim.deviations(), QStringList());
}

TEST_F(AlertFileTest, AlertSetupIsCopiedIntoTheProject)
{
    const QByteArray setup("\x01\x02setup\x00bytes", 13);
    startWith({{QStringLiteral("g:\\AMP02\\ALERT\\ALRT_SETUP.DAT"), setup}});
    const QString folder = dir.path() + QStringLiteral("/project/");
    // The copy's place is built from the device's GUID and the amplifier's key, not from the
    // numbered AMP02 folder used on the device.
    const QString copy = folder + QStringLiteral("Devs/") + device->guidString() + QLatin1Char('/') + kAmpB
                         + QStringLiteral("/Alert/ALRT_SETUP.DAT");
    auto get = [](const QString& key) {
        auto data = std::make_unique<DSDGetAlert>();
        data->name = key;
        return data;
    };

    // Without a setup folder nothing is stored.
    request(DevSeqGetAlert::kRequestCode, get(kAmpB));
    // No data folder is set yet, so this request fails although the device does hold the file.
    ASSERT_TRUE(settle());
    ASSERT_EQ(results().size(), 1);
    EXPECT_EQ(results().at(0).result, 0x80000000u);
    EXPECT_EQ(results().at(0).message, QStringLiteral("Faild"));

    // From here on the project has a place for the copy. The folder ends with a slash, as the
    // expected path is joined to it directly.
    doc.dataFolder = folder;
    const struct {
        const char* name;
        QString key;
        quint32 result;
    } cases[] = {
        {"the file", kAmpB, 0},
        {"no file on the device", kAmpC, 0x80000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        request(DevSeqGetAlert::kRequestCode, get(c.key));
        ASSERT_TRUE(settle());
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(results().at(0).result, c.result);
        EXPECT_EQ(results().at(0).path, ampPath(c.key));
        EXPECT_EQ(results().at(0).guid, CommandGuid::GetAlert);
    }
    // Read back only after both cases, so the failed request for kAmpC is also shown not to have
    // disturbed the copy made for kAmpB.
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), setup);
    // A file missing on the device must not leave an empty one in the project.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("Devs/") + device->guidString() + QLatin1Char('/') + kAmpC
                               + QStringLiteral("/Alert/ALRT_SETUP.DAT")));

    // An empty key starts nothing.
    doc.notes.clear();
    request(DevSeqGetAlert::kRequestCode, get(QString()));
    ASSERT_TRUE(settle());
    // Not even a failure is reported, as there is no amplifier whose path could carry it.
    EXPECT_TRUE(results().isEmpty());
    EXPECT_EQ(sim.deviations(), QStringList());
}

} // namespace alertfile
