#pragma once
// The dialog that rebuilds the open project from its devices: it takes the
// online devices off line, asks the Translator for the restoration and
// follows one restoration result per target device, with a log line, a
// progress bar and a 60-second watchdog. Only the built-in Administrator may
// start it.
//
// The main window opens it modally once at a time and hands it every document
// notification (notify, which only copies and posts: the work runs later from
// the event loop, never inside the document's call). GUI thread.
//
// What it counts: a take-offline result only for a device it sent the request
// to, once; a restoration result only for a target, once. The watchdog runs
// while the take-offline results are awaited and while the restoration runs,
// and the Restoration button stays disabled in both phases.

#include "KXInterfaces.h"
#include "MyMessageBox.h"
#include "FormDialog.h"
#include "ui_ReconstructFromDeviceDlg.h"

#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QStringList>

class QTimer;

class ReconstructFromDeviceDlg : public FormDialog<Ui_ReconstructFromDeviceDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(ReconstructFromDeviceDlg)
public:
    // The watchdog's interval, restarted by every counted result.
    static constexpr int restoreTimeoutMs = 60000;
    // The take-offline direction of the online-direction request.
    static constexpr const char* takeOfflineKey = "1/0";

    enum class Phase { Idle, TakingOffline, Restoring };

    ReconstructFromDeviceDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                             Qt::WindowFlags flags = {});
    ~ReconstructFromDeviceDlg() override;

    // Takes the document's interfaces and the Translator and checks who may
    // restore what; false (the dialog must not be shown) when an interface
    // cannot be had.
    virtual bool initialize(IUnknown* host);
    // Every document notification while the dialog exists; always 0.
    virtual int notify(const GUID* type, tagKXSTR* path, int size, const void* record);

    // The main window's names for the two above.
    bool setDocument(IUnknown* document, const QString& argument = QString());
    void documentNotify(const GUID* type, tagKXSTR* path, int size, const void* record);

    [[nodiscard]] Phase phase() const { return m_phase; }
    [[nodiscard]] QStringList targetPaths() const { return targets; }
    // The watchdog, so that a test can step it.
    [[nodiscard]] QTimer* watchdog() const { return restoreTimer; }
    // The Close question while a restoration runs; null otherwise.
    [[nodiscard]] MyMessageBox* closeQuestion() const { return cancelBox; }

public slots:
    virtual void pushButtonRestoration_clicked();
    virtual void pushButtonancel_clicked();
    virtual void slotTimeOut();
    void reject() override;

protected:
    void customEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    virtual void init();
    virtual void destroy();
    virtual void resetState();
    virtual void showNoTarget();
    virtual bool loadData();
    virtual void checkTargets();
    virtual bool deviceReady(const QString& device, const QString& amplifier);
    virtual bool deviceOnline(const QString& device, const QString& amplifier);
    virtual QString deviceText(const QString& device, const QString& amplifier);
    virtual void confirmStart();
    virtual bool anyDeviceOnline();
    virtual void takeTargetsOffline();
    virtual void startRestoration();

private:
    // The device state at "<device>/<amplifier>"; false when unreadable.
    bool readState(const QString& device, const QString& amplifier, DWORD& state);
    // Whether the logged-on user is the built-in Administrator; false when
    // the current state cannot be read.
    bool readIsAdministrator(bool& administrator);
    void takeOfflineResult(const QString& path, const KXRESULT& result);
    void restorationItem(const QString& path, const KXRESULT& result);
    void finishRestoration();
    // Back to ready: no phase, counters and texts reset, Restoration enabled.
    void endPhase();
    // Closes an open Close question without effect and lets it go.
    void discardCancelBox();
    void startWatchdog();

    KXComPtr<IUnknown> host;
    KXComPtr<IKXEventList> eventList;
    KXComPtr<IKXClientServices> clientServices;
    KXComPtr<IKXTrans> translator;

    QStringList targets;
    int offlineRequests = 0;
    int offlineResults = 0;
    bool restoring = false;
    int itemsReceived = 0;
    QString errorText;
    QPointer<MyMessageBox> cancelBox;
    QTimer* restoreTimer = nullptr;

    Phase m_phase = Phase::Idle;
    // Devices whose take-offline result is still awaited.
    QSet<QString> m_offlinePending;
    // Targets whose restoration result arrived, and how many of them failed.
    QSet<QString> m_received;
    int m_failed = 0;
};
