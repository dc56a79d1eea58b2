#pragma once
// The address server's creatable object. Its one interface, IIPAdrsAssign, is
// an inner object (XIPAdrsAssign) under the object's identity. The first
// successful query makes the hidden dialog that holds the service's state;
// every operation acts on it. GUI thread of the creator.

#include "ComServerObject.h"
#include "KXInterfaces.h"

#include <functional>

class CAutoIPAssignDialog;
class XIPAdrsAssign;

class CAutoAssigner final : public KXServerObject {
public:
    // Makes the dialog; null or a throw when it cannot be made.
    using DialogMaker = std::function<CAutoIPAssignDialog*()>;

    // `outer`: the controlling unknown when aggregated. Without a maker the
    // dialog reads the system's network tables; it needs a widget application.
    explicit CAutoAssigner(IUnknown* outer, DialogMaker makeDialog = {});
    CAutoAssigner(const CAutoAssigner&) = delete;
    CAutoAssigner& operator=(const CAutoAssigner&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) { return m_outer->QueryInterface(riid, ppv); }
    ULONG AddRef() { return m_outer->AddRef(); }
    ULONG Release() { return m_outer->Release(); }

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // The dialog, null until the first successful query.
    [[nodiscard]] CAutoIPAssignDialog* dialog() const { return m_dialog; }
    // The interface as the object implements it, whether or not a query made
    // the dialog; not counted for the caller.
    [[nodiscard]] IIPAdrsAssign* assignInterface() const;
    [[nodiscard]] IIPAdrsAssignCallback* callback() const { return m_callback.get(); }
    void setCallback(IUnknown* object);

    // Objects alive and server locks, behind DllCanUnloadNow.
    static KXServerCounts& serverCounts();

private:
    ~CAutoAssigner() override;
    // True when the dialog exists or could be made now.
    bool ensureDialog();

    CAutoIPAssignDialog* m_dialog = nullptr;
    XIPAdrsAssign* m_assign = nullptr;
    KXComPtr<IIPAdrsAssignCallback> m_callback;
    DialogMaker m_makeDialog;
};
