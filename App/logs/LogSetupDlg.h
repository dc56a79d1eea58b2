#pragma once
// The log setup dialog behind the event log window's "&Log Setup..." button.
// Its first tab edits the project's log setup record (logging on or off, the
// log file folder, automatic deletion after a number of days), which OK
// writes to the document. Its second tab lists the present devices of the
// current area with their present amplifiers and asks the Translator for the
// event logs of the checked ones, which the Translator appends to one CSV
// file; the dialog shows the progress, gives up after 60 seconds without an
// answer and reports the targets without a log and those that failed.
//
// A run counts only the targets of requests the Translator accepted, each
// once, and ends when every one of them has answered; answers for other
// targets and answers outside a run change nothing. A request the Translator
// refuses, or one that cannot be made, is reported as a failure of its
// targets. Changing the setup and fetching logs need right 1, checked when
// OK writes and when a run starts, not only by greying the controls.
//
// The event log window makes it, binds it (setDocument), hands it the output
// file it remembers, runs it and hands it every document notification while
// it exists. GUI thread; results are acted on from the event loop.

#include "DialogFlags.h"
#include "FormDialog.h"
#include "KXInfo.h"
#include "KXInterfaces.h"
#include "MyProgressDialog.h"
#include "ui_LogSetupDlg.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

class DialogTimer;
class QTreeWidgetItem;

class LogSetupDlg : public FormDialog<Ui_LogSetupDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(LogSetupDlg)
public:
    // The event the dialog posts itself with one get-log result.
    static constexpr int GetLogResultEvent = 1041;
    // How long a run waits for its first or next answer.
    static constexpr int watchdogMs = 60000;

    LogSetupDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                Qt::WindowFlags flags = kDialogFrameFlags);
    ~LogSetupDlg() override;

    // Binds the dialog (a reference of its own to the document and its
    // interfaces) and fills both tabs. False for a null document, a missing
    // interface or Translator, or an unreadable preference, log setup,
    // current state or device list: the dialog is then not to be run.
    bool setDocument(IUnknown* document);
    // Shown with the platform's separators; an empty name is ignored.
    void setOutputFileName(const QString& name);
    [[nodiscard]] QString outputFileName() const;
    // The dialog's share of a document notification (get-log results); 0.
    int onDocumentNotify(const GUID* event, LPCWSTR path, int size, const void* record);

    // Replaces the run's watchdog by one the dialog then owns.
    void setWatchdog(DialogTimer* watchdog);
    [[nodiscard]] DialogTimer* watchdog() const { return m_watchdog; }
    // The progress dialog of the run under way; null when idle.
    [[nodiscard]] MyProgressDialog* progressDialog() const { return m_progress.data(); }
    // The targets ("<device>/<amplifier>") still owing an answer.
    [[nodiscard]] const QSet<QString>& pendingTargets() const { return m_pending; }
    // The key of a row of listViewDevice; empty for none.
    [[nodiscard]] QString keyOf(const QTreeWidgetItem* row) const { return m_itemMap.value(row); }

public slots:
    void listViewDevice_pressed(QTreeWidgetItem* item, int column);
    void groupBoxEnable_toggled(bool toggle);
    void spinBoxRecord_valueChanged(int value);
    void checkBoxAutoDelete_toggled(bool toggle);
    void spinBoxDeleteDays_valueChanged(int value);
    void pushButtonBrowseAuto_clicked();
    void pushButtonBrowscGet_clicked();
    void pushButtonGetLog_clicked();
    // Ends the run under way and asks the Translator to abort its get-log
    // sequences. Nothing in the dialog calls it.
    void slotProgressCancel();
    void pushButtonOK_clicked();
    void pushButtonCancel_clicked();
    void checkBoxEnable_toggled(bool on);

protected:
    void customEvent(QEvent* e) override;
    // The folder the user picks starting at start; empty when cancelled.
    [[nodiscard]] virtual QString askFolder(const QString& start);

protected slots:
    void slotGetLogTimeOut();

private:
    struct Target {
        QString key;
        QString text;
    };

    void init();
    void placeEnableCheckBox();
    void resetGetLog();
    bool loadSetup();
    void showLogSetup();
    bool fillDeviceList();
    [[nodiscard]] bool isTargetOnline(const GUID& device, const GUID& amp) const;
    [[nodiscard]] QString idText(unsigned int value) const;
    [[nodiscard]] bool checkOutputFile();
    void startGetLog();
    // Sends the request for one device row; its targets, when it went out.
    bool requestDeviceLog(QTreeWidgetItem* deviceRow, QList<Target>& targets);
    void onGetLogResult(const KXRESULT& result, const QString& deviceKey, const QString& ampKey);
    [[nodiscard]] QString findTargetText(const QString& deviceKey, const QString& ampKey) const;
    void addReportLine(DWORD result, const QString& target);
    void finishGetLog();
    void closeProgress();
    void updateGetLogButton();
    [[nodiscard]] bool anyRowChecked() const;

    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_services;
    KXComPtr<IKXTrans> m_translator;
    KXLogSetup m_setup;
    bool m_hex = false;
    bool m_mayChange = false;
    QHash<const QTreeWidgetItem*, QString> m_itemMap;

    // The run: the targets still owing an answer, how many answered, and
    // the two reports. A run is under way exactly while m_running is set.
    bool m_running = false;
    int m_runNumber = 0;
    QSet<QString> m_pending;
    int m_received = 0;
    bool m_errorFlag = false;
    bool m_noLogFlag = false;
    QString m_errorReport;
    QString m_noLogReport;
    QPointer<MyProgressDialog> m_progress;
    DialogTimer* m_watchdog = nullptr;
};
