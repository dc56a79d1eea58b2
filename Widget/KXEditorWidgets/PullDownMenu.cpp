/*
 * Draws a bevelled drop-down box and turns a left press on it into a menu whose items carry an int
 * as their data. The press runs showMenu, which has the virtual setupMenuItem refill one reused
 * popup, and a triggered item hands its int to the function given to makePopup. In the plain menu
 * that int is a parameter value and leaves through notifyValueChanged; in the channel menu it is a
 * group index and goes to changeTitle. There the current and previous indexes decide whether a
 * change is reported.
 */
#include "PullDownMenu.h"

#include "BaseAlertLamp.h"
#include "PropDlgHelper.h"
#include "PropertyDialogRegistry.h"
#include "WidgetsLog.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

const char* const kPullDownDialog = "KXEPullDownMenuProperty";
const QColor kUnassignedText(155, 155, 155);

// Has to list the same types as the cases in menuActivated; a type added here alone would offer
// items whose choice is dropped.
bool hasIntegerItems(int type)
{
    return (type >= 1 && type <= 5) || (type >= 7 && type <= 9);
}

bool hasTypedItems(int type)
{
    return type == 6 || type == 10 || type == 12;
}

// Clamping keeps each channel within the 0 to 255 that QColor accepts: the default box (51, 51,
// 102) becomes (0, 0, 51) for -51 and (153, 153, 204) for 102.
QColor shifted(const QColor& c, int by)
{
    auto channel = [by](int v) { return std::clamp(v + by, 0, 255); };
    return QColor(channel(c.red()), channel(c.green()), channel(c.blue()));
}

} // namespace

// ---- KXEPullDownMenu ----------------------------------------------------------------------------------

KXEPullDownMenu::KXEPullDownMenu(QWidget* parent, const char* name) : KXERangeControlWidget(parent, name)
{
    // Qt no longer erases the background, so each paint has to cover the whole widget; the first
    // fillRect in drawBevel does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(QFont(QStringLiteral("Sorvek PJN7 Bold"), 7));
}

KXEPullDownMenu::~KXEPullDownMenu()
{
    // As a child of the control the popup would be deleted by the base destructors; deleting it
    // here does so while this class is still intact, and Qt takes it off the child list, so it is
    // not deleted twice.
    delete m_popup;
    m_popup = nullptr;
}

int KXEPullDownMenu::bevelWidth() const
{
    // A tenth of the height in whole pixels: 24 gives 2, 8 gives 0 and is raised to 1, 80 gives 8
    // and is held at 5.
    return std::clamp(height() / 10, 1, 5);
}

bool KXEPullDownMenu::locked() const
{
    return (prmExFlags() & KXPrmExFlag::Disabled2) != 0;
}

QString KXEPullDownMenu::shownText() const
{
    // Trimmed before the search, so a leading space cannot cause the break: " Low Cut Filter"
    // becomes "Low", then "Cut Filter" on the second line.
    QString text = valueText().trimmed();
    if (!m_singleLine) {
        const int space = text.indexOf(QLatin1Char(' '));
        if (space >= 0)
            text[space] = QLatin1Char('\n');
    }
    return text;
}

QColor KXEPullDownMenu::triangleColor() const
{
    // A weighted brightness whose weights add up to 32. The default box gives (561 + 816 + 510) /
    // 32 = 58, and 255 - 58 = 197 is not below 128, so the triangle is light; it turns dark from a
    // grey of 128 up.
    const int grey = (11 * m_baseColor.red() + 16 * m_baseColor.green() + 5 * m_baseColor.blue()) / 32;
    const QColor colour = 255 - grey < 128 ? QColor(4, 4, 4) : QColor(221, 221, 221);
    return isEnabled() ? colour : colour.darker(150);
}

void KXEPullDownMenu::setPropertyStatus(bool open)
{
    if (open)
        openProperty();
}

void KXEPullDownMenu::setTextColor(const QColor& colour)
{
    m_textColor = colour;
    if (isVisible())
        update();
}

void KXEPullDownMenu::setBaseColor(const QColor& colour)
{
    m_baseColor = colour;
    if (isVisible())
        update();
}

void KXEPullDownMenu::setSingleLine(bool single)
{
    m_singleLine = single;
}

void KXEPullDownMenu::drawControl(QPainter* p)
{
    // Has to come first, since it fills the whole box and would paint over the text and triangle.
    drawBevel(p);
    drawText(p);
    drawTriangle(p);
    drawFrames(p);
}

void KXEPullDownMenu::drawBevel(QPainter* p)
{
    const int w = width();
    const int h = height();
    const int d = bevelWidth();
    p->fillRect(rect(), m_baseColor);
    const QColor dark = shifted(m_baseColor, -51);
    p->fillRect(QRect(0, 0, w, d), dark);
    p->fillRect(QRect(0, 0, d, h), dark);
    const QColor light = shifted(m_baseColor, 102);
    // The light edges start at d, which leaves the top right and bottom left corners to the dark
    // ones; dark above and light below make the box look sunken.
    p->fillRect(QRect(d, h - d, w - d, d), light);
    p->fillRect(QRect(w - d, d, d, h - d), light);
}

void KXEPullDownMenu::drawText(QPainter* p)
{
    if (locked())
        return;
    p->setPen(QPen(isEnabled() && isValid() ? m_textColor : kUnassignedText, 0, Qt::SolidLine));
    // Set before boundingRect, which measures with the painter's current font.
    p->setFont(indicatorPaintFont(font(), paintResolution()));
    const QString text = shownText();
    QRect box = rect();
    // A long text moves left, clear of the triangle.
    const QRect needed = p->boundingRect(box, Qt::AlignCenter, text);
    const int overflow = 2 * bevelWidth() + 7 + needed.right() - width();
    if (overflow > 0)
        box.setLeft(-overflow);
    p->drawText(box, Qt::AlignCenter, text);
}

void KXEPullDownMenu::drawTriangle(QPainter* p)
{
    if (locked())
        return;
    p->setPen(QPen(triangleColor(), 0));
    // Three rows of 5, 3 and 1 points, pointing down, with two free pixels before the right bevel.
    // While pressed the triangle sits one pixel lower.
    const int y0 = height() / 2 - (m_pressed ? 0 : 1);
    const int x0 = width() - bevelWidth() - 7;
    for (int x = x0; x <= x0 + 4; ++x)
        p->drawPoint(x, y0);
    for (int x = x0 + 1; x <= x0 + 3; ++x)
        p->drawPoint(x, y0 + 1);
    p->drawPoint(x0 + 2, y0 + 2);
}

void KXEPullDownMenu::mousePress(QMouseEvent* e)
{
    // The base class handles the press first, and m_pressed is read only afterwards to decide
    // whether the menu opens.
    KXERangeControlWidget::mousePress(e);
    if (!m_pressed || e->button() != Qt::LeftButton)
        return;
    update();
    showMenu();
}

void KXEPullDownMenu::makePopup(const std::function<void(int)>& activated)
{
    // The popup is connected only once, so a later call just empties it and its activated argument
    // is ignored. Connecting again would deliver each choice twice.
    if (m_popup) {
        m_popup->clear();
        return;
    }
    m_popup = new QMenu(this);
    connect(m_popup, &QMenu::triggered, this, [activated](QAction* item) { activated(item->data().toInt()); });
    connect(m_popup, &QMenu::aboutToHide, this, &KXEPullDownMenu::menuAboutToHide);
}

void KXEPullDownMenu::showMenu()
{
    setupMenuItem();
    if (!m_popup)
        return;
    if (hasIntegerItems(valueType())) {
        // A current value that lies between two steps matches no item, so nothing is checked.
        for (QAction* item : m_popup->actions())
            item->setChecked(item->data().toInt() == value());
    } else if (hasTypedItems(valueType())) {
        qCDebug(lcWidgets) << "Not Implement...";
    }
    // Not run modally: the pressed look lasts until the menu hides, and the
    // choice arrives through its triggered item.
    m_popup->popup(mapToGlobal(QPoint(0, height())));
}

void KXEPullDownMenu::setupMenuItem()
{
    makePopup([this](int id) { menuActivated(id); });
    const int type = valueType();
    if (hasTypedItems(type)) {
        qCDebug(lcWidgets) << "Not Implement...";
        return;
    }
    if (!hasIntegerItems(type))
        return;
    auto addItem = [this, type](int v) {
        KXPRM_VAL value{};
        value.type = DWORD(type);
        value.value.i32 = v;
        QAction* item = m_popup->addAction(queryValueText(value));
        item->setData(v);
        item->setCheckable(true);
    };
    // A step of 0 would never reach the maximum: the current value alone.
    if (lineStep() <= 0) {
        addItem(value());
        return;
    }
    // Counted in 64 bits, so a maximum near the top of int cannot overflow the counter. A range of
    // 0 to 10 in steps of 4 gives 0, 4 and 8: the maximum appears only if a step lands on it.
    for (qint64 v = minValue(); v <= maxValue(); v += lineStep())
        addItem(int(v));
}

void KXEPullDownMenu::menuActivated(int id)
{
    // The id goes into the union member that belongs to the value type, because the receiver gets
    // the type along with the value.
    KXPRM_VAL v{};
    v.type = DWORD(valueType());
    switch (valueType()) {
    case 1:
        v.value.i8 = static_cast<signed char>(id);
        break;
    case 4:
    case 7:
        v.value.u8 = static_cast<BYTE>(id);
        break;
    case 2:
        v.value.i16 = static_cast<SHORT>(id);
        break;
    case 5:
    case 8:
        v.value.u16 = static_cast<WORD>(id);
        break;
    case 3:
        v.value.i32 = id;
        break;
    case 9:
        v.value.u32 = static_cast<DWORD>(id);
        break;
    default:
        return;
    }
    notifyValueChanged(v);
}

void KXEPullDownMenu::menuAboutToHide()
{
    m_pressed = false;
    m_fixedStatus = 0;
    update();
}

void KXEPullDownMenu::openProperty()
{
    PropertyMap map;
    map.insert(QStringLiteral("width"), {width(), false});
    map.insert(QStringLiteral("height"), {height(), false});
    map.insert(QStringLiteral("baseColor"), {m_baseColor, false});
    map.insert(QStringLiteral("textColor"), {m_textColor, false});
    map.insert(QStringLiteral("font"), {font(), false});
    if (!PropertyDialogRegistry::execMapDialog(kPullDownDialog, this, &map, [this] { emit prepareProperty(); }))
        return;

    QStringList changed;
    // Holds back painting while several setters run, so the control repaints once with all new
    // values. No return may be added before updates are enabled again, or the control would stop
    // repainting.
    setUpdatesEnabled(false);
    if (applySizeEntries(this, map))
        changed << QStringLiteral("size");
    auto take = [&](const char* key) { return takeChangedEntry(map, key, &changed); };
    if (const PropertyValue* e = take("baseColor"))
        setBaseColor(e->value.value<QColor>());
    if (const PropertyValue* e = take("textColor"))
        setTextColor(e->value.value<QColor>());
    if (const PropertyValue* e = take("font"))
        setFont(e->value.value<QFont>());
    setUpdatesEnabled(true);
    if (!changed.isEmpty()) {
        update();
        emit propertiesChanged(changed);
    }
}

// ---- KXEChannelSelectMenu -----------------------------------------------------------------------------

KXEChannelSelectMenu::KXEChannelSelectMenu(QWidget* parent, const char* name) : KXEPullDownMenu(parent, name) {}

void KXEChannelSelectMenu::setNamedAddress(const QString& address)
{
    KXEPullDownMenu::setNamedAddress(address);
    bool ok = false;
    // Empty parts are skipped, so field 1 is the second one: "_1_7_15_7_3_" gives owner 7. If it
    // is not a number, the earlier owner stays.
    const int owner = address.split(QLatin1Char('_'), Qt::SkipEmptyParts).value(1).toInt(&ok);
    if (ok)
        m_ownerId = owner;
}

void KXEChannelSelectMenu::setChannelType(const ChannelType type)
{
    m_channelType = type;
}

void KXEChannelSelectMenu::setChannelLength(const int length)
{
    // Zero must not get in: maxChannel divides by the length, and the loop in setupMenuItem
    // advances by it.
    if (length > 0)
        m_channelLength = length;
}

void KXEChannelSelectMenu::setAppendixElement(const QString& text)
{
    m_appendixElement = text;
}

int KXEChannelSelectMenu::maxChannel() const
{
    const QString& address = namedAddress();
    if (address.isEmpty() || address.count(QLatin1Char('_')) != 6)
        return -1;
    const QStringList fields = address.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    bool ok = false;
    // The field holds the highest 0-based channel, hence the + 1 below. In "_1_7_15_7_3_" the
    // inputs end at 15, which makes 16 channels: groups of 4 fit, groups of 3 give -1.
    const int highest = fields.value(m_channelType == InputChannel ? 2 : 3).toInt(&ok);
    if (!ok || highest < 0)
        return -1;
    const int count = highest + 1;
    return count % m_channelLength == 0 ? count : -1;
}

void KXEChannelSelectMenu::setupMenuItem()
{
    const int count = maxChannel();
    if (count <= 0)
        return;
    makePopup([this](int id) { changeTitle(id); });
    int index = 0;
    for (int first = 1; first <= count; first += m_channelLength, ++index) {
        // Titles count from 1, while the indexes and reported channels count from 0.
        const QString text = m_channelLength == 1 ? QString::number(first)
                                                  : QStringLiteral("%1-%2").arg(first).arg(first + m_channelLength - 1);
        QAction* item = m_popup->addAction(text);
        // The item's index is its identifier.
        item->setData(index);
        item->setCheckable(true);
        item->setChecked(index == m_currentIndex);
    }
    // The new items carry the check at the current index, so the mark has to follow for
    // changeTitle to clear the right one.
    m_markedId = m_currentIndex;
}

void KXEChannelSelectMenu::changeTitle(int id)
{
    if (id == m_markedId || !m_popup)
        return;
    const QList<QAction*> items = m_popup->actions();
    if (id < 0 || id >= items.size())
        return;
    setValueText(items.at(id)->text());
    // The items are in no exclusive action group, so the old check is removed by hand.
    if (m_markedId >= 0 && m_markedId < items.size())
        items.at(m_markedId)->setChecked(false);
    items.at(id)->setChecked(true);
    m_markedId = id;
    m_previousIndex = m_currentIndex;
    m_currentIndex = id;
    update();
    emitAddressChanged();
}

void KXEChannelSelectMenu::emitAddressChanged()
{
    // The first choice has no previous index and is not reported; neither is a call from
    // setAddress, where both indexes are equal.
    if (m_previousIndex < 0 || m_currentIndex < 0 || m_previousIndex == m_currentIndex)
        return;
    QStringList ids{QString::number(m_ownerId)};
    if (!m_appendixElement.isEmpty())
        ids += m_appendixElement.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList pairs;
    // With groups of 2, going from index 1 to index 3 gives "_2_6_" and "_3_7_".
    for (int j = 0; j < m_channelLength; ++j)
        pairs << QStringLiteral("_%1_%2_")
                     .arg(m_previousIndex * m_channelLength + j)
                     .arg(m_currentIndex * m_channelLength + j);
    if (m_channelType == InputChannel)
        emit addressChanged(ids, pairs, {});
    else
        emit addressChanged(ids, {}, pairs);
}

void KXEChannelSelectMenu::setAddress(int inputChannel, int outputChannel)
{
    // Builds the items first, because changeTitle takes the title from them and they must fit the
    // present address and length.
    setupMenuItem();
    const int count = maxChannel();
    if (!m_popup || count < 1)
        return;
    const int channel = m_channelType == InputChannel ? inputChannel : outputChannel;
    // With groups of 4, channel 6 falls in group 1 (4 to 7), titled "5-8". A channel outside all
    // groups changes nothing.
    for (int i = 0; i * m_channelLength < count; ++i) {
        const int first = i * m_channelLength;
        if (first <= channel && channel < first + m_channelLength) {
            // Already the current index: the title and the mark move, and
            // nothing is reported.
            m_currentIndex = i;
            changeTitle(i);
            return;
        }
    }
}
