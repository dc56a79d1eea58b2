#pragma once
// Projects and devices that differ in scene tables, presets and table files,
// for the transfers in both directions.

#include "OnlineFixture.h"

#include <DevSeqOnlineWire.h>

#include <QDirIterator>

namespace onlinescenes {

// One preset of a scene: its memory (1 or 3), its name and its plain content.
struct ScenePreset {
    quint32 memory;
    QString name;
    QByteArray content;
};

const QString kSceneGuid = QStringLiteral("{5CE00000-0000-0000-0000-000000000002}");

inline QString presetName(const ScenePreset& preset)
{
    return QStringLiteral("g:\\AMP00\\SCENE\\%1\\%2.PST")
        .arg(preset.memory == 1 ? QStringLiteral("AMPCTRL") : QStringLiteral("AMPSGPR"), preset.name);
}

inline QStringList fileNames(const QList<SimRequest>& requests)
{
    QStringList names;
    for (const SimRequest& r : requests) {
        for (const SimBlock& block : r.record.blocks)
            names.append(block.at(0).toText());
    }
    return names;
}

inline QByteArray scrambledFile(const QString& path)
{
    QByteArray content;
    return OnlineWire::readScrambledLocalFile(path, content) ? content : QByteArray("(none)");
}

// What the project and the device hold besides what both hold alike.
enum class Scenario {
    // Scene 0 of the device unit: the project changed preset 1/P1, added
    // 3/P3 and dropped the device's 3/OLD; the amplifier has a recall-safe
    // file only the device holds and a current file only the project holds.
    ToDevices,
    // Only the amplifier's two table files differ.
    FilesToDevices,
    // The device unit's scene 2 with two presets, its current file of
    // memory 1 and the amplifier's recall-safe file exist only on the
    // device; its current scene is 2; the project's recall-safe file of the
    // device unit exists only in the project.
    FromDevices,
};

} // namespace onlinescenes

using namespace onlinescenes;

class OnlineScenesTest : public OnlineSequenceTest {
protected:
    // A scene table of the device unit as built from the scenes given, whose
    // presets are read from a folder of their own.
    QByteArray deviceTable(quint32 sceneNumber, const QList<ScenePreset>& presets)
    {
        const QString unit = QStringLiteral("{device}/") + kMainKey;
        const QString folder = dir.filePath(QStringLiteral("device-side"));
        addScene(unit, sceneNumber, presets, folder);
        CCreateSceneTable table(kDeviceModel, QStringLiteral("{device}"), kMainKey, 4);
        EXPECT_TRUE(table.createTable(folder));
        return table.image();
    }

    // The scene in the document below unit, its presets' files scrambled below folder.
    void addScene(const QString& unit, quint32 number, const QList<ScenePreset>& presets, const QString& folder)
    {
        GUID id{};
        stringToGuid(kSceneGuid, id);
        doc.scenes.append({unit, id, number, QStringLiteral("Opening"), 0});
        for (const ScenePreset& preset : presets) {
            const QString memory = QString::number(preset.memory);
            doc.sceneItems.insert(unit + QLatin1Char('/') + kSceneGuid + QLatin1Char('/') + memory,
                                  {preset.memory, preset.name});
            ASSERT_TRUE(QDir().mkpath(folder + QLatin1Char('/') + memory));
            ASSERT_TRUE(OnlineWire::writeScrambledLocalFile(
                folder + QLatin1Char('/') + memory + QLatin1Char('/') + preset.name, preset.content));
        }
    }

    [[nodiscard]] QString unitPath(const QString& key) const { return device->guidString() + QLatin1Char('/') + key; }

    // What the FromDevices scenario's device alone holds is in the project:
    // presets and the current file scrambled in the numbered memory
    // folders, the recall-safe file as it came.
    void expectDeviceFilesTaken()
    {
        EXPECT_EQ(scrambledFile(localPath(kMainKey + QStringLiteral("/1/") + kSceneGuid)), "ctrl-device");
        EXPECT_EQ(scrambledFile(localPath(kMainKey + QStringLiteral("/3/A"))), "sgpr-device");
        EXPECT_EQ(scrambledFile(localPath(kMainKey + QStringLiteral("/1/current"))), "current-device");
        QFile safe(localPath(kAmpKey + QStringLiteral("/1/recallsafe")));
        ASSERT_TRUE(safe.open(QIODevice::ReadOnly));
        EXPECT_EQ(safe.readAll(), "amp-safe-device");
    }

    // The scenario's project and device; the device lacks the files of leaveOut.
    void prepare(Scenario scenario, const QStringList& leaveOut = {})
    {
        online.keepsScenes = true;
        QMap<QString, QByteArray> files;
        if (scenario == Scenario::ToDevices) {
            files.insert(QStringLiteral("g:\\AMP00\\SCENE\\SCN_LST.DAT"),
                         deviceTable(0, {{1, QStringLiteral("P1"), "p1-device"}, {3, QStringLiteral("OLD"), "old"}}));
            files.insert(presetName({1, QStringLiteral("P1"), {}}), "p1-device");
            files.insert(presetName({3, QStringLiteral("OLD"), {}}), "old");
        }
        if (scenario == Scenario::ToDevices || scenario == Scenario::FilesToDevices)
            files.insert(QStringLiteral("g:\\AMP02\\SCENE\\AMPCTRL\\GLOBAL_SAFE.PST"), "amp-safe-device");
        if (scenario == Scenario::FromDevices) {
            const QList<ScenePreset> presets = {{1, kSceneGuid, "ctrl-device"},
                                                {3, QStringLiteral("A"), "sgpr-device"}};
            files.insert(QStringLiteral("g:\\AMP00\\SCENE\\SCN_LST.DAT"), deviceTable(2, presets));
            for (const ScenePreset& preset : presets)
                files.insert(presetName(preset), preset.content);
            files.insert(QStringLiteral("CURRENT:\\0100\\CURRENT.PST"), "current-device");
            files.insert(QStringLiteral("g:\\AMP02\\SCENE\\AMPCTRL\\GLOBAL_SAFE.PST"), "amp-safe-device");
        }
        for (const QString& name : leaveOut)
            files.remove(name);
        startDevice(files);
        if (scenario == Scenario::ToDevices) {
            addScene(unitPath(kMainKey), 0,
                     {{1, QStringLiteral("P1"), "p1-project"},
                      {3, QStringLiteral("P3"), "p3-project"},
                      {2, QStringLiteral("P2"), "p2-project"}},
                     localPath(kMainKey));
        }
        if (scenario == Scenario::ToDevices || scenario == Scenario::FilesToDevices) {
            ASSERT_TRUE(OnlineWire::writeScrambledLocalFile(localPath(kAmpKey + QStringLiteral("/3/current")),
                                                            "amp-current-project"));
        }
        if (scenario == Scenario::FromDevices) {
            sim.setTextFlag(0, "CURSCNNO[0]", QByteArray(1, '\x02'));
            ASSERT_TRUE(writeFile(localPath(kMainKey + QStringLiteral("/1/recallsafe")), "safe-project"));
        }
    }
};
