// The library folders of a component and the recall menu built from them,
// on temporary folders.

#include "LibMenu.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

void makeLibFile(const QString& path)
{
    // QFile does not create missing folders, so they are made first. The file stays empty, as the
    // menu tests look at names only. A failed ASSERT leaves just this helper, not the calling
    // test.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// The menu's item and sub-menu texts, sub-menus as "name[...]", separators "-".
QString menuShape(const QMenu& menu)
{
    QStringList items;
    // Sub-menus are followed recursively, so a folder Sub with one file reads as Sub[c.cel].
    // Action texts are taken as they are, so a doubled ampersand stays visible in the result.
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            items << QStringLiteral("-");
        else if (action->menu())
            items << action->text() + QLatin1Char('[') + menuShape(*action->menu()) + QLatin1Char(']');
        else
            items << action->text() + (action->isEnabled() ? QString() : QStringLiteral("(off)"));
    }
    return items.join(QLatin1Char(','));
}

// Receives the three outputs of buildRecallMenu. The sub-menus in the list are the caller's to
// delete, and the destructor body does that while the main menu still exists.
struct RecallMenu {
    QMenu menu;
    QStringList files;
    QList<QMenu*> menus;

    ~RecallMenu() { qDeleteAll(menus); }
};

} // namespace

TEST(LibMenu, FoldersAreMadeBelowTheRootOnlyFromPlainNames)
{
    QTemporaryDir root;
    // The root is given with a "." step and a closing slash, and the result must have neither left
    // over: the path is tidied before Library is added.
    const QString user = LibMenu::libraryFolder(LibMenu::Folder::User, root.path() + QStringLiteral("/./u/"),
                                                QStringLiteral("EQ"), QStringLiteral("Band"));
    EXPECT_EQ(user, root.path() + QStringLiteral("/u/Library/EQ/Band/"));
    EXPECT_TRUE(QFileInfo(user).isDir());
    // Without a database name that level is left out and the type folder comes directly below
    // Library.
    EXPECT_EQ(LibMenu::libraryFolder(LibMenu::Folder::Project, root.path(), QString(), QStringLiteral("Band")),
              root.path() + QStringLiteral("/Library/Band/"));

    // The first three names must give no folder. The empty string is the exception: its first
    // character is 0, so the comparison expects a path, as an empty database name is allowed.
    for (const char* unsafe : {"..", "a/b", "a\\b", ""})
        EXPECT_TRUE(LibMenu::libraryFolder(LibMenu::Folder::User, root.path(), QString::fromLatin1(unsafe),
                                           QStringLiteral("Band"))
                        .isEmpty()
                    == (*unsafe != 0))
            << unsafe;
    // The type name is checked as well as the database name.
    EXPECT_TRUE(LibMenu::libraryFolder(LibMenu::Folder::User, root.path(), QStringLiteral("EQ"), QStringLiteral(".."))
                    .isEmpty());
    EXPECT_TRUE(
        LibMenu::libraryFolder(LibMenu::Folder::User, QString(), QStringLiteral("EQ"), QStringLiteral("B")).isEmpty());

    // The installation's folder is never made, but for its database level.
    QTemporaryDir app;
    EXPECT_TRUE(
        LibMenu::libraryFolder(LibMenu::Folder::Application, app.path(), QStringLiteral("EQ"), QStringLiteral("Band"))
            .isEmpty());
    QDir().mkpath(app.path() + QStringLiteral("/Library"));
    // With Library present the call still returns nothing, because the Band folder is missing, but
    // it leaves the EQ folder behind. Once the test makes Band itself, the same call returns the
    // path.
    EXPECT_TRUE(
        LibMenu::libraryFolder(LibMenu::Folder::Application, app.path(), QStringLiteral("EQ"), QStringLiteral("Band"))
            .isEmpty());
    EXPECT_TRUE(QFileInfo(app.path() + QStringLiteral("/Library/EQ")).isDir());
    QDir().mkpath(app.path() + QStringLiteral("/Library/EQ/Band"));
    EXPECT_EQ(
        LibMenu::libraryFolder(LibMenu::Folder::Application, app.path(), QStringLiteral("EQ"), QStringLiteral("Band")),
        app.path() + QStringLiteral("/Library/EQ/Band/"));
}

TEST(LibMenu, EmptyFoldersOfferTheDisabledProjectEntryAndTheFileDialog)
{
    QTemporaryDir user;
    QTemporaryDir project;
    RecallMenu recall;
    // Protected files are allowed here, yet with nothing to list the menu has no leading
    // separator. The Project entry stays visible but disabled.
    LibMenu::buildRecallMenu(&recall.menu, user.path(), project.path(), QString(), true, &recall.files, &recall.menus);
    EXPECT_EQ(menuShape(recall.menu), QStringLiteral("Project Library(off),-,Open File Dialog..."));
    // The file dialog entry carries the number of listed files, here 0, which is one past the last
    // valid index into files.
    EXPECT_EQ(recall.menu.actions().last()->data().toInt(), 0);
}

TEST(LibMenu, ListsLibraryFilesByNameWithTheirAmpersandsShown)
{
    QTemporaryDir user;
    QTemporaryDir project;
    QTemporaryDir app;
    // The set covers the filter: an upper-case extension, an ampersand, a sub-folder, a protected
    // file, a foreign extension, and a file lying directly in the application folder, which is not
    // listed while the one in its sub-folder is.
    makeLibFile(user.filePath(QStringLiteral("b.CE2")));
    makeLibFile(user.filePath(QStringLiteral("a&b.ce2")));
    makeLibFile(user.filePath(QStringLiteral("Sub/c.cel")));
    makeLibFile(user.filePath(QStringLiteral("locked.cep")));
    makeLibFile(user.filePath(QStringLiteral("notes.txt")));
    makeLibFile(project.filePath(QStringLiteral("p.ce2")));
    makeLibFile(app.filePath(QStringLiteral("loose.ce2")));
    makeLibFile(app.filePath(QStringLiteral("Factory/f.ce2")));

    RecallMenu plain;
    LibMenu::buildRecallMenu(&plain.menu, user.path(), project.path(), app.path(), false, &plain.files, &plain.menus);
    EXPECT_EQ(menuShape(plain.menu), QStringLiteral("a&&b.ce2,b.CE2,Sub[c.cel],-,Project Library[p.ce2],-,"
                                                    "Factory[f.ce2],-,Open File Dialog..."));
    // The paths follow the order of the menu across all three folders and keep the single
    // ampersand; only the menu text doubles it.
    EXPECT_EQ(plain.files,
              (QStringList{user.filePath(QStringLiteral("a&b.ce2")), user.filePath(QStringLiteral("b.CE2")),
                           user.filePath(QStringLiteral("Sub/c.cel")), project.filePath(QStringLiteral("p.ce2")),
                           app.filePath(QStringLiteral("Factory/f.ce2"))}));
    EXPECT_EQ(plain.menu.actions().last()->data().toInt(), 5);

    // The flag adds locked.cep. The empty project path gives the disabled entry, and the empty
    // application path adds no section at all.
    RecallMenu protectedToo;
    LibMenu::buildRecallMenu(&protectedToo.menu, user.path(), QString(), QString(), true, &protectedToo.files,
                             &protectedToo.menus);
    EXPECT_EQ(menuShape(protectedToo.menu),
              QStringLiteral("a&&b.ce2,b.CE2,locked.cep,Sub[c.cel],-,Project Library(off),-,Open File Dialog..."));
}
