// The main window's project operations: opening, loading and saving through
// the document, the folder chooser, auto-save, dropped files and shortcuts,
// and the copy of library files into the setup folder.
#include "MainPanel.h"

#include "AppPreference.h"

#include "AppDocAccess.h"
#include "AppGuids.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MainEvents.h"
#include "MainLog.h"
#include "MyInputDlg.h"
#include "MyMessageBox.h"
#include "NotifyData.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"
#include "Windows1252.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <cstring>

namespace {

// saveProjectFile answers this one result with the message about a folder in use. Every other
// failure gets the general message.
constexpr HRESULT folderInUse = HRESULT(0x8000FFFF);
constexpr int minuteMs = 60000;

// chooseFolder recognises a save by comparing its caption with the translation of this text, so a
// caller that saves must pass exactly that translation.
const char* const saveLocationCaption = "Choose a location to save project folder :";

// Restores the cursor a command set when it ends, whichever way.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Override cursors form a stack and each needs exactly one restore. A copy would restore a
    // second time.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A path for a message, a line break after every seventh folder level.
QString displayPath(const QString& path)
{
    const QString plain = QDir::fromNativeSeparators(path);
    // wrapBackslashPath is given backslashes, so the separators are turned for the call and turned
    // back after it. The 7 is the number of levels per line.
    QString wrapped = wrapBackslashPath(QString(plain).replace(QLatin1Char('/'), QLatin1Char('\\')), 7);
    wrapped.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A path that began with a slash gets one put in front of the wrapped text.
    return nativePath(plain.startsWith(QLatin1Char('/')) ? QLatin1Char('/') + wrapped : wrapped);
}

} // namespace

// True only when the preference was read and has the expected type. Callers must see true before
// they take a member such as u32 from the value.
bool MainPanel::readAppPreference(const GUID& kind, DWORD type, KXPrefInfo& out) const
{
    return ::readAppPreference(clientServices.get(), kind, out) && out.record()->value.type == type;
}

void MainPanel::reportLoadFailure(const QString& reason)
{
    const QString message = tr("Failed loading project file.");
    criticalBoxWithTexts(this, reason.isEmpty() ? message : message + QLatin1Char('\n') + reason);
}

bool MainPanel::askOpenSetupAsItIs(const QString& reason)
{
    return questionBox(this,
                       reason + QStringLiteral("\n\n")
                           + tr("Open the project with its setup folder as it is? Nothing in the folder is deleted."),
                       MyButton::Yes, MyButton::No)
           == MyButton::Yes;
}

// Gives an empty text when no reason can be read, and reportLoadFailure then shows its general
// message alone.
QString MainPanel::openFailure() const
{
    KXStrInfo why;
    if (!clientServices
        || FAILED(clientServices->Get(&DocGuid::OpenFailure, nullptr, int(kxStrRecordSize), why.record())))
        return QString();
    return wideToString(why.record()->str);
}

// The key selects the operation: opening, opening as it is, or saving. The wait cursor ends with
// this call, so it is gone before a caller shows a message box.
HRESULT MainPanel::setProjectFolder(const GUID& key, const QString& folder)
{
    if (!clientServices)
        return E_POINTER;
    const WaitCursor wait;
    KXStrInfo input(folder);
    return clientServices->Set(&key, nullptr, int(kxStrRecordSize), input.record());
}

// Opens the folder and reports failures to the user. projectKept is written only on a refused or
// failed open, so the caller sets it to false beforehand. True there means the project that was
// open is still open.
bool MainPanel::loadProjectFile(const QString& path, bool* projectKept)
{
    if (path.isEmpty())
        return false;
    HRESULT hr = setProjectFolder(DocGuid::OpenProject, path);
    // This result is a question rather than an error, so it is handled before the general failure
    // test. On yes, the second attempt replaces hr and goes through that same test.
    if (hr == DocResult::SetupOfAnotherFile) {
        if (!askOpenSetupAsItIs(openFailure())) {
            if (projectKept)
                *projectKept = true;
            return false;
        }
        hr = setProjectFolder(DocGuid::OpenProjectAsItIs, path);
    }
    if (FAILED(hr)) {
        // Only these two results leave the earlier project open. After any other failure
        // openProject starts a new project.
        if (projectKept)
            *projectKept = hr == DocResult::OpenRefused || hr == DocResult::SetupOfAnotherFile;
        qCWarning(lcMain).noquote() << "The project cannot be opened:" << path;
        reportLoadFailure(openFailure());
        return false;
    }
    // Set only after success, so a failed open keeps the earlier path.
    projectPath = nativePath(path);
    displayOutPjFileName(projectPath, false);
    return true;
}

// On success the folder becomes the current project path, so a save to a new folder also decides
// where the next auto-save goes. A failed save leaves the path unchanged.
bool MainPanel::saveProjectFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString folder = nativePath(path);
    const HRESULT hr = setProjectFolder(DocGuid::SaveProject, folder);
    if (FAILED(hr)) {
        qCWarning(lcMain).noquote() << "The project cannot be saved:" << folder;
        criticalBoxWithTexts(this, hr == folderInUse ? tr("Project folder is in use.\nClose the folder and try again.")
                                                     : tr("Failed saving project file :\ndirectory write projected."));
        return false;
    }
    projectPath = folder;
    displayOutPjFileName(projectPath, false);
    return true;
}

// Logs on, loads, sets the user, treats the device binding and then refreshes the window, in that
// order. The steps after the load can still return false, and the new project is open by then. The
// unnamed parameter has no effect.
bool MainPanel::openProject(const QString& path, bool)
{
    if (path.isEmpty())
        return false;
    // A refused log-on leaves the open project as it was.
    KXUserInfo user;
    bool loggedOn = false;
    if (!logOnToProject(path, user, loggedOn))
        return false;
    // A folder the document refused before it let the open project go leaves
    // that project open; after an open that emptied the document, a new
    // project takes its place.
    bool kept = false;
    if (!loadProjectFile(path, &kept)) {
        if (!kept)
            seqFileNew(true);
        return false;
    }
    // The user is set after the load, so that it applies to the project just opened. A failure
    // here is logged and the open goes on.
    if (loggedOn && !setLoggedOnUser(user.record()->id))
        qCWarning(lcMain) << "the user who logged on could not be made the project's user";
    KXCurInfo current;
    if (!readCurrentState(current.record(), CurrentPart::User))
        return false;
    KXPrefInfo matching;
    if (!readAppPreference(DocGuid::KeepBindingOffline, KXPrmType::UInt32, matching))
        return false;
    // With the preference at 0, a zeroed record is written to DeviceValue before the devices are
    // searched. If that write fails, the method ends before the user displays and the search.
    if (matching.record()->value.value.u32 == 0) {
        KXStrInfo root{QString()};
        KXRecordArea none{};
        if (!setDocRecord(eventList.get(), &DocGuid::DeviceValue, root.record(), none.bytes)) {
            criticalBoxWithTexts(this, tr("Mac Address could not be cleard."));
            return false;
        }
    }
    projectPath = nativePath(path);
    displayOutCurrentUserName();
    displayOutPjFileName(projectPath, false);
    displayOutUserSecurity(current.record()->user.security);
    displayOutCurrentRoleSecurity();
    searchDevices();
    return true;
}

// False means only that no start folder was found. A cancelled dialog returns true with an empty
// folder, so callers must test the folder itself.
bool MainPanel::chooseFolder(QString& folder, const QString& caption)
{
    QString start = projectPath;
    // The start is the current project, else the first recent entry, else the personal documents
    // folder. value(0) gives an empty text for an empty list instead of failing.
    if (start.isEmpty())
        start = recentFiles.value(0);
    if (start.isEmpty())
        start = personalDocumentsFolder();
    start = QDir::fromNativeSeparators(start);
    if (start.isEmpty())
        return false;
    // A save starts one level up, beside the current project: from C:/work/demo the dialog opens
    // in C:/work.
    if (caption == tr(saveLocationCaption))
        start = QFileInfo(start).path();
    // Turns a bare drive such as C: into C:/, its root.
    if (!start.contains(QLatin1Char('/')))
        start += QLatin1Char('/');
    const QString chosen =
        QFileDialog::getExistingDirectory(this, caption, nativePath(start), QFileDialog::ShowDirsOnly);
    folder = nativePath(chosen);
    const QChar separator = QDir::separator();
    // Takes off a trailing separator, so that paths look alike. The size test keeps a lone /
    // whole.
    if (folder.size() > 1 && folder.endsWith(separator))
        folder.chop(1);
    return true;
}

// Brings the timer in line with the two preferences. When one cannot be read, it returns false and
// leaves the timer as it was.
bool MainPanel::applyAutoSaveSetting()
{
    if (!autoSaveTimer)
        return false;
    KXPrefInfo on;
    if (!readAppPreference(DocGuid::AutoSaveOn, KXPrmType::UInt32, on))
        return false;
    if (on.record()->value.value.u32 == 0) {
        autoSaveTimer->stop();
        return true;
    }
    KXPrefInfo minutes;
    if (!readAppPreference(DocGuid::AutoSaveMinutes, KXPrmType::UInt32, minutes))
        return false;
    autoSaveTimer->setSingleShot(false);
    // Starting a running timer begins its interval again, so each call restarts the wait. A
    // setting of 5 gives 5 * 60000 = 300000 ms.
    autoSaveTimer->start(int(minutes.record()->value.value.u32) * minuteMs);
    return true;
}

void MainPanel::slotAutoSaveTimeOut()
{
    KXCurInfo current;
    // Saves only for a current user whose security is 1. Otherwise this tick does nothing and the
    // timer runs on.
    if (readCurrentState(current.record(), CurrentPart::User) && current.record()->user.security == 1)
        saveProjectForAutoSave();
}

// Creates the folder, then asks only if it already holds something. A folder just created is empty
// and passes without a question.
bool MainPanel::prepareProjectFolder(const QString& folder)
{
    const QDir target(QDir::fromNativeSeparators(folder));
    makeDirPath(target.path());
    // Hidden and system entries count too; without those flags a folder holding only hidden files
    // would pass as empty.
    if (target.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return true;
    return questionBox(this, tr("An existing file is overwrited.\nAre you sure you want to save in the folder?"),
                       MyButton::Ok, MyButton::Cancel)
           == MyButton::Ok;
}

bool MainPanel::saveProjectForAutoSave()
{
    // The dialogs below run their own event loops, in which a tick could start a second save. The
    // call at the end restarts the timer by the preferences, and no path returns before it.
    autoSaveTimer->stop();
    bool answer = false;
    if (!projectPath.isEmpty()) {
        answer = saveProjectFile(projectPath);
    } else {
        MyInputDlg dialog(tr("Save Project As"), tr("Enter project name :"), this, QString(), true,
                          MyInputDlg::LineEdit);
        if (dialog.exec() == QDialog::Accepted) {
            const QString name = dialog.getValue();
            QString location;
            answer = chooseFolder(location, tr(saveLocationCaption));
            if (!location.isEmpty()) {
                // The entered name becomes a folder below the chosen one: Demo in /home/me gives
                // /home/me/Demo.
                const QString folder = nativePath(QDir::fromNativeSeparators(location) + QLatin1Char('/') + name);
                answer = prepareProjectFolder(folder) && saveProjectFile(folder);
            }
        }
    }
    applyAutoSaveSetting();
    return answer;
}

// ---- dropped files and shortcuts ---------------------------------------------------------------

void MainPanel::dragEnterEvent(QDragEnterEvent* event)
{
    // While a modal dialog is open, nothing may be dropped on the window.
    if (!QApplication::activeModalWidget() && event->mimeData() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainPanel::dropEvent(QDropEvent* event)
{
    // Tested again, because a dialog may have opened since the drag entered.
    if (QApplication::activeModalWidget() || !event->mimeData())
        return;
    for (const QUrl& url : event->mimeData()->urls()) {
        // The first local file names the project; the others are ignored.
        if (url.isLocalFile()) {
            // Posted rather than loaded here, so the drop is finished before loadProjectFileEvent
            // opens its message boxes.
            postNotifyData(this, MainEvent::ProjectPath, new NotifyData(0, url.toLocalFile()));
            event->acceptProposedAction();
            return;
        }
    }
}

// Refuses while online and lets the user deal with unsaved changes before the open project is
// touched. Only then is the path followed and its folder opened.
void MainPanel::loadProjectFileEvent(const QString& path)
{
    qCInfo(lcMain).noquote() << "project path handed over:" << path;
    if (isOnlineState()) {
        warningBoxWithTexts(this, tr("Can not load file during Online(Monitor)."), tr("OK"));
        return;
    }
    bool saved = false;
    if (!askSaveChanges(saved))
        return;
    QString file = path;
    QString target;
    // When a shortcut cannot be followed, file keeps the given path, and the folder the shortcut
    // lies in is opened.
    if (isShortcutFile(file) && resolveShortcut(file, target))
        file = target;
    openProject(nativePath(projectFolderOf(file)), true);
}

QString MainPanel::projectFolderOf(const QString& path)
{
    // A project is a folder: the path names it, or a file inside it.
    const QFileInfo info(path);
    // /p/Demo/a.txt and the folder /p/Demo/ both give /p/Demo. A path that does not exist is
    // treated as a file, so its parent is returned.
    return info.isDir() ? QDir::cleanPath(info.filePath()) : info.path();
}

bool MainPanel::isShortcutFile(const QString& path)
{
    // Our shortcuts are symbolic links. A Windows shortcut is still told by
    // its extension, case-sensitively, though it cannot be followed here.
    if (QFileInfo(path).isSymLink())
        return true;
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the text after the last dot counts: a.lnk is a shortcut, while lnk.txt and a.LNK are
    // not.
    return dot >= 0 && name.mid(dot + 1).contains(QLatin1String("lnk"));
}

// target is written only on success, so the caller can go on with its own path after false.
bool MainPanel::resolveShortcut(const QString& path, QString& target)
{
    const QFileInfo link(path);
    if (!link.isSymLink())
        return false;
    const QString resolved = link.symLinkTarget();
    if (resolved.isEmpty())
        return false;
    target = resolved;
    return true;
}

// Empty or missing text gives true with a null result; false means the allocation failed. A buffer
// that is returned comes from CoTaskMemAlloc, so the caller must release it with CoTaskMemFree.
bool MainPanel::multiByteToWide(const char* text, int size, LPWSTR& result)
{
    result = nullptr;
    if (!text || size <= 0 || text[0] == 0)
        return true;
    // The buffer's last byte counts as its terminator.
    const int length = int(qstrnlen(text, std::size_t(size - 1)));
    const QString decoded = decodeWindows1252(reinterpret_cast<const quint8*>(text), length);
    auto* wide = static_cast<LPWSTR>(CoTaskMemAlloc(std::size_t(size) * sizeof(WCHAR)));
    if (!wide)
        return false;
    // The zeros supply the terminator, since the loop fills at most size - 1 characters. With size
    // 4 and the text abc, three characters are written and the fourth stays zero.
    std::memset(wide, 0, std::size_t(size) * sizeof(WCHAR));
    for (int i = 0; i < decoded.size() && i < size - 1; ++i)
        wide[i] = WCHAR(decoded.at(i).unicode());
    result = wide;
    return true;
}

int MainPanel::wideToMultiByte(LPCWSTR text, int size, char* buffer)
{
    if (!text)
        return 0;
    const QByteArray bytes = encodeWindows1252(wideToString(text));
    // A null buffer with size 0 asks for the length. The answer leaves out the terminator, so the
    // caller needs one byte more.
    if (!buffer)
        return size == 0 ? int(bytes.size()) : 0;
    if (size <= 0)
        return 0;
    std::memset(buffer, 0, std::size_t(size));
    // Longer text is cut to leave room for the terminator: abcdef with size 4 writes abc and
    // returns 3.
    const int written = qMin(int(bytes.size()), size - 1);
    std::memcpy(buffer, bytes.constData(), std::size_t(written));
    return written;
}

// ---- library files -----------------------------------------------------------------------------

QString MainPanel::makeUniqueFileName(const QString& path)
{
    const QFileInfo info(QDir::fromNativeSeparators(path));
    const QString name = info.fileName();
    // Splits at the last dot, so a.b.txt becomes a.b and txt.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot >= 0 ? name.left(dot) : name;
    const QString extension = dot >= 0 ? name.mid(dot + 1) : QString();
    // Counts up from 2 until a name is free: Lib.dat becomes Lib2.dat, or Lib3.dat if that exists
    // too. The name is not reserved, so the caller should create the file soon.
    for (int n = 2;; ++n) {
        const QString candidate =
            info.path() + QLatin1Char('/') + base + QString::number(n) + QLatin1Char('.') + extension;
        if (!QFileInfo::exists(candidate))
            return nativePath(candidate);
    }
}

QStringList MainPanel::selectLibraryFiles()
{
    qCInfo(lcMain) << "no library selection is available yet: no library file is copied";
    return {};
}

// Copies each entry into the working setup folder and appends the project-side path of every
// renamed file to newNames, which is not cleared first. False means the setup folder could not be
// had. An entry that cannot be copied is skipped and the result is still true.
bool MainPanel::copyLibraryFiles(const QString& projectFolder, const QStringList& entries, QStringList& newNames)
{
    if (!clientServices)
        return false;
    KXStrInfo setup;
    if (FAILED(clientServices->Get(&DocGuid::WorkingSetupFolder, nullptr, int(kxStrRecordSize), setup.record())))
        return false;
    const QString setupFolder = QDir::fromNativeSeparators(wideToString(setup.record()->str));
    const QString setupRoot = QDir::cleanPath(setupFolder) + QLatin1Char('/');
    const QString project = QDir::fromNativeSeparators(projectFolder);

    // Both answers outlive one round of the loop. Once applyToAll is set, the last overwrite
    // answer holds for the remaining files without another question.
    bool applyToAll = false;
    bool overwrite = true;
    bool waiting = false;
    for (const QString& entry : entries) {
        const QString source = QDir::fromNativeSeparators(entry);
        const int from = source.indexOf(QLatin1String("Library"));
        // Only what lies below a "Library" folder, and stays below the setup
        // folder once cleaned, is copied: a name from a list must not write
        // elsewhere.
        if (from < 0) {
            qCWarning(lcMain).noquote() << "a library file outside a Library folder is not copied:" << source;
            continue;
        }
        // The tail keeps the word itself: /data/Library/x/a.bin gives Library/x/a.bin.
        const QString tail = source.mid(from);
        // The tail is added without a slash, so the setup folder's text has to end in one. From
        // /s/setup the result would begin with /s/setupLibrary, which the next test refuses.
        QString destination = QDir::cleanPath(setupFolder + tail);
        // cleanPath has resolved any .. by now, so /s/setup/Library/../../x has become /s/x and
        // fails. The slash at the end of setupRoot keeps a sibling such as /s/setup2 from
        // matching.
        if (!destination.startsWith(setupRoot)) {
            qCWarning(lcMain).noquote() << "a library file that would leave the setup folder is not copied:" << source;
            continue;
        }
        QString projectSide = appendPath(project, tail);
        if (QFileInfo::exists(destination)) {
            if (!applyToAll) {
                MyMessageBoxWithChkBox box(this, displayPath(projectSide) + tr(" already exists.\nOverwrite?"),
                                           tr("Apply to all files"), QMessageBox::Question, MyButton::Yes, MyButton::No,
                                           0);
                overwrite = box.exec() == MyButton::Yes;
                if (box.checkBox()->checkState() != Qt::Unchecked) {
                    applyToAll = true;
                    // Set only once no more questions can follow, so no box appears under a wait
                    // cursor. waiting records that one restore is owed after the loop.
                    QApplication::setOverrideCursor(Qt::WaitCursor);
                    waiting = true;
                }
            }
            const QString original = destination;
            // Answering no does not skip the file; it is copied under a free name beside the
            // existing one.
            if (!overwrite)
                destination = QDir::fromNativeSeparators(makeUniqueFileName(destination));
            if (destination != original) {
                // The project-side path takes over the new file name, so both folders refer to the
                // file by the same name.
                projectSide = QFileInfo(projectSide).path() + QLatin1Char('/') + QFileInfo(destination).fileName();
                newNames.append(nativePath(projectSide));
            }
        }
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        // The source is read whole before the destination is truncated, so its content survives
        // even if both paths name the same file.
        const QByteArray content = in.readAll();
        if (!makeDirPath(QFileInfo(destination).path()))
            continue;
        QFile out(destination);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            continue;
        out.write(content);
    }
    if (waiting)
        QApplication::restoreOverrideCursor();
    return true;
}
