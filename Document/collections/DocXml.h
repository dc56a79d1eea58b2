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

// What a read does with the elements it has taken into the document. An
// open releases each one as soon as it is taken: the DOM of a large project
// costs far more than what the document builds from it (4,048 devices: some
// 400 MB against 370 MB), and the two need not be alive whole at once.
enum class ReadElements { Keep, Release };

// Takes `element` out of its parent when `elements` says so; a handle still
// held elsewhere keeps the sub-tree alive.
inline void release(const QDomElement& element, ReadElements elements)
{
    if (elements == ReadElements::Release)
        element.parentNode().removeChild(element);
}

} // namespace docxml
