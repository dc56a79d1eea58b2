// The devsim program's script lines for unasked device messages.

#include <SimScript.h>

#include <gtest/gtest.h>

TEST(SimScript, MessageLinesBecomeMessages)
{
    SimScriptMessage m;
    QString error;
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

    ASSERT_TRUE(parseSimScriptLine("message 0 8000 f1 00 text:SYNCHRONISING[0]= on", m, error));
    ASSERT_EQ(m.parameters.size(), 1);
    EXPECT_EQ(m.parameters.at(0).toText(), QStringLiteral("SYNCHRONISING[0]= on"));
}

TEST(SimScript, LinesThatAreNoMessageAreRefused)
{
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
        SimScriptMessage m;
        QString error;
        EXPECT_FALSE(parseSimScriptLine(line, m, error));
        EXPECT_FALSE(error.isEmpty());
    }
}
