/*
 * Implements a push button that opens a link editor, identified by a kind string and a
 * sub-identifier, when a mouse release counts as a click. The constructor installs a PictureFace,
 * on which the display type, picture and text methods rely. The three derived kinds reuse all of
 * this and only pass their own identifier and text to setKind and define their own picture name.
 */
#include "SignalPathButton.h"

#include "BitmapText.h"

#include <QMouseEvent>

namespace {
const QColor kSignalPathColor(0x33, 0x33, 0x66);
} // namespace

KXESignalPathButton::KXESignalPathButton(QWidget* parent, const char* name)
    : KXEBaseButton(parent, name), m_memIDStr(QStringLiteral("AmpSgPr"))
{
    const QString text = QStringLiteral("SIGNAL PATH");
    // The off and on states get the same text and colour, so the face looks alike in both in these
    // respects.
    setFace(std::make_unique<PictureFace>(text, text, kSignalPathColor, kSignalPathColor));
    setPrmInfo(fixedDescription());
}

KXESignalPathButton::~KXESignalPathButton() = default;

PictureFace& KXESignalPathButton::pictureFace()
{
    // The cast is unchecked and holds only because the constructor installs a PictureFace. Giving
    // the button another class of face would make it undefined behaviour.
    return static_cast<PictureFace&>(mutableFace());
}

const PictureFace& KXESignalPathButton::pictureFace() const
{
    return static_cast<const PictureFace&>(face());
}

// Replaces the identifier and both texts set by the base constructor; the colours stay.
void KXESignalPathButton::setKind(const QString& memIDStr, const QString& text)
{
    m_memIDStr = memIDStr;
    mutableFace().setOffText(text);
    mutableFace().setOnText(text);
}

int KXESignalPathButton::type() const
{
    return pictureFace().displayType();
}

QString KXESignalPathButton::pixName() const
{
    return QStringLiteral("SignalPath.png");
}

void KXESignalPathButton::setMemIDStr(const QString& id)
{
    m_memIDStr = id;
}

void KXESignalPathButton::setSubID(const QString& id)
{
    m_subID = id;
}

void KXESignalPathButton::setType(int type)
{
    pictureFace().setDisplayType(type);
    // Only type 1 loads the picture. Other types keep whatever picture the face already has.
    if (type != 1)
        return;
    const QPixmap picture = loadCachedPixmap(pixName());
    // A failed load gives a null pixmap, and the face then keeps its previous picture.
    if (!picture.isNull())
        pictureFace().setPicture(picture);
}

const char* KXESignalPathButton::propertyDialogClass() const
{
    return "KXEPushButtonPropertyDlg";
}

// The kind and the sub-identifier come from the form only.
PropertyMap KXESignalPathButton::fillPropertyMap() const
{
    // The names must match those in applyPropertyMap, or an entry would be written without being
    // read back, or the reverse.
    return pushButtonEntries({"color", "text", "font", "type"});
}

void KXESignalPathButton::applyPropertyMap(const PropertyMap& map)
{
    QStringList changed;
    // Keeps the button from repainting between single entries. This method does not switch updates
    // on again itself, but ends by handing the changed names to finishPropertyChange.
    setUpdatesEnabled(false);
    applyPushButtonEntries(map, {"color", "text", "font", "type"}, &changed);
    finishPropertyChange(changed);
}

int KXESignalPathButton::displayType() const
{
    return type();
}

void KXESignalPathButton::applyDisplayType(int type)
{
    // Goes through setType rather than straight to the face, so that type 1 also loads its
    // picture.
    setType(type);
}

void KXESignalPathButton::requestOpenEditor()
{
    emit openLinkEditor(m_memIDStr, m_subID);
}

void KXESignalPathButton::mouseRelease(QMouseEvent* e)
{
    // Every release ends the press, even one that is no click, and it does so before the receivers
    // of openLinkEditor run.
    releasePress();
    if (isClickRelease(e))
        requestOpenEditor();
}

// ---- the three kinds -------------------------------------------------------------

KXEDeviceDetailButton::KXEDeviceDetailButton(QWidget* parent, const char* name) : KXESignalPathButton(parent, name)
{
    // The base constructor has already installed the face whose texts setKind changes.
    setKind(QStringLiteral("AmpDetail"), QStringLiteral("DEVICE DETAIL"));
}

QString KXEDeviceDetailButton::pixName() const
{
    return QStringLiteral("DeviceDetail.png");
}

KXEDevicePropertyButton::KXEDevicePropertyButton(QWidget* parent, const char* name) : KXESignalPathButton(parent, name)
{
    setKind(QStringLiteral("DeviceProperty"), QStringLiteral("PROPERTIES"));
}

QString KXEDevicePropertyButton::pixName() const
{
    return QStringLiteral("Properties.png");
}

// Colours, property entries and click handling are inherited unchanged, as in the two kinds above.
KXESlotOutButton::KXESlotOutButton(QWidget* parent, const char* name) : KXESignalPathButton(parent, name)
{
    setKind(QStringLiteral("SlotOut"), QStringLiteral("SLOT OUT"));
}

QString KXESlotOutButton::pixName() const
{
    return QStringLiteral("SlotOut.png");
}
