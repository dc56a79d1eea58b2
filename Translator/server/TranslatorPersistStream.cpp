/*
 * Supplies the Translator's answers to IPersistStream on top of a shared base, which takes the
 * class identity and its log details from one constant. Load resets the external interface, so its
 * devices go although the stream stays unread.
 */
#include "TranslatorPersistStream.h"

#include <ManagerLog.h>

namespace {

const PersistStreamClass translatorPersistClass{CLSID_TranslatorInit, E_POINTER, lcManager, "Translator/PersistStream",
                                                77};

} // namespace

TranslatorPersistStream::TranslatorPersistStream(TranslatorInit* owner)
    : PersistStreamBase(owner, translatorPersistClass)
{
}

HRESULT TranslatorPersistStream::IsDirty()
{
    return m_external ? S_OK : S_FALSE;
}

HRESULT TranslatorPersistStream::Load(IStream*)
{
    if (!m_external)
        return E_FAIL;
    m_external->reset();
    return S_OK;
}

HRESULT TranslatorPersistStream::Save(IStream* pStm, BOOL)
{
    if (!pStm)
        return E_POINTER;
    return m_external ? S_OK : E_NOTIMPL;
}
