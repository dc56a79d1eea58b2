/*
 * Parses the texts that bind controls to parameters and reads the related properties off the
 * controls. scanAddress() is the strict parser behind addressKey() and isUnindexedAddress(), while
 * addressSection() and addressNumber() pick out single sections without checking the rest.
 */
#include "NamedAddress.h"

#include "WindowPlacement.h"

#include <QObject>
#include <QRegularExpression>
#include <QVariant>

QString addressSection(const QString& address, int i)
{
    return address.section(QLatin1Char('_'), i, i);
}

int addressNumber(const QString& address, int i)
{
    const QString section = addressSection(address, i);
    return section.isEmpty() ? -1 : section.toInt();
}

bool scanAddress(const QString& address, int count, QList<int>* numbers)
{
    static const QRegularExpression number(QStringLiteral("^-?\\d+$"));
    if (!address.startsWith(QLatin1Char('_')) || !address.endsWith(QLatin1Char('_')))
        return false;
    const QStringList parts = address.mid(1, address.size() - 2).split(QLatin1Char('_'));
    if (parts.size() != count)
        return false;
    QList<int> values;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        // toInt() alone would also accept a plus sign or leading blanks, so the pattern is tested
        // as well; a number too large for int fails in toInt().
        if (!ok || !number.match(part).hasMatch())
            return false;
        values.append(value);
    }
    if (numbers)
        *numbers = values;
    return true;
}

bool isUnindexedAddress(const QString& address)
{
    QList<int> n;
    return scanAddress(address, 5, &n) && n[1] == -1 && n[2] == -1 && n[3] == -1;
}

bool isRangeAddress(const QString& address)
{
    // An absent section also reads as -1, so its presence is tested separately: "_3_1_2_0_-1_" is
    // a range address, "_3_1_2_0_" is not.
    return !address.isEmpty() && !addressSection(address, 5).isEmpty() && addressNumber(address, 5) == -1;
}

QString namedAddressOf(const QObject* control)
{
    return control ? control->property("namedAddress").toString() : QString();
}

bool expandAddressList(const QObject* control, QStringList* list)
{
    if (!control)
        return false;
    const QVariant tails = control->property("namedAddressList");
    if (!tails.isValid())
        return false;
    // With key 7 the tail "_0_1_2_3_" becomes "_7_0_1_2_3_". The key is -1 when the control's own
    // address is not five numbers. The first empty item ends the list, so tails after a double
    // comma are not read.
    const int key = addressKey(QString(), control);
    const QString text = tails.toString();
    QStringList result;
    for (int i = 0;; ++i) {
        const QString tail = text.section(QLatin1Char(','), i, i);
        if (tail.isEmpty())
            break;
        result.append(QStringLiteral("_%1%2").arg(key).arg(tail));
    }
    *list = result;
    return !result.isEmpty();
}

int addressKey(const QString& address, const QObject* control)
{
    QString text = address;
    // The control is consulted only for an empty address; a malformed one, or one with six
    // numbers, gives -1 without falling back.
    if (text.isEmpty()) {
        if (!control)
            return -1;
        text = namedAddressOf(control);
        if (text.isEmpty())
            return -1;
    }
    QList<int> n;
    return scanAddress(text, 5, &n) ? n[0] : -1;
}

int parameterTypeOf(const QObject* control)
{
    return control ? control->property("parameterType").toInt() : 0;
}

int widgetIndexOf(const QObject* control)
{
    return control ? control->property("widgetIndex").toInt() : 0;
}

QString groupIdOf(const QObject* control)
{
    if (!control)
        return QString();
    return control->property("groupID").toString().section(QLatin1Char('/'), -1);
}

QPoint clampToMonitor(const QPoint& point, const QRect& monitor, const QRect& workArea)
{
    return WindowPlacement::fitToScreen(point, monitor, workArea);
}

QPoint clampToMonitor(const QPoint& point)
{
    return WindowPlacement::fitToScreen(point);
}
