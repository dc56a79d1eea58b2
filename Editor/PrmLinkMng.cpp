#include "PrmLinkMng.h"

CPrmLinkMng::CPrmLinkMng(CKXEditorMngCore* mng) : m_mng(mng) {}

void CPrmLinkMng::showLinkDialog(bool) {}

void CPrmLinkMng::storeDialogGeometry() {}
void CPrmLinkMng::refreshDialog() {}
