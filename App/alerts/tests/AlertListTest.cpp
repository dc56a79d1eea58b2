// Building an alert list page from the alert list file of a group.

#include "AlertTestSupport.h"

#include "ChunkFile.h"

#include <QDir>
#include <QFile>
#include <QTreeWidgetItemIterator>

using AlertList = AlertFixture;

TEST_F(AlertList, MalformedOrMissingFilesLeaveThePageEmpty)
{
    const QByteArray good = alertListFile(groupOneEntries());
    QByteArray longer = good;
    putBigEndian32(longer.data() + 36, quint32(good.size() - 40 + 1));
    QByteArray shorter = good;
    putBigEndian32(shorter.data() + 36, quint32(good.size() - 40 - 1));
    QByteArray innerTag = good;
    std::memcpy(innerTag.data(), "_ALRT_DS_INFO_", 15);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"fourth field one more than length - 40", longer},
                 {"fourth field one less", shorter},
                 {"wrong tag", innerTag},
                 {"no header", good.left(39)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeList(QStringLiteral("1"), c.bytes);
        EXPECT_FALSE(core->fillAlertList(QStringLiteral("1"), &*tree));
        EXPECT_EQ(tree->topLevelItemCount(), 0);
    }
    EXPECT_FALSE(core->fillAlertList(QStringLiteral("7"), &*tree)) << "no file for group 7";
}

TEST_F(AlertList, ZeroEntriesGiveNoRoot)
{
    writeList(QStringLiteral("1"), alertListFile({}));
    EXPECT_TRUE(core->fillAlertList(QStringLiteral("1"), &*tree));
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

// Only a plain decimal group names a list file, even where a file lies at
// the path the group text would lead to.
TEST_F(AlertList, AGroupOtherThanDigitsReadsNoFile)
{
    ASSERT_TRUE(QDir().mkpath(appDir + QStringLiteral("/Devices/alert..")));
    for (const QString& group : {QStringLiteral("../x"), QStringLiteral("1/"), QStringLiteral("")}) {
        SCOPED_TRACE(group.toStdString());
        QFile file(appDir + QStringLiteral("/Devices/alert") + group + QStringLiteral(".LST"));
        if (group == QLatin1String("../x")) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(alertListFile(groupOneEntries()));
            file.close();
        }
        EXPECT_FALSE(core->fillAlertList(group, &*tree));
        EXPECT_EQ(tree->topLevelItemCount(), 0);
    }
}

TEST_F(AlertList, GroupOneBuildsEveryKind)
{
    fillGroupOne();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("All alert parameter"));
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(root->childCount(), 5);

    // The name is Windows-1252 text.
    QTreeWidgetItem* plain = root->child(0);
    EXPECT_EQ(plain->text(0), QStringLiteral("Protection \u00e9"));
    EXPECT_EQ(plain->childCount(), 0);
    const QStringList plainColumns = {"Fault", "---", "On", "100", "0", "", "", ""};
    for (int c = 1; c < AlertColumn::Count; ++c)
        EXPECT_EQ(plain->text(c), plainColumns[c - 1]) << "column " << c;

    // Kind 1: a child per channel and row of the element, with the
    // parameter's path in column 6 and the channel in column 7.
    QTreeWidgetItem* channels = root->child(1);
    EXPECT_EQ(channels->text(AlertColumn::AlertId), QString()) << "a parent with children carries no columns";
    ASSERT_GT(channels->childCount(), 1);
    for (int i = 0; i < channels->childCount(); ++i) {
        QTreeWidgetItem* child = channels->child(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(child->text(0), QStringLiteral("CH %1").arg(child->text(AlertColumn::Channel).toInt() + 1));
        EXPECT_EQ(child->text(AlertColumn::AlertId), QStringLiteral("200"));
        EXPECT_EQ(child->text(AlertColumn::Type), QStringLiteral("Error"));
        const QStringList path = child->text(AlertColumn::Path).split(u'/');
        ASSERT_EQ(path.size(), 6);
        EXPECT_EQ(path[0], QStringLiteral("2"));
        EXPECT_EQ(path[3], child->text(AlertColumn::Channel));
        EXPECT_NE(path[5].toInt(), 0) << "the parameter number the document found";
    }

    // Kind 2 whose element the component lacks: the parent carries the
    // columns, with no channel.
    QTreeWidgetItem* missing = root->child(2);
    EXPECT_EQ(missing->childCount(), 0);
    EXPECT_EQ(missing->text(AlertColumn::AlertId), QStringLiteral("300"));
    EXPECT_EQ(missing->text(AlertColumn::Channel), QString());

    const struct {
        int index;
        QStringList names;
    } levels[] = {{3, {"LOW", "MID", "HIGH", "VHIGH"}}, {4, {"0dB", "-1dB", "-2dB", "Mute"}}};
    for (const auto& level : levels) {
        QTreeWidgetItem* parent = root->child(level.index);
        ASSERT_EQ(parent->childCount(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(parent->child(i)->text(0), level.names[i]);
            EXPECT_EQ(parent->child(i)->text(AlertColumn::Path), QString::number(i + 1));
        }
    }
    for (int c = AlertColumn::AlertId; c < AlertColumn::Count; ++c)
        EXPECT_TRUE(tree->isColumnHidden(c));
    EXPECT_FALSE(AlertSetupCore::hasModified(&*tree)) << "building marks nothing";
}

TEST_F(AlertList, CheckingTheRootMarksEveryChildWithAnAlertId)
{
    fillGroupOne();
    tree->topLevelItem(0)->setCheckState(0, Qt::Checked);
    int items = 0;
    for (QTreeWidgetItemIterator it(&*tree); *it; ++it) {
        SCOPED_TRACE((*it)->text(0).toStdString());
        EXPECT_EQ((*it)->checkState(0), Qt::Checked);
        const bool hasId = !(*it)->text(AlertColumn::AlertId).isEmpty();
        EXPECT_EQ((*it)->text(AlertColumn::Modified), hasId ? QStringLiteral("1") : QString());
        items += hasId;
    }
    EXPECT_GT(items, 10);
}

// In a group of two models the channels are those of the amplifier the
// device list shows first, not of the one whose identifier sorts first: here
// a model without the status memory, whose identifier sorts before the
// fixture's device but whose ID is higher.
TEST_F(AlertList, ChannelsComeFromTheAmplifierListedFirst)
{
    QFile description(appDir + QStringLiteral("/Devices/PlainAlertAmp"));
    ASSERT_TRUE(description.open(QIODevice::WriteOnly));
    description.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceDescription>\n <Dev model=\"PlainAlertAmp\" "
                      "version=\"V1.0\" type=\"Slave\" ch=\"2\" series=\"RLQ\" alert=\"1\" alertext=\"ax1\"/>\n"
                      " <Mems/>\n</DeviceDescription>\n");
    description.close();
    const QString plainDevice = QStringLiteral("{0E000000-0000-4000-8000-000000000002}");
    ASSERT_LT(plainDevice, deviceId(1));
    addDevice(plainDevice, areaGuid(1), QStringLiteral("Side"), QStringLiteral("PlainAlertAmp"), 20);
    addAmp(plainDevice, ampId(2), QStringLiteral("PlainAlertAmp"));
    KXAmpInfo amp;
    ASSERT_TRUE(core->items().add(QStringLiteral("1"), plainDevice + QLatin1Char('/') + ampId(2), *amp.record(),
                                  QStringLiteral("RLQ"), {}));

    fillGroupOne();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 5);
    QTreeWidgetItem* channels = root->child(1);
    EXPECT_EQ(channels->text(0), QStringLiteral("Fan failure"));
    EXPECT_GT(channels->childCount(), 1) << "the channels of the fixture's device, ID 7";
}
