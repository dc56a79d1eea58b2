#include "WindowStateXml.h"

#include <QDomDocument>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

namespace {

int intAttribute(const QDomElement& element, const QString& name)
{
    return element.attribute(name).toInt();
}

// No list view has this many columns; a damaged "Num" must not make the reader
// allocate without bound.
constexpr int maxColumns = 1024;

// A stored position from another desktop layout must not hide the window.
constexpr int fallbackLeft = 2;
constexpr int fallbackTop = 30;

const char* const userSizedAttribute = "userSized";

QDomElement columnPage(const QDomElement& columnWidthMap, int ordinal)
{
    for (QDomElement page = columnWidthMap.firstChildElement(QStringLiteral("page")); !page.isNull();
         page = page.nextSiblingElement(QStringLiteral("page"))) {
        if (page.attribute(QStringLiteral("no")) == QString::number(ordinal))
            return page;
    }
    return {};
}

} // namespace

void WindowStateXml::writeGeometryElement(QDomElement& element, const QString& tag, const QRect& rect)
{
    QDomElement child = element.ownerDocument().createElement(tag);
    child.setAttribute(QStringLiteral("posX"), rect.left());
    child.setAttribute(QStringLiteral("posY"), rect.top());
    child.setAttribute(QStringLiteral("width"), rect.width());
    child.setAttribute(QStringLiteral("height"), rect.height());
    element.appendChild(child);
    element = child;
}

bool WindowStateXml::readGeometryElement(QDomElement& element, const QString& tag, QRect& rect)
{
    QSize desktop;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        desktop = screen->virtualSize();
    return readGeometryElement(element, tag, rect, desktop);
}

bool WindowStateXml::readGeometryElement(QDomElement& element, const QString& tag, QRect& rect, const QSize& desktop)
{
    QDomNode node = element.firstChild();
    while (!node.isNull() && node.nodeName() != tag)
        node = node.nextSibling();
    if (node.isNull())
        return true;
    if (!node.isElement())
        return false;
    const QDomElement found = node.toElement();
    const int x = intAttribute(found, QStringLiteral("posX"));
    const int y = intAttribute(found, QStringLiteral("posY"));
    const bool offDesktop = x + 100 >= desktop.width() && y + 30 >= desktop.height();
    // The position is the window frame's, so 0 is the screen's edge, where
    // a window may stand: only a missing or negative one is no place.
    const bool missing = !found.hasAttribute(QStringLiteral("posX")) || !found.hasAttribute(QStringLiteral("posY"));
    if (offDesktop || missing || x < 0 || y < 0)
        rect.moveTopLeft(QPoint(fallbackLeft, fallbackTop));
    else
        rect.moveTopLeft(QPoint(x, y));
    rect.setWidth(intAttribute(found, QStringLiteral("width")));
    rect.setHeight(intAttribute(found, QStringLiteral("height")));
    element = found;
    return true;
}

void WindowStateXml::writeColumnWidthMap(QDomElement& element, const ColumnWidthMap& widths, int curPage)
{
    QDomDocument document = element.ownerDocument();
    QDomElement map = document.createElement(QStringLiteral("columnWidthMap"));
    map.setAttribute(QStringLiteral("curPage"), curPage);
    element.appendChild(map);
    int ordinal = 0;
    for (auto it = widths.constBegin(); it != widths.constEnd(); ++it, ++ordinal) {
        QDomElement page = document.createElement(QStringLiteral("page"));
        map.appendChild(page);
        writePageColumns(page, ordinal, it.value());
    }
    element = map;
}

void WindowStateXml::readColumnWidthMap(const QDomElement& element, ColumnWidthMap& widths)
{
    QDomElement map;
    if (!findColumnWidthMap(element, map))
        return;
    for (QDomElement page = map.firstChildElement(); !page.isNull(); page = page.nextSiblingElement()) {
        QList<int> columns;
        readPageColumns(page, columns);
        widths.insert(intAttribute(page, QStringLiteral("no")), columns);
    }
}

bool WindowStateXml::readCurPage(const QDomElement& element, int& page)
{
    QDomElement map;
    if (!findColumnWidthMap(element, map) || !map.hasAttribute(QStringLiteral("curPage")))
        return false;
    page = intAttribute(map, QStringLiteral("curPage"));
    return true;
}

void WindowStateXml::writeShowFlag(QDomElement element, bool flag)
{
    element.setAttribute(QStringLiteral("show"), flag ? QStringLiteral("1") : QStringLiteral("0"));
}

bool WindowStateXml::readShowFlag(const QDomElement& element, bool& flag)
{
    QDomElement map;
    if (!findColumnWidthMap(element, map) || !map.hasAttribute(QStringLiteral("show")))
        return false;
    flag = intAttribute(map, QStringLiteral("show")) != 0;
    return true;
}

bool WindowStateXml::findColumnWidthMap(const QDomElement& element, QDomElement& columnWidthMap)
{
    const QDomElement map = element.firstChildElement(QStringLiteral("columnWidthMap"));
    if (map.isNull())
        return false;
    columnWidthMap = map;
    return true;
}

void WindowStateXml::writeUserSizedColumns(const QDomElement& columnWidthMap, int ordinal, const QList<int>& columns)
{
    QDomElement page = columnPage(columnWidthMap, ordinal);
    if (page.isNull())
        return;
    QStringList texts;
    for (const int column : columns)
        texts << QString::number(column);
    page.setAttribute(QLatin1String(userSizedAttribute), texts.join(QLatin1Char(',')));
}

QList<int> WindowStateXml::readUserSizedColumns(const QDomElement& columnWidthMap, int ordinal)
{
    QList<int> columns;
    const QString text = columnPage(columnWidthMap, ordinal).attribute(QLatin1String(userSizedAttribute));
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int column = part.toInt(&ok);
        if (ok && column >= 0)
            columns << column;
    }
    return columns;
}

void WindowStateXml::writePageColumns(QDomElement page, int ordinal, const QList<int>& widths)
{
    page.setAttribute(QStringLiteral("no"), ordinal);
    for (int column = 0; column < widths.size(); ++column)
        page.setAttribute(QStringLiteral("col%1").arg(column), widths.at(column));
    page.setAttribute(QStringLiteral("Num"), static_cast<int>(widths.size()));
}

void WindowStateXml::readPageColumns(const QDomElement& page, QList<int>& widths)
{
    const int count = qMin(intAttribute(page, QStringLiteral("Num")), maxColumns);
    for (int column = 0; column < count; ++column)
        widths.append(intAttribute(page, QStringLiteral("col%1").arg(column)));
}
