/*
 * Builds the record of a new panel from a typed name, a start-up check box and role rows, of which
 * the one matching the given role number is checked. initialize has to succeed first, because it
 * stores the event list that both the role rows and createPanel read through. Typing enables OK,
 * and OK then refuses a name from the list given to setExistingNames. After acceptance the caller
 * either reads the values singly or calls createPanel, which gets its record from panelRecord and
 * inserts it.
 */
#include "CustomControlNewDlg.h"

#include "AppGuids.h"
#include "DocQueries.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "RecordRoutines.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLayout>
#include <QTreeWidgetItem>

namespace {

// Only the first four rows (roles 1 to 4) have a bit in a panel's mask.
constexpr int maskedRoleRows = 4;

} // namespace

CustomControlNewDlg::CustomControlNewDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(251, 97));
    // A fixed size, grown where this system's fonts need more room than the
    // designed 251 by 97 pixels so that no text is cut.
    setFixedSize(size().expandedTo(layout()->totalMinimumSize()));
    listViewRole->header()->setSectionsClickable(false);
    listViewRole->header()->setSectionResizeMode(QHeaderView::Stretch);
    connect(pushButtonOK, &QPushButton::clicked, this, &CustomControlNewDlg::pushButtonOK_clicked);
    connect(pushButtonCancel, &QPushButton::clicked, this, &CustomControlNewDlg::pushButtonCancel_clicked);
    connect(lineEditName, &QLineEdit::textChanged, this, &CustomControlNewDlg::lineEditName_textChanged);
    clear();
}

CustomControlNewDlg::~CustomControlNewDlg()
{
    // Clearing the list deletes its row items, so the pointers in m_roleRows must be dropped as
    // well.
    listViewRole->clear();
    m_roleRows.clear();
    m_clientServices.reset();
    m_eventList.reset();
    m_host.reset();
}

void CustomControlNewDlg::clear()
{
    lineEditName->clear();
    listViewRole->clear();
    m_roleRows.clear();
    m_existingNames.clear();
    listViewRole->setSortingEnabled(false);
    // Clearing an already empty name emits no textChanged, so OK is disabled here explicitly.
    pushButtonOK->setEnabled(false);
}

bool CustomControlNewDlg::initialize(IUnknown* host, int roleNumber)
{
    if (!host) {
        setWindowFlag(Qt::WindowCloseButtonHint, false);
        return false;
    }
    KXComPtr<IUnknown> held(host);
    KXComPtr<IKXEventList> list = held.query<IKXEventList>();
    KXComPtr<IKXClientServices> services = held.query<IKXClientServices>();
    // Both interfaces are checked before any member is set, so a failure here leaves the members
    // as they were.
    if (!list || !services)
        return false;
    m_eventList = list;
    m_clientServices = services;
    m_host = held;
    const bool filled = fillRoles(roleNumber);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    return filled;
}

bool CustomControlNewDlg::setDocument(IUnknown* document, const QString& argument)
{
    // Text that is not a number converts to 0, which matches no row, so no role is checked.
    return initialize(document, argument.toInt());
}

bool CustomControlNewDlg::fillRoles(int roleNumber)
{
    KXRoleData roles;
    KXStrInfo noPath{QString()};
    if (!getDocRecords(m_eventList.get(), &DocGuid::Role, noPath.record(), roles.list()))
        return false;
    QTreeWidgetItem* previous = nullptr;
    // Entry 0 of the role list is skipped and the rows keep the list's order, so m_roleRows[k]
    // stands for role k + 1.
    for (ULONG index = 1; index < roles.count(); ++index) {
        auto* row = new QTreeWidgetItem(listViewRole, previous);
        // The role's own label with its number, which is not stored.
        row->setText(0, wideToString(roles.items()[index].label) + tr(" (Role %1)").arg(index));
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        const bool creators = int(index) == roleNumber;
        row->setCheckState(0, creators ? Qt::Checked : Qt::Unchecked);
        row->setDisabled(creators);
        m_roleRows.append(row);
        previous = row;
    }
    return true;
}

void CustomControlNewDlg::setExistingNames(const QStringList& names)
{
    m_existingNames = names;
}

QString CustomControlNewDlg::panelName() const
{
    return lineEditName->text();
}

bool CustomControlNewDlg::openOnStartup() const
{
    return checkBoxStartup->isChecked();
}

DWORD CustomControlNewDlg::roleMask() const
{
    // A checked row for role 3 sits at k = 2 and gives mask 4; a checked role 5 adds nothing.
    // Disabled rows count too, which is how the creator's role gets in.
    DWORD mask = 0;
    for (int k = 0; k < m_roleRows.size() && k < maskedRoleRows; ++k) {
        if (m_roleRows[k]->checkState(0) == Qt::Checked)
            mask |= DWORD(1) << k;
    }
    return mask;
}

bool CustomControlNewDlg::panelRecord(tagKXCCPANEL& out) const
{
    // The old contents are freed first, so out must be initialised. Each call makes a new id, so
    // two calls describe two different panels.
    freeCCPanelRecord(&out);
    CoCreateGuid(&out.id);
    out.label = toWideString(panelName());
    out.open = openOnStartup() ? 1 : 0;
    out.role = roleMask();
    return true;
}

bool CustomControlNewDlg::createPanel(tagKXCCPANEL& out)
{
    KXCCPanelInfo panel;
    panelRecord(*panel.record());
    KXCurInfo current;
    if (!m_eventList || !readCurrent(m_eventList.get(), CurrentPart::Area, *current.record()))
        return false;
    // The path is the area's id followed by the panel's, taken from the same record that is
    // inserted, so the two ids agree.
    KXStrInfo path(appendPath(guidToString(current.record()->area.id), guidToString(panel.record()->id)));
    if (!insertDocRecord(m_eventList.get(), &DocGuid::CCPanel, path.record(), panel.record(), nullptr))
        return false;
    freeCCPanelRecord(&out);
    return copyCCPanelRecord(panel.record(), &out);
}

void CustomControlNewDlg::lineEditName_textChanged(const QString& text)
{
    pushButtonOK->setEnabled(!text.isEmpty());
}

void CustomControlNewDlg::pushButtonOK_clicked()
{
    const QString name = panelName();
    if (name.isEmpty()) {
        showWarning(tr("Enter a name."));
        return;
    }
    // The comparison is case-sensitive and untrimmed, so "Pump" and "pump" may coexist. A match
    // leaves the dialog open with the typed text.
    if (m_existingNames.contains(name)) {
        showWarning(tr("Name already exists.\nPlease type a new name."));
        return;
    }
    accept();
}

void CustomControlNewDlg::pushButtonCancel_clicked()
{
    reject();
}

void CustomControlNewDlg::closeEvent(QCloseEvent* event)
{
    // The title bar's close button has no entry: OK or Cancel end the dialog.
    event->ignore();
}

void CustomControlNewDlg::showWarning(const QString& text)
{
    warningBoxWithTexts(this, text);
}
