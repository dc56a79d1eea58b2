#pragma once
// The tiny pixel font of dial signs and fader scales (five pixels high, drawn
// from the glyph sheets of the plug-in's image collection), the shortening of
// value texts so that they fit it, and ImageSource, which builds a label with
// one text at each end of a given width and keeps it in the pixmap cache.
//
// The font has A-Z, a-z, 0-9 and "+-@:.^~ /<>"; "@" is the infinity sign,
// "^" and "~" the two dial signs. Other characters are skipped.

#include <QPixmap>
#include <QString>

// The image of that name from the plug-in's image collection, cached by name
// in the toolkit's pixmap cache; null for an empty or unknown name.
[[nodiscard]] QPixmap loadCachedPixmap(const QString& name);

// The width that drawBitmapText needs: the glyph widths plus one pixel
// between two glyphs; 0 when no character has a glyph.
[[nodiscard]] int bitmapTextWidth(const QString& text);
// A transparent pixmap bitmapTextWidth(text) by 5 with the glyphs; left null
// when no character has a glyph.
void drawBitmapText(const QString& text, QPixmap& pixmap);
// Shortens the two ends of a range ("-10.0dB", "10.0dB" -> "-10", "+10").
void shortenRangeLabels(QString& left, QString& right);

class ImageSource {
public:
    ImageSource() = default;
    virtual ~ImageSource() = default;

    // With a null second text the label shows one text; otherwise a left and
    // a right text. Both are stripped of white space.
    void setImage(const QString& text, const QString& second = QString());
    // The cached or newly built label; null when none can be built.
    [[nodiscard]] QPixmap pixmap();
    [[nodiscard]] virtual QString cacheKey() const;
    virtual bool buildPixmap(QPixmap& pixmap);

    // Pixels; set before asking for the pixmap.
    int width = 0;

protected:
    QString m_leftText;
    QString m_rightText;
    QString m_singleText;
};
