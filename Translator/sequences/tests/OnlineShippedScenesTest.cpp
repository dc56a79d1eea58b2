// A scene stored on a device of each shipped family, as its front panel
// stores one, then the devices' side synchronised into the project.

#include "OnlineScenesFixture.h"

#include <DevSeqOnlineRLQ.h>

namespace shippedscenes {

// A shipped model, whether its synchronisation is the RLQ series' own, and
// whether that synchronisation takes the device's scenes into the project.
struct ShippedSceneCase {
    const char* model;
    bool rlq;
    bool takesScenes;
};

const ShippedSceneCase kShippedSceneCases[] = {
    {"GR8x", false, true},
    {"H9y", false, true},
    {"LM5306Z", false, true},
    {"QN500", false, true},
    // The series' synchronisation moves the memories' element presets and
    // setup files, never a scene list.
    {"RLQ4", true, false},
    // The control device keeps no scene memory.
    {"WOP3", false, false},
};

// Named by its model, in test names and failures alike.
void PrintTo(const ShippedSceneCase& c, std::ostream* os)
{
    *os << c.model;
}

constexpr quint16 kStoredScene = 2;

// The current state of a memory of the device unit, which a store turns
// into the scene's preset.
QString currentFile(quint32 memory)
{
    return QStringLiteral("CURRENT:\\%1\\CURRENT.PST").arg(memory * 0x100, 4, 16, QLatin1Char('0'));
}

QByteArray stateOf(quint32 memory)
{
    return QByteArray("state of memory ") + QByteArray::number(memory);
}

class ShippedSceneTest : public OnlineScenesTest, public ::testing::WithParamInterface<ShippedSceneCase> {
protected:
    // The device alone, Offline, playing the model with its memories' current
    // state, and the project as new: no scene of the unit.
    void startShipped(const ShippedSceneCase& c)
    {
        online.keepsScenes = true;
        online.ampLabels = {{kMainKey, QString()}};
        SimDeviceProfile profile;
        ASSERT_TRUE(shippedProfile(QString::fromLatin1(c.model), profile));
        ASSERT_TRUE(readDevDescMemAttrs(QString::fromLatin1(c.model), m_memories));
        for (quint32 memory : sceneMemories())
            profile.files.insert(currentFile(memory), stateOf(memory));
        startSimulated(profile);
        if (HasFatalFailure())
            return;
        doc.statuses.insert(unitPath(kMainKey), 1);
        ASSERT_TRUE(QDir().mkpath(online.dataFolder + QStringLiteral("Devs/") + device->guidString()));
        // The unit's memory folders, as the project keeps them for every
        // memory of the model.
        for (const QString& memory : m_memories.keys())
            ASSERT_TRUE(QDir().mkpath(localPath(kMainKey + QLatin1Char('/') + memory)));
        if (c.rlq)
            use<DevSeqOnlineRLQ>(RequestCode::OnlineRlq);
        else
            use<DevSeqOnline>(RequestCode::Online);
        doc.notes.clear();
    }

    // The memories the model's description keeps scenes in and the device
    // keeps presets of: a device has preset folders for memories 1 and 3
    // only, so a scene memory of the series' own component (the GRx
    // "Limiter" memory) has no scene file on the device to take.
    [[nodiscard]] QList<quint32> sceneMemories() const
    {
        QList<quint32> out;
        for (auto it = m_memories.cbegin(); it != m_memories.cend(); ++it) {
            const quint32 memory = it.key().toUInt();
            if (pathPart(it.value(), 0) == QLatin1String("scn") && (memory == 1 || memory == 3))
                out.append(memory);
        }
        return out;
    }

    FakeDocument::Note fromDevices(const ShippedSceneCase& c)
    {
        return c.rlq ? run<DSDOnlineDirRLQ>(QStringLiteral("3/1"), RequestCode::OnlineRlq) : run(QStringLiteral("3/1"));
    }

    [[nodiscard]] const FakeDocument::Scene* sceneOfUnit() const
    {
        for (const FakeDocument::Scene& scene : std::as_const(doc.scenes)) {
            if (scene.unit == unitPath(kMainKey))
                return &scene;
        }
        return nullptr;
    }

    // The model's memories with their attributes.
    MyMemToAttrs m_memories;
};

TEST_P(ShippedSceneTest, StoredSceneReachesTheProject)
{
    const ShippedSceneCase& c = GetParam();
    startShipped(c);
    ASSERT_FALSE(HasFatalFailure());
    SimSceneState stored;
    stored.scenes.insert({0, kStoredScene}, {"Evening", false});
    sim.setScenes(0, stored);

    const FakeDocument::Note last = fromDevices(c);
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();
    EXPECT_TRUE(sim.deviations().isEmpty()) << sim.deviations().join(QLatin1Char('\n')).toStdString();
    const FakeDocument::Scene* taken = sceneOfUnit();
    if (!c.takesScenes) {
        // The scene stays on the device: the project gets no scene and no
        // current scene, and no scene list is read.
        EXPECT_EQ(taken, nullptr);
        EXPECT_TRUE(online.currentStateWrites.isEmpty());
        EXPECT_TRUE(fileNames(sent(0x02, 0x00)).filter(QStringLiteral("SCN_LST")).isEmpty());
        return;
    }
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->no, kStoredScene);
    EXPECT_EQ(taken->label, QStringLiteral("Evening"));
    const QList<quint32> memories = sceneMemories();
    ASSERT_FALSE(memories.isEmpty());
    for (quint32 memory : memories) {
        SCOPED_TRACE(memory);
        const auto item = doc.sceneItems.constFind(unitPath(kMainKey) + QLatin1Char('/') + guidToString(taken->id)
                                                   + QLatin1Char('/') + QString::number(memory));
        ASSERT_NE(item, doc.sceneItems.cend());
        EXPECT_EQ(scrambledFile(localPath(kMainKey + QLatin1Char('/') + QString::number(memory) + QLatin1Char('/')
                                          + item->second)),
                  stateOf(memory));
    }
    ASSERT_EQ(online.currentStateWrites.size(), 1);
    EXPECT_EQ(online.currentStateWrites.at(0).path, unitPath(kMainKey));
    EXPECT_EQ(online.currentStateWrites.at(0).no, kStoredScene);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedSceneTest, ::testing::ValuesIn(kShippedSceneCases),
                         [](const ::testing::TestParamInfo<ShippedSceneCase>& info) {
                             return std::string(info.param.model);
                         });

} // namespace shippedscenes
