#pragma once
// What the main window's collaborators share and none of them owns: the
// window that parents their boxes and dialogs, the document's interfaces the
// window holds (null until the program's window connected them), the servers
// the window connected, asked of it at each use, and the reads of the
// document they all make. GUI thread.

#include "KXInterfaces.h"

#include <functional>

class KXPrefInfo;
class QWidget;
struct tagKXCUR;

class MainDocument {
public:
    // The window's answers; each may give null.
    struct Servers {
        std::function<IKXTrans*()> translator;
        std::function<IKXEditor*()> editor;
        std::function<IIPAdrsAssign*()> addressServer;
    };

    MainDocument(QWidget* window, const KXComPtr<IKXEventList>& eventList,
                 const KXComPtr<IKXClientServices>& clientServices, Servers servers);

    [[nodiscard]] QWidget* window() const { return m_window; }
    [[nodiscard]] const KXComPtr<IKXEventList>& eventList() const { return m_eventList; }
    [[nodiscard]] const KXComPtr<IKXClientServices>& clientServices() const { return m_clientServices; }
    [[nodiscard]] IKXTrans* translator() const;
    [[nodiscard]] IKXEditor* editor() const;
    [[nodiscard]] IIPAdrsAssign* addressServer() const;

    // The parts of the current-state record the selector names.
    bool readCurrentState(tagKXCUR* info, DWORD selector) const;
    // One application preference of the given value type.
    bool readAppPreference(const GUID& kind, DWORD type, KXPrefInfo& out) const;

private:
    QWidget* m_window;
    const KXComPtr<IKXEventList>& m_eventList;
    const KXComPtr<IKXClientServices>& m_clientServices;
    Servers m_servers;
};
