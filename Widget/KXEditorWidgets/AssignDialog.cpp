/*
 * Wraps the two assignment lists in modal dialogs and runs the parameter one for its callers. The
 * dialogs hold no device data: a list's requests are passed on as the dialog's own signals, and
 * whoever is connected fills in the answer. The connections must therefore be in place before the
 * dialog is shown, because showing it is what fills the list. The address to preselect is
 * remembered until the rows exist.
 */
#include "AssignDialog.h"

#include "AssignList.h"
#include "GuardedRun.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>

namespace {

constexpr int kPageWait = 1;
constexpr int kPageList = 2;

// Shared by the whole process; while it is empty, chooseParameter runs the real dialog.
std::function<std::optional<ChosenParameter>(KXEPrmAssignDialog*, const QString&)> g_parameterChooser;

} // namespace

// Creates both buttons as children of the dialog and hands them back through ok and cancel. Their
// texts are left to the caller's languageChange.
void setUpSelectDialog(QDialog* dialog, QGridLayout* layout, int buttonRow, QPushButton*& ok, QPushButton*& cancel)
{
    dialog->setSizeGripEnabled(true);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    ok = new QPushButton(dialog);
    ok->setObjectName(QStringLiteral("m_pButtonOK"));
    // An auto-default button would be pressed by Enter while the list has the focus. With this off
    // on both buttons, Enter is left to the list, which takes it as choosing the current row.
    ok->setAutoDefault(false);
    cancel = new QPushButton(dialog);
    cancel->setObjectName(QStringLiteral("m_pButtonCancel"));
    cancel->setAutoDefault(false);
    // The expanding spacer in column 0 pushes the buttons to the right, which is why the content
    // above spans three columns.
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), buttonRow, 0);
    layout->addWidget(ok, buttonRow, 1);
    layout->addWidget(cancel, buttonRow, 2);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

KXEPrmAssignDialog::KXEPrmAssignDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : CodeLayoutDialog(name, "KXEPrmAssignDialog", modal, parent, flags)
{
    m_pDlgLayout = new QGridLayout(this);
    m_pWStack = new QStackedWidget(this);
    m_pPage1 = new QWidget(m_pWStack);
    m_pPage1Layout = new QGridLayout(m_pPage1);
    m_pPage1Layout->setContentsMargins(0, 0, 0, 0);
    m_pPage1Layout->setSpacing(6);
    m_pLabel = new QLabel(m_pPage1);
    m_pLabel->setAlignment(Qt::AlignCenter);
    m_pPage1Layout->addWidget(m_pLabel, 0, 0);
    m_pPage2 = new QWidget(m_pWStack);
    m_pPage2Layout = new QGridLayout(m_pPage2);
    m_pPage2Layout->setContentsMargins(0, 0, 0, 0);
    m_pPage2Layout->setSpacing(6);
    m_pListViewPrm = new KXEPrmAssignList(m_pPage2, "m_pListViewPrm", 0);
    m_pPage2Layout->addWidget(m_pListViewPrm, 0, 0);
    // QStackedWidget numbers its pages from 0: page n is index n - 1.
    m_pWStack->addWidget(m_pPage1);
    m_pWStack->addWidget(m_pPage2);
    m_pDlgLayout->addWidget(m_pWStack, 0, 0, 1, 3);
    setUpSelectDialog(this, m_pDlgLayout, 1, m_pButtonOK, m_pButtonCancel);

    // Signal to signal: the list's requests leave as the dialog's own. The answers come back
    // through reference arguments, so receivers must be connected directly, not queued.
    connect(m_pListViewPrm, &KXEPrmAssignList::getCptList, this, &KXEPrmAssignDialog::getCptList);
    connect(m_pListViewPrm, &KXEPrmAssignList::getParameterList, this, &KXEPrmAssignDialog::getParameterList);
    connect(m_pListViewPrm, &KXEPrmAssignList::assignParameter, this, &KXEPrmAssignDialog::assignParameter);
    connect(m_pListViewPrm, &KXEPrmAssignList::getID, this, &KXEPrmAssignDialog::getID);
    finishLayout(kSelectDialogSize);
}

void KXEPrmAssignDialog::languageChange()
{
    setWindowTitle(tr("Select Parameter"));
    m_pLabel->setText(tr("Please Wait..."));
    m_pButtonOK->setText(tr("OK"));
    m_pButtonCancel->setText(tr("Cancel"));
}

void KXEPrmAssignDialog::setCurrentItem(const QString& namedAddress)
{
    if (m_pListViewPrm->topLevelItemCount() > 0)
        m_pListViewPrm->setCurrentItem(namedAddress);
    // Kept for a list still to be built: setVisible applies it after fillList, since a row must
    // exist before it can be chosen.
    m_currentAddress = namedAddress;
}

bool KXEPrmAssignDialog::selectedParameter(QString& cptAddress, QString& prmKey, QString& label) const
{
    return m_pListViewPrm->selectedParameter(cptAddress, prmKey, label);
}

void KXEPrmAssignDialog::setVisible(bool visible)
{
    // Read before the base class changes the visibility, so that showing an already open dialog
    // does not fill the list again.
    const bool opening = visible && !isVisible();
    QDialog::setVisible(visible);
    if (!opening)
        return;
    // Rows from an earlier showing are kept; a list that came back empty is requested again.
    if (m_pListViewPrm->topLevelItemCount() == 0) {
        m_pWStack->setCurrentIndex(kPageWait - 1);
        m_pListViewPrm->fillList();
        if (!m_currentAddress.isEmpty())
            m_pListViewPrm->setCurrentItem(m_currentAddress);
    }
    m_pWStack->setCurrentIndex(kPageList - 1);
    // With no rows there is nothing to accept. Rows alone do not mean that a parameter is
    // selected, so chooseParameter still checks after OK.
    m_pButtonOK->setEnabled(m_pListViewPrm->topLevelItemCount() > 0);
}

KXECptAssignDialog::KXECptAssignDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : CodeLayoutDialog(name, "KXECptAssignDialog", modal, parent, flags)
{
    m_pDlgLayout = new QGridLayout(this);
    // The last argument is the type sent along with getCptList: 1 here, 0 in the parameter dialog.
    m_pListViewPrm = new KXECptAssignList(this, "m_pListViewPrm", 1);
    m_pDlgLayout->addWidget(m_pListViewPrm, 0, 0, 1, 3);
    setUpSelectDialog(this, m_pDlgLayout, 1, m_pButtonOK, m_pButtonCancel);
    connect(m_pListViewPrm, &KXECptAssignList::getCptList, this, &KXECptAssignDialog::getCptList);
    finishLayout(kSelectDialogSize);
}

void KXECptAssignDialog::languageChange()
{
    setWindowTitle(tr("Select Component Editor"));
    m_pButtonOK->setText(tr("OK"));
    m_pButtonCancel->setText(tr("Cancel"));
}

void KXECptAssignDialog::setCurrentItem(const QString& cptAddress)
{
    if (m_pListViewPrm->topLevelItemCount() > 0)
        m_pListViewPrm->setCurrentItem(cptAddress);
    // Needed even when the row was just selected, because the next showing rebuilds the rows and
    // loses the selection.
    m_currentAddress = cptAddress;
}

bool KXECptAssignDialog::selectedComponent(QString& cptAddress, QString& label) const
{
    return m_pListViewPrm->selectedComponent(cptAddress, label);
}

void KXECptAssignDialog::setVisible(bool visible)
{
    const bool opening = visible && !isVisible();
    QDialog::setVisible(visible);
    if (!opening)
        return;
    m_pListViewPrm->fillList();
    if (!m_currentAddress.isEmpty())
        m_pListViewPrm->setCurrentItem(m_currentAddress);
}

std::optional<ChosenParameter> chooseParameter(KXEPrmAssignDialog* dialog, const QString& current)
{
    // The dialog is passed along but neither prepared nor run here.
    if (g_parameterChooser)
        return g_parameterChooser(dialog, current);
    if (!current.isEmpty())
        dialog->setCurrentItem(current);
    // The dialog is kept by its property dialog between presses: the run
    // must not delete it.
    GuardedRun<KXEPrmAssignDialog> run(dialog);
    std::optional<ChosenParameter> chosen;
    // Cancel leaves chosen empty, and so does OK without a selected parameter row.
    if (run.exec() == QDialog::Accepted) {
        ChosenParameter p;
        if (run->selectedParameter(p.cptAddress, p.prmKey, p.label))
            chosen = p;
    }
    // Ownership stays with the property dialog that keeps it.
    static_cast<void>(run.release());
    return chosen;
}

void setParameterChooser(std::function<std::optional<ChosenParameter>(KXEPrmAssignDialog*, const QString&)> chooser)
{
    g_parameterChooser = std::move(chooser);
}
