#pragma once
// The address server's dialog: made hidden with the server object's first
// query and shown only on request; its form is built the first time it
// shows, as the program itself never shows it. Hidden or not it holds the
// service's state: the adapter list, the selected adapter and its address,
// mask, hardware address and router, the range and the counter. Its NIC list picks the
// adapter; its address fields correct themselves (AddressFieldEditor) but
// play no part in the range the service hands out. GUI thread.

#include "AddressFieldEditor.h"
#include "AssignState.h"
#include "ComBase.h"
#include "DhcpNet.h"
#include "DhcpService.h"
#include "KXInterfaces.h"
#include "NetworkTables.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class CAutoIPAssignDialog;
}
class QLineEdit;

class CAutoIPAssignDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(CAutoIPAssignDialog)
public:
    // The button codes reported to the callback.
    enum ButtonCode : LONG { Fixed = 0, Reset = 1, Start = 2, Quit = 3 };

    // Reads the tables once to build the adapter list and loads adapter 0
    // (without the form);
    // `counts` keeps the server library loaded while the dialog lives. The
    // service works through `net`; null for the system's (LinuxDhcpNet).
    explicit CAutoIPAssignDialog(KXServerCounts& counts, NetworkTableSource tables = readNetworkTables,
                                 std::unique_ptr<DhcpNet> net = nullptr);
    ~CAutoIPAssignDialog() override;

    [[nodiscard]] AssignState& state() { return m_state; }
    [[nodiscard]] const QList<MibIfRow>& adapters() const { return m_adapters; }
    // Reads the tables again: adapters come and go while the program runs.
    // The selected adapter stays selected at its new position (and is loaded
    // again); one that went leaves nothing selected. A form already made
    // lists the new entries. Starts and stops nothing.
    void refreshAdapters();
    // The selected NIC-list position, -1 for none, and its text.
    [[nodiscard]] int selectedAdapter() const;
    [[nodiscard]] QString selectedAdapterText() const;
    // Selects and loads the adapter at a NIC-list position; other positions
    // are ignored.
    void selectAdapter(int index);
    [[nodiscard]] const AddressFieldEditor& fields() const { return m_fields; }

    // The DHCP service on the selected adapter. Start: S_FALSE while it is
    // under way, its outcome then going to the callback; E_FAIL when it
    // failed at once.
    HRESULT startService();
    void stopService(bool close);
    [[nodiscard]] DhcpService& service() { return *m_service; }

    // Where the buttons report; null for nowhere. Holds its own reference.
    void setCallback(IIPAdrsAssignCallback* callback);

    // Deletes the dialog, at once or, while a button's report runs, once it
    // returned.
    void dispose();

    // Builds the form before the first show.
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls, with the adapters in the NIC list and the fields'
    // texts; once.
    void makeForm();
    // The NIC list's items from the adapter list, and the selection.
    void fillNicList();
    void loadAdapter(int index);
    // The mask the four mask fields show, as the service stores it.
    [[nodiscard]] DWORD fieldMask() const;
    void fieldEdited(int field, const QString& text);
    // Puts the fields' texts, the focus and the selection into the widgets.
    void showFields(int editedField);
    [[nodiscard]] QLineEdit* edit(int field) const;
    [[nodiscard]] int fieldOf(const QObject* widget) const;
    void startClicked();
    void report(LONG code);
    void reportStart(bool started);
    // Calls the callback; it may release the server object, whose disposal
    // of this dialog then waits until the call returned.
    void callBack(const std::function<void(IIPAdrsAssignCallback&)>& call);

    // Null until the dialog first shows.
    std::unique_ptr<Ui::CAutoIPAssignDialog> m_ui;
    KXServerCounts& m_counts;
    NetworkTableSource m_tables;
    QList<MibIfRow> m_adapters;
    // The NIC-list position of the selected adapter, -1 for none.
    int m_selected = -1;
    AssignState m_state;
    AddressFieldEditor m_fields;
    KXComPtr<IIPAdrsAssignCallback> m_callback;
    std::unique_ptr<DhcpNet> m_net;
    std::unique_ptr<DhcpService> m_service;
    // Focus changes the dialog makes itself are not the user's.
    bool m_placingFocus = false;
    bool m_reporting = false;
    bool m_disposed = false;
};
