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
#include "ListViewItemColor.h"
#include "RoleSet.h"
#include "UserInfo.h"
#include "ui_AccessManagementDlg.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPixmap>

#include <memory>
#include <vector>

class QComboBox;
class QTimer;

class AccessManagementDlg : public QDialog, public Ui_AccessManagementDlg {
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
    // Every document notification while the dialog is open. Nothing the
    // dialog shows depends on one yet.
    void documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data);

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
    virtual void comboBoxAmp_activated(int index);
    virtual void tabWidget_selected(const QString& title);
    virtual void pushButtonOK_clicked();
    virtual void pushButtonCancel_clicked();
    // Closes the open cell editors without applying them.
    virtual void hideCellCombos();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    // The device or amplifier is in one of the online states 1 to 3.
    virtual bool isDeviceOnline(const GUID& device, const GUID& amplifier);

    // The six steps of the write-back, in order; false at a refused write.
    virtual bool removeDeletedUsers();
    virtual bool insertNewUsers();
    virtual bool updateUsersAndRoles();
    virtual bool writePrmRights();
    virtual bool writeAreaRoles();
    virtual bool writeAutoLogOn();

protected slots:
    virtual void languageChange();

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
    // The record of the first five roles with this id; null for none.
    [[nodiscard]] const tagKXROLE* roleRecordOf(DWORD id) const;
    void addPrmRecords(const QString& memoryPath, int memId, const GUID& target, const GUID& device,
                       const tagKXELM_EX& element, bool& made);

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

    QTimer* sendTimer = nullptr;
    bool anyDeviceOnline = false;
    bool prmTreePending = true;
    bool deviceListValid = true;
    bool m_writeFailed = false;
};
