/*
 * Gives the document a persist-stream interface that can name its class but neither loads nor
 * saves: GetClassID goes to PersistStreamBase, and the other methods here answer E_FAIL.
 */
#include "DocPersistStream.h"

#include "DocLog.h"
#include "KXInterfaces.h"

namespace {

// The document answers a null argument with E_FAIL, not E_POINTER.
const PersistStreamClass docPersistClass{CLSID_KXDoc, E_FAIL, lcDoc, "Doc/PersistStream", __LINE__};

} // namespace

DocPersistStream::DocPersistStream(KXDoc* doc) : PersistStreamBase(doc, docPersistClass) {}

HRESULT DocPersistStream::GetClassID(CLSID* pClassID)
{
    // A detached object is only warned about; the base class still answers.
    if (!document())
        warnAssertion("pDoc", __LINE__);
    return PersistStreamBase::GetClassID(pClassID);
}

HRESULT DocPersistStream::IsDirty()
{
    return E_FAIL;
}

HRESULT DocPersistStream::Load(IStream*)
{
    return E_FAIL;
}

HRESULT DocPersistStream::Save(IStream*, BOOL)
{
    return E_FAIL;
}

HRESULT DocPersistStream::GetSizeMax(ULARGE_INTEGER* pcbSize)
{
    if (!pcbSize) {
        warnAssertion("pcbSize", __LINE__);
        return E_FAIL;
    }
    // Set before failing, so the caller's variable holds a defined value.
    pcbSize->QuadPart = 0;
    return E_FAIL;
}
