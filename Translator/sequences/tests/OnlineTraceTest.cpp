// Whole synchronisations in both directions, each against a golden trace of
// the commands it sends (fixtures/*.trace); one that loses its device
// half-way and must leave the project as it found it, and one cut short by
// another project being opened, which must leave that project alone.
//
// A trace line is one command: class and sub-command, then each block's
// parameters (numbers as type:hex, byte strings quoted with \xNN for bytes
// that are not printable, long ones as length and the start of their SHA-1).
// When a trace differs, the test writes what it saw next to the test program
// as <name>.actual.

#include "OnlineScenesFixture.h"
#include "TestPaths.h"

#include <QCoreApplication>
#include <QCryptographicHash>

namespace onlinetrace {

QString paramText(const SimParam& p)
{
    if (p.type != kSimBlob)
        return QStringLiteral("%1:%2").arg(p.type).arg(p.toU32(), 0, 16);
    if (p.value.size() > 96) {
        const QByteArray digest = QCryptographicHash::hash(p.value, QCryptographicHash::Sha1).toHex().left(8);
        return QStringLiteral("<%1:%2>").arg(p.value.size()).arg(QString::fromLatin1(digest));
    }
    QString text = QStringLiteral("\"");
    for (const char c : p.value) {
        if (uchar(c) >= 0x20 && uchar(c) < 0x7F)
            text.append(QLatin1Char(c));
        else
            text.append(QStringLiteral("\\x%1").arg(uchar(c), 2, 16, QLatin1Char('0')));
    }
    return text + QLatin1Char('"');
}

QString commandText(const SimRecord& record)
{
    QStringList blocks;
    for (const SimBlock& block : record.blocks) {
        QStringList params;
        for (const SimParam& p : block)
            params.append(paramText(p));
        blocks.append(params.join(QLatin1Char(' ')));
    }
    return QStringLiteral("%1/%2 %3")
        .arg(record.commandClass, 2, 16, QLatin1Char('0'))
        .arg(record.subClass, 2, 16, QLatin1Char('0'))
        .arg(blocks.join(QStringLiteral(" | ")));
}

QString fixturePath(const QString& name)
{
    return QString::fromUtf8(TARNEL_ONLINE_FIXTURES) + QLatin1Char('/') + name + QStringLiteral(".trace");
}

class OnlineTraceTest : public OnlineScenesTest {
protected:
    // The synchronisation's commands: from its first sync-mode command on
    // (what came before is the connection's own traffic).
    [[nodiscard]] QStringList trace() const
    {
        QStringList lines;
        bool started = false;
        for (const SimRequest& r : sim.requests(0)) {
            started = started || (r.record.commandClass == 0x00 && r.record.subClass == 0x04);
            if (started)
                lines.append(commandText(r.record));
        }
        return lines;
    }

    void expectTrace(const QString& name)
    {
        const QStringList actual = trace();
        QFile golden(fixturePath(name));
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << qPrintable(golden.fileName());
        const QStringList expected = QString::fromUtf8(golden.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (actual == expected)
            return;
        QFile out(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name + QStringLiteral(".actual"));
        if (out.open(QIODevice::WriteOnly))
            out.write(actual.join(QLatin1Char('\n')).toUtf8() + '\n');
        for (qsizetype i = 0; i < qMax(actual.size(), expected.size()); ++i) {
            if (actual.value(i) != expected.value(i)) {
                ADD_FAILURE() << "trace " << qPrintable(name) << " differs first at line " << i + 1
                              << "\n  expected: " << qPrintable(expected.value(i))
                              << "\n  actual:   " << qPrintable(actual.value(i)) << "\n(the whole trace is in "
                              << qPrintable(out.fileName()) << ")";
                break;
            }
        }
    }
};

TEST_F(OnlineTraceTest, ProjectToDevicesWritesWhatDiffersAndEndsOnline)
{
    prepare(Scenario::ToDevices);
    doc.devices[0].label = QStringLiteral("Hall");
    online.ampLabels.insert(kAmpKey, QStringLiteral("Amp two"));
    const FakeDocument::Note last = run(QStringLiteral("3/0"));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded) << qPrintable(last.message);
    EXPECT_EQ(statusOf(kMainKey), 3u);
    EXPECT_EQ(statusOf(kAmpKey), 3u);
    for (const char* flag : {"SYNCHRONISING[0]", "SYNCHRONISING[2]"})
        EXPECT_EQ(sim.textFlag(0, flag), QByteArray(1, '\0')) << flag;
    EXPECT_TRUE(sim.deviations().isEmpty()) << qPrintable(sim.deviations().join(QLatin1Char('\n')));
    expectTrace(QStringLiteral("to-devices"));
}

TEST_F(OnlineTraceTest, DevicesToProjectTakesTheDevicesInAndEndsOnline)
{
    prepare(Scenario::FromDevices);
    doc.devices[0].label = QStringLiteral("Old");
    const FakeDocument::Note last = run(QStringLiteral("3/1"));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded) << qPrintable(last.message);
    EXPECT_EQ(statusOf(kMainKey), 3u);
    EXPECT_EQ(statusOf(kAmpKey), 3u);
    EXPECT_EQ(doc.devices.at(0).label, QStringLiteral("Stage"));
    EXPECT_EQ(scrambledFile(localPath(kMainKey + QStringLiteral("/1/current"))), "current-device");
    // The current file of the device unit and the amplifier's recall-safe
    // file came in: both recall masks go to the document.
    EXPECT_EQ(online.recallMasks.value(unitPath(kMainKey)) & 1u, 1u);
    EXPECT_EQ(online.recallMasks.value(unitPath(kAmpKey)) & 2u, 2u);
    EXPECT_TRUE(sim.deviations().isEmpty()) << qPrintable(sim.deviations().join(QLatin1Char('\n')));
    expectTrace(QStringLiteral("from-devices"));
}

// Every file below folder with its bytes.
QMap<QString, QByteArray> filesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        files.insert(file.fileName(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

class OnlineHalfWayTest : public OnlineTraceTest {
protected:
    void SetUp() override
    {
        OnlineTraceTest::SetUp();
        prepare(Scenario::FromDevices);
        doc.devices[0].label = QStringLiteral("Old");
        online.ampLabels.insert(kAmpKey, QStringLiteral("Old amp"));
        folder = localPath(QString());
        before = filesBelow(folder);
        ASSERT_FALSE(before.isEmpty());
        sceneBefore = online.currentScene;
        scenesBefore = scenes();
    }

    [[nodiscard]] QStringList scenes() const
    {
        QStringList out;
        for (const FakeDocument::Scene& scene : std::as_const(doc.scenes))
            out.append(scene.unit + QLatin1Char('/') + QString::number(scene.no) + QLatin1Char('/') + scene.label);
        return out + doc.sceneItems.keys();
    }

    // The device's files are read one at a time: lets the scene table, both
    // presets and the device unit's current file in, and stops while the
    // amplifier's recall-safe file is being read.
    void runHalfWay()
    {
        sim.setReplyMode(0, 0x02, 0x00, SimReplyMode::Hold);
        goOnline(QStringLiteral("3/1"));
        for (int reads = 1; reads <= 4; ++reads) {
            ASSERT_TRUE(pumpUntil([&] { return sent(0x02, 0x00).size() == reads; })) << reads;
            sim.releaseHeldReplies(0);
        }
        ASSERT_TRUE(pumpUntil([&] { return sent(0x02, 0x00).size() == 5; }));
        // By now the labels, the device's scene with its presets, the current
        // scene and the first table file went into the project, and the
        // project-only recall-safe copy went.
        ASSERT_EQ(doc.devices.at(0).label, QStringLiteral("Stage"));
        ASSERT_NE(filesBelow(folder), before);
        ASSERT_NE(scenes(), scenesBefore);
    }

    QString folder;
    QMap<QString, QByteArray> before;
    DWORD sceneBefore = 0;
    QStringList scenesBefore;
};

TEST_F(OnlineHalfWayTest, ADeviceLostHalfWayLeavesTheProjectAsItWas)
{
    runHalfWay();
    if (HasFatalFailure())
        return;

    sim.closeConnection(0);
    ASSERT_TRUE(pumpUntil([&] {
        if (manager)
            manager->housekeepingTick();
        return managerOf(0) == nullptr;
    }));
    device = nullptr;
    seq = nullptr;

    EXPECT_EQ(doc.devices.at(0).label, QStringLiteral("Old"));
    EXPECT_EQ(online.ampLabels.value(kAmpKey), QStringLiteral("Old amp"));
    EXPECT_EQ(filesBelow(folder), before);
    EXPECT_EQ(scenes(), scenesBefore);
    ASSERT_FALSE(online.currentStateWrites.isEmpty());
    EXPECT_EQ(online.currentStateWrites.last().no, sceneBefore);
}

TEST_F(OnlineHalfWayTest, AnotherProjectOpenedHalfWayIsLeftAlone)
{
    runHalfWay();
    if (HasFatalFailure())
        return;

    // Opening another project replaces the working folder and the document
    // before the Translator's manager ends with the transfer still running.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(localPath(kMainKey + QStringLiteral("/1"))));
    ASSERT_TRUE(writeFile(localPath(kMainKey + QStringLiteral("/1/recallsafe")), "safe-other-project"));
    const QMap<QString, QByteArray> other = filesBelow(folder);
    doc.devices[0].label = QStringLiteral("Other project");
    const int sceneWrites = int(online.currentStateWrites.size());
    stopManager();
    device = nullptr;
    seq = nullptr;

    EXPECT_EQ(filesBelow(folder), other);
    EXPECT_EQ(doc.devices.at(0).label, QStringLiteral("Other project"));
    EXPECT_EQ(online.currentStateWrites.size(), sceneWrites);
}

} // namespace onlinetrace
