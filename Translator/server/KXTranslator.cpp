/*
 * Passes the document's commands on while the Translator is initialised. The pointer is tested on
 * each call because the owner sets and clears it in Initialize and Uninitialize, and the host can
 * hold this interface across both.
 */
#include "KXTranslator.h"

#include <Trace.h>

KXTranslator::KXTranslator(TranslatorInit* owner) : TranslatorInner(owner)
{
    KXTrace("KXTranslator::KXTranslator() Constructor called - useCount: %u\n", m_refs.value());
}

HRESULT KXTranslator::Configure(const GUID* command, tagKXSTR* path, int size, void* data)
{
    return m_external ? m_external->configure(command, path, size, data) : E_FAIL;
}

HRESULT KXTranslator::Query(const GUID* command, tagKXSTR* path, int size, void* data)
{
    return m_external ? m_external->query(command, path, size, data) : E_FAIL;
}

HRESULT KXTranslator::Request(const GUID* command, tagKXSTR* path, int size, void* data)
{
    return m_external ? m_external->request(command, path, size, data) : E_FAIL;
}
