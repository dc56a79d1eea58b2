/*
 * Writes each point as one "x,y" text and reads such texts back, keeping the order in both
 * directions.
 */
#include "PointArrayTexts.h"

QStringList pointArrayTexts(const QPolygon& points)
{
    QStringList texts;
    for (const QPoint& point : points)
        texts.append(QStringLiteral("%1,%2").arg(point.x()).arg(point.y()));
    return texts;
}

QPolygon pointArrayFromTexts(const QStringList& texts)
{
    QPolygon points;
    for (const QString& text : texts) {
        const QStringList parts = text.split(QLatin1Char(','));
        // A missing part reads as empty text: "7" becomes (7, 0).
        points.append(QPoint(parts.value(0).trimmed().toInt(), parts.value(1).trimmed().toInt()));
    }
    return points;
}
