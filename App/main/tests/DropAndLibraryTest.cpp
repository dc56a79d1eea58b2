// Dropped project files and shortcuts, and the copy of library files into
// the setup folder, with the real document in temporary folders.
#include "MainTestSupport.h"

#include "CustomCheckListItem.h"
#include "KXInfo.h"
#include "LibrarySelectDlg.h"
#include "MainEvents.h"
#include "MyMessageBox.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTreeWidgetItemIterator>
#include <QUrl>

namespace {

// Makes the missing parent folders first, since QFile::open creates a file but no folders. A short
// write counts as a failure, because the count written must equal the size of the bytes.
bool fileWritten(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives "<missing>", so a comparison with the expected text fails
// visibly and an absent file is not taken for an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A box step that ticks "Apply to all files" before pressing.
ModalScript::Step pressForAll(int code)
{
    // The code is captured by value because the step runs after pressForAll has returned. A failed
    // ASSERT_TRUE leaves the lambda, not the test that uses it.
    return [code](QWidget* w) {
        auto* box = qobject_cast<MyMessageBoxWithChkBox*>(w);
        ASSERT_TRUE(box);
        box->checkBox()->setChecked(true);
        box->codedButton(code)->click();
    };
}

} // namespace

class DropAndLibraryTest : public DocumentWindowFixture {
protected:
    // A saved project folder below the test's folder.
    QString savedProject(const QString& name)
    {
        const QString folder = dir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        ModalScript script;
        EXPECT_TRUE(window->saveProjectFile(folder));
        return folder;
    }

    // Drops the files on the window and runs what the drop posted.
    void drop(const QStringList& files)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls << QUrl::fromLocalFile(file);
        data.setUrls(urls);
        // QDropEvent keeps a bare pointer to the mime data, so data must live until dropEvent has
        // returned.
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The application delivers drops only from a drag of the window
        // system: the handler takes the event directly.
        EXPECT_TRUE(window->acceptDrops());
        window->dropEvent(&event);
        // dropEvent leaves the opening to a posted event. Sending that type here runs it at once;
        // without this the callers would compare projectPath before the project had opened.
        QCoreApplication::sendPostedEvents(window.get(), MainEvent::ProjectPath);
    }

    [[nodiscard]] QString setupFolder() const
    {
        // EXPECT stands here instead of ASSERT because the method returns a value, and a failing
        // ASSERT returns none.
        KXStrInfo setup;
        EXPECT_EQ(
            window->clientServices->Get(&DocGuid::WorkingSetupFolder, nullptr, int(kxStrRecordSize), setup.record()),
            S_OK);
        return wideToString(setup.record()->str);
    }
};

// The stages end in different folders, from the untitled project to Hall A, Stage and Other, so a
// path left over from the stage before cannot pass for a result.
TEST_F(DropAndLibraryTest, ADropOpensTheFolderOfTheFirstFileOrOfAShortcutsTarget)
{
    const QString hall = savedProject(QStringLiteral("Hall A"));
    const QString stage = savedProject(QStringLiteral("Stage"));
    const QString other = savedProject(QStringLiteral("Other"));
    window->seqFileNew(true);
    // Nothing changes the projects: no question about saving comes.
    {
        ModalScript script;
        // The files lie in three folders, and the test does not write x.tnp or y.tnp: the first
        // entry alone decides what opens.
        drop({QDir(hall).filePath("Hall A.tnp"), QDir(stage).filePath("x.tnp"), QDir(other).filePath("y.tnp")});
        EXPECT_EQ(script.seen, QStringList());
        EXPECT_EQ(window->projectPath, QDir::toNativeSeparators(hall));
    }
    // A symbolic link is a shortcut: its target's folder opens.
    const QStringList stageFiles = QDir(stage).entryList(QDir::Files);
    ASSERT_FALSE(stageFiles.isEmpty());
    const QString target = QDir(stage).filePath(stageFiles.first());
    const QString link = QDir(other).filePath(QStringLiteral("Show.lnk"));
    // The link lies in Other and its target in Stage, so the path opened tells whether the link
    // was followed.
    ASSERT_TRUE(QFile::link(target, link));
    {
        ModalScript script;
        drop({link});
        EXPECT_EQ(window->projectPath, QDir::toNativeSeparators(stage));
    }
    // A Windows shortcut cannot be followed here; Show.LNK is none by its
    // name either way: the folder that holds it opens.
    const QString windowsShortcut = QDir(other).filePath(QStringLiteral("Show.LNK"));
    ASSERT_TRUE(fileWritten(windowsShortcut, "L\0\0\0"));
    EXPECT_FALSE(MainPanel::isShortcutFile(windowsShortcut));
    EXPECT_TRUE(MainPanel::isShortcutFile(QStringLiteral("/shows/Show.lnk")));
    {
        ModalScript script;
        drop({windowsShortcut});
        EXPECT_EQ(window->projectPath, QDir::toNativeSeparators(other));
    }
    // Online: a warning, and no question about saving.
    window->onlineState = OnlineState::Online;
    // Other is still open from the stage before, so an unchanged path shows that the drop did not
    // open Hall A.
    ModalScript script({ModalScript::press(MyButton::Ok)});
    drop({QDir(hall).filePath("Hall A.tnp")});
    EXPECT_EQ(script.seen, QStringList{QStringLiteral("2:Can not load file during Online(Monitor).")});
    EXPECT_EQ(window->projectPath, QDir::toNativeSeparators(other));
}

// copyLibraryFiles writes below the setup folder, while the project path serves for the names
// shown in the question and returned in newNames. That is why /projects/Hall A need not exist.
TEST_F(DropAndLibraryTest, ATakenNameGivesTheNextFreeOne)
{
    const QString project = QStringLiteral("/projects/Hall A");
    const QString source = dir.filePath(QStringLiteral("user/Library/Speaker.cel"));
    ASSERT_TRUE(fileWritten(source, "first"));
    const QString setup = setupFolder();
    // The destination keeps the source path from Library on: user/Library/Speaker.cel becomes
    // Library/Speaker.cel in the setup folder.
    const QString copied = QDir(setup).filePath(QStringLiteral("Library/Speaker.cel"));

    QStringList newNames;
    ASSERT_TRUE(window->copyLibraryFiles(project, {source}, newNames));
    EXPECT_EQ(readFile(copied), QByteArray("first"));
    EXPECT_TRUE(newNames.isEmpty());

    ASSERT_TRUE(fileWritten(source, "second"));
    // In the first pass Speaker.cel is taken and Speaker2.cel is free. In the second both are
    // taken, which leaves Speaker3.cel.
    for (const char* expected : {"Speaker2.cel", "Speaker3.cel"}) {
        SCOPED_TRACE(expected);
        ModalScript script({ModalScript::press(MyButton::No)});
        newNames.clear();
        ASSERT_TRUE(window->copyLibraryFiles(project, {source}, newNames));
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("4:") + project
                                           + QStringLiteral("/Library/Speaker.cel already exists.\n"
                                                            "Overwrite?")});
        EXPECT_EQ(newNames, QStringList{project + QStringLiteral("/Library/") + QLatin1String(expected)});
        EXPECT_EQ(readFile(QDir(setup).filePath(QStringLiteral("Library/")) + QLatin1String(expected)),
                  QByteArray("second"));
    }
    EXPECT_EQ(readFile(copied), QByteArray("first"));

    // No file called Speaker lies in this folder, yet the result carries a 2: the numbering starts
    // there without asking whether the given name is free.
    EXPECT_EQ(MainPanel::makeUniqueFileName(dir.filePath(QStringLiteral("Speaker"))),
              dir.filePath(QStringLiteral("Speaker2.")));
    // An empty list copies nothing.
    EXPECT_TRUE(window->copyLibraryFiles(project, {}, newNames));
}

TEST_F(DropAndLibraryTest, ApplyToAllFilesTakesTheFirstAnswerForTheRun)
{
    const QString project = QStringLiteral("/projects/Hall A");
    const QStringList sources{dir.filePath(QStringLiteral("user/Library/A.cel")),
                              dir.filePath(QStringLiteral("user/Library/B.cel"))};
    for (const QString& source : sources)
        ASSERT_TRUE(fileWritten(source, "old"));
    QStringList newNames;
    // Nothing is in the way yet, so this run lays down the copies that the next two runs collide
    // with.
    ASSERT_TRUE(window->copyLibraryFiles(project, sources, newNames));
    for (const QString& source : sources)
        ASSERT_TRUE(fileWritten(source, "new"));
    const QString library = QDir(setupFolder()).filePath(QStringLiteral("Library"));
    {
        ModalScript script({pressForAll(MyButton::Yes)});
        ASSERT_TRUE(window->copyLibraryFiles(project, sources, newNames));
        // Two files collide but one box comes: the ticked answer covers B.cel as well.
        EXPECT_EQ(script.seen.size(), 1);
        EXPECT_TRUE(newNames.isEmpty());
        EXPECT_EQ(readFile(library + "/A.cel") + readFile(library + "/B.cel"), QByteArray("newnew"));
    }
    {
        ModalScript script({pressForAll(MyButton::No)});
        ASSERT_TRUE(window->copyLibraryFiles(project, sources, newNames));
        // A box comes again, so the answer ticked in the run before did not carry over.
        EXPECT_EQ(script.seen.size(), 1);
        EXPECT_EQ(newNames, QStringList({project + "/Library/A2.cel", project + "/Library/B2.cel"}));
    }
}

TEST_F(DropAndLibraryTest, APathLeavingTheSetupFolderOrWithoutLibraryIsNotCopied)
{
    // The source exists, so that only the destination check stops the copy.
    const QString escaping = dir.filePath(QStringLiteral("a/b/Library/../../escaped.cel"));
    const QString plain = dir.filePath(QStringLiteral("user/plain.cel"));
    // The escaping path passes through a/b/Library, so that folder must exist for the file system
    // to resolve it; x is there to create it.
    ASSERT_TRUE(fileWritten(dir.filePath(QStringLiteral("a/b/Library/x")), "x"));
    ASSERT_TRUE(fileWritten(dir.filePath(QStringLiteral("a/escaped.cel")), "outside"));
    ASSERT_TRUE(fileWritten(plain, "plain"));
    const QString setup = setupFolder();
    QStringList newNames;
    ModalScript script;
    // The call still returns true: a skipped file is not a failure, and no question or new name
    // tells of it.
    ASSERT_TRUE(window->copyLibraryFiles(QStringLiteral("/projects/Hall A"), {escaping, plain}, newNames));
    EXPECT_EQ(script.seen, QStringList());
    EXPECT_TRUE(newNames.isEmpty());
    // "Library/../../escaped.cel" below the setup folder lies beside it.
    EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(setup + QStringLiteral("/../escaped.cel"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(setup).filePath(QStringLiteral("plain.cel"))));
}

TEST_F(DropAndLibraryTest, TextConversionsUseWindows1252)
{
    // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so it tells
    // the two apart.
    const char bytes[] = "Caf\xE9 \x80";
    LPWSTR wide = nullptr;
    // sizeof counts the closing zero, 7 bytes for 6 characters, so the wide text comes out
    // terminated.
    ASSERT_TRUE(MainPanel::multiByteToWide(bytes, int(sizeof bytes), wide));
    EXPECT_EQ(wideToString(wide), QStringLiteral("Caf\u00E9 \u20AC"));
    // Without a buffer the call gives the length, 6, not counting the closing zero. With 5 bytes,
    // 4 characters fit and the fifth byte holds the zero, so the space and the euro sign are cut
    // off.
    EXPECT_EQ(MainPanel::wideToMultiByte(wide, 0, nullptr), 6);
    char buffer[5];
    EXPECT_EQ(MainPanel::wideToMultiByte(wide, int(sizeof buffer), buffer), 4);
    EXPECT_EQ(QByteArray(buffer), QByteArray("Caf\xE9"));
    CoTaskMemFree(wide);
    // An empty text succeeds with a null pointer, so a caller must not take null for a failure.
    ASSERT_TRUE(MainPanel::multiByteToWide("", 1, wide));
    EXPECT_EQ(wide, nullptr);
    EXPECT_EQ(MainPanel::wideToMultiByte(nullptr, 0, nullptr), 0);
}

TEST_F(DropAndLibraryTest, SaveAsCopiesTheLibraryFilesTheUserLeavesTicked)
{
    const QString user = dir.filePath(QStringLiteral("user"));
    ASSERT_TRUE(fileWritten(user + "/Library/SpkProc/Kept.ce2", "kept"));
    ASSERT_TRUE(fileWritten(user + "/Library/SpkProc/Dropped.ce2", "dropped"));
    ASSERT_TRUE(fileWritten(user + "/Library/notes.txt", "not a library"));
    ASSERT_TRUE(setPreferenceText(window->clientServices.get(), DocGuid::LibraryFolder, user + "/"));
    const QString shows = dir.filePath(QStringLiteral("shows"));
    ASSERT_TRUE(QDir().mkpath(shows));
    window->choosesLibraries = true;

    QStringList offered;
    // offered is captured by reference, so it must outlive the script that runs this step.
    const ModalScript::Step choose = [&offered](QWidget* w) {
        auto* dialog = qobject_cast<LibrarySelectDlg*>(w);
        ASSERT_TRUE(dialog);
        // The iterator visits a parent before its children, so the order of offered also shows the
        // tree: Library, then SpkProc, then the files in it.
        for (QTreeWidgetItemIterator it(dialog->listViewLibrary); *it; ++it) {
            offered << (*it)->text(0);
            if ((*it)->text(0) == QLatin1String("Dropped.ce2"))
                static_cast<CCustomCheckListItem*>(*it)->setOn(false);
        }
        dialog->pushButtonOK->click();
    };
    // The steps follow the order in which Save As opens its dialogs: name, library choice,
    // location.
    ModalScript script({ModalScript::name(QStringLiteral("Show"), true), choose, ModalScript::folder(shows)});
    ASSERT_TRUE(window->saveProjectAs());
    EXPECT_EQ(script.seen.value(1), QStringLiteral("dialog:Select Library"));
    EXPECT_EQ(offered, (QStringList{"Library", "SpkProc", "Dropped.ce2", "Kept.ce2"}));
    const QString setup = setupFolder();
    EXPECT_EQ(readFile(QDir(setup).filePath(QStringLiteral("Library/SpkProc/Kept.ce2"))), "kept");
    EXPECT_FALSE(QFileInfo::exists(QDir(setup).filePath(QStringLiteral("Library/SpkProc/Dropped.ce2"))));
}
