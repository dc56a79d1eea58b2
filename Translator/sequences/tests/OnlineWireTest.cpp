// The byte and text forms of the online synchronisation: file names on both
// sides, parameter addresses and values, the numbers and texts read back,
// flag replies, the internal-error text and the progress percentages.

#include <DevSeqOnline.h>
#include <DevSeqOnlineWire.h>
#include <ComRuntime.h>
#include <GuidPath.h>
#include <PrmValue.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace onlinewire {

// The entry is dereferenced without a check, so the index must lie inside the list; the tests read
// a block where the append before it is expected to have succeeded.
QByteArray blockOf(const SeqParams& params, int index)
{
    return blockBytes(*params.list().at(index));
}

} // namespace onlinewire

// In the CURRENT: paths the folder is two hex pairs, one chosen by the kind and one for the device
// index, while the project's folder writes the first of them in decimal. Kind 3 with index 5
// therefore gives 1105 on the device and 17 in the project, 0x11 being 17. Kind 0 has a device
// name but no local one, and the out-of-range kinds 11 and -1 give empty names on both sides.
TEST(OnlineWireTest, NamesEachKindOfFileOnTheDeviceAndInTheProject)
{
    struct Case {
        int kind;
        const char* device;
        const char* local;
    } const cases[] = {
        {0, "g:\\AMP05\\SCENE\\SCN_LST.DAT", ""},
        {1, "CURRENT:\\0305\\CURRENT.PST", "3/current"},
        {2, "CURRENT:\\0105\\CURRENT.PST", "1/current"},
        {3, "CURRENT:\\1105\\CURRENT.PST", "17/current"},
        {4, "g:\\AMP05\\SCENE\\AMPSGPR\\GLOBAL_SAFE.PST", "3/recallsafe"},
        {5, "g:\\AMP05\\SCENE\\AMPCTRL\\GLOBAL_SAFE.PST", "1/recallsafe"},
        {6, "CURRENT:\\0305\\GLOBAL_SAFE.PST", "3/recallsafe"},
        {7, "CURRENT:\\0105\\GLOBAL_SAFE.PST", "1/recallsafe"},
        {8, "g:\\GPI-IN.PLT", "GPI-IN.PLT"},
        {9, "g:\\GPI-OUT.PLT", "GPI-OUT.PLT"},
        {10, "g:\\AMP05\\SCHEDULER\\SCD_SETUP.DAT", "SCHEDULER/SCD_SETUP.DAT"},
        {11, "", ""},
        {-1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(OnlineWire::deviceFileName(c.kind, 5), QString::fromLatin1(c.device));
        EXPECT_EQ(OnlineWire::localFileName(c.kind), QString::fromLatin1(c.local));
        EXPECT_EQ(OnlineWire::isCurrentKind(c.kind), c.kind >= 1 && c.kind <= 3);
        EXPECT_EQ(OnlineWire::isManagerKind(c.kind), c.kind == 8 || c.kind == 9);
    }
    // Index 5 looks the same in decimal and in hex. 0xAB settles it: decimal digits would give
    // 171, where two upper-case hex digits are expected.
    EXPECT_EQ(OnlineWire::deviceFileName(1, 0xAB), QStringLiteral("CURRENT:\\03AB\\CURRENT.PST"));
}

TEST(OnlineWireTest, AddressesAParameterFromItsWorkListKey)
{
    // The first part of the key is the device index, the second the amplifier number, which stays
    // text, and the remaining six form the parameter id. Putting the three pieces together again
    // must give the same key.
    const OnlineWire::AddressKey key = OnlineWire::parseAddressKey(QStringLiteral("5/2/3/0/4/1/0/7"));
    EXPECT_EQ(key.deviceIndex, 5);
    EXPECT_EQ(key.ampNumber, QStringLiteral("2"));
    EXPECT_EQ(prmIdToString(key.id), QStringLiteral("3/0/4/1/0/7"));
    EXPECT_EQ(OnlineWire::addressKey(5, key.ampNumber, key.id), QStringLiteral("5/2/3/0/4/1/0/7"));

    SeqParams params;
    // The amplifier number goes into the high byte and the device index into the low one: 2 * 256
    // + 5 is 517. Value type 8 is sent as its type word 0x0202 behind the six id parts, which
    // makes eight parameters.
    OnlineWire::appendParameterAddress(2 * 256 + 5, 8, key.id, params);
    ASSERT_TRUE(params.ok());
    const ParameterDatas& p = params.list();
    ASSERT_EQ(p.count(), 8);
    const quint8 types[] = {0x02, 0x04, 0x02, 0x02, 0x02, 0x02, 0x04, 0x02};
    const quint32 values[] = {517, 3, 0, 4, 1, 0, 7, 0x0202};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.at(i)->type(), types[i]);
        // The two accessors follow the parameter's own width: type 0x02 is read as 16 bits and
        // 0x04 as 32. In this address the wide ones are the first id part, 3, and the last, 7.
        EXPECT_EQ(types[i] == 0x02 ? p.at(i)->toUInt16() : p.at(i)->toUInt32(), values[i]);
    }

    // An id of another length addresses nothing rather than a wrong parameter.
    EXPECT_EQ(prmIdToString(OnlineWire::parseAddressKey(QStringLiteral("5/2/3/0/4")).id),
              QStringLiteral("0/0/0/0/0/0"));

    // A read by number leaves the rest of the address empty.
    SeqParams read;
    // The number takes the 32-bit place of the first id part and 9 the 16-bit place after it.
    OnlineWire::appendParameterReadRequest(517, 0x10203, 9, read);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.list().count(), 8);
    EXPECT_EQ(read.list().at(0)->toUInt16(), 517);
    EXPECT_EQ(read.list().at(1)->toUInt32(), 0x10203u);
    EXPECT_EQ(read.list().at(2)->toUInt16(), 9);
    // The remaining five places are still sent, as parameters of type 0x00, so the address keeps
    // its eight entries.
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(read.list().at(i)->type(), 0x00) << i;
}

// The type fixes how many bytes are written: one for type 1, two for 8, four for 6 and eight for
// 12. Type 3 is refused just like 0 and 13, although it is a numbered type between accepted ones.
TEST(OnlineWireTest, WritesValuesBigEndianAndRefusesWhatDevicesCannotTake)
{
    struct Case {
        DWORD type;
        ULONGLONG raw;
        bool ok;
        QByteArray bytes;
    } const cases[] = {
        {8, 0xFFFE, true, QByteArray::fromHex("FFFE")},
        {6, 1, true, QByteArray::fromHex("00000001")},
        {1, 0x7F, true, QByteArray::fromHex("7F")},
        {12, 0x0102030405060708ULL, true, QByteArray::fromHex("0102030405060708")},
        {3, 1, false, {}},
        {0, 1, false, {}},
        {13, 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        KXPRM_VAL value{};
        value.type = c.type;
        value.value.raw = c.raw;
        SeqParams params;
        EXPECT_EQ(OnlineWire::appendValueBytes(value, params), c.ok);
        if (c.ok) {
            EXPECT_EQ(onlinewire::blockOf(params, 0), c.bytes);
        } else {
            // A refused value must leave the list as it was, or a half-built request would carry a
            // stray parameter.
            EXPECT_EQ(params.list().count(), 0);
        }
    }

    KXPRM_VAL text{};
    text.type = 11;
    text.value.str = toWideString(QStringLiteral("abc"));
    SeqParams texts;
    ASSERT_TRUE(OnlineWire::appendValueBytes(text, texts));
    texts.text(QStringLiteral("abc"));
    OnlineWire::appendFlagParameter(QStringLiteral("abc"), 1, texts);
    // The source string is released before the blocks are compared, so the parameters must hold
    // their own bytes and not point into the value.
    CoTaskMemFree(text.value.str);
    // A text value carries its terminating zero, four bytes for abc, while a plain text parameter
    // has three. The flag form puts the value byte straight after the name it is given and adds no
    // separator.
    EXPECT_EQ(onlinewire::blockOf(texts, 0), QByteArray("abc\0", 4));
    EXPECT_EQ(onlinewire::blockOf(texts, 1), QByteArray("abc"));
    EXPECT_EQ(onlinewire::blockOf(texts, 2), QByteArray("abc\x01"));
}

// Widths of one, two and four bytes are read as numbers, so 01 02 gives 1 * 256 + 2 = 258. Three
// bytes or none give 0, which a caller cannot tell from a real zero.
TEST(OnlineWireTest, ReadsNumbersAndTextsBack)
{
    EXPECT_EQ(OnlineWire::bigEndianValue(QByteArray::fromHex("05")), 5u);
    EXPECT_EQ(OnlineWire::bigEndianValue(QByteArray::fromHex("0102")), 258u);
    EXPECT_EQ(OnlineWire::bigEndianValue(QByteArray::fromHex("01020304")), 0x01020304u);
    EXPECT_EQ(OnlineWire::bigEndianValue(QByteArray::fromHex("010203")), 0u);
    EXPECT_EQ(OnlineWire::bigEndianValue({}), 0u);

    // Text ends at the first zero byte, so the C behind it is dropped. The bytes are taken as
    // Latin-1, where E9 is one letter that needs two bytes in UTF-8.
    EXPECT_EQ(OnlineWire::bytesToText(QByteArray("AB\0C", 4)), QStringLiteral("AB"));
    EXPECT_EQ(OnlineWire::bytesToText({}), QString());
    EXPECT_EQ(OnlineWire::bytesToText(QByteArray("\xE9t\xE9")), QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(OnlineWire::textNumber("48000"), 48000u);
    // A number with anything behind it counts as no number at all: 48k gives 0 and not 48.
    EXPECT_EQ(OnlineWire::textNumber("48k"), 0u);
}

// The block must start with the whole flag text, index included, followed by an equals sign and at
// least one byte. Three value bytes are accepted but read as 0, so success alone does not prove
// that the width was a readable one.
TEST(OnlineWireTest, TakesAFlagValueOnlyAfterItsOwnName)
{
    const QString flag = OnlineWire::flagText("CURSCNNO", 2);
    EXPECT_EQ(flag, QStringLiteral("CURSCNNO[2]"));
    struct Case {
        QByteArray block;
        bool ok;
        quint32 value;
    } const cases[] = {
        {QByteArray("CURSCNNO[2]=\x05"), true, 5},         {QByteArray("CURSCNNO[2]=\x01\x02"), true, 258},
        {QByteArray("CURSCNNO[2]=\x01\x02\x03"), true, 0}, {QByteArray("CURSCNNO[2]="), false, 0},
        {QByteArray("CURSCNNO[3]=\x05"), false, 0},        {QByteArray("CURSCNNO[2]"), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block.toHex().toStdString());
        quint32 value = 99;
        EXPECT_EQ(OnlineWire::flagValue(c.block, flag, value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(OnlineWireTest, FormatsInternalErrorsAndProgress)
{
    // The three arguments fill the three lower bytes of the code, with 0x80 on top: 2, 13 and 2
    // become 02, 0D and 02.
    EXPECT_EQ(DevSeqOnline::internalErrorText(2, 13, 2), QStringLiteral("Internal error. (translator 0x80020D02)"));
    EXPECT_EQ(DevSeqOnline::internalErrorText(3, 10, 1), QStringLiteral("Internal error. (translator 0x80030A01)"));
    EXPECT_EQ(DevSeqOnline::internalErrorText(0, 0, 1), QStringLiteral("Internal error. (translator 0x80000001)"));

    // The first phase covers the lower half in eleven steps, rounded down: step 3 is 50 * 3 / 11 =
    // 13.6 and shows 13, and step 11 reaches exactly 50.
    const quint32 check[] = {4, 9, 13, 18, 22, 27, 31, 36, 40, 45, 50};
    for (int step = 1; step <= 11; ++step) {
        EXPECT_EQ(DevSeqOnline::progressPercent(1, step), check[step - 1]) << step;
    }
    // The other two phases share the upper half, and their values fit divisors one above the last
    // step tested: 50 + 50 * 27 / 28 gives 98, and 50 + 50 * 22 / 23 gives 97. Neither reaches 100
    // here.
    EXPECT_EQ(DevSeqOnline::progressPercent(2, 1), 51u);
    EXPECT_EQ(DevSeqOnline::progressPercent(2, 27), 98u);
    EXPECT_EQ(DevSeqOnline::progressPercent(3, 1), 52u);
    EXPECT_EQ(DevSeqOnline::progressPercent(3, 22), 97u);
}

TEST(OnlineWireTest, KeepsTheProjectsCopiesWholePlainOrScrambled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath(QStringLiteral("GPI-OUT.PLT"));
    const QString scrambled = dir.filePath(QStringLiteral("CURRENT"));
    // The length is given because of the zero byte inside; without it the array would end after
    // the first six bytes and the test would miss a writer that stops there.
    const QByteArray preset("preset\0bytes", 12);
    QByteArray read;

    ASSERT_TRUE(OnlineWire::writeLocalBuffer(plain, preset));
    ASSERT_TRUE(OnlineWire::readLocalFile(plain, read));
    EXPECT_EQ(read, preset);

    ASSERT_TRUE(OnlineWire::writeScrambledLocalFile(scrambled, preset));
    ASSERT_TRUE(OnlineWire::readLocalFile(scrambled, read));
    // Reading the scrambled file as a plain one succeeds but yields other bytes, so the plain
    // reader does not notice the difference by itself.
    EXPECT_NE(read, preset);
    ASSERT_TRUE(OnlineWire::readScrambledLocalFile(scrambled, read));
    EXPECT_EQ(read, preset);
    // A plain file is no scrambled container.
    EXPECT_FALSE(OnlineWire::readScrambledLocalFile(plain, read));

    // Empty or missing files are failures; no folder is made for a write.
    read = "untouched";
    // Writing nothing succeeds and leaves an empty file; it is the read that reports the failure,
    // and it leaves the caller's buffer alone.
    ASSERT_TRUE(OnlineWire::writeLocalBuffer(plain, {}));
    EXPECT_FALSE(OnlineWire::readLocalFile(plain, read));
    EXPECT_FALSE(OnlineWire::readLocalFile(dir.filePath(QStringLiteral("none")), read));
    EXPECT_EQ(read, QByteArray("untouched"));
    EXPECT_FALSE(OnlineWire::writeLocalBuffer(dir.filePath(QStringLiteral("missing/GPI-OUT.PLT")), preset));

    // A working file may be a second name of the saved project's file: each
    // write puts a new file in its place, and the saved name keeps its bytes.
    const QString saved = dir.filePath(QStringLiteral("saved"));
    const QString working = dir.filePath(QStringLiteral("working"));
    for (const auto write : {&OnlineWire::writeLocalBuffer, &OnlineWire::writeScrambledLocalFile}) {
        // Both names have to go before the second round, because link fails when the new name
        // already exists.
        QFile::remove(saved);
        QFile::remove(working);
        ASSERT_TRUE(OnlineWire::writeLocalBuffer(saved, "as saved"));
        // A hard link makes both names one file. Writing into it in place would change the saved
        // project as well, which the comparison of the saved bytes below would show.
        ASSERT_EQ(::link(QFile::encodeName(saved).constData(), QFile::encodeName(working).constData()), 0);
        ASSERT_TRUE(write(working, preset));
        ASSERT_TRUE(OnlineWire::readLocalFile(saved, read));
        EXPECT_EQ(read, QByteArray("as saved"));
    }
}
