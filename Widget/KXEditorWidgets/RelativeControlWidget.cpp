/*
 * Shows and moves a group of linked parameters rather than a single one. The base class passes
 * descriptions, addresses and values to a KXEGroupAddressControl, from which the text and the
 * graph read the lowest and highest member. Changes leave as an offset with the link's ID, built
 * by stepOffset() in the type of the first member. Each property dialog works on a PropertyMap:
 * current values go in, changed entries are applied with repainting held back, and their names are
 * reported through propertiesChanged.
 */
#include "RelativeControlWidget.h"

#include "ChangedProperties.h"
#include "FormSignatures.h"
#include "PropertyDialogRegistry.h"
#include "PrmValueOps.h"
#include "StepButtonPart.h"
#include "WidgetsLog.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QLatin1String kInfinity("INFINITY");
const QLatin1String kDotFont("ZAL Dot Font 1");
constexpr int kScreenResolution = 96;

void setRelativeFrameDefaults(QWidget* w)
{
    // The control paints every pixel itself (the old NoBackground mode).
    w->setAttribute(Qt::WA_OpaquePaintEvent);
    w->setMinimumSize(3, 3);
    w->setMaximumSize(2000, 2000);
}

} // namespace

// Only the first mark is replaced, eight letters by one character. The character depends on the
// font family, so the result suits only the font it was made for.
QString replaceInfinityMark(const QString& text, const QFont& font)
{
    const int at = text.indexOf(kInfinity);
    if (at < 0)
        return text;
    const QChar mark = font.family() == kDotFont ? QChar(0x20AC) : QChar(0x221E);
    QString result = text;
    result.replace(at, kInfinity.size(), mark);
    return result;
}

// ---- KXERelativeControlWidget ------------------------------------------------------

KXERelativeControlWidget::KXERelativeControlWidget(QWidget* parent, const char* name)
    : KXERangeControlWidget(parent, name), m_control(std::make_unique<KXEGroupAddressControl>(this))
{
}

KXERelativeControlWidget::~KXERelativeControlWidget() = default;

void KXERelativeControlWidget::setPrmInfoList(const QStringList& list)
{
    m_control->setPrmInfoList(list);
}

// The list is kept for the valueString property but applied to the group's members, bypassing the
// base's own value and its test for a move.
void KXERelativeControlWidget::setValueStr(const QStringList& list)
{
    m_valueStringList = list;
    m_control->setValueStr(list);
}

void KXERelativeControlWidget::setTemplateNamedID(const QString& id)
{
    m_control->setTemplateNamedID(id);
}

void KXERelativeControlWidget::setNamedAddressList(const QStringList& list)
{
    m_control->setNamedAddressList(list);
}

void KXERelativeControlWidget::setLinkID(int id)
{
    m_control->setLinkID(id);
}

void KXERelativeControlWidget::setGroupID(const QString& id)
{
    m_control->setGroupID(id);
}

void KXERelativeControlWidget::setParameterType(int type)
{
    m_parameterType = type;
}

void KXERelativeControlWidget::setNamedAddress(const QString& address)
{
    // The widget's own address is still needed, for example by onlineStateFromList(); the group
    // gets it as well.
    KXERangeControlWidget::setNamedAddress(address);
    m_control->setNamedAddress(address);
}

void KXERelativeControlWidget::updateParam(int status)
{
    bracketUpdates(status);
}

// Stops the base's version, which would put a confirmed value back and request an absolute one. A
// relative control asks for changes only through emitRelativeStep().
void KXERelativeControlWidget::valueChange() {}

// Fails without a first member or when the number does not fit its type, and then leaves *offset
// untouched. As an example of the downward case, -3 in an unsigned type 8 bits wide becomes 253,
// and 100 + 253 wraps to 97.
bool KXERelativeControlWidget::stepOffset(qint64 steps, KXPRM_VAL* offset) const
{
    CustomRangeControl* first = m_control->rangeControlAt(0);
    if (!first)
        return false;
    KXPRM_VAL magnitude{};
    magnitude.type = static_cast<DWORD>(first->valueType());
    // The magnitude is taken in 64 bits, where negating the smallest int does not overflow.
    const qint64 size = steps < 0 ? -steps : steps;
    if (!CustomRangeControl::strToPrmVal(QString::number(size), &magnitude))
        return false;
    if (steps >= 0) {
        *offset = magnitude;
        return true;
    }
    // A downward offset is built as 0 - n in the member's own type rather than
    // parsed from "-n": an unsigned type cannot parse a minus sign and would
    // carry 0, so the group would never move down. The wrapped-around value
    // is what the links add modulo the type's width.
    KXPRM_VAL zero{};
    zero.type = magnitude.type;
    *offset = KXWidgets::subPrmVal(zero, magnitude);
    return true;
}

// The offset is the number 1 in the member's type, not the line step of a range.
void KXERelativeControlWidget::addLineValue()
{
    KXPRM_VAL offset{};
    if (stepOffset(1, &offset))
        emitRelativeStep(offset);
}

void KXERelativeControlWidget::subtractLineValue()
{
    KXPRM_VAL offset{};
    if (stepOffset(-1, &offset))
        emitRelativeStep(offset);
}

void KXERelativeControlWidget::emitRelativeStep(const KXPRM_VAL& offset)
{
    if (signalsBlocked())
        return;
    // This form of the signal carries the link's ID in place of an address and an offset in place
    // of a value, so the receiver has to add it.
    emit valueChanged(m_control->linkID(), offset, m_parameterType, fixedStatus());
}

void KXERelativeControlWidget::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
}

void KXERelativeControlWidget::checkFlags()
{
    // The group is constructed with this widget as its argument; a call made from that constructor
    // would come before m_control is set.
    if (!m_control)
        return;
    bool enabled = true;
    bool shown = true;
    groupFlagState(*m_control, &enabled, &shown);

    setEnabled(enabled);
    applyShown(shown);
}

// ---- KXEValueText ----------------------------------------------------------------

KXEValueText::KXEValueText(QWidget* parent, const char* name)
    : KXERelativeControlWidget(parent, name), m_fillColor(0x66, 0x66, 0x66),
      m_alignment(Qt::AlignRight | Qt::AlignVCenter)
{
    // The text colour lives in the palette's WindowText role, and the property dialog reads and
    // writes it there.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    setFont(QFont(QStringLiteral("Sorvek PJN8 Expanded"), 8));
    setRelativeFrameDefaults(this);
    // Makes refreshSelectFrame() use the window's overlay when the editor type is not 0, and lets
    // event() report resizes to controlResized().
    m_overlayFrame = true;
}

// Writing true opens the dialog at once; nothing is stored, and false has no effect.
void KXEValueText::setPropertyStatus(bool open)
{
    if (open)
        openProperty();
}

void KXEValueText::setViewType(int type)
{
    if (type == m_viewType)
        return;
    m_viewType = type;
    update();
}

void KXEValueText::setAlignment(int alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update();
}

void KXEValueText::setFillColor(const QColor& color)
{
    // rgb() leaves alpha out, so a colour that differs only in alpha counts as unchanged. Validity
    // is compared separately because an invalid colour also has an rgb() value.
    if (color.isValid() == m_fillColor.isValid() && color.rgb() == m_fillColor.rgb())
        return;
    m_fillColor = color;
    update();
}

// With a filled background the widget is its whole rectangle; without one the mask cuts it down to
// the text, so whatever lies behind shows between the letters.
void KXEValueText::setFillBackground(bool fill)
{
    if (fill == m_fillBackground)
        return;
    m_fillBackground = fill;
    if (fill)
        clearMask();
    else
        updateMask();
}

void KXEValueText::currentValueChanged(const QString&)
{
    updateString();
}

void KXEValueText::initWidget()
{
    KXERelativeControlWidget::initWidget();
    updateString();
}

void KXEValueText::updateString()
{
    if (!testAttribute(Qt::WA_OpaquePaintEvent))
        setAttribute(Qt::WA_OpaquePaintEvent);
    // View type 0 shows the group's lowest member, any other type the highest. With no such member
    // the last text stays.
    const CustomRangeControl* shown = m_viewType == 0 ? m_control->minValueControl(-1) : m_control->maxValueControl(-1);
    if (!shown)
        return;
    const QString text = replaceInfinityMark(shown->valueText(), font());
    // An unchanged text ends here, which spares rebuilding the mask for value updates that do not
    // show.
    if (text == m_text)
        return;
    m_text = text;
    update();
    if (!m_fillBackground)
        updateMask();
}

void KXEValueText::drawControl(QPainter* p)
{
    p->fillRect(rect(), m_fillColor);
    p->setPen(palette().color(foregroundRole()));
    QFont f = font();
    const int resolution = paintResolution();
    // Keeps the text at the pixel size it has at 96 dpi: at 144 dpi, 8 points become 8 * 96 / 144,
    // about 5.3 points.
    if (resolution != kScreenResolution && resolution > 0)
        f.setPointSizeF(f.pointSizeF() * kScreenResolution / resolution);
    p->setFont(f);
    p->drawText(rect(), m_alignment, m_text);
    drawFrames(p);
}

// Draws the text in color1 on a cleared bitmap; the set pixels become the widget's visible region.
void KXEValueText::updateMask()
{
    QBitmap bitmap(size());
    bitmap.clear();
    {
        QPainter p(&bitmap);
        p.setPen(Qt::color1);
        p.setBrush(Qt::color1);
        p.setFont(font());
        p.drawText(rect(), m_alignment, m_text);
        // The selection frame has to be part of the mask, or it would be cut away with the
        // background. It takes the same line style as in drawFrames().
        if (isShownSelectFrame()) {
            QPen pen(Qt::color1, 0, Qt::SolidLine);
            if (queryEditorType() != 0 && queryEditMode())
                pen.setStyle(Qt::DotLine);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(outlineRect());
        }
    }
    setMask(bitmap);
}

void KXEValueText::openProperty()
{
    // Each entry starts with its changed flag false, and the code below applies only entries
    // marked as changed. When execMapDialog() returns false, the widget stays as it was.
    PropertyMap map;
    map.insert(QStringLiteral("width"), {width(), false});
    map.insert(QStringLiteral("height"), {height(), false});
    map.insert(QStringLiteral("font"), {font(), false});
    map.insert(QStringLiteral("textColor"), {palette().color(QPalette::WindowText), false});
    // Qt's left, right, centre and justify flags occupy the low four bits; the default alignment
    // gives 2, for right.
    map.insert(QStringLiteral("alignH"), {m_alignment & 0xF, false});
    map.insert(QStringLiteral("alignV"), {dialogAlignV(Qt::Alignment(m_alignment)), false});
    map.insert(QStringLiteral("fillBackground"), {m_fillBackground, false});
    map.insert(QStringLiteral("fillColor"), {m_fillColor, false});
    if (!PropertyDialogRegistry::execMapDialog("KXEParameterTextProperty", this, &map,
                                               [this] { emit prepareProperty(); }))
        return;

    QStringList changed;
    // Repainting stays off while the setters run, so that several changes end in one repaint.
    setUpdatesEnabled(false);
    if (applySizeEntries(this, map))
        changed << QStringLiteral("size");
    if (const PropertyValue* e = takeChangedEntry(map, "textColor", &changed)) {
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, e->value.value<QColor>());
        setPalette(pal);
        // The dialog's key differs from the property's name, so the name just appended is replaced
        // by the one to report.
        changed.last() = QStringLiteral("paletteForegroundColor");
    }
    if (const PropertyValue* e = takeChangedEntry(map, "font", &changed))
        setFont(e->value.value<QFont>());
    const PropertyValue horizontal = map.value(QStringLiteral("alignH"));
    const PropertyValue vertical = map.value(QStringLiteral("alignV"));
    // The two halves are edited separately but stored as one value, so a change in either needs
    // both. Other text flags in m_alignment are masked out of the comparison.
    const int wanted = horizontal.value.toInt() | int(widgetAlignV(vertical.value.toInt()));
    if ((horizontal.changed || vertical.changed)
        && wanted != int(m_alignment & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask))) {
        setAlignment(wanted);
        changed << QStringLiteral("alignment");
    }
    if (const PropertyValue* e = takeChangedEntry(map, "fillBackground", &changed))
        setFillBackground(e->value.toBool());
    if (const PropertyValue* e = takeChangedEntry(map, "fillColor", &changed))
        setFillColor(e->value.value<QColor>());
    // setAlignment() only repaints, while the mask depends on where the text lies; it is rebuilt
    // here once all entries are in place.
    if (!m_fillBackground)
        updateMask();
    if (!changed.isEmpty())
        emit propertiesChanged(changed);
    setUpdatesEnabled(true);
    update();
}

// ---- KXEValueGraph ---------------------------------------------------------------

KXEValueGraph::KXEValueGraph(QWidget* parent, const char* name)
    : KXERelativeControlWidget(parent, name), m_upperColor(0x66, 0x99, 0xFF), m_lowerColor(0xFF, 0x99, 0x00),
      m_sectionColor(0x00, 0x33, 0x33), m_fillColor(0x04, 0x04, 0x04)
{
    setRelativeFrameDefaults(this);
    m_overlayFrame = true;
}

void KXEValueGraph::setPropertyStatus(bool open)
{
    if (open)
        openProperty();
}

void KXEValueGraph::drawControl(QPainter* p)
{
    p->fillRect(rect(), m_fillColor);
    // The scale runs from row 2 for the maximum to row h + 2 for the minimum. With a height of
    // 105, h is 100, and 50 in a range of 0 to 200 lands on row 100 - 50 * 100 / 200 + 2 = 77.
    const int h = height() - 5;
    const int w = width() - 2;
    const CustomRangeControl* lo = m_control->minValueControl(-1);
    const CustomRangeControl* hi = m_control->maxValueControl(-1);
    if (!lo || !hi)
        return;
    // The members of one link share type and range; a form that mixes them is
    // drawn with the lowest member's range.
    if (lo->valueType() != hi->valueType())
        qWarning("ASSERT: \"%s\" in %s (%d)", "rc1->valueType() == rc2->valueType()",
                 "Widget/KXEditorWidgets/RelativeControlWidget", 447);
    if (lo->minValue() != hi->minValue())
        qWarning("ASSERT: \"%s\" in %s (%d)", "rc1->minValue() == rc2->minValue()",
                 "Widget/KXEditorWidgets/RelativeControlWidget", 448);
    if (lo->maxValue() != hi->maxValue())
        qWarning("ASSERT: \"%s\" in %s (%d)", "rc1->maxValue() == rc2->maxValue()",
                 "Widget/KXEditorWidgets/RelativeControlWidget", 449);

    // Widened before subtracting, as a range from INT_MIN to INT_MAX does not fit an int.
    const qint64 range = static_cast<qint64>(lo->maxValue()) - lo->minValue();
    const auto yOf = [h, range](const CustomRangeControl* c) {
        // An empty range has no scale: its one value sits at the bottom.
        if (range == 0)
            return h + 2;
        return static_cast<int>(h - (static_cast<qint64>(c->value()) - c->minValue()) * h / range + 2);
    };
    const int yHi = yOf(hi);
    const int yLo = yOf(lo);
    // The section ends one row above the lower line. When both values are equal the rectangle has
    // no height and nothing is filled; the lower line, drawn last, then covers the upper one.
    p->fillRect(QRect(QPoint(1, yHi), QPoint(w, yLo - 1)), m_sectionColor);
    p->setPen(m_upperColor);
    p->drawLine(1, yHi, w, yHi);
    p->setPen(m_lowerColor);
    p->drawLine(1, yLo, w, yLo);
    drawFrames(p);
}

void KXEValueGraph::openProperty()
{
    PropertyMap map;
    map.insert(QStringLiteral("width"), {width(), false});
    map.insert(QStringLiteral("height"), {height(), false});
    map.insert(QStringLiteral("upperColor"), {m_upperColor, false});
    map.insert(QStringLiteral("lowerColor"), {m_lowerColor, false});
    map.insert(QStringLiteral("sectionColor"), {m_sectionColor, false});
    map.insert(QStringLiteral("fillColor"), {m_fillColor, false});
    if (!PropertyDialogRegistry::execMapDialog("KXEValueGraphPropertyDlg", this, &map,
                                               [this] { emit prepareProperty(); }))
        return;

    ChangedProperties changed(map);
    setUpdatesEnabled(false);
    if (applySizeEntries(this, map))
        changed.add(QStringLiteral("size"));
    if (const PropertyValue* e = changed.take("upperColor"))
        setUpperColor(e->value.value<QColor>());
    if (const PropertyValue* e = changed.take("lowerColor"))
        setLowerColor(e->value.value<QColor>());
    if (const PropertyValue* e = changed.take("sectionColor"))
        setSectionColor(e->value.value<QColor>());
    if (const PropertyValue* e = changed.take("fillColor"))
        setFillColor(e->value.value<QColor>());
    // An empty list is dropped in emitPropertiesChanged(), so no test is needed here.
    emitPropertiesChanged(changed.names());
    setUpdatesEnabled(true);
    update();
}

// ---- KXERelativeStepButton -------------------------------------------------------

KXERelativeStepButton::KXERelativeStepButton(QWidget* parent, const char* name)
    : KXERelativeControlWidget(parent, name), m_face(std::make_unique<StepButtonPart>())
{
    m_parameterType = 2;
    setRelativeFrameDefaults(this);
    m_overlayFrame = true;
}

KXERelativeStepButton::~KXERelativeStepButton() = default;

const QColor& KXERelativeStepButton::offColor() const
{
    return m_face->offColor();
}

int KXERelativeStepButton::markType() const
{
    return m_face->markType();
}

void KXERelativeStepButton::setOffColor(const QColor& color)
{
    m_face->setOffColor(color);
}

void KXERelativeStepButton::setMarkType(int type)
{
    m_face->setMarkType(type);
}

void KXERelativeStepButton::setPropertyStatus(bool open)
{
    if (open)
        openProperty();
}

void KXERelativeStepButton::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
    // The face draws from its own enabled state, which has to follow the widget's before the
    // repaint.
    m_face->setEnabled(enabled);
    update();
}

// The face shows no value, so a new one needs no repaint.
void KXERelativeStepButton::currentValueChanged(const QString&) {}

void KXERelativeStepButton::endPress()
{
    // A null event is allowed because the base's mouseRelease() does not read its argument.
    KXERangeControlWidget::mouseRelease(nullptr);
}

// The left button starts a press; another button pressed meanwhile ends the pressed look, and
// without a press it is ignored.
void KXERelativeStepButton::mousePress(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        KXERangeControlWidget::mousePress(e);
        // The base refuses the press in edit mode or under a selection frame, and then there is
        // nothing new to draw.
        if (!m_pressed)
            return;
    } else if (m_pressed) {
        endPress();
    } else {
        return;
    }
    update();
}

void KXERelativeStepButton::mouseRelease(QMouseEvent* e)
{
    // Ends the press first, so m_fixedStatus is already 0 when relativeChanged() reports the step.
    // A release outside the button only restores the face.
    endPress();
    update();
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && !signalsBlocked())
        relativeChanged();
}

void KXERelativeStepButton::relativeChanged()
{
    CustomRangeControl* first = m_control->rangeControlAt(0);
    KXPRM_VAL offset{};
    if (!first || !stepOffset(m_stepValue, &offset))
        return;
    emitRelativeStep(offset);

    // The signal above carries the plain count m_stepValue; the number box instead gets the first
    // member's step scaled by that count.
    notifyRelativeNumberBox(this, namedAddressList(), KXWidgets::scalePrmVal(first->stepPrmValue(), m_stepValue));
}

// Searches the whole top-level window, not only the sender's parent, and stops at the first box
// whose address list is equal, order included. The direct connection makes the slot run before
// this function returns.
void notifyRelativeNumberBox(QWidget* from, const QStringList& addressList, const KXPRM_VAL& offset)
{
    if (!from)
        return;
    // The number box is reached by class name and its address list, and
    // told through its slot, as a form's widgets are.
    const QList<QWidget*> below = from->window()->findChildren<QWidget*>();
    for (QWidget* w : below) {
        if (!w->inherits("KXERelativeNumberBox"))
            continue;
        if (w->property("templateNamedAddressList").toStringList() != addressList)
            continue;
        FormSignature::methodOf(w, FormSignature::setRelativeValue, QMetaMethod::Slot)
            .invoke(w, Qt::DirectConnection, Q_ARG(KXPRM_VAL, offset));
        break;
    }
}

void KXERelativeStepButton::drawControl(QPainter* p)
{
    if (!p)
        return;
    m_face->draw(p, size(), m_pressed);
    drawFrames(p);
}

void KXERelativeStepButton::openProperty()
{
    // A step button has neither a text nor a picture: only its size and
    // colour are offered.
    PropertyMap map;
    map.insert(QStringLiteral("width"), {width(), false});
    map.insert(QStringLiteral("height"), {height(), false});
    map.insert(QStringLiteral("color"), {offColor(), false});
    if (!PropertyDialogRegistry::execMapDialog("KXEPushButtonPropertyDlg", this, &map,
                                               [this] { emit prepareProperty(); }))
        return;

    QStringList changed;
    setUpdatesEnabled(false);
    if (applySizeEntries(this, map))
        changed << QStringLiteral("size");
    // No list is passed because the key "color" is not the name to report; the property is called
    // "offButtonColor".
    if (const PropertyValue* e = takeChangedEntry(map, "color", nullptr)) {
        setOffColor(e->value.value<QColor>());
        changed << QStringLiteral("offButtonColor");
    }
    // Switched on again before the early return, or a dialog closed without changes would leave
    // the button frozen.
    setUpdatesEnabled(true);
    if (changed.isEmpty())
        return;
    update();
    emitPropertiesChanged(changed);
}
