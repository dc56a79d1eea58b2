// The scene memory sequences against a simulated device: what each command
// sends, the scene the device keeps afterwards, and the answers whose echo
// does not match the request.

#include "ProjectFixture.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DevSeqScene.h>
#include <DocumentAccess.h>
#include <ManagerRequests.h>
#include <RequestCodes.h>

namespace scenes {

const QString kSceneAmpKey = QStringLiteral("{6E2C1D90-3B4A-4F5E-8A7B-9C0D1E2F3A4B}");
constexpr quint8 kSceneAmpIndex = 2;

class SceneSequenceTest : public ProjectSeqFixture {
protected:
    void SetUp() override
    {
        SeqFixture::SetUp();
        startProject(SimDeviceProfile::numbered(0, loopback(10)));
        device->registerUnit(kSceneAmpIndex, kSceneAmpKey, DevExistInfo());
        use<DevSeqRecall>(RequestCode::RecallScene);
        use<DevSeqStore>(RequestCode::StoreScene);
        use<DevSeqSetScn>(RequestCode::SetScene);
        use<DevSeqDelScn>(RequestCode::DeleteScene);
    }

    [[nodiscard]] QString scenePath(const QString& key = kSceneAmpKey) const
    {
        return device->guidString() + QLatin1Char('/') + key
               + QStringLiteral("/1/{0C1D2E3F-4A5B-4C6D-8E7F-8091A2B3C4D5}");
    }

    template <class Request>
    std::unique_ptr<DevSeqData> scene(quint32 number, const QString& name, quint32 flags,
                                      const QString& key = kSceneAmpKey)
    {
        auto data = std::make_unique<Request>();
        data->path = scenePath(key);
        tagKXSCN record{};
        record.no = number;
        record.label = toWideString(name);
        record.flags = flags;
        data->scene = HeldRecord<KXScnInfo>(record);
        CoTaskMemFree(record.label);
        return data;
    }

    std::unique_ptr<DevSeqData> deletion(const QString& path)
    {
        auto data = std::make_unique<DSDDelScn>();
        data->path = path;
        return data;
    }

    // The last scene command the device received.
    [[nodiscard]] SimBlock lastScene() const
    {
        SimBlock last;
        for (const SimRequest& r : sim.requests(0)) {
            if (r.record.commandClass == 0x00 && r.record.subClass == 0x06)
                last = r.record.blocks.value(0);
        }
        return last;
    }

    // Runs one request to its end; its one result.
    FakeDocument::Note run(int code, std::unique_ptr<DevSeqData> data)
    {
        doc.notes.clear();
        request(code, std::move(data));
        EXPECT_TRUE(settle());
        const QList<FakeDocument::Note> r = results();
        EXPECT_EQ(r.size(), 1);
        return r.value(0);
    }

    [[nodiscard]] QString ampResultPath() const { return device->guidString() + QLatin1Char('/') + kSceneAmpKey; }
};

// Store, set, recall and delete one scene: each sends its own sub-command
// with the device index and the scene number, and the device's scene memory
// follows.
TEST_F(SceneSequenceTest, StoreSetRecallAndDeleteOneScene)
{
    const QPair<quint8, quint16> at{kSceneAmpIndex, 4};

    FakeDocument::Note r = run(RequestCode::StoreScene, scene<DSDStore>(4, QStringLiteral("Evening"), 1));
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.guid, CommandGuid::StoreScene);
    EXPECT_EQ(r.path, ampResultPath());
    SimBlock sent = lastScene();
    ASSERT_EQ(sent.size(), 5);
    EXPECT_EQ(sent.at(0).toU32(), 1u);
    EXPECT_EQ(sent.at(1).toU32(), kSceneAmpIndex);
    EXPECT_EQ(sent.at(2).toU32(), 4u);
    EXPECT_EQ(sent.at(3).value, QByteArray("NAME=Evening"));
    EXPECT_EQ(sent.at(4).value, QByteArray("PROTECT=ON"));
    ASSERT_TRUE(sim.scenes(0).scenes.contains(at));
    EXPECT_TRUE(sim.scenes(0).scenes.value(at).protect);

    // Only bit 0 protects.
    r = run(RequestCode::SetScene, scene<DSDSetScn>(4, QStringLiteral("Night"), 2));
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.guid, CommandGuid::SetScene);
    EXPECT_EQ(lastScene().value(0).toU32(), 3u);
    EXPECT_EQ(lastScene().value(4).value, QByteArray("PROTECT=OFF"));
    EXPECT_EQ(sim.scenes(0).scenes.value(at).name, QByteArray("Night"));
    EXPECT_FALSE(sim.scenes(0).scenes.value(at).protect);

    r = run(RequestCode::RecallScene, scene<DSDRecall>(4, QStringLiteral("ignored"), 1));
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.guid, CommandGuid::RecallScene);
    EXPECT_EQ(lastScene().size(), 3);
    EXPECT_EQ(sim.scenes(0).recalls, (QList<QPair<quint8, quint16>>{at}));

    // The deletion takes the number from the project's scene record.
    project.scenes.insert(scenePath(), {4, QStringLiteral("Night"), {}, 0});
    r = run(RequestCode::DeleteScene, deletion(scenePath()));
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.guid, CommandGuid::DeleteScene);
    EXPECT_EQ(r.path, ampResultPath());
    EXPECT_EQ(lastScene().value(0).toU32(), 2u);
    EXPECT_EQ(lastScene().value(2).toU32(), 4u);
    EXPECT_TRUE(sim.scenes(0).scenes.isEmpty());
}

// The answer must echo the sub-command, the device index and the scene
// number, after a status that is not negative.
TEST_F(SceneSequenceTest, AnswerMustEchoTheRequest)
{
    const auto answer = [](quint32 status, quint16 action, quint8 index, quint16 number) {
        return SimBlock{SimParam::u32(status), SimParam::u16(action), SimParam::u8(index), SimParam::u16(number)};
    };
    const struct {
        const char* name;
        SimBlock reply;
        quint32 result;
    } cases[] = {
        {"matching echo", answer(0, 0, kSceneAmpIndex, 9), 0},
        {"the store's sub-command", answer(0, 1, kSceneAmpIndex, 9), 0x80000000},
        {"another device index", answer(0, 0, kSceneAmpIndex + 1, 9), 0x80000000},
        {"another scene", answer(0, 0, kSceneAmpIndex, 10), 0x80000000},
        {"refusing status", answer(0x80000000, 0, kSceneAmpIndex, 9), 0x80000000},
        {"highest positive status", answer(0x7FFFFFFF, 0, kSceneAmpIndex, 9), 0},
        {"three parameters", answer(0, 0, kSceneAmpIndex, 9).mid(0, 3), 0x80000000},
        {"a fifth parameter", answer(0, 0, kSceneAmpIndex, 9) << SimParam::u8(1), 0},
        {"index as a word",
         {SimParam::u32(0), SimParam::u16(0), SimParam::u16(kSceneAmpIndex), SimParam::u16(9)},
         0x80000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.setReplyBlocks(0, 0x00, 0x06, {c.reply});
        const FakeDocument::Note r = run(RequestCode::RecallScene, scene<DSDRecall>(9, QString(), 0));
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.path, ampResultPath());
    }
}

// Requests that cannot be sent as asked: each ends with 0x80000000 under the
// path the Translator can name.
TEST_F(SceneSequenceTest, RequestsThatCannotBeSentAsAsked)
{
    // An empty name is the bare "NAME=".
    FakeDocument::Note r = run(RequestCode::StoreScene, scene<DSDStore>(7, QString(), 0));
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(lastScene().value(3).value, QByteArray("NAME="));

    // A key the manager does not know goes out as index 0xFF, which the
    // device refuses and no echo could match.
    const QString unknown = QStringLiteral("{11111111-2222-4333-8444-555555555555}");
    r = run(RequestCode::StoreScene, scene<DSDStore>(7, QStringLiteral("x"), 0, unknown));
    EXPECT_EQ(r.result, 0x80000000u);
    EXPECT_EQ(r.path, device->guidString());
    EXPECT_EQ(lastScene().value(1).toU32(), 0xFFu);

    const int sent = requestsOf(0, 0x00, 0x06);
    const QString mainPath = device->guidString() + QLatin1Char('/') + DeviceManager::kMainUnitKey;
    const struct {
        const char* name;
        int code;
        std::function<std::unique_ptr<DevSeqData>()> data;
    } cases[] = {
        {"deletion without a path", RequestCode::DeleteScene, [&] { return deletion(QString()); }},
        {"deletion of a scene the project lacks", RequestCode::DeleteScene, [&] { return deletion(scenePath()); }},
        {"store with a recall's data", RequestCode::StoreScene,
         [&] { return scene<DSDRecall>(1, QStringLiteral("x"), 0); }},
        {"set without its scene", RequestCode::SetScene, [] { return std::make_unique<DSDSetScn>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        r = run(c.code, c.data());
        EXPECT_EQ(r.result, 0x80000000u);
        EXPECT_EQ(r.path, mainPath);
    }
    EXPECT_EQ(requestsOf(0, 0x00, 0x06), sent);
}

// An abort before the answer reports 0x80000001; the late answer finds no
// sequence and changes nothing.
TEST_F(SceneSequenceTest, AbortBeforeTheAnswer)
{
    sim.setReplyMode(0, 0x00, 0x06, SimReplyMode::Hold);
    const GUID guid = request(RequestCode::StoreScene, scene<DSDStore>(3, QStringLiteral("Late"), 0));
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(0, 0x00, 0x06) == 1 && seq->isRunning(); }));
    device->dispatch(0, 0, std::make_unique<DSDAbort>(guidToString(guid)), GUID{});
    device->runSequencer();
    sim.setReplyMode(0, 0x00, 0x06, SimReplyMode::Normal);
    sim.releaseHeldReplies(0);
    ASSERT_TRUE(settle());
    ASSERT_EQ(results().size(), 1);
    EXPECT_EQ(results().at(0).result, 0x80000001u);
    EXPECT_EQ(results().at(0).guid, CommandGuid::StoreScene);
    EXPECT_EQ(results().at(0).path, ampResultPath());
}

} // namespace scenes
