/*
 * Carries out the File menu's project commands, the auto-save, the save on a stop request and the
 * recovery of unsaved changes, by setting and reading keyed records on the document's client
 * services. Opening a folder goes through openProject and loadProjectFile, an interactive save
 * ends in saveProjectFile, and all of them share the current project's path and one auto-save
 * timer. The menu commands stop that timer before they ask anything and start it again from the
 * preferences when they end. Dialogs run event loops in which this object may be destroyed, so a
 * QPointer to it is tested after them before members are used again.
 */
#include "ProjectCommands.h"

#include "AppDocAccess.h"
#include "AppGuids.h"
#include "DocQueries.h"
#include "FolderDialog.h"
#include "FileWorkProgress.h"
#include "FolderFunctions.h"
#include "GuardedRun.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "LibraryCopy.h"
#include "MainDocument.h"
#include "MainLog.h"
#include "MyInputDlg.h"
#include "MyMessageBox.h"
#include "ProjectShortcuts.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <utility>

namespace {

// Where the File menu's recent entries begin: after New, Open..., Save,
// Save As..., a separator, Preferences... and a separator, before Log Off.
constexpr int recentFilesIndex = 7;
// Also the number of RecentProjects slots that loadRecentFiles walks by index, so that array must
// hold at least this many keys.
constexpr int recentFilesMax = 8;
// The one save result that saveProjectFile reports as a folder in use; every other failure gets
// the general message.
constexpr HRESULT folderInUse = HRESULT(0x8000FFFF);
// Turns the preference's minutes into the milliseconds QTimer takes: 10 minutes become 600000.
constexpr int minuteMs = 60000;

const char* const projectNameCaption = "Save Project As";
const char* const projectNamePrompt = "Enter project name :";
const char* const copyLibraryText = "Copy library data from the user library folder";
// More than a title: chooseFolder compares the caption it is given with this one and then starts
// one level higher. A caller that wants a place for a new project folder must pass exactly this
// text through tr.
const char* const saveLocationCaption = "Choose a location to save project folder :";
// What a user who may not save is asked before the project closes: the
// command's own road, not the program's end.
const char* const newLeavingQuestion = "Going to start a new project.\nAre you sure ?";
const char* const openLeavingQuestion = "Going to open another project.\nAre you sure ?";

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Restores the cursor a command set when it ends, whichever way.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; nested inside
    // another wait cursor, this one gives back the outer one.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore once more than was set, and so take away a cursor that belongs to
    // someone else.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The list of new names in one box, each followed by an empty line.
void showNewNames(QWidget* parent, const QStringList& newNames)
{
    if (newNames.isEmpty())
        return;
    QString text;
    for (const QString& name : newNames)
        text += name + QStringLiteral("\n\n");
    textBox(parent, text, {QStringLiteral("OK")});
}

} // namespace

ProjectCommands::ProjectCommands(const MainDocument& document, Asks asks)
    : m_document(document), m_asks(std::move(asks))
{
    // A child of this object, so it goes with it. It does not run yet: applyAutoSaveSetting is
    // what starts it.
    m_state.autoSaveTimer = new QTimer(this);
    connect(m_state.autoSaveTimer, &QTimer::timeout, this, &ProjectCommands::autoSaveTimeOut);
    // A large project's save spends seconds waiting for the disk: the window
    // shows its progress and keeps answering meanwhile.
    FileWorkProgress::install([this] { return m_document.window(); }, tr("Saving the project..."));
}

ProjectCommands::~ProjectCommands()
{
    // The function installed by the constructor captures this, so it has to be withdrawn before
    // the object is gone.
    FileWorkProgress::uninstall();
}

void ProjectCommands::setFileMenu(const FileMenu& menu)
{
    // Each entry is tested for null where it is used, so a menu may be handed over with some of
    // its actions left out.
    m_fileMenu = menu;
}

// ---- the File menu's commands ------------------------------------------------------------------

void ProjectCommands::seqFileNew(bool noQuestion)
{
    bool saved = false;
    // Each question runs a loop of its own, in which the window may go.
    const QPointer<ProjectCommands> alive(this);
    // openProject passes noQuestion when a failed load has already cost the open project, so there
    // is nothing left to ask about. A refusal returns before the timer is stopped here, and
    // auto-saving goes on.
    if (!noQuestion && (!askSaveChanges(saved, tr(newLeavingQuestion)) || !alive))
        return;
    m_state.autoSaveTimer->stop();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A new project is made by opening "no folder": the same OpenProject key with an empty text.
    // loadProjectFile turns empty paths away, so a missing path there does not end up as a new
    // project.
    KXStrInfo none{QString()};
    IKXClientServices* services = m_document.clientServices().get();
    const bool made =
        services && SUCCEEDED(services->Set(&DocGuid::OpenProject, nullptr, int(kxStrRecordSize), none.record()));
    // Restored before the signal and the warning box, so that neither runs under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (made)
        emit newProjectShown();
    else
        warningBoxWithTexts(m_document.window(), tr("New file failed."));
    if (alive)
        applyAutoSaveSetting();
}

void ProjectCommands::seqFileOpen()
{
    // Stopped for the whole command: the questions below run event loops in which a timeout could
    // otherwise start a save in the middle of the choice.
    m_state.autoSaveTimer->stop();
    const QPointer<ProjectCommands> alive(this);
    bool saved = false;
    // chooseFolder fails only when it finds no folder to start from. A cancelled choice succeeds
    // with an empty folder, and then nothing is opened and nothing reported.
    if (askSaveChanges(saved, tr(openLeavingQuestion)) && alive) {
        QString folder;
        if (!chooseFolder(folder, tr("Choose a project folder to open :")))
            criticalBoxWithTexts(m_document.window(), tr("Failed loading project file."));
        else if (alive && !folder.isEmpty())
            openProject(folder);
    }
    if (alive)
        applyAutoSaveSetting();
}

bool ProjectCommands::save()
{
    const QString& path = m_state.projectPath;
    // A project whose folder has vanished is reported, not written to a folder made anew. The
    // stored path has native separators, while Qt's file classes expect '/', hence the conversion
    // here and at the other checks.
    if (!path.isEmpty() && !QFileInfo(QDir::fromNativeSeparators(path)).isDir()) {
        criticalBoxWithTexts(m_document.window(), tr("Failed saving project file :\ndirectory deleted."));
        return false;
    }
    // A project without a folder has never been saved, so Save becomes Save As.
    return path.isEmpty() ? saveProjectAs() : saveProject();
}

bool ProjectCommands::saveProject()
{
    m_state.autoSaveTimer->stop();
    const QPointer<ProjectCommands> alive(this);
    GuardedRun<MyInputDlgWithChkBox> dialog(new MyInputDlgWithChkBox(tr(projectNameCaption), tr(projectNamePrompt),
                                                                     tr(copyLibraryText), false, m_document.window(),
                                                                     QString(), true, MyInputDlg::LineEdit));
    // The same dialog as Save As, but the name is only shown, not editable: for D:\Work\Line1 it
    // reads "Line1". What the user decides here is whether library files are copied along.
    dialog->setText(lastPathPart(QDir::fromNativeSeparators(m_state.projectPath)));
    dialog->setInputEnabled(false);
    bool withLibraries = false;
    const bool wanted = dialog.exec([&withLibraries](MyInputDlgWithChkBox& asked, int) {
        withLibraries = asked.isChecked();
    }) == QDialog::Accepted;
    if (!alive)
        return false;

    // Library files are copied into the folder before the project itself is saved. The names
    // gathered on the way are shown only once that save has succeeded.
    QStringList newNames;
    if (wanted && withLibraries) {
        const QStringList libraries = m_asks.selectLibraryFiles ? m_asks.selectLibraryFiles() : QStringList();
        if (!libraries.isEmpty())
            copyLibraryFiles(m_document.window(), m_document.clientServices().get(), m_state.projectPath, libraries,
                             newNames);
        if (!alive)
            return false;
    }
    bool saved = false;
    if (wanted) {
        saved = saveProjectFile(m_state.projectPath);
        if (saved && alive)
            showNewNames(m_document.window(), newNames);
    }
    if (alive)
        applyAutoSaveSetting();
    // Also false when the dialog was not accepted. askSaveChanges relies on this: a Yes there
    // followed by a cancel here keeps the project open.
    return saved;
}

bool ProjectCommands::saveProjectAs()
{
    m_state.autoSaveTimer->stop();
    const QPointer<ProjectCommands> alive(this);
    GuardedRun<MyInputDlgWithChkBox> dialog(new MyInputDlgWithChkBox(tr(projectNameCaption), tr(projectNamePrompt),
                                                                     tr(copyLibraryText), false, m_document.window(),
                                                                     QString(), true, MyInputDlg::LineEdit));
    // The present folder's name is only a suggestion here; unlike in saveProject the user may
    // change it.
    if (!m_state.projectPath.isEmpty())
        dialog->setText(lastPathPart(QDir::fromNativeSeparators(m_state.projectPath)));
    QString name;
    bool withLibraries = false;
    const bool accepted = dialog.exec([&](MyInputDlgWithChkBox& asked, int) {
        name = asked.getValue();
        withLibraries = asked.isChecked();
    }) == QDialog::Accepted;
    if (!alive)
        return false;
    bool saved = false;
    if (accepted) {
        if (name.isEmpty()) {
            warningBoxWithTexts(m_document.window(), tr(projectNamePrompt));
            // The command starts over; this call itself saved nothing.
            if (alive)
                saveProjectAs();
            return false;
        }
        // The files are chosen before the location but copied later, because their target folder
        // is known and made only after the location is.
        const QStringList libraries =
            withLibraries && m_asks.selectLibraryFiles ? m_asks.selectLibraryFiles() : QStringList();
        QString location;
        chooseFolder(location, tr(saveLocationCaption));
        if (!alive)
            return false;
        // An empty location means the choice was cancelled: nothing is saved and no message
        // appears.
        if (!location.isEmpty()) {
            // The project gets a folder of its own below the chosen one: on Windows, location
            // D:\Work and name Line1 give D:\Work\Line1.
            const QString folder = nativePath(QDir::fromNativeSeparators(location) + QLatin1Char('/') + name);
            // This makes the folder, which the library copy and the save below then write into,
            // and asks first when it already holds something.
            if (prepareProjectFolder(folder) && alive) {
                QStringList newNames;
                if (!libraries.isEmpty())
                    copyLibraryFiles(m_document.window(), m_document.clientServices().get(), folder, libraries,
                                     newNames);
                saved = alive && saveProjectFile(folder);
                if (saved && alive)
                    showNewNames(m_document.window(), newNames);
            }
        }
    }
    if (alive)
        applyAutoSaveSetting();
    return saved;
}

bool ProjectCommands::askSaveChanges(bool& saved)
{
    return askSaveChanges(saved, tr("Going to Exit.\nAre you sure ?"));
}

bool ProjectCommands::askSaveChanges(bool& saved, const QString& leaving)
{
    // The result says whether the caller may leave the project; saved says whether its state is on
    // disk. For a user who may save, an unmodified project gives true and saved, Yes gives
    // whatever save() gives, No gives true without saved, and Cancel gives false. If the modified
    // state cannot be read the answer is false, so the project stays open.
    IKXClientServices* services = m_document.clientServices().get();
    if (!services)
        return false;
    saved = false;
    KXDwordInfo modified;
    if (FAILED(services->Get(&DocGuid::Modified, nullptr, int(kxDwordRecordSize), modified.record())))
        return false;
    // True when the logged-on user may save the project. Anyone else is not offered a save and
    // only confirms leaving, even with changes pending.
    if (readCurrentMode(m_document.eventList())) {
        if (modified.record()->value == 0) {
            saved = true;
            return true;
        }
        GuardedRun<QMessageBox> box(new QMessageBox(QMessageBox::Information, QStringLiteral("Tarnel"),
                                                    tr("This project has been modified.\nDo you want to save it?"),
                                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                    m_document.window()));
        // Starts as Cancel, so that if the box ends without delivering a button, the project stays
        // open.
        int answer = QMessageBox::Cancel;
        box.exec([&answer](QMessageBox& asked, int) { answer = asked.standardButton(asked.clickedButton()); });
        if (answer == QMessageBox::Yes) {
            // The save may fail or be cancelled in its own dialogs; leaving is then called off so
            // that the changes are not lost.
            if (!save())
                return false;
            saved = true;
            return true;
        }
        return answer == QMessageBox::No;
    }
    return questionBox(m_document.window(), leaving, MyButton::Yes, MyButton::No) == MyButton::Yes;
}

void ProjectCommands::logOff()
{
    // Logging off means opening the same folder again, since openProject begins with the log-on.
    // With no project path openProject returns at once and nothing changes.
    m_state.autoSaveTimer->stop();
    const QPointer<ProjectCommands> alive(this);
    bool saved = false;
    // The user leaves the project, not the program: the question says so.
    if (askSaveChanges(saved, tr("Going to Log Off.\nAre you sure ?")) && alive)
        openProject(m_state.projectPath);
    if (alive)
        applyAutoSaveSetting();
}

bool ProjectCommands::mayClose(bool online)
{
    const QPointer<ProjectCommands> alive(this);
    // While online, the question about going offline comes first; a No there ends the closing
    // before anything is asked about saving.
    if (online
        && questionBox(m_document.window(), tr("Are you sure you want to go offline and quit?"), MyButton::Yes,
                       MyButton::No)
               != MyButton::Yes)
        return false;
    bool saved = false;
    // Only the permission to leave counts here, so what saved reports is dropped.
    return alive && askSaveChanges(saved);
}

void ProjectCommands::fileMenuAboutToShow(bool offline)
{
    if (m_fileMenu.newProject)
        m_fileMenu.newProject->setEnabled(offline);
    if (m_fileMenu.open)
        m_fileMenu.open->setEnabled(offline);
    // Log Off opens the project's folder again, as Open would: there is
    // nothing to open for a project never saved.
    if (m_fileMenu.logOff)
        m_fileMenu.logOff->setEnabled(offline && !m_state.projectPath.isEmpty());
    // Recent entries are enabled under the same condition as Open: only while offline.
    updateRecentFilesMenu(offline);
}

// ---- the stop request --------------------------------------------------------------------------

void ProjectCommands::saveOnStopRequest()
{
    // Runs without any dialog, so every outcome goes to the log. An unmodified project, or one
    // whose state cannot be read, is left alone; a user who may not save loses nothing but the
    // changes; otherwise the auto-save preference decides between the project's own folder and a
    // recovery copy.
    m_state.autoSaveTimer->stop();
    IKXClientServices* services = m_document.clientServices().get();
    KXDwordInfo modified;
    const bool changed =
        services && SUCCEEDED(services->Get(&DocGuid::Modified, nullptr, int(kxDwordRecordSize), modified.record()))
        && modified.record()->value != 0;
    if (!changed)
        return;
    if (!readCurrentMode(m_document.eventList())) {
        qCWarning(lcMain) << "the unsaved changes are not saved: the logged-on user may not save the project";
        return;
    }
    if (autoSaveOn()) {
        // The save the auto-save makes, without its messages: nobody is there
        // to read them.
        const QString folder = m_state.projectPath.isEmpty() ? saveFolderOnStop() : m_state.projectPath;
        // mkpath also makes missing parents and succeeds when the folder is already there, so the
        // same line serves a saved project and a freshly named one.
        const bool made = !folder.isEmpty() && QDir().mkpath(QDir::fromNativeSeparators(folder));
        // The key is set directly instead of through saveProjectFile, which would put up a message
        // box on failure and wait for an answer.
        if (made && SUCCEEDED(setProjectFolder(DocGuid::SaveProject, QDir::toNativeSeparators(folder))))
            qCInfo(lcMain).noquote() << "the unsaved changes were saved into" << QDir::toNativeSeparators(folder);
        else
            qCWarning(lcMain).noquote() << "the unsaved changes could not be saved into"
                                        << QDir::toNativeSeparators(folder);
        return;
    }
    // Nobody decided to save: the changes are kept where the next start
    // offers them, and the project stays as the user saved it.
    const QString copy = recoveryCopyFolder(m_state.projectPath);
    const bool made = !copy.isEmpty() && QDir().mkpath(QDir::fromNativeSeparators(copy));
    if (made && SUCCEEDED(setProjectFolder(DocGuid::SaveRecoveryCopy, copy)))
        qCInfo(lcMain).noquote() << "the unsaved changes were written to the recovery copy" << copy;
    else
        qCWarning(lcMain).noquote() << "the unsaved changes could not be written to the recovery copy" << copy;
}

bool ProjectCommands::autoSaveOn() const
{
    // A preference that cannot be read counts as off; the stop request then writes a recovery copy
    // and leaves the project's folder alone.
    KXPrefInfo on;
    return m_document.readAppPreference(DocGuid::AutoSaveOn, KXPrmType::UInt32, on)
           && on.record()->value.value.u32 != 0;
}

QString ProjectCommands::recoveryCopyFolder(const QString& projectPath)
{
    // The copy lies beside its project: D:\Work\Line1 gets D:\Work\Line1.recovery. The name
    // depends on the project path alone, which is how offerRecovery finds at the next start what
    // saveOnStopRequest wrote.
    if (!projectPath.isEmpty())
        return nativePath(QDir::fromNativeSeparators(projectPath) + QStringLiteral(".recovery"));
    const QString documents = personalDocumentsFolder();
    // Empty when there is no documents folder; both users of this method test for that before they
    // touch the disk.
    return documents.isEmpty() ? QString() : nativePath(QDir(documents).filePath(QStringLiteral("Untitled.recovery")));
}

void ProjectCommands::offerRecovery()
{
    loadRecentFiles();
    QStringList projects{m_state.projectPath};
    projects += m_state.recentFiles;
    // The untitled project's copy stands for "no folder".
    projects << QString();
    // The first occurrence stays. With no project open the empty path is already first in the
    // list, so the untitled copy is then asked about once, and before the recent ones.
    projects.removeDuplicates();
    const QPointer<ProjectCommands> alive(this);
    // Each project's copy is looked for in turn: current project, recent projects, untitled. A No
    // goes on to the next one; the first Yes ends the search, whether or not that copy could be
    // opened.
    for (const QString& project : std::as_const(projects)) {
        const QString copy = recoveryCopyFolder(project);
        const QFileInfo found(QDir::fromNativeSeparators(copy));
        if (copy.isEmpty() || !found.isDir())
            continue;
        const QString name =
            project.isEmpty() ? QStringLiteral("Untitled") : lastPathPart(QDir::fromNativeSeparators(project));
        const QString when = found.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        const int answer =
            questionBox(m_document.window(), tr("Recover the unsaved changes of %1 from %2?").arg(name, when),
                        MyButton::Yes, MyButton::No);
        if (!alive)
            return;
        if (answer != MyButton::Yes) {
            // Any answer but Yes deletes the copy from the disk, so it is not offered again.
            removeDirTree(found.filePath());
            qCInfo(lcMain).noquote() << "the recovery copy was discarded:" << copy;
            continue;
        }
        if (recoverProject(copy, project)) {
            removeDirTree(found.filePath());
        } else if (alive) {
            // A copy that cannot be opened stays for the user to look at,
            // under a name that the next start does not offer again.
            const QString aside = setRecoveryCopyAside(found.filePath());
            if (aside.isEmpty())
                criticalBoxWithTexts(m_document.window(),
                                     tr("The recovery copy %1 cannot be opened, nor be set aside.").arg(copy));
            else
                infoBoxWithTexts(
                    m_document.window(),
                    tr("The recovery copy %1 cannot be opened. It was set aside as %2.").arg(copy, nativePath(aside)));
        }
        // Only one project can be open, so copies further down the list stay where they are and
        // are offered at a later start.
        return;
    }
}

QString ProjectCommands::setRecoveryCopyAside(const QString& folder)
{
    // Beside the copy, so that it stays on its disk and with its project.
    const QString stem = folder + QStringLiteral(" (not opened)");
    QString aside = stem;
    // Tries "Line1.recovery (not opened)", then the same with " 2", " 3" and so on. The link test
    // is needed because exists() follows links and reports one with a missing target as absent,
    // although its name is taken.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stem + QStringLiteral(" %1").arg(n);
    // After a failed rename the copy is still under its old name; the empty result makes
    // offerRecovery say so.
    if (!QDir().rename(folder, aside)) {
        qCWarning(lcMain).noquote() << "the recovery copy that cannot be opened cannot be set aside:" << folder;
        return QString();
    }
    qCWarning(lcMain).noquote() << "the recovery copy that cannot be opened was set aside as" << aside;
    return aside;
}

bool ProjectCommands::recoverProject(const QString& copy, const QString& projectFolder)
{
    const QPointer<ProjectCommands> alive(this);
    // The copy is no project of the user's: the preferences keep the
    // projects they named before.
    const QList<QPair<GUID, QString>> remembered = rememberedProjects();
    // The preferences have to be read before this call, because opening the copy may enter it
    // among the last and recent projects.
    const bool opened = openProject(copy);
    if (!alive)
        return false;
    // Written back before the result is looked at, so a failed opening leaves no trace of the copy
    // in the preferences either.
    for (const auto& [key, text] : remembered)
        setTextPreference(key, text);
    if (!opened)
        return false;
    // Tells the document that it belongs to the project's folder and not to the copy it was read
    // from; the text is empty for an untitled project. A failure is only logged, and the recovery
    // still counts.
    if (FAILED(setProjectFolder(DocGuid::RecoveredProject, projectFolder)))
        qCWarning(lcMain) << "the document could not take the recovered project as its own";
    // openProject left the copy's path here. Replacing it sends the next save to the real project,
    // or to Save As when the path is empty.
    m_state.projectPath = nativePath(projectFolder);
    emit projectNamed(m_state.projectPath);
    qCInfo(lcMain).noquote() << "the unsaved changes were recovered from" << copy;
    return true;
}

QList<QPair<GUID, QString>> ProjectCommands::rememberedProjects() const
{
    // Stays empty when the preferences cannot be read, and recoverProject then has nothing to
    // write back.
    QList<QPair<GUID, QString>> remembered;
    IKXClientServices* services = m_document.clientServices().get();
    if (!services)
        return remembered;
    KXRecordArea area{};
    auto* list = reinterpret_cast<tagKXPREFERENCES*>(area.bytes);
    if (FAILED(services->Get(&DocGuid::AppPreferences, nullptr, int(kxPrefRecordSize), list)))
        return remembered;
    remembered << qMakePair(DocGuid::LastProject, preferenceText(*list, DocGuid::LastProject));
    // Empty slots are remembered too, so that one the opening filled is emptied again.
    for (const GUID& slot : DocGuid::RecentProjects)
        remembered << qMakePair(slot, preferenceText(*list, slot));
    // The list's records are released only now, after preferenceText has turned the texts into
    // QStrings.
    freePrefRecords(list);
    return remembered;
}

void ProjectCommands::setTextPreference(const GUID& key, const QString& text)
{
    IKXClientServices* services = m_document.clientServices().get();
    KXPrefInfo preference;
    preference.record()->kind = key;
    preference.record()->value.type = KXPrmType::Text;
    preference.record()->value.value.str = toWideString(text);
    // A failure is logged and not returned, so callers carry on as if the preference had been
    // written.
    if (!services
        || FAILED(services->Set(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), preference.record())))
        qCWarning(lcMain) << "a project preference could not be written";
}

QString ProjectCommands::saveFolderOnStop()
{
    loadRecentFiles();
    const QStringList& recent = m_state.recentFiles;
    // The new folder goes beside the first recent project. If there is none, or that place is
    // gone, the documents folder is used; if that is missing too, the result is empty and the
    // caller logs that nothing was saved.
    QString location = recent.isEmpty() ? QString() : QFileInfo(QDir::fromNativeSeparators(recent.first())).path();
    if (location.isEmpty() || !QFileInfo(location).isDir())
        location = personalDocumentsFolder();
    if (location.isEmpty())
        return QString();
    // Never into a folder that exists: it may be another project.
    const QString stem = QDir(location).filePath(
        QStringLiteral("Untitled ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")));
    // The time is written with dots, 14.30.05, because Windows allows no colon in file names. If
    // the name is taken, " (2)", " (3)" and so on are tried.
    QString folder = stem;
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder = stem + QStringLiteral(" (%1)").arg(n);
    return folder;
}

// ---- opening and saving through the document ---------------------------------------------------

namespace {

QString documentText(IKXClientServices* services, const GUID& key)
{
    KXStrInfo text;
    // A failed read gives the same empty text as a document with nothing to say, so
    // loadProjectFile simply emits no notice.
    if (!services || FAILED(services->Get(&key, nullptr, int(kxStrRecordSize), text.record())))
        return QString();
    return wideToString(text.record()->str);
}

} // namespace

QString ProjectCommands::openFailure() const
{
    return documentText(m_document.clientServices().get(), DocGuid::OpenFailure);
}

QString ProjectCommands::openNotice() const
{
    return documentText(m_document.clientServices().get(), DocGuid::OpenNotice);
}

HRESULT ProjectCommands::setProjectFolder(const GUID& key, const QString& folder)
{
    IKXClientServices* services = m_document.clientServices().get();
    // Reported as a failure code, so that callers need only their usual FAILED test and no check
    // for the services.
    if (!services)
        return E_POINTER;
    // Lives until the call has returned, so the cursor is back to normal before a caller shows a
    // message about the result.
    const WaitCursor wait;
    KXStrInfo input(folder);
    return services->Set(&key, nullptr, int(kxStrRecordSize), input.record());
}

bool ProjectCommands::loadProjectFile(const QString& path, bool* projectKept)
{
    if (path.isEmpty())
        return false;
    HRESULT hr = setProjectFolder(DocGuid::OpenProject, path);
    if (hr == DocResult::SetupOfAnotherFile) {
        const QPointer<ProjectCommands> alive(this);
        // The document's own explanation is shown with the question. Without a function to ask
        // with, the answer is no.
        const bool asItIs = m_asks.openSetupAsItIs && m_asks.openSetupAsItIs(openFailure());
        if (!alive)
            return false;
        if (!asItIs) {
            // Tells openProject that the earlier project is still open and must not be replaced by
            // a new one.
            if (projectKept)
                *projectKept = true;
            return false;
        }
        // The second attempt uses a different key with the same path, and its result goes through
        // the same failure handling below.
        hr = setProjectFolder(DocGuid::OpenProjectAsItIs, path);
    }
    if (FAILED(hr)) {
        // Only these two results mean that the earlier project is still there; after any other
        // failure openProject starts a new one.
        if (projectKept)
            *projectKept = hr == DocResult::OpenRefused || hr == DocResult::SetupOfAnotherFile;
        qCWarning(lcMain).noquote() << "The project cannot be opened:" << path;
        emit loadFailed(openFailure());
        return false;
    }
    m_state.projectPath = nativePath(path);
    emit projectNamed(m_state.projectPath);
    // The project is already open and named at this point; a notice only informs and does not
    // change the result.
    if (const QString notice = openNotice(); !notice.isEmpty())
        emit loadedWithNotice(notice);
    return true;
}

bool ProjectCommands::saveProjectFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString folder = nativePath(path);
    // A long save's progress runs a loop of its own, in which the window may go.
    const QPointer<ProjectCommands> alive(this);
    const HRESULT hr = setProjectFolder(DocGuid::SaveProject, folder);
    if (!alive)
        return false;
    if (FAILED(hr)) {
        qCWarning(lcMain).noquote() << "The project cannot be saved:" << folder;
        criticalBoxWithTexts(m_document.window(), hr == folderInUse
                                                      ? tr("Project folder is in use.\nClose the folder and try again.")
                                                      : tr("Failed saving project file :\ndirectory write projected."));
        return false;
    }
    // Set only after the save succeeded, so a failed Save As leaves the current project's path as
    // it was.
    m_state.projectPath = folder;
    emit projectNamed(m_state.projectPath);
    return true;
}

bool ProjectCommands::openProject(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QPointer<ProjectCommands> alive(this);
    // A refused log-on leaves the open project as it was.
    KXUserInfo user;
    bool loggedOn = false;
    if (m_asks.logOnToProject && !m_asks.logOnToProject(path, user, loggedOn))
        return false;
    if (!alive)
        return false;
    // A folder the document refused leaves the open project open (one whose
    // open failed after the project was let go puts it back); where the
    // document could not keep it, a new project takes its place.
    bool kept = false;
    if (!loadProjectFile(path, &kept)) {
        if (alive && !kept)
            seqFileNew(true);
        // The log-on to the refused project showed the user's name in the
        // title: the project that stays open shows its own again.
        else if (alive)
            emit projectNamed(m_state.projectPath);
        return false;
    }
    // The user logged on before the load, but is handed over only now that the project is open. A
    // failure is logged and the opening goes on.
    if (loggedOn && !(m_asks.setLoggedOnUser && m_asks.setLoggedOnUser(user.record()->id)))
        qCWarning(lcMain) << "the user who logged on could not be made the project's user";
    // The user is read back from the document, because the security level announced at the end
    // must be that of the user actually in force.
    KXCurInfo current;
    if (!m_document.readCurrentState(current.record(), CurrentPart::User))
        return false;
    KXPrefInfo matching;
    if (!m_document.readAppPreference(DocGuid::KeepBindingOffline, KXPrmType::UInt32, matching))
        return false;
    // At 0 the DeviceValue record is overwritten with a zero-filled one before the opening is
    // announced; at any other value it is left alone.
    if (matching.record()->value.value.u32 == 0) {
        KXStrInfo root{QString()};
        KXRecordArea none{};
        if (!setDocRecord(m_document.eventList().get(), &DocGuid::DeviceValue, root.record(), none.bytes)) {
            criticalBoxWithTexts(m_document.window(), tr("Mac Address could not be cleard."));
            return false;
        }
    }
    m_state.projectPath = nativePath(path);
    // Comes last, so receivers find the project path and the user already settled.
    emit projectOpened(current.record()->user.security);
    return true;
}

bool ProjectCommands::chooseFolder(QString& folder, const QString& caption)
{
    // The dialog starts in the current project, else in the first recent one, else in the
    // documents folder. With none of them the method returns false without showing a dialog.
    QString start = m_state.projectPath;
    if (start.isEmpty())
        start = m_state.recentFiles.value(0);
    if (start.isEmpty())
        start = personalDocumentsFolder();
    start = QDir::fromNativeSeparators(start);
    if (start.isEmpty())
        return false;
    // A new project belongs beside the current one and not inside it: from D:/Work/Line1 the
    // choice starts in D:/Work.
    if (caption == tr(saveLocationCaption))
        start = QFileInfo(start).path();
    // On Windows a bare "D:" means the current directory of that drive; the added slash makes it
    // the root.
    if (!start.contains(QLatin1Char('/')))
        start += QLatin1Char('/');
    const QString chosen = getExistingFolder(m_document.window(), caption, nativePath(start));
    folder = nativePath(chosen);
    const QChar separator = QDir::separator();
    // Callers put their own separator before a project name, so a trailing one is dropped. A lone
    // "/" is kept whole.
    if (folder.size() > 1 && folder.endsWith(separator))
        folder.chop(1);
    return true;
}

bool ProjectCommands::prepareProjectFolder(const QString& folder)
{
    const QDir target(QDir::fromNativeSeparators(folder));
    makeDirPath(target.path());
    // Hidden and system entries are counted as well, so a folder that merely looks empty still
    // brings up the question.
    if (target.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return true;
    return questionBox(m_document.window(),
                       tr("An existing file is overwrited.\nAre you sure you want to save in the folder?"),
                       MyButton::Ok, MyButton::Cancel)
           == MyButton::Ok;
}

// ---- auto-save ---------------------------------------------------------------------------------

bool ProjectCommands::applyAutoSaveSetting()
{
    QTimer* timer = m_state.autoSaveTimer;
    if (!timer)
        return false;
    // The preferences are read afresh each time, so a changed setting takes effect when the next
    // command ends.
    KXPrefInfo on;
    if (!m_document.readAppPreference(DocGuid::AutoSaveOn, KXPrmType::UInt32, on))
        return false;
    if (on.record()->value.value.u32 == 0) {
        timer->stop();
        return true;
    }
    KXPrefInfo minutes;
    if (!m_document.readAppPreference(DocGuid::AutoSaveMinutes, KXPrmType::UInt32, minutes))
        return false;
    timer->setSingleShot(false);
    // Starting a running QTimer begins its interval again, so the time to the next auto-save
    // counts from the end of the latest command.
    timer->start(int(minutes.record()->value.value.u32) * minuteMs);
    return true;
}

void ProjectCommands::autoSaveTimeOut()
{
    KXCurInfo current;
    // For a user with another level, or when the state cannot be read, this timeout does nothing.
    // The timer repeats, so the next one checks again.
    if (m_document.readCurrentState(current.record(), CurrentPart::User) && current.record()->user.security == 1)
        saveProjectForAutoSave();
}

bool ProjectCommands::saveProjectForAutoSave()
{
    m_state.autoSaveTimer->stop();
    const QPointer<ProjectCommands> alive(this);
    bool answer = false;
    // A project with a folder is saved into it without a question. An untitled one has no place
    // yet, so the timeout brings up the name and location dialogs.
    if (!m_state.projectPath.isEmpty()) {
        answer = saveProjectFile(m_state.projectPath);
    } else {
        GuardedRun<MyInputDlg> dialog(new MyInputDlg(tr("Save Project As"), tr("Enter project name :"),
                                                     m_document.window(), QString(), true, MyInputDlg::LineEdit));
        QString name;
        if (dialog.exec([&name](MyInputDlg& asked, int) { name = asked.getValue(); }) == QDialog::Accepted) {
            QString location;
            answer = chooseFolder(location, tr(saveLocationCaption));
            if (alive && !location.isEmpty()) {
                const QString folder = nativePath(QDir::fromNativeSeparators(location) + QLatin1Char('/') + name);
                answer = prepareProjectFolder(folder) && alive && saveProjectFile(folder);
            }
        }
    }
    if (alive)
        applyAutoSaveSetting();
    return answer;
}

// ---- a project file handed over or dropped ------------------------------------------------------

void ProjectCommands::openHandedOver(const QString& path)
{
    qCInfo(lcMain).noquote() << "project path handed over:" << path;
    // Without a function to ask, the program counts as offline and the file is opened.
    if (m_asks.online && m_asks.online()) {
        warningBoxWithTexts(m_document.window(), tr("Can not load file during Online(Monitor)."), tr("OK"));
        return;
    }
    const QPointer<ProjectCommands> alive(this);
    bool saved = false;
    if (!askSaveChanges(saved) || !alive)
        return;
    QString file = path;
    QString target;
    // A shortcut is replaced by what it points to; if it cannot be resolved, the path is used as
    // it came.
    if (isShortcutFile(file) && resolveShortcut(file, target))
        file = target;
    // A file inside the project is handed over, but openProject works on folders. It also reports
    // its own failures, so its result is not needed here.
    openProject(nativePath(projectFolderOf(file)));
}

// ---- recent projects ---------------------------------------------------------------------------

QString ProjectCommands::preferenceText(const tagKXPREFERENCES& preferences, const GUID& key)
{
    for (ULONG i = 0; i < preferences.count && preferences.items; ++i) {
        const tagKXPREFERENCE& preference = preferences.items[i];
        // The type is compared before the text is read, because the value has other forms, such as
        // the numbers kept for auto-save, in which str is not the one filled in.
        if (preference.kind == key && preference.value.type == KXPrmType::Text)
            return wideToString(preference.value.value.str);
    }
    return QString();
}

bool ProjectCommands::loadRecentFiles()
{
    // The two lists run in step: with slots 0 and 2 filled and slot 1 empty, the files are those
    // of 0 and 2 and the slots are [0, 2], so menu entry 1 leads back to slot 2. Both are emptied
    // first, and remain empty if the preferences cannot be read.
    m_state.recentFiles.clear();
    m_recentFileSlots.clear();
    IKXClientServices* services = m_document.clientServices().get();
    if (!services)
        return false;
    KXRecordArea area{};
    auto* list = reinterpret_cast<tagKXPREFERENCES*>(area.bytes);
    if (FAILED(services->Get(&DocGuid::AppPreferences, nullptr, int(kxPrefRecordSize), list)))
        return false;
    for (int slot = 0; slot < recentFilesMax; ++slot) {
        const QString text = preferenceText(*list, DocGuid::RecentProjects[slot]);
        if (!text.isEmpty()) {
            m_state.recentFiles.append(text);
            m_recentFileSlots.append(slot);
        }
    }
    freePrefRecords(list);
    return true;
}

void ProjectCommands::updateRecentFilesMenu(bool enable)
{
    QMenu* fileMenu = m_fileMenu.menu;
    if (!fileMenu)
        return;
    // The actions and their separator are made again from the preferences on
    // every opening, so that entries the document wrote meanwhile appear.
    delete m_recentFilesSeparator.data();
    // The pointers turn null if the menu has already deleted an action, and deleting null does
    // nothing. Deleting a live QAction also takes it out of the menu.
    for (const QPointer<QAction>& action : std::as_const(m_recentFileActions))
        delete action.data();
    m_recentFileActions.clear();
    loadRecentFiles();
    // Read after the old entries are gone; otherwise the fixed index would land on one of them. If
    // the menu is shorter than expected, value() gives null and Qt appends at the end.
    const QList<QAction*> entries = fileMenu->actions();
    QAction* before = entries.value(recentFilesIndex);
    const QStringList& recent = m_state.recentFiles;
    for (int id = 0; id < recent.size(); ++id) {
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(id + 1).arg(recent.at(id)), fileMenu);
        action->setEnabled(enable);
        // The id is a position in the recent list just loaded, which is why the entries and the
        // list are always made together here.
        connect(action, &QAction::triggered, this, [this, id] { openRecentFile(id); });
        fileMenu->insertAction(before, action);
        m_recentFileActions.append(action);
    }
    // The separator goes before the same action as the entries did, hence below them, and is left
    // out when there are none.
    if (!recent.isEmpty())
        m_recentFilesSeparator = fileMenu->insertSeparator(before);
}

void ProjectCommands::openRecentFile(int id)
{
    m_state.autoSaveTimer->stop();
    const QPointer<ProjectCommands> alive(this);
    const QString folder = m_state.recentFiles.value(id);
    // The folder is checked before anything is asked, so nobody has to decide about unsaved
    // changes for a project that is not there. An id outside the list gives an empty folder and
    // takes the failure road too.
    if (!folder.isEmpty() && QFileInfo(QDir::fromNativeSeparators(folder)).isDir()) {
        bool saved = false;
        if (askSaveChanges(saved, tr(openLeavingQuestion)) && alive)
            openProject(folder);
        if (alive)
            applyAutoSaveSetting();
        return;
    }
    criticalBoxWithTexts(m_document.window(), tr("Failed loading project file."));
    if (!alive)
        return;
    // The entry's own preference is emptied: with empty entries before it,
    // its place in the menu is not its place among the preferences.
    const int slot = m_recentFileSlots.value(id, -1);
    // loadRecentFiles skips empty texts, so the entry is missing the next time the menu opens
    // while the other slots keep their places.
    if (slot >= 0)
        setTextPreference(DocGuid::RecentProjects[slot], QString());
    applyAutoSaveSetting();
}

void ProjectCommands::updateRecentFile(const QString& fileName)
{
    QStringList& recent = m_state.recentFiles;
    // A project already in the list keeps its place, and the menu is not made again.
    if (recent.contains(fileName))
        return;
    recent.append(fileName);
    if (recent.size() > recentFilesMax)
        recent.removeFirst();
    updateRecentFilesMenu(!(m_asks.online && m_asks.online()));
}
