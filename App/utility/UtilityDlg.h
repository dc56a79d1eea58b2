#pragma once
// The "Utility" dialog: the devices of the current area with their cards on
// the left, and on the right what the selected device reports (information
// and network data, its clock, its GPI input levels) and the front-panel,
// scene and LCD settings that can be changed on one or several selected
// items. The main window makes it from its utility action, prepares it with
// the document and the path of the item to preselect, runs it modally and
// deletes it; meanwhile it hands it every document notification. GUI thread.
//
// This file holds the form (UtilityDlg.cpp); the slot code behind it is in
// the UtilityDlg*.cpp files named after what they show.

#include "KXInfo.h"
#include "KXInterfaces.h"
#include "FormDialog.h"
#include "ui_UtilityDlg.h"

#include <QDateTime>
#include <QDialog>
#include <QImage>
#include <QList>
#include <QMap>
#include <QStringList>

class PrmTargets;
class QButtonGroup;
class QTimer;
class QTreeWidgetItem;

class UtilityDlg : public FormDialog<Ui_UtilityDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(UtilityDlg)
public:
    explicit UtilityDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                        Qt::WindowFlags flags = {});
    ~UtilityDlg() override;

    // The three pictures of the GPI tab, as the form carries them.
    [[nodiscard]] static QImage minArrowImage();
    [[nodiscard]] static QImage maxArrowImage();
    [[nodiscard]] static QImage scaleImage();

    // The button group of a setting, whose ids are the values written.
    [[nodiscard]] QList<QButtonGroup*> buttonGroups() const;

    // The columns of listViewDevice's items: three shown, the rest carry
    // what the slot code looks up.
    enum Column {
        DeviceColumn,
        IdColumn,
        ModelColumn,
        StatusColumn,
        DeviceGuidColumn,
        CardGuidColumn,
        MacColumn,
        UiTypeColumn,
        SlotCardColumn,
        SceneCountColumn,
        FlagsColumn,
        columnCount
    };

    // Binds the dialog to the document (a counted reference is kept) and its
    // Translator and fills the list, preselecting the item at devicePath
    // ("<device GUID>/<card GUID>", the null GUID for the device itself).
    // False when an interface, the current state or the device list cannot
    // be had; the dialog is then not to be shown.
    virtual bool initialize(IUnknown* document, const QString& devicePath);
    // Every document notification while the dialog is open, on the GUI
    // thread inside the document's broadcast; the labels follow at once.
    virtual HRESULT notify(const GUID* event, LPCWSTR path, int size, const void* data);

    // The main window's table reaches preparation and notifications under
    // the names every sub-window shares.
    bool setDocument(IUnknown* document, const QString& argument) { return initialize(document, argument); }
    void documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data);

    // "-" per unset and "*" per set panel-lock digit of the single item
    // shown; empty when the digits could not be read. Never the digits.
    [[nodiscard]] const QString& lockPasswordMask() const { return passwordMask; }
    [[nodiscard]] QTreeWidgetItem* itemOfPath(const QString& path) const { return itemByPath.value(path); }

public slots:
    virtual void listViewDevice_selectionChanged();
    virtual void toolBoxSeup_currentChanged(int index);
    virtual void buttonGroupEventSheduler_clicked(int id);
    virtual void buttonGroupPnlLabel_clicked(int id);
    virtual void lineEditPwrDelay_textChanged(const QString& text);
    virtual void buttonGroupSceneRecall_clicked(int id);
    virtual void comboBoxEmgSnc_activated(int index);
    virtual void buttonGroupLastMem_clicked(int id);
    virtual void buttonGroupUserLock_clicked(int id);
    virtual void buttonGroupMuteLock_clicked(int id);
    virtual void buttonGroupAttLock_clicked(int id);
    virtual void buttonGroupLCDBacl_clicked(int id);
    virtual void buttonGroupDimmer_clicked(int id);
    virtual void checkBoxDimmerPriority_clicked();
    virtual void spinBoxLCDContrast_valueChanged(int value);
    virtual void pushButtonGPIReset_clicked();
    virtual void pushButtonGPIMin_clicked();
    virtual void pushButtonGPIMax_clicked();
    virtual void pushButtonChgLockPass_clicked();
    // One tick of the device clock shown (clockTimer, 1 s) and one poll of
    // the GPI levels (gpiTimer, 250 ms); tests call them in place of the
    // timers.
    virtual void clockTimeout();
    virtual void gpiTimeout();
    virtual void receiveBattery(const QString& path, const QString& text);
    virtual void receiveClockInfo(const QString& path, const tagKXCLOCK* clock);
    virtual void receiveGpiCalibration(const QString& path, const tagKXDWORDS* levels);
    // kind 1 the lower, 2 the upper limit of the port the record names.
    virtual void receiveGPIItems(const int kind, const tagKXPRM& record);

protected slots:
    void languageChange() override;
    virtual void receiveGroupBtnItems(QButtonGroup* group, const tagKXPRM& record);
    virtual void receiveVASceneNo(const tagKXPRM& record);
    virtual void receiveLcdConstract(const tagKXPRM& record);
    virtual void receiveDimmerPriority(const tagKXPRM& record);
    virtual void receivePowerOnDelay(const tagKXPRM& record);
    virtual void receiveUserPass(const QString& itemPath, const tagKXPRM& record);

protected:
    virtual void init();
    virtual void destroy();

    virtual bool setup(const QString& devicePath);
    virtual bool fillDeviceList(const tagKXCUR& current);
    virtual DWORD deviceStatus(const GUID& device, const GUID& card);
    virtual void readDevDesc(const QString& model);
    virtual QString readUIDesc(const QString& model);
    virtual QString statusIconPath(const QString& model, DWORD status);
    virtual QString slotCardName(const QString& model, const QString& device, const QString& card);
    virtual QString sceneCount(const QString& model, const QString& deviceModel);
    virtual void selectedItems(QList<QTreeWidgetItem*>& items);
    virtual void getSelectedItem(QList<QTreeWidgetItem*>& items, QTreeWidgetItem* parent);
    virtual bool editAllowed(const QList<QTreeWidgetItem*>& items);
    virtual void setTabShow(DWORD index, bool show);
    virtual void signalBlockControl(const bool& block);
    virtual void setControlsEnabled(bool enable);
    virtual void clearView();
    virtual void clearTypeList();
    virtual void viewSingleSelection(QTreeWidgetItem* item, const bool& editable);
    virtual void viewMultiSelection(QList<QTreeWidgetItem*>& items, const bool& editable);
    virtual bool viewInfoTab(QTreeWidgetItem* item);
    virtual bool viewNetwork(QTreeWidgetItem* item);

    // The Setup pages, for one item and merged over several.
    virtual bool viewMultiMisc(QList<QTreeWidgetItem*>& items, const bool& editable);
    virtual bool viewMisc(QTreeWidgetItem* item, const bool& editable);
    virtual bool viewMultiScene(QList<QTreeWidgetItem*>& items, const bool& editable);
    virtual bool viewScene(QTreeWidgetItem* item, const bool& editable);
    virtual bool viewMultiPanelLock(QList<QTreeWidgetItem*>& items, const bool& editable);
    virtual bool viewPanelLock(QTreeWidgetItem* item, const bool& editable);
    virtual bool viewMultiLcd(QList<QTreeWidgetItem*>& items, const bool& editable);
    virtual bool viewLcd(QTreeWidgetItem* item, const bool& editable);
    virtual bool fillMultiEmgScenes(const QList<QTreeWidgetItem*>& items);
    virtual bool fillEmgScenes(int count, const QString& first);
    virtual bool readPanelPasswords(QTreeWidgetItem* item, short digits[4], bool remember);
    // The item's parameter of that id read into record; with remember its
    // path becomes a write target of the id.
    virtual bool readItemParam(QTreeWidgetItem* item, KXPrmInfo& record, const QString& id, bool remember);
    virtual QString uiAddress(const QString& uiType, const QString& id);
    virtual void rememberTarget(const QString& target, const QString& id);
    // The value written to every target of the id; false when the id has
    // none, a write fails or the user may not change settings.
    virtual bool writeParamU16(const QString& id, WORD value);
    virtual bool writeParamS16(const QString& id, SHORT value);
    virtual HRESULT notifyParams(const QString& path, int size, const void* data);

    virtual bool viewGpi(QTreeWidgetItem* item, const bool& editable);
    // Reads the port's (0 to 3) calibration limits as write targets; whether
    // they can be written.
    virtual bool viewGpiPort(QTreeWidgetItem* item, const bool& editable, int port);
    virtual void viewGPIMaxArrow(const int port, const DWORD value);
    virtual void viewGPIMinArrow(const int port, const DWORD value);
    // kind 0 Reset, 1 Min, 2 Max for every ticked port.
    virtual void pushButtonGPI_clicked(const int kind);
    virtual bool viewClock(QTreeWidgetItem* item);
    // The GPI tab as a selection change leaves it.
    void clearGpiView();

public:
    // The text of a daylight-saving rule: by day of month from date (month,
    // day less one), else by week from week (month, week, weekday).
    [[nodiscard]] static QString dstRuleText(bool byDayOfMonth, const BYTE* week, const BYTE* date);
    // The level last received for the port (0 to 3), on the scale 0 to 1023.
    [[nodiscard]] int gpiLevel(int port) const { return port >= 0 && port < 4 ? gpiValue[port] : 0; }

protected:
    // The pages of tabWidget and their labels in the form's order
    // (Information, Setup, Date/Time, GPI), so that a removed page goes
    // back to its place.
    QList<QWidget*> tabPages;
    QStringList tabLabels;
    QTimer* clockTimer = nullptr;
    QTimer* gpiTimer = nullptr;

    // Per model: the UI type key, the image base path, the removable slot
    // ("<mem>/<uid>"), whether it keeps scenes ("0"/"1") and its scene count.
    QMap<QString, QStringList> devDescCache;
    // Per UI type key: parameter id -> address.
    QMap<QString, QMap<QString, QString>> uiDescCache;
    QMap<QString, QTreeWidgetItem*> itemByPath;
    QMap<QString, PrmTargets*> targetsById;
    QMap<QString, QString> idByTarget;
    QString passwordMask;
    int gpiValue[4] = {0, 0, 0, 0};
    // The device clock shown, run on by clockTimeout.
    QDateTime deviceClock;
    // The rights word of the current role (bit 0: settings may change).
    DWORD roleRights = 0;

    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
    KXComPtr<IKXTrans> m_trans;

private:
    // One setting of a button group: read, merged and shown.
    void viewGroupSetting(QTreeWidgetItem* item, const bool& editable, const QString& id, QLabel* caption,
                          QGroupBox* control, QButtonGroup* group);
    void viewMultiGroupSetting(QList<QTreeWidgetItem*>& items, const bool& editable, const QString& id, QLabel* caption,
                               QGroupBox* control, QButtonGroup* group);
    // The write of a slot with the warning the Parts give for a failure.
    void writeU16OrWarn(const QString& id, WORD value);
    void showLockMask();
    [[nodiscard]] bool isSelectedItemPath(const QString& itemPath) const;
    // The item of the device that a notification path names, when it is
    // the device itself and selected.
    [[nodiscard]] bool isSelectedDevicePath(const QString& path) const;
    [[nodiscard]] QLabel* portLabel(int port) const;
    [[nodiscard]] QCheckBox* portCheckBox(int port) const;
    [[nodiscard]] QProgressBar* portBar(int port) const;
    [[nodiscard]] QLabel* portArrow(int port, bool upper) const;

    // Qt gives buttons added to a group negative ids; the form carries each
    // radio button's id as its "buttonId" property.
    void takeButtonIds();
    void makeConnections();
    void keepTabOrder();
    // The contrast box drops a keystroke that would take it past its range
    // without a word: the line under the LCD settings says what the range
    // is until the box takes an entry.
    void watchContrastEntry();
};
