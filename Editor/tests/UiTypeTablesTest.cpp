// The parameter type tables read from "uitype<N>" files of a folder.

#include "UiTypeTables.h"

#include "TestPaths.h"
#include "SafeXml.h"
#include "UIDesc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeUiTypeFile(const QString& path, const QByteArray& types)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?>\n<Desc><UIDesc>" + types + "</UIDesc></Desc>\n");
}

} // namespace

TEST(UiTypeTables, FileNamesGiveTheNumberAndTheLaterNameWins)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // "012" reads as 12 too and sorts first.
    writeUiTypeFile(dir.filePath("uitype012"),
                    R"(<PrmTypes><PrmType id="gain" address="1/5/0/0/1/0" ch="2"/>
                       <PrmType id="old" address="1/1/0/0/1/0" ch="1"/></PrmTypes>)");
    // Later in case-insensitive order, and lower-cased before it is read:
    // replaces the whole table of 12.
    writeUiTypeFile(dir.filePath("UIType12"), R"(<PrmTypes><PrmType id="gain" address="1/6/0/0/1/0"/>
        <PrmType id="" address="1/7/0/0/1/0"/><PrmType id="noaddress"/></PrmTypes>
        <PrmType id="loose" address="1/8/0/0/1/0"/>)");
    writeUiTypeFile(dir.filePath("uitype12.xml"),
                    R"(<PrmTypes><PrmType id="x" address="2/1/0/0/1/0" ch="3"/></PrmTypes>)");
    writeUiTypeFile(dir.filePath("uitype_uitype3"), R"(<PrmTypes><PrmType id="y" address="3/1"/></PrmTypes>)");
    QFile broken(dir.filePath("uitype4"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<Desc><UIDesc>");
    broken.close();

    UiTypeTables tables;
    tables.scanUiTypeFiles(dir.path());
    const struct {
        const char* what;
        int uiType;
        const char* id;
        bool found;
        const char* address;
        const char* channel;
    } cases[] = {
        {"the later file's entry, channel 0 when missing", 12, "gain", true, "1/6/0/0/1/0", "0"},
        {"the earlier file's other entry is gone", 12, "old", false, "", ""},
        {"an entry without id", 12, "", false, "", ""},
        {"an entry without address", 12, "noaddress", false, "", ""},
        {"a PrmType outside PrmTypes", 12, "loose", false, "", ""},
        {"a name with an extension reads as 0", 0, "x", true, "2/1/0/0/1/0", "3"},
        {"two occurrences of uitype", 3, "y", false, "", ""},
        {"malformed XML makes no table", 4, "x", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString address = "unchanged";
        QString channel = "unchanged";
        EXPECT_EQ(tables.lookupPrmType(c.uiType, QString::fromLatin1(c.id), address, channel), c.found);
        EXPECT_EQ(address, c.found ? QString::fromLatin1(c.address) : QStringLiteral("unchanged"));
        EXPECT_EQ(channel, c.found ? QString::fromLatin1(c.channel) : QStringLiteral("unchanged"));
    }
}

// The UI descriptions the suite ships: the editor finds every name the main
// program's reader finds, with the same memory and address, on channel 0.
TEST(UiTypeTables, TheShippedDescriptionsGiveTheEditorEveryName)
{
    const QDir devices(QString::fromUtf8(TARNEL_EDITOR_SHIPPED_APPDIR) + QStringLiteral("/Devices"));
    UiTypeTables tables;
    tables.scanUiTypeFiles(devices.path());
    QString address;
    QString channel;
    ASSERT_TRUE(tables.lookupPrmType(1, QStringLiteral("Power/0/0/PowerSwitch/0"), address, channel));
    EXPECT_EQ(address, QStringLiteral("1/1/10/0/0/1/0"));
    EXPECT_EQ(channel, QStringLiteral("0"));

    const QStringList files = devices.entryList({QStringLiteral("UIType*")}, QDir::Files);
    EXPECT_EQ(files.size(), 6);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        QMap<QString, QString> entries;
        UIDesc reader;
        ASSERT_TRUE(reader.load(devices.filePath(file), entries));
        EXPECT_FALSE(entries.isEmpty());
        const int uiType = file.mid(6).toInt();
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            ASSERT_TRUE(tables.lookupPrmType(uiType, it.key(), address, channel));
            EXPECT_EQ(address, it.value());
            // A channel's entry is its channel's instance (a meter names the
            // channel by its number alone); the others stand for any channel.
            if (channel != QLatin1String("0") && !address.contains(QLatin1String("/-1/"))) {
                EXPECT_EQ(address.section(QLatin1Char('/'), 3, 3).toInt(), channel.toInt() - 1);
            }
        }
    }
}

// The channel parameters a group view sets are named once per channel, so
// that a member that is one channel of an amplifier binds its own channel's
// parameter and not channel A's; the RLQ series names the four channels all
// its models have.
TEST(UiTypeTables, TheShippedChannelParametersOfTheGroupViewsAreNamedPerChannel)
{
    UiTypeTables tables;
    tables.scanUiTypeFiles(QString::fromUtf8(TARNEL_EDITOR_SHIPPED_APPDIR) + QStringLiteral("/Devices"));
    const struct Case {
        int uiType;
        const char* id;
        int channels;
    } cases[] = {
        {1, "Output/%1/0/Mute/0", 2},          {1, "Output/%1/0/Attenuation/0", 2},
        {2, "Output/%1/0/Mute/0", 2},          {2, "Output/%1/0/Attenuation/0", 2},
        {3, "Output/%1/0/Mute/0", 2},          {3, "Output/%1/0/Attenuation/0", 2},
        {4, "Output/%1/0/Mute/0", 2},          {5, "SignalProcessing/%1/0/Mute/0", 4},
        {5, "SignalProcessing/%1/0/ATT/0", 4},
    };
    for (const Case& c : cases) {
        QString first;
        for (int x = 0; x < c.channels; ++x) {
            const QString id = QString::fromLatin1(c.id).arg(x);
            SCOPED_TRACE(QStringLiteral("%1 of ui type %2").arg(id).arg(c.uiType).toStdString());
            QString address;
            QString channel;
            ASSERT_TRUE(tables.lookupPrmType(c.uiType, id, address, channel));
            EXPECT_EQ(channel, QString::number(x + 1));
            EXPECT_EQ(address.section(QLatin1Char('/'), 3, 3).toInt(), x) << "the channel's instance";
            if (x == 0)
                first = address;
            EXPECT_EQ(address.section(QLatin1Char('/'), 0, 2), first.section(QLatin1Char('/'), 0, 2));
            EXPECT_EQ(address.section(QLatin1Char('/'), 4), first.section(QLatin1Char('/'), 4));
        }
    }
}

// A file nested past what a description holds gives no table.
TEST(UiTypeTables, AFileBeyondTheLimitsOfADescriptionGivesNoTable)
{
    QTemporaryDir dir;
    const int depth = smallXmlLimits.depth;
    writeUiTypeFile(dir.filePath("uitype4"), R"(<PrmTypes><PrmType id="gain" address="1/5/0/0/1/0"/></PrmTypes>)"
                                                 + QByteArray("<a>").repeated(depth)
                                                 + QByteArray("</a>").repeated(depth));
    writeUiTypeFile(dir.filePath("uitype5"), R"(<PrmTypes><PrmType id="gain" address="1/5/0/0/1/0"/></PrmTypes>)");
    UiTypeTables tables;
    tables.scanUiTypeFiles(dir.path());
    QString address, channel;
    EXPECT_FALSE(tables.lookupPrmType(4, QStringLiteral("gain"), address, channel));
    EXPECT_TRUE(tables.lookupPrmType(5, QStringLiteral("gain"), address, channel));
}
