/*
 * Drives a hexadecimal spin box both ways: values set by code are compared with the text shown,
 * and simulated key strokes with the value they leave behind. The expected range is 0 to 7FFFh
 * unless a test narrows it.
 */
#include "HexSpinBox.h"

#include <gtest/gtest.h>

#include <QTest>

TEST(HexSpinBox, ShowsValuesInHex)
{
    HexSpinBox box;
    EXPECT_EQ(box.minimum(), 0);
    EXPECT_EQ(box.maximum(), 0x7FFF);
    // Texts are padded to at least two digits, so 10 shows as "0Ah", while 4096 takes the four it
    // needs.
    const std::pair<int, const char*> cases[] = {
        {0, "00h"}, {10, "0Ah"}, {255, "FFh"}, {4096, "1000h"}, {0x7FFF, "7FFFh"}};
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        box.setValue(value);
        EXPECT_EQ(box.text(), QLatin1String(text));
        EXPECT_EQ(box.mapValueToText(value), QLatin1String(text));
    }
}

TEST(HexSpinBox, TypedTextIsReadWholeAndClamped)
{
    struct Case {
        const char* typed;
        int value;
        const char* shown;
    };
    const Case cases[] = {
        {"1f", 31, "1Fh"},
        {"7FFF", 0x7FFF, "7FFFh"},
        {"8000", 0x7FFF, "7FFFh"},
        // Not 5: the whole number is above the range.
        {"10005", 0x7FFF, "7FFFh"},
        {"FFFFFFFF", 0x7FFF, "7FFFh"},
        // The validator drops the "h", the ninth digit and anything not hex.
        {"2h", 2, "02h"},
        {"123456789", 0x7FFF, "7FFFh"},
        {"1g", 1, "01h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        HexSpinBox box;
        box.show();
        // No row expects 100, so typing that had no effect cannot pass. Selecting all makes the
        // keys replace the old text, and Return commits it.
        box.setValue(100);
        box.selectAll();
        QTest::keyClicks(&box, QLatin1String(c.typed));
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_EQ(box.value(), c.value);
        EXPECT_EQ(box.text(), QLatin1String(c.shown));
    }

    // A narrower range clamps too.
    HexSpinBox narrow;
    narrow.setRange(0, 0xFF);
    narrow.show();
    narrow.selectAll();
    QTest::keyClicks(&narrow, QStringLiteral("1000"));
    QTest::keyClick(&narrow, Qt::Key_Return);
    EXPECT_EQ(narrow.value(), 0xFF);
    // The conversion gives the clamped value even when handed a null pointer.
    EXPECT_EQ(narrow.mapTextToValue(nullptr), 0xFF);
}
