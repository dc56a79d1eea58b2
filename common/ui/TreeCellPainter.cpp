#include "TreeCellPainter.h"

#include <QApplication>
#include <QCommonStyle>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>

struct TreeCellPainter::Layout {
    // Made as the style makes its own.
    Layout(const QString& string, const QFont& font) : text(string, font) {}
    QTextLayout text;
    bool oneLine = false;
    qreal naturalWidth = 0;
    int height = 0;
};

namespace {

constexpr QStyleOptionViewItem::ViewItemFeatures ownTextHandling =
    QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator;
constexpr QStyle::State ownStateHandling = QStyle::State_HasFocus | QStyle::State_Editing;
// The horizontal alignments, without the flag that makes one absolute.
constexpr Qt::Alignment horizontally = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify;

} // namespace

// Fusion paints a cell as QCommonStyle does; a style sheet style wraps the
// application's style and paints by its rules.
bool TreeCellPainter::paintsLikeCommonStyle(const QStyle* style)
{
    return qobject_cast<const QCommonStyle*>(style) && !style->inherits("QStyleSheetStyle")
           && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

TreeCellPainter::TreeCellPainter() : m_layouts(keptLayoutsMost) {}

TreeCellPainter::~TreeCellPainter() = default;

void TreeCellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option) const
{
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    if (!paintKept(painter, option, style))
        style->drawControl(QStyle::CE_ItemViewItem, &option, painter, widget);
}

bool TreeCellPainter::paintKept(QPainter* painter, const QStyleOptionViewItem& option, const QStyle* style) const
{
    if (!paintsLikeCommonStyle(style) || option.text.isEmpty() || (option.features & ownTextHandling)
        || (option.state & ownStateHandling) || option.direction != Qt::LeftToRight
        || option.decorationPosition != QStyleOptionViewItem::Left || !option.showDecorationSelected
        || (QStyle::visualAlignment(option.direction, option.displayAlignment) & horizontally) != Qt::AlignLeft)
        return false;

    // Without its text the cell keeps its picture and text rectangles: with
    // the decoration at the left, the text takes what the picture leaves, and
    // a row's selection covers all of it.
    const QWidget* widget = option.widget;
    QStyleOptionViewItem bare(option);
    bare.text.clear();
    bare.features &= ~QStyleOptionViewItem::HasDisplay;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &bare, widget).adjusted(margin, 0, -margin, 0);

    const Layout* layout = layoutOf(option.text, option.font, textRect.width());
    // A text that the style would elide, or whose line would not show whole.
    if (!layout || !layout->oneLine || layout->naturalWidth > textRect.width() || layout->height > textRect.height())
        return false;

    style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, widget);

    // As the style draws the text: clipped to the cell, in the text or
    // highlighted text colour of the cell's colour group, the line placed at
    // the text rectangle's left and aligned in its height.
    painter->save();
    painter->setClipRegion(painter->hasClipping() ? painter->clipRegion() & option.rect : QRegion(option.rect));
    QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->setPen(option.palette.color(group, option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                      : QPalette::Text));
    const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, option.displayAlignment,
                                             QSize(textRect.width(), layout->height), textRect);
    layout->text.draw(painter, QPointF(textRect.x(), placed.top()));
    painter->restore();
    return true;
}

// The line's glyphs and their places do not depend on the line's width for
// left-aligned text without wrapping: the width only aligns and wraps, so a
// layout made at one column width draws the same at any other it fits.
const TreeCellPainter::Layout* TreeCellPainter::layoutOf(const QString& text, const QFont& font, int lineWidth) const
{
    const Key key{text, font};
    if (const Layout* kept = m_layouts.object(key))
        return kept;
    auto* layout = new Layout(text, font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(Qt::LeftToRight);
    // The style's visual alignment of a left-aligned cell; the vertical part
    // places the layout, not its line.
    textOption.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    layout->text.setTextOption(textOption);
    // Without it the layout drops its glyphs when it ends and shapes the
    // text again on every draw.
    layout->text.setCacheEnabled(true);
    layout->text.beginLayout();
    QTextLine line = layout->text.createLine();
    if (line.isValid()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, 0));
        layout->naturalWidth = line.naturalTextWidth();
    }
    layout->oneLine = line.isValid() && !layout->text.createLine().isValid();
    layout->text.endLayout();
    layout->height = layout->text.boundingRect().size().toSize().height();
    if (!m_layouts.insert(key, layout))
        return nullptr;
    return m_layouts.object(key);
}
