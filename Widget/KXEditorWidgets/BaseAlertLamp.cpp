/*
 * Draws small indicators, lamps with a text and diamond-shaped alerts, whose look is derived from
 * parameter values at the moment of painting. The shared base passes addresses and parameter data
 * to the multi control, decides from flags whether the widget is shown or enabled, and runs the
 * property dialog. Subclasses reduce the values to a status; lamps turn it into a text with two
 * colours, alerts into one fill colour. The visible shape is a widget mask kept apart from the
 * picture, so a change that affects the outline needs updateMask as well as a repaint. For an
 * unfilled lamp that includes a change of value, because its mask is made of the text itself.
 */
#include "BaseAlertLamp.h"

#include "LampPropertyDlg.h"
#include "PropertyDialogRegistry.h"

#include <QBitmap>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QRegion>

namespace {

constexpr int kScreenResolution = 96;
const QLatin1String kLampDeadWidgetPrefix("qt_dead_widget_");
const QLatin1String kLampFontFamily("Sorvek PJN7 Bold");
constexpr int kLampFontPoints = 7;

const QColor kAlertRestColor(66, 66, 66);
const QColor kAlertColor(255, 255, 0);

// Every indicator paints every pixel itself and is cut to its shape.
void setIndicatorDefaults(QWidget* w)
{
    w->setAttribute(Qt::WA_OpaquePaintEvent);
    w->setMinimumSize(3, 3);
    w->setMaximumSize(2000, 2000);
}

// The text sits one pixel below the top, centred both ways.
QRect lampTextRect(const QSize& size)
{
    return QRect(0, 1, size.width(), size.height());
}

} // namespace

QStringList zeroOrOneDescription()
{
    return {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"),
            QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QString(),
            QString(),           QStringLiteral("0"), QStringLiteral("0")};
}

// Scales the point size against the paint device's resolution so that the text keeps its pixel
// height. At 120 dpi, 7 points become 7 * 96 / 120 = 5.6, which covers the same pixels as 7 points
// at 96 dpi. A resolution of zero or below, or of exactly 96, leaves the font as it is.
QFont indicatorPaintFont(const QFont& font, int resolution)
{
    QFont scaled = font;
    if (resolution > 0 && resolution != kScreenResolution)
        scaled.setPointSizeF(static_cast<qreal>(font.pointSize()) * kScreenResolution / resolution);
    return scaled;
}

// ---- KXEIndicatorWidget -------------------------------------------------------------

KXEIndicatorWidget::KXEIndicatorWidget(QWidget* parent, const char* name) : KXERangeControlWidget(parent, name)
{
    setIndicatorDefaults(this);
    // The selection frame of a shaped control is drawn by the window's
    // overlay and outlines the shape.
    m_overlayFrame = true;
}

KXEIndicatorWidget::~KXEIndicatorWidget() = default;

// Null without a multi control, so callers test the result before they read a value.
CustomRangeControl* KXEIndicatorWidget::addressControl(int index) const
{
    return m_pMultiControl ? m_pMultiControl->rangeControlAt(index) : nullptr;
}

// Null both without a multi control and with one that is not a group; the group accessors and
// isUnavailable use this to tell the two kinds of control apart.
KXEGroupAddressControl* KXEIndicatorWidget::groupControl() const
{
    return dynamic_cast<KXEGroupAddressControl*>(m_pMultiControl.get());
}

void KXEIndicatorWidget::setNamedAddress(const QString& address)
{
    if (m_pMultiControl)
        m_pMultiControl->setNamedAddress(address);
    KXERangeControlWidget::setNamedAddress(address);
}

// The list is kept even without a multi control, unlike in setPrmInfoList, which only forwards.
void KXEIndicatorWidget::setPrmInfo(const QStringList& info)
{
    m_prmInfoList = info;
    if (m_pMultiControl)
        m_pMultiControl->setPrmInfo(info);
}

void KXEIndicatorWidget::setPrmInfoList(const QStringList& list)
{
    if (m_pMultiControl)
        m_pMultiControl->setPrmInfoList(list);
}

void KXEIndicatorWidget::setValueStr(const QStringList& list)
{
    m_valueStringList = list;
    if (m_pMultiControl)
        m_pMultiControl->setValueStr(list);
}

void KXEIndicatorWidget::setPropertyStatus(bool open)
{
    if (open)
        openProperty();
}

// The class names must be equal, so a subclass of this widget's class does not match. A null
// widget answers false, and a null result pointer ends the call.
void KXEIndicatorWidget::widgetCategory(const QWidget* widget, int, bool* result)
{
    if (!result)
        return;
    *result = widget && qstrcmp(widget->metaObject()->className(), metaObject()->className()) == 0;
}

// Brackets a batch of parameter changes: step 0 stops painting, step 1 resumes it, and other steps
// do nothing. A caller that sends step 0 must follow with step 1, or the widget stays frozen.
void KXEIndicatorWidget::updateParam(int step)
{
    if (step == 0) {
        setUpdatesEnabled(false);
    } else if (step == 1) {
        // Visibility and enabled state are settled while painting is still off, so the
        // intermediate state does not appear.
        checkFlags();
        setUpdatesEnabled(true);
        // Values may have changed during the batch, and with them a shape that depends on the
        // value.
        if (masksOnResume())
            updateMask();
        update();
    }
}

// The mask is set here for the first time, after the base class has finished its own setup. For
// classes that show by enable address, address 1 then decides the initial visibility; without such
// an address it is left alone.
void KXEIndicatorWidget::initWidget()
{
    KXERangeControlWidget::initWidget();
    updateMask();
    if (!showsByEnableAddress())
        return;
    if (const CustomRangeControl* enable = addressControl(1))
        applyShown((enable->prmFlags() & KXPrmFlag::Disabled) == 0);
}

// Sets decided in both paths, so the pointer must not be null. A single control without an address
// 1 has nothing to judge by: it reports false with decided false, and checkFlags then changes
// nothing.
bool KXEIndicatorWidget::isUnavailable(bool* decided) const
{
    // A group is unavailable when every member is, and so is an empty one.
    if (const KXEGroupAddressControl* group = groupControl()) {
        *decided = true;
        return group->isColumnDisabled(0);
    }
    const CustomRangeControl* enable = addressControl(1);
    *decided = enable != nullptr;
    return enable && (enable->prmFlags() & KXPrmFlag::Disabled) != 0;
}

void KXEIndicatorWidget::checkFlags()
{
    // Widgets whose object name carries this prefix are hidden whatever their parameters say,
    // which is why the test precedes the flags.
    if (objectName().startsWith(kLampDeadWidgetPrefix)) {
        applyShown(false);
        return;
    }
    bool decided = true;
    const bool unavailable = isUnavailable(&decided);
    if (!decided)
        return;
    // Both properties are restored, because an earlier call may have hidden the widget or greyed
    // it out.
    if (!unavailable) {
        setEnabled(true);
        applyShown(true);
    } else if (queryEditorType() == 0) {
        // A fixed editor window drops a parameter its device does not have.
        setEnabled(true);
        applyShown(false);
    } else {
        // A custom control panel keeps it in place, greyed out unless the
        // panel is being edited.
        applyShown(true);
        if (!queryEditMode())
            setEnabled(false);
    }
}

// The frame is part of the mask, so showing or hiding it changes the shape too.
void KXEIndicatorWidget::refreshSelectFrame()
{
    KXERangeControlWidget::refreshSelectFrame();
    updateMask();
}

// Qt treats an empty mask region as no mask, which would show the whole rectangle. A single pixel
// at (-1, -1), outside the widget, makes an empty shape show nothing instead.
void KXEIndicatorWidget::applyShape(const QRegion& region)
{
    if (region.isEmpty())
        setMask(QRegion(-1, -1, 1, 1));
    else
        setMask(region);
}

// Hands the current size and the listed properties to a modal exchange and writes back only the
// entries marked as changed. Each PropertyKey pairs the dialog's name with the Qt property's name,
// since the two can differ: "disText" stands for "disableText". If the exchange reports failure,
// the widget keeps its values and no change is announced.
void KXEIndicatorWidget::exchangeProperties(const char* dialogClass, const QList<PropertyKey>& keys,
                                            const std::function<void(PropertyMapDialog&)>& adjust)
{
    PropertyMap map;
    map.insert(QStringLiteral("width"), {width(), false});
    map.insert(QStringLiteral("height"), {height(), false});
    for (const PropertyKey& k : keys)
        map.insert(QLatin1String(k.key), {property(k.property), false});
    if (!PropertyDialogRegistry::execMapDialog(
            dialogClass, this, &map, [this] { emit prepareProperty(); }, adjust))
        return;

    QStringList changed;
    // The setters may each ask for a repaint; with updates off they merge into one.
    setUpdatesEnabled(false);
    if (applySizeEntries(this, map))
        changed << QStringLiteral("size");
    for (const PropertyKey& k : keys) {
        const PropertyValue& entry = map[QLatin1String(k.key)];
        if (!entry.changed)
            continue;
        setProperty(k.property, entry.value);
        changed << QLatin1String(k.property);
    }
    // Painting is turned on again before the early return, so a dialog closed without changes does
    // not leave the widget frozen.
    setUpdatesEnabled(true);
    if (changed.isEmpty())
        return;
    update();
    // Size, font, texts and fill all enter the mask, so it is rebuilt once after the last property
    // is set.
    updateMask();
    emitPropertiesChanged(changed);
}

// This getter and the three after it answer with an empty value or 0 when the control is not a
// group.
QStringList KXEIndicatorWidget::templateNamedAddressList() const
{
    const KXEGroupAddressControl* group = groupControl();
    return group ? group->namedAddressList() : QStringList();
}

QString KXEIndicatorWidget::templateNamedID() const
{
    const KXEGroupAddressControl* group = groupControl();
    return group ? group->templateNamedID() : QString();
}

int KXEIndicatorWidget::linkID() const
{
    const KXEGroupAddressControl* group = groupControl();
    return group ? group->linkID() : 0;
}

QString KXEIndicatorWidget::groupID() const
{
    const KXEGroupAddressControl* group = groupControl();
    return group ? group->groupID() : QString();
}

// The four group setters have no effect on a control that is not a group, and the value is not
// kept for later.
void KXEIndicatorWidget::setNamedAddressList(const QStringList& list)
{
    if (KXEGroupAddressControl* group = groupControl())
        group->setNamedAddressList(list);
}

void KXEIndicatorWidget::setTemplateNamedID(const QString& id)
{
    if (KXEGroupAddressControl* group = groupControl())
        group->setTemplateNamedID(id);
}

void KXEIndicatorWidget::setLinkID(int id)
{
    if (KXEGroupAddressControl* group = groupControl())
        group->setLinkID(id);
}

void KXEIndicatorWidget::setGroupID(const QString& id)
{
    if (KXEGroupAddressControl* group = groupControl())
        group->setGroupID(id);
}

// ---- KXEBaseLamp ----------------------------------------------------------------

KXEBaseLamp::KXEBaseLamp(QWidget* parent, const char* name)
    : KXEIndicatorWidget(parent, name), m_onText(QStringLiteral("HIGH")), m_onTextColor(254, 185, 185),
      m_onBackgroundColor(186, 90, 90), m_offText(QStringLiteral("HIGH")), m_offTextColor(95, 249, 210),
      m_offBackgroundColor(2, 131, 99), m_disableText(QStringLiteral("HIGH")), m_disableTextColor(4, 4, 4),
      m_disableBackgroundColor(0, 51, 51)
{
    setFont(QFont(kLampFontFamily, kLampFontPoints));
}

// Assigns and repaints only on a real difference, so setting the same value again costs no paint.
// The group lamp's setters use it too; as the template is defined here, it can be instantiated for
// new types only from this file.
template <class T>
void KXEBaseLamp::store(T& member, const T& value)
{
    if (member == value)
        return;
    member = value;
    update();
}

// Does not go through store, because switching the fill also swaps the mask between the rectangle
// and the glyphs.
void KXEBaseLamp::setFillBackground(bool fill)
{
    if (fill == m_fillBackground)
        return;
    m_fillBackground = fill;
    updateMask();
    update();
}

void KXEBaseLamp::setLogicReverse(bool reverse)
{
    store(m_logicReverse, reverse);
}

void KXEBaseLamp::setOnText(const QString& text)
{
    store(m_onText, text);
}

void KXEBaseLamp::setOffText(const QString& text)
{
    store(m_offText, text);
}

void KXEBaseLamp::setDisableText(const QString& text)
{
    store(m_disableText, text);
}

void KXEBaseLamp::setOnTextColor(const QColor& colour)
{
    store(m_onTextColor, colour);
}

void KXEBaseLamp::setOffTextColor(const QColor& colour)
{
    store(m_offTextColor, colour);
}

void KXEBaseLamp::setDisableTextColor(const QColor& colour)
{
    store(m_disableTextColor, colour);
}

void KXEBaseLamp::setOnBackgroundColor(const QColor& colour)
{
    store(m_onBackgroundColor, colour);
}

void KXEBaseLamp::setOffBackgroundColor(const QColor& colour)
{
    store(m_offBackgroundColor, colour);
}

void KXEBaseLamp::setDisableBackgroundColor(const QColor& colour)
{
    store(m_disableBackgroundColor, colour);
}

// Only the top of the range counts as on. With a range of 0 to 10, the value 10 gives kOn and 9
// gives kOff. Without a value address the lamp is disabled.
int KXEBaseLamp::status() const
{
    // Address 1, when there is one, is the condition under which address 0
    // means anything at all.
    if (const CustomRangeControl* enable = addressControl(1); enable && !enable->isAtTop())
        return kDisable;
    const CustomRangeControl* value = addressControl(0);
    if (!value)
        return kDisable;
    return value->isAtTop() ? kOn : kOff;
}

// Reversed logic swaps the complete on and off looks, text and colours together, and leaves the
// status itself alone: a value at the top still gives kOn but is drawn with offLook. The disabled
// look is not affected.
KXEBaseLamp::Look KXEBaseLamp::look() const
{
    switch (status()) {
    case kOn:
        return m_logicReverse ? offLook() : onLook();
    case kOff:
        return m_logicReverse ? onLook() : offLook();
    default:
        return disableLook();
    }
}

QFont KXEBaseLamp::paintFont() const
{
    return indicatorPaintFont(font(), paintResolution());
}

// Identifies a finished picture in the application-wide pixmap cache, so equal lamps share one
// entry; a filled lamp of 40 by 14 pixels starts its key with "40/14/1/". Whatever new detail
// changes the drawn pixels must be added here, or a lamp could be given the picture of a different
// look.
QString KXEBaseLamp::pictureKey() const
{
    const Look l = look();
    return QStringLiteral("%1/%2/%3/%4/%5/%6/%7/%8")
        .arg(width())
        .arg(height())
        .arg(m_fillBackground ? 1 : 0)
        .arg(l.backgroundColor.rgb())
        .arg(l.text)
        .arg(l.textColor.rgb())
        .arg(font().toString())
        .arg(frameFlags());
}

void KXEBaseLamp::paintEvent(QPaintEvent*)
{
    // Lamps come in rows of equal ones and repaint at every meter refresh:
    // the picture is drawn once per look and then copied from the cache.
    const QString key = pictureKey();
    QPixmap picture;
    // The cache may drop entries at any time; a miss only means that the picture is drawn again.
    if (!QPixmapCache::find(key, &picture)) {
        const Look l = look();
        picture = QPixmap(size());
        // Starting from transparent pixels matters for the unfilled lamp, where nothing else
        // covers the area around the text.
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        if (m_fillBackground)
            p.fillRect(picture.rect(), l.backgroundColor);
        p.setPen(QPen(l.textColor, 0, Qt::SolidLine));
        p.setFont(paintFont());
        p.drawText(lampTextRect(size()), Qt::AlignCenter, l.text);
        drawFrames(&p);
        // The painter must let go of the pixmap before the cache takes a copy that shares its
        // data.
        p.end();
        QPixmapCache::insert(key, picture);
    }
    QPainter out(this);
    out.drawPixmap(0, 0, picture);
}

// Produces one of three shapes: no mask for a filled lamp with a selection frame, the rectangle
// without its corner pixels for a filled one, and the glyphs for an unfilled one.
void KXEBaseLamp::updateMask()
{
    if (m_fillBackground) {
        // The frame needs the corner pixels, so the rounding is dropped while it is shown.
        if (isShownSelectFrame()) {
            clearMask();
            update();
            return;
        }
        const int right = width() - 1;
        const int bottom = height() - 1;
        QRegion shape(rect());
        // Taking one pixel from each corner gives a slightly rounded look. A lamp of 40 by 14
        // loses (0, 0), (0, 13), (39, 0) and (39, 13).
        for (const QPoint& corner : {QPoint(0, 0), QPoint(0, bottom), QPoint(right, 0), QPoint(right, bottom)})
            shape -= QRegion(corner.x(), corner.y(), 1, 1);
        applyShape(shape);
        return;
    }
    // Unfilled, the lamp is its text: only the glyphs show.
    QBitmap bitmap(size());
    bitmap.clear();
    {
        // Font, rectangle and alignment must match those in paintEvent, or the mask would cut into
        // the painted letters. The inner block ends the painter before the bitmap is turned into a
        // region.
        QPainter p(&bitmap);
        p.setPen(Qt::color1);
        p.setFont(paintFont());
        p.drawText(lampTextRect(size()), Qt::AlignCenter, text());
        // The outline has to be in the mask as well, since a frame outside the glyphs would
        // otherwise be cut away.
        if (isShownSelectFrame()) {
            p.setPen(QPen(Qt::color1, 0, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(outlineRect());
        }
    }
    applyShape(QRegion(bitmap));
}

void KXEBaseLamp::currentValueChanged(const QString&)
{
    // A filled lamp keeps its shape for every value; an unfilled one may switch to another text,
    // whose glyphs need a new mask.
    if (!m_fillBackground)
        updateMask();
    update();
}

void KXEBaseLamp::controlResized()
{
    update();
    updateMask();
}

// Chooses which properties the shared lamp dialog edits. The mixed-state keys are added for the
// group lamp only, and the redundant lamp gets neither texts nor logic. A key listed here is both
// read before the dialog and written after it, so it needs a property of that name on the lamp.
void KXEBaseLamp::openLampProperty(PropertyKind kind)
{
    // Dialog keys in the order the dialog's changes are applied; texts, the
    // logic and the mixed state only where the lamp has them.
    const bool texts = kind != PropertyKind::RedundantLamp;
    const bool mix = kind == PropertyKind::GroupLamp;
    QList<PropertyKey> keys;
    if (texts)
        keys << PropertyKey{"thresholdLogic", "logicReverse"} << PropertyKey{"onText", "onText"}
             << PropertyKey{"offText", "offText"};
    if (mix)
        keys << PropertyKey{"mixText", "mixText"};
    if (texts)
        keys << PropertyKey{"disText", "disableText"};
    keys << PropertyKey{"onTextColor", "onTextColor"} << PropertyKey{"offTextColor", "offTextColor"};
    if (mix)
        keys << PropertyKey{"mixTextColor", "mixTextColor"};
    keys << PropertyKey{"disTextColor", "disableTextColor"} << PropertyKey{"font", "font"}
         << PropertyKey{"fillBackground", "fillBackground"} << PropertyKey{"onBackgroundColor", "onBackgroundColor"}
         << PropertyKey{"offBackgroundColor", "offBackgroundColor"};
    if (mix)
        keys << PropertyKey{"mixBackgroundColor", "mixBackgroundColor"};
    keys << PropertyKey{"disBackgroundColor", "disableBackgroundColor"};
    if (texts) {
        exchangeProperties("KXELampPropertyDlg", keys);
        return;
    }
    // A redundant lamp names its states itself and has no threshold logic.
    exchangeProperties("KXELampPropertyDlg", keys, [](PropertyMapDialog& dialog) {
        // The adjust hook receives the general dialog type, so the cast guards access to the lamp
        // dialog's own fields.
        auto* lamp = qobject_cast<KXELampPropertyDlg*>(&dialog);
        if (!lamp)
            return;
        for (QWidget* w :
             std::initializer_list<QWidget*>{lamp->lineEditOnText, lamp->lineEditOffText, lamp->lineEditDisText,
                                             lamp->textLabelLogic, lamp->comboBoxLogic})
            w->setEnabled(false);
    });
}

// ---- KXEBaseGroupLamp -----------------------------------------------------------

KXEBaseGroupLamp::KXEBaseGroupLamp(QWidget* parent, const char* name)
    : KXEBaseLamp(parent, name), m_mixText(QStringLiteral("HIGH")), m_mixTextColor(204, 204, 0),
      m_mixBackgroundColor(102, 102, 0)
{
}

void KXEBaseGroupLamp::setMixText(const QString& text)
{
    store(m_mixText, text);
}

void KXEBaseGroupLamp::setMixTextColor(const QColor& colour)
{
    store(m_mixTextColor, colour);
}

void KXEBaseGroupLamp::setMixBackgroundColor(const QColor& colour)
{
    store(m_mixBackgroundColor, colour);
}

// The tests run in order of precedence: a disabled widget, then the enable column, then the
// values. A stride of 1 means there is no second column to ask. With an enable condition met,
// kMixed is what remains when the value column is neither at its bottom nor at its top. Unlike the
// single lamp, this one shows the disabled look when checkFlags has greyed it out.
int KXEBaseGroupLamp::status() const
{
    if (!isEnabled())
        return kDisable;
    const KXEGroupAddressControl* group = groupControl();
    if (!group)
        return kOff;
    // With several columns the second one holds each row's enable condition.
    if (group->columnStride() != 1 && group->columnAtBottom(1))
        return kDisable;
    if (group->columnAtBottom(0))
        return kOff;
    return group->columnAtTop(0) ? kOn : kMixed;
}

// Repeats the base switch with a mixed case, which the base version would draw as disabled.
// Reversing the logic does not touch the mixed look.
KXEBaseLamp::Look KXEBaseGroupLamp::look() const
{
    switch (status()) {
    case kOn:
        return logicReverse() ? offLook() : onLook();
    case kOff:
        return logicReverse() ? onLook() : offLook();
    case kDisable:
        return disableLook();
    case kMixed:
        return {m_mixText, m_mixTextColor, m_mixBackgroundColor};
    default:
        return {};
    }
}

// ---- KXEBaseAlert -----------------------------------------------------------------

KXEBaseAlert::KXEBaseAlert(QWidget* parent, const char* name) : KXEIndicatorWidget(parent, name) {}

// kNone and kRest share the grey, so only an alert stands out.
QColor KXEBaseAlert::stateColor(int state)
{
    return state == kAlert ? kAlertColor : kAlertRestColor;
}

// The points start above the top edge and run clockwise, partly outside the widget: for 11 by 11
// pixels they are (5, -1), (11, 5), (5, 11) and (0, 5). Qt's polygon regions leave out pixels on
// the right and bottom edges, so the overshoot lets the diamond reach the widget's border.
QPolygon KXEBaseAlert::diamond(const QSize& size)
{
    const int w = size.width();
    const int h = size.height();
    return QPolygon({QPoint(w / 2, -1), QPoint(w, h / 2), QPoint(w / 2, h), QPoint(0, h / 2)});
}

// The unwatched flag is tested before the value, so such a parameter rests even at its maximum.
// Between the two ends of the range the status is kNone.
int KXEBaseAlert::status() const
{
    if (!isEnabled())
        return kNone;
    const CustomRangeControl* value = addressControl(0);
    if (!value)
        return kNone;
    // The flag marks a parameter whose alert is not watched.
    if (value->prmExFlags() & KXPrmExFlag::NoFollow)
        return kRest;
    if (value->isAtBottom())
        return kRest;
    return value->isAtTop() ? kAlert : kNone;
}

void KXEBaseAlert::paintEvent(QPaintEvent*)
{
    QPixmap picture(size());
    // The colour fills the whole rectangle; the mask from updateMask cuts out the diamond.
    picture.fill(stateColor(status()));
    if (isShownSelectFrame()) {
        QPainter p(&picture);
        drawFrames(&p);
    }
    QPainter out(this);
    out.drawPixmap(0, 0, picture);
}

// The shape is the diamond, joined with the selection outline while that is shown. The outline is
// drawn into a bitmap first, so with a dotted pen only the dots become visible and the gaps stay
// cut out. Dots are used only in edit mode with a nonzero editor type.
void KXEBaseAlert::updateMask()
{
    QRegion shape(diamond(size()), Qt::OddEvenFill);
    if (isShownSelectFrame()) {
        QBitmap outline(size());
        outline.clear();
        {
            QPainter p(&outline);
            const bool dotted = queryEditorType() != 0 && queryEditMode();
            p.setPen(QPen(Qt::color1, 0, dotted ? Qt::DotLine : Qt::SolidLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(outlineRect());
        }
        shape += QRegion(outline);
    }
    applyShape(shape);
}

// The diamond is computed from the size, so the old mask would not fit after a resize.
void KXEBaseAlert::controlResized()
{
    updateMask();
}

// ---- KXEBaseGroupAlert -------------------------------------------------------------

KXEBaseGroupAlert::KXEBaseGroupAlert(QWidget* parent, const char* name) : KXEBaseAlert(parent, name) {}

// One address off its bottom is enough for an alert, whether or not it has reached its top.
// Without a multi control the alert rests, and a disabled widget reports kNone before any value is
// read.
int KXEBaseGroupAlert::status() const
{
    if (!isEnabled())
        return kNone;
    return !m_pMultiControl || m_pMultiControl->allAtBottom() ? kRest : kAlert;
}
