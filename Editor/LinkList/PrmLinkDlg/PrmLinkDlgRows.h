#pragma once
// What the files of the link window share: the keys its trees file rows
// under, and the names and states it reads from link records. Private to
// the link window's sources.

#include "GuidPath.h"
#include "KXData.h"
#include "KXEListViewItem.h"

#include <QString>
#include <QStringList>

namespace {

const QString kNullGuid = QString::fromLatin1(kxNullGuidText);
const QString kParameterRow = QStringLiteral("Parameter");

QString joinKey(const QStringList& parts)
{
    return parts.join(QLatin1Char('/'));
}

QString number(long long n)
{
    return QString::number(n);
}

// A link or group without a name is named after its number.
QString linkName(const tagKXLINK& link, DWORD number)
{
    const QString name = wideToString(link.label);
    return name.isEmpty() ? QStringLiteral("Link%1").arg(number) : name;
}

// The user counts amplifiers from 0; the record counts them from 1.
QString ampText(const tagKXAMP& amp)
{
    return QStringLiteral("%1:%2").arg(int(amp.no) - 1).arg(wideToString(amp.label));
}

// A link record read from the document holds every property in its low half
// and no change flags, which only a write carries: applied to a row, it
// changes them all.
quint32 readState(DWORD flags)
{
    constexpr quint32 kEveryChange = 0x80000000u | 0x00010000u | 0x00040000u | 0x00100000u;
    return (flags & 0xFFFFu) | kEveryChange;
}

// A restriction that cannot be read yet (-1) limits nothing.
int restrictionBits(int bits)
{
    return bits < 0 ? 0 : bits;
}

template <class Map>
KXEListViewItem* found(const Map& map, const QString& key)
{
    return map.value(key, nullptr);
}

// The row of a key, made by make and entered under the key when the tree
// has none yet.
template <class Map, class Make>
KXEListViewItem* foundOrMade(Map& map, const QString& key, Make&& make)
{
    if (KXEListViewItem* row = found(map, key))
        return row;
    KXEListViewItem* row = make();
    map.insert(key, row);
    return row;
}

} // namespace
