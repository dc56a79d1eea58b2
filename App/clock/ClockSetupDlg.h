#pragma once
// How the devices' clocks are set: whether the computer's clock goes to the
// devices when they are synchronised and once a day, and which daylight-
// saving rule they apply. All of it is the document's 40-byte clock record;
// writing it (Send without the rule, OK with it) makes the Translator send
// the clock to every connected device, whose answers come back as result
// notifications that the main window hands to documentNotify. Changing the
// record needs right 1. GUI thread; the notifications arrive inside the
// document's broadcast and are acted on from the event loop.

#include "KXInterfaces.h"
#include "KXRecords.h"
#include "FormDialog.h"
#include "ui_ClockSetupDlg.h"

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QTimeZone>

class MyProgressDialog;
class QTimer;

class ClockSetupDlg : public FormDialog<Ui_ClockSetupDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(ClockSetupDlg)
public:
    explicit ClockSetupDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                           Qt::WindowFlags flags = {});
    ~ClockSetupDlg() override;

    // False for a null document or one without the event list and client
    // services; otherwise reads the stored record and true.
    virtual bool initialize(IUnknown* document);
    // The main window's preparation and its notification forwarding.
    bool setDocument(IUnknown* document, const QString& argument = QString());
    void documentNotify(const GUID* event, tagKXSTR* path, int size, const void* record);
    // Picks out the results of the clock request; always 0.
    virtual int notify(const GUID* event, tagKXSTR* path, int size, const void* record);

    // The daylight-saving controls from the zone's rule in force (all zeros
    // for a zone without one); init uses the computer's zone.
    void setTimeZoneDefaults(const QTimeZone& zone);

public slots:
    void accept() override;
    virtual void radioButtonDayOfWeek_stateChanged(int state);
    virtual void radioButtonDay_stateChanged(int state);
    virtual void checkBoxSameAsStartTime_toggled(bool on);
    virtual void timeEditStart_valueChanged(const QTime& time);
    virtual void buttonGroupDST_toggled(bool on);
    virtual void timeEditOffset_valueChanged(const QTime& time);
    virtual void checkBoxAutoSendTime_toggled(bool on);
    virtual void pushButtonSend_clicked();
    virtual void notifyResult(const KXRESULT result, const QString key);
    virtual void checkBoxEnableDST_toggled(bool on);

protected:
    virtual bool setupDialog();
    virtual bool readClockSetup();
    virtual bool anyDeviceConnected();
    virtual bool checkDates();
    virtual void getDstRule(BYTE* dst);
    virtual void getWeekRule(BYTE* rule, bool start);
    virtual void getDayRule(BYTE* rule, bool start);
    virtual void init();
    virtual void destroy();
    virtual bool sendClockSetup(bool withDst);
    virtual QString failedDevicesText();
    void customEvent(QEvent* event) override;

protected slots:
    virtual void sysClockTimeout();
    virtual void sendTimeout();

private:
    void showComputerClock();
    // Ends a send: the failure list if any, then nothing is awaited any more.
    void endSend(const QString& failures);
    [[nodiscard]] bool maySetClock();

    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
    QTimer* sysClockTimer = nullptr;
    QTimer* sendTimer = nullptr;
    // A send is in progress exactly while this exists.
    QPointer<MyProgressDialog> m_progress;
    // Result code by device key of the answers of the send in progress.
    QMap<QString, DWORD> m_results;
    // The keys of the devices counted for the send in progress.
    QStringList m_counted;
    bool acceptPending = false;
};
