#include "FolderIndexMap.h"

#include <QSet>

#include <climits>
#include <cstring>

bool FolderIndexMap::allocateIndex(const QString& key)
{
    if (m_indexes.contains(key))
        return false;
    QSet<int> taken;
    for (int n : std::as_const(m_indexes))
        taken.insert(n);
    int candidate = 1;
    while (taken.contains(candidate))
        ++candidate;
    m_indexes.insert(key, candidate);
    return true;
}

void FolderIndexMap::setIndex(const QString& key, int index)
{
    m_indexes.insert(key, index);
}

int FolderIndexMap::indexOf(const QString& text)
{
    if (text.isEmpty())
        return 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    bool ok = false;
    const qulonglong number = text.toULongLong(&ok);
    return ok && number >= 1 && number <= qulonglong(INT_MAX) ? int(number) : 0;
}

QString FolderIndexMap::badIndexError(const QString& element, const QString& id, const QString& text)
{
    return QStringLiteral("the %1 element \"%2\" has the FIndex \"%3\", which is no folder number (1 to %4)")
        .arg(element, id, text)
        .arg(INT_MAX);
}

void FolderIndexMap::removeIndex(const QString& key)
{
    m_indexes.remove(key);
}

bool FolderIndexMap::writeIndex(const QString& path, void* out) const
{
    const auto it = m_indexes.constFind(path);
    if (it == m_indexes.cend() || !out)
        return false;
    const qint32 number = it.value();
    std::memcpy(out, &number, sizeof number);
    return true;
}
