#include "MainDocument.h"

#include "AppPreference.h"
#include "DocQueries.h"
#include "KXInfo.h"

#include <utility>

MainDocument::MainDocument(QWidget* window, const KXComPtr<IKXEventList>& eventList,
                           const KXComPtr<IKXClientServices>& clientServices, Servers servers)
    : m_window(window), m_eventList(eventList), m_clientServices(clientServices), m_servers(std::move(servers))
{
}

IKXTrans* MainDocument::translator() const
{
    return m_servers.translator ? m_servers.translator() : nullptr;
}

IKXEditor* MainDocument::editor() const
{
    return m_servers.editor ? m_servers.editor() : nullptr;
}

IIPAdrsAssign* MainDocument::addressServer() const
{
    return m_servers.addressServer ? m_servers.addressServer() : nullptr;
}

bool MainDocument::readCurrentState(tagKXCUR* info, DWORD selector) const
{
    return info && readCurrent(m_eventList.get(), selector, *info);
}

bool MainDocument::readAppPreference(const GUID& kind, DWORD type, KXPrefInfo& out) const
{
    return ::readAppPreference(m_clientServices.get(), kind, out) && out.record()->value.type == type;
}
