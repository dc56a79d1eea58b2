// The alert types, their level bits and their texts.

#include "AlertLevel.h"

#include <gtest/gtest.h>

TEST(AlertLevel, TypesLevelsAndTextsMapOneToOne)
{
    const struct {
        quint32 type;
        quint32 level;
        const char* text;
    } types[] = {{1, 8, "Fault"}, {2, 4, "Error"}, {3, 2, "Warning"}, {4, 1, "Information"}};
    for (const auto& t : types) {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(alertLevelOfType(t.type), t.level);
        EXPECT_EQ(alertTypeOfLevel(t.level), t.type);
        EXPECT_EQ(alertTypeText(int(t.type)), QLatin1String(t.text));
        EXPECT_EQ(alertTypeValue(QLatin1String(t.text)), int(t.type));
    }
    // No type, an unknown type, and masks of no level or of several levels.
    for (quint32 other : {0u, 5u, 0xFFFFFFFFu})
        EXPECT_EQ(alertLevelOfType(other), 0u) << other;
    for (quint32 other : {0u, 3u, 16u, 0xFu})
        EXPECT_EQ(alertTypeOfLevel(other), 0u) << other;
    EXPECT_TRUE(alertTypeText(0).isEmpty());
    EXPECT_TRUE(alertTypeText(5).isEmpty());
    EXPECT_EQ(alertTypeValue(QStringLiteral("fault")), 0);
}
