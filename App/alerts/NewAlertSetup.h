#pragma once
// The alert setup window: per alert group the devices and amplifiers of the
// project on the left, the group's alert list on the right, and the
// transfers of a page from and to the amplifiers through the Translator. The
// main window runs it modally and forwards every document notification to
// it; the results of the transfers come back that way. GUI thread.

#include "AlertSetupCore.h"
#include "FormDialog.h"
#include "GuardedRun.h"
#include "KXInfo.h"
#include "KXInterfaces.h"
#include "ui_NewAlertSetup.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class DialogTimer;
class MyProgressDialog;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace AlertTransfer {
// The kinds of the pending request map.
enum Kind : int { Receive = 0, Send = 1, ChangePassword = 2 };
// The result codes of the three commands.
constexpr DWORD kDone = 0;
constexpr DWORD kFailed = 0x80000000;
constexpr DWORD kAborted = 0x80000001;
constexpr DWORD kPasswordRefused = 0x80000002;
constexpr int kTimeOutMsec = 30000;
// The custom events the window posts itself for the results.
constexpr int kSendEvent = 1036;
constexpr int kReceiveEvent = 1037;
constexpr int kPasswordEvent = 1039;
// The text a password change carries: the current and the new password, each
// with "%" and "/" escaped, joined by "/", so that the Translator splits
// them whatever they hold.
QString passwordChangeText(const QString& current, const QString& next);
} // namespace AlertTransfer

class NewAlertSetup : public FormDialog<Ui_NewAlertSetup> {
    Q_OBJECT
    Q_DISABLE_COPY(NewAlertSetup)
public:
    NewAlertSetup(QWidget* parent = nullptr, const DialogName& name = {}, bool modal = true,
                  Qt::WindowFlags flags = {});
    // The main window's table row: parent and class name.
    NewAlertSetup(QWidget* mainWindow, const char* className);
    ~NewAlertSetup() override;

    // Takes the document and fills the window; ampKey, when given, selects
    // that amplifier and its group. False when an interface, the ID
    // preference, the setup folder or the device list is missing.
    virtual bool setDocument(IUnknown* document, const QString& ampKey);
    // Every document notification; the transfer results are posted to the
    // window and handled from the event loop. Always 0.
    virtual int notify(const GUID* event, tagKXSTR* path, int size, const void* record);
    void documentNotify(const GUID* event, tagKXSTR* path, int size, const void* record)
    {
        (void)notify(event, path, size, record);
    }

    // What the tests hand in: the time-out timer (taken over) and the runner
    // that answers every modal dialog and box the window opens.
    void setTimer(DialogTimer* timer);
    void setModalRunner(ModalRunner runner) { m_runner = std::move(runner); }

    [[nodiscard]] AlertSetupCore& core() { return m_core; }
    // The alert list of the shown group; null while no group is shown.
    [[nodiscard]] QTreeWidget* currentAlertList() const;
    [[nodiscard]] QString currentGroup() const { return m_groups.value(comboBoxDevType->currentIndex()); }
    // The device list row holding the amplifier key; null when none does.
    [[nodiscard]] QTreeWidgetItem* rowOfKey(const QString& ampKey) const;
    // The key's group (empty when unknown) and, when asked, its label
    // "<ID>:<device>[/<number>:<amplifier>]".
    [[nodiscard]] QString resolveKey(const QString& ampKey, QString* label = nullptr) const;
    [[nodiscard]] const QMap<QString, int>& pendingRequests() const { return m_pending; }
    [[nodiscard]] MyProgressDialog* progressDialog() const { return m_progress; }

public slots:
    void reject() override;

protected:
    void customEvent(QEvent* event) override;

private slots:
    void comboBoxDevType_activated(int index);
    void listViewDevice_selectionChanged();
    void listViewAlert_pressed(QTreeWidgetItem* item, int column);
    void pushButtonDownloadList_clicked();
    void pushButtonUploadList_clicked();
    void pushButtonSendPass_clicked();
    void pushButtonImport_clicked();
    void pushButtonExport_clicked();
    void slotTimeOut();

private:
    void init();
    bool loadSetup(const QString& ampKey);
    bool initDeviceList();
    bool readModelAlertInfo(const QString& model, QString& group, QStringList& memoryIds, QString& series);
    unsigned gpiOutputCount(const QString& deviceModel);
    bool initAlertTypes(const QString& wantedGroup, int& wantedIndex);
    [[nodiscard]] QString alertTypeTitle(const QString& group) const;
    void clearDeviceList();
    QString deviceIpText(const QString& deviceKey) const;
    QTreeWidgetItem* addDeviceItem(const tagKXDEV& device, const QString& ampKey);
    void addAmpItem(QTreeWidgetItem* deviceRow, const tagKXAMP& amp, const QString& ampKey);
    QTreeWidgetItem* firstEnabledItem() const;
    [[nodiscard]] QStringList selectedKeys() const;
    void markLoadedRow(const QString& group);

    void createEditors(QTreeWidget* list, unsigned gpiOutputs);
    void deleteEditors();
    void hideEditors();
    void placeEditor(QComboBox* editor, QTreeWidget* list, QTreeWidgetItem* item, int column);
    void chooseInEditor(int column, const QString& text);

    // Transfers.
    void startProgress(const QString& label, int n);
    void updateProgress();
    void finishProgress();
    void startWait(const QString& timeOutMessage);
    void doneWith(const QString& ampKey);
    // The result of a send once every amplifier has answered.
    void reportEnd(int kind);
    bool askMissingPasswords(const QString& group, const QStringList& keys);
    // Asks for a password; false on Cancel or a refused text.
    bool askPassword(const QString& prompt, QString& password);
    bool passwordFits(const QString& password);
    bool askNewPassword();
    bool writeSetupFiles(const QString& group, QTreeWidget* page, const QStringList& keys);
    void writeChannelEnables(const QString& ampKey, const QMap<QString, bool>& enableMap);
    QMap<QString, QStringList> groupByPassword(const QString& group, int kind, const QStringList& keys);
    HRESULT request(const GUID& command, const QString& keyText, const QStringList& ampKeys);
    void onReceiveResult(const QString& ampKey, DWORD result);
    void onSendResult(const QString& ampKey, DWORD result);
    void onPasswordResult(const QString& ampKey, DWORD result);
    void storeReceivedSetup(const QString& ampKey);
    // Names the amplifier in the report of the transfer's end.
    void notDone(const QString& ampKey);
    void resendWithPassword(const QString& ampKey, int kind);
    void clearModifiedOfKey(const QString& ampKey);
    void showDeviceError(const QString& ampKey, const QString& message);
    void showWarning(const QString& text);
    int runModal(QDialog* dialog);
    void forgetPasswords();

    AlertSetupCore m_core;
    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXEventList> m_list;
    KXComPtr<IKXClientServices> m_services;
    KXComPtr<IKXTrans> m_translator;
    // Never logged or shown; cleared when the window closes.
    QString m_newPassword;
    QString m_timeOutMessage;
    QPointer<DialogTimer> m_timer;
    QMap<int, QString> m_groups;
    QMap<QString, std::shared_ptr<KXDevInfo>> m_devices;
    QMap<int, QTreeWidget*> m_pages;
    QComboBox* m_typeEditor = nullptr;
    QComboBox* m_faultEditor = nullptr;
    QComboBox* m_gpiEditor = nullptr;
    QMap<QString, int> m_pending;
    // The transfer in progress that reports its end (a send or a receive,
    // none while -1); the labels of its amplifiers that ended without it.
    int m_report = -1;
    QStringList m_notDone;
    MyProgressDialog* m_progress = nullptr;
    QMap<int, QStringList> m_selections;
    bool m_hexIds = false;
    ModalRunner m_runner;
    // What the models' descriptions gave, read once per model name.
    struct ModelInfo {
        bool ok = false;
        QString group;
        QString series;
        QStringList memoryIds;
        unsigned gpiOutputs = 0;
        bool gpiRead = false;
    };
    QMap<QString, ModelInfo> m_models;
};
