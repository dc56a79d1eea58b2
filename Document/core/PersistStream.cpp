/*
 * Answers GetClassID with the document's class and the other stream calls with E_FAIL, so no
 * stream is touched. A null output pointer is logged and fails.
 */
#include "PersistStream.h"

#include "DocLog.h"
#include "KXInterfaces.h"
#include "Trace.h"

namespace {

void assertionWarning(const char* expression, int line)
{
    qCWarning(lcDoc, "ASSERT: \"%s\" in %s (%d)", expression, "Doc/PersistStream", line);
}

} // namespace

PersistStream::PersistStream(KXDoc* doc) : DocInner(doc)
{
    KXTrace("PersistStream::PersistStream() Constructor called - useCount: %u\n", 1u);
}

HRESULT PersistStream::GetClassID(CLSID* pClassID)
{
    // A missing document is only logged: the class is a constant and needs none.
    if (!document())
        assertionWarning("pDoc", __LINE__);
    if (!pClassID) {
        assertionWarning("pClassID", __LINE__);
        return E_FAIL;
    }
    *pClassID = CLSID_KXDoc;
    return S_OK;
}

HRESULT PersistStream::IsDirty()
{
    return E_FAIL;
}

HRESULT PersistStream::Load(IStream*)
{
    return E_FAIL;
}

HRESULT PersistStream::Save(IStream*, BOOL)
{
    return E_FAIL;
}

HRESULT PersistStream::GetSizeMax(ULARGE_INTEGER* pcbSize)
{
    if (!pcbSize) {
        assertionWarning("pcbSize", __LINE__);
        return E_FAIL;
    }
    // Set although the call fails, so the caller's variable holds a defined value.
    pcbSize->QuadPart = 0;
    return E_FAIL;
}
