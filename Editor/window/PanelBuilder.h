#pragma once
// The generated custom control panel: a panel whose path carries a layout
// ("<area>/<panel>/<top>/<form set>/<columns>/<rows>/<device>/<amp>/...") is
// filled with the simple views of the amplifiers named, in a grid of columns
// and rows, each view pasted from an amplifier view of the form set.

#include "KXInfo.h"

#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class CKXEditorMngCore;
class CWidgetMng;

// The layout a panel path carries. A path of 7 items or fewer, an empty
// column or row text, and a column count that is 0 or no number (the cells
// would divide by it) give a plain panel; so do a form set name that is no
// plain name.
struct PanelLayout {
    QStringList items;
    int top = 0;
    QString formSet;
    int columns = 0;
    int rows = 0;
};
[[nodiscard]] bool readPanelLayout(const QString& path, PanelLayout& layout);

struct PanelCell {
    int width = -1;
    int height = -1;
    QString device;
    std::shared_ptr<KXAmpInfo> amp;
    [[nodiscard]] bool sized() const { return width >= 0 && height >= 0; }
};

class PanelGrid {
public:
    void put(int column, int row, const PanelCell& cell);
    bool get(int column, int row, PanelCell& cell) const;
    // The widest sized cell of the column; the smallest cell width when it
    // has none. rowHeight likewise.
    [[nodiscard]] int columnWidth(int column) const;
    [[nodiscard]] int rowHeight(int row) const;
    [[nodiscard]] QRect cellRect(int column, int row, const QPoint& origin, const QPoint& spacing) const;
    [[nodiscard]] QSize totalSize(const QPoint& origin, const QPoint& spacing) const;
    [[nodiscard]] int columnCount() const { return m_columns; }
    [[nodiscard]] int rowCount() const { return m_rows; }

private:
    static QString key(int column, int row) { return QStringLiteral("%1/%2").arg(column).arg(row); }
    QMap<QString, PanelCell> m_cells;
    int m_columns = 0;
    int m_rows = 0;
    int m_minWidth = 0;
    int m_minHeight = 0;
};

// The size of each simple-view form, loaded once per build; (-1, -1) for a
// form that cannot be loaded or whose names are no plain names.
class FormSizeCache {
public:
    QSize lookup(const QString& formSet, const QString& type);

private:
    QMap<QString, QSize> m_sizes;
};

// Fills the registered, not yet shown panel window from its layout path,
// then shows it.
void generatePanel(CKXEditorMngCore* mng, CWidgetMng* panel, const QString& path);
