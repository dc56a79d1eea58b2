// The current-state synchronisation against a simulated device with two
// units: the current-memory and recall-safe files moved in either direction,
// each progress and result posted under every requested unit, the sub-modes,
// and every failure ending through the units' return to normal mode.

#include "OnlineScenesFixture.h"

#include <DevSeqSyncCur.h>

namespace synccur {

// The amplifier keeps recall-safe files for both of its scene memories.
const char kSyncCurAmpDescription[] = R"(<Device>
  <Dev evtmax="0"/>
  <Mem id="1" storage="scn" safe="1"/>
  <Mem id="3" storage="scn" safe="1"/>
</Device>)";

const QString kSyncCurCardName = QStringLiteral("IO-CARD");

// One result as the document saw it, after checking that every requested
// unit got it alike.
struct SyncCurUnitPost {
    quint32 result = 0;
    quint32 progress = 0;
    QString message;
};

// The progress posts of the check, and of each transfer after it.
const QList<quint32> kSyncCurCheckProgress{16, 33, 50};
const QList<quint32> kSyncCurToUnitsProgress{16, 33, 50, 60, 70, 80, 90};
const QList<quint32> kSyncCurFromUnitsProgress{16, 33, 50, 62, 75, 87};

class SyncCurTest : public OnlineScenesTest {
protected:
    void SetUp() override
    {
        OnlineScenesTest::SetUp();
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("app/Devices/") + kAmpModel), kSyncCurAmpDescription));
    }

    // The device with the files given; the project's unit folders exist
    // and the main unit carries a card the project knows.
    void startSyncDevice(const QMap<QString, QByteArray>& deviceFiles)
    {
        startDevice(deviceFiles);
        use<DevSeqSyncCur>(RequestCode::SyncCurrent);
        makeMemoryFolders({QStringLiteral("17")});
        device->deviceOfKey(kMainKey)->cardName = kSyncCurCardName;
        online.cardTypes = {kSyncCurCardName};
        // The command also serves units that are online or monitored.
        doc.statuses.insert(unitPath(kMainKey), DevSeqOnline::kOnline);
        doc.statuses.insert(unitPath(kAmpKey), DevSeqOnline::kMonitor);
        doc.notes.clear();
    }

    // Every kind of difference:
    // - main unit: its memory-1 current file differs, its memory-3 current
    //   file and its card's file are only on the device, its memory-1
    //   recall-safe file (neither of the device's names) only in the project;
    // - amplifier: its memory-1 and memory-3 current files differ, its
    //   memory-1 recall-safe file is alike, its memory-3 recall-safe file is
    //   only on the device, and only under its current-state name.
    // A unit always holds its memories' current state.
    void startDiffering()
    {
        startSyncDevice({{QStringLiteral("CURRENT:\\0100\\CURRENT.PST"), "main-1-device"},
                         {QStringLiteral("CURRENT:\\0300\\CURRENT.PST"), "main-3-device"},
                         {QStringLiteral("CURRENT:\\1100\\CURRENT.PST"), "card-device"},
                         {QStringLiteral("CURRENT:\\0102\\CURRENT.PST"), "amp-1-device"},
                         {QStringLiteral("CURRENT:\\0302\\CURRENT.PST"), "amp-3-device"},
                         {QStringLiteral("g:\\AMP02\\SCENE\\AMPCTRL\\GLOBAL_SAFE.PST"), "amp-safe-1"},
                         {QStringLiteral("CURRENT:\\0302\\GLOBAL_SAFE.PST"), "amp-safe-3-device"}});
        ASSERT_TRUE(
            OnlineWire::writeScrambledLocalFile(localPath(kMainKey + QStringLiteral("/1/current")), "main-1-project"));
        ASSERT_TRUE(writeFile(localPath(kMainKey + QStringLiteral("/1/recallsafe")), "main-safe-1-project"));
        ASSERT_TRUE(
            OnlineWire::writeScrambledLocalFile(localPath(kAmpKey + QStringLiteral("/1/current")), "amp-1-project"));
        ASSERT_TRUE(writeFile(localPath(kAmpKey + QStringLiteral("/1/recallsafe")), "amp-safe-1"));
        ASSERT_TRUE(
            OnlineWire::writeScrambledLocalFile(localPath(kAmpKey + QStringLiteral("/3/current")), "amp-3-project"));
    }

    // Both sides hold the same current file of the main unit and nothing else.
    void startAlike()
    {
        startSyncDevice({{QStringLiteral("CURRENT:\\0100\\CURRENT.PST"), "main-1"}});
        ASSERT_TRUE(OnlineWire::writeScrambledLocalFile(localPath(kMainKey + QStringLiteral("/1/current")), "main-1"));
    }

    GUID syncCurrent(const QString& text, const QStringList& units, bool withText = true)
    {
        auto data = std::make_unique<DSDSyncCur>();
        data->paths = units;
        if (withText) {
            KXStrInfo path(text);
            data->path = HeldRecord<KXStrInfo>(*path.record());
        }
        return request(RequestCode::SyncCurrent, std::move(data));
    }

    // The results posted, each once under every unit, in the units' order,
    // with the same record and the current-state command's GUID.
    QList<SyncCurUnitPost> unitPosts(const QStringList& units) const
    {
        const QList<FakeDocument::Note> all = results();
        EXPECT_EQ(all.size() % units.size(), 0);
        QList<SyncCurUnitPost> posts;
        for (qsizetype i = 0; i + units.size() <= all.size(); i += units.size()) {
            const FakeDocument::Note& first = all.at(i);
            for (qsizetype u = 0; u < units.size(); ++u) {
                const FakeDocument::Note& n = all.at(i + u);
                EXPECT_EQ(n.path, unitPath(units.at(u)));
                EXPECT_EQ(n.guid, CommandGuid::SyncCurrent);
                EXPECT_EQ(n.result, first.result);
                EXPECT_EQ(n.progress, first.progress);
                EXPECT_EQ(n.message, first.message);
            }
            if (first.result == DevSeqBase::kInProgress) {
                EXPECT_EQ(first.message, QString());
            }
            posts.append({first.result, first.progress, first.message});
        }
        return posts;
    }

    static QList<quint32> progressOf(const QList<SyncCurUnitPost>& posts)
    {
        QList<quint32> progress;
        for (const SyncCurUnitPost& p : posts) {
            if (p.result == DevSeqBase::kInProgress)
                progress.append(p.progress);
        }
        return progress;
    }

    // The posts end with one final result at 100 after the progress given.
    void expectEnd(const QList<SyncCurUnitPost>& posts, const QList<quint32>& progress, quint32 result,
                   const QString& message)
    {
        EXPECT_EQ(progressOf(posts), progress);
        ASSERT_FALSE(posts.isEmpty());
        EXPECT_EQ(posts.size(), progress.size() + 1);
        EXPECT_EQ(posts.last().result, result);
        EXPECT_EQ(posts.last().message, message);
        EXPECT_EQ(posts.last().progress, 100u);
    }

    // Both units went into sync mode and were put back to normal at the end.
    // Towards the units, the first answer to normal mode asks the amplifier
    // again, which has not answered yet.
    void expectBackToNormal(bool askedAgain = false)
    {
        const int count = askedAgain ? 3 : 2;
        ASSERT_TRUE(sim.waitUntil([&] { return sent(0x00, 0x04).size() >= count; }));
        const QList<SimRequest> modes = sent(0x00, 0x04);
        ASSERT_EQ(modes.size(), count);
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(modes.at(i).record.blocks.size(), 2);
            EXPECT_EQ(modes.at(i).record.blocks.at(0).at(0).toU32(), 0u);
            EXPECT_EQ(modes.at(i).record.blocks.at(1).at(0).toU32(), kAmpIndex);
            EXPECT_EQ(modes.at(i).record.blocks.at(1).at(1).toU32(), i == 0 ? 1u : 0u);
        }
        if (askedAgain) {
            ASSERT_EQ(modes.at(2).record.blocks.size(), 1);
            EXPECT_EQ(modes.at(2).record.blocks.at(0).at(0).toU32(), kAmpIndex);
            EXPECT_EQ(modes.at(2).record.blocks.at(0).at(1).toU32(), 0u);
        }
        EXPECT_EQ(sim.syncMode(0, 0), 0);
        EXPECT_EQ(sim.syncMode(0, kAmpIndex), 0);
    }

    [[nodiscard]] int fileCommands() const
    {
        return int(sent(0x02, 0x00).size() + sent(0x02, 0x01).size() + sent(0x02, 0x02).size());
    }

    const QStringList m_both{kMainKey, kAmpKey};
};

struct SyncCurDirectionCase {
    const char* name;
    const char* request;
    bool toUnits;
};

// Sub-mode 0 and 1 compare and choose; 2 and 3 force the direction and
// still move only what differs.
const SyncCurDirectionCase kSyncCurDirectionCases[] = {
    {"ComparedToUnits", "x/0", true},    {"SingleItemToUnits", "x", true},  {"ForcedToUnits", "x/2", true},
    {"ComparedFromUnits", "x/1", false}, {"ForcedFromUnits", "x/3", false},
};

class SyncCurDirectionTest : public SyncCurTest, public ::testing::WithParamInterface<SyncCurDirectionCase> {};

TEST_P(SyncCurDirectionTest, MovesTheFilesThatDiffer)
{
    const SyncCurDirectionCase& c = GetParam();
    startDiffering();
    syncCurrent(QString::fromLatin1(c.request), m_both);
    ASSERT_TRUE(settle());

    const QList<SyncCurUnitPost> posts = unitPosts(m_both);
    expectEnd(posts, c.toUnits ? kSyncCurToUnitsProgress : kSyncCurFromUnitsProgress, DevSeqBase::kSucceeded,
              QString());
    expectBackToNormal(c.toUnits);

    // Only the current-memory, recall-safe and card files, all in one
    // command; the missing recall-safe files again under their current-state
    // names, one unit at a time.
    const QList<SimRequest> digests = sent(0x02, 0x04);
    ASSERT_EQ(digests.size(), 3);
    EXPECT_EQ(fileNames({digests.at(0)}),
              QStringList({"CURRENT:\\0100\\CURRENT.PST", "g:\\AMP00\\SCENE\\AMPCTRL\\GLOBAL_SAFE.PST",
                           "CURRENT:\\0300\\CURRENT.PST", "CURRENT:\\1100\\CURRENT.PST", "CURRENT:\\0102\\CURRENT.PST",
                           "g:\\AMP02\\SCENE\\AMPCTRL\\GLOBAL_SAFE.PST", "CURRENT:\\0302\\CURRENT.PST",
                           "g:\\AMP02\\SCENE\\AMPSGPR\\GLOBAL_SAFE.PST"}));
    EXPECT_EQ(fileNames(digests.mid(1)),
              QStringList({"CURRENT:\\0100\\GLOBAL_SAFE.PST", "CURRENT:\\0302\\GLOBAL_SAFE.PST"}));

    if (c.toUnits) {
        // What only the unit holds goes, except its current recall-safe file;
        // the project's files go to the units as they are, the project-only
        // recall-safe file under its scene-memory name.
        EXPECT_EQ(fileNames(sent(0x02, 0x02)),
                  QStringList({"CURRENT:\\0300\\CURRENT.PST", "CURRENT:\\1100\\CURRENT.PST"}));
        EXPECT_EQ(fileNames(sent(0x02, 0x01)),
                  QStringList({"CURRENT:\\0100\\CURRENT.PST", "g:\\AMP00\\SCENE\\AMPCTRL\\GLOBAL_SAFE.PST",
                               "CURRENT:\\0302\\CURRENT.PST", "CURRENT:\\0102\\CURRENT.PST"}));
        EXPECT_TRUE(sent(0x02, 0x00).isEmpty());
        EXPECT_EQ(sim.file(0, QStringLiteral("CURRENT:\\0100\\CURRENT.PST")), "main-1-project");
        EXPECT_EQ(sim.file(0, QStringLiteral("g:\\AMP00\\SCENE\\AMPCTRL\\GLOBAL_SAFE.PST")), "main-safe-1-project");
        EXPECT_EQ(sim.file(0, QStringLiteral("CURRENT:\\0302\\CURRENT.PST")), "amp-3-project");
        EXPECT_EQ(sim.file(0, QStringLiteral("CURRENT:\\0102\\CURRENT.PST")), "amp-1-project");
        EXPECT_TRUE(sim.file(0, QStringLiteral("CURRENT:\\0300\\CURRENT.PST")).isNull());
        EXPECT_TRUE(sim.file(0, QStringLiteral("CURRENT:\\1100\\CURRENT.PST")).isNull());
        EXPECT_EQ(sim.file(0, QStringLiteral("CURRENT:\\0302\\GLOBAL_SAFE.PST")), "amp-safe-3-device");
        // Each unit marked file-synchronised, one at a time.
        const QList<SimRequest> synced = sent(0x00, 0x05);
        ASSERT_EQ(synced.size(), 2);
        EXPECT_EQ(synced.at(0).record.blocks.at(0).at(0).toU32(), 0u);
        EXPECT_EQ(synced.at(1).record.blocks.at(0).at(0).toU32(), kAmpIndex);
        EXPECT_TRUE(online.recallMasks.isEmpty());
        EXPECT_EQ(scrambledFile(localPath(kAmpKey + QStringLiteral("/3/current"))), "amp-3-project");
    } else {
        // The units' files come in, scrambled for the current-state ones;
        // what only the project holds goes.
        EXPECT_EQ(fileNames(sent(0x02, 0x00)),
                  QStringList({"CURRENT:\\0300\\CURRENT.PST", "CURRENT:\\0100\\CURRENT.PST",
                               "CURRENT:\\1100\\CURRENT.PST", "CURRENT:\\0302\\CURRENT.PST",
                               "CURRENT:\\0102\\CURRENT.PST", "CURRENT:\\0302\\GLOBAL_SAFE.PST"}));
        EXPECT_TRUE(sent(0x02, 0x01).isEmpty());
        EXPECT_TRUE(sent(0x02, 0x02).isEmpty());
        EXPECT_TRUE(sent(0x00, 0x05).isEmpty());
        EXPECT_EQ(scrambledFile(localPath(kMainKey + QStringLiteral("/3/current"))), "main-3-device");
        EXPECT_EQ(scrambledFile(localPath(kMainKey + QStringLiteral("/1/current"))), "main-1-device");
        EXPECT_EQ(scrambledFile(localPath(kMainKey + QStringLiteral("/17/current"))), "card-device");
        EXPECT_EQ(scrambledFile(localPath(kAmpKey + QStringLiteral("/1/current"))), "amp-1-device");
        QFile safe(localPath(kAmpKey + QStringLiteral("/3/recallsafe")));
        ASSERT_TRUE(safe.open(QIODevice::ReadOnly));
        EXPECT_EQ(safe.readAll(), "amp-safe-3-device");
        EXPECT_FALSE(QFile::exists(localPath(kMainKey + QStringLiteral("/1/recallsafe"))));
        EXPECT_EQ(scrambledFile(localPath(kAmpKey + QStringLiteral("/3/current"))), "amp-3-device");
        EXPECT_EQ(online.recallMasks, (QMap<QString, quint32>{{unitPath(kMainKey), 1u}, {unitPath(kAmpKey), 3u}}));
    }

    // Both units marked as being synchronised; their status stays.
    ASSERT_EQ(online.writes.size(), 2);
    EXPECT_EQ(online.writes.at(0).path, unitPath(kMainKey));
    EXPECT_EQ(online.writes.at(1).path, unitPath(kAmpKey));
    EXPECT_EQ(online.writes.at(1).value, 15u);
    EXPECT_TRUE(doc.notesOf(TransGuid::DeviceStatus).isEmpty());
    EXPECT_EQ(statusOf(kMainKey), DevSeqOnline::kOnline);
    EXPECT_EQ(statusOf(kAmpKey), DevSeqOnline::kMonitor);
    EXPECT_TRUE(sim.deviations().isEmpty()) << qPrintable(sim.deviations().join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(SyncCur, SyncCurDirectionTest, ::testing::ValuesIn(kSyncCurDirectionCases),
                         [](const ::testing::TestParamInfo<SyncCurDirectionCase>& info) {
                             return std::string(info.param.name);
                         });

struct SyncCurSubModeCase {
    const char* name;
    const char* request;
    bool differing;
    bool marksRefused;
    // Empty with no post at all.
    QList<quint32> progress;
    quint32 result;
    const char* message;
};

const SyncCurSubModeCase kSyncCurSubModeCases[] = {
    {"SubMode4DoesNothing", "x/4", true, false, {}, 0, ""},
    {"SubMode5WithADifferenceCloses", "x/5", true, false, kSyncCurCheckProgress, DevSeqBase::kFailed,
     "Internal error. (translator 0x80010303)"},
    {"SubMode5AlikeReadsNothing", "x/5", false, false, kSyncCurFromUnitsProgress, DevSeqBase::kSucceeded, ""},
    {"AlikeReadsNothing", "x/0", false, false, kSyncCurFromUnitsProgress, DevSeqBase::kSucceeded, ""},
    {"AlikeForcedToUnitsWritesNothing", "x/2", false, false, kSyncCurToUnitsProgress, DevSeqBase::kSucceeded, ""},
    {"MarksRefusedClose", "x/0", true, true, kSyncCurCheckProgress, DevSeqBase::kFailed,
     "Internal error. (translator 0x80010303)"},
};

class SyncCurSubModeTest : public SyncCurTest, public ::testing::WithParamInterface<SyncCurSubModeCase> {};

TEST_P(SyncCurSubModeTest, MovesNothing)
{
    const SyncCurSubModeCase& c = GetParam();
    if (c.differing)
        startDiffering();
    else
        startAlike();
    online.failMarks = c.marksRefused;
    syncCurrent(QString::fromLatin1(c.request), m_both);
    ASSERT_TRUE(settle());

    const QList<SyncCurUnitPost> posts = unitPosts(m_both);
    if (c.progress.isEmpty()) {
        EXPECT_TRUE(posts.isEmpty());
        EXPECT_EQ(syncCommands(), 0);
    } else {
        expectEnd(posts, c.progress, c.result, QString::fromLatin1(c.message));
        expectBackToNormal(c.progress == kSyncCurToUnitsProgress);
    }
    EXPECT_EQ(fileCommands(), 0);
    EXPECT_TRUE(online.recallMasks.isEmpty());
    EXPECT_EQ(scrambledFile(localPath(kMainKey + QStringLiteral("/1/current"))),
              c.differing ? "main-1-project" : "main-1");
}

INSTANTIATE_TEST_SUITE_P(SyncCur, SyncCurSubModeTest, ::testing::ValuesIn(kSyncCurSubModeCases),
                         [](const ::testing::TestParamInfo<SyncCurSubModeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SyncCurTest, AFailedStartPostsItsFailureToEveryUnit)
{
    struct StartCase {
        const char* name;
        bool withDataFolder;
        bool withText;
    };
    const StartCase cases[] = {{"NoDataFolder", false, true}, {"NoRequestText", true, false}};
    startAlike();
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        online.dataFolder = c.withDataFolder ? dir.filePath(QStringLiteral("data")) + QLatin1Char('/') : QString();
        syncCurrent(QStringLiteral("x/0"), m_both, c.withText);
        ASSERT_TRUE(settle());
        const QList<SyncCurUnitPost> posts = unitPosts(m_both);
        ASSERT_EQ(posts.size(), 1);
        EXPECT_EQ(posts.at(0).result, DevSeqBase::kFailed);
        EXPECT_EQ(posts.at(0).message, QStringLiteral("Internal error. (translator 0x80000001)"));
        EXPECT_EQ(posts.at(0).progress, 100u);
    }
    EXPECT_EQ(syncCommands(), 0);
}

// A unit that gives no current state of a memory the project holds fails
// for the units, naming the file, and the project keeps its copy: taking
// "nothing" from the unit would drop the project's values without a word.
TEST_F(SyncCurTest, AUnitWithoutItsCurrentStateFailsAndTheProjectKeepsItsCopy)
{
    startSyncDevice({{QStringLiteral("CURRENT:\\0102\\CURRENT.PST"), "amp-1-device"}});
    ASSERT_TRUE(
        OnlineWire::writeScrambledLocalFile(localPath(kAmpKey + QStringLiteral("/3/current")), "amp-3-project"));
    const QStringList amp{kAmpKey};
    syncCurrent(QStringLiteral("x/1"), amp);
    ASSERT_TRUE(settle());
    expectEnd(unitPosts(amp), {16, 33, 50, 62}, DevSeqBase::kFailed,
              QStringLiteral("The device holds no current state \"CURRENT:\\0302\\CURRENT.PST\" to read."));
    EXPECT_TRUE(sent(0x02, 0x00).isEmpty());
    EXPECT_EQ(scrambledFile(localPath(kAmpKey + QStringLiteral("/3/current"))), "amp-3-project");
    EXPECT_EQ(sim.syncMode(0, kAmpIndex), 0);
}

// A digest refusal of one of the amplifier's files; the device holds the
// other recall-safe file under its scene-memory name, so that only the
// refused kind is asked for on its own.
struct SyncCurRefusalCase {
    const char* name;
    const char* refused;
    const char* kept;
    bool secondRequest;
};

const SyncCurRefusalCase kSyncCurRefusalCases[] = {
    {"CurrentFile", "CURRENT:\\0102\\CURRENT.PST", "g:\\AMP02\\SCENE\\AMPCTRL\\GLOBAL_SAFE.PST", false},
    {"CurrentRecallSafeOfMemory3", "CURRENT:\\0302\\GLOBAL_SAFE.PST", "g:\\AMP02\\SCENE\\AMPCTRL\\GLOBAL_SAFE.PST",
     true},
    {"CurrentRecallSafeOfMemory1", "CURRENT:\\0102\\GLOBAL_SAFE.PST", "g:\\AMP02\\SCENE\\AMPSGPR\\GLOBAL_SAFE.PST",
     true},
};

class SyncCurRefusalTest : public SyncCurTest, public ::testing::WithParamInterface<SyncCurRefusalCase> {};

TEST_P(SyncCurRefusalTest, FailsTheStep)
{
    const SyncCurRefusalCase& c = GetParam();
    startSyncDevice({{QString::fromLatin1(c.kept), "kept"}});
    const QList<SimBlock> refusal{{SimParam::u32(0x80000000), SimParam::text(QString::fromLatin1(c.refused)),
                                   SimParam::u32(0), SimParam::blob({})}};
    const QStringList amp{kAmpKey};
    if (c.secondRequest) {
        // The first command's own answers ask for the refused file.
        sim.setReplyMode(0, 0x02, 0x04, SimReplyMode::Hold);
        syncCurrent(QStringLiteral("x/0"), amp);
        ASSERT_TRUE(pumpUntil([&] { return sent(0x02, 0x04).size() == 1; }));
        sim.setReplyMode(0, 0x02, 0x04, SimReplyMode::Normal);
        sim.setReplyBlocks(0, 0x02, 0x04, refusal);
        sim.releaseHeldReplies(0);
    } else {
        sim.setReplyBlocks(0, 0x02, 0x04, refusal);
        syncCurrent(QStringLiteral("x/0"), amp);
    }
    ASSERT_TRUE(settle());
    expectEnd(unitPosts(amp), {16, 33}, DevSeqBase::kFailed, error(1, 2, 2));
    EXPECT_EQ(sent(0x02, 0x04).size(), c.secondRequest ? 2 : 1);
    EXPECT_EQ(sent(0x00, 0x04).size(), 2);
    EXPECT_EQ(sim.syncMode(0, kAmpIndex), 0);
}

INSTANTIATE_TEST_SUITE_P(SyncCur, SyncCurRefusalTest, ::testing::ValuesIn(kSyncCurRefusalCases),
                         [](const ::testing::TestParamInfo<SyncCurRefusalCase>& info) {
                             return std::string(info.param.name);
                         });

// The digests never come: the request times out, or the user aborts.
struct SyncCurInterruptionCase {
    const char* name;
    bool abort;
    quint32 result;
    const char* message;
};

const SyncCurInterruptionCase kSyncCurInterruptionCases[] = {
    {"TimeOut", false, DevSeqBase::kFailed, "Internal error. (translator 0x80010202)"},
    {"Abort", true, DevSeqBase::kAborted, "Processing was aborted."},
};

class SyncCurInterruptionTest : public SyncCurTest, public ::testing::WithParamInterface<SyncCurInterruptionCase> {};

TEST_P(SyncCurInterruptionTest, PutsTheUnitsBackBeforeTheResult)
{
    const SyncCurInterruptionCase& c = GetParam();
    startDiffering();
    sim.setReplyMode(0, 0x02, 0x04, c.abort ? SimReplyMode::Hold : SimReplyMode::Silent);
    const GUID guid = syncCurrent(QStringLiteral("x/0"), m_both);
    ASSERT_TRUE(pumpUntil([&] { return sent(0x02, 0x04).size() == 1; }));
    if (c.abort) {
        device->dispatch(0, 0, std::make_unique<DSDAbort>(guidToString(guid)), GUID{});
        device->runSequencer();
    } else {
        // File commands wait longer than the others.
        tick(DeviceInterface::kFileTimeoutTicks);
    }
    ASSERT_TRUE(settle());
    expectEnd(unitPosts(m_both), {16, 33}, c.result, QString::fromLatin1(c.message));
    expectBackToNormal();
    EXPECT_EQ(fileCommands(), 0);
    EXPECT_TRUE(online.writes.isEmpty());
    EXPECT_EQ(statusOf(kMainKey), DevSeqOnline::kOnline);
    EXPECT_EQ(statusOf(kAmpKey), DevSeqOnline::kMonitor);
}

INSTANTIATE_TEST_SUITE_P(SyncCur, SyncCurInterruptionTest, ::testing::ValuesIn(kSyncCurInterruptionCases),
                         [](const ::testing::TestParamInfo<SyncCurInterruptionCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace synccur
