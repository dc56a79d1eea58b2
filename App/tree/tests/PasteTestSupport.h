#pragma once
// The copy and paste dialogs against the whole document with the real
// databases and memory engine: models authored from the device tests' own
// (two of the series "GRx" with copy components, one "RLQ" model of another
// prefix), the document as the tree hands it to the dialogs with a Translator
// double in place of the real one, and a current-scene record the test sets.

#include "CopyTestSupport.h"
#include "KXInfo.h"
#include "MessageBoxScript.h"

#include <QMap>
#include <QStringList>

namespace PasteModels {
// Series GRx, 20 scenes; copy components with shared and three-part trees.
inline const QString grA = QStringLiteral("PasteGRa");
// Series GRx, the same components.
inline const QString grB = QStringLiteral("PasteGRb");
// Series RLQ, first four characters other than "TestRLQ"'s.
inline const QString rlqOther = QStringLiteral("RLQ8x");
// Series RLQ with copy components, for a copy of everything.
inline const QString rlq = QStringLiteral("TestRLQ4");
} // namespace PasteModels

// The Translator as the paste sees it: the synchronisation request noted and
// answered with requestResult; the address of a target from addresses.
class PasteTranslator final : public IKXTrans {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT Configure(const GUID* command, tagKXSTR* path, int size, void* data) override;
    HRESULT Query(const GUID*, tagKXSTR*, int, void*) override { return E_NOTIMPL; }
    HRESULT Request(const GUID* command, tagKXSTR* path, int size, void* data) override;

    [[nodiscard]] ULONG refs() const { return m_refs.value(); }

    // "<command>|<key>|<path>;<path>..." per request.
    QStringList requests;
    HRESULT requestResult = S_OK;
    // Target path -> IPv4 address, first octet most significant.
    QMap<QString, DWORD> addresses;

private:
    KXRefCount m_refs;
};

// The document's event list with the current scene of listed targets
// answered here (selector 16) and component preset reads failing on
// demand; all else goes to the document.
class SceneOverlay final : public ForwardingEventList {
public:
    using ForwardingEventList::ForwardingEventList;
    HRESULT Get(const GUID* type, tagKXSTR* path, void* out) override;

    // Target path -> current scene number and its flags.
    QMap<QString, QPair<DWORD, DWORD>> currentScenes;
    // Component preset reads fail while set.
    bool failingPresets = false;
};

// The document as the tree holds it: the scene overlay as its event list,
// the Translator double as its Translator.
class PasteHost final : public ForwardingServices {
public:
    PasteHost(IKXClientServices* services, IKXEventList* list, IKXTrans* translator)
        : ForwardingServices(services), m_list(list), m_translator(translator)
    {
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT Get(const GUID* key, tagKXSTR* path, int size, void* data) override;

private:
    IKXEventList* m_list;
    IKXTrans* m_translator;
};

class PasteFixture : public CopyFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    IUnknown* host() { return static_cast<IKXClientServices*>(&*pasteHost); }
    // A device of the model (number n, label "Unit <n>") in state.
    void addUnit(int n, const QString& model, DWORD state = 0);
    void setState(const QString& path, DWORD state);
    // The unit's target path (the device with the null amplifier).
    static QString unit(int n) { return ampOf(deviceId(n)); }
    // The compatibility table of the authored and fixture models.
    static QMap<QString, QStringList> table();

    PasteTranslator trans;
    std::optional<SceneOverlay> scenes;
    std::optional<PasteHost> pasteHost;
};
