/*
 * Implements a button that opens a two-item menu and passes the choice on to matching sibling
 * meters. A press goes through mousePress, which builds the menu once and shows it; the picked
 * action reaches selectedItem, which sets the range control to one of its ends, and valueChange
 * hands the value to the meters. The group ID and widget index select those meters and also form
 * the storage key, so both must be set before setWidgetSettingDir reads the stored choice. The
 * destructor writes the choice back under the same key.
 */
#include "MeterTypeMenu.h"

#include "BaseAlertLamp.h"
#include "WidgetSettingStore.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QLatin1String kClassName("KXEMeterTypeMenu");
const QColor kFace(0x1E, 0x1E, 0x66);
const QColor kText(0x66, 0x99, 0xFF);

} // namespace

KXEMeterTypeMenu::KXEMeterTypeMenu(QWidget* parent, const char* name) : KXERangeControlWidget(parent, name)
{
    setUpdatesEnabled(false);
    // The qualified call is needed because this class overrides setPrmInfo with an empty body; an
    // unqualified call would leave the control without its range.
    CustomRangeControl::setPrmInfo({QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
                                    QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Max"), QString(),
                                    QString(), QStringLiteral("0"), QStringLiteral("0")});
    QFont face(QStringLiteral("Sorvek PJN7 Bold"));
    face.setPointSize(7);
    face.setWeight(QFont::Normal);
    setFont(face);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setUpdatesEnabled(true);
    WidgetSettingStore::instance()->registerClient(this);
}

KXEMeterTypeMenu::~KXEMeterTypeMenu()
{
    // Deleting the menu here takes it out of the child list, so the QObject destructor does not
    // delete it a second time.
    delete m_popup;
    m_popup = nullptr;
    // The store is looked up without creating one, and the value is written before this client
    // unregisters.
    if (WidgetSettingStore* store = WidgetSettingStore::existingInstance())
        store->setValue(kClassName, settingKey(), QString::number(value()));
    WidgetSettingStore::unregisterClient(this);
}

QString KXEMeterTypeMenu::settingKey() const
{
    // Group "3" with index 2 gives "3/2".
    return QStringLiteral("%1/%2").arg(m_groupID).arg(m_widgetIndex);
}

void KXEMeterTypeMenu::setWidgetSettingDir(const QString& folder)
{
    WidgetSettingStore* store = WidgetSettingStore::instance();
    if (store->folder() != folder)
        store->setFolder(folder);
    // An empty or non-numeric entry leaves the current choice as it is.
    const QString stored = store->value(kClassName, settingKey());
    if (stored.isEmpty())
        return;
    bool ok = false;
    const int choice = stored.toInt(&ok);
    if (ok)
        setValue(choice);
}

void KXEMeterTypeMenu::selectedItem(int id)
{
    if (id == 0)
        setValue(minValue());
    else if (id == 1)
        setValue(maxValue());
}

void KXEMeterTypeMenu::hiddenMenu()
{
    // Runs for a pick as well as for a dismissed menu, so the face returns to its unpressed look
    // in both cases.
    m_pressed = false;
    m_fixedStatus = 0;
    update();
}

void KXEMeterTypeMenu::drawControl(QPainter* p)
{
    p->fillRect(rect(), kFace);
    p->setPen(kText);
    p->setFont(indicatorPaintFont(font(), paintResolution()));
    const int shift = m_pressed ? 1 : 0;
    // The face names the current choice.
    const QString text = isAtBottom() ? QStringLiteral("Min") : QStringLiteral("Max");
    // QRect takes its bottom right corner as inclusive, so the text area keeps the widget's size
    // and only moves. At 40 by 20 it spans (1,1) to (40,20), and (2,2) to (41,21) while pressed.
    p->drawText(QRect(QPoint(1 + shift, 1 + shift), QPoint(width() + shift, height() + shift)), Qt::AlignCenter, text);
    drawFrames(p);
}

void KXEMeterTypeMenu::mousePress(QMouseEvent* e)
{
    KXERangeControlWidget::mousePress(e);
    update();
    if (!m_pressed)
        return;
    if (!m_popup) {
        m_popup = new QMenu(this);
        for (int id : {0, 1}) {
            QAction* item = m_popup->addAction(id == 0 ? QStringLiteral("Min") : QStringLiteral("Max"));
            item->setCheckable(true);
            item->setData(id);
        }
        connect(m_popup, &QMenu::triggered, this, [this](QAction* item) { selectedItem(item->data().toInt()); });
        connect(m_popup, &QMenu::aboutToHide, this, &KXEMeterTypeMenu::hiddenMenu);
    }
    const QList<QAction*> items = m_popup->actions();
    // The marks are set anew at each press: the actions are in no exclusive group, so triggering
    // one toggles only its own mark. Positions 0 and 1 match the ids given at creation.
    items.at(0)->setChecked(isAtBottom());
    items.at(1)->setChecked(!isAtBottom());
    // popup() returns at once; the choice arrives later through the triggered signal.
    m_popup->popup(mapToGlobal(QPoint(0, height() + 2)));
}

void KXEMeterTypeMenu::valueChange()
{
    update();
    QWidget* owner = parentWidget();
    if (!owner)
        return;
    // Only direct children of the parent are searched. Meters are reached by class name and
    // property name, so renaming either one would silently cut the link.
    for (QObject* child : owner->children()) {
        if (!child->inherits("KXEMeter"))
            continue;
        const QVariant type = child->property("levelType");
        const QVariant group = child->property("groupID");
        const QVariant index = child->property("widgetIndex");
        if (!type.isValid() || !group.isValid() || !index.isValid())
            continue;
        if (group.toString() == m_groupID && index.toInt() == m_widgetIndex)
            child->setProperty("levelType", value());
    }
}
