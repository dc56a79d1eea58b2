#include "GroupToggleButton.h"

#include "BaseAlertLamp.h"
#include "ChangedProperties.h"
#include "PropertyDialogRegistry.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kGroupToggleOffColor(0x33, 0x33, 0x33);
const QColor kGroupToggleOnColor(0xFF, 0x66, 0x66);
const QColor kMixColor(255, 235, 51);
const QLatin1String kButtonFontFamily("Sorvek PJN7 Bold");
constexpr int kButtonFontPoints = 7;
constexpr char kGroupToggleDialog[] = "KXEButtonPropertyDlg";
// A solo item reports through the base's value change.
constexpr int kSoloItem = 1;
const QLatin1String kDeadPrefix("qt_dead_widget_");

} // namespace

GroupToggleFace::GroupToggleFace()
    : ButtonFace(QStringLiteral("Off"), QStringLiteral("On"), kGroupToggleOffColor, kGroupToggleOnColor),
      m_mixText(QStringLiteral("Mix")), m_mixColor(kMixColor)
{
}

void GroupToggleFace::drawState(QPainter* p, const QSize& size, int state, bool pressed) const
{
    if (!p)
        return;
    QString text = state == 2 ? m_mixText : state == 1 ? onText() : offText();
    QColor color = state == 2 ? m_mixColor : state == 1 ? onColor() : offColor();
    applyEnabledLook(&text, &color);
    drawFace(p, size, pressed, text, color);
}

KXEGroupToggleButton::KXEGroupToggleButton(QWidget* parent, const char* name)
    : KXERangeControlWidget(parent, name), m_group(std::make_unique<KXEGroupAddressControl>(this)),
      m_face(std::make_unique<GroupToggleFace>())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_overlayFrame = true;
    setMinimumSize(3, 3);
    setMaximumSize(2000, 2000);
    setFont(QFont(kButtonFontFamily, kButtonFontPoints));
}

// The menu is a child: the widget tree deletes it with the button.
KXEGroupToggleButton::~KXEGroupToggleButton() = default;

void KXEGroupToggleButton::repaintIfVisible()
{
    if (isVisible())
        update();
}

void KXEGroupToggleButton::setOffText(const QString& text)
{
    if (text == m_face->offText())
        return;
    m_face->setOffText(text);
    repaintIfVisible();
}

void KXEGroupToggleButton::setOnText(const QString& text)
{
    if (text == m_face->onText())
        return;
    m_face->setOnText(text);
    repaintIfVisible();
}

void KXEGroupToggleButton::setMixText(const QString& text)
{
    if (text == m_face->mixText())
        return;
    m_face->setMixText(text);
    repaintIfVisible();
}

void KXEGroupToggleButton::setOffColor(const QColor& color)
{
    if (color == m_face->offColor())
        return;
    m_face->setOffColor(color);
    repaintIfVisible();
}

void KXEGroupToggleButton::setOnColor(const QColor& color)
{
    if (color == m_face->onColor())
        return;
    m_face->setOnColor(color);
    repaintIfVisible();
}

void KXEGroupToggleButton::setMixColor(const QColor& color)
{
    if (color == m_face->mixColor())
        return;
    m_face->setMixColor(color);
    repaintIfVisible();
}

void KXEGroupToggleButton::setParameterType(int type)
{
    m_parameterType = type;
}

void KXEGroupToggleButton::setWidgetIndex(int index)
{
    m_widgetIndex = index;
}

void KXEGroupToggleButton::setUseOffStatus(bool use)
{
    m_face->setUseOffStatus(use);
}

void KXEGroupToggleButton::setReverseStatus(bool reverse)
{
    m_reverseStatus = reverse;
}

void KXEGroupToggleButton::setNamedAddressList(const QStringList& list)
{
    m_group->setNamedAddressList(list);
}

void KXEGroupToggleButton::setTemplateNamedID(const QString& id)
{
    m_group->setTemplateNamedID(id);
}

void KXEGroupToggleButton::setLinkID(int id)
{
    m_group->setLinkID(id);
}

void KXEGroupToggleButton::setGroupID(const QString& id)
{
    m_group->setGroupID(id);
}

void KXEGroupToggleButton::setNamedAddress(const QString& addr)
{
    KXERangeControlWidget::setNamedAddress(addr);
    m_group->setNamedAddress(addr);
}

void KXEGroupToggleButton::setPrmInfoList(const QStringList& list)
{
    m_group->setPrmInfoList(list);
}

void KXEGroupToggleButton::setValueStr(const QStringList& list)
{
    m_group->setValueStr(list);
}

void KXEGroupToggleButton::setEnabled(bool on)
{
    QWidget::setEnabled(on);
    m_face->setEnabled(on);
    update();
}

void KXEGroupToggleButton::changeEvent(QEvent* e)
{
    // The window may disable the widget through QWidget itself; the face
    // follows either way.
    if (e->type() == QEvent::EnabledChange)
        m_face->setEnabled(isEnabled());
    KXERangeControlWidget::changeEvent(e);
}

void KXEGroupToggleButton::updateParam(int status)
{
    bracketUpdates(status);
}

void KXEGroupToggleButton::widgetCategory(const QWidget* w, int, bool* same)
{
    if (same)
        *same = w && qstrcmp(w->metaObject()->className(), metaObject()->className()) == 0;
}

void KXEGroupToggleButton::initWidget()
{
    KXERangeControlWidget::initWidget();
    currentValueChanged(QString());
}

void KXEGroupToggleButton::currentValueChanged(const QString&)
{
    if (m_group->allAtTop())
        setButtonStatus(kOn);
    else if (m_group->allAtBottom())
        setButtonStatus(kOff);
    else
        setButtonStatus(kMix);
}

void KXEGroupToggleButton::setButtonStatus(int status)
{
    if (status == m_buttonStatus)
        return;
    m_buttonStatus = status;
    update();
}

void KXEGroupToggleButton::checkFlags()
{
    const bool unavailable = m_group->isColumnDisabled(0);
    if (m_parameterType == kSoloItem) {
        // A solo item's enabled state is the window's; only its presence
        // follows the addresses.
        if (!unavailable) {
            if (isExplicitlyHidden() && !objectName().startsWith(kDeadPrefix))
                setVisible(true);
        } else if (!isExplicitlyHidden()) {
            setVisible(queryEditorType() != 0);
        }
        return;
    }
    bool enabled = true;
    bool shown = true;
    groupFlagState(*m_group, &enabled, &shown);
    setEnabled(enabled);
    applyShown(shown);
}

void KXEGroupToggleButton::drawControl(QPainter* p)
{
    if (!p)
        return;
    int shown = m_buttonStatus;
    if (m_reverseStatus && shown != kMix)
        shown = shown == kOn ? kOff : kOn;
    p->setFont(indicatorPaintFont(font(), paintResolution()));
    m_face->drawState(p, size(), shown, m_pressed);
    drawFrames(p);
}

void KXEGroupToggleButton::mousePress(QMouseEvent* e)
{
    if (!e)
        return;
    if (e->button() == Qt::LeftButton) {
        KXERangeControlWidget::mousePress(e);
        if (m_pressed)
            update();
    } else if (m_pressed) {
        KXERangeControlWidget::mouseRelease(nullptr);
        update();
    }
}

void KXEGroupToggleButton::mouseRelease(QMouseEvent* e)
{
    KXERangeControlWidget::mouseRelease(nullptr);
    update();
    if (!e || e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
        return;
    const CustomRangeControl* first = m_group->rangeControlAt(0);
    if (!first)
        return;
    KXPRM_VAL value{};
    switch (m_buttonStatus) {
    case kOff:
        value = first->maxPrmValue();
        valueChange(value);
        break;
    case kOn:
        value = first->minPrmValue();
        valueChange(value);
        break;
    default:
        showMenu();
        break;
    }
}

void KXEGroupToggleButton::showMenu()
{
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_menu->addAction(QStringLiteral("All Off"))->setData(int(AllOff));
        m_menu->addAction(QStringLiteral("All On"))->setData(int(AllOn));
        connect(m_menu, &QMenu::triggered, this, [this](QAction* item) { selectedItem(item->data().toInt()); });
        connect(m_menu, &QMenu::aboutToHide, this, &KXEGroupToggleButton::hiddenMenu);
    }
    m_menu->popup(mapToGlobal(QPoint(0, height() + 2)));
}

void KXEGroupToggleButton::selectedItem(int id)
{
    const CustomRangeControl* first = m_group->rangeControlAt(0);
    if (!first || (id != AllOff && id != AllOn))
        return;
    // Reversed, the button shows the top as off: "All On" asks for the
    // bottom.
    const bool top = (id == AllOn) != m_reverseStatus;
    KXPRM_VAL value = top ? first->maxPrmValue() : first->minPrmValue();
    valueChange(value);
}

void KXEGroupToggleButton::hiddenMenu()
{
    KXERangeControlWidget::mouseRelease(nullptr);
    update();
}

void KXEGroupToggleButton::valueChange(KXPRM_VAL& v)
{
    if (signalsBlocked())
        return;
    if (m_parameterType == kSoloItem)
        emit valueChanged(namedAddress(), idList(), v, prmStatus(), fixedStatus());
    else
        emit valueChanged(m_group->linkID(), v, m_parameterType, fixedStatus());
}

void KXEGroupToggleButton::setPropertyStatus(bool open)
{
    if (open)
        openProperty();
}

PropertyMap KXEGroupToggleButton::fillPropertyMap() const
{
    PropertyMap map;
    map.insert(QStringLiteral("width"), {width(), false});
    map.insert(QStringLiteral("height"), {height(), false});
    map.insert(QStringLiteral("offText"), {offText(), false});
    map.insert(QStringLiteral("onText"), {onText(), false});
    map.insert(QStringLiteral("mixText"), {mixText(), false});
    map.insert(QStringLiteral("font"), {font(), false});
    map.insert(QStringLiteral("offButtonColor"), {offColor(), false});
    map.insert(QStringLiteral("onButtonColor"), {onColor(), false});
    map.insert(QStringLiteral("mixButtonColor"), {mixColor(), false});
    return map;
}

void KXEGroupToggleButton::openProperty()
{
    PropertyMap map = fillPropertyMap();
    const bool accepted =
        PropertyDialogRegistry::execMapDialog(kGroupToggleDialog, this, &map, [this] { emit prepareProperty(); });
    // A dialog that went with its button leaves nothing to apply to.
    if (accepted)
        applyPropertyMap(map);
}

void KXEGroupToggleButton::applyPropertyMap(const PropertyMap& map)
{
    setUpdatesEnabled(false);
    ChangedProperties entries(map);
    if (applySizeEntries(this, map))
        entries.add(QStringLiteral("size"));
    if (const PropertyValue* e = entries.take("offText"))
        setOffText(e->value.toString());
    if (const PropertyValue* e = entries.take("onText"))
        setOnText(e->value.toString());
    if (const PropertyValue* e = entries.take("mixText"))
        setMixText(e->value.toString());
    if (const PropertyValue* e = entries.take("font"))
        setFont(e->value.value<QFont>());
    if (const PropertyValue* e = entries.take("offButtonColor"))
        setOffColor(e->value.value<QColor>());
    if (const PropertyValue* e = entries.take("onButtonColor"))
        setOnColor(e->value.value<QColor>());
    if (const PropertyValue* e = entries.take("mixButtonColor"))
        setMixColor(e->value.value<QColor>());
    setUpdatesEnabled(true);
    if (entries.names().isEmpty())
        return;
    update();
    emitPropertiesChanged(entries.names());
}
