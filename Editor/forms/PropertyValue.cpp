#include "PropertyValue.h"

#include <QCursor>
#include <QDate>
#include <QDateTime>
#include <QDomNode>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizePolicy>
#include <QTime>

#include <functional>

namespace {

// An integer read from an empty or non-numeric text is 0.
int childInt(const QDomElement& element)
{
    return formElementText(element).toInt();
}

// Font flags: older forms write 1 or 0, Qt 6 forms true or false.
bool flagText(const QDomElement& element)
{
    const QString text = formElementText(element);
    return text == QLatin1String("true") || text.toInt() != 0;
}

// Calls read(tag, child) for each child element of a structured value.
void readParts(const QDomElement& value, const std::function<void(const QString&, const QDomElement&)>& read)
{
    for (const QDomElement& child : formChildElements(value))
        read(child.tagName(), child);
}

QPoint readPoint(const QDomElement& value)
{
    QPoint point;
    readParts(value, [&](const QString& tag, const QDomElement& e) {
        if (tag == QLatin1String("x"))
            point.setX(childInt(e));
        else if (tag == QLatin1String("y"))
            point.setY(childInt(e));
    });
    return point;
}

QFont readFont(const QDomElement& value, const QVariant& defaultValue)
{
    QFont font = defaultValue.value<QFont>();
    readParts(value, [&](const QString& tag, const QDomElement& e) {
        if (tag == QLatin1String("family"))
            font.setFamily(formElementText(e));
        else if (tag == QLatin1String("pointsize"))
            font.setPointSize(childInt(e));
        else if (tag == QLatin1String("bold"))
            font.setWeight(flagText(e) ? QFont::Bold : QFont::Normal);
        else if (tag == QLatin1String("italic"))
            font.setItalic(flagText(e));
        else if (tag == QLatin1String("underline"))
            font.setUnderline(flagText(e));
        else if (tag == QLatin1String("strikeout"))
            font.setStrikeOut(flagText(e));
    });
    return font;
}

QDate readDate(const QDomElement& value)
{
    int year = 0, month = 0, day = 0;
    readParts(value, [&](const QString& tag, const QDomElement& e) {
        if (tag == QLatin1String("year"))
            year = childInt(e);
        else if (tag == QLatin1String("month"))
            month = childInt(e);
        else if (tag == QLatin1String("day"))
            day = childInt(e);
    });
    return QDate(year, month, day);
}

QTime readTime(const QDomElement& value)
{
    int hour = 0, minute = 0, second = 0;
    readParts(value, [&](const QString& tag, const QDomElement& e) {
        if (tag == QLatin1String("hour"))
            hour = childInt(e);
        else if (tag == QLatin1String("minute"))
            minute = childInt(e);
        else if (tag == QLatin1String("second"))
            second = childInt(e);
    });
    return QTime(hour, minute, second);
}

QVariant readNumber(const QDomElement& value)
{
    const QString text = formElementText(value);
    bool ok = false;
    const int number = text.toInt(&ok);
    if (ok)
        return number;
    return text.toDouble();
}

QVariant readStructured(const QString& tag, const QDomElement& value, const QVariant& defaultValue)
{
    if (tag == QLatin1String("rect")) {
        QRect rect;
        readParts(value, [&](const QString& t, const QDomElement& e) {
            if (t == QLatin1String("x"))
                rect.moveLeft(childInt(e));
            else if (t == QLatin1String("y"))
                rect.moveTop(childInt(e));
            else if (t == QLatin1String("width"))
                rect.setWidth(childInt(e));
            else if (t == QLatin1String("height"))
                rect.setHeight(childInt(e));
        });
        return rect;
    }
    if (tag == QLatin1String("point"))
        return readPoint(value);
    if (tag == QLatin1String("size")) {
        QSize size(0, 0);
        readParts(value, [&](const QString& t, const QDomElement& e) {
            if (t == QLatin1String("width"))
                size.setWidth(childInt(e));
            else if (t == QLatin1String("height"))
                size.setHeight(childInt(e));
        });
        return size;
    }
    if (tag == QLatin1String("color"))
        return readColorElement(value);
    if (tag == QLatin1String("font"))
        return readFont(value, defaultValue);
    if (tag == QLatin1String("sizepolicy")) {
        QSizePolicy policy;
        readParts(value, [&](const QString& t, const QDomElement& e) {
            if (t == QLatin1String("hsizetype"))
                policy.setHorizontalPolicy(QSizePolicy::Policy(childInt(e)));
            else if (t == QLatin1String("vsizetype"))
                policy.setVerticalPolicy(QSizePolicy::Policy(childInt(e)));
            else if (t == QLatin1String("horstretch"))
                policy.setHorizontalStretch(childInt(e));
            else if (t == QLatin1String("verstretch"))
                policy.setVerticalStretch(childInt(e));
        });
        return policy;
    }
    return {};
}

} // namespace

QList<QDomElement> formChildElements(const QDomElement& element)
{
    QList<QDomElement> children;
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            break;
        children.append(node.toElement());
    }
    return children;
}

QString formElementText(const QDomElement& element)
{
    const QDomNode first = element.firstChild();
    if (first.isCharacterData())
        return first.toCharacterData().data();
    return QString();
}

QColor readColorElement(const QDomElement& element)
{
    int red = 0, green = 0, blue = 0;
    readParts(element, [&](const QString& tag, const QDomElement& e) {
        if (tag == QLatin1String("red"))
            red = childInt(e);
        else if (tag == QLatin1String("green"))
            green = childInt(e);
        else if (tag == QLatin1String("blue"))
            blue = childInt(e);
    });
    return QColor(red, green, blue);
}

QVariant readPropertyValue(const QDomElement& value, const QVariant& defaultValue, QString& comment)
{
    const QString tag = value.tagName();
    const QVariant structured = readStructured(tag, value, defaultValue);
    if (structured.isValid())
        return structured;
    if (tag == QLatin1String("string")) {
        const QDomElement next = value.nextSibling().toElement();
        if (!next.isNull() && next.tagName() == QLatin1String("comment"))
            comment = formElementText(next);
        else if (value.hasAttribute(QStringLiteral("comment")))
            comment = value.attribute(QStringLiteral("comment"));
        return formElementText(value);
    }
    if (tag == QLatin1String("cstring"))
        return formElementText(value).toLatin1();
    if (tag == QLatin1String("number"))
        return readNumber(value);
    if (tag == QLatin1String("double"))
        return formElementText(value).toDouble();
    if (tag == QLatin1String("bool")) {
        const QString text = formElementText(value);
        return text == QLatin1String("true") || text == QLatin1String("1");
    }
    static const QStringList plainTexts = {QStringLiteral("pixmap"), QStringLiteral("iconset"), QStringLiteral("image"),
                                           QStringLiteral("enum"), QStringLiteral("set")};
    if (plainTexts.contains(tag))
        return formElementText(value);
    if (tag == QLatin1String("cursor"))
        return QCursor(Qt::CursorShape(childInt(value)));
    if (tag == QLatin1String("stringlist")) {
        QStringList list;
        for (const QDomElement& child : formChildElements(value))
            list.append(formElementText(child));
        return list;
    }
    if (tag == QLatin1String("date"))
        return readDate(value);
    if (tag == QLatin1String("time"))
        return readTime(value);
    if (tag == QLatin1String("datetime"))
        return QDateTime(readDate(value), readTime(value));
    if (tag == QLatin1String("pointarray")) {
        QPolygon points;
        for (const QDomElement& child : formChildElements(value)) {
            if (child.tagName() == QLatin1String("point"))
                points.append(readPoint(child));
        }
        return points;
    }
    return {};
}
