// The File menu's commands, closing, auto-save and the recent projects, with
// the real document in temporary folders and every box answered.
#include "MainTestSupport.h"

#include "AlertDlg.h"
#include "BackgroundFileWork.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MainEvents.h"
#include "MyMessageBox.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"
#include "TestDatabases.h"
#include "TestPaths.h"
#include "UpdateGuard.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// The first line of the message. Tests of a failed open append a newline and the path at fault; a
// missing recent folder is told with this line alone.
const QString failedLoading = QStringLiteral("3:Failed loading project file.");

// A file that cannot be opened gives the same empty result as an empty file. A test comparing two
// readings must first make sure that the earlier one is not empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent folder must exist already. A failed ASSERT returns from this helper and marks the
// test as failed, but the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

class FileCommandsTest : public DocumentWindowFixture {
protected:
    void SetUp() override
    {
        // The override replaces the base method, so the base must be called explicitly to get its
        // setup.
        DocumentWindowFixture::SetUp();
        shows = dir.filePath(QStringLiteral("shows"));
        ASSERT_TRUE(QDir().mkpath(shows));
    }

    // Saves the untitled project as shows/<name> through Save.
    void saveAs(const QString& name)
    {
        // Works for an untitled project only: a project saved before shows the name dialog without
        // the location dialog, and the comparison of the dialogs seen would fail.
        ModalScript script({ModalScript::name(name), ModalScript::folder(shows)});
        EXPECT_TRUE(window->actionSave_activated());
        EXPECT_EQ(script.seen,
                  QStringList({"dialog:Save Project As", "dialog:Choose a location to save project folder :"}));
    }

    // The logged-on user's access value, written back through the document.
    void setAccessValue(DWORD value)
    {
        // Starts from the user's whole record and changes one field, so the write leaves the rest
        // of the user as it was. The record is addressed by the user's id in text form.
        KXCurInfo current;
        ASSERT_TRUE(window->readCurrentState(current.record(), 0x08));
        KXUserInfo user;
        ASSERT_TRUE(user.setRecord(current.record()->user));
        user.record()->security = value;
        KXStrInfo at(guidToString(user.record()->id));
        ASSERT_TRUE(setDocRecord(window->eventList.get(), &DocGuid::User, at.record(), user.record()));
    }

    [[nodiscard]] QStringList menuTexts() const
    {
        QStringList texts;
        // Separators become "-" so that one list of texts can describe the whole menu, groups
        // included.
        for (QAction* action : window->fileMenu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }

    // The parent folder for the projects the tests save. It is kept apart from the documents
    // folder, so a test can tell which of the two a new project went to.
    QString shows;
};

TEST_F(FileCommandsTest, SaveOpenAndNewGoThroughTheDocument)
{
    // Never saved: Save asks for a name and a location.
    EXPECT_TRUE(window->projectPath.isEmpty());
    saveAs(QStringLiteral("Hall A"));
    const QString hallA = QDir(shows).filePath(QStringLiteral("Hall A"));
    EXPECT_EQ(window->projectPath, QDir::toNativeSeparators(hallA));
    EXPECT_FALSE(QDir(hallA).isEmpty());
    // The "[*]" is Qt's placeholder for the modified mark. windowTitle returns it unreplaced, so
    // this text is the same with and without unsaved changes.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tarnel - Hall A[*]"));

    // Saved before: the name shows but cannot be changed.
    {
        // One step is enough here: the location is settled by the first save, so no folder dialog
        // follows.
        ModalScript script({ModalScript::name(QString())});
        EXPECT_TRUE(window->actionSave_activated());
        EXPECT_EQ(script.shownName, QStringLiteral("Hall A"));
        EXPECT_FALSE(script.nameEditable);
    }

    // New: a fresh untitled project; nothing changed since the save, so
    // nothing is asked.
    {
        // A script without steps still records the boxes that come up, so an empty seen proves
        // that none did.
        ModalScript script;
        window->actionNew_activated();
        EXPECT_EQ(script.seen, QStringList());
        EXPECT_TRUE(window->projectPath.isEmpty());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Tarnel - Untitled[*]"));
    }

    // Open: the chosen folder.
    {
        ModalScript script({ModalScript::folder(hallA)});
        window->actionOpen_activated();
        EXPECT_EQ(window->projectPath, QDir::toNativeSeparators(hallA));
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:Choose a project folder to open :")});
    }
    // Opened and left as it was, the project has nothing to save: the windows
    // that the open sets up change nothing in it.
    {
        KXDwordInfo modified;
        ASSERT_EQ(window->clientServices->Get(&DocGuid::Modified, nullptr, int(kxDwordRecordSize), modified.record()),
                  S_OK);
        EXPECT_EQ(modified.record()->value, 0u);
    }

    // Online (state 3) New and Open do nothing.
    window->onlineState = OnlineState::Online;
    // The script stays in place over both commands, so a question or a folder dialog from either
    // would show in seen.
    ModalScript none;
    window->actionNew_activated();
    window->actionOpen_activated();
    EXPECT_EQ(window->projectPath, QDir::toNativeSeparators(hallA));
    EXPECT_EQ(none.seen, QStringList());
}

// A save's file work that outlasts half a second shows its progress over the
// main window, whose loop goes on answering until the work has ended.
TEST_F(FileCommandsTest, FileWorkThatLastsShowsItsProgressOverTheWindowUntilItEnds)
{
    // The mutex guards dialogSeen and dialogParent, which the timer sets on the window's thread
    // and the work waits for on its own. ticks needs no guard, since the work does not touch it.
    std::mutex lock;
    std::condition_variable shown;
    bool dialogSeen = false;
    QWidget* dialogParent = nullptr;
    int ticks = 0;
    // The slot captures the variables above by reference. The timer is declared after them and so
    // is destroyed before them.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        ++ticks;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // The test holds no pointer to the progress dialog, so it finds it among the top-level
            // widgets by its object name.
            if (top->objectName() != QLatin1String("fileWorkProgress") || !top->isVisible())
                continue;
            const std::lock_guard<std::mutex> held(lock);
            dialogParent = top->parentWidget();
            dialogSeen = true;
            shown.notify_all();
        }
    });
    // Looks every 5 ms, far more often than the half second the dialog waits, so its appearance is
    // noticed soon.
    look.start(5);
    bool sawItFromTheWork = false;
    // run returns once the work has ended, so the flag that the work sets can be read after the
    // call without the lock.
    BackgroundFileWork::run([&] {
        // Bounded, since work run in place would wait for a dialog that never shows.
        std::unique_lock<std::mutex> held(lock);
        // wait_for gives up the lock while it waits, which lets the timer take it and report. It
        // returns the value of the condition, so a timeout after five seconds gives false.
        sawItFromTheWork = shown.wait_for(held, std::chrono::seconds(5), [&] { return dialogSeen; });
    });
    look.stop();
    EXPECT_TRUE(sawItFromTheWork);
    // A tick can happen only while the window's event loop runs, so this shows that the loop was
    // not blocked by the work.
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(dialogParent, window.get());
    // The dialog object may still exist after the work; what counts is that it no longer shows.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->objectName() == QLatin1String("fileWorkProgress") && top->isVisible());
}

TEST_F(FileCommandsTest, SaveAsIntoAFolderHoldingFilesAsksAndCancelKeepsIt)
{
    const QString full = QDir(shows).filePath(QStringLiteral("Full"));
    ASSERT_TRUE(QDir().mkpath(full));
    QFile keep(QDir(full).filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();

    // The name Full inside shows leads to the folder prepared above. The third step answers the
    // question that its file raises.
    ModalScript script(
        {ModalScript::name(QStringLiteral("Full")), ModalScript::folder(shows), ModalScript::press(MyButton::Cancel)});
    EXPECT_FALSE(window->saveProjectAs());
    EXPECT_EQ(script.seen.value(2),
              QStringLiteral("4:An existing file is overwrited.\nAre you sure you want to save in the folder?"));
    // keep.txt is still the only entry, so nothing of the project was written before the question
    // was answered.
    EXPECT_EQ(QDir(full).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"keep.txt"});
    EXPECT_TRUE(window->projectPath.isEmpty());
}

TEST_F(FileCommandsTest, ADeletedProjectFolderAndAFailingLoadAreTold)
{
    saveAs(QStringLiteral("Gone"));
    ASSERT_TRUE(QDir(QDir(shows).filePath(QStringLiteral("Gone"))).removeRecursively());
    {
        // The project has a path, but its folder is gone. Save reports that without showing the
        // name dialog first, and a box that no step expects is recorded with "unexpected " in
        // front.
        ModalScript script;
        EXPECT_FALSE(window->actionSave_activated());
        EXPECT_EQ(script.seen,
                  QStringList{QStringLiteral("unexpected 3:Failed saving project file :\ndirectory deleted.")});
    }
    // A folder the document refuses leaves the open project open.
    ModalScript script;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    EXPECT_FALSE(window->openProject(missing, true));
    EXPECT_EQ(script.seen, QStringList{QStringLiteral("unexpected ") + failedLoading + "\n" + missing
                                       + ": there is no such folder"});
    // The open project is still Gone, whose own folder was deleted above: a failed load does not
    // touch the path or the title.
    EXPECT_EQ(window->projectPath, QDir::toNativeSeparators(QDir(shows).filePath(QStringLiteral("Gone"))));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tarnel - Gone[*]"));
}

TEST_F(FileCommandsTest, AFailedOpenNamesTheFileAndWhatIsWrongAndKeepsTheOpenProject)
{
    saveAs(QStringLiteral("Hall"));
    const QString hall = QDir(shows).filePath(QStringLiteral("Hall"));
    // The bytes of a sound project file, taken once. Each case starts from them, so the damage is
    // the only difference in the file.
    const QByteArray good = fileBytes(hall + "/Hall.tnp");
    const struct {
        const char* name;
        std::function<void(const QString& folder)> damage;
        // The file or folder the message names, and what it says of it.
        QString named;
        const char* why;
    } cases[] = {
        {"a truncated project file", [&](const QString& f) { writeFile(f + "/Copy.tnp", good.left(good.size() / 2)); },
         "/Copy.tnp: ", ""},
        {"random bytes", [&](const QString& f) { writeFile(f + "/Copy.tnp", QByteArray(4096, char(0x5A))); },
         "/Copy.tnp: ", "no project file container"},
        {"no setup folder", [&](const QString& f) { QDir(f + "/Tarnel Setup").removeRecursively(); }, ": ",
         "it has no setup folder \"Tarnel Setup\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString copy = QDir(shows).filePath(QStringLiteral("Copy"));
        // The folder is built anew for each case, so the damage of one case cannot reach the next.
        // The project file goes in under the folder's name, and the setup folder starts out empty.
        QDir(copy).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(copy + "/Tarnel Setup"));
        writeFile(copy + "/Copy.tnp", good);
        c.damage(copy);
        ModalScript script;
        EXPECT_FALSE(window->openProject(copy, true));
        ASSERT_EQ(script.seen.size(), 1);
        // For the truncated file this gives the failure line, a newline and then the copy's path
        // followed by "/Copy.tnp: ". What comes after it is compared separately.
        const QString prefix = QStringLiteral("unexpected ") + failedLoading + "\n" + copy + c.named;
        EXPECT_TRUE(script.seen.first().startsWith(prefix)) << script.seen.first().toStdString();
        EXPECT_TRUE(script.seen.first().contains(QLatin1String(c.why))) << script.seen.first().toStdString();
        EXPECT_EQ(window->projectPath, QDir::toNativeSeparators(hall));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Tarnel - Hall[*]"));
    }
}

// A memory's file missing from the setup folder does not stop the open: the
// user is told which device's memory keeps its defaults.
TEST_F(FileCommandsTest, AnOpenMissingAMemoryFileTellsWhichDeviceKeepsItsDefaults)
{
    // A model with one memory and nothing the document would need component
    // databases for.
    const QString app = dir.filePath(QStringLiteral("app"));
    ASSERT_TRUE(QDir().mkpath(app + QStringLiteral("/Devices")));
    writeFile(app + QStringLiteral("/Devices/OneMem"),
              "<DeviceDescription><Dev model=\"OneMem\" version=\"V1.0\" type=\"Master\" ch=\"2\" "
              "ui_type=\"1\" series=\"GRx\"/><Mems><Mem id=\"1\" storage=\"scn\" role=\"0\" alert=\"0\" "
              "linkmax=\"16\" label=\"Main\" safe=\"0\"/></Mems></DeviceDescription>");
    // The application folder is redirected before the device is inserted, because the device names
    // its model, OneMem, and the description of that model lies in this folder's Devices.
    qputenv("TARNEL_APPDIR", app.toLocal8Bit());
    ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
    KXDevInfo device;
    device.record()->id = kxGuid("{7E3F4051-6C7D-4E8F-9012-B3C4D5E6F708}");
    device.setLabel(QStringLiteral("Stage left"));
    // The text must match the model name in the description written above, which is also the name
    // of its file.
    device.record()->desc = toWideString(QStringLiteral("OneMem"));
    KXStrInfo at(guidToString(device.record()->id));
    ASSERT_TRUE(insertDocRecord(window->eventList.get(), &DocGuid::Device, at.record(), device.record(), nullptr));
    saveAs(QStringLiteral("Gaps"));
    const QString gaps = QDir(shows).filePath(QStringLiteral("Gaps"));
    const QString missing = gaps + QStringLiteral("/Tarnel Setup/Devs/1/1/1/current");
    // The removal must succeed, which also proves that the save had written this memory file.
    // Otherwise the open would report a gap that the test did not make.
    ASSERT_TRUE(QFile::remove(missing));

    ModalScript script;
    // The open succeeds and gives one warning, unlike a damaged project file, which makes
    // openProject return false.
    EXPECT_TRUE(window->openProject(gaps, true));
    EXPECT_EQ(script.seen,
              QStringList{QStringLiteral("unexpected 2:Setup files of the project are missing or damaged; "
                                         "default values stand in for them.\n")
                          + missing + " is missing: memory 1 of device \"Stage left\" opens with its defaults"});
    EXPECT_EQ(window->projectPath, QDir::toNativeSeparators(gaps));
}

TEST_F(FileCommandsTest, AProjectFileChangedOutsideIsAskedAboutAndOpensWithItsSetupFolderAsItIs)
{
    saveAs(QStringLiteral("Hall"));
    const QString hall = QDir(shows).filePath(QStringLiteral("Hall"));
    ASSERT_TRUE(rewriteProjectFileOutside(hall + "/Hall.tnp"));
    // Listed after the outside change and with hidden entries, so the comparison at the end shows
    // whether the open itself added or removed something.
    const QStringList entries = QDir(hall).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // A new project replaces Hall first. Otherwise the path would already be Hall's, and an open
    // that was declined would look like one that succeeded.
    window->actionNew_activated();
    const QString question = QStringLiteral("4:") + hall + ": its setup folder belongs to another project file\n";
    {
        ModalScript script({ModalScript::press(MyButton::No)});
        EXPECT_FALSE(window->openProject(hall, true));
        ASSERT_EQ(script.seen.size(), 1);
        // The start and the end of the question are compared; the wording between them is left
        // open.
        EXPECT_TRUE(script.seen.first().startsWith(question)) << script.seen.first().toStdString();
        EXPECT_TRUE(script.seen.first().endsWith(
            "Open the project with its setup folder as it is? Nothing in the folder is deleted."));
        EXPECT_TRUE(window->projectPath.isEmpty());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Tarnel - Untitled[*]"));
    }
    // Yes opens the same folder that No left alone, so the refusal did no harm to the project.
    ModalScript script({ModalScript::press(MyButton::Yes)});
    EXPECT_TRUE(window->openProject(hall, true));
    EXPECT_EQ(script.seen.size(), 1);
    EXPECT_EQ(window->projectPath, QDir::toNativeSeparators(hall));
    EXPECT_EQ(QDir(hall).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), entries);
}

TEST_F(FileCommandsTest, ClosingOnlineAsksAboutGoingOfflineThenAboutChanges)
{
    KXAreaInfo area;
    area.record()->id = kxGuid("{1B2C3D4E-5F60-4718-92A3-B4C5D6E7F809}");
    ASSERT_TRUE(area.setName(QStringLiteral("Hall")));
    // The braces matter: with round brackets, root(QString()) would declare a function instead of
    // an object.
    KXStrInfo root{QString()};
    // The new area is an unsaved change, which the second attempt to close has to ask about.
    ASSERT_TRUE(insertDocRecord(window->eventList.get(), &DocGuid::Area, root.record(), area.record(), nullptr));
    window->onlineState = OnlineState::Monitor;
    {
        // No ends the close at once: the question about the changes does not follow.
        ModalScript script({ModalScript::press(MyButton::No)});
        EXPECT_FALSE(window->close());
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("4:Are you sure you want to go offline and quit?")});
    }
    {
        // Going offline agreed, the changes question declined: still open.
        ModalScript script({ModalScript::press(MyButton::Yes), ModalScript::pressStandard(QMessageBox::Cancel)});
        EXPECT_FALSE(window->close());
        EXPECT_EQ(script.seen, QStringList({"4:Are you sure you want to go offline and quit?",
                                            "1:This project has been modified.\nDo you want to save it?"}));
        EXPECT_TRUE(window->isVisible());
    }
    // The change is still unsaved and the window still in Monitor state, yet this closes it
    // without an answer from a script.
    window->closeWithoutQuestions();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FileCommandsTest, AutoSaveFollowsThePreferencesAndTheUsersAccess)
{
    IKXClientServices* services = window->clientServices.get();
    ASSERT_TRUE(setPreference(services, DocGuid::AutoSaveMinutes, 5));
    ASSERT_TRUE(setPreference(services, DocGuid::AutoSaveOn, 1));
    // The preferences reach the window as posted events, and type 0 sends those of every type. The
    // timer is not set before they have run.
    QCoreApplication::sendPostedEvents(window.get(), 0);
    EXPECT_TRUE(window->autoSaveTimer->isActive());
    // The preference counts minutes and the timer milliseconds: 5 * 60 * 1000 = 300000.
    EXPECT_EQ(window->autoSaveTimer->interval(), 300000);
    EXPECT_FALSE(window->autoSaveTimer->isSingleShot());

    // Access value 3 is never auto-saved; 1 with an untitled project asks
    // for a name.
    setAccessValue(3);
    {
        ModalScript script;
        window->slotAutoSaveTimeOut();
        // Pending events are run before the check, so a dialog that the time-out had only posted
        // would be seen as well.
        QCoreApplication::processEvents();
        EXPECT_EQ(script.seen, QStringList());
    }
    setAccessValue(1);
    {
        ModalScript script({ModalScript::cancel()});
        window->slotAutoSaveTimeOut();
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:Save Project As")});
        // Cancelling the name dialog skips this save only; the timer goes on and the next time-out
        // tries again.
        EXPECT_TRUE(window->autoSaveTimer->isActive());
    }

    // Switching the preference off stops the timer through event 1060.
    ASSERT_TRUE(setPreference(services, DocGuid::AutoSaveOn, 0));
    QCoreApplication::sendPostedEvents(window.get(), MainEvent::AutoSavePreference);
    EXPECT_FALSE(window->autoSaveTimer->isActive());
}

namespace {

// Kept outside the test because a Qt message handler is a plain function and cannot capture a
// local list.
QStringList stopLog;

void keepStopLog(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    // Messages of other categories are dropped while this handler is installed, so they cannot end
    // up in the text that the test searches.
    if (QLatin1String(context.category) == QLatin1String("tarnel.main"))
        stopLog << message;
}

} // namespace

// The system's stop request (a session's logout, Ctrl+C) is nobody's decision
// to save. Where the user has auto-save on it saves what the auto-save would
// save, where it saves it (an untitled project into a new folder beside the
// project opened last, or into the documents folder when there is none);
// otherwise the changes go to a recovery copy beside the project (in the
// documents folder for an untitled one) and the project stays as it was.
// Either way the log says where.
TEST_F(FileCommandsTest, AStopRequestSavesOnlyWithAutoSaveOnAndOtherwiseWritesARecoveryCopy)
{
    struct Case {
        const char* what;
        const char* savedAs; // the project's name before the change; none: untitled
        bool change;
        DWORD access;
        bool autoSave;
        // Where the changes go: documents, shows or the project (saved), or
        // recovery (the recovery copy); none: nowhere.
        const char* location;
    };
    // The order of the rows counts. The first runs before a project has been opened, so its folder
    // goes into documents. The second saves into shows, which makes shows the place for the
    // untitled project of the third.
    const Case cases[] = {
        {"an untitled project, no project opened before", nullptr, true, 1, true, "documents"},
        {"a saved project", "Saved", true, 1, true, "project"},
        {"an untitled project after a saved one", nullptr, true, 1, true, "shows"},
        {"a project without a change", "Unchanged", false, 1, true, nullptr},
        {"a user who may not save", nullptr, true, 3, true, nullptr},
        {"a saved project, auto-save off", "Kept", true, 1, false, "recovery"},
        {"an untitled project, auto-save off", nullptr, true, 1, false, "recovery"},
        {"a project without a change, auto-save off", "Still", false, 1, false, nullptr},
    };
    IKXClientServices* services = window->clientServices.get();
    const QString documents = dir.filePath(QStringLiteral("documents"));
    // The untitled project folders in the documents folder and in shows.
    const auto untitled = [&] {
        QStringList found;
        for (const QString& parent : {documents, shows}) {
            // The blank in the pattern matters: it matches the numbered or otherwise extended
            // "Untitled " folders but not Untitled.recovery, which recoveryCopies finds.
            for (const QString& name : QDir(parent).entryList({QStringLiteral("Untitled *")}, QDir::Dirs))
                found << QDir(parent).filePath(name);
        }
        return found;
    };
    const auto recoveryCopies = [&] {
        QStringList found;
        for (const QString& parent : {documents, shows}) {
            for (const QString& name : QDir(parent).entryList({QStringLiteral("*.recovery")}, QDir::Dirs))
                found << QDir(parent).filePath(name);
        }
        // The folders are searched parent by parent, so the list is sorted to compare with an
        // expected list in which the new copy was put at the end.
        found.sort();
        return found;
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The number gives each row its own area name. An area found after reopening therefore
        // comes from this row's change and not from an earlier row.
        const QString area = QStringLiteral("Hall %1").arg(++n);
        ASSERT_TRUE(setPreference(services, DocGuid::AutoSaveOn, c.autoSave ? 1 : 0));
        {
            ModalScript none;
            window->seqFileNew(true);
        }
        // The stop request of the row before closed the window, so it is shown again; otherwise
        // the later check that it is hidden would prove nothing.
        window->show();
        if (c.savedAs)
            saveAs(QLatin1String(c.savedAs));
        const QString project = c.savedAs ? QDir(shows).filePath(QLatin1String(c.savedAs)) : QString();
        // The project's files are read between the save and the change. A recovery copy must leave
        // exactly these bytes in place.
        const QStringList projectFiles = c.savedAs ? QDir(project).entryList(QDir::Files) : QStringList();
        QList<QByteArray> projectBytes;
        for (const QString& file : projectFiles)
            projectBytes << fileBytes(QDir(project).filePath(file));
        if (c.access != 1)
            setAccessValue(c.access);
        if (c.change) {
            KXAreaInfo record;
            // A fresh id for each row keeps the new area from colliding with one inserted before.
            ASSERT_EQ(CoCreateGuid(&record.record()->id), S_OK);
            ASSERT_TRUE(record.setName(area));
            KXStrInfo root{QString()};
            ASSERT_TRUE(
                insertDocRecord(window->eventList.get(), &DocGuid::Area, root.record(), record.record(), nullptr));
        }
        // Both lists are taken right before the stop, so that whatever is new afterwards was made
        // by the stop.
        const QStringList before = untitled();
        const QStringList copiesBefore = recoveryCopies();
        stopLog.clear();
        // The handler is in place for the stop alone and the former one is put back right after
        // it, before the results are checked.
        const QtMessageHandler previous = qInstallMessageHandler(keepStopLog);
        {
            ModalScript none;
            window->closeOnStopRequest();
            EXPECT_EQ(none.seen, QStringList());
        }
        qInstallMessageHandler(previous);
        EXPECT_FALSE(window->isVisible());
        const QString said = stopLog.join('\n');

        QString folder;
        const QString location = c.location ? QLatin1String(c.location) : QString();
        if (location == QLatin1String("project")) {
            folder = project;
        } else if (location == QLatin1String("recovery")) {
            // A saved project Kept gives shows/Kept.recovery. An untitled project has no folder to
            // lie beside, so its copy is documents/Untitled.recovery.
            folder = c.savedAs ? project + QStringLiteral(".recovery")
                               : QDir(documents).filePath(QStringLiteral("Untitled.recovery"));
            QStringList expected = copiesBefore + QStringList{folder};
            expected.sort();
            EXPECT_EQ(recoveryCopies(), expected);
            EXPECT_TRUE(said.contains("the unsaved changes were written to the recovery copy "
                                      + QDir::toNativeSeparators(folder)))
                << said.toStdString();
            EXPECT_EQ(untitled(), before);
            // The project's own files are as the user saved them.
            QList<QByteArray> after;
            for (const QString& file : projectFiles)
                after << fileBytes(QDir(project).filePath(file));
            EXPECT_EQ(after, projectBytes);
        } else if (!location.isEmpty()) {
            const QString parent = location == QLatin1String("shows") ? shows : documents;
            // The new folder's full name is not known beforehand, so it is found as the one that
            // was not in the list before.
            for (const QString& made : untitled())
                if (!before.contains(made))
                    folder = made;
            // Without a folder the checks below would have nothing to compare, so the test stops
            // here and prints the log.
            ASSERT_FALSE(folder.isEmpty()) << said.toStdString();
            EXPECT_EQ(QFileInfo(folder).path(), parent);
        }
        if (!location.isEmpty() && location != QLatin1String("recovery")) {
            EXPECT_TRUE(said.contains("the unsaved changes were saved into " + QDir::toNativeSeparators(folder)))
                << said.toStdString();
            // A real save leaves no recovery copy behind, so the next start has nothing to offer.
            EXPECT_EQ(recoveryCopies(), copiesBefore);
        }
        // folder is set in every case that writes something. Where it stayed empty, neither kind
        // of folder may be new and the log may not claim that changes were kept.
        if (!folder.isEmpty()) {
            // What was written opens as a project with the change.
            ModalScript none;
            ASSERT_TRUE(window->openProject(folder, true));
            KXAreaData areas;
            KXStrInfo root{QString()};
            ASSERT_TRUE(getDocRecords(window->eventList.get(), &DocGuid::Area, root.record(), areas.list()));
            QStringList names;
            for (ULONG i = 0; i < areas.count(); ++i)
                names << wideToString(areas.items()[i].name);
            EXPECT_TRUE(names.contains(area)) << names.join(", ").toStdString();
        } else {
            EXPECT_EQ(untitled(), before);
            EXPECT_EQ(recoveryCopies(), copiesBefore);
            EXPECT_FALSE(said.contains("were saved")) << said.toStdString();
            EXPECT_FALSE(said.contains("were written")) << said.toStdString();
        }
        // Access value 3 blocks the save although auto-save is on, and the log gives that as the
        // reason.
        if (c.access != 1)
            EXPECT_TRUE(said.contains("the logged-on user may not save"));
    }
}

// The user who answered No to the save question has decided: a stop request
// that follows writes nothing at all.
TEST_F(FileCommandsTest, AfterNoToTheSaveQuestionAStopRequestWritesNothing)
{
    ASSERT_TRUE(setPreference(window->clientServices.get(), DocGuid::AutoSaveOn, 1));
    saveAs(QStringLiteral("Declined"));
    const QString project = QDir(shows).filePath(QStringLiteral("Declined"));
    const QByteArray saved = fileBytes(project + "/Declined.tnp");
    // fileBytes gives empty bytes for a file that cannot be read. Without this check, two failed
    // readings would compare as equal further down.
    ASSERT_FALSE(saved.isEmpty());
    KXAreaInfo record;
    ASSERT_EQ(CoCreateGuid(&record.record()->id), S_OK);
    ASSERT_TRUE(record.setName(QStringLiteral("Balcony")));
    KXStrInfo root{QString()};
    ASSERT_TRUE(insertDocRecord(window->eventList.get(), &DocGuid::Area, root.record(), record.record(), nullptr));
    {
        ModalScript script({ModalScript::pressStandard(QMessageBox::No)});
        // No closes the window without saving, so the change is still in the document when the
        // stop request comes.
        EXPECT_TRUE(window->close());
        EXPECT_EQ(script.seen, QStringList{"1:This project has been modified.\nDo you want to save it?"});
    }
    ModalScript none;
    window->closeOnStopRequest();
    EXPECT_EQ(none.seen, QStringList());
    EXPECT_EQ(fileBytes(project + "/Declined.tnp"), saved);
    // A recovery copy would appear here as Declined.recovery, so the single entry rules it out.
    // The pattern below has no blank and so covers both the untitled projects and
    // Untitled.recovery.
    EXPECT_EQ(QDir(shows).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Declined"});
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("documents")))
                  .entryList({QStringLiteral("Untitled*")}, QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
}

// The start after a stop that left a recovery copy asks whether to take it:
// Yes opens it as the project it was made from, with the changes unsaved; No
// discards it. Neither leaves the copy among the recent projects.
TEST_F(FileCommandsTest, TheNextStartOffersTheRecoveryCopyAndDiscardsItOnNo)
{
    // The two rows pair a saved project with Yes and an untitled one with No.
    const struct {
        const char* project; // none: untitled
        bool recover;
    } cases[] = {{"Hall R", true}, {nullptr, false}};
    IKXClientServices* services = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.project ? c.project : "untitled");
        const QString name = c.project ? QLatin1String(c.project) : QStringLiteral("Untitled");
        if (c.project)
            saveAs(name);
        const QString project = c.project ? QDir(shows).filePath(name) : QString();
        const QString copy = c.project ? project + QStringLiteral(".recovery")
                                       : dir.filePath(QStringLiteral("documents/Untitled.recovery"));
        KXAreaInfo record;
        ASSERT_EQ(CoCreateGuid(&record.record()->id), S_OK);
        ASSERT_TRUE(record.setName(QStringLiteral("Stage")));
        KXStrInfo root{QString()};
        ASSERT_TRUE(insertDocRecord(window->eventList.get(), &DocGuid::Area, root.record(), record.record(), nullptr));
        window->closeOnStopRequest();
        // The rest needs a copy to offer, so the test ends here if the stop did not make one.
        ASSERT_TRUE(QFileInfo(copy).isDir());

        // The next start.
        window.reset();
        window = std::make_unique<DocumentWindow>();
        ASSERT_TRUE(window->startedUp());
        ASSERT_TRUE(showStarted(window.get()));
        // Taken again from the new window, since the earlier pointer came from the window just
        // destroyed.
        services = window->clientServices.get();
        // Read before the question comes, so that a path entered by opening the copy would show as
        // a difference.
        const QString last = preferenceText(services, DocGuid::LastProject);
        QStringList recent;
        for (const GUID& slot : DocGuid::RecentProjects)
            recent << preferenceText(services, slot);
        {
            ModalScript script({ModalScript::press(c.recover ? MyButton::Yes : MyButton::No)});
            window->offerRecovery();
            ASSERT_EQ(script.seen.size(), 1);
            const QString question = script.seen.first();
            EXPECT_TRUE(question.startsWith("4:Recover the unsaved changes of " + name + " from "))
                << question.toStdString();
            EXPECT_TRUE(question.endsWith("?")) << question.toStdString();
        }
        // The copy is gone after either answer: once recovered, the changes live in the open
        // project and are not offered a second time.
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_EQ(preferenceText(services, DocGuid::LastProject), last);
        QStringList recentAfter;
        for (const GUID& slot : DocGuid::RecentProjects)
            recentAfter << preferenceText(services, slot);
        EXPECT_EQ(recentAfter, recent);

        KXAreaData areas;
        ASSERT_TRUE(getDocRecords(window->eventList.get(), &DocGuid::Area, root.record(), areas.list()));
        QStringList names;
        for (ULONG i = 0; i < areas.count(); ++i)
            names << wideToString(areas.items()[i].name);
        KXDwordInfo modified;
        ASSERT_EQ(services->Get(&DocGuid::Modified, nullptr, int(kxDwordRecordSize), modified.record()), S_OK);
        // The area made before the stop is there exactly when the answer was Yes, and so is the
        // modified state, because recovered changes are not yet saved.
        EXPECT_EQ(names.contains(QStringLiteral("Stage")), c.recover) << names.join(", ").toStdString();
        EXPECT_EQ(modified.record()->value != 0, c.recover);
        if (c.recover) {
            // The path is that of the project itself, not of the copy beside it, so a later Save
            // goes to the right place.
            EXPECT_EQ(window->projectPath, QDir::toNativeSeparators(project));
            EXPECT_TRUE(window->windowTitle().startsWith("Tarnel - " + name)) << window->windowTitle().toStdString();
        }
        // Nothing left to offer.
        ModalScript none;
        window->offerRecovery();
        EXPECT_EQ(none.seen, QStringList());
        ModalScript fresh;
        // The next row needs an untitled project without the recovered changes; fresh stands by
        // for boxes that come up on the way.
        window->seqFileNew(true);
    }
}

// A recovery copy that cannot be opened (emptied, or damaged) is named once
// and set aside beside itself, where no later start offers it again.
TEST_F(FileCommandsTest, ARecoveryCopyThatCannotBeOpenedIsNamedOnceAndSetAside)
{
    const QString copy = dir.filePath(QStringLiteral("documents/Untitled.recovery"));
    // The folder is left empty, which stands for a copy that lost its contents.
    ASSERT_TRUE(QDir().mkpath(copy));
    const QString aside = copy + QStringLiteral(" (not opened)");
    // One set aside before stays as it is.
    ASSERT_TRUE(QDir().mkpath(aside));
    {
        ModalScript script({ModalScript::press(MyButton::Yes)});
        window->offerRecovery();
        // One step is planned but three boxes come: the offer, the failed load and the notice
        // about setting aside. The last two are thus recorded as unexpected.
        ASSERT_EQ(script.seen.size(), 3) << script.seen.join("\n").toStdString();
        EXPECT_TRUE(script.seen.at(1).startsWith("unexpected " + failedLoading + "\n" + copy))
            << script.seen.at(1).toStdString();
        // The name "(not opened)" is already taken by the folder made above, so the next free one
        // ends in " 2".
        EXPECT_EQ(script.seen.at(2), "unexpected 1:The recovery copy " + QDir::toNativeSeparators(copy)
                                         + " cannot be opened. It was set aside as "
                                         + QDir::toNativeSeparators(aside + " 2") + ".");
    }
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(QFileInfo(aside + " 2").isDir());
    EXPECT_TRUE(QFileInfo(aside).isDir());
    EXPECT_TRUE(window->projectPath.isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tarnel - Untitled[*]"));
    ModalScript none;
    // Two folders set aside now lie in documents, and neither of them is offered.
    window->offerRecovery();
    EXPECT_EQ(none.seen, QStringList());
}

// Closing the main window ends the program: every other window goes with it,
// the tool windows, the dialogs and windows of the main window and the
// windows of the servers (a device's window stands on its own).
TEST_F(FileCommandsTest, ExitClosesEveryOtherWindowAndEndsTheProgram)
{
    // This window has no parent, so it does not close merely because the main window does. It
    // lives on the stack and must not be deleted when it closes.
    QWidget deviceWindow;
    deviceWindow.setWindowTitle(QStringLiteral("Device Detail"));
    deviceWindow.show();
    for (SubWindowId id : {SubWindowId::TreeView, SubWindowId::EventLogDlg, SubWindowId::DeviceInformationDlg})
        if (QWidget* tool = window->subWindow(id))
            tool->show();
    window->alertDlg->show();
    QSignalSpy ended(window.get(), &MainPanel::mainWindowClosed);
    {
        ModalScript none;
        window->actionExit_activated();
        EXPECT_EQ(none.seen, QStringList());
    }
    // topLevelWidgets also lists hidden windows, so visibility is what is checked. The class and
    // the title in the message tell which window stayed open.
    for (QWidget* shown : QApplication::topLevelWidgets())
        EXPECT_FALSE(shown->isVisible()) << shown->metaObject()->className() << " "
                                         << shown->windowTitle().toStdString();
    // One signal for all the windows that closed: the end of the program is announced once.
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(FileCommandsTest, RecentEntriesAreTheNonEmptyPreferencesInOrder)
{
    IKXClientServices* services = window->clientServices.get();
    const QString first = QDir(shows).filePath(QStringLiteral("First"));
    const QString third = QDir(shows).filePath(QStringLiteral("Third"));
    // All eight slots are emptied first, so that the two set below are the only entries.
    for (int slot = 0; slot < 8; ++slot)
        ASSERT_TRUE(setPreferenceText(services, DocGuid::RecentProjects[slot], QString()));
    ASSERT_TRUE(setPreferenceText(services, DocGuid::RecentProjects[0], first));
    ASSERT_TRUE(setPreferenceText(services, DocGuid::RecentProjects[2], third));

    // The numbers count the entries shown, not the slots: slot 0 becomes 1 and slot 2 becomes 2.
    // The entries sit at positions 7 and 8 of the menu, after six fixed items and their
    // separators.
    const QStringList expected{"&New", "&Open...",    "&Save",       "Save &As...", "-",        "&Preferences...",
                               "-",    "&1 " + first, "&2 " + third, "-",           "&Log Off", "E&xit"};
    emit window->fileMenu->aboutToShow();
    // The second signal shows that filling the menu again replaces the recent entries instead of
    // adding them twice.
    emit window->fileMenu->aboutToShow();
    EXPECT_EQ(menuTexts(), expected);
    // First was not created on disk and is still enabled: the menu does not look whether a folder
    // exists.
    EXPECT_TRUE(window->fileMenu->actions().at(7)->isEnabled());

    window->onlineState = OnlineState::Monitor;
    emit window->fileMenu->aboutToShow();
    EXPECT_EQ(menuTexts(), expected);
    EXPECT_FALSE(window->fileMenu->actions().at(7)->isEnabled());
    EXPECT_FALSE(window->fileMenu->actions().at(8)->isEnabled());
    EXPECT_FALSE(window->actionNew->isEnabled());
    EXPECT_FALSE(window->actionOpen->isEnabled());
}

TEST_F(FileCommandsTest, AMissingRecentFolderClearsItsOwnPreference)
{
    IKXClientServices* services = window->clientServices.get();
    saveAs(QStringLiteral("Kept"));
    const QString kept = QDir(shows).filePath(QStringLiteral("Kept"));
    const QString missing = dir.filePath(QStringLiteral("missing"));
    // The slots are cleared after the save, because a saved project enters the recent list by
    // itself.
    for (int slot = 0; slot < 8; ++slot)
        ASSERT_TRUE(setPreferenceText(services, DocGuid::RecentProjects[slot], QString()));
    ASSERT_TRUE(setPreferenceText(services, DocGuid::RecentProjects[1], kept));
    ASSERT_TRUE(setPreferenceText(services, DocGuid::RecentProjects[2], missing));
    emit window->fileMenu->aboutToShow();
    ASSERT_EQ(window->recentFileList(), QStringList({kept, missing}));

    // Menu item 2 is the third preference: that one is emptied, the second
    // (which "item + 1" would name) is kept.
    ModalScript script;
    // Position 7 is the first recent entry, so position 8 is the second one, the missing folder,
    // which is kept in slot 2.
    window->fileMenu->actions().at(8)->trigger();
    EXPECT_EQ(script.seen, QStringList{QStringLiteral("unexpected ") + failedLoading});
    EXPECT_EQ(preferenceText(services, DocGuid::RecentProjects[2]), QString());
    EXPECT_EQ(preferenceText(services, DocGuid::RecentProjects[1]), kept);
}

TEST_F(FileCommandsTest, ADeviceMatchingPreferenceOf0ClearsTheMacAddressesOnOpen)
{
    IKXClientServices* services = window->clientServices.get();
    KXDevInfo device;
    device.record()->id = kxGuid("{5C1D2E3F-4A5B-4C6D-8E7F-901A2B3C4D5E}");
    ASSERT_TRUE(device.setMac(QStringLiteral("00:A0:DE:01:02:03")));
    KXStrInfo root{QString()};
    ASSERT_TRUE(insertDocRecord(window->eventList.get(), &DocGuid::Device, root.record(), device.record(), nullptr));
    saveAs(QStringLiteral("Bound"));
    const QString bound = QDir(shows).filePath(QStringLiteral("Bound"));

    // Sets the preference before it opens the project, since the open is what applies it, and then
    // reads the device back by its id.
    const auto macAfterOpen = [&](DWORD matching) {
        EXPECT_TRUE(setPreference(services, DocGuid::KeepBindingOffline, matching));
        EXPECT_TRUE(window->openProject(bound, true));
        KXDevInfo read;
        KXStrInfo at(guidToString(device.record()->id));
        EXPECT_TRUE(getDocRecord(window->eventList.get(), &DocGuid::Device, at.record(), read.record()));
        return wideToString(read.record()->mac);
    };
    // The preference 1 comes first: it shows that the saved project holds the address, so the
    // empty result after it comes from the open and not from the file.
    EXPECT_EQ(macAfterOpen(1), QStringLiteral("00:A0:DE:01:02:03"));
    EXPECT_EQ(macAfterOpen(0), QString());
}

TEST_F(FileCommandsTest, TheFileMenuListsTheProjectsOpenedLast)
{
    saveAs(QStringLiteral("Hall A"));
    window->seqFileNew(true);
    saveAs(QStringLiteral("Stage"));
    // Hall A was saved first and Stage second. Opening Hall A again moves it to the front without
    // listing it twice.
    ASSERT_TRUE(window->openProject(QDir(shows).filePath(QStringLiteral("Hall A")), true));
    emit window->fileMenu->aboutToShow();
    // The document keeps the newest first.
    EXPECT_EQ(window->recentFileList(), QStringList({QDir(shows).filePath(QStringLiteral("Hall A")),
                                                     QDir(shows).filePath(QStringLiteral("Stage"))}));

    // Kept in the build tree for a person to look at.
    const QDir out(QString::fromUtf8(TARNEL_MAIN_SCREENSHOT_DIR));
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    // popup returns at once, whereas exec would block here until someone closed the menu.
    window->fileMenu->popup(window->mapToGlobal(QPoint(0, window->height())));
    const QImage menu = window->fileMenu->grab().toImage();
    window->fileMenu->hide();
    const QImage panel = window->grab().toImage();
    ASSERT_FALSE(menu.isNull() || panel.isNull());
    // Wide enough for the wider picture and tall enough for both, with the window on top and the
    // menu below it. A new QImage holds undefined pixels, so it is filled first.
    QImage both(qMax(menu.width(), panel.width()), panel.height() + menu.height(), QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawImage(0, 0, panel);
    painter.drawImage(0, panel.height(), menu);
    painter.end();
    EXPECT_TRUE(both.save(out.filePath(QStringLiteral("file_menu_recent.png"))));
}

// The title marks unsaved changes as the window system marks a modified
// window, and the mark goes with the save.
TEST_F(FileCommandsTest, TheTitleMarksUnsavedChanges)
{
    // Reads the title from the native window, where "[*]" has been replaced by the mark or
    // removed. Events are run first so that a change in the document has reached the title.
    const auto shownTitle = [this] {
        QCoreApplication::processEvents();
        return window->windowHandle() ? window->windowHandle()->title() : QString();
    };
    EXPECT_EQ(shownTitle(), QStringLiteral("Tarnel - Untitled"));
    KXDevInfo device;
    device.record()->id = kxGuid("{6D2E3F40-5B6C-4D7E-8F90-A1B2C3D4E5F6}");
    KXStrInfo root{QString()};
    ASSERT_TRUE(insertDocRecord(window->eventList.get(), &DocGuid::Device, root.record(), device.record(), nullptr));
    EXPECT_EQ(shownTitle(), QStringLiteral("Tarnel - Untitled*"));
    EXPECT_TRUE(window->isWindowModified());

    saveAs(QStringLiteral("Marked"));
    EXPECT_EQ(shownTitle(), QStringLiteral("Tarnel - Marked"));
    EXPECT_FALSE(window->isWindowModified());
}

// The folder choosers take a path typed into them: the typed folder of
// Open is the project opened, and the typed location of Save As is where
// the project goes, whether the user presses Return or the dialog's button.
TEST_F(FileCommandsTest, AFolderTypedIntoTheChooserIsTaken)
{
    saveAs(QStringLiteral("Hall A"));
    const QString hallA = QDir(shows).filePath(QStringLiteral("Hall A"));
    const QString other = dir.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    // Builds a step for one path and one way of confirming it. Both values are captured by copy,
    // since the step runs after this call has returned.
    const auto typed = [](const QString& path, bool returnKey) {
        return [path, returnKey](QWidget* w) {
            auto* chooser = qobject_cast<QFileDialog*>(w);
            ASSERT_TRUE(chooser);
            // fileNameEdit is the name field of Qt's own file dialog. A dialog of the system would
            // have no such child, and the step would fail here.
            auto* edit = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(edit);
            // As a user types: into the field, replacing what it shows.
            edit->selectAll();
            QTest::keyClicks(edit, path);
            if (returnKey) {
                QTest::keyClick(edit, Qt::Key_Return);
                return;
            }
            auto* buttons = chooser->findChild<QDialogButtonBox*>();
            ASSERT_TRUE(buttons);
            buttons->button(QDialogButtonBox::Open)->click();
        };
    };
    for (const bool returnKey : {true, false}) {
        SCOPED_TRACE(returnKey ? "Return" : "the button");
        // A new project clears the path before each pass, so the second pass cannot succeed on the
        // project that the first one opened.
        window->seqFileNew(true);
        ModalScript script({typed(hallA, returnKey)});
        window->actionOpen_activated();
        EXPECT_EQ(window->projectPath, QDir::toNativeSeparators(hallA));
    }
    // The typed folder is the location and not the project folder: Hall B is made inside other.
    ModalScript script({ModalScript::name(QStringLiteral("Hall B")), typed(other, true)});
    window->actionSaveAs->trigger();
    EXPECT_EQ(window->projectPath, QDir::toNativeSeparators(QDir(other).filePath(QStringLiteral("Hall B"))));
}
