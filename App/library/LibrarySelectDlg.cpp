/*
 * Builds a tree of check boxes from a folder on disk and reports the paths of the ticked files.
 * setup gets the client services, reads the folder preference and fills the tree; a tick then
 * spreads down and up through listViewLibrary_pressed, and selectedLibraries reads the result.
 * Every tree item is created here as a CCustomCheckListItem, which the static_casts rely on. Code
 * that sets ticks itself raises m_settingChecks first, or each setOn would come back through
 * itemChanged.
 */
#include "LibrarySelectDlg.h"

#include "AppPreference.h"
#include "CustomCheckListItem.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "SharedGuids.h"

#include <QDir>
#include <QFileInfo>
#include <QTreeWidgetItemIterator>

namespace {

// Compares in lower case, so "A.CEP" counts as well as "a.cep".
bool isLibraryFile(const QString& name)
{
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String(".ce2")) || lower.endsWith(QLatin1String(".cep"))
           || lower.endsWith(QLatin1String(".sla"));
}

// Leaves item itself alone. A disabled child keeps its state, yet the walk still goes on below it.
void tickLibraryFileSubtree(QTreeWidgetItem* item, bool on)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (!child->isDisabled())
            static_cast<CCustomCheckListItem*>(child)->setOn(on);
        tickLibraryFileSubtree(child, on);
    }
}

} // namespace

LibrarySelectDlg::LibrarySelectDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(398, 211));
    connect(pushButtonSelectAll, &QPushButton::clicked, this, &LibrarySelectDlg::pushButtonSelectAll_clicked);
    connect(pushButtonClearAll, &QPushButton::clicked, this, &LibrarySelectDlg::pushButtonClearAll_clicked);
    connect(pushButtonOK, &QPushButton::clicked, this, &LibrarySelectDlg::pushButtonOK_clicked);
    connect(pushButtonCancel, &QPushButton::clicked, this, &LibrarySelectDlg::pushButtonCancel_clicked);
    // A check box turns on release or by the space key, after the press: the
    // change itself is what the tree follows.
    connect(listViewLibrary, &QTreeWidget::itemChanged, this, &LibrarySelectDlg::checkChanged);
}

LibrarySelectDlg::~LibrarySelectDlg() = default;

bool LibrarySelectDlg::setup(IUnknown* host)
{
    // Dropped first, so that a second call with a null host leaves no services from the earlier
    // one.
    m_services.reset();
    if (!host)
        return false;
    host->QueryInterface(kxIidOf<IKXClientServices>(), m_services.putVoid());
    // The pointer, not the HRESULT, decides whether the query succeeded.
    return m_services && fillFromPreference();
}

bool LibrarySelectDlg::fillFromPreference()
{
    KXPrefInfo preference;
    if (!readAppPreference(m_services.get(), DocGuid::LibraryFolder, preference))
        return false;
    // Separators are converted before the trim, so a trailing backslash on Windows goes too:
    // "C:\Lib\" becomes "C:/Lib". A lone "/" stays, as the loop stops at one character.
    QString folder = QDir::fromNativeSeparators(wideToString(preference.record()->value.value.str));
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (!fillFolder(appendPath(folder, QStringLiteral("Library"))))
        return false;
    setAllEnabled(listViewLibrary->topLevelItemCount() > 0);
    return true;
}

bool LibrarySelectDlg::fillFolder(const QString& folder)
{
    m_settingChecks = true;
    listViewLibrary->clear();
    // The keys point to items that the clear above has just deleted, so both must be emptied
    // together.
    m_files.clear();
    auto* root = new CCustomCheckListItem(listViewLibrary, QStringLiteral("Library"), CCustomCheckListItem::CheckBox);
    root->setOn(true);
    fillChildren(folder, root);
    root->setExpanded(true);
    // A tree without a single library file shows nothing at all.
    if (m_files.isEmpty())
        listViewLibrary->clear();
    m_settingChecks = false;
    return true;
}

// Only files enter m_files; a folder gets an item even when nothing below it is a library file,
// and so never yields a path.
void LibrarySelectDlg::fillChildren(const QString& folder, CCustomCheckListItem* parent)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        // A link could lead out of the library folder or round in a circle.
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            auto* child = new CCustomCheckListItem(parent, entry.fileName(), CCustomCheckListItem::CheckBox);
            fillChildren(entry.filePath(), child);
            child->setOn(true);
            child->setExpanded(true);
        } else if (isLibraryFile(entry.fileName())) {
            auto* child = new CCustomCheckListItem(parent, entry.fileName(), CCustomCheckListItem::CheckBox);
            child->setOn(true);
            m_files.insert(child, entry.filePath());
        }
    }
}

void LibrarySelectDlg::setAllEnabled(bool on)
{
    listViewLibrary->setEnabled(on);
    pushButtonSelectAll->setEnabled(on);
    pushButtonClearAll->setEnabled(on);
}

QStringList LibrarySelectDlg::selectedLibraries() const
{
    QStringList paths;
    for (auto it = m_files.constBegin(); it != m_files.constEnd(); ++it) {
        if (static_cast<const CCustomCheckListItem*>(it.key())->isOn())
            paths.append(it.value());
    }
    // A QHash iterates in no defined order; sorting makes the result repeatable.
    paths.sort();
    return paths;
}

void LibrarySelectDlg::checkChanged(QTreeWidgetItem* item, int column)
{
    if (!m_settingChecks && column == 0)
        listViewLibrary_pressed(item);
}

void LibrarySelectDlg::listViewLibrary_pressed(QTreeWidgetItem* item)
{
    if (!item)
        return;
    m_settingChecks = true;
    tickLibraryFileSubtree(item, static_cast<CCustomCheckListItem*>(item)->isOn());
    // Goes from the nearest parent upwards, since each level reads the state just set below it.
    // Unticking the last ticked file of a folder unticks the folder, and the root then sees that
    // folder as off.
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) {
        bool anyOn = false;
        for (int i = 0; i < up->childCount() && !anyOn; ++i)
            anyOn = static_cast<CCustomCheckListItem*>(up->child(i))->isOn();
        static_cast<CCustomCheckListItem*>(up)->setOn(anyOn);
    }
    m_settingChecks = false;
}

void LibrarySelectDlg::pushButtonSelectAll_clicked()
{
    // With the flag up nothing spreads, so the loop has to visit folders and files alike; disabled
    // items keep their state.
    m_settingChecks = true;
    for (QTreeWidgetItemIterator it(listViewLibrary, QTreeWidgetItemIterator::Enabled); *it; ++it)
        static_cast<CCustomCheckListItem*>(*it)->setOn(true);
    m_settingChecks = false;
}

void LibrarySelectDlg::pushButtonClearAll_clicked()
{
    m_settingChecks = true;
    for (QTreeWidgetItemIterator it(listViewLibrary, QTreeWidgetItemIterator::Enabled); *it; ++it)
        static_cast<CCustomCheckListItem*>(*it)->setOn(false);
    m_settingChecks = false;
}

void LibrarySelectDlg::pushButtonOK_clicked()
{
    accept();
}

// The ticks stay as they are, so selectedLibraries returns the same paths as after OK; only the
// dialog's result tells the two apart.
void LibrarySelectDlg::pushButtonCancel_clicked()
{
    reject();
}
