#pragma once
// Named addresses: the text by which a control is bound to one parameter,
// decimal numbers between underscores with a leading and a trailing
// underscore, "_a_b_c_d_e_" or "_a_b_c_d_e_f_". Number a is a key of the
// window's address map (a component path), b to e are the parameter's
// indices inside the component, f an optional extra index; -1 stands for a
// missing index. A control bound to several parameters joins their addresses
// with "/".
//
// The functions below only read texts and control properties; they are safe
// on any thread for texts, on the control's thread for controls.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QObject;

// Section i of the address split at "_" with empty sections kept (section 0
// is the text before the first "_"); empty past the end.
[[nodiscard]] QString addressSection(const QString& address, int i);
// Section i as a number: -1 when empty, 0 when it is no number.
[[nodiscard]] int addressNumber(const QString& address, int i);
// Five numbers whose second, third and fourth are -1 (a meter address).
[[nodiscard]] bool isUnindexedAddress(const QString& address);
// The fifth section is present and reads as -1.
[[nodiscard]] bool isRangeAddress(const QString& address);
// The numbers of an address that is exactly "_%d_%d_..._" with `count`
// numbers; false for anything else (blanks, signs in the wrong place, extra
// text).
bool scanAddress(const QString& address, int count, QList<int>* numbers);

// The control's "namedAddress"; empty for null or without the property.
[[nodiscard]] QString namedAddressOf(const QObject* control);
// The control's "namedAddressList" tails, each put behind the component key
// of the control's own address; false when the control has no such property
// or nothing came out.
bool expandAddressList(const QObject* control, QStringList* list);
// The component key of the address (the control's own when the address is
// empty): the first of exactly five numbers, else -1.
[[nodiscard]] int addressKey(const QString& address, const QObject* control);
[[nodiscard]] int parameterTypeOf(const QObject* control);
[[nodiscard]] int widgetIndexOf(const QObject* control);
// The last "/" item of the control's "groupID"; empty without it.
[[nodiscard]] QString groupIdOf(const QObject* control);

// Where a restored window's top-left corner goes: unchanged while it lies on
// the monitor (30 pixels above the top, 30 above the bottom and 100 beyond
// the sides still count), else 30 pixels below the work area's top-left.
[[nodiscard]] QPoint clampToMonitor(const QPoint& point, const QRect& monitor, const QRect& workArea);
// The same with the screen that holds the point, else the primary screen.
[[nodiscard]] QPoint clampToMonitor(const QPoint& point);
