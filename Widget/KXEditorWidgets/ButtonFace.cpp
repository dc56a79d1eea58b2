/*
 * Paints a button's face from its state, texts and colours. drawState settles which text and
 * colour apply, drawFace then lays the text over the body. GradationFace supplies another body,
 * and PictureFace can put a picture in place of the text. Bodies are rendered once and kept in the
 * application-wide QPixmapCache, while texts and pictures are drawn anew each time.
 */
#include "ButtonFace.h"

#include <QPainter>
#include <QPixmapCache>

#include <algorithm>

namespace {

const QColor kBlankColor(0x33, 0x33, 0x33);
const QColor kUnavailableColor(17, 17, 17);
const QColor kDefaultOnColor(0xFF, 0x66, 0x66);
const QColor kDarkBodyText(0xDD, 0xDD, 0xDD);
const QColor kLightBodyText(0x04, 0x04, 0x04);
// These are Qt's percentages: darker(250) divides the brightness by 2.5, lighter(150) multiplies
// it by 1.5.
constexpr int kDimmedBody = 250;
constexpr int kDimmedText = 150;
constexpr int kRaisedLight = 150;
constexpr int kSunkenLight = 120;
constexpr int kShadow = 300;
// A label on a button up to this height sits on the bottom edge: centred it
// would be cut at the top.
constexpr int kCentredTextMinHeight = 12;

} // namespace

ButtonFace::ButtonFace() : ButtonFace(QStringLiteral("Off"), QStringLiteral("On"), kBlankColor, kDefaultOnColor) {}

ButtonFace::ButtonFace(const QString& offText, const QString& onText, const QColor& offColor, const QColor& onColor)
    : m_offText(offText), m_onText(onText), m_offColor(offColor), m_onColor(onColor)
{
}

ButtonFace::~ButtonFace() = default;

// The key has to name everything the body's pixels depend on, or two different bodies would share
// one pixmap. The prefix keeps the kinds of body apart: a raised flat one of 40 by 20 in the blank
// colour is "Button/40/20/0/4281545523".
QString ButtonFace::bodyKey(const char* prefix, const QSize& size, bool pressed, const QColor& color)
{
    return QStringLiteral("%1/%2/%3/%4/%5")
        .arg(QLatin1String(prefix))
        .arg(size.width())
        .arg(size.height())
        .arg(pressed ? 1 : 0)
        .arg(quint32(color.rgb()));
}

QColor ButtonFace::textColor(const QColor& body, bool enabled)
{
    // A weighted brightness from 0 to 255, the weights adding up to 32. The default on colour
    // gives 4947 / 32 = 154, and 255 - 154 = 101 is below 128, so the text is dark; the blank
    // colour gives 51 and light text.
    const int grey = (11 * body.red() + 16 * body.green() + 5 * body.blue()) / 32;
    const QColor text = 255 - grey < 128 ? kLightBodyText : kDarkBodyText;
    return enabled ? text : text.darker(kDimmedText);
}

void ButtonFace::drawState(QPainter* p, const QSize& size, int state, bool pressed) const
{
    if (!p)
        return;
    // Unavailable outranks blank, and both outrank the state. Neither shows a text or a pressed
    // look.
    if (!m_available) {
        drawBody(p, size, false, kUnavailableColor);
        return;
    }
    if (m_blank) {
        drawBody(p, size, false, kBlankColor);
        return;
    }
    // Any state other than 0 counts as on.
    QString text = state == 0 ? m_offText : m_onText;
    QColor color = state == 0 ? m_offColor : m_onColor;
    applyEnabledLook(&text, &color);
    drawFace(p, size, pressed, text, color);
}

void ButtonFace::applyEnabledLook(QString* text, QColor* color) const
{
    if (m_enabled)
        return;
    // The off look is taken before the dimming, so it is dimmed as well. The text colour is later
    // chosen from the dimmed body: white falls to 102 and gets light text instead of dark.
    if (m_useOffStatus) {
        *text = m_offText;
        *color = m_offColor;
    }
    *color = color->darker(kDimmedBody);
}

void ButtonFace::drawFace(QPainter* p, const QSize& size, bool pressed, const QString& text, const QColor& color) const
{
    if (!p)
        return;
    drawBody(p, size, pressed, color);
    drawText(p, size, pressed, text, color);
}

void ButtonFace::drawCachedBody(QPainter* p, const QString& key, const QSize& size,
                                void (*render)(QPainter*, const QSize&, bool, const QColor&), bool pressed,
                                const QColor& color)
{
    QPixmap body;
    if (!QPixmapCache::find(key, &body)) {
        body = QPixmap(size);
        // The fill is the face itself, since renderFlatBody paints only the four bands around it.
        body.fill(color);
        {
            // The inner block ends the painter before the pixmap is cached and drawn.
            QPainter bp(&body);
            render(&bp, size, pressed, color);
        }
        QPixmapCache::insert(key, body);
    }
    p->drawPixmap(0, 0, body);
}

void ButtonFace::renderFlatBody(QPainter* p, const QSize& size, bool pressed, const QColor& color)
{
    const int w = size.width();
    const int h = size.height();
    // A tenth of the height, from 1 to 5 pixels: a height of 30 gives 3, 5 gives 1 and 80 gives 5.
    const int t = std::clamp(h / 10, 1, 5);
    // Pressed, the top and left bands are one pixel wider: the face looks
    // pushed in towards the bottom right.
    const int lead = pressed ? t + 1 : t;
    const QRect top(0, 0, w, lead);
    const QRect left(0, 0, lead, h);
    const QRect bottom(0, h - t, w, t);
    const QRect right(w - t, 0, t, h);
    // In both branches the dark bands are filled last, so they take the corners where they meet
    // the light ones, at the top right and bottom left.
    if (!pressed) {
        const QColor light = color.lighter(kRaisedLight);
        const QColor dark = color.darker(kShadow);
        p->fillRect(top, light);
        p->fillRect(left, light);
        p->fillRect(bottom, dark);
        p->fillRect(right, dark);
    } else {
        const QColor light = color.lighter(kSunkenLight);
        const QColor dark = color.darker(kShadow);
        p->fillRect(bottom, light);
        p->fillRect(right, light);
        p->fillRect(top, dark);
        p->fillRect(left, dark);
    }
}

void ButtonFace::drawBody(QPainter* p, const QSize& size, bool pressed, const QColor& color) const
{
    // An empty size would make a null pixmap, which cannot be painted on.
    if (!p || size.isEmpty())
        return;
    drawCachedBody(p, bodyKey("Button", size, pressed, color), size, &renderFlatBody, pressed, color);
}

void ButtonFace::drawText(QPainter* p, const QSize& size, bool pressed, const QString& text, const QColor& color) const
{
    if (!p)
        return;
    QRect area(0, 0, size.width(), size.height());
    if (pressed)
        area.translate(1, 1);
    p->save();
    // color is the body's colour; the text colour is derived from it so that the two contrast.
    p->setPen(QPen(textColor(color, m_enabled), 1, Qt::SolidLine));
    const int align = size.height() >= kCentredTextMinHeight ? Qt::AlignCenter : (Qt::AlignHCenter | Qt::AlignBottom);
    p->drawText(area, align, text);
    p->restore();
}

namespace {

// Row y of h: lighter towards the top when raised, darker when pressed;
// the other way round below the middle. The toolkit treats a factor below
// 100 as the opposite operation, so every row stays well defined.
QColor gradationRow(const QColor& color, int y, int h, bool pressed)
{
    // With a height of 20, a raised row 0 is lightened by 150 and row 5 by 125, while row 15 is
    // darkened by 150. Pressed, row 0 is darkened by 200 and row 15 lightened by 150.
    if (y < h / 2)
        return pressed ? color.darker(200 - y * 200 / h) : color.lighter(150 - y * 100 / h);
    // The middle row is kept plain because the lower formula can fall below 100 there: row 10 of
    // 21 would give 95.
    if (y == h / 2)
        return color;
    return pressed ? color.lighter(y * 200 / h) : color.darker(y * 200 / h);
}

void renderGradationBody(QPainter* p, const QSize& size, bool pressed, const QColor& color)
{
    const int h = size.height();
    for (int y = 0; y < h; ++y) {
        p->setPen(gradationRow(color, y, h, pressed));
        p->drawLine(0, y, size.width(), y);
    }
}

} // namespace

void GradationFace::drawBody(QPainter* p, const QSize& size, bool pressed, const QColor& color) const
{
    if (!p || size.isEmpty())
        return;
    drawCachedBody(p, bodyKey("Gradation", size, pressed, color), size, &renderGradationBody, pressed, color);
}

void PictureFace::drawFace(QPainter* p, const QSize& size, bool pressed, const QString& text, const QColor& color) const
{
    if (!p)
        return;
    drawBody(p, size, pressed, color);
    // A display type other than 0 and 1 leaves the bare body. The picture takes no colour, so on a
    // disabled button only the body behind it is dimmed.
    if (m_displayType == 0)
        drawText(p, size, pressed, text, color);
    else if (m_displayType == 1)
        drawPicture(p, size, pressed);
}

void PictureFace::drawPicture(QPainter* p, const QSize& size, bool pressed) const
{
    if (!p || m_picture.width() == 0)
        return;
    // The picture moves one pixel right and down when pressed, as the text does. A picture 24 wide
    // on a button of 40 starts at 8, or at 9 when pressed; one larger than the button starts at a
    // negative offset and stays centred.
    const int shift = pressed ? 1 : 0;
    p->drawPixmap((size.width() - m_picture.width()) / 2 + shift, (size.height() - m_picture.height()) / 2 + shift,
                  m_picture);
}
