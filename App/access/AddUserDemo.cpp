/*
 * Serves three tasks with one form, told apart by m_mode. A mode call made after construction and
 * before the dialog is shown reshapes the form, and the button slots then branch on m_mode. Names
 * given through addUserName have to be in place before setChangePasswordMode, which looks its user
 * up among them, and before OK in mode 0, which refuses a duplicate. Both buttons accept only
 * after passwordsAccepted, and the caller then reads the fields through the getters.
 */
#include "AddUserDemo.h"

#include "MyMessageBox.h"
#include "PasswordRules.h"

#include <QCloseEvent>

namespace {

constexpr int userNameBytes = 32;

} // namespace

AddUserDemo::AddUserDemo(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(267, 168));
    connect(lineEditUserName, &QLineEdit::textChanged, this, &AddUserDemo::lineEditUserName_textChanged);
    connect(pushButtonOK, &QPushButton::clicked, this, &AddUserDemo::pushButtonOK_clicked);
    connect(pushButtonCancel, &QPushButton::clicked, this, &AddUserDemo::pushButtonCancel_clicked);
    init();
}

AddUserDemo::~AddUserDemo() = default;

void AddUserDemo::init()
{
    m_document.reset();
    m_eventList.reset();
    m_mode = 0;
    lineEditUserName->clear();
    lineEditPass->clear();
    lineEditConfirmPass->clear();
    comboBoxRole->clear();
    // Disabled explicitly: clearing a field that is already empty emits no textChanged, so the
    // slot would not do it.
    pushButtonOK->setEnabled(false);
}

bool AddUserDemo::takeDocument(IUnknown* document)
{
    if (!document)
        return false;
    m_document = KXComPtr<IUnknown>(document);
    m_eventList = m_document.query<IKXEventList>();
    return bool(m_eventList);
}

// Call it after rows are hidden. Hiding only schedules a new layout, and activating it makes
// size() already reflect the missing row.
void AddUserDemo::fixSize()
{
    // The grid fixes the size to what it holds: with the role row hidden the
    // window is a row shorter, and it cannot be resized.
    layout()->activate();
    setFixedSize(size());
}

bool AddUserDemo::setAddUserMode(IUnknown* document, const QStringList& roleNames)
{
    if (!takeDocument(document))
        return false;
    m_mode = 0;
    comboBoxRole->addItems(roleNames);
    return true;
}

bool AddUserDemo::setChangePasswordMode(IUnknown* document, const QString& userName)
{
    if (!takeDocument(document))
        return false;
    m_mode = 1;
    lineEditUserName->setEnabled(false);
    textLabel3->hide();
    comboBoxRole->hide();
    setWindowTitle(tr("Change Password"));
    fixSize();
    if (!m_names.contains(userName))
        return false;
    // The textChanged this emits enables OK, which init left disabled; the user cannot do it, as
    // the field is locked.
    lineEditUserName->setText(userName);
    return true;
}

// Here the cancel button takes the part of OK, and unlike mode 1 the name is not looked up in
// m_names.
bool AddUserDemo::setPasswordSettingMode(IUnknown* document, const QString& userName)
{
    if (!takeDocument(document))
        return false;
    m_mode = 2;
    textLabel3->hide();
    comboBoxRole->hide();
    pushButtonOK->hide();
    lineEditUserName->setText(userName);
    lineEditUserName->setEnabled(false);
    pushButtonCancel->setText(tr("&OK"));
    // Has to follow setText, which replaces a button's shortcut by the one its "&" gives: Alt+C
    // applies, not Alt+O.
    pushButtonCancel->setShortcut(QKeySequence(Qt::ALT | Qt::Key_C));
    setWindowTitle(tr("Password Setting"));
    fixSize();
    // No close command: the window ends only through its button.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    return true;
}

QString AddUserDemo::getUserName() const
{
    return lineEditUserName->text();
}

QString AddUserDemo::getPassword() const
{
    return lineEditPass->text();
}

int AddUserDemo::getRole() const
{
    // The first entry gives 0 + 1 = 1. Without a current entry, as in modes 1 and 2 where the list
    // stays empty, the result is -1 + 1 = 0.
    return comboBoxRole->currentIndex() + 1;
}

void AddUserDemo::addUserName(const QString& name)
{
    m_names.append(name);
}

bool AddUserDemo::checkUserNameLength(const QString& name) const
{
    return deviceByteCount(name) <= userNameBytes;
}

bool AddUserDemo::checkPasswordChars(const QString& password) const
{
    return isPasswordText(password);
}

void AddUserDemo::lineEditUserName_textChanged(const QString& text)
{
    pushButtonOK->setEnabled(!text.isEmpty());
}

// Two empty fields match and pass the character check, so an empty password is accepted. The
// comparison comes first, so one valid field is enough for the second check.
bool AddUserDemo::passwordsAccepted()
{
    if (lineEditPass->text() != lineEditConfirmPass->text()) {
        warningBoxWithTexts(this, tr("Wrong password."));
        return false;
    }
    if (!checkPasswordChars(lineEditPass->text())) {
        warningBoxWithTexts(this, tr("You can only use the following characters for password:\n'0-9', 'A-Z', 'a-z'."));
        return false;
    }
    return true;
}

void AddUserDemo::pushButtonOK_clicked()
{
    // Only a new name is checked. In mode 1 the name is in m_names by definition and the last
    // check would refuse it.
    if (m_mode == 0) {
        const QString name = lineEditUserName->text();
        if (name.isEmpty()) {
            warningBoxWithTexts(this, tr("Enter user name."));
            return;
        }
        if (!checkUserNameLength(name)) {
            warningBoxWithTexts(this, tr("The username is within the em-size character 16 characters."));
            return;
        }
        // Exact, case-sensitive comparison: "Anna" is still free when "anna" exists.
        if (m_names.contains(name)) {
            warningBoxWithTexts(this, tr("This user name already exists."));
            return;
        }
    }
    if (m_mode == 2) {
        // The mode has no OK button of its own.
        return;
    }
    if (passwordsAccepted())
        QDialog::accept();
}

void AddUserDemo::pushButtonCancel_clicked()
{
    if (m_mode != 2) {
        QDialog::reject();
        return;
    }
    if (passwordsAccepted())
        QDialog::accept();
}

void AddUserDemo::reject()
{
    if (m_mode != 2)
        QDialog::reject();
}

void AddUserDemo::closeEvent(QCloseEvent* event)
{
    // QDialog's own handler would go through reject, which does nothing in mode 2; the event is
    // ignored so that the window stays open.
    if (m_mode == 2)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
