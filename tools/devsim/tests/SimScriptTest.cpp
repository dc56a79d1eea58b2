// The devsim program's script lines for unasked device messages.

#include <SimScript.h>

#include <gtest/gtest.h>

// The fields after the word are device, command, class and subclass, and then parameters written
// as kind:value. Class and subclass are read as hex: f1 in the second line is accepted.
TEST(SimScript, MessageLinesBecomeMessages)
{
    SimScriptMessage m;
    QString error;
    // Nine parameters follow the four fields, so index 8 is the closing hex:ffe2. A u16 value may
    // carry a 0x prefix, and it is stored with type 0x02.
    ASSERT_TRUE(parseSimScriptLine("message 1 0 01 00 u16:0x0100 u32:1 u16:5 u16:0 u16:0 u16:1 u32:0 u16:2 hex:ffe2", m,
                                   error));
    EXPECT_EQ(m.device, 1);
    EXPECT_EQ(m.command, 0);
    EXPECT_EQ(m.commandClass, 1);
    EXPECT_EQ(m.subClass, 0);
    ASSERT_EQ(m.parameters.size(), 9);
    EXPECT_EQ(m.parameters.at(0).type, 0x02);
    EXPECT_EQ(m.parameters.at(0).toU32(), 0x0100u);
    EXPECT_EQ(m.parameters.at(8).value, QByteArray::fromHex("ffe2"));

    // The same message object is used again, so a count of one also shows that parsing replaces
    // the nine earlier parameters. A text value runs on through its space and equals sign.
    ASSERT_TRUE(parseSimScriptLine("message 0 8000 f1 00 text:SYNCHRONISING[0]= on", m, error));
    ASSERT_EQ(m.parameters.size(), 1);
    EXPECT_EQ(m.parameters.at(0).toText(), QStringLiteral("SYNCHRONISING[0]= on"));
}

TEST(SimScript, LinesThatAreNoMessageAreRefused)
{
    // Number limits are tried one step past the end: 256 for a u8, 65536 for a u16, and 10000 hex
    // for the class. The abc value fails for its odd number of digits, zz for not being hex.
    const char* lines[] = {
        "",
        "message 0 0 01",
        "send 0 0 01 00",
        "message x 0 01 00",
        "message 0 8001 01 00",
        "message 0 0 01 00 u8:256",
        "message 0 0 01 00 u16:65536",
        "message 0 0 01 00 hex:abc",
        "message 0 0 01 00 hex:zz",
        "message 0 0 01 00 f32:1",
        "message 0 0 10000 00",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        // A new error string for each line proves that the message checked below comes from this
        // very call.
        SimScriptMessage m;
        QString error;
        EXPECT_FALSE(parseSimScriptLine(line, m, error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(SimScript, ChangeLinesTakeWhatAValueLineGives)
{
    SimScriptChange c;
    QString error;
    // Address, type word and value are bare hex without a prefix, in either letter case: 0102
    // gives 0x0102 and 00FF gives two bytes.
    ASSERT_TRUE(parseSimChangeLine("change 1 010000000002000000000000000100000000 0102 00FF", c, error));
    EXPECT_EQ(c.device, 1);
    EXPECT_EQ(c.address, QByteArray::fromHex("010000000002000000000000000100000000"));
    EXPECT_EQ(c.typeWord, 0x0102);
    EXPECT_EQ(c.value, QByteArray::fromHex("00ff"));
    // In order: no value, a device that is no number, an address of three digits, a type word over
    // 16 bits, a value that is not hex, and another keyword.
    for (const char* line : {"change 0 0100 0102", "change x 0100 0102 00", "change 0 010 0102 00",
                             "change 0 0100 10000 00", "change 0 0100 0102 zz", "values 0"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(parseSimChangeLine(QString::fromLatin1(line), c, error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("expected: change"))) << error.toStdString();
    }
}

TEST(SimScript, AlertLinesNameTheUnitTheAlertAndItsText)
{
    SimScriptAlert a;
    QString error;
    // Whatever follows the state word is the text, spaces included, so it needs no quotes.
    ASSERT_TRUE(parseSimAlertLine("alert 2 1 5 occurred Line voltage low", a, error));
    EXPECT_EQ(a.device, 2);
    EXPECT_EQ(a.alert.unit, 1);
    EXPECT_EQ(a.alert.alertId, 5u);
    EXPECT_TRUE(a.alert.occurred);
    EXPECT_EQ(a.alert.text, QByteArray("Line voltage low"));
    // Parsed into the same object, so the flag must be turned back from true to false.
    ASSERT_TRUE(parseSimAlertLine("alert 0 0 1 resolved Protection", a, error));
    EXPECT_FALSE(a.alert.occurred);
    // The text is required, and the state must be one of the known words. A unit written 0x1 is
    // refused here, although message parameters take that prefix. Device 256 is one too many.
    for (const char* line : {"alert 0 1 5 occurred", "alert 0 1 5 gone Text", "alert 0 0x1 5 occurred Text",
                             "alert 0 1 x occurred Text", "alert 256 1 5 occurred Text", "alarm 0 1 5 occurred T"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(parseSimAlertLine(QString::fromLatin1(line), a, error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("expected: alert"))) << error.toStdString();
    }
}

TEST(SimScript, MeterLinesHoldOrFreeOneMeterOfABlock)
{
    SimScriptMeter m;
    QString error;
    // Device, memory, block and meter come first, then the level to hold, which may be negative.
    ASSERT_TRUE(parseSimMeterLine("meter 1 2 7 3 -120", m, error)) << error.toStdString();
    EXPECT_EQ(m.device, 1);
    EXPECT_EQ(m.memory, 2);
    EXPECT_EQ(m.block, 7u);
    EXPECT_EQ(m.meter, 3);
    EXPECT_TRUE(m.hold);
    EXPECT_EQ(m.value, -120);
    // The word free in place of a level clears the hold flag that the line before had set.
    ASSERT_TRUE(parseSimMeterLine("meter 0 2 7 3 free", m, error));
    EXPECT_FALSE(m.hold);
    // Exactly five fields must follow the keyword: four or six are refused. Levels must be whole
    // numbers, so 1.5 fails like loud does.
    for (const char* line :
         {"meter 0 2 7 3", "meter 0 2 7 3 1 2", "meter 0 256 7 3 1", "meter 256 2 7 3 1", "meter 0 0x2 7 3 1",
          "meter 0 2 7 x 1", "meter 0 2 7 3 loud", "meter 0 2 7 3 1.5", "meters 0 2 7 3 1"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(parseSimMeterLine(QString::fromLatin1(line), m, error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("expected: meter"))) << error.toStdString();
    }
}
