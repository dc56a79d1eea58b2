/*
 * Resolves a component's library folders and fills the menu from which a library is recalled.
 * Folder lookup extends one path level by level and gives up with an empty string, which
 * buildRecallMenu takes as nothing to list. The menu functions share two growing lists: files,
 * whose indexes are the items' data, and menus, which keeps hold of the parentless sub-menus.
 * Since the indexes run on through the recursion, the same two lists must be passed all the way
 * through one build.
 */
#include "LibMenu.h"

#include "FolderFunctions.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace LibMenu {

namespace {

// Makes the level when asked to; true when it exists afterwards.
bool haveLevel(const QString& path, bool make)
{
    if (QFileInfo(path).isDir())
        return true;
    // Checked again after mkpath, so true means that a folder is there now.
    return make && QDir().mkpath(path) && QFileInfo(path).isDir();
}

// Compares in lower case, so "A.CE2" counts as well.
bool isLibraryFile(const QString& name, bool allowProtected)
{
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String(".ce2")) || lower.endsWith(QLatin1String(".cel"))
           || (allowProtected && lower.endsWith(QLatin1String(".cep")));
}

// Folders and files mixed, in name order ignoring case.
QFileInfoList entriesOf(const QString& folder, QDir::Filters filters)
{
    return QDir(folder).entryInfoList(filters | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

} // namespace

QString libraryFolder(Folder kind, const QString& root, const QString& databaseName, const QString& typeName)
{
    // Only an empty database name is let through; it drops that level from the path.
    if (root.isEmpty() || !isPlainFileName(typeName) || (!databaseName.isEmpty() && !isPlainFileName(databaseName)))
        return QString();
    QString folder = root + QStringLiteral("/Library/");
    // cleanPath removes the closing "/", so it is put back before the next name is joined.
    if (kind == Folder::User)
        folder = QDir::cleanPath(folder) + QLatin1Char('/');
    const bool makeAll = kind != Folder::Application;
    if (!haveLevel(folder, makeAll))
        return QString();
    if (!databaseName.isEmpty()) {
        folder += databaseName + QLatin1Char('/');
        // Made for the application folder too, so such a lookup can create this level and still
        // return empty because the type level is missing.
        if (!haveLevel(folder, true))
            return QString();
    }
    folder += typeName + QLatin1Char('/');
    return haveLevel(folder, makeAll) ? folder : QString();
}

void addFolder(QMenu* menu, const QString& folder, bool allowProtected, QStringList* files, QList<QMenu*>* menus)
{
    for (const QFileInfo& entry : entriesOf(folder, QDir::AllEntries | QDir::Hidden | QDir::System)) {
        // A menu text shows "&" only doubled; the rest of the name as it is.
        QString label = entry.fileName();
        label.replace(QLatin1Char('&'), QLatin1String("&&"));
        if (entry.isDir()) {
            auto* sub = new QMenu(label);
            // Listed before the recursion, so that sub-menus at any depth reach the caller's list.
            menus->append(sub);
            addFolder(sub, entry.filePath(), allowProtected, files, menus);
            menu->addMenu(sub);
        } else if (isLibraryFile(entry.fileName(), allowProtected)) {
            QAction* item = menu->addAction(label);
            // The index is read before the append: with three files listed, the item gets 3 and
            // its path becomes files[3].
            item->setData(files->size());
            files->append(entry.filePath());
        }
    }
}

void buildRecallMenu(QMenu* menu, const QString& userFolder, const QString& projectFolder, const QString& appFolder,
                     bool allowProtected, QStringList* files, QList<QMenu*>* menus)
{
    const QDir::Filters any = QDir::AllEntries | QDir::Hidden | QDir::System;
    // Any entry counts here, not just library files.
    if (!userFolder.isEmpty() && !entriesOf(userFolder, any).isEmpty()) {
        addFolder(menu, userFolder, allowProtected, files, menus);
        menu->addSeparator();
    }
    const QString projectLabel = QCoreApplication::translate("CLibMng", "Project Library");
    if (!projectFolder.isEmpty() && !entriesOf(projectFolder, any).isEmpty()) {
        auto* sub = new QMenu(projectLabel);
        menus->append(sub);
        addFolder(sub, projectFolder, allowProtected, files, menus);
        menu->addMenu(sub);
    } else {
        // Carries no data, unlike the file items.
        menu->addAction(projectLabel)->setEnabled(false);
    }
    menu->addSeparator();
    if (!appFolder.isEmpty()) {
        // Only sub-folders are taken at this level; files lying directly in the application folder
        // are not listed.
        for (const QFileInfo& entry : entriesOf(appFolder, QDir::Dirs | QDir::Hidden)) {
            QString label = entry.fileName();
            label.replace(QLatin1Char('&'), QLatin1String("&&"));
            auto* sub = new QMenu(label);
            menus->append(sub);
            addFolder(sub, entry.filePath(), allowProtected, files, menus);
            menu->addMenu(sub);
        }
        menu->addSeparator();
    }
    QAction* open = menu->addAction(QCoreApplication::translate("CLibMng", "Open File Dialog..."));
    // Must follow all the listing: with five files the items hold 0 to 4 and this one 5, which no
    // file can have.
    open->setData(files->size());
}

} // namespace LibMenu
