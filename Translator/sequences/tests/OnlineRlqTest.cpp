// The RLQ series' synchronisation against a simulated RLQ device with two
// units (the device itself and one amplifier), both Offline: its progress in
// both directions, the direction each difference and sub-mode leads to, the
// input select and Dante preference writes, the selective-store elements of
// every memory with the refusals the series tolerates, the current data of
// the setup memories and their recall flags, the channel setting spread
// after a transfer from the devices, and the endings through the closing
// state.

#include "OnlineRlqFixture.h"

// ---- both directions ------------------------------------------------------------------------

namespace rlqseq {

struct RlqTransferCase {
    const char* name;
    const char* request;
    bool fromDevices;
    QList<quint32> modes;
};

const RlqTransferCase kRlqTransferCases[] = {
    // The units still pending after the first answer to the normal mode are
    // asked again.
    {"ToDevices", "3/2", false, {1, 0, 0}},
    {"FromDevices", "3/3", true, {1, 2, 0}},
};

} // namespace rlqseq

class OnlineRlqTransferTest : public OnlineRlqTest, public ::testing::WithParamInterface<RlqTransferCase> {};

TEST_P(OnlineRlqTransferTest, EndsOnlineWithEveryStepsProgress)
{
    const RlqTransferCase& c = GetParam();
    startRlqDevice();
    // The Dante preference is never compared: the project's goes out either way.
    online.numbers.insert(kMainKey + QStringLiteral("/0/") + QLatin1String(kRlqDantePrefId), 3);
    sim.setParameterValue(0, simAddress(0x0000, kRlqDantePrefId), 0x0104, QByteArray::fromHex("00000001"));

    const FakeDocument::Note last = runRlq(QString::fromLatin1(c.request));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();
    EXPECT_EQ(last.progress, 100u);
    EXPECT_EQ(last.guid, CommandGuid::GoOnline);
    EXPECT_EQ(progress(), kRlqProgress);
    int finals = 0;
    for (const FakeDocument::Note& n : results()) {
        finals += n.result != DevSeqBase::kInProgress ? 1 : 0;
        if (n.result == DevSeqBase::kInProgress) {
            EXPECT_EQ(n.message, QStringLiteral("Synchronizing"));
        }
    }
    EXPECT_EQ(finals, 1);
    EXPECT_EQ(statusOf(kMainKey), 3u);
    EXPECT_EQ(statusOf(kAmpKey), 3u);
    EXPECT_EQ(syncModes(), c.modes);
    EXPECT_EQ(sim.syncMode(0, kAmpIndex), 0);

    // Both units were marked as being synchronised before the decision.
    ASSERT_EQ(online.writes.size(), 2);
    for (const OnlineDocument::Write& w : online.writes)
        EXPECT_EQ(w.value, 15u);

    EXPECT_EQ(settingWrites(kRlqDantePrefId), 1);
    EXPECT_EQ(sim.parameterValue(0, simAddress(0x0000, kRlqDantePrefId)),
              qMakePair(quint16(0x0104), QByteArray::fromHex("00000003")));
    // Nothing set for the spread: it writes nothing.
    EXPECT_TRUE(parameterWrites.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(OnlineRlq, OnlineRlqTransferTest, ::testing::ValuesIn(kRlqTransferCases),
                         [](const ::testing::TestParamInfo<RlqTransferCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- direction ------------------------------------------------------------------------------

namespace rlqseq {

// InputSelectOfTwoBytes holds the project's value as the device's two-byte
// form, most significant byte first: no difference.
enum class RlqDifference { None, Label, Id, AmpLabel, InputSelect, InputSelectOfTwoBytes };

struct RlqDirectionCase {
    const char* name;
    const char* request;
    RlqDifference difference;
    // The transfer chosen (2 or 3), or 0 for a closing check with message.
    int state;
    int inputSelectWrites;
    const char* message;
};

const RlqDirectionCase kRlqDirectionCases[] = {
    {"SameSubMode0", "3/0", RlqDifference::None, 3, 0, nullptr},
    {"SameSubMode1", "3/1", RlqDifference::None, 3, 0, nullptr},
    // A forced direction writes the input select read, equal or not.
    {"SameForcedToDevices", "3/2", RlqDifference::None, 2, 1, nullptr},
    {"SameForcedFromDevices", "3/3", RlqDifference::None, 3, 0, nullptr},
    {"LabelSubMode0", "3/0", RlqDifference::Label, 2, 0, nullptr},
    {"LabelSubMode1", "3/1", RlqDifference::Label, 3, 0, nullptr},
    {"IdSubMode0", "3/0", RlqDifference::Id, 2, 0, nullptr},
    {"AmpLabelSubMode0", "3/0", RlqDifference::AmpLabel, 2, 0, nullptr},
    {"AmpLabelSubMode1", "3/1", RlqDifference::AmpLabel, 3, 0, nullptr},
    {"InputSelectSubMode0", "3/0", RlqDifference::InputSelect, 2, 1, nullptr},
    {"InputSelectSubMode1", "3/1", RlqDifference::InputSelect, 3, 0, nullptr},
    {"InputSelectOfTwoBytesSubMode0", "3/0", RlqDifference::InputSelectOfTwoBytes, 3, 0, nullptr},
    {"LabelForcedFromDevices", "3/3", RlqDifference::Label, 3, 0, nullptr},
    {"SubMode5Same", "3/5", RlqDifference::None, 3, 0, nullptr},
    {"SubMode5WithADifference", "3/5", RlqDifference::Label, 0, 0, "Internal error. (translator 0x80010503)"},
};

} // namespace rlqseq

class OnlineRlqDirectionTest : public OnlineRlqTest, public ::testing::WithParamInterface<RlqDirectionCase> {};

TEST_P(OnlineRlqDirectionTest, LeadsTheRightWay)
{
    const RlqDirectionCase& c = GetParam();
    startRlqDevice();
    const QString inputSelect = kMainKey + QStringLiteral("/0/") + QLatin1String(kRlqInputSelectId);
    online.numbers.insert(inputSelect, 2);
    sim.setParameterValue(0, simAddress(0x0000, kRlqInputSelectId), 0x0104,
                          QByteArray::fromHex(c.difference == RlqDifference::InputSelect ? "00000005" : "00000002"));
    if (c.difference == RlqDifference::InputSelectOfTwoBytes) {
        online.numbers.insert(inputSelect, 258);
        sim.setParameterValue(0, simAddress(0x0000, kRlqInputSelectId), 0x0102, QByteArray("\x01\x02", 2));
    }
    const QString projectLabel = doc.devices.at(0).label;
    if (c.difference == RlqDifference::Label)
        doc.devices[0].label = QStringLiteral("Another");
    if (c.difference == RlqDifference::Id)
        doc.devices[0].no = 9;
    if (c.difference == RlqDifference::AmpLabel)
        online.ampLabels.insert(kAmpKey, QStringLiteral("Other"));

    const FakeDocument::Note last = runRlq(QString::fromLatin1(c.request));
    EXPECT_EQ(sim.syncMode(0, kAmpIndex), 0);
    if (!c.state) {
        EXPECT_EQ(last.result, DevSeqBase::kFailed);
        EXPECT_EQ(last.message, QString::fromLatin1(c.message));
        EXPECT_EQ(progress(), kRlqProgress.mid(0, 5));
        EXPECT_EQ(syncModes(), QList<quint32>({1, 0}));
        return;
    }
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();
    // Only the transfer from the devices puts them into resync mode.
    EXPECT_EQ(syncModes().contains(2), c.state == 3);
    EXPECT_EQ(settingWrites(kRlqInputSelectId), c.inputSelectWrites);
    // A sub-mode that names no side moves no element.
    EXPECT_EQ(elementRequests().isEmpty(), QLatin1String(c.request) == QLatin1String("3/5"));
    if (c.inputSelectWrites) {
        EXPECT_EQ(sim.parameterValue(0, simAddress(0x0000, kRlqInputSelectId)).second, QByteArray::fromHex("00000002"));
    }
    if (c.difference == RlqDifference::Label) {
        // The label goes to the side that loses.
        EXPECT_EQ(settingWrites(kRlqLabelId), c.state == 2 ? 1 : 0);
        if (c.state == 2) {
            EXPECT_EQ(sim.parameterValue(0, simAddress(0x0000, kRlqLabelId)).second,
                      textBytes(QStringLiteral("Another")));
        } else {
            EXPECT_EQ(doc.devices.at(0).label, projectLabel);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OnlineRlq, OnlineRlqDirectionTest, ::testing::ValuesIn(kRlqDirectionCases),
                         [](const ::testing::TestParamInfo<RlqDirectionCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- selective-store elements ---------------------------------------------------------------

class OnlineRlqElementTest : public OnlineRlqTest, public ::testing::WithParamInterface<RlqTransferCase> {};

TEST_P(OnlineRlqElementTest, MovesTheElementsOfEveryMemoryInTheDirectionsOrder)
{
    const RlqTransferCase& c = GetParam();
    startRlqDevice();
    const FakeDocument::Note last = runRlq(QString::fromLatin1(c.request));
    ASSERT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();

    const QStringList writes = c.fromDevices ? kRlqDevicesWinWrites : kRlqProjectWinsWrites;
    const QStringList reads = c.fromDevices ? kRlqDevicesWinReads : kRlqProjectWinsReads;
    // Unit by unit, memory by memory; writes first towards the devices,
    // reads first from them.
    QStringList setRequests;
    QStringList getRequests;
    QMap<QString, QByteArray> posted;
    for (const QString& key : {kMainKey, kAmpKey}) {
        for (const QString& element : writes) {
            const QStringList parts = element.split(QLatin1Char('/'));
            const quint16 unit = unitOf(key, quint16(parts.at(0).toUInt()));
            setRequests.append(
                QStringLiteral("set %1 %2/%3").arg(unit, 4, 16, QLatin1Char('0')).arg(parts.at(1), parts.at(2)));
            EXPECT_EQ(devicePreset(unit, parts.at(1).toUInt(), quint16(parts.at(2).toUInt())),
                      projectPreset(key, element));
        }
        for (const QString& element : reads) {
            const QStringList parts = element.split(QLatin1Char('/'));
            const quint16 unit = unitOf(key, quint16(parts.at(0).toUInt()));
            getRequests.append(
                QStringLiteral("get %1 %2/%3").arg(unit, 4, 16, QLatin1Char('0')).arg(parts.at(1), parts.at(2)));
            posted.insert(unitPath(key) + QLatin1Char('/') + element + QStringLiteral("/0/0"),
                          devicePresetText(key, element));
        }
    }
    EXPECT_EQ(elementRequests(), c.fromDevices ? getRequests + setRequests : setRequests + getRequests);
    EXPECT_EQ(online.postedElements, posted);
}

INSTANTIATE_TEST_SUITE_P(OnlineRlq, OnlineRlqElementTest, ::testing::ValuesIn(kRlqTransferCases),
                         [](const ::testing::TestParamInfo<RlqTransferCase>& info) {
                             return std::string(info.param.name);
                         });

namespace rlqseq {

struct RlqRefusalCase {
    const char* name;
    const char* request;
    const char* unitKey; // "main" or "amp"
    quint16 memory;      // the description's memory, the unit address's high byte
    quint32 presetMemory;
    quint16 element;
    // Empty when the refusal is taken as an answer.
    const char* message;
    // The presets read into the project by the end.
    int posted;
};

const RlqRefusalCase kRlqRefusalCases[] = {
    {"ReadOf0_1_16", "3/2", "main", 0, 1, 16, "", 3},
    {"ReadOf0_1_15", "3/2", "main", 0, 1, 15, "Internal error. (translator 0x80020702)", 0},
    {"WriteOf0_1_17", "3/2", "amp", 0, 1, 17, "", 4},
    {"WriteOf2_1_10", "3/2", "amp", 2, 1, 10, "", 4},
    {"WriteOf3_7_1", "3/2", "amp", 3, 7, 1, "Internal error. (translator 0x80020602)", 0},
    {"ReadOf2_1_11", "3/3", "main", 2, 1, 11, "", 3},
    {"ReadOf3_7_2", "3/3", "main", 3, 7, 2, "Internal error. (translator 0x80030602)", 0},
    {"WriteOf2_1_12", "3/3", "amp", 2, 1, 12, "Internal error. (translator 0x80030702)", 4},
};

} // namespace rlqseq

class OnlineRlqRefusalTest : public OnlineRlqTest, public ::testing::WithParamInterface<RlqRefusalCase> {};

TEST_P(OnlineRlqRefusalTest, ToleratesOnlyTheSeriesOwnRefusals)
{
    const RlqRefusalCase& c = GetParam();
    startRlqDevice();
    const QString key = QLatin1String(c.unitKey) == QLatin1String("main") ? kMainKey : kAmpKey;
    refuseElement(unitOf(key, c.memory), c.presetMemory, c.element);
    const FakeDocument::Note last = runRlq(QString::fromLatin1(c.request));
    const QString refused =
        unitPath(key) + QStringLiteral("/%1/%2/%3/0/0").arg(c.memory).arg(c.presetMemory).arg(c.element);
    EXPECT_FALSE(online.postedElements.contains(refused));
    // A failed read step leaves out what it had read before the refusal.
    EXPECT_EQ(online.postedElements.size(), c.posted);
    if (!*c.message) {
        EXPECT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();
        return;
    }
    EXPECT_EQ(last.result, DevSeqBase::kFailed);
    EXPECT_EQ(last.message, QString::fromLatin1(c.message));
    EXPECT_EQ(syncModes().last(), 0u);
    EXPECT_EQ(statusOf(kAmpKey), 1u);
}

INSTANTIATE_TEST_SUITE_P(OnlineRlq, OnlineRlqRefusalTest, ::testing::ValuesIn(kRlqRefusalCases),
                         [](const ::testing::TestParamInfo<RlqRefusalCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- setup files ----------------------------------------------------------------------------

TEST_P(OnlineRlqTransferTest, ReadsTheDifferingSetupFilesAndPostsTheirRecallFlags)
{
    const RlqTransferCase& c = GetParam();
    const QByteArray mainSetup("main device setup");
    const QByteArray mainControl("main amp control");
    const QByteArray ampControl("amp amp control");
    // The amplifier has no device setup file.
    startRlqDevice({{QStringLiteral("CURRENT:\\0000\\CURRENT.PST"), mainSetup},
                    {QStringLiteral("CURRENT:\\0200\\CURRENT.PST"), mainControl},
                    {QStringLiteral("CURRENT:\\0202\\CURRENT.PST"), ampControl}});
    // The project holds an older main setup, the main amp control as the
    // device does, and no amp control of the amplifier.
    ASSERT_TRUE(OnlineWire::writeScrambledLocalFile(localPath(kMainKey + QStringLiteral("/0/current")), "old"));
    ASSERT_TRUE(OnlineWire::writeScrambledLocalFile(localPath(kMainKey + QStringLiteral("/2/current")), mainControl));

    FakeDocument::Note last = runRlq(QString::fromLatin1(c.request));
    ASSERT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();

    // Every setup memory of both units in one digest command; then only the
    // files that differ or are missing are read, whatever the direction.
    const QList<SimRequest> digests = sent(0x02, 0x04);
    ASSERT_EQ(digests.size(), 1);
    QStringList names;
    for (const SimBlock& block : digests.at(0).record.blocks)
        names.append(block.at(0).toText());
    EXPECT_EQ(names, QStringList({"CURRENT:\\0000\\CURRENT.PST", "CURRENT:\\0200\\CURRENT.PST",
                                  "CURRENT:\\0002\\CURRENT.PST", "CURRENT:\\0202\\CURRENT.PST"}));
    QStringList reads;
    for (const SimRequest& r : sent(0x02, 0x00))
        reads.append(r.record.blocks.at(0).at(0).toText());
    EXPECT_EQ(reads, QStringList({"CURRENT:\\0000\\CURRENT.PST", "CURRENT:\\0202\\CURRENT.PST"}));

    QByteArray plain;
    ASSERT_TRUE(OnlineWire::readScrambledLocalFile(localPath(kMainKey + QStringLiteral("/0/current")), plain));
    EXPECT_EQ(plain, mainSetup);
    ASSERT_TRUE(OnlineWire::readScrambledLocalFile(localPath(kAmpKey + QStringLiteral("/2/current")), plain));
    EXPECT_EQ(plain, ampControl);
    EXPECT_FALSE(QFile::exists(localPath(kAmpKey + QStringLiteral("/0/current"))));
    const QMap<QString, quint32> flags{{unitPath(kMainKey), 1}, {unitPath(kAmpKey), 1}};
    EXPECT_EQ(online.recallMasks, flags);

    // Once the project holds what the devices hold, nothing is read and
    // nothing recalled.
    online.recallMasks.clear();
    setStatuses(1);
    last = runRlq(QString::fromLatin1(c.request));
    ASSERT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();
    EXPECT_EQ(sent(0x02, 0x04).size(), 2);
    EXPECT_EQ(sent(0x02, 0x00).size(), 2);
    EXPECT_TRUE(online.recallMasks.isEmpty());
}

// ---- the channel setting spread -------------------------------------------------------------

namespace rlqseq {

struct RlqSpreadCase {
    const char* name;
    const char* model;
    // The project's amplifier setting; -1 for none (its read fails).
    int value;
    int channels;
};

const RlqSpreadCase kRlqSpreadCases[] = {
    {"Value0FourChannels", "RLQ4A", 0, 4}, {"Value1TwoChannels", "RLQ2", 1, 2}, {"Value2", "RLQ4", 2, 0},
    {"NoDigitModel", "RLQ-4", 1, 0},       {"NoSetting", "RLQ4", -1, 0},
};

} // namespace rlqseq

class OnlineRlqSpreadTest : public OnlineRlqTest, public ::testing::WithParamInterface<RlqSpreadCase> {};

TEST_P(OnlineRlqSpreadTest, CopiesTheAmplifierSettingToEveryChannelAfterTheFinalResult)
{
    const RlqSpreadCase& c = GetParam();
    startRlqDevice();
    for (const QString& key : {kMainKey, kAmpKey}) {
        ampModels.insert(key, QString::fromLatin1(c.model));
        if (c.value >= 0)
            channelSettings.insert(key + QStringLiteral("/2/1/7/0/0/0/0"), qint16(c.value));
    }
    const FakeDocument::Note last = runRlq(QStringLiteral("3/3"));
    ASSERT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();

    QStringList expected;
    QStringList written;
    for (const QString& key : {kMainKey, kAmpKey}) {
        for (int channel = 0; channel < c.channels; ++channel)
            expected.append(key + QStringLiteral("/2/1/11/%1/0/0/0 = %2").arg(channel).arg(c.value));
    }
    for (const RlqParameterWrite& w : parameterWrites) {
        written.append(QStringLiteral("%1 = %2").arg(w.path).arg(w.value));
        EXPECT_EQ(w.type, KXPrmType::Int16);
        // The final result came first.
        EXPECT_EQ(w.finals, 1);
    }
    EXPECT_EQ(written, expected);

    // The device gets one unanswered command per channel and takes each.
    QList<SimRequest> spread;
    const auto spreadSent = [&] {
        spread.clear();
        for (const SimRequest& r : sent(0x01, 0x00)) {
            if (r.record.command == 0x0000)
                spread.append(r);
        }
        return spread.size() == expected.size();
    };
    ASSERT_TRUE(pumpUntil(spreadSent)) << spread.size();
    int i = 0;
    for (const QString& key : {kMainKey, kAmpKey}) {
        for (int channel = 0; channel < c.channels; ++channel, ++i) {
            const SimBlock& b = spread.at(i).record.blocks.at(0);
            EXPECT_EQ(b.at(0).toU32(), unitOf(key, 2));
            EXPECT_EQ(b.at(3).toU32(), quint32(channel));
            EXPECT_EQ(sim.parameterValue(0, simParameterAddress(unitOf(key, 2), 1, 11, quint16(channel), 0, 0, 0)),
                      qMakePair(quint16(0x0002), SimParam::u16(quint16(c.value)).value));
        }
    }

    // Nothing waits for their answers: a later synchronisation that waits for
    // a parameter when they would have timed out keeps waiting.
    tick(DeviceInterface::kTimeoutTicks / 2);
    sim.setReplyMode(0, 0x01, 0x00, SimReplyMode::Hold);
    setStatuses(1);
    const qsizetype before = results().size();
    const qsizetype commands = sent(0x01, 0x00).size();
    goRlq(QStringLiteral("3/0"));
    ASSERT_TRUE(pumpUntil([&] { return sent(0x01, 0x00).size() == commands + 1; }));
    tick(DeviceInterface::kTimeoutTicks / 2 + 2);
    for (const FakeDocument::Note& n : results().mid(before))
        EXPECT_EQ(n.result, DevSeqBase::kInProgress) << n.message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(OnlineRlq, OnlineRlqSpreadTest, ::testing::ValuesIn(kRlqSpreadCases),
                         [](const ::testing::TestParamInfo<RlqSpreadCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- endings --------------------------------------------------------------------------------

TEST_F(OnlineRlqTest, TakesUnitsOfflineAndOnlineWithoutACommand)
{
    startRlqDevice();
    setStatuses(3);
    FakeDocument::Note last = runRlq(QStringLiteral("1/0"));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded);
    EXPECT_EQ(statusOf(kAmpKey), 1u);
    last = runRlq(QStringLiteral("3/4"));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded);
    EXPECT_EQ(statusOf(kAmpKey), 3u);
    last = runRlq(QStringLiteral("5/0"));
    EXPECT_EQ(last.result, DevSeqBase::kFailed);
    EXPECT_EQ(results().size(), 3);
    EXPECT_EQ(syncCommands(), 0);
}

// Monitoring takes the devices' side and sends nothing of the project, not
// even the Dante preference that every other run writes.
TEST_F(OnlineRlqTest, MonitoringWritesNothingAndLeavesTheUnitsMonitored)
{
    startRlqDevice();
    online.numbers.insert(kMainKey + QStringLiteral("/0/") + QLatin1String(kRlqDantePrefId), 3);
    sim.setParameterValue(0, simAddress(0x0000, kRlqDantePrefId), 0x0104, QByteArray::fromHex("00000001"));
    const FakeDocument::Note last = runRlq(QStringLiteral("2/0"));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();
    EXPECT_EQ(syncModes(), (QList<quint32>{1, 2, 0}));
    EXPECT_EQ(settingWrites(kRlqDantePrefId), 0);
    EXPECT_EQ(sim.parameterValue(0, simAddress(0x0000, kRlqDantePrefId)),
              qMakePair(quint16(0x0104), QByteArray::fromHex("00000001")));
    EXPECT_TRUE(parameterWrites.isEmpty());
    // The devices' elements still come in; the one the project would give
    // them stays where it is.
    const QStringList elements = elementRequests();
    EXPECT_EQ(elements.filter(QStringLiteral("get ")).size(), 2 * kRlqDevicesWinReads.size());
    EXPECT_TRUE(elements.filter(QStringLiteral("set ")).isEmpty()) << qPrintable(elements.join(','));
    EXPECT_EQ(statusOf(kMainKey), DevSeqOnline::kMonitor);
    EXPECT_EQ(statusOf(kAmpKey), DevSeqOnline::kMonitor);
}

TEST_F(OnlineRlqTest, AnAbortPutsTheUnitsBackAndLeavesTheProjectAlone)
{
    startRlqDevice({{QStringLiteral("CURRENT:\\0000\\CURRENT.PST"), "setup"}});
    sim.setReplyMode(0, 0x02, 0x04, SimReplyMode::Hold);
    const GUID guid = goRlq(QStringLiteral("3/3"));
    ASSERT_TRUE(pumpUntil([&] { return sent(0x02, 0x04).size() == 1; }));
    device->dispatch(0, 0, std::make_unique<DSDAbort>(guidToString(guid)), GUID{});
    device->runSequencer();
    ASSERT_TRUE(settle());
    const FakeDocument::Note last = results().last();
    EXPECT_EQ(last.result, DevSeqBase::kAborted);
    EXPECT_EQ(last.message, QStringLiteral("Processing was aborted."));
    EXPECT_EQ(progress(), kRlqProgress.mid(0, 13));
    EXPECT_EQ(syncModes(), QList<quint32>({1, 2, 0, 0}));
    EXPECT_EQ(sim.syncMode(0, kAmpIndex), 0);
    EXPECT_EQ(statusOf(kMainKey), 1u);
    EXPECT_TRUE(online.recallMasks.isEmpty());
    EXPECT_TRUE(parameterWrites.isEmpty());
}

TEST_F(OnlineRlqTest, ATimedOutReadClosesWithItsStepAndCode)
{
    startRlqDevice();
    sim.setReplyMode(0, 0x01, 0x00, SimReplyMode::Silent);
    goRlq(QStringLiteral("3/0"));
    ASSERT_TRUE(pumpUntil([&] { return sent(0x01, 0x00).size() == 1; }));
    tick(DeviceInterface::kTimeoutTicks);
    ASSERT_TRUE(settle());
    const FakeDocument::Note last = results().last();
    EXPECT_EQ(last.result, DevSeqBase::kFailed);
    EXPECT_EQ(last.message, error(1, 2, 2));
    EXPECT_EQ(last.progress, 100u);
    EXPECT_EQ(syncModes(), QList<quint32>({1, 0}));
    EXPECT_EQ(statusOf(kMainKey), 1u);
}

namespace rlqseq {

enum class RlqFailure { NoDataFolder, NoLabelSetting, MarksRefused, SetupFolderBlocked, NoAmpDescription };

struct RlqFailureCase {
    const char* name;
    RlqFailure failure;
    const char* message;
    int modeCommands;
};

const RlqFailureCase kRlqFailureCases[] = {
    // Without a start the closing has no units to address: the stored result
    // is posted directly.
    {"NoDataFolder", RlqFailure::NoDataFolder, "Internal error. (translator 0x80000001)", 0},
    {"NoLabelSetting", RlqFailure::NoLabelSetting, "Internal error. (translator 0x80010201)", 2},
    {"MarksRefused", RlqFailure::MarksRefused, "Internal error. (translator 0x80010503)", 2},
    // A plain file where the amplifier's folder belongs: the folder for its
    // setup file cannot be made (the message names it).
    {"SetupFolderBlocked", RlqFailure::SetupFolderBlocked, nullptr, 4},
    // The setup-file step cannot list the amplifier's files: it is not
    // passed over as a unit without any.
    {"NoAmpDescription", RlqFailure::NoAmpDescription, "The device description \"RLQ-AMP\" could not be read.", 4},
};

} // namespace rlqseq

class OnlineRlqFailureTest : public OnlineRlqTest, public ::testing::WithParamInterface<RlqFailureCase> {};

TEST_P(OnlineRlqFailureTest, ClosesWithItsSite)
{
    const RlqFailureCase& c = GetParam();
    startRlqDevice({{QStringLiteral("CURRENT:\\0202\\CURRENT.PST"), "amp control"}});
    if (c.failure == RlqFailure::NoDataFolder)
        online.dataFolder.clear();
    if (c.failure == RlqFailure::NoLabelSetting) {
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("app/Devices/") + kRlqModel), rlqDescription("")));
    }
    if (c.failure == RlqFailure::MarksRefused)
        online.failMarks = true;
    if (c.failure == RlqFailure::SetupFolderBlocked) {
        ASSERT_TRUE(QDir(localPath(kAmpKey)).removeRecursively());
        ASSERT_TRUE(writeFile(localPath(kAmpKey), "in the way"));
    }
    if (c.failure == RlqFailure::NoAmpDescription) {
        ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("app/Devices/") + kRlqAmpModel)));
    }
    const FakeDocument::Note last = runRlq(QStringLiteral("3/0"));
    EXPECT_EQ(last.result, DevSeqBase::kFailed);
    if (c.message)
        EXPECT_EQ(last.message, QString::fromLatin1(c.message));
    else
        EXPECT_TRUE(last.message.startsWith(QStringLiteral("The project folder \"")
                                            + QDir::toNativeSeparators(localPath(kAmpKey))))
            << last.message.toStdString();
    EXPECT_EQ(last.progress, 100u);
    EXPECT_EQ(int(sent(0x00, 0x04).size()), c.modeCommands);
    int finals = 0;
    for (const FakeDocument::Note& n : results())
        finals += n.result != DevSeqBase::kInProgress ? 1 : 0;
    EXPECT_EQ(finals, 1);
    EXPECT_EQ(statusOf(kMainKey), 1u);
    EXPECT_TRUE(online.recallMasks.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(OnlineRlq, OnlineRlqFailureTest, ::testing::ValuesIn(kRlqFailureCases),
                         [](const ::testing::TestParamInfo<RlqFailureCase>& info) {
                             return std::string(info.param.name);
                         });
