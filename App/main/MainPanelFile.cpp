// The File menu's commands and the closing of the main window, with their
// questions and the order of their steps, and the recent projects of the
// File menu.
#include "MainPanel.h"

#include "DocQueries.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MainLog.h"
#include "MyInputDlg.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

namespace {

// Where the File menu's recent entries begin: after New, Open..., Save,
// Save As..., a separator, Preferences... and a separator, before Log Off.
constexpr int recentFilesIndex = 7;
// Upper bound for both the preference slots that loadRecentFiles reads, 0 to 7, and the length
// UpdateRecentFile allows for the list.
constexpr int recentFilesMax = 8;

const char* const projectNameCaption = "Save Project As";
const char* const projectNamePrompt = "Enter project name :";
const char* const copyLibraryText = "Copy library data from the user library folder";
const char* const saveLocationCaption = "Choose a location to save project folder :";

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

// The flag has to be set before close(), because close() delivers the close event at once and
// closeEvent reads the flag there to accept without a question.
void MainPanel::closeWithoutQuestions()
{
    m_closeWithoutQuestions = true;
    close();
}

// Saves unsaved changes where that is possible and then closes, whatever the outcome. No step may
// open a message box, so the results go to the log instead.
void MainPanel::closeOnStopRequest()
{
    autoSaveTimer->stop();
    KXDwordInfo modified;
    // Without a document, or when the query fails, this is false: the window then closes as if
    // nothing had been changed.
    const bool changed =
        clientServices
        && SUCCEEDED(clientServices->Get(&DocGuid::Modified, nullptr, int(kxDwordRecordSize), modified.record()))
        && modified.record()->value != 0;
    if (changed && !readCurrentMode(eventList)) {
        qCWarning(lcMain) << "the unsaved changes are not saved: the logged-on user may not save the project";
    } else if (changed) {
        // The save the auto-save makes, without its messages: nobody is there
        // to read them.
        const QString folder = projectPath.isEmpty() ? saveFolderOnStop() : projectPath;
        // mkpath also succeeds for a folder that is already there, so the same step serves a
        // project saved before and a new folder from saveFolderOnStop. An empty folder name goes
        // straight to the warning below.
        const bool made = !folder.isEmpty() && QDir().mkpath(QDir::fromNativeSeparators(folder));
        if (made && SUCCEEDED(setProjectFolder(DocGuid::SaveProject, QDir::toNativeSeparators(folder))))
            qCInfo(lcMain).noquote() << "the unsaved changes were saved into" << QDir::toNativeSeparators(folder);
        else
            qCWarning(lcMain).noquote() << "the unsaved changes could not be saved into"
                                        << QDir::toNativeSeparators(folder);
    }
    closeWithoutQuestions();
}

// Makes up a folder name for a project that has none yet, beside the first recent project or else
// in the personal documents folder. The name is not created here; an empty result means that no
// location was found. Dots separate hours, minutes and seconds since Windows forbids colons in
// file names.
QString MainPanel::saveFolderOnStop()
{
    loadRecentFiles();
    // path() drops the last part: a recent project C:\Projects\Demo gives the location
    // C:/Projects.
    QString location =
        recentFiles.isEmpty() ? QString() : QFileInfo(QDir::fromNativeSeparators(recentFiles.first())).path();
    if (location.isEmpty() || !QFileInfo(location).isDir())
        location = personalDocumentsFolder();
    if (location.isEmpty())
        return QString();
    // Never into a folder that exists: it may be another project.
    const QString stem = QDir(location).filePath(
        QStringLiteral("Untitled ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")));
    QString folder = stem;
    // The first candidate is the bare stem; if it exists, the search goes on with "stem (2)", then
    // "stem (3)", until a name is free.
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder = stem + QStringLiteral(" (%1)").arg(n);
    return folder;
}

void MainPanel::actionNew_activated()
{
    // The enabled state of the action is set as the File menu opens; this test looks at the state
    // at the moment of the command itself. actionOpen_activated does the same.
    if (onlineState != 3)
        seqFileNew(false);
}

// Starts a new project by handing the document an empty project path. With noQuestion set, unsaved
// changes are not asked about; otherwise a refusal leaves the project and the auto-save timer as
// they were.
void MainPanel::seqFileNew(const bool noQuestion)
{
    bool saved = false;
    if (!noQuestion && !askSaveChanges(saved))
        return;
    // Stopped after the question, because a save made from there ends with applyAutoSaveSetting
    // and may set the timer going again.
    autoSaveTimer->stop();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    KXStrInfo none{QString()};
    const bool made =
        clientServices
        && SUCCEEDED(clientServices->Set(&DocGuid::OpenProject, nullptr, int(kxStrRecordSize), none.record()));
    // Each setOverrideCursor needs its own restore, and it comes before the warning box so that
    // the box is not shown under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (made)
        displayOutInitMainPanel();
    else
        warningBoxWithTexts(this, tr("New file failed."));
    applyAutoSaveSetting();
}

void MainPanel::actionOpen_activated()
{
    if (onlineState != 3)
        seqFileOpen();
}

// Asks about unsaved changes first and for the folder second, so a refusal at the first question
// spares the user the folder dialog. The auto-save setting is applied again on every way out.
void MainPanel::seqFileOpen()
{
    autoSaveTimer->stop();
    bool saved = false;
    if (askSaveChanges(saved)) {
        QString folder;
        // Two results are told apart here: false is a failure and is reported, while true with an
        // empty folder means nothing was chosen and passes without a message.
        if (!chooseFolder(folder, tr("Choose a project folder to open :")))
            criticalBoxWithTexts(this, tr("Failed loading project file."));
        else if (!folder.isEmpty())
            openProject(folder, true);
    }
    applyAutoSaveSetting();
}

// Returns true only if the project was really saved. askSaveChanges relies on that to hold back a
// step that would lose the changes.
bool MainPanel::actionSave_activated()
{
    // A project that has a path must still have its folder; a project without a path skips this
    // test and goes to Save As below.
    if (!projectPath.isEmpty() && !QFileInfo(QDir::fromNativeSeparators(projectPath)).isDir()) {
        criticalBoxWithTexts(this, tr("Failed saving project file :\ndirectory deleted."));
        return false;
    }
    return projectPath.isEmpty() ? saveProjectAs() : saveProject();
}

void MainPanel::actionSaveAs_activated()
{
    saveProjectAs();
}

// Saves into the project's present folder. The dialog shows the name for confirmation with its
// input disabled, and offers to copy library files along; cancelling it returns false and saves
// nothing.
bool MainPanel::saveProject()
{
    autoSaveTimer->stop();
    MyInputDlgWithChkBox dialog(tr(projectNameCaption), tr(projectNamePrompt), tr(copyLibraryText), false, this,
                                QString(), true, MyInputDlg::LineEdit);
    // Just the folder's own name is shown: for C:\Projects\Demo the box reads Demo.
    dialog.setText(lastPathPart(QDir::fromNativeSeparators(projectPath)));
    dialog.setInputEnabled(false);
    const bool wanted = dialog.exec() == QDialog::Accepted;
    const bool withLibraries = wanted && dialog.isChecked();

    QStringList newNames;
    if (withLibraries) {
        const QStringList libraries = selectLibraryFiles();
        if (!libraries.isEmpty())
            copyLibraryFiles(projectPath, libraries, newNames);
    }
    bool saved = false;
    if (wanted) {
        saved = saveProjectFile(projectPath);
        // The new names are collected while copying but shown after a successful save, so a failed
        // save is not followed by a list that looks like success.
        if (saved)
            showNewNames(this, newNames);
    }
    applyAutoSaveSetting();
    return saved;
}

// Asks for a name, then for the library files if ticked, then for the parent folder, and writes
// nothing until all of these are known. Cancelling on the way returns false.
bool MainPanel::saveProjectAs()
{
    autoSaveTimer->stop();
    MyInputDlgWithChkBox dialog(tr(projectNameCaption), tr(projectNamePrompt), tr(copyLibraryText), false, this,
                                QString(), true, MyInputDlg::LineEdit);
    if (!projectPath.isEmpty())
        dialog.setText(lastPathPart(QDir::fromNativeSeparators(projectPath)));
    bool saved = false;
    if (dialog.exec() == QDialog::Accepted) {
        const QString name = dialog.getValue();
        // The nested call runs the whole dialog again and applies the auto-save setting at its own
        // end, which is why this branch can leave without doing so.
        if (name.isEmpty()) {
            warningBoxWithTexts(this, tr(projectNamePrompt));
            // The command starts over; this call itself saved nothing.
            saveProjectAs();
            return false;
        }
        const QStringList libraries = dialog.isChecked() ? selectLibraryFiles() : QStringList();
        QString location;
        chooseFolder(location, tr(saveLocationCaption));
        // The result of chooseFolder is not looked at: an empty location covers both a failure and
        // a cancelled choice, and saved stays false.
        if (!location.isEmpty()) {
            const QString folder =
                QDir::toNativeSeparators(QDir::fromNativeSeparators(location) + QLatin1Char('/') + name);
            // The folder must be ready before library files are copied into it; if the preparation
            // is refused, neither the copying nor the save takes place.
            if (prepareProjectFolder(folder)) {
                QStringList newNames;
                if (!libraries.isEmpty())
                    copyLibraryFiles(folder, libraries, newNames);
                saved = saveProjectFile(folder);
                if (saved)
                    showNewNames(this, newNames);
            }
        }
    }
    applyAutoSaveSetting();
    return saved;
}

// The return value says whether the caller may go on, while saved says whether the project is free
// of unsaved changes. Answering No gives true with saved false; Cancel gives false.
bool MainPanel::askSaveChanges(bool& saved)
{
    if (!clientServices)
        return false;
    saved = false;
    KXDwordInfo modified;
    // If the document cannot tell whether it was modified, the caller is held back rather than
    // risk losing changes.
    if (FAILED(clientServices->Get(&DocGuid::Modified, nullptr, int(kxDwordRecordSize), modified.record())))
        return false;
    if (readCurrentMode(eventList)) {
        if (modified.record()->value == 0) {
            saved = true;
            return true;
        }
        const auto answer = QMessageBox::information(this, QStringLiteral("Tarnel"),
                                                     tr("This project has been modified.\nDo you want to save it?"),
                                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Yes) {
            // A save that failed or was cancelled counts as a refusal, so the project stays open
            // with its changes.
            if (!actionSave_activated())
                return false;
            saved = true;
            return true;
        }
        // Closing the box with Escape counts as Cancel, so No is the one remaining answer that
        // lets the caller go on.
        return answer == QMessageBox::No;
    }
    return questionBox(this, tr("Going to Exit.\nAre you sure ?"), MyButton::Yes, MyButton::No) == MyButton::Yes;
}

void MainPanel::actionLogOff_activated()
{
    autoSaveTimer->stop();
    bool saved = false;
    if (askSaveChanges(saved))
        openProject(projectPath, true);
    applyAutoSaveSetting();
}

// Ignoring the event keeps the window open, accepting it lets it close. The online question comes
// before the one about saving, so a user who stays online is not asked to save first.
void MainPanel::closeEvent(QCloseEvent* event)
{
    // Without a document there is nothing to lose and nobody to ask.
    if (m_closeWithoutQuestions || !clientServices) {
        event->accept();
        return;
    }
    if (isOnlineState()
        && questionBox(this, tr("Are you sure you want to go offline and quit?"), MyButton::Yes, MyButton::No)
               != MyButton::Yes) {
        event->ignore();
        return;
    }
    bool saved = false;
    if (!askSaveChanges(saved)) {
        event->ignore();
        return;
    }
    event->accept();
}

// Brings the menu up to date each time it opens, since the online state, the project path and the
// stored recent projects can change in between.
void MainPanel::fileMenuAboutToShow()
{
    const bool offline = !isOnlineState();
    actionNew->setEnabled(offline);
    actionOpen->setEnabled(offline);
    // Log Off opens the project's folder again, as Open would: there is
    // nothing to open for a project never saved.
    actionLogOff->setEnabled(offline && !projectPath.isEmpty());
    updateRecentFilesMenu(offline);
}

// ---- recent projects ---------------------------------------------------------------------------

QString MainPanel::preferenceText(const tagKXPREFERENCES& preferences, const GUID& key)
{
    // The first entry with both the right key and the text type wins; a missing list or no match
    // gives an empty text, which loadRecentFiles treats as an unused slot.
    for (ULONG i = 0; i < preferences.count && preferences.items; ++i) {
        const tagKXPREFERENCE& preference = preferences.items[i];
        if (preference.kind == key && preference.value.type == KXPrmType::Text)
            return wideToString(preference.value.value.str);
    }
    return QString();
}

// Fills two parallel lists: recentFiles holds the non-empty texts and recentFileSlots the
// preference slot of each. With slots 0 and 2 filled and 1 empty, the slots are 0, 2, so menu
// entry 1 belongs to slot 2. On failure both lists stay empty.
bool MainPanel::loadRecentFiles()
{
    recentFiles.clear();
    recentFileSlots.clear();
    if (!clientServices)
        return false;
    KXRecordArea area{};
    auto* list = reinterpret_cast<tagKXPREFERENCES*>(area.bytes);
    if (FAILED(clientServices->Get(&DocGuid::AppPreferences, nullptr, int(kxPrefRecordSize), list)))
        return false;
    for (int slot = 0; slot < recentFilesMax; ++slot) {
        const QString text = preferenceText(*list, DocGuid::RecentProjects[slot]);
        if (!text.isEmpty()) {
            recentFiles.append(text);
            recentFileSlots.append(slot);
        }
    }
    // The records are released after the last text has been read out of them.
    freePrefRecords(list);
    return true;
}

void MainPanel::updateRecentFilesMenu(bool enable)
{
    // The actions and their separator are made again from the preferences on
    // every opening, so that entries the document wrote meanwhile appear.
    delete recentFilesSeparator;
    // Cleared because a new separator is made only when there are entries; a pointer left over
    // would be deleted a second time on the next opening.
    recentFilesSeparator = nullptr;
    qDeleteAll(recentFileActions);
    recentFileActions.clear();
    loadRecentFiles();
    // Read after the old entries are deleted. Deleting an action takes it out of the menu, so
    // recentFilesIndex counts the fixed entries alone.
    const QList<QAction*> entries = fileMenu->actions();
    // If the menu is shorter than expected, value() gives a null pointer and insertAction then
    // appends at the end.
    QAction* before = entries.value(recentFilesIndex);
    for (int id = 0; id < recentFiles.size(); ++id) {
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(id + 1).arg(recentFiles.at(id)), fileMenu);
        action->setEnabled(enable);
        // The id is a position in recentFiles as just loaded, so list and actions must be rebuilt
        // together, as they are here.
        connect(action, &QAction::triggered, this, [this, id] { openRecentFile(id); });
        fileMenu->insertAction(before, action);
        recentFileActions.append(action);
    }
    if (!recentFiles.isEmpty())
        recentFilesSeparator = fileMenu->insertSeparator(before);
}

void MainPanel::openRecentFile(int id)
{
    autoSaveTimer->stop();
    const QString folder = recentFiles.value(id);
    // Checked before the question about unsaved changes, so the user is not asked to save for a
    // project whose folder is gone.
    if (!folder.isEmpty() && QFileInfo(QDir::fromNativeSeparators(folder)).isDir()) {
        bool saved = false;
        if (askSaveChanges(saved))
            openProject(folder, true);
        applyAutoSaveSetting();
        return;
    }
    criticalBoxWithTexts(this, tr("Failed loading project file."));
    // The entry's own preference is emptied: with empty entries before it,
    // its place in the menu is not its place among the preferences.
    const int slot = recentFileSlots.value(id, -1);
    if (slot >= 0 && clientServices) {
        KXPrefInfo empty;
        empty.record()->kind = DocGuid::RecentProjects[slot];
        // An empty text marks the slot as unused: loadRecentFiles skips it, and the entry is
        // missing when the menu next opens.
        empty.record()->value.type = KXPrmType::Text;
        empty.record()->value.value.str = toWideString(QString());
        if (FAILED(clientServices->Set(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), empty.record())))
            qCWarning(lcMain) << "the recent project entry could not be cleared";
    }
    applyAutoSaveSetting();
}

void MainPanel::UpdateRecentFile(const QString& fileName)
{
    // The comparison is by exact text, so the same folder written in another case or with other
    // separators counts as a different name.
    if (recentFiles.contains(fileName))
        return;
    recentFiles.append(fileName);
    if (recentFiles.size() > recentFilesMax)
        recentFiles.removeFirst();
    updateRecentFilesMenu(!isOnlineState());
}
