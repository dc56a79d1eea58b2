#pragma once
// What a memory keeps beside its parameter values and flag words: per
// component the preset name and mask (the mask doubles as the component's lock
// record) and the component's recall-safe switch; per element instance its
// recall-safe mark and its extra bits; and the records the document hands the
// memory for safe keeping. Also the file buffers of these parts, and the
// presets section that carries the components' flag words. Owned by the
// engine; used on the engine's thread only.

#include "KXRecords.h"
#include "MemComponent.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QtEndian>

#include <map>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

// One element instance of a memory.
struct MemInstanceKey {
    DWORD cpt = 0;
    WORD elm = 0;
    WORD x = 0;
    WORD y = 0;
    bool operator<(const MemInstanceKey& o) const
    {
        return std::tie(cpt, elm, x, y) < std::tie(o.cpt, o.elm, o.x, o.y);
    }
};

// The component and its element instance of a parameter address.
MemInstanceKey instanceOf(const KXPRM_ID& id);

// Reads a buffer's little-endian fields straight from its bytes: a stream's
// operators call into its device once per field, and a memory holds tens of
// thousands of values. Like a stream, a read past the end fails, reads zero,
// and leaves every later read failing too. The bytes must outlive it.
class MemReader {
public:
    explicit MemReader(const QByteArray& bytes)
        : m_at(reinterpret_cast<const uchar*>(bytes.constData())), m_end(m_at + bytes.size())
    {
    }

    template <typename T>
    MemReader& operator>>(T& value)
    {
        static_assert(std::is_integral_v<T>, "integer fields only");
        const uchar* bytes = take(sizeof(T));
        value = bytes ? qFromLittleEndian<T>(bytes) : T(0);
        return *this;
    }
    MemReader& operator>>(double& value);
    // n bytes in place, or null (and failing) when fewer remain.
    [[nodiscard]] const uchar* take(qsizetype n)
    {
        if (!m_ok || m_end - m_at < n) {
            m_ok = false;
            return nullptr;
        }
        const uchar* at = m_at;
        m_at += n;
        return at;
    }
    // The next n bytes without reading them, or null when fewer remain; a
    // look never fails the reader.
    [[nodiscard]] const uchar* peek(qsizetype n) const { return m_ok && m_end - m_at >= n ? m_at : nullptr; }
    // Past n bytes that peek(n) showed.
    void skip(qsizetype n) { m_at += n; }
    [[nodiscard]] bool ok() const { return m_ok; }
    [[nodiscard]] bool atEnd() const { return m_at == m_end; }
    [[nodiscard]] qsizetype left() const { return m_end - m_at; }

private:
    const uchar* m_at;
    const uchar* m_end;
    bool m_ok = true;
};

// Texts in buffers are UTF-8 behind a 16-bit length; reading one is false when
// it overruns the data.
constexpr int kMemTextLimit = 0xFFFF;
void writeMemText(QDataStream& out, const QString& text);
[[nodiscard]] bool readMemText(MemReader& in, QString& text);

// A little-endian stream that appends to `bytes`, as every buffer is written.
class MemWriter : public QDataStream {
public:
    explicit MemWriter(QByteArray& bytes);
};

// A value in a buffer: u8 type code, then the text or a double. Reading is
// false when it overruns the data; `isText` tells which half was read.
void writeMemValue(QDataStream& out, const MemParameter& parameter, const MemValue& value);
[[nodiscard]] bool readMemValue(MemReader& in, MemValue& value, bool& isText);
// Every value of a component: u32 count, then per value {u16 elm, x, y, prm;
// u32 index; value} in address order. A number's record takes
// kMemNumberRecordSize bytes.
constexpr qsizetype kMemNumberRecordSize = 4 * 2 + 4 + 1 + 8;
// The most instances of a channel whose records a load of the values walks
// at once (MemComponent::fileChannel): a divisor of 256, so that y's high
// byte is the same across a span.
constexpr WORD kMemFileSpan = 16;
void writeMemValues(QDataStream& out, const MemComponent& component);
// The same bytes appended to `out` in place, with no buffer of their own.
void appendMemValues(QByteArray& out, const MemComponent& component);
// A text as writeMemText writes it, appended to `out` in place.
void appendMemText(QByteArray& out, const QString& text);
void memFileRecords(WORD elm, const MemElement& element, std::vector<MemFileRecord>& out);
[[nodiscard]] inline quint64 memFileTail(quint64 key, quint32 index, DWORD code)
{
    return key >> 40 | quint64(index) << 24 | quint64(code) << 56;
}
// The records of the first `instances` instances of one channel (y from 0
// on, of one x), each with its y and tail, from the records of one instance.
void memFileChannel(const std::vector<MemFileRecord>& records, WORD instances, std::vector<MemFileRecord>& out);
[[nodiscard]] inline quint64 memFileInstanceKey(WORD x, WORD y)
{
    return quint64(x) << 16 | quint64(y) << 32;
}
// The address of the record whose head begins with `key`, in component `cpt`.
[[nodiscard]] inline KXPRM_ID memFileAddress(DWORD cpt, quint64 key, quint32 index)
{
    return KXPRM_ID{WORD(cpt), WORD(key), WORD(key >> 16), WORD(key >> 32), WORD(key >> 48), 0, index};
}
// One record of such a list, its address under component `cpt`; false when
// it overruns the data.
[[nodiscard]] bool readMemValueRecord(MemReader& in, DWORD cpt, KXPRM_ID& id, MemValue& value, bool& isText);

// The bytes a tagKXPRESET carries; E_POINTER for a size without data.
HRESULT presetBytes(const tagKXPRESET& preset, QByteArray& bytes);
// A task-memory copy of `buffer` into `out` (size and data; flag untouched).
HRESULT handOutBuffer(const QByteArray& buffer, tagKXPRESET& out);

class MemStore {
public:
    struct CptState {
        QString presetName;
        DWORD mask = 0; // preset mask and lock mask: two bits per block
        DWORD safe = 0; // non-zero: a recall leaves the whole component alone
    };

    // Everything the presets and blocks sections of a current-values buffer
    // would change, gathered while the buffer is checked.
    struct Load {
        struct Preset {
            DWORD cpt;
            QString presetName;
            DWORD mask;
            std::map<size_t, DWORD> flags; // the component's new flag words by value slot
        };
        std::vector<Preset> presets;
        bool hasBlock = false;
        QByteArray block;
        DWORD blockFlag = 0;
    };

    [[nodiscard]] const CptState* find(DWORD cpt) const;
    // The state of a component, or an empty one for a component the store
    // has not seen yet.
    [[nodiscard]] const CptState& stateOf(DWORD cpt) const;
    CptState& state(DWORD cpt) { return m_cpts[cpt]; }
    void dropComponent(DWORD cpt);

    // Recall-safe marks.
    [[nodiscard]] bool isRecallSafe(const MemInstanceKey& key) const;
    void setElementSafe(const tagKXELM_SAFE& record);
    HRESULT elementSafeList(tagKXELM_SAFES* list) const;
    [[nodiscard]] QByteArray recallSafeBuffer(const MemComponents& components) const;
    HRESULT loadRecallSafe(const QByteArray& buffer, const MemComponents& components);

    // Extra bits.
    [[nodiscard]] QByteArray extraBitsBuffer() const;
    HRESULT loadExtraBits(const QByteArray& buffer, const MemComponents& components);

    // The record forwarded as the memory's block, and the memory's word clock.
    [[nodiscard]] const QByteArray& block() const { return m_block; }
    [[nodiscard]] DWORD blockFlag() const { return m_blockFlag; }
    void setBlock(const QByteArray& bytes, DWORD flag);
    [[nodiscard]] DWORD wordClock() const { return m_wordClock; }
    void setWordClock(DWORD hz) { m_wordClock = hz; }

    // Sections of the current-values buffer. A recall (`recall` true) leaves
    // recall-safe components and instances as they are.
    [[nodiscard]] QByteArray presetsSection(const MemComponents& components) const;
    // With `keepAccess` every flag word keeps the access fields it has.
    [[nodiscard]] bool checkPresetsSection(const QByteArray& section, const MemComponents& components, bool recall,
                                           bool keepAccess, Load& load) const;
    [[nodiscard]] QByteArray blocksSection() const;
    [[nodiscard]] bool checkBlocksSection(const QByteArray& section, Load& load) const;
    void commit(const Load& load, MemComponents& components);

private:
    std::map<DWORD, CptState> m_cpts;
    std::map<MemInstanceKey, DWORD> m_elementSafe; // every mark set, safe or not
    std::map<MemInstanceKey, quint8> m_extraBits;  // non-zero bits only
    QByteArray m_block;
    DWORD m_blockFlag = 0;
    DWORD m_wordClock = 0;
};
