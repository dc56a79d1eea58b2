/*
 * Turns typed text into device values and signals, and shows values back as text. The plain box
 * puts its properties in a map, runs the dialog on it and applies the changed entries. The quality
 * box converts in both directions around one table. In the relative box a typed number goes from
 * setValueFromLineEdit to stepChanged and out as a signal, while setRelativeValue sums the offsets
 * handed to it. Both paths set the shown text and restart one fade timer, whose ticks recolour the
 * palette that drawText reads.
 */
#include "NumberBox.h"

#include "PrmValueOps.h"
#include "PropertyDialogRegistry.h"
#include "RangeValue.h"
#include "RelativeControlWidget.h"
#include "WidgetConversion.h"

#include <QDebug>
#include <QLineEdit>
#include <QPainter>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The property dialog of every number box, by its class name.
constexpr char kEditBoxDialog[] = "KXEEditBoxProperty";

// The relative box's text at full strength: the fade starts from this colour, and the palette
// returns to it once the text is gone.
const QColor kRelativeTextColor(238, 145, 204);
// The box's default colour, into which the offset fades.
const QColor kFadeColor(51, 51, 102);

// Ascending; the device value v shows entry (range maximum - v).
constexpr double kQualities[KXEQualNumberBox::kQualityCount] = {
    0.023, 0.024, 0.026, 0.027, 0.029, 0.031, 0.032, 0.034, 0.036, 0.038, 0.041, 0.042, 0.045, 0.048, 0.052,
    0.053, 0.058, 0.06,  0.066, 0.069, 0.072, 0.076, 0.08,  0.085, 0.09,  0.096, 0.103, 0.111, 0.115, 0.12,
    0.131, 0.137, 0.144, 0.152, 0.16,  0.172, 0.18,  0.192, 0.206, 0.215, 0.229, 0.24,  0.257, 0.272, 0.288,
    0.306, 0.32,  0.343, 0.36,  0.379, 0.411, 0.436, 0.449, 0.479, 0.513, 0.531, 0.573, 0.597, 0.65,  0.681,
    0.714, 0.751, 0.792, 0.837, 0.888, 0.945, 1.01,  1.084, 1.125, 1.17,  1.27,  1.327, 1.388, 1.456, 1.53,
    1.612, 1.703, 1.804, 1.917, 1.991, 2.1,   2.189, 2.319, 2.426, 2.543, 2.671, 2.764, 2.914, 3.023, 3.139,
    3.331, 3.472, 3.546, 3.704, 3.876, 3.968, 4.165, 4.271, 4.499, 4.623, 4.753, 4.891, 5.037, 5.193, 5.359,
    5.537, 5.728, 5.934, 6.044, 6.158, 6.403, 6.534, 6.672};

} // namespace

// ---- KXENumberBox --------------------------------------------------------------------------------------

KXENumberBox::KXENumberBox(QWidget* parent, const char* name) : KXEBaseEditBox(parent, name) {}

KXENumberBox::~KXENumberBox() = default;

bool KXENumberBox::offersTextKeys() const
{
    // Compares the very meta-object, so a subclass with its own Q_OBJECT gets false here and has
    // to override this to offer the keys.
    return metaObject() == &KXENumberBox::staticMetaObject;
}

bool KXENumberBox::offersParameterKeys() const
{
    return metaObject() == &KXENumberBox::staticMetaObject && !infoText8().startsWith(QLatin1Char('_'));
}

void KXENumberBox::widgetCategory(const QWidget* widget, int, bool* same)
{
    // Compares class names exactly, so a subclass of this box's class does not count as the same;
    // a null widget gives false.
    if (same)
        *same = widget && qstrcmp(widget->metaObject()->className(), metaObject()->className()) == 0;
}

void KXENumberBox::openProperty()
{
    // Both answers are taken once, before the dialog runs, so the keys put into the map and those
    // read back afterwards are the same set.
    const bool textKeys = offersTextKeys();
    const bool parameterKeys = offersParameterKeys();
    PropertyMap map;
    map.insert(QStringLiteral("width"), {width(), false});
    map.insert(QStringLiteral("height"), {height(), false});
    map.insert(QStringLiteral("baseColor"), {baseColor(), false});
    map.insert(QStringLiteral("font"), {font(), false});
    if (textKeys) {
        map.insert(QStringLiteral("textColor"), {focusOutTextColor(), false});
        map.insert(QStringLiteral("spinboxMode"), {spinboxMode(), false});
    }
    if (parameterKeys) {
        map.insert(QStringLiteral("namedAddress"), {namedAddress(), false});
        map.insert(QStringLiteral("prmName"), {infoText8(), false});
    }
    if (!PropertyDialogRegistry::execMapDialog(kEditBoxDialog, this, &map, [this] { emit prepareProperty(); }))
        return;

    QStringList changed;
    // Holds back repainting while several setters run. There must be no return between here and
    // the call that turns updates on again, or the box would stay frozen.
    setUpdatesEnabled(false);
    auto take = [&](const char* key) { return takeChangedEntry(map, key, &changed); };
    if (applySizeEntries(this, map))
        changed << QStringLiteral("size");
    if (const PropertyValue* e = take("baseColor"))
        setBaseColor(e->value.value<QColor>());
    if (const PropertyValue* e = take("font"))
        setFont(e->value.value<QFont>());
    if (textKeys) {
        if (const PropertyValue* e = take("textColor"))
            setFocusOutTextColor(e->value.value<QColor>());
        if (const PropertyValue* e = take("spinboxMode"))
            setSpinboxMode(e->value.toInt());
    }
    if (parameterKeys) {
        if (const PropertyValue* e = take("namedAddress")) {
            // The binding itself is the host's.
            QString component;
            QString parameter;
            // The chosen text is split into component and parameter and handed on by signal; the
            // box leaves its own address as it is.
            splitChosenParameter(e->value.toString(), &component, &parameter);
            emit assignParameter(component, parameter);
        }
    }
    setUpdatesEnabled(true);
    // Listeners hear of the change after the last setter has run, so they read the final
    // properties.
    if (!changed.isEmpty()) {
        update();
        emitPropertiesChanged(changed);
    }
}

// ---- KXEQualNumberBox ----------------------------------------------------------------------------------

KXEQualNumberBox::KXEQualNumberBox(QWidget* parent, const char* name) : KXENumberBox(parent, name) {}

KXEQualNumberBox::~KXEQualNumberBox() = default;

double KXEQualNumberBox::quality(int index)
{
    return index >= 0 && index < kQualityCount ? kQualities[index] : 0.0;
}

QString KXEQualNumberBox::viewText() const
{
    // The index runs against the device value: with a range maximum of 112, value 0 shows 6.672
    // and value 112 shows 0.023. An index outside the table gives an empty text.
    const int index = maxValue() - value();
    if (index < 0 || index >= kQualityCount)
        return QString();
    // Every quality shows three decimals: 0.06 as 0.060, 2.1 as 2.100.
    return QString::number(kQualities[index], 'f', 3);
}

void KXEQualNumberBox::setValueFromText(const QString& text)
{
    bool ok = false;
    const double typed = text.trimmed().toDouble(&ok);
    if (!ok)
        return;
    // A typed 1 finds 1.01 at index 66 and becomes device value 112 - 66 = 46. A number above
    // 6.672 gives index 113, and the clamp turns the resulting -1 into 0, the highest quality.
    // This mirrors viewText when the range maximum is 112.
    const int index =
        int(std::lower_bound(std::begin(kQualities), std::end(kQualities), typed) - std::begin(kQualities));
    KXPRM_VAL v{};
    v.type = KXPrmType::UInt16;
    v.value.u16 = WORD(std::clamp(kQualityCount - 1 - index, 0, kQualityCount - 1));
    notifyValueChanged(v);
}

// ---- KXERelativeNumberBox ------------------------------------------------------------------------------

KXERelativeNumberBox::KXERelativeNumberBox(QWidget* parent, const char* name)
    : KXENumberBox(parent, name), m_control(std::make_unique<KXEGroupAddressControl>(this)),
      m_accumulated(KXWidgets::emptyOf(0))
{
    // WindowText carries the fade: timerEvent rewrites it and drawText takes its pen from it.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, kRelativeTextColor);
    setPalette(pal);
    setShowSpinbox(false);
}

KXERelativeNumberBox::~KXERelativeNumberBox() = default;

QString KXERelativeNumberBox::viewText() const
{
    return QString();
}

void KXERelativeNumberBox::setStep(const QString& step)
{
    m_step = step;
}

void KXERelativeNumberBox::setWidgetIndex(int index)
{
    m_widgetIndex = index;
}

void KXERelativeNumberBox::setPrmInfoList(const QStringList& list)
{
    m_control->setPrmInfoList(list);
}

void KXERelativeNumberBox::setTemplateNamedID(const QString& id)
{
    m_control->setTemplateNamedID(id);
}

void KXERelativeNumberBox::setNamedAddressList(const QStringList& list)
{
    m_control->setNamedAddressList(list);
}

void KXERelativeNumberBox::setLinkID(int id)
{
    m_control->setLinkID(id);
}

void KXERelativeNumberBox::setGroupID(const QString& id)
{
    m_control->setGroupID(id);
}

void KXERelativeNumberBox::setParameterType(int type)
{
    m_parameterType = type;
}

void KXERelativeNumberBox::setNamedAddress(const QString& address)
{
    // The base and the group control each get the address, so both know the same one.
    KXENumberBox::setNamedAddress(address);
    m_control->setNamedAddress(address);
}

void KXERelativeNumberBox::setValueStr(const QStringList& list)
{
    m_valueStringList = list;
    m_control->setValueStr(list);
}

void KXERelativeNumberBox::updateParam(int status)
{
    bracketUpdates(status);
}

void KXERelativeNumberBox::valueChange() {}

void KXERelativeNumberBox::wheelEvent(QWheelEvent* e)
{
    // An ignored wheel event goes on to the parent widget, so turning the wheel over this box
    // changes nothing in it.
    e->ignore();
}

void KXERelativeNumberBox::enterEvent(QEnterEvent*) {}

void KXERelativeNumberBox::leaveEvent(QEvent*) {}

void KXERelativeNumberBox::checkFlags()
{
    if (!m_control)
        return;
    // Both start as true, so whatever groupFlagState leaves untouched counts as enabled and shown.
    bool enabled = true;
    bool shown = true;
    groupFlagState(*m_control, &enabled, &shown);
    setEnabled(enabled);
    applyShown(shown);
}

void KXERelativeNumberBox::setValueFromLineEdit()
{
    if (!lineEdit())
        return;
    // The text is copied before the editor is cleared. The editor ends up empty even when
    // stepChanged then rejects the text as no number.
    const QString text = lineEdit()->displayText();
    lineEdit()->clear();
    if (!text.isEmpty())
        stepChanged(text);
}

void KXERelativeNumberBox::stepChanged(const QString& text)
{
    bool ok = false;
    const double typed = text.trimmed().toDouble(&ok);
    if (!ok)
        return;
    double step = m_step.toDouble(&ok);
    if (!ok) {
        qDebug().noquote() << QStringLiteral("Property[step] is invalid...(%1)").arg(m_step);
        step = 1;
    }
    // With the default step of 0.5 a typed -3 becomes -6 units.
    const double offset = typed / step;
    CustomRangeControl* first = m_control->rangeControlAt(0);
    if (!first)
        return;
    // The first control's value type stands for the whole group; a group without controls sends
    // nothing and shows nothing new.
    KXPRM_VAL magnitude = KXWidgets::emptyOf(DWORD(first->valueType()));
    // The amount is parsed without its sign, rounded to six significant digits. For the -6 above,
    // 6 is parsed here and the sign returns by subtraction from zero.
    if (!CustomRangeControl::strToPrmVal(QString::number(std::fabs(offset), 'g', 6), &magnitude))
        return;
    KXPRM_VAL v = magnitude;
    // Built as 0 - n in the group's own type: an unsigned type cannot parse
    // a minus sign and would carry 0, so the group would not move.
    if (offset < 0)
        v = KXWidgets::subPrmVal(KXWidgets::emptyOf(magnitude.type), magnitude);
    if (!signalsBlocked())
        emit valueChanged(m_control->linkID(), v, m_parameterType, fixedStatus());
    // Shows the text as typed, not the units sent.
    m_shownText = text;
    startFade();
    update();
}

void KXERelativeNumberBox::setRelativeValue(const KXPRM_VAL& offset)
{
    if (lineEdit() && lineEdit()->isVisible()) {
        // What was typed is dropped, not sent.
        lineEdit()->clear();
        // The editor is emptied before it loses the focus, because setValueFromLineEdit sends
        // nothing for an empty text should the focus change lead there.
        lineEdit()->clearFocus();
        lineEdit()->hide();
    }
    if (m_accumulated.type != offset.type)
        m_accumulated = KXWidgets::emptyOf(offset.type);
    // Offsets that arrive before the text has faded add up: 2 and then 3 show as 5.
    m_accumulated = KXWidgets::addPrmVal(m_accumulated, offset);
    CustomRangeControl* first = m_control->rangeControlAt(0);
    if (!first)
        return;
    QString text;
    // The receiver writes the text through the reference during the emit, so the connection has to
    // be direct. If nobody fills it in, it stays empty.
    emit valueToStr(first->namedAddress(), m_accumulated, text);
    m_shownText = replaceInfinity(text, font());
    startFade();
    update();
}

void KXERelativeNumberBox::startFade()
{
    // A new offset during a fade sets the level back and keeps the running timer, so there is
    // never a second one ticking.
    m_fadeLevel = kFadeStart;
    if (m_fadeTimer == 0)
        m_fadeTimer = startTimer(kTimerMs);
}

void KXERelativeNumberBox::timerEvent(QTimerEvent* e)
{
    // The base sees each tick first, since its own timers arrive through the same handler.
    KXENumberBox::timerEvent(e);
    if (m_fadeTimer == 0 || e->timerId() != m_fadeTimer)
        return;
    QPalette pal = palette();
    // From -50 in steps of 10 the level reaches 100 on the fifteenth tick, and the sixteenth ends
    // the fade here.
    if (m_fadeLevel >= kFadeEnd) {
        killTimer(m_fadeTimer);
        m_fadeTimer = 0;
        m_shownText.clear();
        pal.setColor(QPalette::WindowText, kRelativeTextColor);
        // The sum goes back to zero along with the text, so the next offset counts afresh; its
        // type is kept.
        if (m_control->count() > 0)
            m_accumulated = KXWidgets::emptyOf(m_accumulated.type);
    } else {
        m_fadeLevel += kFadeStep;
        pal.setColor(QPalette::WindowText, blendColors(kRelativeTextColor, kFadeColor, std::max(m_fadeLevel, 0)));
    }
    setPalette(pal);
    update();
}

void KXERelativeNumberBox::drawText(QPainter* p)
{
    if (m_shownText.isEmpty())
        return;
    p->setPen(palette().color(QPalette::WindowText));
    p->setFont(scaledFont());
    p->drawText(QRect(0, 1, width(), height()), Qt::AlignCenter | Qt::TextSingleLine, m_shownText);
}
