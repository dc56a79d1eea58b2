/*
 * Implements buttons that act on the widgets or window around them. A click on a graph button runs
 * through mouseRelease, which flips the button's own value and then calls changeGraphStatus; the
 * view buttons override that to set a flag on matching sibling graphs through setGraphProperty.
 * The link button has no such state and emits a request to open a panel.
 */
#include "GraphChangeButton.h"

#include <QMetaObject>
#include <QMouseEvent>

namespace {

const QColor kViewOnColor(0xCC, 0x99, 0x33);

// A signed 8-bit value from 0 to 1, at 1: a view button starts on.
QStringList viewDescription()
{
    QStringList info = KXEBaseButton::fixedDescription();
    info[5] = QStringLiteral("1");
    info[6] = QStringLiteral("1");
    return info;
}

void setViewFace(KXEBaseButton& button, const QString& text)
{
    // Both states show the same text, so the colour set for the on state has to tell them apart.
    button.setOffText(text);
    button.setOnText(text);
    button.setOnColor(kViewOnColor);
}

} // namespace

KXEGraphChangeButton::KXEGraphChangeButton(QWidget* parent, const char* name) : KXEButton(parent, name)
{
    // Named with its class because this class's own setPrmInfo is empty and would drop the
    // description.
    KXERangeControlWidget::setPrmInfo(viewDescription());
}

void KXEGraphChangeButton::setPrmInfo(const QStringList&) {}

void KXEGraphChangeButton::setValueStr(const QStringList&) {}

void KXEGraphChangeButton::setShownPrmLinkFrame(bool) {}

void KXEGraphChangeButton::changeGraphStatus() {}

void KXEGraphChangeButton::setGraphProperty(const char* name, bool on)
{
    QObject* owner = parent();
    if (!owner)
        return;
    // Looks at direct children of the parent only; a graph nested deeper is not reached.
    for (QObject* child : owner->children()) {
        if (!child->inherits("CustomGraph"))
            continue;
        const QMetaObject* meta = child->metaObject();
        // setProperty with an undeclared name would add a dynamic property to the object, so both
        // names are checked first.
        if (meta->indexOfProperty(name) < 0 || meta->indexOfProperty("namedAddress") < 0)
            continue;
        if (child->property("namedAddress").toString() == namedAddress())
            child->setProperty(name, on ? 1 : 0);
    }
}

void KXEGraphChangeButton::mouseRelease(QMouseEvent* e)
{
    // Comes before the click test so that the press also ends when the release does not count as a
    // click.
    releasePress();
    if (!isClickRelease(e))
        return;
    directSetPrmValue(isAtBottom() ? maxPrmValue() : minPrmValue());
    update();
    // Called after the value has flipped, as the overrides read isAtTop to learn the new state.
    changeGraphStatus();
}

KXEViewDelayButton::KXEViewDelayButton(QWidget* parent, const char* name) : KXEGraphChangeButton(parent, name)
{
    setViewFace(*this, QStringLiteral("Delay"));
}

void KXEViewDelayButton::changeGraphStatus()
{
    setGraphProperty("viewDelayParam", isAtTop());
}

KXEViewPEQButton::KXEViewPEQButton(QWidget* parent, const char* name) : KXEGraphChangeButton(parent, name)
{
    setViewFace(*this, QStringLiteral("PEQ"));
}

void KXEViewPEQButton::changeGraphStatus()
{
    setGraphProperty("viewPeqParam", isAtTop());
}

// ---- KXELinkButton ---------------------------------------------------------------

KXELinkButton::KXELinkButton(QWidget* parent, const char* name) : KXEBaseButton(parent, name)
{
    setPrmInfo(fixedDescription());
}

void KXELinkButton::setLayoutFileName(const QString& name)
{
    m_layoutFileName = name;
}

void KXELinkButton::openPanel()
{
    emit openPanel(m_layoutFileName.isEmpty() ? objectName() : m_layoutFileName, -1, -1, -1);
}

void KXELinkButton::mouseRelease(QMouseEvent* e)
{
    releasePress();
    if (isClickRelease(e))
        openPanel();
}
