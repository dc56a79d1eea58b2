/*
 * Turns a component's values, flag words, preset names and recall-safe marks into little-endian
 * buffers, and reads such buffers back into the store. Writing runs from a per-instance record
 * table, whose keys get x and y added, into one block of bytes filled in place. Reading goes
 * through a MemReader that keeps failing after its first overrun, so a check after several fields
 * covers them all. Loading works in two steps: a buffer is parsed into local maps or a Load, and
 * the store changes only once all of it has been accepted. For the presets and blocks sections
 * that means both checks come first and commit() follows with the same components.
 */
#include "MemStore.h"

#include "ComRuntime.h"
#include "MemFile.h"

#include <QIODevice>
#include <QLoggingCategory>
#include <QtEndian>

#include <algorithm>
#include <cstring>

Q_DECLARE_LOGGING_CATEGORY(lcMemEngine)

namespace {

// Sub-sections of the recall-safe payload and of the blocks section.
constexpr quint16 kSafeComponents = 1;
constexpr quint16 kSafeElements = 2;
constexpr quint16 kPresetBlock = 1;
// The five 2-bit access fields of a flag word.
constexpr DWORD kAccessFields = 0x3FF;

// u32 component number and u32 safe flag: 4 + 4 bytes.
constexpr int kSafeComponentSize = 8;
// u32 component, three u16 for elm, x and y, a u16 of zero as padding, then the u32 mark: 4 + 6 +
// 2 + 4 bytes. Writer, size check and read offsets all depend on this layout.
constexpr int kSafeElementSize = 16;
// u32 component, u16 elm, x and y, then one byte of bits: 4 + 6 + 1, with no padding.
constexpr int kExtraBitSize = 11;

// The pointer borrows the array's storage, so it holds only while that array lives unchanged.
const uchar* bytesOf(const QByteArray& b)
{
    return reinterpret_cast<const uchar*>(b.constData());
}

// Element numbers count from 1 while x and y count from 0. With two channels, x may be 0 or 1; elm
// 0 has to be refused before the subtraction below, which would otherwise index at -1.
bool instanceExists(const MemComponents& components, const MemInstanceKey& key)
{
    const MemComponent* component = memComponentAt(components, key.cpt);
    if (!component || key.elm < 1 || key.elm > component->elements().size())
        return false;
    const MemElement& element = component->elements()[key.elm - 1];
    return key.x < element.channels && key.y < element.perChannel;
}

// What a buffer holds of a text, behind its 16-bit length.
QByteArray memTextBytes(const QString& text)
{
    // Writers refuse longer texts before they reach a buffer (kMemTextLimit).
    return text.toUtf8().left(kMemTextLimit);
}

} // namespace

// The parameter number and index are left out, so all values of one element instance share one key
// and with it one recall-safe mark.
MemInstanceKey instanceOf(const KXPRM_ID& id)
{
    return {id.cpt, id.elm, id.x, id.y};
}

// Append mode keeps what the array already holds. The byte order must be set because QDataStream
// starts out big-endian, while the readers here expect little-endian.
MemWriter::MemWriter(QByteArray& bytes) : QDataStream(&bytes, QIODevice::WriteOnly | QIODevice::Append)
{
    setByteOrder(LittleEndian);
}

void writeMemValue(QDataStream& out, const MemParameter& parameter, const MemValue& value)
{
    out << quint8(parameter.code);
    if (parameter.isText())
        writeMemText(out, value.text);
    else
        out << value.number;
}

// Builds the table for one instance with x and y left at zero, one record per parameter index, in
// the order in which the value slots are walked. The caller adds the instance with
// memFileInstanceKey.
void memFileRecords(WORD elm, const MemElement& element, std::vector<MemFileRecord>& out)
{
    out.clear();
    out.reserve(element.valuesPerInstance);
    for (qsizetype p = 0; p < element.parameters.size(); ++p) {
        // Each record keeps the address of this parameter, so the table is usable only as long as
        // the element's parameter list stays where it is.
        const MemParameter& parameter = element.parameters[p];
        // The key packs four 16-bit fields: elm lowest, then x, y and the parameter number, which
        // counts from 1. The second parameter of element 3 gives 0x0002000000000003, and stored
        // little-endian its bytes read elm, x, y, prm in file order.
        const quint64 key = quint64(elm) | quint64(p + 1) << 48;
        const bool usualRange = !parameter.isText() && !parameter.overridden;
        // A parameter may carry its minimum above its maximum; sorting the two here lets users of
        // the record rely on low <= high.
        const double low = std::min(parameter.minimum, parameter.maximum);
        const double high = std::max(parameter.minimum, parameter.maximum);
        const bool isFloat = parameter.code == 10;
        for (DWORD i = 0; i < parameter.count; ++i)
            out.push_back({key, memFileTail(key, i, parameter.code), quint32(i), quint8(parameter.code), usualRange,
                           isFloat, 0, low, high, &parameter});
    }
}

// Repeats one instance's records for y = 0 up to instances - 1, leaving x at zero. With 3 records
// and 16 instances the table holds 48, grouped by instance.
void memFileChannel(const std::vector<MemFileRecord>& records, WORD instances, std::vector<MemFileRecord>& out)
{
    out.clear();
    out.reserve(records.size() * instances);
    for (WORD y = 0; y < instances; ++y) {
        for (MemFileRecord r : records) {
            // Or-ing sets y correctly only because the incoming keys have zero in those bits;
            // records that already carry a y would be mixed up.
            r.key |= memFileInstanceKey(0, y);
            r.y = y;
            // The tail is bytes 5 to 12 of the 13-byte record head, and byte 5 is the high byte of
            // y. It therefore has to be computed again from the new key.
            r.tail = memFileTail(r.key, r.index, r.code);
            out.push_back(r);
        }
    }
}

void appendMemValues(QByteArray& out, const MemComponent& component)
{
    // The same bytes as the stream's own operators give (little-endian, the
    // double as its 64 bits), written in place: a memory holds tens of
    // thousands of values. Slots follow each other in the order the records
    // do, so the walk reads the values straight through; what it needs of an
    // element is in locals and the record table, which the byte stores cannot
    // alias.
    constexpr qsizetype kNumberRecord = kMemNumberRecordSize;
    const qsizetype start = out.size();
    // Sized as if each value were a number, at 21 bytes a record: 100 values reserve 4 + 2100
    // bytes. The writes below are not checked against the end, so valueCount() must equal the
    // number of records the walk visits.
    out.resize(start + qsizetype(4 + component.valueCount() * kNumberRecord));
    uchar* base = reinterpret_cast<uchar*>(out.data());
    uchar* at = base + start;
    qToLittleEndian(quint32(component.valueCount()), at);
    at += 4;
    const double* const numbers = component.numbers();
    const double* value = numbers;
    const QList<MemElement>& elements = component.elements();
    for (qsizetype e = 0; e < elements.size(); ++e) {
        const MemElement& element = elements[e];
        const std::vector<MemFileRecord>& records = component.fileRecords(e);
        const MemFileRecord* const first = records.data();
        const MemFileRecord* const last = first + records.size();
        const WORD channels = element.channels;
        const WORD perChannel = element.perChannel;
        for (WORD x = 0; x < channels; ++x) {
            for (WORD y = 0; y < perChannel; ++y) {
                const quint64 instance = memFileInstanceKey(x, y);
                // Both pointers advance in the loop header, so the `continue` for numbers moves on
                // as well. A text takes up a slot in the number array too, which keeps `value` in
                // step with the records.
                for (const MemFileRecord* r = first; r != last; ++r, ++value) {
                    qToLittleEndian(r->key | instance, at);
                    qToLittleEndian(r->index, at + 8);
                    at[12] = r->code;
                    if (r->code != KXPrmType::Text) {
                        // Copying the double into an integer lets its 64 bits be stored in a fixed
                        // byte order without converting the value.
                        quint64 bits;
                        std::memcpy(&bits, value, sizeof bits);
                        qToLittleEndian(bits, at + 13);
                        at += kNumberRecord;
                        continue;
                    }
                    // A text's record differs in length from a number's: the
                    // buffer is sized again around it.
                    const QString* text = component.textOf(size_t(value - numbers));
                    // A slot with no stored text is written like an empty one, with length 0 and
                    // no bytes.
                    const QByteArray utf8 = memTextBytes(text ? *text : QString());
                    // The position is kept as an offset because resizing may move the array; base
                    // and at are both taken anew afterwards.
                    const qsizetype done = at - base;
                    const qsizetype textRecord = 13 + 2 + utf8.size();
                    // Swaps the 21 bytes reserved for this record for its true length. A text of 5
                    // bytes needs 13 + 2 + 5 = 20, so the buffer shrinks by one; one of 10 bytes
                    // needs 25 and it grows by four.
                    out.resize(out.size() - kNumberRecord + textRecord);
                    base = reinterpret_cast<uchar*>(out.data());
                    at = base + done;
                    qToLittleEndian(quint16(utf8.size()), at + 13);
                    std::memcpy(at + 15, utf8.constData(), size_t(utf8.size()));
                    at += textRecord;
                }
            }
        }
    }
}

void writeMemValues(QDataStream& out, const MemComponent& component)
{
    // Gathered into one block: the stream's device then sees one write per
    // component instead of eight per value.
    QByteArray block;
    appendMemValues(block, component);
    out.writeRawData(block.constData(), int(block.size()));
}

void appendMemText(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = memTextBytes(text);
    uchar length[2];
    // memTextBytes cuts at 0xFFFF bytes, so the length fits 16 bits. The text "Ab" comes out as 02
    // 00 41 62.
    qToLittleEndian(quint16(utf8.size()), length);
    out.append(reinterpret_cast<const char*>(length), sizeof length);
    out.append(utf8);
}

// Reads the 64 bits through the integer operator, so an overrun fails the reader in the same way
// and yields 0.0.
MemReader& MemReader::operator>>(double& value)
{
    quint64 bits = 0;
    *this >> bits;
    std::memcpy(&value, &bits, sizeof value);
    return *this;
}

namespace {

// Fills only one half of `value`; the other keeps what it held. Any code other than Text is read
// as an 8-byte number, so comparing the code with the parameter's own type is up to the caller.
bool readMemValueOfCode(MemReader& in, quint8 code, MemValue& value, bool& isText)
{
    isText = code == KXPrmType::Text;
    if (isText)
        return readMemText(in, value.text);
    in >> value.number;
    return in.ok();
}

} // namespace

// The component number is not part of the record and comes from the caller, narrowed to 16 bits.
// The fixed head is taken in one step, so its fields need a single bounds check.
bool readMemValueRecord(MemReader& in, DWORD cpt, KXPRM_ID& id, MemValue& value, bool& isText)
{
    // elm, x, y, prm (u16), index (u32), then the value's type code.
    const uchar* head = in.take(13);
    if (!head)
        return false;
    id = KXPRM_ID{WORD(cpt),
                  qFromLittleEndian<quint16>(head),
                  qFromLittleEndian<quint16>(head + 2),
                  qFromLittleEndian<quint16>(head + 4),
                  qFromLittleEndian<quint16>(head + 6),
                  0,
                  qFromLittleEndian<quint32>(head + 8)};
    // `id` is already filled in at this point even if the value then overruns, so a caller must go
    // by the result and not by the address.
    return readMemValueOfCode(in, head[12], value, isText);
}

bool readMemValue(MemReader& in, MemValue& value, bool& isText)
{
    quint8 code = 0;
    in >> code;
    // If the code itself was past the end, the reader has already failed and this read returns
    // false too.
    return readMemValueOfCode(in, code, value, isText);
}

// The caller takes over the memory and frees it with CoTaskMemFree. `out` is written only on
// success, so a failed allocation leaves it as it was.
HRESULT handOutBuffer(const QByteArray& buffer, tagKXPRESET& out)
{
    // At least one byte is requested, so an empty buffer is handed out as size 0 with a pointer
    // that is not null.
    auto* data = static_cast<BYTE*>(CoTaskMemAlloc(size_t(std::max<qsizetype>(1, buffer.size()))));
    if (!data)
        return E_OUTOFMEMORY;
    std::memcpy(data, buffer.constData(), size_t(buffer.size()));
    out.size = DWORD(buffer.size());
    out.data = data;
    return S_OK;
}

HRESULT presetBytes(const tagKXPRESET& preset, QByteArray& bytes)
{
    if (preset.size && !preset.data)
        return E_POINTER;
    // This constructor copies the bytes, so the result does not depend on the caller's memory
    // afterwards. Size 0 with a null pointer gives an empty array and S_OK.
    bytes = QByteArray(reinterpret_cast<const char*>(preset.data), qsizetype(preset.size));
    return S_OK;
}

void writeMemText(QDataStream& out, const QString& text)
{
    const QByteArray utf8 = memTextBytes(text);
    out << quint16(utf8.size());
    out.writeRawData(utf8.constData(), int(utf8.size()));
}

bool readMemText(MemReader& in, QString& text)
{
    quint16 length = 0;
    in >> length;
    // For a length of 0 take() returns the current position, not null, so an empty text reads as a
    // success. If the length field overran, the reader has failed and take(0) returns null.
    const uchar* utf8 = in.take(length);
    if (!utf8)
        return false;
    text = QString::fromUtf8(reinterpret_cast<const char*>(utf8), length);
    return true;
}

// Returns null for a component without state. The pointer leads into a std::map node, so adding
// other components leaves it valid, but dropComponent for this one ends it.
const MemStore::CptState* MemStore::find(DWORD cpt) const
{
    const auto found = m_cpts.find(cpt);
    return found == m_cpts.end() ? nullptr : &found->second;
}

const MemStore::CptState& MemStore::stateOf(DWORD cpt) const
{
    // One shared empty state stands in for unknown components, so that asking does not add an
    // entry to the map.
    static const CptState none;
    const CptState* found = find(cpt);
    return found ? *found : none;
}

void MemStore::dropComponent(DWORD cpt)
{
    m_cpts.erase(cpt);
    // Keys sort by component first, and {cpt, 0, 0, 0} is the lowest key a component can have. Its
    // entries therefore form one run from here, and erase() returns the next entry to look at.
    auto it = m_extraBits.lower_bound({cpt, 0, 0, 0});
    while (it != m_extraBits.end() && it->first.cpt == cpt)
        it = m_extraBits.erase(it);
}

// The component's switch wins over the marks of its instances. With it off, an instance counts as
// safe only if a non-zero mark is stored for it.
bool MemStore::isRecallSafe(const MemInstanceKey& key) const
{
    const CptState* s = find(key.cpt);
    if (s && s->safe)
        return true;
    const auto found = m_elementSafe.find(key);
    return found != m_elementSafe.end() && found->second != 0;
}

// A mark of 0 is stored as well, so an instance once set stays in the list and the buffer with its
// cleared mark.
void MemStore::setElementSafe(const tagKXELM_SAFE& record)
{
    m_elementSafe[{record.cpt, record.elm, record.x, record.y}] = record.safe;
}

HRESULT MemStore::elementSafeList(tagKXELM_SAFES* list) const
{
    // Cleared first, so that an empty list and a failed allocation both leave a count of 0 and a
    // null pointer. Otherwise the caller owns the array and frees it with CoTaskMemFree.
    list->count = 0;
    list->items = nullptr;
    if (m_elementSafe.empty())
        return S_OK;
    auto* items = static_cast<tagKXELM_SAFE*>(CoTaskMemAlloc(m_elementSafe.size() * sizeof(tagKXELM_SAFE)));
    if (!items)
        return E_OUTOFMEMORY;
    // Zeroes whatever the loop does not assign, so no stale heap bytes reach the caller.
    std::memset(items, 0, m_elementSafe.size() * sizeof(tagKXELM_SAFE));
    ULONG n = 0;
    for (const auto& [key, safe] : m_elementSafe) {
        tagKXELM_SAFE& r = items[n++];
        r.cpt = key.cpt;
        r.elm = key.elm;
        r.x = key.x;
        r.y = key.y;
        r.safe = safe;
    }
    list->count = n;
    list->items = items;
    return S_OK;
}

QByteArray MemStore::recallSafeBuffer(const MemComponents& components) const
{
    QByteArray cpts;
    MemWriter c(cpts);
    // Each present component gets a record, with 0 where the store holds no state for it.
    for (const auto& entry : components) {
        const CptState* s = find(entry.first);
        c << quint32(entry.first) << quint32(s ? s->safe : 0);
    }
    QByteArray elements;
    MemWriter e(elements);
    for (const auto& [key, safe] : m_elementSafe)
        e << quint32(key.cpt) << quint16(key.elm) << quint16(key.x) << quint16(key.y) << quint16(0) << quint32(safe);
    return MemFile::wrapSections(MemFile::Kind::RecallSafe, {{kSafeComponents, cpts}, {kSafeElements, elements}});
}

HRESULT MemStore::loadRecallSafe(const QByteArray& buffer, const MemComponents& components)
{
    QByteArray payload;
    QList<MemFile::Part> parts;
    QString error;
    if (!MemFile::unwrap(buffer, MemFile::Kind::RecallSafe, payload, error)
        || !MemFile::unpackSections(payload, parts, error)) {
        qCWarning(lcMemEngine).noquote() << "the recall-safe data is refused:" << error;
        return E_INVALIDARG;
    }
    // Parsed into local maps first: a refusal in a later part then leaves the present marks alone.
    std::map<DWORD, DWORD> cptSafe;
    std::map<MemInstanceKey, DWORD> elementSafe;
    // Parts with another tag are passed over. If a component or instance appears twice, its last
    // record counts.
    for (const MemFile::Part& part : parts) {
        const uchar* p = bytesOf(part.bytes);
        if (part.tag == kSafeComponents) {
            if (part.bytes.size() % kSafeComponentSize) {
                qCWarning(lcMemEngine) << "the recall-safe data is refused: a component record is cut short";
                return E_INVALIDARG;
            }
            for (qsizetype at = 0; at < part.bytes.size(); at += kSafeComponentSize)
                cptSafe[qFromLittleEndian<quint32>(p + at)] = qFromLittleEndian<quint32>(p + at + 4);
        } else if (part.tag == kSafeElements) {
            if (part.bytes.size() % kSafeElementSize) {
                qCWarning(lcMemEngine) << "the recall-safe data is refused: an element record is cut short";
                return E_INVALIDARG;
            }
            for (qsizetype at = 0; at < part.bytes.size(); at += kSafeElementSize) {
                const MemInstanceKey key{qFromLittleEndian<quint32>(p + at), qFromLittleEndian<quint16>(p + at + 4),
                                         qFromLittleEndian<quint16>(p + at + 6),
                                         qFromLittleEndian<quint16>(p + at + 8)};
                // The mark sits at offset 12, behind the two padding bytes at 10 and 11.
                elementSafe[key] = qFromLittleEndian<quint32>(p + at + 12);
            }
        }
    }
    // The data is the memory's whole recall-safe state: a component it does
    // not name is not safe. Components the memory no longer has are dropped.
    for (const auto& entry : components) {
        const auto found = cptSafe.find(entry.first);
        const DWORD safe = found == cptSafe.end() ? 0 : found->second;
        // state() creates a missing entry, so it is called only for a non-zero switch or an entry
        // that already exists; the latter must be written with 0 too, to switch it off.
        if (safe || find(entry.first))
            state(entry.first).safe = safe;
    }
    // Replaces the marks as a whole. A buffer without an element section leaves the local map
    // empty and so clears them all.
    m_elementSafe = std::move(elementSafe);
    return S_OK;
}

QByteArray MemStore::extraBitsBuffer() const
{
    QByteArray payload;
    MemWriter out(payload);
    for (const auto& [key, bits] : m_extraBits)
        out << quint32(key.cpt) << quint16(key.elm) << quint16(key.x) << quint16(key.y) << quint8(bits);
    return MemFile::wrap(MemFile::Kind::ExtraBits, payload);
}

HRESULT MemStore::loadExtraBits(const QByteArray& buffer, const MemComponents& components)
{
    QByteArray payload;
    QString error;
    if (!MemFile::unwrap(buffer, MemFile::Kind::ExtraBits, payload, error)) {
        qCWarning(lcMemEngine).noquote() << "the extra bits are refused:" << error;
        return E_INVALIDARG;
    }
    if (payload.size() % kExtraBitSize) {
        qCWarning(lcMemEngine) << "the extra bits are refused: a record is cut short";
        return E_INVALIDARG;
    }
    // Collected apart from m_extraBits, which is replaced only after the whole payload has been
    // walked.
    std::map<MemInstanceKey, quint8> bits;
    const uchar* p = bytesOf(payload);
    for (qsizetype at = 0; at < payload.size(); at += kExtraBitSize) {
        const MemInstanceKey key{qFromLittleEndian<quint32>(p + at), qFromLittleEndian<quint16>(p + at + 4),
                                 qFromLittleEndian<quint16>(p + at + 6), qFromLittleEndian<quint16>(p + at + 8)};
        // An instance the memory no longer has is passed over, so that the
        // file survives a database update.
        if (!instanceExists(components, key))
            continue;
        // The map holds non-zero bits only. A zero record therefore removes what an earlier record
        // for the same instance put in, so that the last one counts.
        if (p[at + 10])
            bits[key] = p[at + 10];
        else
            bits.erase(key);
    }
    m_extraBits = std::move(bits);
    return S_OK;
}

void MemStore::setBlock(const QByteArray& bytes, DWORD flag)
{
    m_block = bytes;
    m_blockFlag = flag;
}

// Writes one block per component: number, component name, preset name, mask, flag count, then a
// 16-byte record for each non-zero flag word. The component name lets the check recognise a number
// that now belongs to something else.
QByteArray MemStore::presetsSection(const MemComponents& components) const
{
    // Written in place, as the values are: a flag word may stand on every
    // value of the memory. Most are zero, so the words are counted first and
    // an instance without any is passed over whole.
    constexpr qsizetype kFlagRecord = 4 * 2 + 4 + 4;
    QByteArray bytes;
    for (const auto& [number, component] : components) {
        const CptState* s = find(number);
        uchar head[4];
        qToLittleEndian(quint32(number), head);
        bytes.append(reinterpret_cast<const char*>(head), sizeof head);
        appendMemText(bytes, component->name());
        appendMemText(bytes, s ? s->presetName : QString());
        const DWORD* const flags = component->flagWords();
        // The count fixes the size of the block, so it must equal the number of non-zero words the
        // walk below finds.
        const auto count = quint32(component->setFlagCount());
        const qsizetype maskAt = bytes.size();
        // The 8 bytes are the mask and the count; three flag words make it 8 + 48 = 56. The write
        // pointer is fetched after this resize because the array may have moved.
        bytes.resize(maskAt + 8 + qsizetype(count) * kFlagRecord);
        auto* base = reinterpret_cast<uchar*>(bytes.data());
        qToLittleEndian(quint32(s ? s->mask : 0), base + maskAt);
        qToLittleEndian(count, base + maskAt + 4);
        // The names, mask and zero count are already written, so a component without flags still
        // carries its preset name and mask.
        if (count == 0)
            continue;
        uchar* at = base + maskAt + 8;
        const QList<MemElement>& elements = component->elements();
        for (qsizetype e = 0; e < elements.size(); ++e) {
            const MemElement& element = elements[e];
            const std::vector<MemFileRecord>& records = component->fileRecords(e);
            // Starts at the element's first value slot; from there the flag words run in the same
            // order as the records.
            const DWORD* flag = flags + element.firstValue;
            for (WORD x = 0; x < element.channels; ++x) {
                for (WORD y = 0; y < element.perChannel; ++y) {
                    const DWORD* const end = flag + records.size();
                    // An instance with no flag set still has to move `flag` past its words, or
                    // later instances would be paired with the wrong ones.
                    if (std::all_of(flag, end, [](DWORD f) { return f == 0; })) {
                        flag = end;
                        continue;
                    }
                    const quint64 instance = memFileInstanceKey(x, y);
                    for (const MemFileRecord& r : records) {
                        // Advances before the zero test, since zero words take a slot as well.
                        const DWORD value = *flag++;
                        if (!value)
                            continue;
                        qToLittleEndian(r.key | instance, at);
                        qToLittleEndian(r.index, at + 8);
                        qToLittleEndian(quint32(value), at + 12);
                        at += kFlagRecord;
                    }
                }
            }
        }
    }
    return bytes;
}

// Parses the section into `load` without changing the store or the components. When it returns
// false, load.presets may already hold earlier components, so such a load must not be committed.
// An empty section is accepted and adds nothing.
bool MemStore::checkPresetsSection(const QByteArray& section, const MemComponents& components, bool recall,
                                   bool keepAccess, Load& load) const
{
    MemReader in(section);
    while (!in.atEnd()) {
        quint32 number = 0;
        QString name;
        Load::Preset preset{};
        quint32 count = 0;
        in >> number;
        if (!readMemText(in, name) || !readMemText(in, preset.presetName))
            return false;
        in >> preset.mask >> count;
        if (!in.ok())
            return false;
        const auto found = components.find(number);
        // Another component under this number now: read past its block.
        const MemComponent* component =
            found != components.end() && found->second->name() == name ? found->second.get() : nullptr;
        const CptState* current = find(number);
        // On a recall a component that is safe as a whole gets no preset entry, so commit leaves
        // its name, mask and flags alone.
        const bool keepAll = recall && current && current->safe;
        // The records are read even when the component is unknown or kept, because the next block
        // starts right behind them.
        for (quint32 i = 0; i < count; ++i) {
            quint16 elm = 0, x = 0, y = 0, prm = 0;
            quint32 index = 0, value = 0;
            in >> elm >> x >> y >> prm >> index >> value;
            if (!in.ok())
                return false;
            const KXPRM_ID id{WORD(number), elm, x, y, prm, 0, index};
            // A negative slot marks an address the component does not have; its word is ignored
            // and the section stays acceptable.
            const long long slot = component ? component->slotIndex(id) : -1;
            // The saved access bits are removed here and the present ones put in below. A saved
            // 0xC05 becomes 0xC00, and with a present word of 0x402 the result is 0xC02.
            if (keepAccess)
                value &= ~kAccessFields;
            // Saved words of a recall-safe instance are skipped, since its present words are
            // copied in afterwards. Zero words are not entered in the map.
            if (value && slot >= 0 && !(recall && isRecallSafe(instanceOf(id))))
                preset.flags[size_t(slot)] = value;
        }
        if (!component || keepAll)
            continue;
        if (recall || keepAccess) {
            // A recall-safe instance keeps its flag words with its values.
            component->forEachFlag([&](const KXPRM_ID& id, size_t slot, DWORD value) {
                // The whole present word is kept for a safe instance. Otherwise only its access
                // bits are merged, and the map supplies a zero first if the buffer had no word for
                // that slot.
                if (recall && isRecallSafe({number, id.elm, id.x, id.y}))
                    preset.flags[slot] = value;
                else if (keepAccess && (value & kAccessFields))
                    preset.flags[slot] |= value & kAccessFields;
            });
        }
        preset.cpt = number;
        load.presets.push_back(std::move(preset));
    }
    return in.ok();
}

QByteArray MemStore::blocksSection() const
{
    QByteArray block;
    MemWriter out(block);
    // The flag word comes first and the block's bytes fill the rest of the part, so the part's own
    // length tells where they end.
    out << quint32(m_blockFlag);
    out.writeRawData(m_block.constData(), int(m_block.size()));
    return MemFile::packSections({{kPresetBlock, block}});
}

bool MemStore::checkBlocksSection(const QByteArray& section, Load& load) const
{
    QList<MemFile::Part> parts;
    QString error;
    if (!MemFile::unpackSections(section, parts, error))
        return false;
    for (const MemFile::Part& part : parts) {
        if (part.tag != kPresetBlock)
            continue;
        // The flag word needs 4 bytes. A part of exactly 4 is valid and stands for an empty block,
        // which commit then stores in place of the present one.
        if (part.bytes.size() < 4)
            return false;
        load.hasBlock = true;
        load.blockFlag = qFromLittleEndian<quint32>(bytesOf(part.bytes));
        load.block = part.bytes.mid(4);
    }
    return true;
}

// Expects a Load for which the checks returned true, and components unchanged since then, because
// the flag words are keyed by value slot.
void MemStore::commit(const Load& load, MemComponents& components)
{
    for (const Load::Preset& preset : load.presets) {
        // Creates the state if there is none yet. The `safe` switch stays as it is, since the
        // presets section does not carry it.
        CptState& s = state(preset.cpt);
        s.presetName = preset.presetName;
        s.mask = preset.mask;
        // Checked against the component when the section was read.
        components.at(preset.cpt)->replaceFlags(preset.flags);
    }
    // Without a block part in the section, the present block and its flag stay.
    if (load.hasBlock)
        setBlock(load.block, load.blockFlag);
}
