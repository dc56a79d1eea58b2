// The text forms of link members.

#include "LinkRecords.h"

#include "GuidPath.h"
#include "PrmValue.h"

#include <gtest/gtest.h>

namespace {

// Writes a link member as a path and reads its parameter address back from the path's tail.
TEST(LinkRecords, AMemberPathHasNinePartsThatReadBack)
{
    tagKXLINK_ITEM item{};
    ASSERT_TRUE(stringToGuid("{0a1b2c3d-0000-4000-8000-00000000abcd}", item.device));
    item.mem = 4;
    item.prm = KXPRM_ID{65535, 2, 3, 4, 5, 0, 70000};
    const QString path = linkItemToPath(item);
    EXPECT_EQ(path, "{0A1B2C3D-0000-4000-8000-00000000ABCD}/{00000000-0000-0000-0000-000000000000}/4/"
                    "65535/2/3/4/5/70000");
    EXPECT_EQ(pathPartCount(path), 9);

    KXPRM_ID back{};
    // Device, amplifier and memory take three of the nine parts, so the last six are the address;
    // its sixth field, 0 here, is not written.
    ASSERT_TRUE(stringToPrmId(&back, pathTail(6, path)));
    EXPECT_EQ(prmIdToString(back), prmIdToString(item.prm));
    EXPECT_EQ(back.index, 70000u);
}

} // namespace
