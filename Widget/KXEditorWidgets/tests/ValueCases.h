#pragma once
// The description lists of the framework's tests, beside the typed values
// (TypedValues.h) that the value arithmetic's tests share.

#include "KXRecords.h"
#include "TypedValues.h"

#include <QStringList>

// A complete description list: type, ends, default, step, value, flags.
inline QStringList prmInfoList(int type, const QString& end1, const QString& end2, const QString& def,
                               const QString& step, const QString& value, unsigned flags = 0, unsigned exFlags = 0)
{
    return {QString::number(type),
            end1,
            end2,
            def,
            step,
            value,
            QStringLiteral("text"),
            QStringLiteral("info7"),
            QStringLiteral("info8"),
            QString::number(flags),
            QString::number(exFlags)};
}
