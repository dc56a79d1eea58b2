// The links section of a current-values buffer (docs/memory-engine.md,
// "Links"): written whole, read whole, and committed only when the whole
// buffer passed.

#include "MemLinks.h"

#include <QDataStream>
#include <QIODevice>

#include <set>

namespace {

constexpr DWORD kStoredFlags = KXLinkFlag::Switch0 | KXLinkFlag::Switch2 | KXLinkFlag::Switch4 | KXLinkFlag::On;
static_assert(sizeof(tagKXLINK_ITEM) == 52, "an item is written as its 52 bytes");

void writeText(QDataStream& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8().left(0xFFFF);
    out << quint16(utf8.size());
    out.writeRawData(utf8.constData(), int(utf8.size()));
}

// The 52 bytes as they lie in memory: little-endian fields, GUIDs in their
// usual byte form.
void writeItem(QDataStream& out, const tagKXLINK_ITEM& item)
{
    out.writeRawData(reinterpret_cast<const char*>(&item), int(sizeof item));
}

// The value's own bytes, the rest of its 64-bit slot zero: a value made with
// {} sets only the union's first byte, and the bytes beyond its type's width
// were whatever the memory held before, so that equal links saved unequal
// files.
void writeValue(QDataStream& out, const KXPRM_VAL& value)
{
    int width = 0;
    switch (value.type) {
    case KXPrmType::Int8:
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        width = 1;
        break;
    case KXPrmType::Int16:
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
        width = 2;
        break;
    case KXPrmType::Int32:
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
    case KXPrmType::Float:
        width = 4;
        break;
    case KXPrmType::Double:
        width = 8;
        break;
    default:
        // No number: a range never holds a text, and a text's slot is a pointer.
        break;
    }
    const quint64 mask = width == 8 ? ~quint64(0) : (quint64(1) << (8 * width)) - 1;
    out << quint32(value.type) << quint64(value.value.raw & mask);
}

// Reads with every length checked against what is left, so that a damaged
// count can neither overrun the section nor ask for a huge allocation.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_in(bytes), m_size(bytes.size())
    {
        m_in.setByteOrder(QDataStream::LittleEndian);
    }
    [[nodiscard]] bool ok() const { return !m_bad && m_in.status() == QDataStream::Ok; }
    [[nodiscard]] bool atEnd() const { return m_in.atEnd(); }
    [[nodiscard]] qint64 left() const { return m_size - m_in.device()->pos(); }

    template <class T>
    T number()
    {
        T v{};
        m_in >> v;
        return v;
    }
    QString text()
    {
        const quint16 length = number<quint16>();
        if (!ok() || length > left()) {
            m_bad = true;
            return {};
        }
        QByteArray utf8(length, '\0');
        if (m_in.readRawData(utf8.data(), length) != length)
            m_bad = true;
        return QString::fromUtf8(utf8);
    }
    tagKXLINK_ITEM item()
    {
        tagKXLINK_ITEM item{};
        if (m_in.readRawData(reinterpret_cast<char*>(&item), int(sizeof item)) != int(sizeof item))
            m_bad = true;
        return item;
    }
    KXPRM_VAL value()
    {
        KXPRM_VAL v{};
        v.type = number<quint32>();
        v.value.raw = number<quint64>();
        return v;
    }
    // A count of records of at least `recordSize` bytes each; refused when the
    // section cannot hold that many.
    quint32 count(qint64 recordSize)
    {
        const quint32 n = number<quint32>();
        if (!ok() || qint64(n) * recordSize > left())
            m_bad = true;
        return ok() ? n : 0;
    }
    void fail() { m_bad = true; }

private:
    QDataStream m_in;
    qint64 m_size;
    bool m_bad = false;
};

bool sameItemAddress(const tagKXLINK_ITEM& a, const tagKXLINK_ITEM& b)
{
    return a.prm.cpt == b.prm.cpt && a.prm.elm == b.prm.elm && a.prm.x == b.prm.x && a.prm.y == b.prm.y
           && a.prm.prm == b.prm.prm && a.prm.index == b.prm.index;
}

bool isRangeType(DWORD type)
{
    return type <= KXPrmType::Double && type != KXPrmType::Text;
}

// The smallest a link record can be on file: fixed fields, an empty label,
// the two items, the two range values and the item count.
constexpr qint64 kLinkRecordMinimum = 4 * 6 + 2 + 52 * 2 + 12 * 2 + 4;
constexpr qint64 kCptLinkRecordMinimum = 4 * 4 + 2 + 2 + 4;

} // namespace

QByteArray MemLinks::section() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const auto writeLink = [&out](const MemLink& link) {
        out << quint32(link.id) << quint32(link.cLinkId) << quint32(link.owner) << qint32(link.type)
            << quint32(link.flags);
        writeText(out, link.label);
        out << qint32(link.mode);
        writeItem(out, link.memberItem);
        writeItem(out, link.componentItem);
        writeValue(out, link.rangeMin);
        writeValue(out, link.rangeMax);
        out << quint32(link.items.size());
        for (const tagKXLINK_ITEM& item : link.items)
            writeItem(out, item);
    };
    out << quint32(m_state.links.size() + 1);
    writeLink(m_state.zero);
    for (const auto& [number, link] : m_state.links)
        writeLink(link);
    out << quint32(m_state.cptLinks.size());
    for (const auto& [number, cptLink] : m_state.cptLinks) {
        out << quint32(number) << qint32(cptLink.type) << quint32(cptLink.flags);
        writeText(out, cptLink.label);
        out << qint32(cptLink.mode);
        writeText(out, cptLink.kind);
        out << quint32(cptLink.components.size());
        for (const WORD component : cptLink.components)
            out << quint16(component);
    }
    return bytes;
}

bool MemLinks::checkSection(const QByteArray& bytes, MemLinkState& state) const
{
    state = MemLinkState{};
    Reader in(bytes);
    bool haveZero = false;
    const quint32 linkCount = in.count(kLinkRecordMinimum);
    for (quint32 i = 0; i < linkCount && in.ok(); ++i) {
        MemLink link;
        link.id = in.number<quint32>();
        link.cLinkId = in.number<quint32>();
        link.owner = in.number<quint32>();
        link.type = in.number<qint32>();
        link.flags = in.number<quint32>() & kStoredFlags;
        link.label = in.text();
        link.mode = in.number<qint32>();
        link.memberItem = in.item();
        link.componentItem = in.item();
        link.rangeMin = in.value();
        link.rangeMax = in.value();
        const quint32 itemCount = in.count(qint64(sizeof(tagKXLINK_ITEM)));
        for (quint32 k = 0; k < itemCount && in.ok(); ++k) {
            const tagKXLINK_ITEM item = in.item();
            // An item whose parameter the memory no longer has is left out,
            // as a value is; the same parameter twice is kept once.
            const bool duplicate = std::any_of(link.items.begin(), link.items.end(),
                                               [&item](const tagKXLINK_ITEM& h) { return sameItemAddress(h, item); });
            if (!duplicate && valueAt(item.prm))
                link.items.push_back(item);
        }
        if (!in.ok() || link.id > kLastLinkNumber || !isRangeType(link.rangeMin.type)
            || !isRangeType(link.rangeMax.type) || (link.id == 0 && (haveZero || link.owner != 0))
            || state.links.count(link.id)) {
            in.fail();
            break;
        }
        if (link.id == 0) {
            haveZero = true;
            state.zero = std::move(link);
        } else {
            state.links.emplace(link.id, std::move(link));
        }
    }
    const quint32 cptLinkCount = in.count(kCptLinkRecordMinimum);
    for (quint32 i = 0; i < cptLinkCount && in.ok(); ++i) {
        MemCptLink cptLink;
        const quint32 number = in.number<quint32>();
        cptLink.type = in.number<qint32>();
        cptLink.flags = in.number<quint32>() & kStoredFlags;
        cptLink.label = in.text();
        cptLink.mode = in.number<qint32>();
        cptLink.kind = in.text();
        const quint32 componentCount = in.count(2);
        for (quint32 k = 0; k < componentCount && in.ok(); ++k) {
            const WORD component = in.number<quint16>();
            // Only components the memory still holds under the same kind.
            const auto found = m_components.find(component);
            if (found != m_components.end() && found->second->name() == cptLink.kind
                && std::find(cptLink.components.begin(), cptLink.components.end(), component)
                       == cptLink.components.end())
                cptLink.components.push_back(component);
        }
        if (!in.ok() || number < 1 || number > kLastLinkNumber || state.cptLinks.count(number)) {
            in.fail();
            break;
        }
        state.cptLinks.emplace(number, std::move(cptLink));
    }
    if (!in.ok() || !in.atEnd())
        return false;
    // A link that names a component link the section does not hold is damage;
    // a component link left without components goes with its links, as it
    // does when its last component is removed.
    for (auto it = state.links.begin(); it != state.links.end();) {
        const MemLink& link = it->second;
        if (link.owner != 0) {
            const auto owner = state.cptLinks.find(link.owner);
            if (owner == state.cptLinks.end())
                return false;
            if (owner->second.components.empty()) {
                it = state.links.erase(it);
                continue;
            }
        }
        ++it;
    }
    for (auto it = state.cptLinks.begin(); it != state.cptLinks.end();)
        it = it->second.components.empty() ? state.cptLinks.erase(it) : std::next(it);
    return true;
}
