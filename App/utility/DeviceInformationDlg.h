#pragma once
// The device information window: the devices of the current area with their
// identity and network data, kept current from the document's notifications,
// with reboot, firmware update, utility, event log and a CSV export of the
// list. The main window makes it once per project, keeps it hidden until its
// device-information action shows it, and tells it every document
// notification (notify). GUI thread.
//
// The main window's table reaches setup and notify under the names every
// sub-window shares (setDocument, documentNotify), and learns of every hide
// through shownChanged(false).

#include "CardSlots.h"
#include "KXData.h"
#include "KXInterfaces.h"
#include "FormDialog.h"
#include "ui_DeviceInformationDlg.h"

#include <QDialog>
#include <QDomElement>
#include <QIcon>
#include <QMap>
#include <QMultiHash>
#include <QSet>
#include <QStringList>

class FittedColumns;
class NotifyData;
class QTextStream;
class QTreeWidgetItem;
class SortedCheckListItem;

class DeviceInformationDlg : public FormDialog<Ui_DeviceInformationDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(DeviceInformationDlg)
public:
    // The columns of listViewDevice; StateText holds the connection-state
    // text of a row beside the visible ones.
    enum Column {
        Reboot,
        Device,
        Model,
        Id,
        SerialNo,
        NetworkStatus,
        IpAddress,
        MacAddress,
        FirmwareVer,
        CardType,
        Message,
        StateText,
    };
    static constexpr int visibleColumns = 11;

    explicit DeviceInformationDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                  Qt::WindowFlags flags = kDefaultFlags);
    ~DeviceInformationDlg() override;

    // Binds the dialog to the document (a counted reference is kept) and
    // fills the list. False without a document, its interfaces, the
    // Translator or the ID display preference, or when the refill fails;
    // short of the document's interfaces the dialog is bound and filled all
    // the same, and follows the document.
    virtual bool setup(IUnknown* document);
    // Copies what the notification needs and posts it to the dialog; the work
    // happens later on the event loop, outside the document's transaction.
    virtual void notify(const GUID* event, tagKXSTR* path, int size, const void* record);
    virtual void selectDevice(const GUID& device);
    virtual void saveSettings(QDomElement& element);
    virtual void loadSettings(QDomElement& element);
    // Offers the key to the main window's accelerators; their answer.
    virtual bool forwardAccelKey(QKeyEvent* event);

    bool setDocument(IUnknown* document, const QString& /*argument*/) { return setup(document); }
    void documentNotify(const GUID* event, tagKXSTR* path, int size, const void* record)
    {
        notify(event, path, size, record);
    }

    // Every double quote doubled, the whole in double quotes.
    [[nodiscard]] static QString csvQuote(const QString& text);

    [[nodiscard]] const QString& savePath() const { return m_savePath; }
    [[nodiscard]] bool hexIds() const { return m_hexIds; }
    [[nodiscard]] FittedColumns* fittedColumns() const { return m_columns; }

signals:
    // The checked devices' GUID texts, ended by one empty entry.
    void openFirmUpdateDialog(int, QStringList);
    // The selected device's own path.
    void openUtilityDialog(QString);
    void openEventLogDialog(bool);
    // The window was hidden (false) or shown (true), whoever did it.
    void shownChanged(bool);
    // A key pressed in the window, for the main window's accelerators; a
    // receiver that takes it sets taken. Emitted from keyPressEvent, so
    // connect it directly.
    void accelKeyPressed(const tagKXACCELKEY* key, bool& taken);

public slots:
    virtual void listViewDevice_selectionChanged(QTreeWidgetItem* item);
    virtual void pushButtonReboot_clicked();
    virtual void pushButtonFirmUpdate_clicked();
    virtual void pushButtonUtility_clicked();
    virtual void pushButtonEventLog_clicked();
    virtual void pushButtonSave_clicked();
    virtual void pushButtonClose_clicked();

public:
    // Every hide passes here (Close, Escape, the window's close button, the
    // main window's action), so that the action follows.
    void setVisible(bool visible) override;

protected:
    static constexpr Qt::WindowFlags kDefaultFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                     | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

    void customEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    virtual void init();
    virtual void initData();
    virtual void initListView();
    virtual void initConnections();
    virtual void destroy();
    virtual void clearItems();
    virtual bool refresh();
    virtual void updateRights();
    virtual bool loadDevices();
    virtual bool loadAmps(const GUID& device, KXAmpData& amps);
    virtual bool loadCurrentArea();
    virtual bool fillList();
    virtual void updateButtons();
    virtual bool hasDeviceState(const GUID& device);
    virtual bool fillItem(SortedCheckListItem* item, const tagKXDEV& record, const QString& name);
    virtual bool getSerialNo(const GUID& device, QString& text);
    virtual bool getDeviceState(const GUID& device, DWORD& state);
    virtual bool getIpAddress(const GUID& device, QString& text);
    virtual bool getFirmwareVersion(const GUID& device, QString& text);
    virtual bool getCardType(const GUID& device, const QString& model, QString& type);
    virtual bool addDeviceItem(const tagKXDEV& record);
    virtual bool updateDeviceItem(const tagKXDEV& record);
    virtual bool removeDeviceItem(const tagKXDEV& record);
    virtual bool hasDeviceItem(const GUID& device);
    virtual void updateGroupItem() {}
    virtual bool getDeviceModel(const GUID& device, QString& model);
    virtual void updateCardType(const GUID& device, const QString& model);
    virtual void updateDeviceState(const GUID& device, DWORD state);
    virtual void setDeviceMessage(const GUID& device, const QString& text);
    virtual bool getCheckedDevices(KXDevData& devices);
    virtual bool isDeviceConnected(const GUID& device);
    virtual QStringList getCheckedDeviceKeys();
    virtual void writeCsvRow(QTextStream& stream, QTreeWidgetItem* item);
    virtual void updateIdFormat();

private:
    struct NotifyRow;
    static const NotifyRow notifyTable[];

    // The reactions of the notification table; true when the list is to be
    // refilled afterwards.
    bool reactAreaChanged(const NotifyData& data);
    bool reactDeviceAdded(const NotifyData& data);
    bool reactDeviceRemoved(const NotifyData& data);
    bool reactDeviceChanged(const NotifyData& data);
    bool reactRefill(const NotifyData& data);
    bool reactNothing(const NotifyData& data);
    bool reactComponent(const NotifyData& data);
    bool reactAlert(const NotifyData& data);
    bool reactCurrentState(const NotifyData& data);
    bool reactDeviceState(const NotifyData& data);
    bool reactPreferences(const NotifyData& data);

    [[nodiscard]] bool readHexIdPreference(bool& hex);
    [[nodiscard]] const tagKXDEV* deviceRecord(const GUID& device) const;
    // The window's copy of the device array follows one notification: the
    // record replaces the one of its device or joins the copy, or the device
    // leaves it. A discovery notifies every device it adds, and reading the
    // whole array for each made it quadratic. False when memory runs out; the
    // copy is then read anew.
    bool keepDeviceRecord(const tagKXDEV& record);
    void dropDeviceRecord(const GUID& device);
    [[nodiscard]] QString deviceOfItem(QTreeWidgetItem* item) const;
    // The rows of the device (its GUID text) in the order of m_items.
    [[nodiscard]] QList<SortedCheckListItem*> rowsOf(const QString& device) const;
    // The export's file name as the user chose it, with ".csv" where its
    // extension is not exactly that.
    [[nodiscard]] static QString csvFileName(const QString& chosen);
    // The list written to path; the error text of what failed, else empty.
    [[nodiscard]] QString writeCsvFile(const QString& path);
    // The Edit right read now, for buttons pressed after a change of user
    // that their state has not caught up with.
    [[nodiscard]] bool mayOperate();
    // The rows first..last under parent join the checked rows or leave them
    // as their boxes say.
    void noteChecks(const QModelIndex& parent, int first, int last);

    // Each item of the list, owned here, with its device's GUID text.
    QMap<SortedCheckListItem*, QString> m_items;
    // The same rows by their device's GUID text: a search's notifications
    // look the row of a device up for every change, and going through every
    // row for each made it quadratic. Changed with m_items only.
    QMultiHash<QString, SortedCheckListItem*> m_rowsOfDevice;
    // The rows whose box is checked, kept from the list's notices of rows
    // that come, change and go: the buttons follow every notification, and
    // reading every row for each made a search quadratic.
    QSet<QTreeWidgetItem*> m_checkedRows;
    KXDevData m_devices;
    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
    KXComPtr<IKXTrans> m_trans;
    GUID m_currentArea{};
    bool m_operate = false;
    bool m_log = false;
    QString m_savePath;
    bool m_hexIds = false;
    // Each model's removable card slots: a search fills and refills the row
    // of every device it finds, each time with the card type of its model.
    CardSlots m_cardSlots;
    // The state column's pictures, made once: every fill of a row set one.
    QIcon m_statePictures[3];
    // The list's columns fitted to their rows, owned by the list.
    FittedColumns* m_columns = nullptr;
};
