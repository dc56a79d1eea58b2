#pragma once
// IPersistStream of the Translator: its section of the project file stays
// empty. Loading a project drops every device of the previous one; the next
// network-interface setting finds them again.

#include "TranslatorInner.h"

#include <PersistStreamBase.h>

class TranslatorPersistStream final : public PersistStreamBase<TranslatorInner<IPersistStream>> {
public:
    explicit TranslatorPersistStream(TranslatorInit* owner);

    // S_OK (dirty) while initialised.
    HRESULT IsDirty() override;
    // The stream is not read. E_FAIL while not initialised.
    HRESULT Load(IStream* pStm) override;
    // Writes nothing. E_NOTIMPL while not initialised.
    HRESULT Save(IStream* pStm, BOOL fClearDirty) override;
};
