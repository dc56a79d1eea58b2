// The undoable edits of an editor window beyond insert, move, resize and
// delete: converting controls to another class, copying a property dialog's
// changes to the similar selected controls, the stacking order, and the
// component keys of controls pasted from another window.

#include "WidgetMng.h"

#include "FormBackground.h"

#include "BuriedWidget.h"
#include "Command.h"
#include "CommandHistory.h"
#include "EditorLog.h"
#include "FormSignatures.h"
#include "KXEditorMngCore.h"
#include "MetaDataBase.h"
#include "NamedAddress.h"

#include <QApplication>
#include <QDir>
#include <QMetaMethod>

#include <algorithm>

namespace {

// The signal's answer comes back through the bool pointer. The int tells the slot which question
// is asked: convertWidgets passes 0 and propertiesChanged passes 1.
constexpr const char* kCategorySignature = "widgetCategory(const QWidget*,int,bool*)";
constexpr const char* kSourceSignature = "setSrcWidget(const QWidget*)";

// The window's signal to the control's slot of the same signature, for the
// length of one question; none when the control has no such slot.
class ScopedHookup {
public:
    ScopedHookup(QObject* window, QObject* control, const char* signature)
    {
        const QMetaMethod from = FormSignature::methodOf(window, signature, QMetaMethod::Signal);
        const QMetaMethod to = FormSignature::methodOf(control, signature, QMetaMethod::Slot);
        // If either method is not found, m_connection stays empty. The emit then reaches no slot
        // through this hookup, and a caller's bool keeps the value it started with.
        if (from.isValid() && to.isValid())
            m_connection = QObject::connect(window, from, control, to, Qt::DirectConnection);
    }
    // Disconnecting an empty connection does nothing, so the destructor needs no check for a
    // hookup that was never made.
    ~ScopedHookup() { QObject::disconnect(m_connection); }
    // A copy would share the connection, and whichever object died first would cut it for the
    // other.
    ScopedHookup(const ScopedHookup&) = delete;
    ScopedHookup& operator=(const ScopedHookup&) = delete;

private:
    QMetaObject::Connection m_connection;
};

// The classes of the form that its stacking order does not cover.
bool isUnorderedClass(const char* className)
{
    // Names are compared in full, so a class derived from one of these under its own meta-object
    // name is not matched.
    for (const char* name :
         {"KXEInfoBar", "KXEResizeMarker", "KXELineDragMarker", "KXEBoxDragMarker", "KXERouterResizeMarker",
          "KXETerminalMark", "KXEResizeMarkerGroup", "KXESpinbox", "KXESnapArea", "KXELinkMarker"}) {
        if (qstrcmp(className, name) == 0)
            return true;
    }
    return false;
}

} // namespace

// ---- conversion -------------------------------------------------------------------------------------

void CWidgetMng::convertWidgets(QWidget* source, const QString& choiceText)
{
    if (choiceText.isEmpty() || !source || !m_formWidget)
        return;
    // The text is a comma-separated entry whose second field is the choice: "A,B" gives "B". Each
    // widget looks that field up in its own list, so one choice can lead to different classes.
    const QString choice = choiceText.section(QLatin1Char(','), 1, 1);
    {
        // Only widgets of the source's kind take part.
        ScopedHookup category(this, source, kCategorySignature);
        for (QWidget* widget : selectedWidgets()) {
            if (widget == source)
                continue;
            // Starts as false, so a source without the category slot leaves no other widget
            // selected.
            bool same = false;
            emit widgetCategory(widget, 0, &same);
            if (!same)
                deselectWidget(widget);
        }
    }
    QList<QWidget*> created;
    QList<QWidget*> replaced;
    for (QWidget* widget : selectedWidgets()) {
        QString className;
        // A widget without this property yields an empty list, gets no class name and is skipped
        // unchanged.
        for (const QString& entry : widget->property("convertWidgetList").toStringList()) {
            if (entry.section(QLatin1Char(','), 1, 1) == choice) {
                className = entry.section(QLatin1Char(','), 0, 0);
                break;
            }
        }
        if (className.isEmpty())
            continue;
        QWidget* made = createFormWidget(className, m_formWidget);
        if (!made) {
            // Burying the old widget with nothing in its place would drop the
            // control at the next save.
            qCWarning(lcEditor, "A control cannot be converted to %s: the class is not offered", qPrintable(className));
            continue;
        }
        {
            // The hookup lasts for this one emit. If it stayed connected, a control made earlier
            // in the loop would also be told of the later widgets.
            ScopedHookup takeOver(this, made, kSourceSignature);
            emit setSrcWidget(widget);
        }
        setupWidget(made);
        setupConvertedWidget(made);
        // The two lists are filled together, so the same index in each names a new control and the
        // one it replaces. A widget skipped above must enter neither.
        created.append(made);
        replaced.append(widget);
    }
    // With nothing created there is no command and no modified mark, though the narrowed selection
    // stays.
    if (created.isEmpty())
        return;
    auto* command = new ConvertCommand(tr("Convert Objects"), this, created, replaced);
    m_commandHistory->addCommand(command);
    // The command is run here explicitly after being recorded, unlike the stacking command, whose
    // work is already done when it is added.
    command->execute();
    setModified(true);
    clearSelection();
    for (QWidget* widget : std::as_const(created))
        selectWidget(widget, true);
}

bool CWidgetMng::setupConvertedWidget(QWidget* widget)
{
    setupWidgetProperties(widget);
    const QString address = namedAddressOf(widget);
    // Having no address counts as success, since there is nothing to connect. Otherwise the result
    // is that of the connection.
    return address.isEmpty() ? true : connectValueSignals(address, widget);
}

// ---- property copying -------------------------------------------------------------------------------

void CWidgetMng::propertiesChanged(QStringList names)
{
    // The changed control is taken from the signal's sender. A direct call has no sender and
    // returns without doing anything.
    auto* source = qobject_cast<QWidget*>(sender());
    if (!source)
        return;
    {
        ScopedHookup category(this, source, kCategorySignature);
        for (const QString& name : std::as_const(names)) {
            MetaDataBase::setPropertyChanged(source, name);
            // An absolute picture path is imported before the value is read below, so the similar
            // controls receive the imported path. If the import returns nothing, the absolute path
            // stays and is what gets copied.
            if (name == QLatin1String("pixFilePath")) {
                const QString path = source->property("pixFilePath").toString();
                if (!path.isEmpty() && QDir::isAbsolutePath(path)) {
                    const QString imported = importPicture(path);
                    if (!imported.isEmpty())
                        source->setProperty("pixFilePath", imported);
                }
            }
            const QVariant value = source->property(name.toLatin1().constData());
            for (QWidget* widget : selectedWidgets()) {
                if (widget == source)
                    continue;
                bool same = false;
                emit widgetCategory(widget, 1, &same);
                if (!same)
                    continue;
                widget->setProperty(name.toLatin1().constData(), value);
                MetaDataBase::setPropertyChanged(widget, name);
            }
        }
    }
    setModified(true);
    m_background->refresh();
}

// ---- stacking order ---------------------------------------------------------------------------------

bool CWidgetMng::isOrderable(const QWidget* widget)
{
    // isHidden asks about the widget's own hidden state, so a control does not drop out merely
    // because its form is not on screen.
    if (!widget || isBuriedWidget(widget) || widget->isHidden())
        return false;
    const char* className = widget->metaObject()->className();
    return qstrncmp(className, "KXE", 3) == 0 && !isUnorderedClass(className);
}

// Qt keeps child widgets in stacking order and raise() moves one to the end, so a fresh call is
// needed after each change.
QList<QWidget*> CWidgetMng::orderableWidgets() const
{
    QList<QWidget*> result;
    if (!m_formWidget)
        return result;
    // The form's children in stacking order, the topmost last.
    for (QObject* child : m_formWidget->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && isOrderable(widget))
            result.append(widget);
    }
    return result;
}

// Works only by raising, so each mode builds the list of widgets to lift, lowest first. From A, B,
// C, D: 15 on B gives A, C, D, B; 16 on B gives B, A, C, D; 17 on B lifts B and D, giving A, C, B,
// D; 18 on C lifts B and D, giving the same.
void CWidgetMng::restack(QWidget* widget, int mode)
{
    const QList<QWidget*> order = orderableWidgets();
    const int at = int(order.indexOf(widget));
    if (at < 0)
        return;
    QList<QWidget*> lift;
    switch (mode) {
    case 15:
        lift = {widget};
        break;
    case 16:
        lift = order;
        lift.removeAt(at);
        break;
    case 17:
        lift = {widget};
        // For the topmost widget the index lies past the end and mid() returns an empty list, so
        // the order stays as it is.
        lift += order.mid(at + 2);
        break;
    case 18:
        // The bottom widget has no neighbour below, and at(at - 1) would be out of range.
        if (at == 0)
            return;
        lift = {order.at(at - 1)};
        lift += order.mid(at + 1);
        break;
    default:
        return;
    }
    for (QWidget* w : std::as_const(lift))
        w->raise();
}

void CWidgetMng::changeDisplayOrder(QWidget* widget, int mode)
{
    if (!widget || !m_formWidget)
        return;
    // Override cursors form a stack, so any return added between here and the end must restore
    // this one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<QWidget*> before = orderableWidgets();
    const QList<QWidget*> selected = selectedWidgets();
    // The widget passed in counts only when at most one is selected. With more, the selection
    // alone decides what moves.
    if (selected.size() <= 1) {
        restack(widget, mode);
    } else {
        QList<QWidget*> walk;
        for (QWidget* w : before) {
            if (selected.contains(w))
                walk.append(w);
        }
        // Moving up walks from the bottom and moving down from the top, so
        // that the selected widgets keep their order among themselves.
        if (mode == 16 || mode == 18)
            std::reverse(walk.begin(), walk.end());
        // restack reads the order anew for each widget. With mode 15 and A and B selected out of
        // A, B, C, D, the first call gives B, C, D, A and the second C, D, A, B.
        for (QWidget* w : std::as_const(walk))
            restack(w, mode);
    }
    const QList<QWidget*> after = orderableWidgets();
    m_commandHistory->addCommand(new DisplayOrderCommand(tr("Display Order"), this, after, before));
    setModified(true);
    QApplication::restoreOverrideCursor();
}

// ---- pasted widgets ---------------------------------------------------------------------------------

bool CWidgetMng::remapPastedWidget(const QStringList& sourcePaths, QWidget* widget)
{
    return remapPastedAddresses(sourcePaths, widget);
}

// Each part separated by "/" begins with a key that indexes sourcePaths. If key 2 stands for a
// path this window holds under 7, "_2_5_" becomes "_7_5_". The result is true only when the
// address was rewritten.
bool CWidgetMng::remapPastedAddresses(const QStringList& sourcePaths, QWidget* widget)
{
    const QString address = namedAddressOf(widget);
    if (address.isEmpty())
        return false;
    // Keys are worked out for every part first: one that cannot be mapped
    // leaves the whole address as it came, and no key is added for it.
    const QMap<QString, QString> saved = m_addressMap;
    QStringList parts = address.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    bool changed = false;
    for (QString& part : parts) {
        bool ok = false;
        const int key = part.split(QLatin1Char('_'), Qt::SkipEmptyParts).value(0).toInt(&ok);
        // value() returns an empty string for an index past the end, so an unknown key, a negative
        // one and a non-number all take the failure branch below.
        const QString path = ok && key >= 0 ? sourcePaths.value(key) : QString();
        if (path.isEmpty()) {
            // Earlier parts may already have added keys through keyForPath; putting the saved map
            // back removes them.
            m_addressMap = saved;
            return false;
        }
        const int mapped = keyForPath(path);
        if (mapped != key) {
            part = replaceAddressSection(0, part, QString::number(mapped));
            changed = true;
        }
    }
    if (!changed)
        return false;
    widget->setProperty("namedAddress", parts.join(QLatin1Char('/')));
    MetaDataBase::setPropertyChanged(widget, QStringLiteral("namedAddress"));
    if (m_core)
        m_core->setModified(true);
    return true;
}

int CWidgetMng::keyForPath(const QString& path)
{
    // The map is sorted by key as text, so "10" comes before "2". If two keys held the same path,
    // the first in that order would be returned.
    for (auto it = m_addressMap.constBegin(); it != m_addressMap.constEnd(); ++it) {
        if (it.value() == path)
            return it.key().toInt();
    }
    // A key in use keeps its path.
    const int key = nextFreeKey(m_addressMap);
    m_addressMap.insert(QString::number(key), path);
    return key;
}

// Empty sections are dropped before counting, so index 0 of "_2_5_" is "2". The result is always
// rebuilt with an underscore at both ends, while an index out of range returns the address
// untouched.
QString CWidgetMng::replaceAddressSection(int index, const QString& address, const QString& text)
{
    QStringList parts = address.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (index < 0 || index >= parts.size())
        return address;
    parts[index] = text;
    return QLatin1Char('_') + parts.join(QLatin1Char('_')) + QLatin1Char('_');
}
