#pragma once
// The signature tables by which a form control and its editor window are
// connected, in the order the connections are made: control signal to window
// slot, window signal to the control's slot of the same signature, and the
// value signals that bind a control to its named address.

#include <QList>

struct WidgetHookupRow {
    const char* widgetSide;
    const char* windowSide;
};

[[nodiscard]] const QList<WidgetHookupRow>& widgetToWindowHookups();
[[nodiscard]] const QList<const char*>& windowToWidgetHookups();
[[nodiscard]] const QList<WidgetHookupRow>& valueHookups();
