/*
 * Checks how an entry's id is turned into its address through the UI description of a device.
 * uiDescPath() derives the description's path from the device key, and UIDesc then either looks up
 * one id or loads all entries into a map. Each test first sets up an application folder, either
 * the authored one or a temporary one it writes its own files into, because the paths are formed
 * below it. Several tests fill the outputs beforehand to see whether a call replaced them or left
 * them alone.
 */
#include "UIDesc.h"

#include "FolderFunctions.h"
#include "SafeXml.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

namespace {

TEST(UIDesc, LooksUpNamesInTheAuthoredDescription)
{
    FixtureAppDir app;
    const QString path = uiDescPath(QStringLiteral("GRx4"));
    EXPECT_EQ(path, fixtureAppDir() + QStringLiteral("/Devices/UIType2"));

    QString address;
    UIDesc desc;
    EXPECT_TRUE(desc.findAddress(path, QStringLiteral("Power/0/0/PowerSwitch/0"), address));
    EXPECT_EQ(address, QStringLiteral("1/3/0/0/1/0"));
    // The first of two entries with the same id answers the lookup...
    EXPECT_TRUE(UIDesc().findAddress(path, QStringLiteral("Output/0/0/Mute/0"), address));
    EXPECT_EQ(address, QStringLiteral("1/11/0/0/0/0"));
    // ...entries after "PrmType" count whatever their element name...
    EXPECT_TRUE(UIDesc().findAddress(path, QStringLiteral("Output/1/0/Mute/0"), address));
    EXPECT_EQ(address, QStringLiteral("1/11/1/0/0/0"));
    // Set again because it still holds the last answer. The failed lookup must not write to it.
    address = QStringLiteral("untouched");
    EXPECT_FALSE(UIDesc().findAddress(path, QStringLiteral("Output/9/0/Mute/0"), address));
    EXPECT_EQ(address, QStringLiteral("untouched"));

    // ...and the whole load keeps the last one.
    QMap<QString, QString> entries{{QStringLiteral("stale"), QStringLiteral("x")}};
    EXPECT_TRUE(UIDesc().load(path, entries));
    // The stale entry is gone, and the id that occurs twice counts once.
    EXPECT_EQ(entries.size(), 4);
    EXPECT_EQ(entries.value(QStringLiteral("Output/0/0/Mute/0")), QStringLiteral("1/11/9/0/0/0"));
    // value() answers an empty string for a missing key too, so the entry's presence is checked
    // separately from its empty address.
    EXPECT_TRUE(entries.contains(QStringLiteral("Output/0/0/Label/0")));
    EXPECT_TRUE(entries.value(QStringLiteral("Output/0/0/Label/0")).isEmpty());
}

TEST(UIDesc, WalksTheChainOfFirstChildren)
{
    TempAppDir app;
    struct Case {
        const char* what;
        const char* xml;
        int entries;
    };
    // The search goes from the root to the first child, and to that one's first child, until it
    // meets PrmType; the entries are those on that level. In the third case the chain is U, W, V,
    // PrmType: "x" stands beside V, one level higher, and is not counted. In the fourth it ends at
    // the empty W.
    const Case cases[] = {
        {"entries right below the root", R"(<U><PrmType id="a" address="1"/><P id="b"/><P id="c"/></U>)", 3},
        {"entries inside a wrapper", R"(<U><W><PrmType id="a" address="1"/><P id="b"/><P id="c"/></W></U>)", 3},
        {"entries two levels down", R"(<U><W><V><PrmType id="a"/></V><P id="x"/></W></U>)", 1},
        {"PrmType not on the first-child chain", R"(<U><W/><PrmType id="a"/></U>)", 0},
        {"no PrmType at all", R"(<U><W><V/></W></U>)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = app.writeDevice(QStringLiteral("UITypeX"), QByteArray(c.xml));
        QMap<QString, QString> entries{{QStringLiteral("stale"), QString()}};
        // A well-formed file without entries still loads: the answer is true and the map is
        // emptied.
        EXPECT_TRUE(UIDesc().load(path, entries));
        EXPECT_EQ(entries.size(), c.entries);
        QString address;
        // In each case with entries, "a" is one of them. The third gives it no address, and the
        // lookup succeeds all the same.
        EXPECT_EQ(UIDesc().findAddress(path, QStringLiteral("a"), address), c.entries > 0);
    }
}

TEST(UIDesc, UnreadableFilesLeaveTheOutputs)
{
    TempAppDir app;
    // The mismatched tag comes after the entry "a" has been read, so a result handed out before
    // the end of the file was reached would show up here.
    const QString broken = app.writeDevice(QStringLiteral("UITypeB"), "<U><PrmType id=\"a\"></U>");
    // The chain of first children reaches an entry, but deeper than any
    // description nests.
    const QString deep = app.writeDevice(QStringLiteral("UITypeD"), QByteArray("<e>").repeated(maxXmlDepth)
                                                                        + "<PrmType id=\"a\" address=\"1\"/>"
                                                                        + QByteArray("</e>").repeated(maxXmlDepth));
    // The deep file wraps its entry in maxXmlDepth elements, which puts it one level past that
    // number. The last path is empty.
    for (const QString& path : {broken, deep, app.devices() + QStringLiteral("/UITypeMissing"), QString()}) {
        SCOPED_TRACE(path.toStdString());
        QMap<QString, QString> entries{{QStringLiteral("kept"), QStringLiteral("1")}};
        EXPECT_FALSE(UIDesc().load(path, entries));
        EXPECT_EQ(entries.size(), 1);
        QString address = QStringLiteral("untouched");
        EXPECT_FALSE(UIDesc().findAddress(path, QStringLiteral("a"), address));
        EXPECT_EQ(address, QStringLiteral("untouched"));
    }
}

TEST(UIDesc, PathFromTheDeviceKey)
{
    TempAppDir app;
    // All five fields are filled, and the last one, 7, names the description: UIType7. The next
    // file has just three of them.
    app.writeDevice(QStringLiteral("Full"), R"(<D><Dev model="M" version="V1" type="Slave" ch="2" ui_type="7"/></D>)");
    app.writeDevice(QStringLiteral("Short"), R"(<D><Dev model="M" ch="2" ui_type="7"/></D>)");
    app.writeDevice(QStringLiteral("NoDev"), R"(<D><Mem id="1"/></D>)");
    app.writeDevice(QStringLiteral("Climb"),
                    R"(<D><Dev model="M" version="V1" type="S" ch="2" ui_type="../../x"/></D>)");

    EXPECT_EQ(uiDescPath(QStringLiteral("Full")), app.devices() + QStringLiteral("/UIType7"));
    // Fewer than five non-empty fields: no UI description.
    EXPECT_TRUE(uiDescPath(QStringLiteral("Short")).isEmpty());
    EXPECT_TRUE(uiDescPath(QStringLiteral("NoDev")).isEmpty());
    EXPECT_TRUE(uiDescPath(QStringLiteral("Missing")).isEmpty());
    // Joined to the folder, this key would lead back to the file "Full", which does have a
    // description. The empty answer therefore comes from the key itself.
    EXPECT_TRUE(uiDescPath(QStringLiteral("../Devices/Full")).isEmpty());
    // Split at "/", "../../x" leaves ".." as the fifth field: "UIType.." is refused.
    EXPECT_TRUE(uiDescPath(QStringLiteral("Climb")).isEmpty());
}

} // namespace
