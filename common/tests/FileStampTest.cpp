// Which file systems a file's stamp may stand for its content on, and when.

#include "FileClockAhead.h"
#include "FileStamp.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// keepsChangeTimes is given only the number statfs reports, so none of these file systems has to
// be mounted. A number it does not know is refused like a network file system, as the last row
// shows.
TEST(FileStamp, OnlyFileSystemsThatKeepChangeTimesAreTrusted)
{
    const struct {
        const char* name;
        unsigned long magic; // statfs's f_type
        bool trusted;
    } cases[] = {
        {"ext4", 0xEF53, true},       {"XFS", 0x58465342, true},       {"Btrfs", 0x9123683E, true},
        {"tmpfs", 0x01021994, true},  {"overlayfs", 0x794C7630, true}, {"FAT", 0x4D44, false},
        {"exFAT", 0x2011BAB0, false}, {"NFS", 0x6969, false},          {"SMB", 0x517B, false},
        {"SMB2", 0xFE534D42, false},  {"CIFS", 0xFF534D42, false},     {"FUSE", 0x65735546, false},
        {"9p", 0x01021997, false},    {"Ceph", 0x00C36400, false},     {"unknown", 0x12345678, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keepsChangeTimes(c.magic), c.trusted);
    }
}

TEST(FileStamp, AStampIsMemorableOnceSettledOnATrustedFileSystem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("file.dat");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("bytes");
    file.close();
    FileStamp stamp;
    ASSERT_TRUE(stamp.read(path, true));

    // The stamp is read once and stays the same from here on; the answers below differ only by the
    // clock and the path they are asked with.
    EXPECT_FALSE(stamp.memorable(path, FileStamp::now())) << "just written";
    {
        // Moves the clock FileStamp::now() reads forward while it lives, which spares the case a
        // real wait; the block's end puts it back.
        const FileClockAhead ahead;
        EXPECT_TRUE(stamp.memorable(path, FileStamp::now())) << "the test folder is on a local file system";
        // A settled stamp is not enough: the path is asked for its file system as well.
        EXPECT_FALSE(stamp.memorable(dir.filePath("missing"), FileStamp::now())) << "no file system to ask";
    }
    EXPECT_FALSE(stamp.settled(FileStamp::now())) << "the system's clock again";
}

} // namespace
