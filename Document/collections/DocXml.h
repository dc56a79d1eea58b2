#pragma once
// Small helpers the collections share for their sections of the project file.

#include "WinTypes.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

namespace docxml {

// Creates the element in the parent's document and appends it as the last child.
inline QDomElement appendElement(QDomElement& parent, const QString& tagName)
{
    QDomElement child = parent.ownerDocument().createElement(tagName);
    parent.appendChild(child);
    return child;
}

// An unsigned decimal text; 0 when it is no such number.
inline DWORD toDword(const QString& text)
{
    return text.toUInt();
}

// A signed decimal text; texts written as unsigned numbers (up to 2^32 - 1)
// come back with the same 32 bits; 0 for anything else.
inline LONG toLong(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok)
        return value;
    return static_cast<LONG>(text.toUInt());
}

} // namespace docxml
