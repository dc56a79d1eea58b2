/*
 * Shows whether solo of one type is active and turns a click into a request to change it. A click
 * runs from mouseRelease through an optional question to requestSoloMode, which only emits
 * changeSoloStatus; the face changes when setSoloStatus is called. The lit state is kept as the
 * button's own parameter value, "1" or "0", and the click path reads that value back to choose
 * between on and off.
 */
#include "SoloModeButton.h"

#include "ChangedProperties.h"
#include "DialogFlags.h"
#include "PrmValueOps.h"

#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>

namespace {

// Shared by all buttons of this class, as its setter is static: the runner set last answers every
// later question.
ModalRunner g_soloQuestionRunner;

} // namespace

KXESoloModeButton::KXESoloModeButton(QWidget* parent, const char* name) : KXEBaseButton(parent, name)
{
    setFace(std::make_unique<ButtonFace>(QStringLiteral("SOLO"), QStringLiteral("SOLO"), QColor(0x33, 0x00, 0x00),
                                         QColor(0xCC, 0x00, 0x00)));
    setPrmInfo(fixedDescription());
}

KXESoloModeButton::~KXESoloModeButton() = default;

void KXESoloModeButton::setQuestionRunner(ModalRunner runner)
{
    g_soloQuestionRunner = std::move(runner);
}

void KXESoloModeButton::setSoloMode(int mode)
{
    // Does not work out the lit state again; the value follows the new mode at the next
    // setSoloStatus.
    m_soloMode = mode;
}

void KXESoloModeButton::setOnline(int status)
{
    setOnlineFlag(status);
    update();
}

bool KXESoloModeButton::isValid() const
{
    // An exact match: a status above kOnline counts as offline too.
    return onlineFlag() == kOnline;
}

void KXESoloModeButton::setSoloStatus(bool on, KXSOLO_TYPE type)
{
    // Every button of the window keeps the active type, lit or not: a dark
    // button then switches types without asking.
    m_activeSoloType = on ? int(type) : -1;
    // Solo on with another type stores "0" here while m_activeSoloType holds that type, so a dark
    // button does not mean that solo is off.
    setValueStr(on && int(type) == m_soloMode ? QStringLiteral("1") : QStringLiteral("0"));
    update();
}

void KXESoloModeButton::requestSoloMode()
{
    KXPRM_VAL value{};
    // A value at its minimum means dark, so the request is for on. Without a value dark is false
    // and the request is for off.
    const bool dark = prmValue(&value) && KXWidgets::comparePrmVal(value, minPrmValue()) == 0;
    emit changeSoloStatus(dark, KXSOLO_TYPE(m_soloMode));
}

bool KXESoloModeButton::confirm()
{
    const QString question = isAtBottom() ? tr("Solo Mode Enable?") : tr("Solo Mode Disable?");
    GuardedRun<QMessageBox> box(new QMessageBox(QMessageBox::Information, QLatin1String(kAppCaption), question,
                                                QMessageBox::Yes | QMessageBox::No, parentWidget()));
    box->setObjectName(objectName());
    box->setDefaultButton(QMessageBox::Yes);
    return box.exec(g_soloQuestionRunner) == QMessageBox::Yes;
}

// Three cases pass the checks: with solo off the button asks whether to enable, when lit it asks
// whether to disable, and when dark under another active type it requests on at once.
void KXESoloModeButton::mouseRelease(QMouseEvent* e)
{
    // Comes before the checks, so the press ends even when the click is refused or the device is
    // offline.
    releasePress();
    if (!isClickRelease(e) || !isValid())
        return;
    // Switching from one solo type to the other needs no confirmation; the
    // button may be gone when the question returns.
    if (m_activeSoloType == -1 || isAtTop()) {
        const QPointer<KXESoloModeButton> alive(this);
        if (!confirm() || !alive)
            return;
    }
    requestSoloMode();
}

const char* KXESoloModeButton::propertyDialogClass() const
{
    return "KXESoloModeButtonPropertyDlg";
}

// The base's entries, then the solo type.
PropertyMap KXESoloModeButton::fillPropertyMap() const
{
    PropertyMap map = KXEBaseButton::fillPropertyMap();
    map.insert(QStringLiteral("soloMode"), {m_soloMode, false});
    return map;
}

void KXESoloModeButton::applyPropertyMap(const PropertyMap& map)
{
    QStringList changed;
    // Keeps a half-applied set of properties from being painted.
    setUpdatesEnabled(false);
    applyButtonEntries(map, &changed);
    ChangedProperties entries(map);
    // A map without this entry leaves the mode as it was.
    if (const PropertyValue* e = entries.take("soloMode"))
        setSoloMode(e->value.toInt());
    changed += entries.names();
    finishPropertyChange(changed);
}
