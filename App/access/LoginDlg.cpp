/*
 * Turns a list of user records into one logged-on user. setLogOnMode chooses the source and calls
 * loadUsers, which either logs a user on at once or fills the combo box; in the second case
 * pushButtonOK_clicked compares the typed password with the chosen record. Combo box entries
 * follow the order of m_users, so the index links the two. Both ways copy the record into m_user
 * before setting m_loggedOn, the flag the getters depend on.
 */
#include "LoginDlg.h"

#include "GuidPath.h"
#include "MyMessageBox.h"
#include "ProjectUserFile.h"
#include "RecordRoutines.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include "ComRuntime.h"

#include <cstring>

namespace {

enum Source { projectFile = 0, document = 1 };

} // namespace

LoginDlg::LoginDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(258, 123));
    connect(pushButtonOK, &QPushButton::clicked, this, &LoginDlg::pushButtonOK_clicked);
    connect(pushButtonCancel, &QPushButton::clicked, this, &LoginDlg::pushButtonCancel_clicked);
    connect(comboBoxUser, &QComboBox::currentIndexChanged, this, &LoginDlg::updateOkButton);
    init();
}

LoginDlg::~LoginDlg()
{
    destroy();
}

void LoginDlg::init()
{
    comboBoxUser->clear();
    lineEditPass->clear();
    m_loggedOn = false;
    m_mode = 1;
    m_deviceMatching = false;
    updateOkButton();
}

void LoginDlg::destroy()
{
    m_file.reset();
}

void LoginDlg::updateOkButton()
{
    // Without a current user there is nobody to check the password against.
    pushButtonOK->setEnabled(comboBoxUser->currentIndex() >= 0);
}

// An empty folder is refused wherever the project file would be read. In mode 2 with a document
// the folder does not matter, as the users come from the document.
int LoginDlg::setLogOnMode(IUnknown* documentObject, int mode, const QString& folder)
{
    m_mode = mode;
    m_file = std::make_unique<ProjectUserFile>(folder);
    int result = 0;
    switch (mode) {
    case 0:
        if (folder.isEmpty())
            return 0;
        setWindowTitle(tr("Log On"));
        pushButtonCancel->setText(tr("&Exit"));
        result = loadUsers(projectFile);
        break;
    case 1:
        if (folder.isEmpty())
            return 0;
        setWindowTitle(tr("Log On"));
        result = loadUsers(projectFile);
        break;
    case 2:
        if (documentObject) {
            m_eventList.reset();
            m_clientServices.reset();
            m_document = KXComPtr<IUnknown>(documentObject);
            // Needed before loadUsers, which reads the record through m_eventList.
            m_eventList = m_document.query<IKXEventList>();
            if (!m_eventList)
                return 0;
            m_clientServices = m_document.query<IKXClientServices>();
            if (!m_clientServices)
                return 0;
            result = loadUsers(document);
        } else {
            if (folder.isEmpty())
                return 0;
            result = loadUsers(projectFile);
        }
        break;
    default:
        return 0;
    }
    // The window's size is fixed by its form: it cannot be resized.
    setFixedSize(size());
    return result;
}

// Returns 2 without filling the combo box when a user is logged on automatically, otherwise 1 with
// the box filled, even if the list is empty; OK then stays disabled.
int LoginDlg::loadUsers(int source)
{
    GUID autoLogOnId{};
    DWORD autoLogOnFlags = 0;
    if (source == projectFile) {
        if (!m_file || !m_file->readUsers(*m_users.list(), autoLogOnId, autoLogOnFlags))
            return 0;
    } else if (source == document) {
        KXUserInfo administrator;
        KXStrInfo path(QString::fromLatin1(kxNullGuidText));
        if (!getDocRecord(m_eventList.get(), &DocGuid::User, path.record(), administrator.record()))
            return 0;
        tagKXUESRS one{1, static_cast<tagKXUESR*>(CoTaskMemAlloc(sizeof(tagKXUESR)))};
        if (!one.items)
            return 0;
        // Zeroed first so that no field of the new record holds a stray pointer when it is filled
        // or freed.
        std::memset(one.items, 0, sizeof(tagKXUESR));
        if (!copyUserRecord(administrator.record(), one.items)) {
            CoTaskMemFree(one.items);
            return 0;
        }
        // The new record is complete before the old list is freed, so a failure above leaves
        // m_users as it was. From here m_users owns the new array, and one must not be freed.
        freeUserRecords(m_users.list());
        *m_users.list() = one;
    } else {
        return 0;
    }
    // Mode 2 asks for a password even when the project names an automatic user. A document source
    // leaves the flags at 0 and does not get in here either.
    if (autoLogOnFlags != 0 && m_mode != 2) {
        for (ULONG i = 0; i < m_users.count(); ++i) {
            if (m_users.items()[i].id != autoLogOnId)
                continue;
            if (!m_user.setRecord(m_users.items()[i]))
                break;
            m_deviceMatching = true;
            m_loggedOn = true;
            return 2;
        }
    }
    for (ULONG i = 0; i < m_users.count(); ++i)
        comboBoxUser->addItem(wideToString(m_users.items()[i].name));
    updateOkButton();
    return 1;
}

void LoginDlg::pushButtonOK_clicked()
{
    if (m_mode < 0 || m_mode > 2)
        return;
    const int index = comboBoxUser->currentIndex();
    // Guards the array access: the index comes from the combo box, the count from m_users.
    if (index < 0 || ULONG(index) >= m_users.count())
        return;
    const tagKXUESR& user = m_users.items()[index];
    // By position: two users of one name are two entries.
    if (lineEditPass->text() != wideToString(user.password)) {
        warningBoxWithTexts(this, tr("Wrong password!"));
        // Selects the rejected text so that the next typing replaces it; the dialog stays open
        // with no limit on attempts.
        lineEditPass->setSelection(0, lineEditPass->maxLength());
        return;
    }
    // Copied before the flag is set, so m_loggedOn is not true without a record in m_user.
    if (!m_user.setRecord(user))
        return;
    m_loggedOn = true;
    m_deviceMatching = checkBoxMatch->isChecked();
    accept();
}

void LoginDlg::pushButtonCancel_clicked()
{
    reject();
}

bool LoginDlg::isLoggedOn() const
{
    return m_loggedOn;
}

bool LoginDlg::getLogOnUser(tagKXUESR& record) const
{
    if (!m_loggedOn)
        return false;
    return copyUserRecord(m_user.record(), &record);
}

bool LoginDlg::isDeviceMatching() const
{
    // Device matching counts only together with a log-on: an automatic one sets it, a typed one
    // takes it from the check box.
    return m_loggedOn && m_deviceMatching;
}
