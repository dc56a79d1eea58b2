#pragma once
// Paints a cell of a tree or list view as its style paints it
// (CE_ItemViewItem), but lays out each cell text once instead of on every
// paint. The device tree's delegate and KeptLayoutDelegate draw through it.
//
// The style lays a cell's text out three times each time it paints the cell:
// to place it, to see whether it must be elided and to draw it. While a
// discovery adds devices the tree repaints every visible row many times a
// second, and shaping those texts again was about a third of it. Here the
// style paints the cell without its text (background, selection, picture),
// and the text is drawn from a layout kept for that text in that font, at
// the place and in the pen the style would use; the layout keeps its glyphs,
// so that drawing it shapes nothing.
//
// Only the common cell takes that path: one line of left-aligned, left to
// right text that fits its cell, without a check box, word wrap, focus frame
// or editor, under Fusion, which paints cells as QCommonStyle does (a style
// sheet or another style may paint its own way). Any other cell is painted
// by the style alone, as before.
//
// The kept layouts depend on nothing but their text and font, so a change of
// a row's text, weight or colour, of the column's width or of the view's font
// never meets a stale one: it is a different key or needs none. Beyond
// keptLayoutsMost the least recently used are dropped. GUI thread.

#include <QCache>
#include <QFont>
#include <QString>

class QPainter;
class QStyle;
class QStyleOptionViewItem;
class QTextLayout;

// A cell's text in its font: what a laid out or measured cell text depends
// on.
struct CellText {
    QString text;
    QFont font;
    bool operator==(const CellText& other) const { return text == other.text && font == other.font; }
};
inline size_t qHash(const CellText& key, size_t seed) { return qHashMulti(seed, key.text, key.font); }

class TreeCellPainter {
public:
    // The most text layouts kept: several screens of rows of every column.
    static constexpr int keptLayoutsMost = 2048;

    TreeCellPainter();
    ~TreeCellPainter();
    TreeCellPainter(const TreeCellPainter&) = delete;
    TreeCellPainter& operator=(const TreeCellPainter&) = delete;

    // Paints the cell of option, which the delegate has completed
    // (initStyleOption), as style->drawControl(CE_ItemViewItem) would.
    void paint(QPainter* painter, const QStyleOptionViewItem& option) const;

    // Whether the style paints and measures cells as QCommonStyle does, the
    // cells this painter draws from kept layouts.
    [[nodiscard]] static bool paintsLikeCommonStyle(const QStyle* style);

    // How many text layouts are kept now.
    [[nodiscard]] int keptLayouts() const { return int(m_layouts.count()); }

private:
    using Key = CellText;
    struct Layout;

    // Paints the cell with a kept layout; false, nothing painted, when the
    // cell needs the style's own text handling.
    bool paintKept(QPainter* painter, const QStyleOptionViewItem& option, const QStyle* style) const;
    [[nodiscard]] const Layout* layoutOf(const QString& text, const QFont& font, int lineWidth) const;

    mutable QCache<Key, Layout> m_layouts;
};
