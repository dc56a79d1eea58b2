/*
 * Draws the scene buttons and turns clicks, posted checks and window reports into signals and
 * button state. A click emits a record built from the stored identifiers; the lit state follows
 * later, when changeCurrentScene receives a matching report. The enabled state takes a similar
 * detour: an update slot posts an event, customEvent emits the check signal, and the receiver's
 * answer comes back through a bool reference. The label, its alignment and the edit mark live in
 * the face, while the scene binding lives in the button. The store button reuses the recall
 * button's state, lighting and property handling, but replaces its event and mouse handlers.
 */
#include "SceneButtons.h"

#include "ChangedProperties.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QUuid>

#include <algorithm>

namespace {

// A percentage for QColor::darker: 100 would keep the colour, 250 divides its brightness by 2.5.
constexpr int kSceneDimmedBody = 250;
// Up to this height a centred label would be cut at the top.
constexpr int kSceneCentredTextMinHeight = 12;
// These three are the values of a record's kind that changeCurrentScene tells apart. recallRecord
// sends the button's own recall type in the same field.
constexpr int kSceneLink = 0;
constexpr int kAmpScene = 1;
constexpr int kEditState = 2;

} // namespace

// ---- SceneRecallFace ------------------------------------------------------------

SceneRecallFace::SceneRecallFace() : m_editMarkText(QStringLiteral(" * "))
{
    setOffText(QString());
}

void SceneRecallFace::drawState(QPainter* p, const QSize& size, int state, bool pressed) const
{
    if (!p)
        return;
    // State 0 takes the off colour and every other state the on colour. Dimming comes after the
    // choice, so a disabled button still shows which state it is in.
    QColor color = state == 0 ? offColor() : onColor();
    if (!isEnabled())
        color = color.darker(kSceneDimmedBody);
    drawFace(p, size, pressed, offText(), color);
}

QString SceneRecallFace::shownText(const QString& label) const
{
    if (!m_editMarkShown || m_editMarkText.isEmpty())
        return label;
    // With the label "A" and the mark " * ", right alignment gives " * A" and the others give "A *
    // ". A right-aligned label thus keeps its place at the edge when the mark appears.
    return (m_titleAlign & 0xF) == Qt::AlignRight ? m_editMarkText + label : label + m_editMarkText;
}

int SceneRecallFace::textFlags(int height) const
{
    // Just the horizontal bits of the title alignment are used; the vertical position depends on
    // the height alone. At 12 the label is centred, at 11 it sits at the bottom.
    return (m_titleAlign & 0xF) | (height >= kSceneCentredTextMinHeight ? Qt::AlignVCenter : Qt::AlignBottom);
}

void SceneRecallFace::drawText(QPainter* p, const QSize& size, bool pressed, const QString& text,
                               const QColor& color) const
{
    if (!p)
        return;
    // The margin is a tenth of the height, held between 1 and 5: a height of 8 gives 1, 30 gives 3
    // and 80 gives 5.
    const int m = std::clamp(size.height() / 10, 1, 5);
    QRect area(m, m, size.width() - 2 * m, size.height() - 2 * m);
    // The label moves one pixel right and down while the button is pressed.
    if (pressed)
        area.translate(1, 1);
    // The painter belongs to the caller, so its pen is put back after the text is drawn.
    p->save();
    p->setPen(QPen(textColor(color, isEnabled()), 1, Qt::SolidLine));
    p->drawText(area, textFlags(size.height()), shownText(text));
    p->restore();
}

// ---- KXESceneRecallButton -------------------------------------------------------

KXESceneRecallButton::KXESceneRecallButton(QWidget* parent, const char* name) : KXEBaseButton(parent, name)
{
    // Has to come before any use of the title alignment or the edit mark, which are kept in this
    // face.
    setFace(std::make_unique<SceneRecallFace>());
    // Bound to no parameter: value 1 is the lit state, and with no named
    // address it never reaches the document.
    setPrmInfo(fixedDescription());
}

KXESceneRecallButton::~KXESceneRecallButton() = default;

const SceneRecallFace& KXESceneRecallButton::sceneFace() const
{
    // The cast rests on the constructor having installed a SceneRecallFace. Setting a face of
    // another class would make it undefined, here and in mutableSceneFace.
    return static_cast<const SceneRecallFace&>(face());
}

SceneRecallFace& KXESceneRecallButton::mutableSceneFace()
{
    return static_cast<SceneRecallFace&>(mutableFace());
}

GUID KXESceneRecallButton::parseId(const QString& text)
{
    // QUuid does the parsing and gives a null id for a text it cannot read. The fields are then
    // copied one by one, as both types divide the 128 bits into 32, 16, 16 and eight single bytes.
    const QUuid id(text);
    if (id.isNull())
        return GUID_NULL;
    GUID guid{};
    guid.Data1 = id.data1;
    guid.Data2 = id.data2;
    guid.Data3 = id.data3;
    std::copy(std::begin(id.data4), std::end(id.data4), std::begin(guid.Data4));
    return guid;
}

void KXESceneRecallButton::setDevID(const QString& id)
{
    // The text is kept as given and parsed when a record is built or compared. The binding setters
    // do not touch the lit state; applySceneEntries resets it after a change.
    m_devID = id;
}

void KXESceneRecallButton::setAmpID(const QString& id)
{
    m_ampID = id;
}

void KXESceneRecallButton::setSceneID(const QString& id)
{
    m_sceneID = id;
}

void KXESceneRecallButton::setSceneNo(int number)
{
    m_sceneNo = number;
}

void KXESceneRecallButton::setSceneRecallType(int type)
{
    m_sceneRecallType = type;
}

void KXESceneRecallButton::setEnabledEditMark(bool enabled)
{
    m_editMark = enabled;
}

void KXESceneRecallButton::setEditMarkText(const QString& text)
{
    mutableSceneFace().setEditMarkText(text);
}

void KXESceneRecallButton::setTitleAlign(int align)
{
    mutableSceneFace().setTitleAlign(align);
}

bool KXESceneRecallButton::isValid() const
{
    // The texts are tested for being empty, not parsed. Type 0 with number 3 is valid without any
    // identifier, while the initial type of -1 with number 3 is not.
    return !m_devID.isEmpty() || !m_ampID.isEmpty() || (m_sceneRecallType == kSceneLink && m_sceneNo != 0);
}

SCENE_RECALL_INFO KXESceneRecallButton::recallRecord() const
{
    SCENE_RECALL_INFO record;
    record.kind = m_sceneRecallType;
    record.device = parseId(m_devID);
    record.amp = parseId(m_ampID);
    record.scene = parseId(m_sceneID);
    record.number = m_sceneNo;
    return record;
}

void KXESceneRecallButton::requestSceneRecall()
{
    // Sent whatever the type: the window ignores what it cannot recall.
    emit setCurrentScene(recallRecord());
}

void KXESceneRecallButton::enableFromAnswer(bool allowed)
{
    // In edit mode a refusal is overruled, so the button stays enabled whatever the window
    // answers.
    if (queryEditMode())
        allowed = true;
    setEnabled(allowed);
}

void KXESceneRecallButton::checkSceneRecall()
{
    // The receiver writes its answer through the reference before emit returns, which calls for a
    // direct connection. With no receiver the answer stays false, and outside edit mode the button
    // is disabled.
    bool allowed = false;
    emit checkSceneRecall(recallRecord(), allowed);
    enableFromAnswer(allowed);
}

void KXESceneRecallButton::updateSceneRecall()
{
    // Posted, so that the check runs after the window's call has returned.
    QCoreApplication::postEvent(this, new QEvent(kRecallCheck));
}

void KXESceneRecallButton::customEvent(QEvent* e)
{
    // Qt delivers events of type QEvent::User (1000) and above here, which is why the check types
    // have to stay in that range.
    if (e && e->type() == kRecallCheck)
        checkSceneRecall();
}

void KXESceneRecallButton::mouseRelease(QMouseEvent* e)
{
    // The press ends on every release, but a scene is requested just for one that counts as a
    // click.
    releasePress();
    if (isClickRelease(e))
        requestSceneRecall();
}

bool KXESceneRecallButton::isSameAmp(const SCENE_RECALL_INFO& scene) const
{
    // GUIDs are compared rather than texts, so a difference in letter case or braces does not
    // matter.
    return scene.device == parseId(m_devID) && scene.amp == parseId(m_ampID);
}

void KXESceneRecallButton::turn(bool on)
{
    setValueStr(on ? QStringLiteral("1") : QStringLiteral("0"));
    // A button that is no longer current must not keep its edit mark. Turning it on leaves the
    // mark alone; a later report decides about it.
    if (!on)
        mutableSceneFace().setEditMarkShown(false);
}

// The record's edit flag travels in its last field.
void KXESceneRecallButton::applyEditMarkRule(const SCENE_RECALL_INFO& scene)
{
    // All three conditions are needed, so a report without the flag also hides a mark that is
    // showing.
    mutableSceneFace().setEditMarkShown(scene.reserved == 1 && isAtTop() && m_editMark);
}

void KXESceneRecallButton::changeCurrentScene(const SCENE_RECALL_INFO& scene)
{
    // The button's own type is not consulted: a scene link lights every
    // scene button of its number.
    switch (scene.kind) {
    case kSceneLink:
        turn(scene.number == m_sceneNo);
        break;
    case kAmpScene:
        // A report about another amplifier leaves this button as it is, lit or not.
        if (!isSameAmp(scene))
            break;
        // Number -1 names no scene and carries just the edit flag, so the button keeps its state.
        // Otherwise a button with scene 5 lights on a report of 5 and goes out on a report of 6.
        if (scene.number == -1)
            applyEditMarkRule(scene);
        else
            turn(scene.number == m_sceneNo);
        break;
    case kEditState:
        if (isSameAmp(scene))
            applyEditMarkRule(scene);
        break;
    default:
        break;
    }
    update();
}

const char* KXESceneRecallButton::propertyDialogClass() const
{
    return "KXESceneRecallButtonProperty";
}

PropertyMap KXESceneRecallButton::sceneEntries(std::initializer_list<const char*> binding) const
{
    // Every entry starts as unchanged. The keys of binding are read through property(), so they
    // must be names of declared Qt properties; an unknown name would give an invalid value.
    PropertyMap map;
    map.insert(QStringLiteral("width"), {width(), false});
    map.insert(QStringLiteral("height"), {height(), false});
    map.insert(QStringLiteral("offText"), {offText(), false});
    map.insert(QStringLiteral("font"), {font(), false});
    map.insert(QStringLiteral("editMark"), {m_editMark, false});
    map.insert(QStringLiteral("editMarkText"), {editMarkText(), false});
    map.insert(QStringLiteral("titleAlign"), {titleAlign(), false});
    map.insert(QStringLiteral("offButtonColor"), {offColor(), false});
    map.insert(QStringLiteral("onButtonColor"), {onColor(), false});
    for (const char* key : binding)
        map.insert(QLatin1String(key), {property(key), false});
    return map;
}

PropertyMap KXESceneRecallButton::fillPropertyMap() const
{
    return sceneEntries({"sceneRecallType", "devID", "ampID", "sceneID", "sceneNo"});
}

void KXESceneRecallButton::applySceneEntries(const PropertyMap& map, std::initializer_list<const char*> binding)
{
    // Keeps the widget from repainting after each single entry while several are applied.
    setUpdatesEnabled(false);
    ChangedProperties entries(map);
    // Width and height are applied together and reported under the one name "size".
    if (applySizeEntries(this, map))
        entries.add(QStringLiteral("size"));
    if (const PropertyValue* e = entries.take("offText"))
        setOffText(e->value.toString());
    if (const PropertyValue* e = entries.take("font"))
        setFont(e->value.value<QFont>());
    if (const PropertyValue* e = entries.take("editMark"))
        setEnabledEditMark(e->value.toBool());
    if (const PropertyValue* e = entries.take("editMarkText"))
        setEditMarkText(e->value.toString());
    if (const PropertyValue* e = entries.take("titleAlign"))
        setTitleAlign(e->value.toInt());
    if (const PropertyValue* e = entries.take("offButtonColor"))
        setOffColor(e->value.value<QColor>());
    if (const PropertyValue* e = entries.take("onButtonColor"))
        setOnColor(e->value.value<QColor>());
    // However many binding keys are applied, the button is turned off once, after the last of
    // them.
    bool rebound = false;
    for (const char* key : binding) {
        // Through the properties, so that a subclass's setter runs.
        if (const PropertyValue* e = entries.take(key)) {
            setProperty(key, e->value);
            rebound = true;
        }
    }
    // Another scene: the button no longer knows whether it is current.
    if (rebound)
        setValueStr(QStringLiteral("0"));
    finishPropertyChange(entries.names());
}

void KXESceneRecallButton::applyPropertyMap(const PropertyMap& map)
{
    applySceneEntries(map, {"sceneRecallType", "devID", "ampID", "sceneID", "sceneNo"});
}

// ---- KXESceneStoreButton --------------------------------------------------------

KXESceneStoreButton::KXESceneStoreButton(QWidget* parent, const char* name) : KXESceneRecallButton(parent, name)
{
    // The base constructor has already installed the face that takes this label.
    setOffText(QStringLiteral("SCENE STORE"));
}

KXESceneStoreButton::~KXESceneStoreButton() = default;

SCENE_STORE_INFO KXESceneStoreButton::storeRecord() const
{
    // A store is addressed by device, amplifier and scene number; the recall type and the scene
    // identifier play no part.
    SCENE_STORE_INFO record;
    record.device = parseId(devID());
    record.amp = parseId(ampID());
    record.sceneNo = DWORD(sceneNo());
    return record;
}

void KXESceneStoreButton::requestSceneStore()
{
    const SCENE_STORE_INFO record = storeRecord();
    // Without a device and an amplifier there is nowhere to store, so the click is dropped. One of
    // the two is enough. The parsed identifiers are tested, so a text that is no GUID counts as
    // missing.
    if (record.device == GUID_NULL && record.amp == GUID_NULL)
        return;
    emit setSceneStore(record);
}

void KXESceneStoreButton::checkSceneStore()
{
    bool allowed = false;
    emit checkSceneStore(storeRecord(), allowed);
    enableFromAnswer(allowed);
}

void KXESceneStoreButton::updateSceneStore()
{
    // Qt takes ownership of the posted event and deletes it after delivery, so it has to be
    // created on the heap. The enabled state changes once the event loop has delivered it.
    QCoreApplication::postEvent(this, new QEvent(kStoreCheck));
}

// The recall check (1004) is not a store button's: its right is another.
void KXESceneStoreButton::customEvent(QEvent* e)
{
    if (e && e->type() == kStoreCheck)
        checkSceneStore();
}

void KXESceneStoreButton::mouseRelease(QMouseEvent* e)
{
    // The base handler is not called, since it would request a recall on the same click.
    releasePress();
    if (isClickRelease(e))
        requestSceneStore();
}

const char* KXESceneStoreButton::propertyDialogClass() const
{
    return "KXESceneStoreButtonProperty";
}

PropertyMap KXESceneStoreButton::fillPropertyMap() const
{
    // The same keys must stand in applyPropertyMap, or an entry would be offered for editing and
    // then not applied.
    return sceneEntries({"devID", "ampID", "sceneNo"});
}

void KXESceneStoreButton::applyPropertyMap(const PropertyMap& map)
{
    applySceneEntries(map, {"devID", "ampID", "sceneNo"});
}
