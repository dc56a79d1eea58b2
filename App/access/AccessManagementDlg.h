#pragma once
// The access management dialog: the project's users with their "Save" flag
// and their role in every area, the labels and function rights of the four
// roles, and each role's right on the parameters of the devices. Everything
// is edited in memory and written back to the document on OK; Cancel writes
// nothing.
//
// Safe forms beside the design: a load that fails part way disables OK, so
// that a half-loaded dialog cannot write its gaps back over the project; the
// write-back stops at the first write the document refuses, says so and keeps
// the dialog open; an area role that names none of the five roles is skipped.
// Only a logged-on Administrator whose Edit right the document grants
// (hasAccessRight) counts as the Administrator. Passwords are never logged or
// shown. GUI thread.

#include "KXData.h"
#include "KXInfo.h"
#include "KXInterfaces.h"
#include "DevDesc.h"
#include "ListViewItemColor.h"
#include "RoleSet.h"
#include "UserInfo.h"
#include "FormDialog.h"
#include "ui_AccessManagementDlg.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSet>

#include <deque>
#include <memory>
#include <vector>

class NotifyData;
class QComboBox;
class QProgressDialog;
class QPushButton;
class QTimer;

class AccessManagementDlg : public FormDialog<Ui_AccessManagementDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(AccessManagementDlg)
public:
    AccessManagementDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                        Qt::WindowFlags flags = {});
    ~AccessManagementDlg() override;

    // Connects to the document object and loads everything; false when an
    // interface, the Translator or a load step fails (OK is then disabled).
    virtual bool initialize(IUnknown* host);
    // The main window's preparation: initialize; the argument is unused.
    bool setDocument(IUnknown* document, const QString& argument = QString());
    // Every document notification while the dialog is open (the main
    // window's entry): notify.
    void documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data);
    // Takes a SetRole result while a send shows its progress: copies it and
    // posts it to the dialog (event 1056), nothing more; always 0.
    virtual int notify(const GUID* event, tagKXSTR* path, int size, const void* record);

    // The write-back of OK; it does not close the dialog. writeBackFailed()
    // tells whether it stopped at a refused write.
    void accept() override;
    [[nodiscard]] bool writeBackFailed() const { return m_writeFailed; }

    // The state of role 1 to 4 in a parameter's role word; -1 for another role.
    [[nodiscard]] virtual int rightFromRoleBits(int role, unsigned bits) const;
    // One role's bits in the role word for a right, before the shift by 2.
    [[nodiscard]] virtual unsigned roleBitsFromRight(int role, int right) const;
    // The rights records of every role-marked parameter of the device (or its
    // amplifier; null for none); true when at least one parameter made records.
    virtual bool buildPrmRights(const GUID& device, const GUID& amplifier, const QString& model);

    // The summed state of a row from its children's counts of Edit, View and
    // Disable: View over a tie with Edit, Edit over a tie with Disable,
    // Disable over a tie with View, Edit when all are 0.
    [[nodiscard]] virtual int dominantState(unsigned edit, unsigned view, unsigned disable) const;
    // Whether all of a row's total children share one state.
    [[nodiscard]] virtual bool isUniformState(int total, int edit, int view, int disable) const;
    // The icon of a state: a parameter row's, or a summed row's for children
    // alike or mixed; an empty picture for a state outside 0 to 2.
    [[nodiscard]] virtual QPixmap securityIcon(bool parameterRow, bool mixed, int state) const;
    // False for a name that starts with "_": such elements and parameters
    // get no rows (and parameters no records).
    [[nodiscard]] virtual bool isVisibleName(const QString& name) const;

    // What the dialog holds, for the tests and the later pages.
    [[nodiscard]] const std::vector<std::unique_ptr<CUserInfo>>& users() const { return m_users; }
    [[nodiscard]] const std::vector<std::unique_ptr<CRoleSet>>& roleSets() const { return m_roleSets; }
    [[nodiscard]] QComboBox* saveCombo() const { return cmbSave; }
    [[nodiscard]] QComboBox* roleCombo() const { return cmbAssignRoles; }
    [[nodiscard]] QComboBox* funcCombo() const { return cmbDfOperation; }
    [[nodiscard]] const QList<QTreeWidgetItem*>& functionRows() const { return functionItems; }
    [[nodiscard]] QString autoLogOn() const { return autoLogOnUser; }
    [[nodiscard]] bool treePending() const { return prmTreePending; }

public slots:
    virtual void listViewUser_pressed(QTreeWidgetItem* row, int column);
    virtual void listViewUser_selectionChanged(QTreeWidgetItem* row);
    virtual void listViewDeviceFunc_pressed(QTreeWidgetItem* row, int column);
    virtual void cmbDfOperation_activated(int index);
    virtual void changeCmbDfOperation(QTreeWidgetItem* row, int index);
    virtual void lineEditRole1_textChanged(const QString& text);
    virtual void lineEditRole2_textChanged(const QString& text);
    virtual void lineEditRole3_textChanged(const QString& text);
    virtual void lineEditRole4_textChanged(const QString& text);
    // Rebuilds the parameter tree for entry index of the device combo.
    virtual void comboBoxAmp_activated(int index);
    // The same build keyed by the entry's GUID text, without the wait cursor
    // and without selecting the entry in the drop-down.
    virtual void comboBoxAmp_activated(const QString& guidText);
    virtual void listViewDevicePrm_pressed(QTreeWidgetItem* row, int column);
    virtual void listViewDevicePrm_doubleClicked(QTreeWidgetItem* row, int column);
    virtual void pushButtonDpEditRole1_clicked();
    virtual void pushButtonDpEditRole2_clicked();
    virtual void pushButtonDpEditRole3_clicked();
    virtual void pushButtonDpEditRole4_clicked();
    virtual void pushButtonDpViewRole1_clicked();
    virtual void pushButtonDpViewRole2_clicked();
    virtual void pushButtonDpViewRole3_clicked();
    virtual void pushButtonDpViewRole4_clicked();
    virtual void pushButtonDpDisableRole1_clicked();
    virtual void pushButtonDpDisableRole2_clicked();
    virtual void pushButtonDpDisableRole3_clicked();
    virtual void pushButtonDpDisableRole4_clicked();
    virtual void tabWidget_selected(const QString& title);
    virtual void cmbSave_activated(int index);
    virtual void cmbAssignRoles_activated(int index);
    virtual void pushButtonAdd_clicked();
    virtual void pushButtonDelete_clicked();
    virtual void pushButtonChangePass_clicked();
    virtual void pushButtonAutoLogin_clicked();
    virtual void pushButtonChangeRolePass_clicked();
    virtual void pushButtonSend_clicked();
    virtual void pushButtonOK_clicked();
    virtual void pushButtonCancel_clicked();
    // Closes the open cell editors without applying them.
    virtual void hideCellCombos();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The send's results, one at a time.
    void customEvent(QEvent* event) override;

    virtual void init();
    virtual void destroy();
    virtual void initMembers();
    virtual void clearControls();
    virtual void createCellCombos();
    virtual void setupEventFilter();
    virtual void buildFunctionList();
    virtual void clearUserItems();
    virtual bool loadData();
    virtual bool loadCurrentUser();
    virtual bool loadUsersAndRoles();
    virtual bool fillUserList();
    virtual bool fillRoleNames();
    virtual bool fillFunctionRights();
    virtual void showSaveCombo(QTreeWidgetItem* row, int column);
    virtual void showRoleCombo(QTreeWidgetItem* row, int column);
    virtual bool prepareFuncCombo(QTreeWidgetItem* row, int column);
    virtual void showFuncCombo(QTreeWidgetItem* row, int column);
    virtual void changeRoleName(QLineEdit* edit, int role, const QString& text);
    // The row's own user gets the "Save" flag of the combo index (0 on).
    virtual void setUserSave(QTreeWidgetItem* row, int index);
    // The row's own user gets role index + 1 in the area of userColumn.
    virtual void setUserAreaRole(QTreeWidgetItem* row, int index);
    // The device or amplifier is in one of the online states 1 to 3.
    virtual bool isDeviceOnline(const GUID& device, const GUID& amplifier);

    // The parameter tree (one role r = 1 to 4 at a time; a map is the
    // dialog's own map of that role).
    using RowStateMap = QHash<QTreeWidgetItem*, int>;
    using PrmRowMap = QHash<QTreeWidgetItem*, CDevPrmSecurity*>;
    // Sets a row's state for a role and carries it down to every parameter
    // below it.
    virtual void setPrmRight(QTreeWidgetItem* row, int role, int state);
    virtual void cycleDeviceRight(int role);
    virtual void cycleComponentRight(QTreeWidgetItem* row, int role, RowStateMap& components);
    virtual void cycleElementRight(QTreeWidgetItem* row, int role, RowStateMap& elements);
    virtual void cyclePrmRight(QTreeWidgetItem* row, int role, PrmRowMap& parameters);
    virtual void setComponentRight(QTreeWidgetItem* row, int role, int state, RowStateMap& components);
    virtual void setElementRight(QTreeWidgetItem* row, int role, int state, RowStateMap& elements);
    virtual void setPrmRightsOfElement(QTreeWidgetItem* element, int role, int state, PrmRowMap& parameters);
    virtual void clearPrmItems();
    virtual void clearElementItems();
    virtual void clearComponentItems();
    // The device or amplifier of the GUID text: isDevice, its parent device's
    // GUID text for an amplifier, and the model.
    virtual bool findDeviceModel(bool& isDevice, const QString& idText, QString& parentIdText, QString& model);
    virtual bool addComponentItems(QTreeWidgetItem* root, const QString& memoryPath, const GUID& target, int memId);
    virtual bool addElementItems(QTreeWidgetItem* componentRow, const QString& componentPath, const GUID& target,
                                 int memId);
    virtual bool getElementLabel(const QString& elementPath, QString& label);
    // Sums one role's states from the parameter rows up to the root.
    virtual void updateRoleColumn(int role, RowStateMap& components, RowStateMap& elements, PrmRowMap& parameters);

    // Sending the role data: one device's result, an aborted one, the start
    // with its progress dialog and the requests themselves (false only when
    // the device list cannot be read).
    virtual void handleSendResult(NotifyData* data);
    virtual void abortSend(NotifyData* data);
    virtual void startSend(bool show);
    virtual bool sendRoleData();

    // The six steps of the write-back, in order; false at a refused write.
    virtual bool removeDeletedUsers();
    virtual bool insertNewUsers();
    virtual bool updateUsersAndRoles();
    virtual bool writePrmRights();
    virtual bool writeAreaRoles();
    virtual bool writeAutoLogOn();

protected slots:
    void languageChange() override;
    virtual void slotTimeOut();
    virtual void slotProgressCancel();
    virtual void slotProgressOK();

private:
    // The Administrator's role and roles 1 to 4.
    static constexpr int roleCount = 5;

    // The logged-on user is the built-in Administrator and the document
    // grants it the Edit right.
    [[nodiscard]] bool isAdministrator() const;
    // The role-data-changed rule: role data wait to be sent.
    void roleDataChanged();
    void showCellCombo(QComboBox* combo, QTreeWidget* list, QTreeWidgetItem* row, int column);
    [[nodiscard]] CUserInfo* userOf(QTreeWidgetItem* row) const;
    [[nodiscard]] QString roleText(int number) const;
    // The texts of roles 1 to 4 as the role combos show them.
    [[nodiscard]] QStringList roleTexts() const;
    // The logged-on Administrator, or the user itself with its "Save" flag
    // and the Edit right.
    [[nodiscard]] bool mayChangePasswordOf(const CUserInfo& user) const;
    // The record of the first five roles with this id; null for none.
    [[nodiscard]] const tagKXROLE* roleRecordOf(DWORD id) const;
    void addPrmRecords(const QString& memoryPath, int memId, const GUID& target, const GUID& device,
                       const tagKXELM_EX& element, bool& made);
    // The model's description and its memories; false for a model name that
    // is no plain file name, a description that cannot be read, or memories
    // that cannot be.
    [[nodiscard]] bool loadMemories(const QString& model, MyMemToAttrs& memories) const;
    // Builds the tree for the target; wait: the GUI shows the wait cursor
    // meanwhile.
    void buildPrmTree(const QString& guidText);
    void discardPrmTree();
    void showStateIcon(QTreeWidgetItem* row, int role, bool parameterRow, int state);
    // The twelve buttons' common steps.
    void prmRightButton(int role, int state);
    void updateAllRoleColumns();
    // The send's results in the order they came, handled one at a time.
    void processResults();
    // Back to idle: the counters, the failure flag and text, the awaited
    // devices.
    void resetSend();
    // Removes the progress dialog and its button once their signals are done.
    void dropProgress();
    // The end of a send, all awaited results in.
    void endSend();
    [[nodiscard]] static bool isRole(int role) { return role >= 1 && role <= 4; }

protected:
    // The dialog's data, which the pages edit in memory until OK.
    KXComPtr<IKXEventList> eventList;
    KXComPtr<IKXClientServices> clientServices;
    KXComPtr<IUnknown> host;
    KXComPtr<IKXTrans> translator;

    KXUserData userData;
    KXAreaData areaData;
    KXRoleData roleData;
    std::unique_ptr<KXUserInfo> currentUser;
    bool hasEditRight = false;
    QString adminPassword;
    QString autoLogOnUser;
    std::vector<std::unique_ptr<CUserInfo>> m_users;
    std::vector<std::unique_ptr<CRoleSet>> m_roleSets;
    QHash<QTreeWidgetItem*, CUserInfo*> userItems;
    QList<QTreeWidgetItem*> functionItems;
    QComboBox* cmbSave = nullptr;
    QComboBox* cmbAssignRoles = nullptr;
    QComboBox* cmbDfOperation = nullptr;
    int userColumn = 0;
    int funcColumn = 0;

    QPixmap iconEdit1, iconEdit2, iconEditChild;
    QPixmap iconView1, iconView2, iconViewChild;
    QPixmap iconDisable1, iconDisable2, iconDisableChild;
    QColor greyDark, greyMid, greyLight;

    // The parameter tree: its root row, and per role (index role - 1) the
    // component and element rows with their summed states and the parameter
    // rows with the role's records (none for a parameter without one). The
    // maps own nothing: rows belong to the list, records to the role sets.
    QTreeWidgetItem* prmTopItem = nullptr;
    RowStateMap componentRights[4];
    RowStateMap elementRights[4];
    PrmRowMap prmRights[4];

    // The send of the role data (one at a time): the progress dialog and its
    // button, what is awaited and what came; the SetRole requests count, each
    // device's first result once (other results are ignored).
    QTimer* sendTimer = nullptr;
    QPointer<QProgressDialog> progressDialog;
    QPointer<QPushButton> progressButton;
    int expectedResults = 0;
    int receivedResults = 0;
    bool sendFailed = false;
    QString sendErrorText;
    QSet<QString> m_awaitedDevices;
    QSet<QString> m_answeredDevices;
    std::deque<std::unique_ptr<NotifyData>> m_pendingResults;
    bool m_handlingResult = false;
    bool anyDeviceOnline = false;
    bool prmTreePending = true;
    bool deviceListValid = true;
    bool m_writeFailed = false;
};
