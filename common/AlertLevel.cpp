/*
 * Maps the four alert types to their level bits and names and back, with 0 or an empty text when
 * nothing matches.
 */
#include "AlertLevel.h"

namespace {

const char* const alertTypeNames[] = {"Fault", "Error", "Warning", "Information"};
constexpr int typeCount = 4;

} // namespace

quint32 alertLevelOfType(quint32 type)
{
    // The range test comes first because type 5 would make the unsigned shift count wrap.
    return type >= 1 && type <= quint32(typeCount) ? 1u << (typeCount - type) : 0;
}

quint32 alertTypeOfLevel(quint32 level)
{
    for (quint32 type = 1; type <= quint32(typeCount); ++type) {
        if (level == alertLevelOfType(type))
            return type;
    }
    return 0;
}

QString alertTypeText(int type)
{
    return type >= 1 && type <= typeCount ? QString::fromLatin1(alertTypeNames[type - 1]) : QString();
}

int alertTypeValue(const QString& text)
{
    for (int i = 0; i < typeCount; ++i) {
        // The comparison is case-sensitive: "fault" gives 0.
        if (text == QLatin1String(alertTypeNames[i]))
            return i + 1;
    }
    return 0;
}
