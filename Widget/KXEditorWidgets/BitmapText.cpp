/*
 * Draws short texts from glyph sheets into small pixmaps and composes them into labels.
 * ImageSource::pixmap looks in the QPixmapCache under cacheKey and, on a miss, calls buildPixmap,
 * which draws the texts through drawBitmapText and places them on a transparent strip.
 * bitmapTextWidth and drawBitmapText both go through glyphOf, so measuring and drawing skip the
 * same characters. Texts and width have to be set before pixmap is called.
 */
#include "BitmapText.h"

#include <QBitmap>
#include <QPainter>
#include <QPixmapCache>

namespace {

constexpr int kGlyphHeight = 5;
constexpr int kGlyphPitch = 6;
constexpr int kLabelHeight = 11;
constexpr int kLabelCacheKb = 2048;

const int kCapitalWidths[26] = {4, 4, 4, 4, 4, 4, 4, 4, 1, 4, 4, 4, 5, 4, 4, 4, 4, 4, 4, 5, 4, 5, 5, 5, 5, 4};
const int kSmallWidths[26] = {4, 4, 3, 4, 3, 3, 4, 3, 1, 2, 3, 2, 5, 3, 4, 4, 4, 4, 3, 3, 4, 3, 5, 3, 3, 3};
const int kDigitWidths[10] = {4, 2, 4, 4, 4, 4, 4, 3, 4, 4};

struct SymbolGlyph {
    char16_t character;
    int x;
    int width;
};

// The x values are multiples of the pitch of 6, but a glyph wider than one cell takes two: '@'
// starts at 12 and is 7 wide, so the next glyph starts at 24.
const SymbolGlyph kSymbols[] = {{u'+', 0, 3},  {u'-', 6, 3},  {u'@', 12, 7}, {u':', 24, 1},
                                {u'.', 30, 1}, {u'^', 36, 7}, {u'~', 48, 9}, {u' ', 60, 1},
                                {u'/', 66, 3}, {u'<', 72, 3}, {u'>', 78, 3}};

// The order is that of the sheets array in drawBitmapText, which is indexed with the enum value.
enum class Sheet { Capital, Small, Number, Symbol };

struct Glyph {
    Sheet sheet;
    int x;
    int width;
};

// Leaves glyph untouched and returns false for a character without a picture. Letters and digits
// are computed: 'C' is 2 past 'A', so its column is 12 and its width 4.
bool glyphOf(QChar c, Glyph& glyph)
{
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        glyph = {Sheet::Capital, kGlyphPitch * (u - u'A'), kCapitalWidths[u - u'A']};
    else if (u >= u'a' && u <= u'z')
        glyph = {Sheet::Small, kGlyphPitch * (u - u'a'), kSmallWidths[u - u'a']};
    else if (u >= u'0' && u <= u'9')
        glyph = {Sheet::Number, kGlyphPitch * (u - u'0'), kDigitWidths[u - u'0']};
    else {
        for (const SymbolGlyph& s : kSymbols) {
            if (s.character == u) {
                glyph = {Sheet::Symbol, s.x, s.width};
                return true;
            }
        }
        return false;
    }
    return true;
}

QPixmap transparentPixmap(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Each side of a range, shortened on its own.
QString shortenOneSide(QString text)
{
    text.replace(QLatin1String("INFINITY"), QLatin1String("@"));
    if (text.endsWith(QLatin1String("Hz")))
        text.remove(QLatin1String("Hz"));
    if (text.endsWith(QLatin1String("dB")))
        text.remove(QLatin1String("dB"));
    // The zeros go only from the end of the number, also before a k or m: "20.00kHz" has lost its
    // "Hz" above and becomes "20k" here, while "2.50" stays.
    for (const char* zeros : {".000", ".00", ".0"}) {
        const QLatin1String z(zeros);
        if (text.endsWith(z) || text.endsWith(z + QLatin1String("k")) || text.endsWith(z + QLatin1String("m")))
            text.remove(z);
    }
    return text;
}

} // namespace

QPixmap loadCachedPixmap(const QString& name)
{
    if (name.isEmpty())
        return QPixmap();
    QPixmap pixmap;
    if (QPixmapCache::find(name, &pixmap))
        return pixmap;
    // This macro must be used outside any namespace, so the function cannot move into the unnamed
    // one above.
    Q_INIT_RESOURCE(widget_images);
    pixmap = QPixmap(QStringLiteral(":/widgets/") + name);
    if (!pixmap.isNull())
        QPixmapCache::insert(name, pixmap);
    return pixmap;
}

int bitmapTextWidth(const QString& text)
{
    int width = 0;
    int count = 0;
    Glyph glyph{};
    for (const QChar c : text) {
        if (glyphOf(c, glyph)) {
            width += glyph.width;
            ++count;
        }
    }
    // One pixel goes between neighbours and none after the last: "-10" is 3 + 2 + 4 plus 2 gaps,
    // 11 pixels.
    return count ? width + count - 1 : 0;
}

void drawBitmapText(const QString& text, QPixmap& pixmap)
{
    const QPixmap sheets[] = {
        loadCachedPixmap(QStringLiteral("CapitalLetter.PNG")), loadCachedPixmap(QStringLiteral("SmallLetter.PNG")),
        loadCachedPixmap(QStringLiteral("Number.PNG")), loadCachedPixmap(QStringLiteral("Symbol.PNG"))};
    const int width = bitmapTextWidth(text);
    // The caller's pixmap stays as it was; buildPixmap passes null ones and takes a null result as
    // failure.
    if (width == 0)
        return;
    pixmap = transparentPixmap(width, kGlyphHeight);
    QPainter painter(&pixmap);
    int x = 0;
    Glyph glyph{};
    for (const QChar c : text) {
        if (!glyphOf(c, glyph))
            continue;
        painter.drawPixmap(x, 0, sheets[int(glyph.sheet)], glyph.x, 0, glyph.width, kGlyphHeight);
        x += glyph.width + 1;
    }
}

void shortenRangeLabels(QString& left, QString& right)
{
    struct FixedPair {
        const char* left;
        const char* right;
        const char* newLeft;
        const char* newRight;
    };
    // Compared with the texts as they come in, so "16.0" matches here although shortenOneSide
    // would turn it into "16".
    static const FixedPair kFixedPairs[] = {{"1.0", "INFINITY", "1:1", "@:1"},
                                            {"0.10", "16.0", "^", "~"},
                                            {"10.0", "0.10", "^", "~"},
                                            {"0.10", "63.0", "^", "~"}};
    bool matched = false;
    QString newLeft;
    QString newRight;
    for (const FixedPair& pair : kFixedPairs) {
        if (left == QLatin1String(pair.left) && right == QLatin1String(pair.right)) {
            matched = true;
            newLeft = QLatin1String(pair.newLeft);
            newRight = QLatin1String(pair.newRight);
        }
    }
    if (matched) {
        left = newLeft;
        right = newRight;
    } else {
        left = shortenOneSide(left);
        right = shortenOneSide(right);
        // "-INFINITYdB" and "10.0dB" are "-@" and "10" by now and end as "-@" and "+10"; a right
        // end of "0" gets no sign.
        if (left == QLatin1String("-@") && right != QLatin1String("0"))
            right.prepend(QLatin1Char('+'));
    }
    for (QString* side : {&left, &right}) {
        if (*side == QLatin1String("Thru"))
            *side = QStringLiteral("THRU");
    }
    QString negation = right;
    if (negation.startsWith(QLatin1Char('+')))
        negation[0] = QLatin1Char('-');
    else
        negation.prepend(QLatin1Char('-'));
    if (left == negation && !right.startsWith(QLatin1Char('+')))
        right.prepend(QLatin1Char('+'));
}

void ImageSource::setImage(const QString& text, const QString& second)
{
    // An empty but non-null second text still selects the two-text form. The form not in use is
    // cleared, since cacheKey and buildPixmap choose by m_singleText alone.
    if (second.isNull()) {
        m_singleText = text.trimmed();
        m_leftText = QString();
        m_rightText = QString();
    } else {
        m_singleText = QString();
        m_leftText = text.trimmed();
        m_rightText = second.trimmed();
    }
}

QString ImageSource::cacheKey() const
{
    if (!m_singleText.isEmpty())
        return m_singleText + QLatin1Char('@') + QString::number(width);
    // The key holds the texts before shortening. The width belongs to it because the same texts
    // are laid out differently at another width.
    return m_leftText + QLatin1Char('@') + m_rightText + QLatin1Char('@') + QString::number(width);
}

QPixmap ImageSource::pixmap()
{
    const QString key = cacheKey();
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    if (!buildPixmap(pixmap))
        return QPixmap();
    // Raised before the insert and only if smaller, so a larger limit set elsewhere stays.
    if (QPixmapCache::cacheLimit() < kLabelCacheKb)
        QPixmapCache::setCacheLimit(kLabelCacheKb);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

bool ImageSource::buildPixmap(QPixmap& pixmap)
{
    if (width < 1)
        return false;
    QPixmap left;
    QPixmap right;
    if (!m_singleText.isEmpty()) {
        // A single text (a placeholder such as "------") stands centred.
        drawBitmapText(m_singleText, left);
        if (left.isNull())
            return false;
        pixmap = transparentPixmap(width, kLabelHeight);
        QPainter painter(&pixmap);
        // Row 3 centres the 5 pixel glyphs in the 11 pixel strip. "------" is 6 * 3 + 5 = 23 wide,
        // so in a width of 60 it starts at column 18.
        painter.drawPixmap((width - left.width()) / 2, 3, left);
        return true;
    }
    QString leftText = m_leftText;
    QString rightText = m_rightText;
    shortenRangeLabels(leftText, rightText);
    drawBitmapText(leftText, left);
    drawBitmapText(rightText, right);
    if (left.isNull() || right.isNull())
        return false;
    pixmap = transparentPixmap(width, kLabelHeight);
    QPainter painter(&pixmap);
    painter.drawPixmap(0, 3, left);
    painter.drawPixmap(width - right.width(), 3, right);
    return true;
}
