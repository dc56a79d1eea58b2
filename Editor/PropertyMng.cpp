/*
 * Keeps a plain pointer to the editor manager, without owning it.
 */
#include "PropertyMng.h"

CPropertyMng::CPropertyMng(CKXEditorMngCore* mng) : m_mng(mng) {}
