/*
 * Turns clicks on parameter buttons into value requests. Both buttons end the press with
 * releasePress(), go on only if isClickRelease() accepts the release, and hand a KXPRM_VAL to
 * notifyValueChanged(); neither stores the requested value here. The radio button works out its
 * light from the parameter at each paint, while the message button chooses the end of the range to
 * ask for after its question is answered.
 */
#include "RadioButtons.h"

#include "ButtonQuestion.h"
#include "PrmValueOps.h"

#include <QPointer>

namespace {
const QColor kRadioOff(0x61, 0x61, 0x61);
const QColor kRadioOn(0xFF, 0x99, 0x00);
} // namespace

// ---- KXERadioButton ---------------------------------------------------------------

KXERadioButton::KXERadioButton(QWidget* parent, const char* name) : KXEBaseButton(parent, name)
{
    setFace(std::make_unique<GradationFace>(QStringLiteral("Off"), QStringLiteral("On"), kRadioOff, kRadioOn));
}

KXERadioButton::~KXERadioButton() = default;

void KXERadioButton::setActiveValue(const QString& value)
{
    m_activeValue = value;
}

// The match is by text, so activeValue has to be spelled as prmValToStr() writes the value. A
// parameter without a readable value counts as off.
int KXERadioButton::radioState() const
{
    KXPRM_VAL value{};
    if (!prmValue(&value))
        return 0;
    return prmValToStr(value) == m_activeValue ? 1 : 0;
}

void KXERadioButton::drawControl(QPainter* p)
{
    if (!p)
        return;
    // The availability flag keeps its first value: a radio button stands
    // for a value, not for the parameter's presence.
    mutableFace().setEnabled(isEnabled() && isValid());
    mutableFace().setBlank((prmExFlags() & kBlankFace) != 0);
    drawFaceState(p, radioState());
}

void KXERadioButton::mouseRelease(QMouseEvent* e)
{
    releasePress();
    if (!isClickRelease(e))
        return;
    KXPRM_VAL value = {};
    // The type goes in first because the text is parsed as a number of that type.
    value.type = DWORD(valueType());
    // A text that is no number of the type reports what the parsing gives.
    strToPrmVal(m_activeValue, &value);
    notifyValueChanged(value);
}

const char* KXERadioButton::propertyDialogClass() const
{
    return "KXERadioButtonProperty";
}

// ---- KXEMessageToggleButton -------------------------------------------------------

KXEMessageToggleButton::KXEMessageToggleButton(QWidget* parent, const char* name) : KXEBaseButton(parent, name) {}

KXEMessageToggleButton::~KXEMessageToggleButton() = default;

void KXEMessageToggleButton::setTurnOffMessage(const QString& message)
{
    m_turnOffMessage = message;
}

void KXEMessageToggleButton::setTurnOnMessage(const QString& message)
{
    m_turnOnMessage = message;
}

void KXEMessageToggleButton::setDlgCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void KXEMessageToggleButton::setOnlineList(QStringList list)
{
    const int state = onlineStateFromList(list);
    if (state == -1)
        return;
    // The flag is stored before the call below, which reads it: with the old flag, a button coming
    // online would stay disabled.
    setOnlineFlag(state);
    setEnabled(state == kOnline);
}

void KXEMessageToggleButton::setEnabled(bool on)
{
    QWidget::setEnabled(queryEditMode() || (onlineFlag() == kOnline && on));
}

bool KXEMessageToggleButton::openMessageDialog()
{
    // The text belongs to the end being left: at the bottom the click will switch on, at the top
    // off. Between the ends no text is chosen, so no question appears.
    QString text;
    if (isAtBottom())
        text = m_turnOnMessage;
    // For a range of one value the later test wins.
    if (isAtTop())
        text = m_turnOffMessage;
    if (text.isEmpty())
        return true;
    return askButtonQuestion(this, dlgCaption(), text, QMessageBox::NoIcon);
}

void KXEMessageToggleButton::mouseRelease(QMouseEvent* e)
{
    releasePress();
    if (!isClickRelease(e))
        return;
    // The question may run an event loop in which this button is deleted, so self is tested before
    // any member is used.
    const QPointer<KXEMessageToggleButton> self(this);
    if (!openMessageDialog() || !self)
        return;
    KXPRM_VAL value{};
    // Read after the answer, so a value that arrived during the question decides the direction.
    // Without a readable value the maximum is requested.
    const bool atTop = prmValue(&value) && KXWidgets::comparePrmVal(value, maxPrmValue()) == 0;
    notifyValueChanged(atTop ? minPrmValue() : maxPrmValue());
}
