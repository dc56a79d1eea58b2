#include "DesignerAddress.h"

#include <QStringList>

bool designerToProgramAddress(const QString& designer, QString& program)
{
    QStringList parts = designer.split(QLatin1Char('/'));
    if (parts.size() != 5)
        return false;
    // The element and the parameter are 16-bit fields of the address.
    for (const int at : {0, 3}) {
        bool numbered = false;
        const uint number = parts.at(at).toUInt(&numbered, 10);
        if (!numbered || number >= 0xFFFF)
            return false;
        parts[at] = QString::number(number + 1);
    }
    program = parts.join(QLatin1Char('/'));
    return true;
}
