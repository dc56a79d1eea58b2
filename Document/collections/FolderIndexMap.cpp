/*
 * Hands out folder numbers and keeps two maps in step: the number of each key, and how many keys
 * hold each number. The second map and the count of distinct positive numbers let an allocation
 * find the smallest free number without collecting them all.
 */
#include "FolderIndexMap.h"

#include <climits>
#include <cstring>

bool FolderIndexMap::allocateIndex(const QString& key)
{
    if (m_indexes.contains(key))
        return false;
    // Holding 1, 2 and 3, the count and the largest number are both 3, so 4 is next. Holding 1 and
    // 3, the count is 2, and the walk from 1 stops at the free 2.
    int candidate = 1;
    // Numbers handed out without a gap (a search of new devices) end in the
    // count of them: the next one is known without a walk.
    if (m_positive > 0 && m_taken.lastKey() == m_positive) {
        candidate = m_positive + 1;
    } else {
        for (auto it = m_taken.lowerBound(candidate); it != m_taken.cend() && it.key() == candidate; ++it)
            ++candidate;
    }
    insert(key, candidate);
    return true;
}

void FolderIndexMap::setIndex(const QString& key, int index)
{
    // Without this the old number would keep its holder count and never become free again.
    removeIndex(key);
    insert(key, index);
}

void FolderIndexMap::insert(const QString& key, int index)
{
    m_indexes.insert(key, index);
    // Only the first holder of a number raises the count: two keys with number 5 add one.
    if (++m_taken[index] == 1 && index > 0)
        ++m_positive;
}

int FolderIndexMap::indexOf(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // toULongLong alone would also accept a leading space or plus sign.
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
    const auto it = m_indexes.find(key);
    if (it == m_indexes.end())
        return;
    const auto taken = m_taken.find(it.value());
    if (taken != m_taken.end() && --taken.value() == 0) {
        if (taken.key() > 0)
            --m_positive;
        m_taken.erase(taken);
    }
    m_indexes.erase(it);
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
