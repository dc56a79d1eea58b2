#include "FolderIndexMap.h"

#include <QSet>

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
