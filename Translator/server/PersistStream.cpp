/*
 * Answers the host's persistence calls from one fact, whether an external interface is set, and
 * moves no bytes to or from the stream. Loading resets the external interface instead.
 */
#include "PersistStream.h"

#include <ManagerLog.h>
#include <Trace.h>

PersistStream::PersistStream(TranslatorInit *owner) : TranslatorInner(owner)
{
    KXTrace("PersistStream::PersistStream() Constructor called - useCount: %u\n", m_refs.value());
}

HRESULT PersistStream::GetClassID(CLSID *pClassID)
{
    if (!pClassID) {
        qCWarning(lcManager, "ASSERT: \"%s\" in %s (%d)", "pClassID", "Translator/PersistStream", 77);
        return E_POINTER;
    }
    *pClassID = CLSID_TranslatorInit;
    return S_OK;
}

HRESULT PersistStream::IsDirty()
{
    // In IPersistStream S_OK means changed and S_FALSE unchanged, so S_FALSE is no failure here.
    return m_external ? S_OK : S_FALSE;
}

HRESULT PersistStream::Load(IStream *)
{
    if (!m_external)
        return E_FAIL;
    m_external->reset();
    return S_OK;
}

HRESULT PersistStream::Save(IStream *pStm, BOOL)
{
    if (!pStm)
        return E_POINTER;
    return m_external ? S_OK : E_NOTIMPL;
}

HRESULT PersistStream::GetSizeMax(ULARGE_INTEGER *)
{
    return S_OK;
}
