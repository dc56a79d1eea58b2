// What a device makes of the scene files a synchronisation writes or deletes.

#include "SimOnlineScenes.h"

#include <gtest/gtest.h>

namespace {

struct SceneFileChange {
    const char* name;
    quint16 subClass;
    const char* path;
    // Sent only with subclass 0x01; the other rows leave it empty.
    QByteArray content;
    bool deviation;
};

// The scene list's content is given its length, 9 characters and 2 zero bytes, because a plain
// literal would end at the first zero. The last two rows mark the limits of the check: a file
// outside the scene folder and a mere read are no deviation, even with ".." in the path.
const SceneFileChange kSceneFileChanges[] = {
    {"SceneList", 0x01, "g:\\AMP02\\SCENE\\SCN_LST.DAT", QByteArray("_SCN_LST_\0\0", 11), false},
    {"SceneListWithoutItsChunk", 0x01, "g:\\AMP02\\SCENE\\SCN_LST.DAT", "garbage", true},
    {"SceneListDeleted", 0x02, "g:\\AMP02\\SCENE\\SCN_LST.DAT", {}, false},
    {"Preset", 0x01, "g:\\AMP00\\SCENE\\AMPSGPR\\A.PST", "preset", false},
    {"PresetDeleted", 0x02, "g:\\AMP00\\SCENE\\AMPCTRL\\{5CE00000-0000-0000-0000-000000000002}.PST", {}, false},
    {"PresetClimbingOut", 0x01, "g:\\AMP00\\SCENE\\AMPSGPR\\..\\..\\x.PST", "preset", true},
    {"PresetInASubfolder", 0x01, "g:\\AMP00\\SCENE\\AMPCTRL\\sub\\A.PST", "preset", true},
    {"FileOfNoMemory", 0x01, "g:\\AMP00\\SCENE\\OTHER.DAT", "x", true},
    {"OtherFolder", 0x01, "g:\\AMP00\\SCHEDULER\\SCD_SETUP.DAT", "x", false},
    {"Read", 0x00, "g:\\AMP00\\SCENE\\AMPCTRL\\..\\x.PST", {}, false},
};

} // namespace

TEST(SimOnlineScenes, TakesOnlyScenesAndPresetsOfTheirFolders)
{
    for (const SceneFileChange& c : kSceneFileChanges) {
        SCOPED_TRACE(c.name);
        SimBlock block{SimParam::blob(QByteArray(c.path))};
        // A write carries path and content, a deletion or a read the path alone.
        if (c.subClass == 0x01)
            block.append(SimParam::blob(c.content));
        // Fresh for each row, so that a deviation counts only for the row that caused it.
        QStringList deviations;
        simCheckSceneFileChange(c.subClass, block, QStringLiteral("test"), deviations);
        EXPECT_EQ(!deviations.isEmpty(), c.deviation) << deviations.join(QLatin1Char('\n')).toStdString();
    }
}
