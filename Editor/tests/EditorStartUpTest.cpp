// The editor manager's start-up: what it takes from the host, its folders and
// the plug-in path it adds for its lifetime.

#include "EditorHostFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using EditorStartUp = EditorOnHost;

TEST_F(EditorStartUp, AHostThatAnswersNothingGivesEmptyTextsAndStillTheDocumentsFolder)
{
    // This makes the event list's Get fail; the keyed Get fails without it, since the test puts
    // nothing into texts or the preference maps.
    host.getResult = E_FAIL;
    ASSERT_EQ(start(), S_OK);
    ASSERT_NE(mng(), nullptr);
    EXPECT_TRUE(mng()->dataFolder().isEmpty());
    EXPECT_TRUE(mng()->projectPath().isEmpty());
    EXPECT_TRUE(mng()->libraryFolder().isEmpty());
    EXPECT_EQ(mng()->accessLevel(), 0);
    EXPECT_FALSE(mng()->meterFlag());
    const QString expected = QDir::cleanPath(documents + "/SORVEK/Tarnel/Editor");
    EXPECT_EQ(mng()->documentsFolder(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_TRUE(host.advised());
}

TEST_F(EditorStartUp, TakesTheFoldersAndPreferencesTheHostAnswers)
{
    // The doubled and trailing slashes are there to be cleaned away: /data//setup/ has to come
    // back as /data/setup, and /libraries/ below as /libraries.
    host.texts.insert("{0972C023-10F6-4A08-B676-BF9BF92DF619}", "/data//setup/");
    host.texts.insert("{9E5EE053-50F9-4953-B014-916F07538780}", "/projects/show.kxp");
    host.preferences.insert("{8CC679DE-E4DA-40B7-95E6-32751C2375D4}", "/libraries/");
    // The inner map is sorted by its GUID text, so the host hands out {3183...} with 1 before
    // {68C8...} with 2, the reverse of the order written here. operationType1 is expected to be 2,
    // which is not the first item's value.
    host.preferenceLists.insert(
        "{8CF7144A-E3B2-4F21-B657-7210F09B48E6}",
        {{"{68C802D4-63C7-4107-BC55-E9BD74801826}", 2}, {"{318356E9-79FE-4C14-828D-E65DF7C856D5}", 1}});
    host.preferenceLists.insert("{AB6177CB-D56C-4984-A6CE-6BD09ED9437E}",
                                {{"{37F52B1C-C180-4578-8C9B-7DCCAE662D6F}", 3}});
    ASSERT_EQ(start(), S_OK);
    EXPECT_EQ(mng()->dataFolder(), "/data/setup");
    EXPECT_EQ(mng()->projectPath(), "/projects/show.kxp");
    EXPECT_EQ(mng()->libraryFolder(), "/libraries");
    EXPECT_EQ(mng()->operationType1(), 2u);
    EXPECT_EQ(mng()->operationType2(), 1u);
    EXPECT_TRUE(mng()->meterFlag());
    EXPECT_FALSE(mng()->peakHold());
    DWORD value = 0;
    // The host holds no preference of this kind, so its Get fails and the lookup has to report
    // false.
    EXPECT_FALSE(mng()->preferenceValue(kxGuid("{E8BE62B5-2178-4735-8DDA-7A7A0073F393}"), value));
}

TEST_F(EditorStartUp, ReadsTheParameterTypeTablesOfTheDevicesFolder)
{
    const QString app = folder.filePath("app");
    ASSERT_TRUE(QDir().mkpath(app + "/Devices"));
    // The digit ending the file name is the number passed to lookupPrmType: 2 finds the gain
    // entry, while 3 has no file here and has to fail.
    QFile file(app + "/Devices/UIType2");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<D><UIDesc><PrmTypes><PrmType id="gain" address="1/5/0/0/1/0" ch="3"/></PrmTypes></UIDesc></D>)");
    file.close();
    // Has to be set before start(), as it is gone again when the lookups run.
    setenv("TARNEL_APPDIR", app.toLocal8Bit().constData(), 1);
    ASSERT_EQ(start(), S_OK);
    unsetenv("TARNEL_APPDIR");
    QString address;
    QString channel;
    EXPECT_TRUE(mng()->lookupPrmType(2, "gain", address, channel));
    EXPECT_EQ(address, "1/5/0/0/1/0");
    EXPECT_EQ(channel, "3");
    EXPECT_FALSE(mng()->lookupPrmType(3, "gain", address, channel));
}

TEST_F(EditorStartUp, ALibraryFolderThatIsNoTextIsNoFolder)
{
    // A number in the value slot must never be read as a string pointer.
    host.numberPreferences.insert("{8CC679DE-E4DA-40B7-95E6-32751C2375D4}", 0x1234);
    ASSERT_EQ(start(), S_OK);
    EXPECT_TRUE(mng()->libraryFolder().isEmpty());
}

TEST_F(EditorStartUp, ThePluginRootIsALibraryPathWhileTheManagerLives)
{
    ASSERT_EQ(start(), S_OK);
    // Worked out while the manager is up, since the path comes from it, and cleaned because
    // contains() compares whole texts: /a/b/.. would not match /a.
    const QString root = QDir::cleanPath(mng()->serverFolder() + "/..");
    EXPECT_TRUE(QCoreApplication::libraryPaths().contains(root));
    EXPECT_EQ(init->Uninitialize(), S_OK);
    EXPECT_FALSE(QCoreApplication::libraryPaths().contains(root));
}

// The cases are a missing separator, one already there, a backslash that counts as one and is
// kept, and an empty name that gives the base folder itself. The function is static, so start() is
// not needed.
TEST_F(EditorStartUp, EditorDocumentsFolderEndsWithOneSeparator)
{
    const QString base = documents + "/SORVEK/Tarnel/";
    const struct {
        const char* sub;
        QString expected;
    } cases[] = {
        {"Editor", base + "Editor/"},
        {"Editor/", base + "Editor/"},
        {"Lib\\", base + "Lib\\"},
        {"", base},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sub);
        EXPECT_EQ(CKXEditorMngCore::editorDocumentsFolder(c.sub), c.expected);
        EXPECT_TRUE(QFileInfo(c.expected).isDir());
    }
}
