// The chunks and text fields every device data file is made of.

#include "ChunkBuilder.h"
#include "DataFilesTestSupport.h"

// The header is 40 bytes: a 24-byte tag field and four 32-bit numbers, the last two being the
// record count (2) and the record size (0x60 = 96).
TEST(ChunkBuilder, ATableStartsWithItsPaddedTagAndBigEndianNumbers)
{
    ChunkBuilder table;
    table.startTable("_SCD_SETUP_", 96);
    ASSERT_TRUE(table.appendRecord(QByteArray(96, 'a')));
    ASSERT_TRUE(table.appendRecord(QByteArray(96, 'b')));
    // A record of the wrong length must leave no trace: the size and count checked below still
    // show two records.
    EXPECT_FALSE(table.appendRecord(QByteArray(95, 'c')));
    ASSERT_TRUE(table.finishChunk());
    EXPECT_FALSE(table.appendRecord(QByteArray(96, 'd')));

    const QByteArray& image = table.data();
    ASSERT_EQ(image.size(), 40 + 2 * 96);
    EXPECT_EQ(image.left(24), QByteArray("_SCD_SETUP_") + QByteArray(13, '\0'));
    EXPECT_EQ(image.mid(24, 16), hexBytes("00000001 00000064 00000002 00000060"));
    EXPECT_EQ(image.mid(40, 96), QByteArray(96, 'a'));
    EXPECT_EQ(image.mid(136), QByteArray(96, 'b'));
}

TEST(ChunkBuilder, AnEmptyTableIsAHeaderAlone)
{
    ChunkBuilder table;
    table.startTable("_PLT_ITMTBL_", 112);
    ASSERT_TRUE(table.finishChunk());
    ASSERT_EQ(table.data().size(), 40);
    // The count is at offset 32 and the record size at 36; the size is written even when no record
    // follows.
    EXPECT_EQ(readBigEndian32(table.data().constData() + 32), 0u);
    EXPECT_EQ(readBigEndian32(table.data().constData() + 36), 112u);
}

TEST(ChunkBuilder, AContainerHoldsItsJoinedChunksAsOneRecord)
{
    ChunkBuilder info;
    info.startTable("_PLT_INFTBL_", 32);
    ASSERT_TRUE(info.appendRecord(QByteArray(32, '\0')));
    ASSERT_TRUE(info.finishChunk());
    ChunkBuilder items;
    items.startTable("_PLT_ITMTBL_", 112);
    ASSERT_TRUE(items.finishChunk());
    QByteArray joined;
    ASSERT_TRUE(joinChunks(info, items, joined));
    EXPECT_TRUE(info.data().isEmpty() && items.data().isEmpty());

    ChunkBuilder container;
    container.startContainer("_PLT_PLTTBL_GPI-IN", joined);
    ASSERT_TRUE(container.finishChunk());
    // The information table takes 40 + 32 = 72 bytes and the empty item table 40, so the
    // container's one record is 112 bytes and the whole 40 + 112 = 152. That 112 is the joined
    // length, not the item size of the same value.
    EXPECT_EQ(container.data().size(), 152);
    ChunkHeader header;
    EXPECT_EQ(chunkEnd(container.data().constData(), 0, 152, header), 152);
    EXPECT_EQ(header.tag, QByteArray("_PLT_PLTTBL_GPI-IN"));
    EXPECT_EQ(header.count, 1u);
    EXPECT_EQ(header.size, 112u);

    // An unfinished chunk joins nothing.
    ChunkBuilder open;
    open.startTable("_A_", 4);
    ChunkBuilder done;
    done.startTable("_B_", 4);
    ASSERT_TRUE(done.finishChunk());
    EXPECT_FALSE(joinChunks(open, done, joined));
    // A failed join must not leave bytes of an earlier one in the result.
    EXPECT_TRUE(joined.isEmpty());
}

TEST(ChunkBuilder, AChunkThatPassesTheEndOfTheBytesHasNoEnd)
{
    const QByteArray fits = chunkHeader("_T_", 2, 3) + QByteArray(6, 'x');
    const QByteArray huge = chunkHeader("_T_", 0xFFFFFFFF, 0xFFFFFFFF) + QByteArray(6, 'x');
    ChunkHeader header;
    // 40 + 2 * 3 = 46 fits exactly; one byte less does not, and from offset 7 only 39 bytes
    // remain, too few for a header. For the huge chunk a 32-bit product would wrap to 1 and the
    // end, 41, would seem to fit.
    EXPECT_EQ(chunkEnd(fits.constData(), 0, fits.size(), header), 46);
    EXPECT_EQ(chunkEnd(fits.constData(), 0, fits.size() - 1, header), -1);
    EXPECT_EQ(chunkEnd(fits.constData(), 7, fits.size(), header), -1);
    EXPECT_EQ(chunkEnd(huge.constData(), 0, huge.size(), header), -1);
}

TEST(ChunkBuilder, TextFieldsKeepTheirLastByteZero)
{
    const struct {
        QString text;
        QByteArray field;
    } cases[] = {
        {QString(39, QLatin1Char('n')), QByteArray(39, 'n') + '\0'},
        {QString(45, QLatin1Char('n')), QByteArray(39, 'n') + '\0'},
        {QStringLiteral("Caf\u00e9"), QByteArray("Caf\xe9") + QByteArray(36, '\0')},
        {QString(), QByteArray(40, '*')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The stars tell zero padding from bytes never written: a null text leaves the field as it
        // was.
        QByteArray field(40, '*');
        toFileText(c.text, 40, field.data());
        EXPECT_EQ(field, c.field);
    }
    // The last byte is not read as text even when no zero ends the field, so 40 letters give 39.
    EXPECT_EQ(fromFileText(QByteArray(40, 'n').constData(), 40), QString(39, QLatin1Char('n')));
    EXPECT_EQ(fromFileText("Caf\xe9\0", 6), QStringLiteral("Caf\u00e9"));
    // An all-zero field gives a null string, not merely an empty one.
    EXPECT_TRUE(fromFileText(QByteArray(40, '\0').constData(), 40).isNull());
}
