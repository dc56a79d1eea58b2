#pragma once
// The document's own IPersistStream. The document keeps nothing in it: the
// project file is written and read by the project save and open; this object
// only names the document's class.

#include "ComStreams.h"
#include "DocInner.h"

class PersistStream final : public DocInner<IPersistStream> {
public:
    explicit PersistStream(KXDoc* doc);

    HRESULT GetClassID(CLSID* pClassID) override;
    HRESULT IsDirty() override;
    HRESULT Load(IStream* pStm) override;
    HRESULT Save(IStream* pStm, BOOL fClearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) override;
};
