#pragma once
// The signature tables by which a form control and its editor window are
// connected, in the order the connections are made: control signal to window
// slot, window signal to the control's slot of the same signature, and the
// value signals that bind a control to its named address. The forms are
// loaded at run time and their controls' classes come from the plug-ins, so
// these connections are made by signature and only here.

#include <QList>

class QObject;

struct WidgetHookupRow {
    const char* widgetSide;
    const char* windowSide;
};

[[nodiscard]] const QList<WidgetHookupRow>& widgetToWindowHookups();
[[nodiscard]] const QList<const char*>& windowToWidgetHookups();
[[nodiscard]] const QList<WidgetHookupRow>& valueHookups();

// The snapshot area of a component editor ("KXESnapArea", which a form
// brings) and the editor's snapshots: the area's signals to the snapshots'
// slots, and the snapshots' signals to the area's slots of the same
// signature.
[[nodiscard]] const QList<WidgetHookupRow>& snapAreaHookups();
[[nodiscard]] const QList<const char*>& snapshotsToAreaHookups();
// Makes those of the connections that both ends declare.
void connectSnapArea(QObject* area, QObject* snapshots);
