/*
 * Holds replaceable choosers for modal dialogs, colours and fonts, and the steps that write a
 * choice into a property entry. The choose...Property functions ask through chooseColor or
 * chooseFont, then set the flag, the value and the bold mark together. When a dialog has closed,
 * applySizeEntries and takeChangedEntry read those flags to find what to apply. The rest converts
 * between dialog and widget forms of alignments, identifiers and parameter addresses.
 */
#include "PropDlgHelper.h"

#include "GuidPath.h"

#include <QColorDialog>
#include <QDialog>
#include <QFontDialog>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace {
// Shared by the whole process and empty at start, so a replacement stays in force for later
// dialogs until an empty one is set.
ModalRunner g_runner;
std::function<QColor(const QColor&, QWidget*)> g_colorChooser;
std::function<QFont(bool*, const QFont&, QWidget*)> g_fontChooser;
} // namespace

const ModalRunner& propertyDialogRunner()
{
    return g_runner;
}

void setPropertyDialogRunner(ModalRunner runner)
{
    g_runner = std::move(runner);
}

QColor chooseColor(const QColor& initial, QWidget* parent)
{
    return g_colorChooser ? g_colorChooser(initial, parent) : QColorDialog::getColor(initial, parent);
}

QFont chooseFont(bool* ok, const QFont& initial, QWidget* parent)
{
    return g_fontChooser ? g_fontChooser(ok, initial, parent) : QFontDialog::getFont(ok, initial, parent);
}

void setColorChooser(std::function<QColor(const QColor&, QWidget*)> chooser)
{
    g_colorChooser = std::move(chooser);
}

void setFontChooser(std::function<QFont(bool*, const QFont&, QWidget*)> chooser)
{
    g_fontChooser = std::move(chooser);
}

void chooseColorProperty(QWidget* parent, PropertyValue& entry, QPushButton* button, QWidget* mark)
{
    const QColor old = entry.value.value<QColor>();
    const QColor chosen = chooseColor(old, parent);
    // A cancelled dialog gives an invalid colour. Choosing the old colour again also leaves the
    // entry unflagged, so it is not applied as a change.
    if (!chosen.isValid() || chosen == old)
        return;
    setColorButtonIcon(button, chosen);
    entry.changed = true;
    entry.value = chosen;
    makeFontBold(mark);
}

void chooseFontProperty(QWidget* parent, PropertyValue& entry, QWidget* mark)
{
    const QFont old = entry.value.value<QFont>();
    bool ok = false;
    const QFont chosen = chooseFont(&ok, old, parent);
    // The ok flag is needed because a font, unlike a colour, has no invalid value to stand for a
    // cancelled dialog.
    if (!ok || chosen == old)
        return;
    entry.changed = true;
    entry.value = chosen;
    makeFontBold(mark);
}

void makeFontBold(QWidget* widget)
{
    if (!widget)
        return;
    QFont font = widget->font();
    // Light (300) and normal (400) become bold (700); demi-bold (600) already stands out and is
    // kept.
    if (font.weight() <= QFont::Normal) {
        font.setWeight(QFont::Bold);
        widget->setFont(font);
    }
}

void setColorButtonIcon(QPushButton* button, const QColor& colour)
{
    if (!button)
        return;
    QPixmap swatch(16, 16);
    swatch.fill(colour);
    button->setIcon(QIcon(swatch));
}

bool applySizeEntries(QWidget* widget, const PropertyMap& map)
{
    // value() gives a default entry for a missing key, whose changed flag is false, so the
    // widget's own size is used. A 100 by 20 widget with only "width" changed to 150 becomes 150
    // by 20.
    const PropertyValue w = map.value(QStringLiteral("width"));
    const PropertyValue h = map.value(QStringLiteral("height"));
    const QSize newSize(w.changed ? w.value.toInt() : widget->width(), h.changed ? h.value.toInt() : widget->height());
    if (newSize == widget->size())
        return false;
    widget->setGeometry(QRect(widget->pos(), newSize));
    return true;
}

// The pointer leads into the map itself, so it holds only while the map lives and the entry stays
// in it.
const PropertyValue* takeChangedEntry(const PropertyMap& map, const char* key, QStringList* changed)
{
    const auto it = map.constFind(QLatin1String(key));
    if (it == map.cend() || !it->changed)
        return nullptr;
    if (changed)
        changed->append(QLatin1String(key));
    return &*it;
}

int dialogAlignV(Qt::Alignment alignment)
{
    // The flags are tested in this order, so top wins if several are set.
    if (alignment & Qt::AlignTop)
        return 16;
    if (alignment & Qt::AlignVCenter)
        return 64;
    if (alignment & Qt::AlignBottom)
        return 32;
    return 0;
}

Qt::Alignment widgetAlignV(int dialogFlag)
{
    switch (dialogFlag) {
    case 16:
        return Qt::AlignTop;
    case 64:
        return Qt::AlignVCenter;
    case 32:
        return Qt::AlignBottom;
    default:
        return {};
    }
}

GUID guidOrNull(const QString& text)
{
    GUID guid = GUID_NULL;
    // Whatever a failed parse left in guid is overwritten with the null identifier.
    if (!stringToGuid(text, guid))
        guid = GUID_NULL;
    return guid;
}

void splitChosenParameter(const QString& address, QString* component, QString* parameter)
{
    constexpr int kComponentParts = 4;
    constexpr int kParameterParts = 5;
    // Empty parts are dropped first, so a leading or doubled "/" does not shift the count.
    // "a/b/c/d/e/f/g/h/i" gives "a/b/c/d" and "e/f/g/h/i"; parts after the ninth are ignored.
    const QStringList parts = address.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    auto joined = [&parts](int from, int count) {
        QStringList out;
        // value(i) gives an empty string past the end, so the separators stay: "a/b" gives "a/b//"
        // and "////".
        for (int i = from; i < from + count; ++i)
            out << parts.value(i);
        return out.join(QLatin1Char('/'));
    };
    *component = joined(0, kComponentParts);
    *parameter = joined(kComponentParts, kParameterParts);
}
