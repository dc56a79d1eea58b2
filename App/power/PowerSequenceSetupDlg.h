#pragma once
// The power-on sequence setup dialog: the devices and amplifiers of the
// current area, arranged into numbered power lines, each entry with a
// power-on delay. Its layout is the form PowerSequenceSetupDlg.ui.
//
// The lines live in the dialog only: the main window hands in the line
// numbers it remembered (initialize) and takes them back after the modal run
// (lineNumbers); a device keeps its own line number and delay as device
// parameters. An entry is known by its device path, the device's GUID text
// and the amplifier's joined by "/" (the null GUID text for the device
// itself), which is also the document path of its records.
//
// Every way of closing (Close, Escape, the title bar) asks first while an
// entry shows the edit mark, and every change of a line's entries sets the
// mark, so that no edit is lost without a question.
//
// "Data Transfer" reads each device's line number and power-on delay
// (requestPrm) or writes them (sendPrm) straight through the Translator; the
// answers come back as document notifications, which notify copies and posts
// to the dialog, so that they are handled from the event loop, never inside
// the document's broadcast. A transfer runs while its time-out timer or its
// progress dialog exists; each answer restarts the time-out. Switching power
// writes the power switch into the document; the states shown follow only the
// devices' parameter notifications. GUI thread.

#include "KXInterfaces.h"
#include "MyProgressDialog.h"
#include "PasteTarget.h"
#include "PowerLine.h"
#include "FormDialog.h"
#include "ui_PowerSequenceSetupDlg.h"

#include <QDialog>
#include <QMap>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

class CCustomListViewItem;
class DialogTimer;
class KXPrmInfo;
class NotifyData;
class QMenu;
struct KXRESULT;
struct tagKXAMP;
struct tagKXDEV;
struct tagKXPRM;

class PowerSequenceSetupDlg : public FormDialog<Ui::PowerSequenceSetupDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(PowerSequenceSetupDlg)
public:
    // Columns of the device list; 4 to 8 are never shown.
    enum DeviceColumn {
        DevName = 0,
        DevId = 1,
        DevLine = 2,
        DevEdit = 3,
        DevPath = 4,
        DevDescription = 5,
        DevConnection = 6,
        DevLineNumber = 7,
        DevPower = 8,
        DevColumnCount = 9,
    };
    // Columns of the sequence list; 5 is never shown.
    enum SeqColumn {
        SeqName = 0,
        SeqId = 1,
        SeqDelay = 2,
        SeqStandby = 3,
        SeqPowerOn = 4,
        SeqPath = 5,
        SeqColumnCount = 6,
    };

    explicit PowerSequenceSetupDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                   Qt::WindowFlags flags = Qt::WindowFlags());
    ~PowerSequenceSetupDlg() override;

    // A transfer's time-out and the wait display's tick, in milliseconds.
    static constexpr int sendTimeoutMs = 30000;
    static constexpr int waitTickMs = 500;
    // Makes the dialog's timers, parented to the dialog; the toolkit's by default.
    using TimerFactory = std::function<DialogTimer*(QObject* parent)>;

    // The main window's preparation: argument is its remembered line numbers
    // as decimal texts joined by "/".
    bool setDocument(IUnknown* document, const QString& argument);
    // The main window's forwarding of every document notification.
    void documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data);
    // Copies the parameter changes, read answers, write confirmations and
    // request results into events posted to the dialog; ignores the rest.
    // Returns 0.
    virtual int notify(const GUID* event, tagKXSTR* path, int size, const void* data);

    // Replaces the timers (the wait display's at once, a transfer's from its
    // next start); for tests that step them by hand.
    void setTimerFactory(TimerFactory factory);
    [[nodiscard]] DialogTimer* transferTimer() const { return sendTimer; }
    [[nodiscard]] DialogTimer* waitDisplayTimer() const { return waitTimer; }
    [[nodiscard]] MyProgressDialog* transferProgress() const { return progressDialog.data(); }
    [[nodiscard]] bool transferRunning() const { return sendTimer || progressDialog; }

    // False, and the dialog is not to be shown, without a document, its event
    // list, its client services or the Translator, or when the devices cannot
    // be read.
    virtual bool initialize(IUnknown* document, const QStringList& lineNumbers);
    // Clears list and fills it with the line numbers in combo order; returns
    // the number of lines.
    virtual int lineNumbers(QStringList& list) const;

    // Parameter access by the parameter name of the description's UI
    // description; false when the id is not found or the record cannot be
    // read or written.
    virtual bool cachePrmId(const QString& path, const QString& description, const QString& name);
    virtual bool readPrm(const QString& path, const QString& description, const QString& name, KXPrmInfo& record);
    virtual bool writePrm(const QString& path, const QString& description, const QString& name,
                          const KXPrmInfo& record);
    // Ask the Translator to read the parameter from the device, or to write
    // the 16-bit value of valueRecord to it, with the document's record of the
    // parameter; id is the cached id text used. False when nothing went out.
    virtual bool requestPrm(const QString& path, const QString& description, const QString& name, QString& id);
    virtual bool sendPrm(const QString& path, const QString& description, const QString& name,
                         const KXPrmInfo& valueRecord, QString& id);

    // Lines and their combo entries.
    virtual void createLines(const QStringList& lineNumbers);
    virtual void insertLine(unsigned line, int index);
    virtual void deleteLine(unsigned line, int index);
    virtual bool lineNumberAt(int index, unsigned& line) const;
    virtual bool comboIndexOf(unsigned line, int& index) const;
    virtual void showLine(unsigned line);
    [[nodiscard]] virtual QStringList sortedLinePaths(unsigned line) const;
    [[nodiscard]] PowerLine* powerLine(unsigned line) const;
    [[nodiscard]] int lineCount() const { return int(lineMap.size()); }

    // Entries of the shown line.
    virtual bool addToCurrentLine(const QStringList& paths);
    virtual bool removeFromCurrentLine(const QStringList& paths);
    virtual void addSelectedDevices();
    virtual void removeSelectedDevices();
    virtual void setSelectedDelay();
    virtual bool dropWithinDeviceList(const QStringList& paths);
    virtual bool dropWithinSequence(const QStringList& paths);
    [[nodiscard]] static QStringList pathsFromDropText(const QString& text);
    [[nodiscard]] QStringList itemPaths(const QTreeWidget* list) const;
    [[nodiscard]] QStringList selectedPaths(const QTreeWidget* list) const;
    [[nodiscard]] virtual bool hasNoEditMarks() const;

    // The entry a notification's path names: its first two parts, the
    // device and amplifier GUIDs, as the lists write them.
    [[nodiscard]] static QString entryPathOf(const QString& notificationPath);
    // The lists.
    [[nodiscard]] QTreeWidgetItem* findItem(const QTreeWidget* list, const QString& path) const;
    [[nodiscard]] QTreeWidgetItem* previousSeqItem(const QString& path) const;
    [[nodiscard]] static QList<QTreeWidgetItem*> allItems(const QTreeWidget* list);
    bool deviceItemLook(const QString& path, QString& name, QString& id, QIcon& icon) const;
    bool descriptionOf(const QString& path, QString& description) const;
    bool connectionState(const QString& path, int& state) const;
    bool powerState(const QString& path, int& state) const;
    void setDeviceLine(const QString& path, const QString& lineNumber, const QString& lineText);
    void setEditMark(const QString& path, bool on);
    [[nodiscard]] bool lineOfDevice(const QString& path, unsigned& line) const;
    [[nodiscard]] bool isInAnyLine(const QString& path) const;
    [[nodiscard]] bool lineContains(unsigned line, const QString& path) const;
    virtual void updateButtons();

    // Pictures, cached for the dialog's life; a missing file gives an empty
    // picture, cached like any other.
    QIcon deviceIcon(const QString& description, int state);
    QPixmap cachedPixmap(const QString& relativePath);

    // The Translator's IPv4 address of the device as "%03d.%03d.%03d.%03d".
    bool ipAddressText(const QString& path, QString& text) const;

    // Boxes; the confirmations are true for Yes only.
    virtual bool confirmMove(const QMap<QString, unsigned>& moves, unsigned target, const QString& targetText);
    virtual bool confirmRemove(const QStringList& paths);
    virtual bool confirmDiscard();
    // Before a read drops the edits not yet sent.
    virtual bool confirmReceive();
    // A transfer every device took part in.
    virtual void reportDone(bool reading);
    virtual void reportReceiveFailure(const QStringList& paths);
    virtual void reportReceiveTimeout(const QStringList& paths);
    virtual void reportSendFailure(const QStringList& paths);
    virtual void reportSendTimeout(const QStringList& paths);
    // Switching power; true for Yes only, and true at once without paths.
    virtual bool confirmLineStandby(const QString& lineText);
    virtual bool confirmLinePowerOn(const QString& lineText);
    virtual bool confirmStandby(const QStringList& paths, const QString& lineText);
    virtual bool confirmPowerOn(const QStringList& paths, const QString& lineText);
    // Asks for a delay of 0 to 240 seconds; false, delay untouched, when
    // cancelled.
    virtual bool editDelay(unsigned& delay);
    virtual void showPopupMenu(const QPoint& position);
    // The transfer's modal progress dialog, made once per transfer.
    virtual void showProgress(int totalSteps, const QString& label);
    virtual void setProgress(int step, const QString& label);

    // Switching: the power switch of each path, in order, written into the
    // document; the display follows the devices' notifications.
    virtual void switchPower(const QStringList& paths, bool on);
    virtual void setPowerSwitch(const QString& path, bool on);

    // The handlers of the posted notifications.
    virtual void onParamsChanged(const NotifyData& data);
    virtual void onPrmReceived(const NotifyData& data);
    virtual void onPrmSent(const NotifyData& data);
    virtual void onRequestResult(const NotifyData& data);
    virtual void onReceiveError(const QString& path, const KXRESULT& result);
    virtual void onSendError(const QString& path, const KXRESULT& result);
    void addPending(const QString& path, const QString& entry);
    void removePending(const QString& path, const QString& entry);

    [[nodiscard]] QMenu* sequenceMenu() const { return popupMenu; }
    [[nodiscard]] QMenu* moveMenu() const { return popupMenuMove; }

public slots:
    void popupMenu_activated(int id);
    void popupMenuMove_activated(int target);
    void comboBoxLine_activated(int index);
    void listViewDevice_currentChanged(QTreeWidgetItem* item);
    void listViewSeq_currentChanged(QTreeWidgetItem* item);
    void listViewDevice_pressed(QTreeWidgetItem* item);
    void listViewSeq_pressed(QTreeWidgetItem* item, int column);
    void pushButtonStandby_clicked();
    void pushButtonPowerOn_clicked();
    void pushButtonDevToApp_clicked();
    void pushButtonAppToDev_clicked();
    void sendTimeOut();
    void waitTimeOut();
    void listViewDevice_dropped(QDropEvent* event);
    void listViewSeq_dropped(QDropEvent* event);
    void pushButtonAdd_clicked();
    void pushButtonRemove_clicked();
    // Closes, asking first while edit marks show.
    void pushButtonClose_clicked();
    void pushButtonAddLine_clicked();
    void pushButtonDelLine_clicked();
    // Escape takes the same road as Close.
    void reject() override;

protected slots:
    void languageChange() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void customEvent(QEvent* event) override;

    virtual void setupWidgets();
    virtual void releaseMembers();
    virtual void createPopupMenus();
    virtual void setupListViews();
    virtual void connectSignals();
    virtual void clearLines();
    virtual bool loadDialog(const QStringList& lineNumbers);
    virtual bool loadDevices();
    virtual QTreeWidgetItem* addDeviceItem(const tagKXDEV& device, int state);
    virtual QTreeWidgetItem* addAmpItem(QTreeWidgetItem* deviceItem, const tagKXAMP& amp, int state);
    virtual QTreeWidgetItem* insertSeqItem(const QString& path, unsigned delay, QTreeWidgetItem* after);
    void setSeqDelay(const QString& path, unsigned delay);
    void removeSeqItem(const QString& path);
    void setSeqItemColor(const QString& path, const QColor& color);
    void setPowerPictures(const QString& path, int state);

private:
    // The id of a parameter name: prmIdCache, else the description's UI
    // description (its first entry of the name, or its last one for a write).
    // The columns of a new device-list entry but the ID, from its power switch
    // as the document holds it.
    void fillEntry(CCustomListViewItem* item, const QString& path, const QString& description, const QString& name,
                   int state);
    // The text of a column of the path's device-list item.
    bool deviceColumn(const QString& path, int column, QString& text) const;
    // The line each of the paths that are in a line belongs to.
    [[nodiscard]] QMap<QString, unsigned> linesOf(const QStringList& paths) const;
    bool lookupPrmId(const QString& description, const QString& name, bool forWrite, QString& id);
    // The record's document path and address from the id; false when the
    // id's six numbers do not parse.
    bool preparePrm(const QString& path, const QString& id, KXPrmInfo& record, QString& documentPath) const;
    // The label of an entry in a box: ID, separator and name; for an
    // amplifier its device's, " - " and its own column 0.
    bool entryLabel(const QString& path, const QString& separator, QString& label) const;
    void report(const QString& heading, const QStringList& paths);
    // The two-column question; true for Yes only, false as well when the
    // dialog went while it was open.
    bool askWithTwoColumns(const QString& heading, const QString& left, const QString& right);
    // The two-column question about the entries of the shown line.
    bool askAboutEntries(const QString& heading, const QStringList& paths, const QString& lineText);
    [[nodiscard]] bool shownLine(unsigned& line) const;
    [[nodiscard]] QString lineText(unsigned line) const;
    // Asks once while edit marks show; true when the dialog may end.
    bool mayClose();
    // The parameter name whose cached id, without its component, is idText:
    // the first cache entry in key order, or the last one; empty for none.
    [[nodiscard]] QString prmNameOf(const QString& idText, bool last) const;
    // The record of the parameter that the document holds, ready for a
    // device request: its document path and the id text used.
    bool prepareRequest(const QString& path, const QString& description, const QString& name, KXPrmInfo& record,
                        QString& documentPath, QString& id);
    void startSendTimer();
    // One device's line-number request and, when it went out and withDelay,
    // its delay's; line and delay are the values a write sends.
    void transferDevice(const QString& path, const QString& description, bool reading, WORD line, bool withDelay,
                        WORD delay);
    // After the requests: the progress, or the end when nothing went out.
    void beginTransfer(bool reading);
    // The common part of an answer: false when no transfer runs; otherwise
    // the time-out restarted, the entry no longer awaited, and its path,
    // record and parameter name.
    bool takeAnswer(const NotifyData& data, bool lastName, QString& path, tagKXPRM& record, QString& name);
    void answerCounted(bool reading);
    void deviceFailed(const QString& path, const KXRESULT& result, bool reading);
    void restartSendTimer();
    // Ends a transfer whose last device answered or failed, or that sent
    // nothing: timer and progress gone, the shown line shown (sorted after a
    // read), the failures reported.
    void endTransfer(bool reading, bool redraw);
    void makeWaitTimer();

    KXComPtr<IKXEventList> eventList;
    KXComPtr<IKXClientServices> clientServices;
    KXComPtr<IKXTrans> translator;
    KXComPtr<IUnknown> document;
    std::map<unsigned, std::unique_ptr<PowerLine>> lineMap;
    QMap<QString, QString> prmIdCache;
    QMap<QString, QIcon> deviceIconCache;
    QMap<QString, QPixmap> pixmapCache;
    QMenu* popupMenu = nullptr;
    QMenu* popupMenuMove = nullptr;
    TimerFactory timerFactory;
    DialogTimer* waitTimer = nullptr;
    DialogTimer* sendTimer = nullptr;
    // Deleted later, since a modal progress dialog runs the event loop
    // while it advances and an answer handled meanwhile may end the transfer.
    QPointer<MyProgressDialog> progressDialog;
    int progressTotal = 0;
    PasteTarget transfer;
    bool blinkPhase = false;
};
