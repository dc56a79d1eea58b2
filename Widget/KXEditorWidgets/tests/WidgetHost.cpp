/*
 * Plays the window around a control under test. attach() ties the control's signals to slots that
 * either answer a question through a reference argument or record what the control reported, and
 * ties the host's own broadcasts to the control's slots. All connections are direct, so an answer
 * is in place when the control's emit returns. A test sets the answers first, acts on the control
 * and then reads the records.
 */
#include "WidgetHost.h"

#include "CustomRangeControl.h"

#include <QMetaMethod>

// A signal or slot the control does not have is skipped and does not count as a failure; false
// means that a connection that should work did not. Attach a control once only, since a second
// call would connect everything again and double the reports.
bool WidgetHost::attach(QWidget* control)
{
    // Three signals are named valueChanged and differ only in their arguments, so the full
    // signature decides which slot gets them.
    static const struct {
        const char* signal;
        const char* slot;
    } wiring[] = {
        {SIGNAL(getEditorType(int&)), SLOT(answerEditorType(int&))},
        {SIGNAL(isEditMode(bool&)), SLOT(answerEditMode(bool&))},
        {SIGNAL(valueToStr(QString, KXPRM_VAL, QString&)), SLOT(answerValueText(QString, KXPRM_VAL, QString&))},
        {SIGNAL(valueChanged(QString, QStringList, KXPRM_VAL, int, int)),
         SLOT(takeValue(QString, QStringList, KXPRM_VAL, int, int))},
        {SIGNAL(valueChanged(int, KXPRM_VAL, int, int)), SLOT(takeOffset(int, KXPRM_VAL, int, int))},
        {SIGNAL(operationType(GUID, int&)), SLOT(answerOperationType(GUID, int&))},
        {SIGNAL(propertiesChanged(QStringList)), SLOT(takeProperties(QStringList))},
        {SIGNAL(prepareProperty()), SLOT(takePrepare())},
        {SIGNAL(assignParameter(QString, QString)), SLOT(takeAssignment(QString, QString))},
        {SIGNAL(exitApp()), SLOT(takeExit())},
        {SIGNAL(online(bool)), SLOT(takeOnline(bool))},
        {SIGNAL(openLinkEditor(QString, QString)), SLOT(takeLinkEditor(QString, QString))},
        {SIGNAL(openPanel(QString, int, int, int)), SLOT(takePanel(QString, int, int, int))},
        {SIGNAL(valueChanged(QString, QString)), SLOT(takeTotal(QString, QString))},
    };
    bool ok = true;
    for (const auto& w : wiring) {
        // SIGNAL() prefixes the code digit that connect() expects; the look-up
        // takes only the normalised signature, which connect() makes itself.
        if (control->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(w.signal + 1)) < 0)
            continue;
        // connect() stands before && so that it still runs after an earlier failure.
        ok = connect(control, w.signal, this, w.slot, Qt::DirectConnection) && ok;
    }
    static const struct {
        const char* signal;
        const char* slot;
    } broadcasts[] = {
        {SIGNAL(setCurrentRoleID(DWORD)), SLOT(setCurrentRoleID(DWORD))},
        {SIGNAL(updateParam(int)), SLOT(updateParam(int))},
        {SIGNAL(setOnlineList(QStringList)), SLOT(setOnlineList(QStringList))},
    };
    // The other direction: the signal is the host's own, so here it is the control's slot that may
    // be absent.
    for (const auto& b : broadcasts) {
        if (control->metaObject()->indexOfSlot(QMetaObject::normalizedSignature(b.slot + 1)) < 0)
            continue;
        ok = connect(this, b.signal, control, b.slot, Qt::DirectConnection) && ok;
    }
    return ok;
}

// Reads the i32 member whatever the type of the value, so it suits integer values only; others
// have to be compared as text.
QList<int> WidgetHost::reportedValues() const
{
    QList<int> out;
    for (const Report& r : reports)
        out << int(r.value.value.i32);
    return out;
}

QList<int> WidgetHost::pressStates() const
{
    QList<int> out;
    for (const Report& r : reports)
        out << r.fixed;
    return out;
}

// Counts the questions as well, so a test can see how often the control asked.
void WidgetHost::answerEditorType(int& type)
{
    ++editorTypeQueries;
    type = editorType;
}

void WidgetHost::answerEditMode(bool& mode)
{
    mode = editMode;
}

void WidgetHost::answerValueText(QString, KXPRM_VAL val, QString& text)
{
    // A formatting function, if set, wins over the fixed text.
    text = formatValue ? formatValue(val) : displayText;
}

void WidgetHost::takeValue(QString namedAddress, QStringList idList, KXPRM_VAL val, int prmStatus, int fixedStatus)
{
    // Recorded before the echo, so a report caused by the echo comes after the one that led to it.
    reports.append({namedAddress, idList, val, prmStatus, fixedStatus});
    // sender() is null when the slot is called directly and not through a signal; then there is
    // nobody to echo to.
    if (!echo || !sender())
        return;
    const QString text = CustomRangeControl::prmValToStr(val);
    const QStringList values = {namedAddress, text, text, QString::number(echoFlags), QString::number(echoExFlags)};
    // Called by name, because the sender is known only as a QObject. The control has the new value
    // before its own emit returns.
    QMetaObject::invokeMethod(sender(), "setValueStr", Qt::DirectConnection, Q_ARG(QStringList, values));
}

// With an answer of -1 or a key that is neither of the two, type keeps what the control put in.
void WidgetHost::answerOperationType(GUID key, int& type)
{
    if (key == kFaderOperationType && operationAnswer != -1)
        type = operationAnswer;
    else if (key == kKnobOperationType && knobOperationAnswer != -1)
        type = knobOperationAnswer;
}

void WidgetHost::takeProperties(QStringList names)
{
    // One entry for each signal, so the outer list also tells how many reports came.
    propertyReports.append(names);
}

void WidgetHost::takePrepare()
{
    ++prepareCount;
}

void WidgetHost::takeAssignment(QString component, QString parameter)
{
    assignments.append({component, parameter});
}

void WidgetHost::takeOffset(int linkID, KXPRM_VAL val, int parameterType, int eventStatus)
{
    relativeReports.append({linkID, val, parameterType, eventStatus});
}

void WidgetHost::takeExit()
{
    // All requests go as text into one list, which keeps their order across the different kinds.
    requests.append(QStringLiteral("exitApp()"));
}

void WidgetHost::takeOnline(bool on)
{
    requests.append(QStringLiteral("online(%1)").arg(on ? QLatin1String("true") : QLatin1String("false")));
}

void WidgetHost::takeLinkEditor(QString id, QString sub)
{
    // Both arguments are filled in one pass, so a %2 inside the id is left alone.
    requests.append(QStringLiteral("openLinkEditor(%1,%2)").arg(id, sub));
}

void WidgetHost::takePanel(QString name, int a, int b, int c)
{
    requests.append(QStringLiteral("openPanel(%1,%2,%3,%4)").arg(name).arg(a).arg(b).arg(c));
}

void WidgetHost::takeTotal(QString names, QString value)
{
    requests.append(QStringLiteral("setAll(%1=%2)").arg(names, value));
}
