/*
 * Draws and drives a button that blinks in step with the others of its kind. Value reports reach
 * currentValueChanged, which starts or stops the button's entry in the shared BlinkTimer; each
 * tick passes the phase to setBlink, which stores it and asks for a repaint. drawControl then
 * works out the picture afresh with drawnState, so the timer entry does not by itself decide what
 * is shown. Buttons register in the constructor and unregister in the destructor, which bounds the
 * life of the timer object.
 */
#include "BlinkButton.h"

#include "PropertyMapDialog.h"
#include "WidgetsLog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

namespace {

const QColor kBlinkOffColor(0x33, 0x33, 0x33);
const QColor kBlinkOnColor(2, 150, 2);
const QColor kBlinkColor(255, 204, 51);
const QColor kBlankColor(0x33, 0x33, 0x33);
constexpr char kBlinkDialog[] = "KXEBlinkButtonPropertyDlg";
// A switch with a state parameter: the dialog offers the blink entries.
constexpr int kBlinkAddresses = 2;

void assertWarning(const char* condition)
{
    qWarning("ASSERT: \"%s\" in %s (%d)", condition, __FILE__, __LINE__);
}

} // namespace

// ---- BlinkFace ------------------------------------------------------------------------

BlinkFace::BlinkFace() : ButtonFace(QString(), QString(), kBlinkOffColor, kBlinkOnColor), m_blinkColor(kBlinkColor) {}

void BlinkFace::drawState(QPainter* p, const QSize& size, int state, bool pressed) const
{
    if (!p)
        return;
    if (isBlank()) {
        drawBody(p, size, false, kBlankColor);
        return;
    }
    QString text = state == 0 ? offText() : onText();
    QColor color = state == 1 ? onColor() : state == 3 ? m_blinkColor : offColor();
    // Runs after the choice by state because it may alter both the text and the colour.
    applyEnabledLook(&text, &color);
    drawFace(p, size, pressed, text, color);
}

// ---- BlinkTimer ------------------------------------------------------------------------

BlinkTimer* BlinkTimer::m_pSelf = nullptr;

bool BlinkTimer::present()
{
    if (m_pSelf)
        return true;
    assertWarning("m_pSelf != NULL");
    return false;
}

void BlinkTimer::registerButton(KXEBlinkButton* button)
{
    if (!m_pSelf)
        m_pSelf = new BlinkTimer;
    // The map holds the registered buttons; the value says whether one blinks.
    m_pSelf->m_buttons.insert(button, false);
}

void BlinkTimer::unregisterButton(KXEBlinkButton* button)
{
    if (!present())
        return;
    m_pSelf->m_buttons.remove(button);
    if (m_pSelf->m_buttons.isEmpty()) {
        // Deleting the QObject also ends a timer that still runs, so the last button need not stop
        // blinking first.
        delete m_pSelf;
        m_pSelf = nullptr;
    }
}

void BlinkTimer::startBlink(KXEBlinkButton* button)
{
    if (!present())
        return;
    m_pSelf->m_buttons.insert(button, true);
    // A button that joins running ticks takes over their phase at the next one. From phase false,
    // the first tick 500 ms later gives true, the lit colour.
    if (m_pSelf->m_timerID == 0) {
        m_pSelf->m_timerID = m_pSelf->startTimer(kInterval);
        m_pSelf->m_phase = false;
    }
}

void BlinkTimer::stopBlink(KXEBlinkButton* button)
{
    if (!present())
        return;
    BlinkTimer& self = *m_pSelf;
    self.m_buttons.insert(button, false);
    // key(true) looks for a button that still blinks; with one left, the ticks go on.
    if (self.m_buttons.key(true, nullptr) || self.m_timerID == 0)
        return;
    self.killTimer(self.m_timerID);
    self.m_timerID = 0;
    self.m_phase = false;
}

bool BlinkTimer::isBlinking(const KXEBlinkButton* button) const
{
    return m_buttons.value(button, false);
}

void BlinkTimer::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_timerID)
        assertWarning("e->timerId() == m_timerID");
    m_phase = !m_phase;
    // A repaint cannot unregister a button, but the list is taken first all
    // the same.
    const auto buttons = m_buttons;
    // The map's keys are const so that isBlinking can look up a const pointer; the cast undoes
    // that for setBlink.
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it)
        if (it.value())
            const_cast<KXEBlinkButton*>(it.key())->setBlink(m_phase);
}

// ---- KXEBlinkButton --------------------------------------------------------------------

KXEBlinkButton::KXEBlinkButton(QWidget* parent, const char* name) : KXEMultiAddrButton(parent, name)
{
    // blinkColor and setBlinkColor cast the face to BlinkFace without a check, so the face must
    // remain one.
    setFace(std::make_unique<BlinkFace>());
    BlinkTimer::registerButton(this);
}

KXEBlinkButton::~KXEBlinkButton()
{
    BlinkTimer::unregisterButton(this);
}

const QColor& KXEBlinkButton::blinkColor() const
{
    return static_cast<const BlinkFace&>(face()).blinkColor();
}

void KXEBlinkButton::setBlinkColor(const QColor& color)
{
    static_cast<BlinkFace&>(mutableFace()).setBlinkColor(color);
}

void KXEBlinkButton::setDirection(int direction)
{
    m_direction = direction;
}

// Does not ask for the switch: a button can have a blinking entry while switched off, and
// drawnState then still returns Off.
bool KXEBlinkButton::wantsBlink() const
{
    const CustomRangeControl* state = addressControl(1);
    return state && onlineFlag() == kOnline && !state->isAtBottom();
}

void KXEBlinkButton::setEnabledBlink(bool on)
{
    if (on == m_enabledBlink)
        return;
    m_enabledBlink = on;
    if (on) {
        if (wantsBlink())
            BlinkTimer::startBlink(this);
    } else {
        // stopBlink changes only the timer's entry, so the button's own copy of the phase is reset
        // here; otherwise drawnState could stay at BlinkLit.
        BlinkTimer::stopBlink(this);
        m_blinkPhase = false;
    }
    update();
}

void KXEBlinkButton::setBlink(bool phase)
{
    if (!m_enabledBlink)
        return;
    m_blinkPhase = phase;
    update();
}

void KXEBlinkButton::setPrmInfoList(const QStringList& list)
{
    // The base class handles the list first; wantsBlink reads the state control after that.
    KXEMultiAddrButton::setPrmInfoList(list);
    if (list.value(0) == QLatin1String("1") && wantsBlink())
        BlinkTimer::startBlink(this);
}

void KXEBlinkButton::currentValueChanged(const QString& address)
{
    if (onlineFlag() != kOnline) {
        update();
        return;
    }
    const CustomRangeControl* power = addressControl(0);
    if (!power)
        return;
    // Bridges the time between switching on and the next report of the state parameter. Until then
    // a state still at its bottom is drawn as Off; a report of the bottom turns that into On, and
    // a report of another value starts the blinking.
    if (address == power->namedAddress() && power->isAtTop())
        m_waiting = true;
    const CustomRangeControl* state = addressControl(1);
    if (state && address == state->namedAddress()) {
        m_waiting = false;
        if (state->isAtBottom()) {
            BlinkTimer::stopBlink(this);
            m_blinkPhase = false;
        } else {
            BlinkTimer::startBlink(this);
        }
    }
    update();
}

int KXEBlinkButton::drawnState() const
{
    const CustomRangeControl* power = addressControl(0);
    if (!power)
        return -1;
    // The switch outranks the state parameter: below its maximum the button is Off whatever the
    // state parameter says.
    if (!isAtMaximum(*power))
        return Off;
    const CustomRangeControl* state = addressControl(1);
    if (!state || onlineFlag() != kOnline)
        return On;
    if (state->isAtBottom())
        return m_waiting ? Off : On;
    return m_blinkPhase ? BlinkLit : BlinkDark;
}

void KXEBlinkButton::drawControl(QPainter* p)
{
    if (!p) {
        assertWarning("p != NULL");
        return;
    }
    const int state = drawnState();
    if (state < 0)
        return;
    mutableFace().setEnabled(isEnabled());
    drawFaceState(p, state);
}

void KXEBlinkButton::mouseRelease(QMouseEvent* e)
{
    // Comes before the tests, so that a release that is no click, or finds no address, ends the
    // press too.
    releasePress();
    if (!isClickRelease(e) || namedAddress().isEmpty())
        return;
    const CustomRangeControl* power = addressControl(0);
    if (!power)
        return;
    // Anything above the bottom counts as on. With a range of 0 to 1 and direction 2, a value of 0
    // sends 1 and a value of 1 sends 0; with direction 0, a switch at the bottom sends nothing.
    if (power->isAtBottom()) {
        if (m_direction != 0)
            sendAddressValue(*power, power->maxPrmValue());
    } else if (m_direction != 1) {
        sendAddressValue(*power, power->minPrmValue());
    }
}

void KXEBlinkButton::setOnlineList(QStringList list)
{
    if (!addressControl(0))
        return;
    // The joined address begins with the switch's, so the device number is
    // the switch's.
    const int state = onlineStateFromList(list);
    // -1 leaves the online flag and the enabled state as they are.
    if (state == -1)
        return;
    setOnlineFlag(state);
    if (state == kOnlineDisabled && isEnabled())
        setEnabled(false);
    update();
}

bool KXEBlinkButton::hasBlinkEntries() const
{
    return multiControl().addressList().size() == kBlinkAddresses;
}

void KXEBlinkButton::openProperty()
{
    KXEMultiAddrButton::openProperty();
}

const char* KXEBlinkButton::propertyDialogClass() const
{
    return kBlinkDialog;
}

void KXEBlinkButton::adjustPropertyDialog(PropertyMapDialog& dialog)
{
    dialog.setWindowTitle(QStringLiteral("Power On Properties"));
}

PropertyMap KXEBlinkButton::fillPropertyMap() const
{
    PropertyMap map = KXEMultiAddrButton::fillPropertyMap();
    if (hasBlinkEntries()) {
        map.insert(QStringLiteral("blinkButtonColor"), {blinkColor(), false});
        map.insert(QStringLiteral("blink"), {m_enabledBlink, false});
    }
    return map;
}

void KXEBlinkButton::applyPropertyMap(const PropertyMap& map)
{
    QStringList changed;
    setUpdatesEnabled(false);
    applyButtonEntries(map, &changed);
    // The same test as in fillPropertyMap: a button with another number of addresses neither
    // offers nor takes the blink entries.
    if (hasBlinkEntries()) {
        if (const PropertyValue* e = takeChangedEntry(map, "blinkButtonColor", &changed))
            setBlinkColor(e->value.value<QColor>());
        // The dialog's "blink" is the property enabledBlink.
        if (const PropertyValue* e = takeChangedEntry(map, "blink", nullptr)) {
            setEnabledBlink(e->value.toBool());
            changed << QStringLiteral("enabledBlink");
        }
    }
    finishPropertyChange(changed);
}
