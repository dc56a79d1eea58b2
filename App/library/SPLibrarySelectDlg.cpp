/*
 * Fills a check-box tree with the component library files found on disk and hands back the paths
 * of the ticked ones. Rows come from folder scans or from the browse button, and m_files maps a
 * file's row to its path, so a row without an entry there is a folder or a heading. A tick made by
 * the user goes through checkChanged to listViewSpLibrary_pressed, which spreads it down and up
 * the tree. Code that sets ticks itself raises m_settingChecks first, because those changes emit
 * the same signal.
 */
#include "SPLibrarySelectDlg.h"

#include "FolderFunctions.h"
#include "SortedCheckListItem.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

const QString kOneWayFolder = QStringLiteral("/Library/SpkProc/Speaker Processor  1 Way/");

// Compares in lower case, so "A.CE2" passes as well as "a.cep".
bool isComponentLibrary(const QString& name)
{
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String(".ce2")) || lower.endsWith(QLatin1String(".cep"));
}

bool hasTickedDescendant(const QTreeWidgetItem* row)
{
    for (int i = 0; i < row->childCount(); ++i) {
        const QTreeWidgetItem* child = row->child(i);
        if (child->checkState(0) == Qt::Checked || hasTickedDescendant(child))
            return true;
    }
    return false;
}

// Leaves the row itself alone. Each setCheckState can emit itemChanged, so the caller must keep
// m_settingChecks raised, or the children would start spreads of their own.
void checkSpLibrarySubtree(QTreeWidgetItem* row, Qt::CheckState state)
{
    for (int i = 0; i < row->childCount(); ++i) {
        row->child(i)->setCheckState(0, state);
        checkSpLibrarySubtree(row->child(i), state);
    }
}

} // namespace

SPLibrarySelectDlg::SPLibrarySelectDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(341, 502));
    listViewSpLibrary->header()->setSectionsClickable(false);
    connect(pushButtonAddFolder, &QPushButton::clicked, this, &SPLibrarySelectDlg::pushButtonAddFolder_clicked);
    connect(pushButtonOK, &QPushButton::clicked, this, &SPLibrarySelectDlg::pushButtonOK_clicked);
    connect(pushButtonCancel, &QPushButton::clicked, this, &SPLibrarySelectDlg::pushButtonCancel_clicked);
    // A check box turns on release or by the space key: the change itself is
    // what the tree follows.
    connect(listViewSpLibrary, &QTreeWidget::itemChanged, this, &SPLibrarySelectDlg::checkChanged);

    m_files.clear();
    listViewSpLibrary->clear();
    addFolderItems(applicationFolder() + kOneWayFolder, nullptr);
}

SPLibrarySelectDlg::~SPLibrarySelectDlg() = default;

SortedCheckListItem* SPLibrarySelectDlg::addRow(QTreeWidgetItem* parent, const QString& text)
{
    // The signal is already connected when the constructor fills the tree, so the first state is
    // set under the flag. The flag ends up false whatever it was before; a caller that still needs
    // it must raise it again.
    m_settingChecks = true;
    auto* row = parent ? new SortedCheckListItem(parent, text) : new SortedCheckListItem(listViewSpLibrary, text);
    row->setOn(false);
    m_settingChecks = false;
    return row;
}

void SPLibrarySelectDlg::addFolderItems(const QString& path, QTreeWidgetItem* parent)
{
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            // A folder gets a row but no m_files entry, even when it holds no library.
            SortedCheckListItem* row = addRow(parent, entry.fileName());
            addFolderItems(entry.filePath(), row);
            row->setExpanded(true);
        } else if (isComponentLibrary(entry.fileName())) {
            m_files.insert(addRow(parent, entry.fileName()), entry.filePath());
        }
    }
}

void SPLibrarySelectDlg::setProjectLibrary(const QString& folder)
{
    // A row of the tree, made when the caller names the folder.
    SortedCheckListItem* row = addRow(nullptr, tr("Project Library"));
    addFolderItems(folder, row);
    row->setExpanded(true);
}

QString SPLibrarySelectDlg::userLibraryFolder(const QString& folder)
{
    // "C:/Data/" gives "C:/Data/Library/SpkProc/Speaker Processor  1 Way": cleanPath folds the
    // doubled slash and drops the last one.
    return QDir::cleanPath(folder + kOneWayFolder);
}

void SPLibrarySelectDlg::setUserLibrary(const QString& folder)
{
    // A row of the tree, made when the caller names the folder.
    SortedCheckListItem* row = addRow(nullptr, tr("User Library"));
    addFolderItems(userLibraryFolder(folder), row);
    row->setExpanded(true);
}

QStringList SPLibrarySelectDlg::selectedFiles() const
{
    QStringList out;
    for (int i = 0; i < listViewSpLibrary->topLevelItemCount(); ++i)
        collect(listViewSpLibrary->topLevelItem(i), out);
    return out;
}

void SPLibrarySelectDlg::collect(const QTreeWidgetItem* row, QStringList& out) const
{
    // Reached for top-level rows, since the recursion below enters only children that have
    // children. An empty folder can be ticked but has no path, so it adds nothing.
    if (row->childCount() == 0) {
        if (row->checkState(0) == Qt::Checked && m_files.contains(row))
            out.append(m_files.value(row));
        return;
    }
    for (int i = 0; i < row->childCount(); ++i) {
        const QTreeWidgetItem* child = row->child(i);
        if (child->checkState(0) == Qt::Checked && m_files.contains(child))
            out.append(m_files.value(child));
        if (child->childCount() > 0)
            collect(child, out);
    }
}

QStringList SPLibrarySelectDlg::browseFiles()
{
    const QString start = m_browseFolder.isEmpty() ? applicationFolder() : m_browseFolder;
    // The toolkit's file dialog takes its caption and filter as arguments.
    return QFileDialog::getOpenFileNames(this, tr("Select Library file"), start, tr("Library File (*.ce2 *.cep)"));
}

void SPLibrarySelectDlg::pushButtonAddFolder_clicked()
{
    const QStringList picked = browseFiles();
    m_settingChecks = true;
    for (const QString& path : picked) {
        // Looks the path up by value, as an exact string. A file already listed is ticked where it
        // stands, so it gets no second row.
        const QTreeWidgetItem* known = m_files.key(path, nullptr);
        if (known) {
            const_cast<QTreeWidgetItem*>(known)->setCheckState(0, Qt::Checked);
            continue;
        }
        SortedCheckListItem* row = addRow(nullptr, QFileInfo(path).fileName());
        // addRow has just lowered the flag, and without this the tick below would count as the
        // user's.
        m_settingChecks = true;
        row->setOn(true);
        m_files.insert(row, path);
    }
    m_settingChecks = false;
}

void SPLibrarySelectDlg::pushButtonOK_clicked()
{
    accept();
}

void SPLibrarySelectDlg::pushButtonCancel_clicked()
{
    // With the map empty, selectedFiles finds no path for any row, however many stay ticked.
    m_files.clear();
    reject();
}

void SPLibrarySelectDlg::checkChanged(QTreeWidgetItem* row, int column)
{
    if (column == 0 && !m_settingChecks)
        listViewSpLibrary_pressed(row);
}

void SPLibrarySelectDlg::listViewSpLibrary_pressed(QTreeWidgetItem* row)
{
    if (!row)
        return;
    m_settingChecks = true;
    const Qt::CheckState state = row->checkState(0);
    checkSpLibrarySubtree(row, state);
    // Climbs one level per turn. With files a and b ticked in a folder, unticking a stops here
    // because b still holds the folder ticked; unticking b as well clears the folder and goes on
    // to its parent.
    for (QTreeWidgetItem* parent = row->parent(); parent; row = parent, parent = parent->parent()) {
        const bool ticked = row->checkState(0) == Qt::Checked;
        if (!ticked && hasTickedDescendant(parent))
            break;
        parent->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    }
    m_settingChecks = false;
}
