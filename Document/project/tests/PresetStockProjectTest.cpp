// Amplifier folders made ahead during a search are gone from the working
// folder before a save copies it or a new project empties it.

#include "PresetCopies.h"
#include "ProjectTestSupport.h"

#include <QDirIterator>

namespace {

class PresetStockInProject : public ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        for (const char* mem : {"1", "2"}) {
            const QString presets = appDir + "/Devices/Presets/TestAmp/" + mem + "/";
            ASSERT_TRUE(QDir().mkpath(presets));
            for (const char* scene : {kStartupScene, kSecondScene})
                ASSERT_TRUE(replaceFileContent(presets + scene, QByteArray("preset of ") + mem));
        }
    }

    // Hidden entries anywhere below the folder.
    static QStringList hiddenBelow(const QString& folder)
    {
        QStringList hidden;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (it.fileName().startsWith('.'))
                hidden << it.filePath();
        }
        return hidden;
    }

    // Devices found one after the other, as a search finds them; the folders
    // made ahead once the second came.
    void findDevices(int first, int last)
    {
        for (int n = first; n <= last; ++n)
            ASSERT_EQ(insertDevice(deviceId(n), "TestAmp"), S_OK) << n;
        PresetCopies::ofThisThread().awaitStock();
        ASSERT_FALSE(hiddenBelow(setupFolder() + "Devs").isEmpty());
    }
};

TEST_F(PresetStockInProject, ASaveAndANewProjectFindNothingMadeAhead)
{
    findDevices(1, 3);
    const QString hall = folder("hall");
    ASSERT_EQ(save(hall), S_OK);
    EXPECT_EQ(hiddenBelow(setupFolder()), QStringList{});
    const QString copy = hall + "/" + ProjectFile::setupFolderName;
    EXPECT_EQ(hiddenBelow(copy + "/Devs"), QStringList{});
    for (const QString& setup : {setupFolder(), copy}) {
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(fileBytes(setup + QString("/Devs/%1/1/2/").arg(n) + kSecondScene), "preset of 2") << n;
    }

    findDevices(4, 6);
    ASSERT_EQ(keyedWrite(DocGuid::OpenProject, QString()), S_OK);
    EXPECT_EQ(deviceCount(), 0);
    EXPECT_EQ(hiddenBelow(setupFolder()), QStringList{});
}

} // namespace
