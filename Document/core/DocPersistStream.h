#pragma once
// The document's own IPersistStream. The document keeps nothing in it: the
// project file is written and read by the project save and open; this object
// only names the document's class.

#include "DocInner.h"
#include "PersistStreamBase.h"

class DocPersistStream final : public PersistStreamBase<DocInner<IPersistStream>> {
public:
    explicit DocPersistStream(KXDoc* doc);

    // Also warns when the document has detached the object.
    HRESULT GetClassID(CLSID* pClassID) override;
    HRESULT IsDirty() override;
    HRESULT Load(IStream* pStm) override;
    HRESULT Save(IStream* pStm, BOOL fClearDirty) override;
    // E_FAIL, the size set to 0.
    HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) override;
};
