#pragma once
// Window geometry, list-view column widths per tab page, the current page and
// a show flag, kept as elements and attributes of the main window's
// preference XML. Stateless: make one on the stack, use it, drop it.
//
// Element arguments passed by non-const reference are the caller's element
// variable; where an operation says so, it is replaced by the element written
// or found, so that a following write lands there.

#include <QDomElement>
#include <QList>
#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>

class WindowStateXml {
public:
    // Page number to the widths of its columns in column order.
    using ColumnWidthMap = QMap<int, QList<int>>;

    // Appends <tag posX posY width height>; element becomes that child.
    static void writeGeometryElement(QDomElement& element, const QString& tag, const QRect& rect);
    // Reads the first child node named tag. None: true, nothing changed. Not an
    // element: false. Otherwise the rectangle takes the stored size and
    // position (a window frame's), except that a position off the desktop's
    // bottom-right corner, left of or above (0, 0), or missing, is replaced by
    // (2, 30); element becomes the child.
    static bool readGeometryElement(QDomElement& element, const QString& tag, QRect& rect);
    // As above against a desktop of the given size (the three-argument form
    // asks the primary screen for the virtual desktop).
    static bool readGeometryElement(QDomElement& element, const QString& tag, QRect& rect, const QSize& desktop);

    // Appends "columnWidthMap" with "curPage" and one "page" per entry in key
    // order, numbered 0, 1, ... (the keys themselves are not written); element
    // becomes "columnWidthMap".
    static void writeColumnWidthMap(QDomElement& element, const ColumnWidthMap& widths, int curPage);
    // Every child of the element's "columnWidthMap" replaces the entry of its
    // "no"; other entries stay. Nothing without "columnWidthMap".
    static void readColumnWidthMap(const QDomElement& element, ColumnWidthMap& widths);
    // "curPage" of the "columnWidthMap" child; false (page untouched) without.
    static bool readCurPage(const QDomElement& element, int& page);
    // Sets "show" on the element itself.
    static void writeShowFlag(QDomElement element, bool flag);
    // "show" of the "columnWidthMap" child (where writeShowFlag puts it when
    // given the variable writeColumnWidthMap left behind); false without.
    static bool readShowFlag(const QDomElement& element, bool& flag);
    static bool findColumnWidthMap(const QDomElement& element, QDomElement& columnWidthMap);
    // The columns whose width a window's user set, kept on page `ordinal` of
    // a "columnWidthMap" as its attribute "userSized" ("0,3"): those widths
    // come back as the user's, the other columns fit their content again.
    // Nothing is written without that page; a page without the attribute (an
    // older build's) names none.
    static void writeUserSizedColumns(const QDomElement& columnWidthMap, int ordinal, const QList<int>& columns);
    [[nodiscard]] static QList<int> readUserSizedColumns(const QDomElement& columnWidthMap, int ordinal);
    static void writePageColumns(QDomElement page, int ordinal, const QList<int>& widths);
    // Appends "col0" .. "col<Num-1>" to the list.
    static void readPageColumns(const QDomElement& page, QList<int>& widths);
};
