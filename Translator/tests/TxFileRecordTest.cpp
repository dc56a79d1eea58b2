#include "CodecTestMacs.h"
#include "ParameterData.h"
#include "ParameterDatas.h"
#include "ProtocolTestUtil.h"
#include "TxCommandData.h"
#include "TxFileRecord.h"
#include "TxPacketData.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The path parameter that leads a file write.
ParameterDatas fileWriteLead()
{
    ParameterDatas lead;
    auto path = std::make_unique<ParameterData>();
    EXPECT_TRUE(path->setString(QStringLiteral("g:\\PROG\\main.bin")));
    lead.append(std::move(path));
    return lead;
}

bool writeTestFile(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(path);
    return file.open(mode) && file.write(bytes) == bytes.size();
}

// Bytes of every value, SLIP's two special ones among them.
QByteArray fileBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    return bytes;
}

} // namespace

// The frames read from the file are those of the whole record built in
// memory, also where the two checksums after the file's bytes fall into a
// frame of their own or are split between two.
TEST(TxFileRecord, FramesMatchTheRecordBuiltWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("main.bin"));
    const ParameterDatas lead = fileWriteLead();
    for (int size : {1, 4052, 4053, 4054, 4055, 4056, 200003}) {
        SCOPED_TRACE(size);
        const QByteArray bytes = fileBytes(size);
        ASSERT_TRUE(writeTestFile(path, bytes));

        ParameterDatas whole;
        ASSERT_TRUE(lead.copyTo(whole));
        auto file = std::make_unique<ParameterData>();
        ASSERT_TRUE(file->setBlob(bytes.constData(), quint32(bytes.size())));
        whole.append(std::move(file));
        TxCommandData record;
        ASSERT_TRUE(record.build(9, 1, 0x8002, 0x02, 0x01, &whole, 1));
        TxPacketDatas expected;
        ASSERT_TRUE(buildFragments(record.record(), kDeviceMac, kLocalMac, 9, expected));

        TxFileRecord streamed;
        ASSERT_TRUE(streamed.open(9, 1, 0x8002, 0x02, 0x01, lead, path));
        EXPECT_EQ(streamed.totalLength(), record.record().length());
        TxPacketData frame;
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_TRUE(streamed.buildNextFrame(frame, kDeviceMac, kLocalMac)) << i;
            ASSERT_EQ(hexOf(frame.bytes()), hexOf(expected[i]->bytes())) << i;
        }
        EXPECT_TRUE(streamed.atEnd());
        EXPECT_FALSE(streamed.buildNextFrame(frame, kDeviceMac, kLocalMac));
        EXPECT_TRUE(streamed.error().isEmpty());
    }
}

// A file that cannot be opened or is empty starts no record; one that grows
// or shrinks after its first frame stops the record with the reason.
TEST(TxFileRecord, RefusesFilesItCannotSendWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("main.bin"));
    const ParameterDatas lead = fileWriteLead();
    TxFileRecord record;
    EXPECT_FALSE(record.open(1, 1, 0x8002, 0x02, 0x01, lead, path));
    EXPECT_EQ(record.error(), QStringLiteral("The file %1 cannot be read.").arg(path));
    ASSERT_TRUE(writeTestFile(path, QByteArray()));
    EXPECT_FALSE(record.open(1, 1, 0x8002, 0x02, 0x01, lead, path));
    EXPECT_EQ(record.error(), QStringLiteral("The file %1 is empty or too large.").arg(path));

    const struct {
        const char* change;
        QByteArray bytes;
        QIODevice::OpenMode mode;
    } changes[] = {
        {"grows", "more", QIODevice::Append},
        {"shrinks", fileBytes(5000), QIODevice::WriteOnly | QIODevice::Truncate},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        ASSERT_TRUE(writeTestFile(path, fileBytes(3 * 4096)));
        ASSERT_TRUE(record.open(1, 1, 0x8002, 0x02, 0x01, lead, path));
        TxPacketData frame;
        ASSERT_TRUE(record.buildNextFrame(frame, kDeviceMac, kLocalMac));
        ASSERT_TRUE(writeTestFile(path, c.bytes, c.mode));
        EXPECT_FALSE(record.buildNextFrame(frame, kDeviceMac, kLocalMac));
        EXPECT_EQ(record.error(), QStringLiteral("The file %1 changed size while it was sent.").arg(path));
        EXPECT_FALSE(record.buildNextFrame(frame, kDeviceMac, kLocalMac)) << "the record is not continued";
    }
}
