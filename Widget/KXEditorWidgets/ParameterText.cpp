/*
 * Draws a label's text itself, with rotation, an outline and a selection frame, and can open a
 * linked component on a click. One routine, drawContents, serves both the paint event and the
 * mask; without a filled background the widget is cut to the pixels it draws, so setters that
 * change those pixels rebuild the mask before they repaint. Questions to the host, such as the
 * edit mode, go out as signals whose reference argument the receiver fills in. The variable text
 * composes its label from value and parameter lists, until a fixed text is set.
 */
#include "ParameterText.h"

#include "CustomRangeControl.h"
#include "LinkMarker.h"
#include "PropDlgHelper.h"
#include "PropertyDialogRegistry.h"
#include "RelativeControlWidget.h"
#include "ResizeMarkerGroup.h"
#include "SelectFrameOverlay.h"
#include "WidgetsLog.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <tuple>
#include <utility>

namespace {

// The resolution that the fonts' point sizes refer to; drawContents rescales them on a screen that
// reports another.
constexpr int kParameterTextResolution = 96;
const char* const kTextDialog = "KXEParameterTextProperty";
const QColor kSelectionColour(255, 0, 128);

int screenResolution(const QWidget* widget)
{
    // Asked of the first widget that draws and then kept for the whole process, so later widgets
    // use the same figure. Zero means not asked yet.
    static int dpi = 0;
    if (dpi == 0)
        dpi = widget->logicalDpiY() > 0 ? widget->logicalDpiY() : kParameterTextResolution;
    return dpi;
}

// The horizontal and vertical alignment bits after a rotation; the other
// bits are dropped.
int mirroredHorizontal(int horizontal)
{
    // Anything that is neither right nor centred counts as left and so becomes right.
    if (horizontal & Qt::AlignRight)
        return Qt::AlignLeft;
    if (horizontal & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    return Qt::AlignRight;
}

int mirroredVertical(int vertical)
{
    if (vertical & Qt::AlignBottom)
        return Qt::AlignTop;
    if (vertical & Qt::AlignVCenter)
        return Qt::AlignVCenter;
    return Qt::AlignBottom;
}

// Left becomes top, right bottom, centre centre.
int horizontalAsVertical(int horizontal)
{
    if (horizontal & Qt::AlignRight)
        return Qt::AlignBottom;
    if (horizontal & Qt::AlignHCenter)
        return Qt::AlignVCenter;
    return Qt::AlignTop;
}

// Top becomes left, bottom right, centre centre.
int verticalAsHorizontal(int vertical)
{
    if (vertical & Qt::AlignBottom)
        return Qt::AlignRight;
    if (vertical & Qt::AlignVCenter)
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

} // namespace

// ---- KXEParameterText -------------------------------------------------------------------------------

KXEParameterText::KXEParameterText(QWidget* parent, const char* name) : QLabel(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    init();
}

KXEParameterText::KXEParameterText(const QString& text, QWidget* parent, const char* name) : QLabel(text, parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    init();
}

KXEParameterText::~KXEParameterText()
{
    // The marker is a child of the label's parent, not of the label, so Qt would not remove it
    // together with the label.
    delete m_linkMarker.data();
}

void KXEParameterText::init()
{
    setUpdatesEnabled(false);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(198, 198, 198));
    setPalette(pal);
    setFont(QFont(QStringLiteral("Sorvek PJN7 Regular"), 7));
    // These limits also bind the size set from the dialog: while they stand, setGeometry turns a
    // width of 5000 into 2000.
    setMinimumSize(3, 3);
    setMaximumSize(2000, 2000);
    setUpdatesEnabled(true);
}

int KXEParameterText::getEditorType()
{
    // -1 stands for no answer: it is still there when no receiver wrote a type, and the caller
    // then gets 0.
    int type = -1;
    emit getEditorType(type);
    if (type == -1) {
        qCDebug(lcWidgets).noquote()
            << QStringLiteral("failure : %1::getEditorType()\n").arg(QLatin1String(metaObject()->className()));
        return 0;
    }
    return type;
}

bool KXEParameterText::askEditMode()
{
    // Without a receiver the answer stays false, so the label behaves as outside the edit mode.
    bool editMode = false;
    emit isEditMode(editMode);
    return editMode;
}

void KXEParameterText::setDrawSelectFrame(const bool draw)
{
    if (draw == m_drawSelectFrame)
        return;
    m_drawSelectFrame = draw;
    // The overlay belongs to editor types other than 0; the frame in drawContents is drawn for
    // type 0 as well, as a solid line.
    if (getEditorType() != 0) {
        if (draw)
            SelectFrameOverlay::attach(this);
        else
            SelectFrameOverlay::detach(this);
    }
    // In edit mode the frame is part of the mask; without a rebuild a new frame would be cut away.
    if (!m_fillBackground)
        updateMask();
    update();
}

void KXEParameterText::setPropertyStatus(bool open)
{
    if (open)
        openProperty();
}

void KXEParameterText::setIdList(const QStringList& list)
{
    m_idList = list;
}

void KXEParameterText::setUseText(const bool use)
{
    m_useText = use;
}

void KXEParameterText::setNamedAddress(const QString& address)
{
    m_namedAddress = address;
}

void KXEParameterText::setTextDegree(int degree)
{
    // Brings the angle into the range -179 to 180, so equal turns compare equal: 270 becomes -90,
    // -270 becomes 90 and -180 becomes 180. The remainder keeps the sign of the input, hence the
    // two corrections. drawContents relies on this, as it tests for -90, 90 and 180 only.
    degree %= 360;
    if (degree > 180)
        degree -= 360;
    else if (degree < -180)
        degree += 360;
    if (degree == -180)
        degree = 180;
    if (degree == m_textDegree)
        return;
    m_textDegree = degree;
    if (!m_fillBackground)
        updateMask();
    update();
}

void KXEParameterText::setLinkComponentEditor(bool on)
{
    if (on == m_linkComponentEditor)
        return;
    m_linkComponentEditor = on;
    if (!on) {
        // Deleting the marker also runs destroyedLinkMarker through its destroyed signal; clearing
        // the pointer again does no harm.
        delete m_linkMarker.data();
        m_linkMarker = nullptr;
        return;
    }
    if (m_linkMarker)
        return;
    // The marker is made as a sibling under the same parent, where the label's own mask cannot cut
    // it.
    m_linkMarker = new KXELinkMarker(parentWidget(), objectName().toLatin1().constData());
    placeLinkMarker();
    connect(m_linkMarker, &KXELinkMarker::clicked, this, &KXEParameterText::emitLinkCompEditor);
    // The marker can go before the label, for example when their parent deletes its children; the
    // pointer must not outlive it.
    connect(m_linkMarker, &QObject::destroyed, this, &KXEParameterText::destroyedLinkMarker);
    connect(m_linkMarker, &KXELinkMarker::reparentSignal, this, &KXEParameterText::linkMarkerUnder);
}

void KXEParameterText::placeLinkMarker()
{
    if (m_linkMarker)
        m_linkMarker->followOwner(this, m_showLinkMarker);
}

void KXEParameterText::destroyedLinkMarker()
{
    m_linkMarker = nullptr;
}

void KXEParameterText::linkMarkerUnder()
{
    // Puts the marker back on top of its siblings after it has reported a new parent.
    if (m_linkMarker)
        m_linkMarker->raise();
}

void KXEParameterText::setDrawLine(bool draw)
{
    if (draw == m_drawLine)
        return;
    m_drawLine = draw;
    // The outline is part of the drawn pixels, so the mask has to follow before the repaint. With
    // a filled background there is no mask to keep up.
    if (!m_fillBackground)
        updateMask();
    update();
}

void KXEParameterText::setLineWidth(int width)
{
    if (width == m_lineWidth)
        return;
    m_lineWidth = width;
    if (!m_fillBackground)
        updateMask();
    update();
}

void KXEParameterText::setLineColor(const QColor& colour)
{
    // A colour has no effect on the mask, which only records which pixels are drawn. The new
    // colour shows at the next paint, such as the one openProperty asks for at its end.
    m_lineColor = colour;
}

void KXEParameterText::setLineType(LineType type)
{
    if (type == m_lineType)
        return;
    m_lineType = type;
    if (!m_fillBackground)
        updateMask();
    update();
}

void KXEParameterText::setShowLinkMarker(bool show)
{
    if (show == m_showLinkMarker)
        return;
    m_showLinkMarker = show;
    // A marker is never shown for a hidden label, whatever the flag says.
    if (m_linkMarker)
        m_linkMarker->setVisible(show && !isHidden());
}

void KXEParameterText::setFillBackground(bool fill)
{
    if (fill == m_fillBackground)
        return;
    // The flag is stored first, since setShape and updateMask both read it: with it set, the empty
    // region below removes the mask.
    m_fillBackground = fill;
    if (fill)
        setShape(QRegion());
    else
        updateMask();
    update();
}

void KXEParameterText::setFillColor(const QColor& colour)
{
    m_fillColor = colour;
}

void KXEParameterText::setLinkComponentID(const QString& id)
{
    m_linkComponentID = id;
}

void KXEParameterText::widgetCategory(const QWidget* w, int, bool* result)
{
    // Matches by inheritance, so a KXEVariableText counts too; a null widget gives false.
    if (result)
        *result = w && w->inherits("KXEParameterText");
}

void KXEParameterText::setText(const QString& text)
{
    // Trims each line on its own and keeps the line breaks: " a \n b " becomes "a\nb", and an
    // empty line stays.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();
    QLabel::setText(lines.join(QLatin1Char('\n')));
    if (!m_fillBackground)
        updateMask();
}

void KXEParameterText::showText(const QString& text)
{
    setText(text);
    update();
}

void KXEParameterText::emitLinkCompEditor()
{
    // A click opens the link outside the edit mode, and then only if the link is switched on and
    // has an id.
    if (askEditMode() || !m_linkComponentEditor || m_linkComponentID.isEmpty())
        return;
    emit openLinkEditor(m_linkComponentID, QString());
}

bool KXEParameterText::event(QEvent* e)
{
    if (m_linkMarker)
        m_linkMarker->ownerEvent(this, e, m_showLinkMarker);
    // The mask is a picture of the widget's full size, so a new size needs a new one. The widget
    // already has that size when the event arrives.
    if (e->type() == QEvent::Resize && !m_fillBackground)
        updateMask();
    return QLabel::event(e);
}

void KXEParameterText::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emitLinkCompEditor();
    QLabel::mouseReleaseEvent(e);
}

void KXEParameterText::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The dialog opens only for a label that shows its selection frame in edit mode; QLabel gets
    // the double click in any case.
    if (m_drawSelectFrame && askEditMode())
        openProperty();
    QLabel::mouseDoubleClickEvent(e);
}

// Draws outline, text and frame in the colours given. The mask passes one colour for all three, so
// whatever is painted here is inside the mask as well; drawing done elsewhere would be cut off.
void KXEParameterText::drawContents(QPainter* p, const QColor& text, const QColor& line, const QColor& frame)
{
    const int w = width();
    const int h = height();
    if (m_drawLine) {
        // LineType counts from 0, while 0 in Qt::PenStyle is no pen, so 0 becomes a solid line.
        // The pen is centred on the rectangle, which is why it is inset by half the line: at width
        // 100 and line width 3 the edges lie at 1 and 98 and cover pixels 0 to 2 and 97 to 99.
        QPen pen(line, m_lineWidth, Qt::PenStyle(m_lineType + 1));
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        // The old toolkit's rectangle ends on its last pixel: one less here.
        p->drawRect(QRect(QPoint(m_lineWidth / 2, m_lineWidth / 2),
                          QPoint(w - 1 - (m_lineWidth - 1) / 2 - 1, h - 1 - (m_lineWidth - 1) / 2 - 1)));
    }

    QRect box(0, 0, w, h);
    int align = int(alignment());
    int horizontal = align & int(Qt::AlignHorizontal_Mask);
    int vertical = align & int(Qt::AlignVertical_Mask);
    const bool rotated = m_textDegree != 0;
    if (rotated) {
        p->save();
        switch (m_textDegree) {
        case -90:
            // The origin moves to the bottom left corner, so that after the turn x runs up and y
            // runs to the right. The box swaps its sides: a label of 100 x 20 lays out its text in
            // 20 x 100.
            p->translate(0, h);
            box = QRect(0, 0, h, w);
            // Both new values are worked out from the old pair before either is stored. Top
            // alignment becomes right, because x now ends at the top edge; left becomes top.
            std::tie(horizontal, vertical) =
                std::pair(mirroredHorizontal(verticalAsHorizontal(vertical)), horizontalAsVertical(horizontal));
            break;
        case 90:
            // Here the origin is the top right corner, with x running down and y to the left. Top
            // alignment becomes left, and left becomes bottom.
            p->translate(w, 0);
            box = QRect(0, 0, h, w);
            std::tie(horizontal, vertical) =
                std::pair(verticalAsHorizontal(vertical), mirroredVertical(horizontalAsVertical(horizontal)));
            break;
        case 180:
            // Half a turn keeps the sides of the box and mirrors both alignments, so text at the
            // top left still sits at the top left of the widget.
            p->translate(w, h);
            std::tie(horizontal, vertical) = std::pair(mirroredHorizontal(horizontal), mirroredVertical(vertical));
            break;
        // Other angles turn about the top left corner, with box and alignment unchanged.
        default:
            break;
        }
        align = horizontal | vertical;
        // Comes after the translation, so the turn is about the moved origin and the quarter and
        // half turns land inside the widget.
        p->rotate(m_textDegree);
    }
    // Keeps the text inside the outline. The inset is equal on all four sides, so it holds in the
    // rotated box too.
    if (m_drawLine)
        box = QRect(m_lineWidth, m_lineWidth, box.width() - 2 * m_lineWidth, box.height() - 2 * m_lineWidth);
    QFont f = font();
    const int dpi = screenResolution(this);
    // Keeps the height in pixels the same on screens of different resolution: at 120 dpi a 10
    // point font is drawn with 10 * 96 / 120 = 8 points. A font set in pixels has no positive
    // point size and stays as it is.
    if (dpi != kParameterTextResolution && f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * kParameterTextResolution / dpi);
    // The mask is a one-bit picture of the same glyphs: smoothed edges
    // would fall partly outside it and the letters would show cut.
    if (!m_fillBackground)
        f.setStyleStrategy(QFont::NoAntialias);
    p->setFont(f);
    p->setPen(text);
    p->drawText(box, align, QLabel::text());
    if (rotated)
        p->restore();

    // Drawn after the painter is restored, so the frame follows the widget's edges and not the
    // rotated text.
    if (m_drawSelectFrame && askEditMode()) {
        QPen pen(frame, 0, getEditorType() != 0 ? Qt::DotLine : Qt::SolidLine);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        // The one-pixel pen reaches one pixel beyond the given width and height, hence one less
        // for each.
        p->drawRect(0, 0, w - 1, h - 1);
    }
}

void KXEParameterText::paintEvent(QPaintEvent* e)
{
    QPixmap buffer(size());
    buffer.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is drawn to the widget. The buffer
        // starts transparent, so untouched pixels leave what lies behind them visible.
        QPainter p(&buffer);
        p.setClipRect(e->rect());
        if (m_fillBackground)
            p.fillRect(rect(), m_fillColor);
        // A disabled label takes the palette's dark colour in place of its text colour.
        const QColor text = isEnabled() ? palette().color(QPalette::WindowText) : palette().color(QPalette::Dark);
        drawContents(&p, text, m_lineColor, kSelectionColour);
    }
    QPainter out(this);
    out.drawPixmap(e->rect(), buffer, e->rect());
}

void KXEParameterText::updateMask()
{
    if (m_fillBackground) {
        setShape(QRegion());
        return;
    }
    QBitmap bitmap(size());
    // Clears each bit to 0; the bits then drawn with color1 become the visible region.
    bitmap.clear();
    {
        QPainter p(&bitmap);
        drawContents(&p, Qt::color1, Qt::color1, Qt::color1);
    }
    setShape(bitmap);
}

void KXEParameterText::setShape(const QRegion& region)
{
    // An empty region means no mask only while the background is filled. Otherwise it comes from a
    // label that draws nothing, and it is passed on as a shape.
    if (m_fillBackground && region.isEmpty()) {
        clearMask();
        return;
    }
    setShapeMask(this, region);
    if (!isHidden())
        update();
}

void KXEParameterText::setShape(const QBitmap& bitmap)
{
    setShape(QRegion(bitmap));
}

void KXEParameterText::openProperty()
{
    PropertyMap map;
    map.insert(QStringLiteral("width"), {width(), false});
    map.insert(QStringLiteral("height"), {height(), false});
    map.insert(QStringLiteral("text"), {QLabel::text(), false});
    map.insert(QStringLiteral("font"), {font(), false});
    map.insert(QStringLiteral("textColor"), {palette().color(QPalette::WindowText), false});
    map.insert(QStringLiteral("alignH"), {int(alignment() & Qt::AlignHorizontal_Mask), false});
    // The vertical alignment travels in the dialog's own coding and is turned back by widgetAlignV
    // below; the horizontal one travels as Qt's bits.
    map.insert(QStringLiteral("alignV"), {dialogAlignV(alignment()), false});
    map.insert(QStringLiteral("rotate"), {m_textDegree, false});
    map.insert(QStringLiteral("fillBackground"), {m_fillBackground, false});
    map.insert(QStringLiteral("fillColor"), {m_fillColor, false});
    map.insert(QStringLiteral("link"), {m_linkComponentEditor, false});
    map.insert(QStringLiteral("linkCptID"), {m_linkComponentID, false});
    map.insert(QStringLiteral("drawLine"), {m_drawLine, false});
    map.insert(QStringLiteral("lineWidth"), {m_lineWidth, false});
    map.insert(QStringLiteral("lineColor"), {m_lineColor, false});
    map.insert(QStringLiteral("lineType"), {int(m_lineType), false});
    if (!m_linkComponentID.isEmpty()) {
        QStringList components;
        emit getCptList(1, components);
        // The receiver's list holds four strings for each component, with the id first and the
        // name fourth. The bound skips an incomplete last group: of 10 strings, the groups at 0
        // and 4 are read.
        for (int i = 0; i + 3 < components.size(); i += 4) {
            if (components.at(i) == m_linkComponentID) {
                map.insert(QStringLiteral("linkCptName"), {components.at(i + 3), false});
                break;
            }
        }
    }
    if (!PropertyDialogRegistry::execMapDialog(kTextDialog, this, &map, [this] { emit prepareProperty(); }))
        return;

    QStringList changed;
    setUpdatesEnabled(false);
    // Gives null for a missing or unchanged entry, so the blocks below run only for what the
    // dialog marked as changed. The pointer leads into the map, which must not change while it is
    // in use.
    auto take = [&](const char* key) -> const PropertyValue* {
        const auto it = map.constFind(QLatin1String(key));
        return it == map.cend() || !it->changed ? nullptr : &*it;
    };
    const PropertyValue& w = map[QStringLiteral("width")];
    const PropertyValue& h = map[QStringLiteral("height")];
    // A side that was not changed keeps its present length, and both are applied in one resize.
    const QSize newSize(w.changed ? w.value.toInt() : width(), h.changed ? h.value.toInt() : height());
    if (newSize != size()) {
        setGeometry(QRect(pos(), newSize));
        changed << QStringLiteral("size");
    }
    // An emptied text is ignored and the old one stays.
    if (const PropertyValue* e = take("text"); e && !e->value.toString().isEmpty()) {
        setText(e->value.toString());
        // Marks the text as fixed: from now on setValueStr and setPrmInfo of the variable text
        // store their lists but leave the label alone.
        setUseText(true);
        changed << QStringLiteral("text") << QStringLiteral("useText");
    }
    if (const PropertyValue* e = take("textColor")) {
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, e->value.value<QColor>());
        setPalette(pal);
        changed << QStringLiteral("paletteForegroundColor");
    }
    if (const PropertyValue* e = take("font")) {
        setFont(e->value.value<QFont>());
        changed << QStringLiteral("font") << QStringLiteral("useText");
    }
    // Both halves are read even if just one was changed, since the alignment is set as a whole and
    // the other half must survive.
    const int horizontal = map.value(QStringLiteral("alignH")).value.toInt();
    const int vertical = map.value(QStringLiteral("alignV")).value.toInt();
    const Qt::Alignment wanted = Qt::Alignment(horizontal) | widgetAlignV(vertical);
    if ((take("alignH") || take("alignV"))
        && wanted != (alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask))) {
        setAlignment(wanted);
        changed << QStringLiteral("alignment");
    }
    if (const PropertyValue* e = take("rotate")) {
        setTextDegree(e->value.toInt());
        changed << QStringLiteral("textDegree") << QStringLiteral("useText");
    }
    if (const PropertyValue* e = take("link")) {
        setLinkComponentEditor(e->value.toBool());
        changed << QStringLiteral("linkComponentEditor");
    }
    if (const PropertyValue* e = take("linkCptID")) {
        setLinkComponentID(e->value.toString());
        changed << QStringLiteral("linkComponentID");
    }
    if (const PropertyValue* e = take("fillBackground")) {
        setFillBackground(e->value.toBool());
        changed << QStringLiteral("fillBackground");
    }
    if (const PropertyValue* e = take("fillColor")) {
        setFillColor(e->value.value<QColor>());
        changed << QStringLiteral("fillColor");
    }
    if (const PropertyValue* e = take("drawLine")) {
        setDrawLine(e->value.toBool());
        changed << QStringLiteral("drawLine");
    }
    if (const PropertyValue* e = take("lineWidth")) {
        setLineWidth(e->value.toInt());
        changed << QStringLiteral("lineWidth");
    }
    if (const PropertyValue* e = take("lineColor")) {
        setLineColor(e->value.value<QColor>());
        changed << QStringLiteral("lineColor");
    }
    if (const PropertyValue* e = take("lineType")) {
        setLineType(LineType(e->value.toInt()));
        changed << QStringLiteral("lineType");
    }
    // Sent after the last setter, so receivers read the final properties, though updates are still
    // off at this point.
    if (!changed.isEmpty())
        emit propertiesChanged(changed);
    setUpdatesEnabled(true);
    // Font and alignment change the drawn pixels without rebuilding the mask in their setters, so
    // it is brought up to date here once for them all.
    if (!m_fillBackground)
        updateMask();
    update();
}

// ---- KXEVariableText --------------------------------------------------------------------------------

DWORD KXEVariableText::s_role = 0;

KXEVariableText::KXEVariableText(QWidget* parent, const char* name) : KXEParameterText(parent, name)
{
    // Starts with fed text, which the lists may replace until useText is set.
    setUseText(false);
}

int KXEVariableText::role() const
{
    // Accepts 0 and the single bits 1, 2, 4 and 8; another role id, such as 3, gives mode 0.
    switch (s_role) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 8:
        return prmAccessMode(DWORD(m_roleFlags), s_role);
    default:
        return 0;
    }
}

void KXEVariableText::setCurrentRoleID(DWORD role)
{
    // One role for all variable texts. Setting it does not touch labels already shown; each
    // applies it when its next parameter list arrives.
    s_role = role;
}

QString KXEVariableText::withInfinity(const QString& text) const
{
    return m_repInf ? replaceInfinityMark(text, font()) : text;
}

void KXEVariableText::showFed(const QString& text)
{
    const QString full = m_preposition + withInfinity(text) + m_postposition;
    // A repeated value is dropped here, which spares rebuilding the mask and a repaint.
    if (full != QLabel::text())
        showText(full);
}

void KXEVariableText::applyRoleFlags(const QStringList& list)
{
    bool ok = false;
    // A list shorter than 11 entries gives an empty string, which is no number, so the earlier
    // flags stay in force.
    const int flags = list.value(10).toInt(&ok);
    if (ok)
        m_roleFlags = flags;
    // Mode 2 hides the label; the other modes leave its visibility as it is.
    if (role() == 2)
        hide();
}

void KXEVariableText::setValueStr(const QStringList& list)
{
    m_valueString = list;
    if (useText())
        return;
    // Entry 2 comes first and entry 1 stands in when it is empty. With both empty the label keeps
    // what it shows.
    QString text = list.value(2);
    if (text.isEmpty())
        text = list.value(1);
    if (text.isEmpty())
        return;
    showFed(text);
}

void KXEVariableText::setPrmInfo(const QStringList& list)
{
    m_prmInfo = list;
    if (useText() || list.isEmpty())
        return;
    // The first entry selects the source: 11 takes entry 5, anything else entry 6. If that entry
    // is missing, the text is just the preposition and postposition.
    showFed(list.value(list.value(0).toInt() == 11 ? 5 : 6));
    applyRoleFlags(list);
}

void KXEVariableText::setPreposition(const QString& text)
{
    if (text == m_preposition)
        return;
    // The new preposition joins the text at the next feed, when showFed puts the parts together.
    m_preposition = text;
    update();
}

void KXEVariableText::setPostposition(const QString& text)
{
    if (text == m_postposition)
        return;
    m_postposition = text;
    update();
}

void KXEVariableText::setRepInf(bool on)
{
    // Read by withInfinity at the next feed.
    m_repInf = on;
}
