#pragma once
// Where a component's library files live and the recall menu that lists
// them. Each component has a user, a project and an application library
// folder: "<root>/Library/<database>/<component type>/", the database level
// left out when the component has no database name. The names come from the
// project, so they join the path only as plain file-name components.
//
// GUI thread only (the menus).

#include <QList>
#include <QString>
#include <QStringList>

class QMenu;

namespace LibMenu {

enum class Folder { User, Project, Application };

// The folder with a closing "/", or empty when the root is empty, a name is
// not a plain file-name component, or a level that must exist is missing and
// may not or cannot be made. User and project folders are made level by
// level; of the application folder only the database level is.
[[nodiscard]] QString libraryFolder(Folder kind, const QString& root, const QString& databaseName,
                                    const QString& typeName);

// Lists folder into menu, in name order ignoring case, sub-folders as
// sub-menus: the library files (".ce2", ".cel", ".cep" when protected files
// are allowed) become items whose identifiers are their indexes in files.
// Every menu made is appended to menus and has no parent: the caller deletes
// them once the menu is done.
void addFolder(QMenu* menu, const QString& folder, bool allowProtected, QStringList* files, QList<QMenu*>* menus);

// The whole recall menu: the user folder's entries, the project folder under
// "Project Library", each sub-folder of the application folder, then "Open
// File Dialog..." with the identifier files->size().
void buildRecallMenu(QMenu* menu, const QString& userFolder, const QString& projectFolder, const QString& appFolder,
                     bool allowProtected, QStringList* files, QList<QMenu*>* menus);

} // namespace LibMenu
