#include "KXPersistStream.h"

#include "AppDocLog.h"
#include "SafeXml.h"

#include <QByteArray>
#include <QDomDocument>

#include <limits>

HRESULT KXPersistStream::GetClassID(CLSID* pClassID)
{
    return pClassID ? S_OK : E_POINTER;
}

HRESULT KXPersistStream::Load(IStream* pStm)
{
    if (!m_receiver)
        return S_FALSE;
    if (!pStm) {
        m_receiver->rebuildPanels();
        m_receiver->showWindow();
        m_receiver->resetUntitled();
        return S_OK;
    }
    // The section comes from a project file: a size that no byte array can
    // hold is a damaged file, not a reason to run out of memory.
    QByteArray bytes;
    SectionReadFailure failure = SectionReadFailure::None;
    readSectionBytes(pStm, bytes, ULONGLONG(std::numeric_limits<int>::max()), &failure);
    switch (failure) {
    case SectionReadFailure::None:
        break;
    case SectionReadFailure::Stat:
        return S_FALSE;
    case SectionReadFailure::TooLarge:
        qCWarning(lcAppDocument) << "The panel section of the project is too large to read";
        return E_FAIL;
    case SectionReadFailure::Read:
        return E_FAIL;
    }

    QDomDocument layout;
    // A section that does not parse leaves the document empty, which restores
    // nothing: the window keeps its default layout.
    if (!setXmlContent(layout, bytes))
        layout.clear();
    m_receiver->rebuildPanels();
    m_receiver->showWindow();
    m_receiver->restoreLayout(layout);
    return S_OK;
}

HRESULT KXPersistStream::Save(IStream* pStm, BOOL)
{
    if (!pStm)
        return E_POINTER;
    if (!m_receiver)
        return S_FALSE;
    QDomDocument layout;
    m_receiver->writeLayout(layout);
    const QByteArray bytes = layout.toString().toUtf8();
    ULONG written = 0;
    pStm->Write(bytes.constData(), ULONG(bytes.size()), &written);
    return S_OK;
}
