/*
 * Connects a parameter's range control to a widget and its host. Descriptions and values come in
 * as string lists, and the text or value before and after decides whether to repaint; user changes
 * leave through notifyValueChanged(). Enabled and visible state is recomputed from the parameter
 * flags, the online flag, the shared role and edit mode. Painting goes through an off-screen
 * buffer into drawControl(), and Qt's mouse events are passed on to the overridable mouse hooks.
 */
#include "RangeControlWidget.h"

#include "MultiAddressControl.h"

#include "PrmValueOps.h"
#include "SelectFrameOverlay.h"
#include "WidgetsLog.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>

namespace {
// Shared by all bound controls: setting it through one instance changes it for the others, which
// apply it at their next checkFlags().
DWORD g_currentRole = 0;
int g_paintResolution = -1;

const QColor kSelectFrameColor(255, 0, 128);
const QColor kPrmLinkFrameColor(0, 255, 128);
const QLatin1String kDeadPrefix("qt_dead_widget_");
} // namespace

KXERangeControlWidget::KXERangeControlWidget(QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

KXERangeControlWidget::~KXERangeControlWidget() = default;

DWORD KXERangeControlWidget::currentRole()
{
    return g_currentRole;
}

int KXERangeControlWidget::fixedStatus() const
{
    return m_fixedStatus;
}

void KXERangeControlWidget::setValueType(int type)
{
    CustomRangeControl::setValueType(type);
}

void KXERangeControlWidget::setNamedAddress(const QString& addr)
{
    CustomRangeControl::setNamedAddress(addr);
}

// Compares the values themselves, not their texts; false while either of them cannot be read.
bool KXERangeControlWidget::valueMoved() const
{
    KXPRM_VAL current{};
    KXPRM_VAL previous{};
    if (!prmValue(&current) || !prevPrmValue(&previous))
        return false;
    return KXWidgets::comparePrmVal(current, previous) != 0;
}

void KXERangeControlWidget::setPrmInfo(const QStringList& info)
{
    // Taken before the new description is applied, because the test at the end needs the text
    // shown until now. A changed unit or format can alter the text although the value has not
    // moved.
    const QString oldText = valueText();
    m_prmInfoList = info;
    CustomRangeControl::setPrmInfo(info);
    // An override of initWidget() has to call the base, which sets m_initialised; otherwise it
    // would run again with each description.
    if (!m_initialised)
        initWidget();
    if (valueMoved())
        currentValueChanged(QString());
    else if (!oldText.isNull() && oldText != valueText())
        update();
}

void KXERangeControlWidget::setValueStr(const QStringList& info)
{
    const QString oldText = valueText();
    m_valueStringList = info;
    CustomRangeControl::setValueStr(info);
    if (valueMoved())
        currentValueChanged(QString());
    else if (oldText != valueText())
        update();
}

// Here the range control already holds the user's value. With 10 confirmed and 12 chosen, 12 is
// read as requested, 10 is put back, and the host is asked for 12. Both are read first, since
// after the write prmValue() would no longer give the request.
void KXERangeControlWidget::valueChange()
{
    KXPRM_VAL requested{};
    KXPRM_VAL confirmed{};
    if (!prmValue(&requested) || !prevPrmValue(&confirmed))
        return;
    directSetPrmValue(confirmed);
    notifyValueChanged(requested);
}

void KXERangeControlWidget::notifyValueChanged(const KXPRM_VAL& v)
{
    if (signalsBlocked() || namedAddress().isEmpty() || !isReady())
        return;
    emit valueChanged(namedAddress(), m_idList, v, m_prmStatus, fixedStatus());
}

// Qt also marks a new widget as hidden until it is first shown; the explicit attribute tells that
// state from a call to hide().
bool KXERangeControlWidget::isExplicitlyHidden() const
{
    return testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden);
}

void KXERangeControlWidget::checkFlags()
{
    bool enabled = true;
    bool shown = true;
    if ((prmFlags() & KXPrmFlag::Disabled) || m_onlineFlag == kOnlineDisabled)
        enabled = false;
    if (prmExFlags() & (KXPrmExFlag::Disabled1 | KXPrmExFlag::Disabled2))
        enabled = false;
    finishFlagRules(modeBits(g_currentRole), &enabled, &shown);

    // A change of the enabled state repaints by itself; the other branch covers flags that alter
    // only the look.
    if (enabled != isEnabled())
        setEnabled(enabled);
    else
        update();
    applyShown(shown);
}

// The order matters: edit mode comes last, so it lifts access mode 1 and the earlier reasons to
// disable, while a control hidden by access mode 2 or by its name stays hidden.
void KXERangeControlWidget::finishFlagRules(int accessMode, bool* enabled, bool* shown)
{
    if (accessMode == 1)
        *enabled = false;
    else if (accessMode == 2)
        *shown = false;
    if (objectName().startsWith(kDeadPrefix))
        *shown = false;
    // Edit mode overrides every reason to disable, so that the control can be
    // selected; hiding stays.
    if (queryEditMode())
        *enabled = true;
}

void KXERangeControlWidget::groupFlagState(const KXEGroupAddressControl& group, bool* enabled, bool* shown)
{
    *enabled = true;
    *shown = true;
    if (group.isColumnDisabled(0)) {
        // A custom control panel keeps a disabled group visible; the fixed
        // editor windows drop it.
        *enabled = false;
        *shown = queryEditorType() != 0;
    }
    if (m_onlineFlag == kOnlineDisabled)
        *enabled = false;
    finishFlagRules(group.columnState(0), enabled, shown);
}

void KXERangeControlWidget::bracketUpdates(int status)
{
    if (status == 0) {
        setUpdatesEnabled(false);
    } else if (status == 1) {
        // Done while repainting is still off, so that changes of state made here end in the one
        // repaint below.
        checkFlags();
        setUpdatesEnabled(true);
        update();
    }
}

void KXERangeControlWidget::applyShown(bool shown)
{
    // A control that was never explicitly hidden counts as shown, so its first appearance is left
    // to its parent.
    if (shown != !isExplicitlyHidden())
        setVisible(shown);
}

void KXERangeControlWidget::setShownSelectFrame(bool shown)
{
    setFrameFlags(shown ? (m_frameFlags | kSelectFrame) : (m_frameFlags & ~kSelectFrame));
}

void KXERangeControlWidget::setShownPrmLinkFrame(bool shown)
{
    setFrameFlags(shown ? (m_frameFlags | kPrmLinkFrame) : (m_frameFlags & ~kPrmLinkFrame));
}

void KXERangeControlWidget::setFrameFlags(int flags)
{
    if (flags == m_frameFlags)
        return;
    m_frameFlags = flags;
    refreshSelectFrame();
}

void KXERangeControlWidget::refreshSelectFrame()
{
    if (m_overlayFrame && queryEditorType() != 0) {
        if (isShownSelectFrame())
            SelectFrameOverlay::attach(this);
        else
            SelectFrameOverlay::detach(this);
    }
    update();
}

void KXERangeControlWidget::setIdList(const QStringList& list)
{
    m_idList = list;
}

void KXERangeControlWidget::setCurrentRoleID(DWORD role)
{
    g_currentRole = role;
}

void KXERangeControlWidget::openProperty() {}

void KXERangeControlWidget::currentValueChanged(const QString&)
{
    update();
}

void KXERangeControlWidget::currentRangeChanged(const QString&)
{
    update();
}

void KXERangeControlWidget::initWidget()
{
    m_initialised = true;
}

void KXERangeControlWidget::controlResized() {}

QRect KXERangeControlWidget::outlineRect() const
{
    // A one-pixel pen outlines drawRect(r) one pixel wider and taller than r:
    // the outline has to land on the widget's last column and row.
    return rect().adjusted(0, 0, -1, -1);
}

void KXERangeControlWidget::drawFrames(QPainter* p)
{
    if (!p)
        return;
    p->save();
    p->setBrush(Qt::NoBrush);
    if (isShownSelectFrame()) {
        QPen pen(kSelectFrameColor, 1, Qt::SolidLine);
        if (m_overlayFrame && queryEditorType() != 0 && queryEditMode())
            pen.setStyle(Qt::DotLine);
        p->setPen(pen);
        p->drawRect(outlineRect());
    }
    if (isShownPrmLinkFrame()) {
        p->setPen(QPen(kPrmLinkFrameColor, 1, Qt::SolidLine));
        // With both frames on, the link frame moves inside the selection frame: on a 20 by 10
        // widget one covers columns 0 to 19, the other 1 to 18.
        const int inset = isShownSelectFrame() ? 1 : 0;
        p->drawRect(outlineRect().adjusted(inset, inset, -inset, -inset));
    }
    p->restore();
}

// Reached only by a control that does not override it; the log entry names its class.
void KXERangeControlWidget::drawControl(QPainter*)
{
    qCWarning(lcWidgets).noquote()
        << QStringLiteral("[???] %1::drawControl()\n").arg(QLatin1String(metaObject()->className()));
}

void KXERangeControlWidget::paintEvent(QPaintEvent* e)
{
    // Drawn off screen first so that a control never flickers while its value
    // moves; only the damaged rectangle is copied.
    QPixmap buffer(size());
    buffer.fill(palette().color(backgroundRole()));
    {
        QPainter p(&buffer);
        p.setFont(font());
        p.setPen(palette().color(foregroundRole()));
        p.setBackground(palette().brush(backgroundRole()));
        // Pixels outside the damaged rectangle keep the plain background in the buffer, which does
        // no harm as they are not copied.
        p.setClipRect(e->rect());
        drawControl(&p);
    }
    QPainter out(this);
    out.drawPixmap(e->rect(), buffer, e->rect());
}

bool KXERangeControlWidget::event(QEvent* e)
{
    // The widget already has its new size here, but its resizeEvent() has not run yet. Resizes
    // before the first description are not reported.
    if (e->type() == QEvent::Resize && m_overlayFrame && m_initialised)
        controlResized();
    return QWidget::event(e);
}

void KXERangeControlWidget::mousePressEvent(QMouseEvent* e)
{
    // QWidget's own handler ignores the event, so accept() has to come last, or the press would
    // travel on to the parent. The other mouse handlers keep the same order.
    QWidget::mousePressEvent(e);
    mousePress(e);
    e->accept();
}

void KXERangeControlWidget::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    mouseRelease(e);
    e->accept();
}

void KXERangeControlWidget::mouseMoveEvent(QMouseEvent* e)
{
    QWidget::mouseMoveEvent(e);
    mouseMove(e);
    e->accept();
}

void KXERangeControlWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    QWidget::mouseDoubleClickEvent(e);
    mouseDoubleClick(e);
    e->accept();
}

void KXERangeControlWidget::mousePress(QMouseEvent*)
{
    // In edit mode or under a selection frame a press does not operate the control, so the status
    // sent with valueChanged stays 0.
    if (queryEditMode() || isShownSelectFrame())
        return;
    m_fixedStatus = 1;
    m_pressed = true;
}

void KXERangeControlWidget::mouseRelease(QMouseEvent*)
{
    m_fixedStatus = 0;
    m_pressed = false;
    m_moved = false;
}

void KXERangeControlWidget::mouseMove(QMouseEvent*)
{
    if (m_pressed)
        m_moved = true;
}

void KXERangeControlWidget::mouseDoubleClick(QMouseEvent*)
{
    if (isShownSelectFrame() && queryEditMode())
        openProperty();
}

void KXERangeControlWidget::setMask(const QRegion& region)
{
    QWidget::setMask(region);
    if (!isExplicitlyHidden())
        update();
}

void KXERangeControlWidget::setMask(const QBitmap& bitmap)
{
    setMask(QRegion(bitmap));
}

int KXERangeControlWidget::queryEditorType()
{
    // -1 marks an unanswered query, so no host can use it as an editor type.
    int type = -1;
    emit getEditorType(type);
    if (type == -1) {
        qCWarning(lcWidgets).noquote()
            << QStringLiteral("failure : %1::getEditorType()\n").arg(QLatin1String(metaObject()->className()));
        return 0;
    }
    return type;
}

bool KXERangeControlWidget::queryEditMode()
{
    bool editMode = false;
    emit isEditMode(editMode);
    return editMode;
}

QString KXERangeControlWidget::queryValueText(const KXPRM_VAL& v)
{
    // A value of no type is a control the host has not described yet (the
    // loader lays a form out before the host hooks it up): nothing for the
    // host to format, and the description brings the texts when it comes.
    if (signalsBlocked() || v.type == 0)
        return prmValToStr(v);
    QString text;
    emit valueToStr(namedAddress(), v, text);
    // An empty answer counts as no answer, so a host cannot make a value show as blank.
    if (text.isEmpty()) {
        qCWarning(lcWidgets).noquote() << QStringLiteral("Failure ( emit valueToStr ) : %1 / address = %2\n")
                                              .arg(QLatin1String(metaObject()->className()), namedAddress());
        return prmValToStr(v);
    }
    return text;
}

void KXERangeControlWidget::emitPropertiesChanged(const QStringList& list)
{
    if (!list.isEmpty())
        emit propertiesChanged(list);
}

int KXERangeControlWidget::paintResolution() const
{
    if (g_paintResolution < 0)
        g_paintResolution = logicalDpiY();
    return g_paintResolution;
}

int KXERangeControlWidget::onlineStateFromList(const QStringList& list) const
{
    // For the address "a_3_7" the key is "3", and the list "2/0", "3/1" gives 1. An entry without
    // a slash or with a state that is no number is passed over and the search goes on. A listed
    // state of -1 cannot be told from no match.
    const QString key = namedAddress().section(QLatin1Char('_'), 1, 1);
    for (const QString& entry : list) {
        const int slash = entry.indexOf(QLatin1Char('/'));
        if (slash < 0 || entry.left(slash) != key)
            continue;
        bool ok = false;
        const int state = entry.mid(slash + 1).toInt(&ok);
        if (ok)
            return state;
    }
    return -1;
}
