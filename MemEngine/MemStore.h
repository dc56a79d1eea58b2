#pragma once
// What a memory keeps beside its parameter values: per component the preset
// name and mask (the mask doubles as the component's lock record) and the
// component's recall-safe switch; per parameter its flag word; per element
// instance its recall-safe mark and its extra bits; and the records the
// document hands the memory for safe keeping. Also the file buffers of these
// parts. Owned by the engine; used on the engine's thread only.

#include "KXRecords.h"
#include "MemComponent.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

// The two lock bits the lock service copies into a parameter's flag word.
constexpr DWORD kxPrmLockBits = 0x1000 | 0x2000;

// One element instance of a memory.
struct MemInstanceKey {
    DWORD cpt = 0;
    WORD elm = 0;
    WORD x = 0;
    WORD y = 0;
    bool operator<(const MemInstanceKey& o) const { return std::tie(cpt, elm, x, y) < std::tie(o.cpt, o.elm, o.x, o.y); }
};

// One parameter value inside its component.
struct MemFlagKey {
    WORD elm = 0;
    WORD x = 0;
    WORD y = 0;
    WORD prm = 0;
    DWORD index = 0;
    bool operator<(const MemFlagKey& o) const
    {
        return std::tie(elm, x, y, prm, index) < std::tie(o.elm, o.x, o.y, o.prm, o.index);
    }
};

// The component and its element instance of a parameter address.
MemInstanceKey instanceOf(const KXPRM_ID& id);
MemFlagKey flagKeyOf(const KXPRM_ID& id);

// Texts in buffers are UTF-8 behind a 16-bit length; reading one is false when
// it overruns the data.
constexpr int kMemTextLimit = 0xFFFF;
void writeMemText(QDataStream& out, const QString& text);
[[nodiscard]] bool readMemText(QDataStream& in, QString& text);

// The bytes a tagKXPRESET carries; E_POINTER for a size without data.
HRESULT presetBytes(const tagKXPRESET& preset, QByteArray& bytes);

class MemStore {
public:
    struct CptState {
        QString presetName;
        DWORD mask = 0; // preset mask and lock mask: two bits per block
        DWORD safe = 0; // non-zero: a recall leaves the whole component alone
        std::map<MemFlagKey, DWORD> flags; // non-zero flag words only
    };

    // Everything the presets and blocks sections of a current-values buffer
    // would change, gathered while the buffer is checked.
    struct Load {
        struct Preset {
            DWORD cpt;
            QString presetName;
            DWORD mask;
            std::map<MemFlagKey, DWORD> flags;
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

    // Flag words.
    [[nodiscard]] DWORD flags(const KXPRM_ID& id) const;
    // The address must be one of the component's; returns whether it changed.
    bool setFlags(const KXPRM_ID& id, DWORD flags);
    [[nodiscard]] bool isLocked(const KXPRM_ID& id) const { return (flags(id) & kxPrmLockBits) != 0; }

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
    [[nodiscard]] bool checkPresetsSection(const QByteArray& section, const MemComponents& components, bool recall,
                                           Load& load) const;
    [[nodiscard]] QByteArray blocksSection() const;
    [[nodiscard]] bool checkBlocksSection(const QByteArray& section, Load& load) const;
    void commit(const Load& load);

private:
    std::map<DWORD, CptState> m_cpts;
    std::map<MemInstanceKey, DWORD> m_elementSafe; // every mark set, safe or not
    std::map<MemInstanceKey, quint8> m_extraBits; // non-zero bits only
    QByteArray m_block;
    DWORD m_blockFlag = 0;
    DWORD m_wordClock = 0;
};
