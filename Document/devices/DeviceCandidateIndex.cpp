#include "DeviceCandidateIndex.h"

#include "Dev.h"

#include <algorithm>

namespace {

constexpr char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// The ASCII lower case of the text; false when a unit goes beyond ASCII.
bool asciiKey(QStringView text, QString& key)
{
    key.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return false;
        key[i] = QChar(asciiLower(c));
    }
    return true;
}

} // namespace

DeviceCandidateIndex::Entry DeviceCandidateIndex::entryOf(const QString& key, const Dev& device)
{
    const tagKXDEV* r = device.record();
    Entry entry;
    entry.device = &device;
    entry.key = key;
    entry.no = r->no;
    // A device without an address matches the empty one.
    const char16_t* mac = r->mac ? r->mac : u"";
    entry.beyondAscii = !asciiKey(QStringView(mac), entry.mac);
    if (entry.beyondAscii)
        entry.mac.clear();
    return entry;
}

void DeviceCandidateIndex::file(const Dev& device, const Entry& entry)
{
    m_byNumber[entry.no].insert(&device);
    if (entry.beyondAscii)
        m_beyondAscii.insert(&device);
    else
        m_byMac[entry.mac].insert(&device);
}

void DeviceCandidateIndex::unfile(const Dev& device, const Entry& entry)
{
    const auto drop = [&device](auto& buckets, const auto& bucket) {
        const auto it = buckets.find(bucket);
        if (it == buckets.end())
            return;
        it->remove(&device);
        if (it->isEmpty())
            buckets.erase(it);
    };
    drop(m_byNumber, entry.no);
    if (entry.beyondAscii)
        m_beyondAscii.remove(&device);
    else
        drop(m_byMac, entry.mac);
}

void DeviceCandidateIndex::add(const QString& key, const Dev& device)
{
    remove(device);
    const Entry entry = entryOf(key, device);
    m_entries.insert(&device, entry);
    file(device, entry);
}

void DeviceCandidateIndex::update(const Dev& device)
{
    const auto it = m_entries.find(&device);
    if (it == m_entries.end())
        return;
    Entry entry = entryOf(it->key, device);
    unfile(device, *it);
    *it = std::move(entry);
    file(device, *it);
}

void DeviceCandidateIndex::remove(const Dev& device)
{
    const auto it = m_entries.find(&device);
    if (it == m_entries.end())
        return;
    unfile(device, *it);
    m_entries.erase(it);
}

bool DeviceCandidateIndex::candidates(WORD number, QStringView mac, QList<const Dev*>& out) const
{
    out.clear();
    QString key;
    if (!asciiKey(mac, key))
        return false;
    QList<const Entry*> found;
    const auto take = [&](const QSet<const Dev*>& devices) {
        for (const Dev* device : devices)
            found.append(&m_entries.find(device).value());
    };
    if (const auto it = m_byNumber.constFind(number); it != m_byNumber.cend())
        take(*it);
    if (const auto it = m_byMac.constFind(key); it != m_byMac.cend())
        take(*it);
    take(m_beyondAscii);
    // The collection's key order, as its scan would return them.
    std::sort(found.begin(), found.end(), [](const Entry* a, const Entry* b) { return a->key < b->key; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    out.reserve(found.size());
    for (const Entry* entry : found)
        out.append(entry->device);
    return true;
}
