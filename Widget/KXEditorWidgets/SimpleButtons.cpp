/*
 * Each button fills in its face and description, then leaves press tracking to the shared base.
 * The exit and online buttons override the mouse release: they end the press, test whether it was
 * a click and only then emit their signal. The online button's stored value is set through
 * setOnline(), so what it asks for next depends on the state last reported to it.
 */
#include "SimpleButtons.h"

#include "PrmValueOps.h"
#include "PropertyMapDialog.h"

#include <QMouseEvent>

namespace {
const QColor kOffColor(0x33, 0x33, 0x33);
const QColor kOnColor(0xFF, 0x66, 0x66);
} // namespace

// The base's own face: "Off" and "On" on 0x333333 and 0xFF6666.
KXEButton::KXEButton(QWidget* parent, const char* name) : KXEBaseButton(parent, name) {}

KXEButton::~KXEButton() = default;

// ---- KXEExitButton --------------------------------------------------------------

KXEExitButton::KXEExitButton(QWidget* parent, const char* name) : KXEBaseButton(parent, name)
{
    setFace(std::make_unique<ButtonFace>(QStringLiteral("EXIT"), QStringLiteral("EXIT"), kOffColor, kOnColor));
    setPrmInfo(fixedDescription());
}

KXEExitButton::~KXEExitButton() = default;

const char* KXEExitButton::propertyDialogClass() const
{
    return "KXEPushButtonPropertyDlg";
}

void KXEExitButton::adjustPropertyDialog(PropertyMapDialog& dialog)
{
    // The push-button dialog serves several buttons; each names it.
    dialog.setWindowTitle(QStringLiteral("Exit Button Properties"));
}

// No "type" entry: the dialog then offers no picture.
PropertyMap KXEExitButton::fillPropertyMap() const
{
    return pushButtonEntries({"text", "font", "color"});
}

void KXEExitButton::applyPropertyMap(const PropertyMap& map)
{
    // Updates are off while entries are applied, so no half-changed face is painted;
    // finishPropertyChange() gets the names of what changed.
    QStringList changed;
    setUpdatesEnabled(false);
    // This list must match the one in fillPropertyMap(), or the dialog offers an entry that is not
    // applied.
    applyPushButtonEntries(map, {"text", "font", "color"}, &changed);
    finishPropertyChange(changed);
}

void KXEExitButton::requestExit()
{
    emit exitApp();
}

void KXEExitButton::mouseRelease(QMouseEvent* e)
{
    // The press ends on every release, click or not, and before a slot of exitApp can run.
    releasePress();
    if (isClickRelease(e))
        requestExit();
}

// ---- KXEOnlineButton ------------------------------------------------------------

KXEOnlineButton::KXEOnlineButton(QWidget* parent, const char* name) : KXEBaseButton(parent, name)
{
    setFace(std::make_unique<ButtonFace>(QStringLiteral("ONLINE"), QStringLiteral("ONLINE"), kOffColor, kOnColor));
    setPrmInfo(fixedDescription());
}

KXEOnlineButton::~KXEOnlineButton() = default;

void KXEOnlineButton::setDevID(const QString& id)
{
    m_devID = id;
}

void KXEOnlineButton::setAmpID(const QString& id)
{
    m_ampID = id;
}

void KXEOnlineButton::setOnline(int state)
{
    setOnlineFlag(state);
    // State 3 stores "1"; 2 or any other state stores "0", which mouseRelease() later reads back.
    setValueStr(state == kOnline ? QStringLiteral("1") : QStringLiteral("0"));
    update();
}

const char* KXEOnlineButton::propertyDialogClass() const
{
    return "KXEOnlineButtonPropertyDlg";
}

void KXEOnlineButton::mouseRelease(QMouseEvent* e)
{
    releasePress();
    if (!isClickRelease(e))
        return;
    // The button only asks: it lights when the window reports the device
    // online.
    KXPRM_VAL value{};
    // The argument is the state asked for: a value at the minimum emits online(true), while a
    // higher or unreadable value emits online(false).
    const bool offline = prmValue(&value) && KXWidgets::comparePrmVal(value, minPrmValue()) == 0;
    emit online(offline);
}
