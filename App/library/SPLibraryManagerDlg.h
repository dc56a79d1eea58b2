#pragma once
// "Speaker Processor Library Manager": the speaker-processor devices of the
// current area on the left, each with a library list the window owns, the
// data transfer buttons in the middle and the selected device's library on
// the right. Its layout is the form SPLibraryManagerDlg.ui.
//
// A device is listed only when its model's description has a component whose
// "library" attribute has the value-2 bit; each model's description is read
// once per loading. Every button follows the selection: the transfer buttons
// need every selected device connected (state column not 0), and "&To
// Device", the editing buttons, the export and the copy also the editing
// right, bit 0 of the user's role rights (hasAccessRight: without a user
// only in a project without access management).
//
// The main window makes it with itself and the class name, prepares it with
// setDocument (nothing shows on false), tells it every document
// notification and deletes it after the modal run. GUI thread.

#include "FormDialog.h"
#include "GuardedRun.h"
#include "KXInterfaces.h"
#include "LibraryData.h"
#include "LibraryListFile.h"
#include "MyProgressDialog.h"
#include "ui_SPLibraryManagerDlg.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class CLibListManager;
class LibMakeDataThread;
class DevDesc;
class NotifyData;
class QDomElement;
class QDropEvent;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class SPLibraryManagerDlg : public FormDialog<Ui_SPLibraryManagerDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(SPLibraryManagerDlg)
public:
    // Columns of a device row; 6 and 7 are never shown.
    enum DeviceColumn {
        DevLabel = 0,
        DevId = 1,
        DevModel = 2,
        DevAddress = 3,
        DevEdit = 4,
        DevFromDevice = 5,
        DevKey = 6,
        DevState = 7,
        DevColumnCount = 8,
    };
    // Per model: whether it offers a library ("1" or "0") and its icon prefix.
    using ModelInfo = QMap<QString, QStringList>;

    explicit SPLibraryManagerDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                 Qt::WindowFlags flags = {});
    ~SPLibraryManagerDlg() override;

    // The main window's preparation; the argument is not used.
    bool setDocument(IUnknown* document, const QString& argument = QString());
    // The main window's forwarding of every document notification.
    void documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data);
    // Posts a device's new state and the Translator's request results to
    // the window, to be handled from its event loop, never inside the
    // document's broadcast; ignores the rest. Returns 0.
    int notifyDocumentEvent(const GUID* event, tagKXSTR* path, int size, const void* data);

    // False, and nothing is to be shown, without a document, its interfaces,
    // the Translator, the current state, the setup folder, the user library
    // folder preference or the device list.
    bool initialize(IUnknown* document);

    [[nodiscard]] bool supportsLibrary(const ModelInfo& info, const QString& model) const;
    // The model's icon prefix and the state's suffix; the prefix from the
    // window's cache, else from info (then cached). Empty without a prefix.
    QString deviceIconFile(const QString& model, const ModelInfo& info, DWORD state);
    [[nodiscard]] DWORD deviceState(const QString& id, const QString& amp) const;
    [[nodiscard]] QString deviceIpText(const QString& id) const;
    // The device's state, icon and address shown anew, the buttons
    // following; false when no row has the id.
    bool changeState(const QString& id, const DWORD& state);
    // Whether every row's state column is a non-zero number; true for none.
    [[nodiscard]] static bool allDevicesConnected(const QList<QTreeWidgetItem*>& rows);
    // The selected rows of view in list order.
    static void selectedItems(QList<QTreeWidgetItem*>& list, QTreeWidget* view);
    static void getSelectedItem(QList<QTreeWidgetItem*>& list, QTreeWidgetItem* item);
    // The rows from item on with an "Edit" mark, and the others.
    static void getRevisedDevList(QList<QTreeWidgetItem*>& changed, QList<QTreeWidgetItem*>& unchanged,
                                  QTreeWidgetItem* item);
    // A warning about the device's row, "%1" standing for its label; nothing
    // when no row has the id.
    void dispoutErrorMessage(const QString& id, const QString& message);
    // The transfer's progress ended: the time-out stopped, the progress at
    // its total (the dialog then resets and hides itself).
    void removeProgressDlg();
    void reportTransferEnd();

    // The paths of a device's library transfer: the Translator's request
    // path of its speaker processor and its library file in the device
    // files folder (unconverted).
    void makeReceiveLibraryString(const QString& id, QString& requestPath, QString& filePath) const;
    // The path with each part the document knows as an item replaced by its
    // number: where a library file lies on disk.
    [[nodiscard]] QString numberedPath(const QString& path) const;
    // Whether an entry's data lie in the entry cache (read from a list file
    // or received from a device) rather than in a component library file.
    [[nodiscard]] static bool isCachedEntryPath(const QString& path);
    // Where block lies in the entry cache: path itself when it holds nothing
    // or the same bytes there, else the first variant "<path>/<n>" that does.
    QString cacheEntryBlock(const QString& path, const QByteArray& block);
    // The device's library file, which has just arrived, read, deleted and
    // turned into its list, marked "*" under "From Device"; false, the list
    // as it was, when the file cannot be read or parsed.
    bool readDownloadData(const QString& id);
    [[nodiscard]] const LibraryEntryCache& entryCache() const { return m_entryCache; }
    // Ends the worker of "&To Device", if any, and waits for it; notices it
    // posted for a transfer given up are dropped.
    void crearThread();

    // The transfer's interval of the time-out warning, which repeats until
    // the last result.
    static constexpr int libraryTimeoutMs = 60000;
    [[nodiscard]] QTimer* timeoutTimer() const { return m_timer; }
    [[nodiscard]] const QString& timeoutText() const { return m_timeoutText; }
    [[nodiscard]] const QStringList& pendingRequests() const { return m_pending; }
    [[nodiscard]] bool workerRunning() const { return m_thread != nullptr; }

    // The window's own state, for its callers and tests.
    [[nodiscard]] CLibListManager* libraryList(const QString& id) const;
    [[nodiscard]] QTreeWidgetItem* deviceRow(const QString& id) const;
    [[nodiscard]] bool editRight() const { return m_editRight; }
    [[nodiscard]] const QString& projectLibraryFolder() const { return m_projectLibrary; }
    [[nodiscard]] const QString& deviceFilesFolder() const { return m_deviceFiles; }
    [[nodiscard]] const QString& lastUsedFolder() const { return m_lastFolder; }
    [[nodiscard]] bool hasCopyBuffer() const { return m_copyBuffer != nullptr; }
    [[nodiscard]] MyProgressDialog* progressDialog() const { return m_progress.data(); }
    [[nodiscard]] int category1() const { return m_cat1; }
    [[nodiscard]] int category2() const { return m_cat2; }

public slots:
    virtual void listViewDevList_selectionChanged();
    virtual void listViewLibList_selectionChanged();
    virtual void listViewDevList_dropped(QDropEvent* e);
    virtual void comboBox1_activated(int index);
    virtual void comboBox2_activated(int index);
    virtual void pushButtonGroupSetting_clicked();
    virtual void pushButtonClose_clicked();
    virtual void libraryTimeOut();
    virtual void listViewLibList_doubleClicked(QTreeWidgetItem* item);
    virtual void pushButtonAdd_clicked();
    virtual void pushButtonDelete_clicked();
    virtual void pushButtonMoveUp_clicked();
    virtual void pushButtonMoveDown_clicked();
    virtual void pushButtonCopy_clicked();
    virtual void pushButtonPaste_clicked();
    // One device's list written to a library list file; all selected
    // devices' lists replaced by a file's entries.
    virtual void pushButtonExport_clicked();
    virtual void pushButtonImport_clicked();
    // The selected devices' lists sent ("&To Device") or fetched ("&From
    // Device").
    virtual void pushButtonUploadList_clicked();
    virtual void pushButtonDownloadList_clicked();
    // Asks before changes not yet sent are lost; Close, Escape and the
    // title bar all come here.
    void reject() override;

protected:
    // The edits a drop makes: library rows dropped on a device, a device
    // dropped on a device.
    virtual void listViewLibList_Drag(QDropEvent* e);
    virtual void listViewDevList_Drag(QDropEvent* e);
    // The description of a model; a seam for tests that count the reads.
    virtual bool loadDescription(const QString& model, DevDesc& description);
    // Who answers the category and "Add Item" dialogs instead of their own
    // loop: none, so the guarded run runs them, except in tests.
    virtual ModalRunner dialogRunner() { return {}; }
    void customEvent(QEvent* event) override;
    // The file dialogs of the export and the import; seams for tests, which
    // answer them. Empty when the user cancels.
    virtual QString askExportFile(const QString& startFolder);
    virtual QString askImportFile(const QString& startFolder);

    // The entry read from a list file, not yet in any list.
    using ImportedEntry = LibraryListEntry;
    // Every entry of the list file with whole and consistent data, in file
    // order; false when the file cannot be opened or is no XML.
    static bool readListFile(const QString& file, QList<ImportedEntry>& entries);
    // The row's list as the element "SpkProc_1Way" under parent; false, with
    // nothing appended and failedTitle naming it, when an entry's data cannot
    // be had.
    bool writeExportData(QTreeWidgetItem* row, QDomElement& parent, QString& failedTitle);
    // The image's makers and their series set into the list.
    static bool copyCategories(CLibListManager* list, const CLibraryData& data);
    // The image's entries added to the rows' devices, their data in the
    // entry cache under "Download Data(<first row's address>)/<index>" (or a
    // variant of it, see cacheEntryBlock).
    bool buildFromLibraryData(const QList<QTreeWidgetItem*>& rows, const CLibraryData& data);
    // The file at the converted form of path read whole into block, then
    // deleted whatever the read did; false when it cannot be read.
    virtual bool readTransferFile(const QString& path, QByteArray& block);

    // The button rules of the selection.
    void deviceButtonEnabled(const bool& on);
    void listButtonEnabled(const bool& on);
    void singleSelectButtonEnabled(const DWORD& count, const QTreeWidgetItem* row, const DWORD& cat1,
                                   const DWORD& cat2);
    void buttonSelectionChange();
    // The device's library list in the library view, filtered by the
    // category boxes.
    void viewSingleSelection(const QTreeWidgetItem* row);

    // Whether the file exists, is a ".ce2" or ".cep" file and holds the
    // speaker processor component; each failure is told in a box.
    bool checkLibraryFile(const QString& path);
    // The files that pass checkLibraryFile added to every row's device, and
    // with show to the library view; the number of files.
    int appendLibraryList(const QList<QTreeWidgetItem*>& rows, const QStringList& files, const bool& show);
    // The file added to each row's device that lacks it (title, when given,
    // naming it; a device holding it is asked whether to rename it), every
    // row marked "E". The out texts describe the entry for its library row;
    // true when its titles differ between the devices.
    bool addLibraryToDevices(const QList<QTreeWidgetItem*>& rows, const QString& path, const QString& title,
                             quint16 maker, quint16 series, QString& position, QString& titleText, QString& pathText,
                             QString& makerName, QString& seriesName);
    // Rebuilds the library view with the rows' entries selected again.
    void RePaintMoveItems(const QList<QTreeWidgetItem*>& rows);

private:
    void init();
    // The library view's rows again, as the selected device's list holds
    // them; paths selected, current the current row's path.
    void showLibraryRows(const QStringList& selected, const QString& current);
    // The warning that a device's list would pass its limit.
    void warnLibraryLimit(const QTreeWidgetItem* row, int entries);
    // Black for an entry received from the very device of the row, red for
    // every other one.
    [[nodiscard]] static QColor entryColor(const QTreeWidgetItem* device, const QString& path);
    // A draggable library row after `after` (at the end for none), in the
    // library row map.
    QTreeWidgetItem* addLibraryRow(QTreeWidgetItem* after, const QString& title, const QString& path,
                                   const QColor& color);
    void moveSelectedEntries(bool up);
    // The selected device rows and library rows; false unless both exist.
    bool selectedDevicesAndEntries(QList<QTreeWidgetItem*>& devices, QList<QTreeWidgetItem*>& entries) const;
    [[nodiscard]] bool mayLoseChanges();
    bool loadData();
    bool loadDeviceList(const GUID& area);
    bool loadModelInfo(ModelInfo& info, const QString& model);
    void receiveChgStatus(const NotifyData& notice);
    // The transfers' results: a worker's image, a set-library or a
    // get-library result, and a device lost with its request pending.
    void dispatchResult(const NotifyData& notice);
    void postResult(tagKXSTR* path, int size, const void* data);
    void makeSendingData(const NotifyData& notice);
    void receiveSetLibrary(const NotifyData& notice);
    void receiveGetLibrary(const NotifyData& notice);
    void lostWhilePending(const QString& id, DWORD state);
    [[nodiscard]] int pendingIndex(const QString& requestPath) const;
    bool takePending(const QString& requestPath);
    // The progress of what is left, or its end (with refresh, the selection
    // shown anew) when nothing is.
    void showRemainingProgress(bool refresh);
    HRESULT requestTransfer(const GUID& command, const QString& requestPath, const QString& filePath);
    void destroy();

    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_services;
    KXComPtr<IKXTrans> m_translator;
    bool m_editRight = false;
    QString m_projectLibrary;
    QString m_deviceFiles;
    QString m_lastFolder;
    // Model name -> icon prefix, for the window's life.
    QMap<QString, QString> m_iconPrefixes;
    QMap<QString, QTreeWidgetItem*> m_deviceRows;
    std::map<QString, std::unique_ptr<CLibListManager>> m_libraries;
    QMap<QString, QTreeWidgetItem*> m_libraryRows;
    std::unique_ptr<CLibListManager> m_copyBuffer;
    // Data of the entries read from list files or received, by entry path,
    // kept for the window's life.
    LibraryEntryCache m_entryCache;
    QPointer<MyProgressDialog> m_progress;
    QTimer* m_timer = nullptr;
    QString m_timeoutText;
    // Request paths sent and not yet answered.
    QStringList m_pending;
    // The transfer that reports its end once its last device has answered
    // (none after a time-out), and whether a device of it failed, which its
    // own message told.
    enum class Transfer { None, Send, Receive };
    Transfer m_transfer = Transfer::None;
    bool m_transferFailed = false;
    std::unique_ptr<LibMakeDataThread> m_thread;
    int m_cat1 = 0;
    int m_cat2 = 0;
};
