#include "AutoAssigner.h"

#include "AutoAddrLog.h"
#include "AutoIPAssignDialog.h"
#include "XIPAdrsAssign.h"

#include <QApplication>
#include <QtEndian>

#include <cstring>
#include <exception>

KXServerCounts& CAutoAssigner::serverCounts()
{
    static KXServerCounts counts;
    return counts;
}

CAutoAssigner::CAutoAssigner(IUnknown* outer, DialogMaker makeDialog)
    : KXServerObject(outer, serverCounts()), m_assign(new XIPAdrsAssign(this)), m_makeDialog(std::move(makeDialog))
{
    if (!m_makeDialog) {
        m_makeDialog = [] {
            // A dialog needs the creator's widget application.
            return qobject_cast<QApplication*>(QCoreApplication::instance()) ? new CAutoIPAssignDialog(serverCounts())
                                                                             : nullptr;
        };
    }
}

CAutoAssigner::~CAutoAssigner()
{
    if (CAutoIPAssignDialog* dialog = std::exchange(m_dialog, nullptr)) {
        dialog->stopService(false);
        dialog->dispose();
    }
    m_callback.reset();
    // The count is 0 now, so the inner object gives back its own reference.
    std::exchange(m_assign, nullptr)->Release();
}

IIPAdrsAssign* CAutoAssigner::assignInterface() const
{
    return m_assign;
}

HRESULT CAutoAssigner::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!queryIdentity(riid, ppv) && FAILED(m_assign->internalQuery(riid, ppv)))
        return E_NOINTERFACE;
    if (ensureDialog())
        return S_OK;
    // Nothing is handed out when the dialog cannot be made.
    static_cast<IUnknown*>(*ppv)->Release();
    *ppv = nullptr;
    return E_FAIL;
}

bool CAutoAssigner::ensureDialog()
{
    if (m_dialog)
        return true;
    try {
        m_dialog = m_makeDialog();
    } catch (const std::exception& error) {
        qCWarning(lcAutoAddr) << "the address server's dialog cannot be made:" << error.what();
        m_dialog = nullptr;
    }
    if (!m_dialog)
        return false;
    m_dialog->hide();
    m_dialog->setCallback(m_callback.get());
    return true;
}

void CAutoAssigner::setCallback(IUnknown* object)
{
    m_callback.reset();
    if (object)
        object->QueryInterface(IID_IIPAdrsAssignCallback, m_callback.putVoid());
    if (m_dialog)
        m_dialog->setCallback(m_callback.get());
}

// ---- IIPAdrsAssign ---------------------------------------------------------------------------

HRESULT XIPAdrsAssign::SetParams(BYTE a, BYTE b, BYTE c, BYTE d, BYTE endLast)
{
    if (CAutoIPAssignDialog* dialog = m_owner->dialog()) {
        // Network byte order: the first octet is the lowest byte.
        const BYTE start[4] = {a, b, c, d};
        const BYTE end[4] = {a, b, c, endLast};
        std::memcpy(&dialog->state().rangeStart, start, 4);
        std::memcpy(&dialog->state().rangeEnd, end, 4);
    }
    return S_OK;
}

HRESULT XIPAdrsAssign::Start()
{
    CAutoIPAssignDialog* dialog = m_owner->dialog();
    return dialog ? dialog->startService() : E_FAIL;
}

HRESULT XIPAdrsAssign::Stop(BYTE close)
{
    if (CAutoIPAssignDialog* dialog = m_owner->dialog())
        dialog->stopService(close != 0);
    return S_OK;
}

HRESULT XIPAdrsAssign::GetRange(DWORD* ownAddress, DWORD* span, BYTE* hardware)
{
    CAutoIPAssignDialog* dialog = m_owner->dialog();
    if (!dialog)
        return S_OK;
    const AssignState& state = dialog->state();
    if (ownAddress)
        *ownAddress = state.ownAddress;
    if (span) {
        BYTE start[4];
        BYTE end[4];
        std::memcpy(start, &state.rangeStart, 4);
        std::memcpy(end, &state.rangeEnd, 4);
        *span = DWORD(BYTE(end[3] - start[3])) << 24;
    }
    if (hardware)
        std::memcpy(hardware, state.hardware.data(), ipAdapterMacBytes);
    return S_OK;
}

HRESULT XIPAdrsAssign::ShowDialog(BYTE show)
{
    CAutoIPAssignDialog* dialog = m_owner->dialog();
    if (!dialog)
        return S_FALSE;
    dialog->setVisible(show != 0);
    return S_OK;
}

HRESULT XIPAdrsAssign::SetCallback(IUnknown* object)
{
    m_owner->setCallback(object);
    return S_OK;
}

HRESULT XIPAdrsAssign::SelectAdapter(LONG n)
{
    if (CAutoIPAssignDialog* dialog = m_owner->dialog())
        dialog->selectAdapter(int(n));
    return S_OK;
}

HRESULT XIPAdrsAssign::GetAdapterCount(LONG* count)
{
    if (count) {
        CAutoIPAssignDialog* dialog = m_owner->dialog();
        // The count starts every listing: the list is read again for it.
        if (dialog)
            dialog->refreshAdapters();
        *count = dialog ? LONG(dialog->adapters().size()) : 0;
    }
    return S_OK;
}

HRESULT XIPAdrsAssign::GetAdapterInfo(LONG* selected, char16_t* name, DWORD* ip, BYTE* mac, DWORD* netmask)
{
    CAutoIPAssignDialog* dialog = m_owner->dialog();
    if (!name || !selected || !dialog)
        return S_OK;
    *selected = dialog->selectedAdapter();
    // The name goes up to its own length, cut to the 256 characters there is
    // room for, and terminated: never a whole block from a shorter text.
    const QString text = dialog->selectedAdapterText();
    const qsizetype length = qMin(text.size(), qsizetype(ipAdapterNameBytes / 2 - 1));
    std::memcpy(name, text.utf16(), size_t(length) * sizeof(char16_t));
    name[length] = 0;
    if (!ip)
        return S_OK;
    const AssignState& state = dialog->state();
    *ip = qFromBigEndian(state.ownAddress);
    if (!mac)
        return S_OK;
    std::memcpy(mac, state.hardware.data(), ipAdapterMacBytes);
    if (netmask)
        *netmask = state.mask;
    return S_OK;
}

HRESULT XIPAdrsAssign::GetCounter(LONG* count, BYTE reset)
{
    CAutoIPAssignDialog* dialog = m_owner->dialog();
    if (!dialog)
        return S_OK;
    if (count)
        *count = dialog->state().counter;
    if (reset)
        dialog->state().counter = 0;
    return S_OK;
}
