/*
 * Ties a button's parameter to its picture, its clicks and its property dialog. Painting derives
 * the state from the current value, sets the face's flags and then draws the face. A click changes
 * nothing here: it sends the opposite end of the range through notifyValueChanged. For properties,
 * a map is filled from the button, edited by a dialog and applied with repainting switched off,
 * and finishPropertyChange ends each such pass. The face holds the texts and colours, so the
 * setters and the dialog both work through it.
 */
#include "BaseButton.h"

#include "ChangedProperties.h"
#include "PrmValueOps.h"
#include "PropertyDialogRegistry.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kScreenResolution = 96;
const QLatin1String kButtonFontFamily("Sorvek PJN7 Bold");
constexpr int kButtonFontPoints = 7;
constexpr char kButtonDialog[] = "KXEButtonPropertyDlg";
// A solo item's enabled state follows the solo mode, set by the window.
constexpr int kSoloItem = 1;

} // namespace

QStringList KXEBaseButton::fixedDescription()
{
    return {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"),
            QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QString(),
            QString(),           QStringLiteral("0"), QStringLiteral("0")};
}

// A plain ButtonFace is created at once because the accessors dereference m_face without a check;
// a subclass replaces it with setFace.
KXEBaseButton::KXEBaseButton(QWidget* parent, const char* name)
    : KXERangeControlWidget(parent, name), m_face(std::make_unique<ButtonFace>())
{
    // Every pixel is painted by the face.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_overlayFrame = true;
    setMinimumSize(3, 3);
    setMaximumSize(2000, 2000);
    // The family is not installed everywhere: the toolkit's font
    // substitution picks the nearest face, at the normal weight.
    setFont(QFont(kButtonFontFamily, kButtonFontPoints));
}

KXEBaseButton::~KXEBaseButton() = default;

// Null is ignored, so m_face never becomes null. The old face is destroyed along with its texts
// and colours, so set the face before them, and keep no reference from offText() or offColor()
// across this call.
void KXEBaseButton::setFace(std::unique_ptr<ButtonFace> face)
{
    if (face)
        m_face = std::move(face);
}

void KXEBaseButton::setPropertyStatus(bool open)
{
    if (open)
        openProperty();
}

// An unchanged text returns early and costs no repaint. A hidden button skips update(), since Qt
// paints it anyway when it is shown. The next three setters follow the same pattern.
void KXEBaseButton::setOffText(const QString& text)
{
    if (text == m_face->offText())
        return;
    m_face->setOffText(text);
    if (isVisible())
        update();
}

void KXEBaseButton::setOnText(const QString& text)
{
    if (text == m_face->onText())
        return;
    m_face->setOnText(text);
    if (isVisible())
        update();
}

void KXEBaseButton::setOffColor(const QColor& color)
{
    if (color == m_face->offColor())
        return;
    m_face->setOffColor(color);
    if (isVisible())
        update();
}

void KXEBaseButton::setOnColor(const QColor& color)
{
    if (color == m_face->onColor())
        return;
    m_face->setOnColor(color);
    if (isVisible())
        update();
}

// Only stored: the new type takes effect at the next checkFlags.
void KXEBaseButton::setParameterType(int type)
{
    m_parameterType = type;
}

void KXEBaseButton::setUseOffStatus(bool use)
{
    m_face->setUseOffStatus(use);
}

// No repaint is requested; buttonState reads the flag the next time it runs.
void KXEBaseButton::setReverseStatus(bool reverse)
{
    m_reverseStatus = reverse;
}

// Class names are compared exactly, so an instance of a subclass does not count as the same. A
// null w gives false.
void KXEBaseButton::widgetCategory(const QWidget* w, int, bool* same) const
{
    if (same)
        *same = w && qstrcmp(w->metaObject()->className(), metaObject()->className()) == 0;
}

void KXEBaseButton::checkFlags()
{
    if (m_parameterType != kSoloItem)
        KXERangeControlWidget::checkFlags();
}

// Only a value equal to the maximum counts as on; anything between the ends, or a value that
// cannot be read, starts as off. Each reversal then flips the result, and two cancel out. With a
// range of 0 to 1 and a value of 1, the Reversed flag alone gives 0, and together with
// reverseStatus it gives 1 again.
int KXEBaseButton::buttonState() const
{
    KXPRM_VAL value{};
    bool on = prmValue(&value) && KXWidgets::comparePrmVal(value, maxPrmValue()) == 0;
    if (prmFlags() & KXPrmFlag::Reversed)
        on = !on;
    if (m_reverseStatus)
        on = !on;
    return on ? 1 : 0;
}

void KXEBaseButton::drawControl(QPainter* p)
{
    if (!p)
        return;
    // The flags are set again before each drawing because drawFaceState uses them as they stand.
    m_face->setEnabled(isEnabled() && isValid());
    m_face->setBlank((prmExFlags() & kBlankFace) != 0);
    m_face->setAvailable((prmFlags() & KXPrmFlag::Disabled) == 0);
    drawFaceState(p, buttonState());
}

void KXEBaseButton::drawFaceState(QPainter* p, int state)
{
    QFont face = font();
    // Keeps the text at its 96 dpi pixel size: 7 points on a 192 dpi device become 3.5. Only the
    // local copy is scaled, so the widget's font property stays as set, and the test for a
    // positive resolution prevents a division by zero.
    const int resolution = paintResolution();
    if (resolution != kScreenResolution && resolution > 0)
        face.setPointSizeF(face.pointSizeF() * kScreenResolution / resolution);
    p->setFont(face);
    m_face->drawState(p, size(), state, m_pressed);
    // The frames come after the face, which would otherwise paint over them.
    drawFrames(p);
}

void KXEBaseButton::releasePress()
{
    KXERangeControlWidget::mouseRelease(nullptr);
    update();
}

bool KXEBaseButton::isClickRelease(QMouseEvent* e) const
{
    return e && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
}

void KXEBaseButton::mousePress(QMouseEvent* e)
{
    if (!e)
        return;
    if (e->button() == Qt::LeftButton) {
        KXERangeControlWidget::mousePress(e);
        // The base handler decides whether the press is taken, so m_pressed is tested only after
        // it ran.
        if (isValid() && m_pressed)
            update();
    } else if (m_pressed) {
        releasePress();
    }
}

// The press ends before any test, so the button does not stay down when the release falls outside
// it or the parameter is invalid. The target comes from the raw value, not from buttonState, so
// reversal does not affect it: in a range of 0 to 1, a value of 1 asks for 0 and any other value
// asks for 1.
void KXEBaseButton::mouseRelease(QMouseEvent* e)
{
    releasePress();
    if (!isValid() || !isClickRelease(e))
        return;
    KXPRM_VAL value{};
    const bool atTop = prmValue(&value) && KXWidgets::comparePrmVal(value, maxPrmValue()) == 0;
    notifyValueChanged(atTop ? minPrmValue() : maxPrmValue());
}

const char* KXEBaseButton::propertyDialogClass() const
{
    return kButtonDialog;
}

void KXEBaseButton::adjustPropertyDialog(PropertyMapDialog&) {}

bool KXEBaseButton::offersParameter() const
{
    // Only a plain toggle button may be bound to another parameter; names
    // that begin with "_" are the host's own.
    return qstrcmp(metaObject()->className(), "KXEButton") == 0 && !infoText8().startsWith(QLatin1Char('_'));
}

// The false in each entry is its changed mark. "prmName" only informs the dialog;
// applyButtonEntries does not read it back.
PropertyMap KXEBaseButton::fillPropertyMap() const
{
    PropertyMap map;
    map.insert(QStringLiteral("width"), {width(), false});
    map.insert(QStringLiteral("height"), {height(), false});
    map.insert(QStringLiteral("offText"), {offText(), false});
    map.insert(QStringLiteral("onText"), {onText(), false});
    map.insert(QStringLiteral("font"), {font(), false});
    map.insert(QStringLiteral("offButtonColor"), {offColor(), false});
    map.insert(QStringLiteral("onButtonColor"), {onColor(), false});
    if (offersParameter()) {
        map.insert(QStringLiteral("namedAddress"), {namedAddress(), false});
        map.insert(QStringLiteral("prmName"), {infoText8(), false});
    }
    return map;
}

void KXEBaseButton::openProperty()
{
    PropertyMap map = fillPropertyMap();
    const bool accepted = PropertyDialogRegistry::execMapDialog(
        propertyDialogClass(), this, &map, [this] { emit prepareProperty(); },
        [this](PropertyMapDialog& dialog) { adjustPropertyDialog(dialog); });
    // A dialog that went with its button leaves nothing to apply to.
    if (accepted)
        applyPropertyMap(map);
}

// Updates stay off until finishPropertyChange, so several changed entries lead to one repaint. An
// override that switches them off must also end there, even when nothing changed.
void KXEBaseButton::applyPropertyMap(const PropertyMap& map)
{
    QStringList changed;
    setUpdatesEnabled(false);
    applyButtonEntries(map, &changed);
    finishPropertyChange(changed);
}

void KXEBaseButton::applyButtonEntries(const PropertyMap& map, QStringList* changed)
{
    ChangedProperties entries(map);
    if (applySizeEntries(this, map))
        entries.add(QStringLiteral("size"));
    if (const PropertyValue* e = entries.take("offText"))
        setOffText(e->value.toString());
    if (const PropertyValue* e = entries.take("onText"))
        setOnText(e->value.toString());
    if (const PropertyValue* e = entries.take("font"))
        setFont(e->value.value<QFont>());
    if (const PropertyValue* e = entries.take("offButtonColor"))
        setOffColor(e->value.value<QColor>());
    if (const PropertyValue* e = entries.take("onButtonColor"))
        setOnColor(e->value.value<QColor>());
    if (offersParameter()) {
        if (const PropertyValue* e = entries.take("namedAddress")) {
            // The button does not rebind itself; it only emits the chosen component and parameter.
            const auto [component, parameter] = splitChosenParameter(e->value.toString());
            emit assignParameter(component, parameter);
        }
    }
    *changed += entries.names();
}

PropertyMap KXEBaseButton::pushButtonEntries(std::initializer_list<const char*> order) const
{
    PropertyMap map;
    map.insert(QStringLiteral("width"), {width(), false});
    map.insert(QStringLiteral("height"), {height(), false});
    for (const char* key : order) {
        // Wrapped so that == compares characters; two plain const char* would compare addresses.
        const QLatin1String k(key);
        if (k == QLatin1String("text"))
            map.insert(k, {offText(), false});
        else if (k == QLatin1String("color"))
            map.insert(k, {offColor(), false});
        else if (k == QLatin1String("font"))
            map.insert(k, {font(), false});
        else if (k == QLatin1String("type"))
            map.insert(k, {displayType(), false});
    }
    return map;
}

// Dialog keys are translated to property names for the report: with only "text" marked changed,
// the list gains "offText". Keys that are missing, unmarked or unknown are skipped.
void KXEBaseButton::applyPushButtonEntries(const PropertyMap& map, std::initializer_list<const char*> order,
                                           QStringList* changed)
{
    if (applySizeEntries(this, map))
        *changed << QStringLiteral("size");
    for (const char* key : order) {
        const auto it = map.constFind(QLatin1String(key));
        if (it == map.cend() || !it->changed)
            continue;
        const QLatin1String k(key);
        if (k == QLatin1String("text")) {
            setOffText(it->value.toString());
            *changed << QStringLiteral("offText");
        } else if (k == QLatin1String("color")) {
            setOffColor(it->value.value<QColor>());
            *changed << QStringLiteral("offButtonColor");
        } else if (k == QLatin1String("font")) {
            setFont(it->value.value<QFont>());
            *changed << QStringLiteral("font");
        } else if (k == QLatin1String("type")) {
            applyDisplayType(it->value.toInt());
            *changed << QStringLiteral("type");
        }
    }
}

void KXEBaseButton::finishPropertyChange(const QStringList& changed)
{
    // Must precede update(), which does nothing while updates are disabled. The report goes out
    // last, when every entry has been applied.
    setUpdatesEnabled(true);
    if (changed.isEmpty())
        return;
    update();
    emitPropertiesChanged(changed);
}
