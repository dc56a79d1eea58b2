#include "ProjectStore.h"

#include "BackgroundFileWork.h"
#include "ClockSetup.h"
#include "CopyInFlight.h"
#include "CoreGuids.h"
#include "Devs.h"
#include "DocLog.h"
#include "DocOperationScope.h"
#include "DocPath.h"
#include "FolderIndexMap.h"
#include "GuidPath.h"
#include "KXDoc.h"
#include "KXDocCore.h"
#include "KXEventList.h"
#include "KXInfo.h"
#include "Mem.h"
#include "Mems.h"
#include "PreferenceData.h"
#include "PreferenceGuids.h"
#include "PresetCopies.h"
#include "PrmValue.h"
#include "ProjectFile.h"
#include "ProjectFolder.h"
#include "RecordRoutines.h"
#include "SafeXml.h"
#include "ScopedBuffer.h"
#include "SetupFolderCopy.h"
#include "SharedGuids.h"
#include "TreeRemoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <utility>

#include <sys/stat.h>

namespace {

constexpr GUID messageEvent = DocGuid::Message;
constexpr GUID lastProjectKey = DocGuid::LastProject;
constexpr int recentSlots = int(sizeof DocGuid::RecentProjects / sizeof DocGuid::RecentProjects[0]);

constexpr char savedMessage[] = "Insert/Completed saving project file.";
// Selection flags of the current state the project announces: area and user.
constexpr DWORD areaAndUser = 0x09;

int recentSlot(const GUID& key)
{
    for (int slot = 0; slot < recentSlots; ++slot) {
        if (DocGuid::RecentProjects[slot] == key)
            return slot;
    }
    return -1;
}

QString folderOf(const tagKXSTR* input)
{
    return input ? wideToString(input->str) : QString();
}

bool folderIdentity(const QString& path, dev_t& device, ino_t& inode)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    device = status.st_dev;
    inode = status.st_ino;
    return true;
}

// What firstUncopiableEntry found below a setup folder, and which folder stood
// at its path when the walk began.
struct UncopiableWalk {
    QString found;
    QString why;
    dev_t device = 0;
    ino_t inode = 0;
    bool identified = false;

    // Whether the folder that stands at `path` now is the one walked.
    [[nodiscard]] bool sawFolder(const QString& path) const
    {
        dev_t nowDevice = 0;
        ino_t nowInode = 0;
        return identified && folderIdentity(path, nowDevice, nowInode) && nowDevice == device && nowInode == inode;
    }
};

UncopiableWalk walkForUncopiable(const QString& setup)
{
    UncopiableWalk walk;
    walk.identified = folderIdentity(setup, walk.device, walk.inode);
    walk.found = firstUncopiableEntry(setup, &walk.why);
    return walk;
}

// On a thread of its own where one can be started.
std::future<UncopiableWalk> startUncopiableWalk(const QString& setup)
{
    return std::async(std::launch::async | std::launch::deferred, walkForUncopiable, setup);
}

} // namespace

ProjectStore::ProjectStore(KXDoc& doc) : m_doc(doc) {}

QString ProjectStore::workingSetup() const
{
    return m_doc.workingFolder() + QLatin1String(ProjectFile::setupFolderName);
}

// ---- the keyed writes ------------------------------------------------------------------------

HRESULT ProjectStore::requestSave(const tagKXSTR* input)
{
    const QString folder = folderOf(input);
    if (folder.isEmpty())
        return E_FAIL;
    const HRESULT hr = saveProject(folder);
    if (SUCCEEDED(hr)) {
        KXResultInfo message;
        message.record()->message = toWideString(QLatin1String(savedMessage));
        message.record()->guid = DocGuid::SaveProject;
        m_doc.broadcast(messageEvent, nullptr, int(kxResultRecordSize), message.record());
    }
    return hr;
}

HRESULT ProjectStore::requestOpen(const tagKXSTR* input, bool setupAsItIs)
{
    if (!input)
        return E_FAIL;
    const QString folder = folderOf(input);
    if (folder.isEmpty()) {
        newProject();
        return S_OK;
    }
    const HRESULT hr = openProject(folder, setupAsItIs);
    if (SUCCEEDED(hr))
        return S_OK;
    return hr == DocResult::OpenRefused || hr == DocResult::SetupOfAnotherFile ? hr : E_FAIL;
}

// ---- save --------------------------------------------------------------------------------------

HRESULT ProjectStore::saveProject(const QString& folder)
{
    const DocOperationScope operation;
    if (const HRESULT hr = writeProjectInto(folder); FAILED(hr))
        return hr;
    m_doc.setProjectPath(folder);
    rememberProject(folder);
    m_doc.setModified(false);
    return S_OK;
}

HRESULT ProjectStore::saveRecoveryCopy(const QString& folder)
{
    const DocOperationScope operation;
    return writeProjectInto(folder);
}

HRESULT ProjectStore::requestRecoveryCopy(const tagKXSTR* input)
{
    const QString folder = folderOf(input);
    return folder.isEmpty() ? E_FAIL : saveRecoveryCopy(folder);
}

void ProjectStore::adoptRecoveredProject(const QString& folder)
{
    m_doc.setProjectPath(folder);
    // What the copy holds was never saved into the project.
    m_doc.setModified(true);
}

HRESULT ProjectStore::writeProjectInto(const QString& folder)
{
    const QString suffix = ProjectFolder::backupSuffix();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return E_FAIL;
    // The settings are written with the project, among its file work: their
    // synced replacement can hold a loaded disk for a long while.
    PreferenceData* const preferences = m_doc.preferenceData();
    const QByteArray settings = preferences ? preferences->settingsText() : QByteArray();
    bool settingsWritten = false;

    KXComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())))
        return E_FAIL;
    if (const HRESULT hr = writeProjectText(stream.get()); FAILED(hr))
        return hr;
    QByteArray text;
    if (!ProjectFile::streamBytes(stream.get(), text))
        return E_FAIL;
    ScopedBuffer scrambled;
    BYTE* scrambledBytes = nullptr;
    DWORD length = 0;
    if (!scrambled.scramble(text.constData(), DWORD(text.size()), &scrambledBytes, &length))
        return E_FAIL;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(scrambledBytes), qsizetype(length));

    // The project file and its setup copy cannot be replaced in one step, and
    // a save may be killed at any instant. So the complete new setup copy is
    // written beside the old one first, stamped last with the new project
    // file's digest and synced; then the project file is replaced (one
    // rename: the commit); only then does the new copy take the old one's
    // place. Up to the commit the old file and the old copy still belong
    // together; after it the stamped new copy is found by the file's digest
    // wherever the switch stopped, and an open finishes the switch
    // (ProjectFolder::settle). The old copy goes once the switch is done, on
    // a thread of its own, as nothing needs it any more; with it goes
    // whatever an earlier killed save left.
    const QString setupCopy = appendPath(folder, QLatin1String(ProjectFile::setupFolderName));
    // The copy takes the working setup folder as it stands.
    PresetCopies::stopThisThreadsStock();
    // From here on only files are written, from what is made above and the
    // working setup folder, which nothing writes while the work runs
    // (BackgroundFileWork): the steps may run on another thread, in the
    // same order.
    const QString working = workingSetup();
    const FileMemoLoan::Memos memos = FileMemoLoan::ofThisThread();
    TreeRemoval& oldCopies = m_doc.oldSetupCopies();
    KXDoc* doc = &m_doc;
    KXDocCore* core = m_doc.core();
    HRESULT result = E_FAIL;
    BackgroundFileWork::run([&] {
        if (preferences)
            settingsWritten = SUCCEEDED(preferences->writeSettingsFile(settings));
        const FileMemoLoan loan(memos);
        SetupFolderCopy copy(doc, core, working, setupCopy);
        if (!copy.prepare(suffix, ProjectFolder::digestOf(bytes))) {
            qCWarning(lcDoc).noquote() << "the setup copy of" << folder << "cannot be written";
            return;
        }
        BackgroundFileWork::setProgress(90);
        QString error;
        const QString file = ProjectFile::filePath(folder);
        if (!ProjectFile::writeFile(file, bytes, error)) {
            qCWarning(lcDoc).noquote() << "the project file" << file << "cannot be written:" << error;
            return;
        }
        if (!syncFolderEntries(folder))
            qCWarning(lcDoc).noquote() << "the project folder" << folder << "cannot be synced";
        BackgroundFileWork::setProgress(95);
        switch (copy.switchOver(true)) {
        case SetupFolderCopy::Done:
            break;
        case SetupFolderCopy::NotMovedAside:
            result = E_UNEXPECTED;
            return;
        default:
            return;
        }
        // The last save's old copy, still being removed, is no leftover to list.
        oldCopies.wait();
        ProjectFolder::removeOwnLeftovers(folder, suffix, copy.keptBackup());
        if (!copy.keptBackup().isEmpty())
            oldCopies.start(copy.keptBackup());
        BackgroundFileWork::setProgress(100);
        result = S_OK;
    });
    if (settingsWritten)
        preferences->settingsWritten();
    return result;
}

HRESULT ProjectStore::writeProjectText(IStream* stream, BOOL clearDirty)
{
    KXDocCore* core = m_doc.core();
    CClockSetup* clock = m_doc.clockSetup();
    if (!stream || !core || !clock)
        return E_FAIL;
    QDomElement root;
    QDomDocument document = ProjectFile::newDocument(root);
    auto section = [&](const char* name) {
        QDomElement element = document.createElement(QLatin1String(name));
        root.appendChild(element);
        return element;
    };
    QDomElement userInfo = section("UserInfomation");
    if (const HRESULT hr = core->saveUserInfo(userInfo); FAILED(hr))
        return hr;
    QDomElement clockSection = section("Clock");
    if (const HRESULT hr = clock->writeXml(clockSection); FAILED(hr))
        return hr;
    QDomElement main = section("Main");
    if (const HRESULT hr = core->saveAppInfo(main); FAILED(hr))
        return hr;

    ProjectFile::TextWriter writer(stream);
    if (FAILED(writer.writeDocument(document)))
        return E_FAIL;
    const std::pair<const char*, ProjectFile::Section> components[] = {
        {"Editor", ProjectFile::Section::Editor},
        {"Translator", ProjectFile::Section::Translator},
        {"Panel", ProjectFile::Section::Panel},
    };
    for (const auto& [name, section] : components) {
        IPersistStream* component = componentOf(section);
        if (!component)
            continue;
        const HRESULT hr =
            writer.writeSection(name, [component, clearDirty](IStream* s) { return component->Save(s, clearDirty); });
        if (FAILED(hr))
            return hr;
    }
    return writer.finish();
}

// ---- open --------------------------------------------------------------------------------------

HRESULT ProjectStore::failOpen(const QString& what, const QString& why, HRESULT result)
{
    qCWarning(lcDoc).noquote() << "the project" << what << "is refused:" << why;
    m_failure = what + QStringLiteral(": ") + why;
    return result;
}

HRESULT ProjectStore::openProject(const QString& folder, bool setupAsItIs)
{
    const DocOperationScope operation;
    m_failure.clear();
    m_notice.clear();
    // The working setup folder is put aside, emptied and filled anew below.
    PresetCopies::stopThisThreadsStock();
    // Settling a project lists and removes the copies beside its setup copy,
    // and the copy below takes the spare folders that the open before may
    // still be making of the project it let go.
    m_doc.oldSetupCopies().wait();
    m_doc.keptWorkingSetups().wait();
    if (!QFileInfo(folder).isDir())
        return failOpen(folder, QStringLiteral("there is no such folder"));
    QString base = ProjectFile::newestBaseName(folder);
    if (base.isNull()) {
        // A first save killed before its project file was written leaves only
        // its unfinished setup copy.
        ProjectFolder::removeOwnLeftovers(folder);
        return failOpen(folder, QStringLiteral("it holds no project file (*.tnp)"));
    }
    if (base.isEmpty())
        base = QStringLiteral("tnp");
    const QString path = folder + QLatin1Char('/') + base + QStringLiteral(".tnp");

    // Everything that can be checked is checked before the document is
    // emptied: a project that is refused leaves the open project as it was.
    QByteArray bytes;
    QString error;
    if (readWholeFile(path, bytes, &error) != WholeFileRead::Done)
        return failOpen(path, error.isEmpty() ? QStringLiteral("it cannot be read") : error);
    // The walk for entries a copy would stop at (below) reads the setup
    // folder only: it starts here, beside the parse and the checks, on the
    // folder a project keeps its setup copy in, and is made again where
    // settling the project puts another folder there.
    const QString usualSetup = appendPath(folder, QLatin1String(ProjectFile::setupFolderName));
    // Where the working setup folder is empty, as after a new project, the
    // copy of that folder starts here as well, into a folder of its own that
    // takes the working one's place only once the open goes ahead. The walk
    // then runs first on the copy's thread: a thread of its own would take
    // the processor from the parse and the checks where there are two.
    auto walking = std::make_shared<std::promise<UncopiableWalk>>();
    std::future<UncopiableWalk> earlyWalk = walking->get_future();
    std::unique_ptr<StagedSetupCopy> staged = StagedSetupCopy::start(
        usualSetup, workingSetup(), [walking, usualSetup] { walking->set_value(walkForUncopiable(usualSetup)); });
    if (!staged)
        earlyWalk = startUncopiableWalk(usualSetup);
    // What the setup copy is matched with; the file's bytes then go into the
    // parse, which lets them go once it has unscrambled them.
    const QByteArray digest = ProjectFolder::digestOf(bytes);
    QDomDocument document;
    QString version;
    if (!ProjectFile::parse(std::move(bytes), document, error)
        || !ProjectFile::checkFrame(document.documentElement(), version, error)
        || !checkSections(document.documentElement(), error))
        return failOpen(path, error);
    // A setup copy saved with another project file would open with every
    // value it lacks at its default: only when the user says so.
    ProjectFolder::Settled settled = ProjectFolder::Settled::Found;
    const QString setupCopy = ProjectFolder::settle(folder, digest, error, &settled, setupAsItIs);
    if (setupCopy.isNull()) {
        if (settled != ProjectFolder::Settled::OfAnotherFile)
            return failOpen(folder, error);
        return failOpen(folder, error + QLatin1Char('\n') + setupMismatch(path, document.documentElement()),
                        DocResult::SetupOfAnotherFile);
    }
    if (settled == ProjectFolder::Settled::OfAnotherFile)
        qCWarning(lcDoc).noquote() << "the project" << folder
                                   << "is opened with the setup folder of another project file, as asked";
    // Only folders and regular files are copied: a link would take in a file
    // from outside the project, a FIFO or a device would hang or fill the
    // working folder. A walk made again runs beside the check of the setup
    // files, which opens no link and reads regular files only, so nothing the
    // walk would refuse can hold it up; the walk's answer is given first, as
    // the reason the open stops.
    UncopiableWalk walk = earlyWalk.get();
    const bool walked = setupCopy == usualSetup && walk.sawFolder(setupCopy);
    std::future<UncopiableWalk> walkAgain = walked ? std::future<UncopiableWalk>() : startUncopiableWalk(setupCopy);
    // The memories read again from the same saved copy what the check read.
    const Mem::RecallSafeReads recallSafeReads(setupCopy);
    const bool setupFilesGood = checkSetupFiles(document.documentElement(), setupCopy, error);
    if (!walked)
        walk = walkAgain.get();
    if (!walk.found.isEmpty())
        return failOpen(folder, QStringLiteral("its setup folder holds \"%1\", which %2")
                                    .arg(QDir(setupCopy).relativeFilePath(walk.found), walk.why));
    if (!setupFilesGood)
        return failOpen(folder, error);

    // From here on the document is empty and the working folder holds nothing
    // of the previous project, which stays aside until the open has
    // succeeded. A staged copy takes the empty working setup folder's place;
    // otherwise the copy fills it.
    PreviousProject previous;
    if (!keepPrevious(previous))
        qCWarning(lcDoc).noquote() << "the open project cannot be kept aside: a failed open of" << folder << "loses it";
    prepareWorkingFolder();
    resetDocument();
    // The copy runs beside the reading of the devices and their memories,
    // which read each file from the project's setup folder: the copy brings
    // the same bytes. Nothing else is read, written or told before the copy
    // is done (readProject).
    // A staged copy of a folder that settling the project moved away is of
    // no use.
    if (staged && !(setupCopy == usualSetup && staged->copies(setupCopy)))
        staged.reset();
    // Over an open project the working setup folder is empty only now: its
    // copy, too, starts from the spare folders, which it would otherwise
    // make anew.
    if (!staged)
        staged = StagedSetupCopy::start(setupCopy, workingSetup());
    SetupFolderCopy copy(&m_doc, m_doc.core(), setupCopy, workingSetup());
    const std::unique_ptr<CopyInFlight> copying = staged ? staged->land() : copy.copyReplacingAside();
    m_doc.setProjectPath(folder);
    const Mems::MissingFiles missingFiles;
    const MemoryOwners owners = memoryOwnersOf(document.documentElement());
    const HRESULT read = readProject(document.documentElement(), version, &error);
    if (!copying->finish())
        return failAfterLetGo(previous, folder,
                              QStringLiteral("its setup folder cannot be copied into the working folder"));
    if (FAILED(read))
        return failAfterLetGo(previous, path, error);
    m_doc.armTimer();
    if (!notifyCurrentState())
        return failAfterLetGo(previous, folder, QStringLiteral("the current area and user cannot be read"));
    rememberProject(folder);
    // The project let go keeps its folders, not its files, for the next
    // open's copy, as a new project keeps them.
    if (!previous.setupAside.isEmpty())
        m_doc.keptWorkingSetups().startRetiring(previous.setupAside, workingSetup());
    // What stands in for a missing file is written by the next save only
    // when the project counts as changed.
    m_notice = openNoticeOf(owners, setupCopy, missingFiles.paths(), missingFiles.damaged());
    m_doc.setModified(!m_notice.isEmpty());
    return S_OK;
}

bool ProjectStore::keepPrevious(PreviousProject& previous)
{
    previous = PreviousProject{};
    // What a save of it would write, without saving it: its components stay
    // as unsaved as they are, and the memories' files written into the
    // working setup folder are the ones the project reads back from there.
    KXComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())) || FAILED(writeProjectText(stream.get(), FALSE))
        || !ProjectFile::streamBytes(stream.get(), previous.text))
        return false;
    // Hidden, so that clearing the working folder for the open leaves it, and
    // named afresh; it takes the empty folder's place by one rename.
    PresetCopies::stopThisThreadsStock();
    const QFileInfo setup(workingSetup());
    QByteArray aside = QFile::encodeName(setup.absolutePath() + QStringLiteral("/.") + setup.fileName()
                                         + QStringLiteral(".previous.XXXXXX"));
    if (!::mkdtemp(aside.data()))
        return false;
    if (::rename(QFile::encodeName(workingSetup()).constData(), aside.constData()) != 0) {
        ::rmdir(aside.constData());
        return false;
    }
    previous.setupAside = QFile::decodeName(aside);
    previous.path = m_doc.projectPath();
    IPersistStream* editor = m_doc.editorPersist();
    previous.modified = m_doc.isModified() || (editor && editor->IsDirty() == S_OK);
    return true;
}

bool ProjectStore::restorePrevious(PreviousProject& previous)
{
    resetDocument();
    if (previous.setupAside.isEmpty())
        return false;
    const QString aside = std::exchange(previous.setupAside, QString());
    PresetCopies::stopThisThreadsStock();
    if (!removeTree(workingSetup())
        || ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(workingSetup()).constData()) != 0) {
        qCWarning(lcDoc).noquote() << "the working setup folder of the project that was open cannot be put back";
        m_doc.keptWorkingSetups().start(aside);
        QDir().mkdir(workingSetup());
        return false;
    }
    // The text was written here a moment ago: no fix-up of older files, which
    // the project had when it was opened.
    QDomDocument document;
    QString error;
    if (!setXmlContent(document, previous.text, &error)) {
        qCWarning(lcDoc).noquote() << "the project that was open cannot be read back:" << error;
        return false;
    }
    m_doc.setProjectPath(previous.path);
    if (FAILED(readSections(document.documentElement(), &error))) {
        qCWarning(lcDoc).noquote() << "the project that was open cannot be read back:" << error;
        resetDocument();
        m_doc.setProjectPath(QString());
        return false;
    }
    m_doc.armTimer();
    m_doc.setModified(previous.modified);
    return notifyCurrentState();
}

HRESULT ProjectStore::failAfterLetGo(PreviousProject& previous, const QString& what, const QString& why)
{
    if (restorePrevious(previous)) {
        qCWarning(lcDoc).noquote() << "the project that was open is open again";
        return failOpen(what, why);
    }
    m_doc.setProjectPath(QString());
    return failOpen(what, why, E_FAIL);
}

ProjectStore::MemoryOwners ProjectStore::memoryOwnersOf(const QDomElement& root)
{
    auto folderNumber = [](const QDomElement& element) {
        return QString::number(FolderIndexMap::indexOf(element.attribute(QStringLiteral("FIndex"))));
    };
    MemoryOwners owners;
    // Of two entries with the same folder number the first one names it.
    for (const QDomElement& element : ProjectFile::deviceElements(root)) {
        owners.anyDevice = true;
        const QString deviceFolder = folderNumber(element);
        if (owners.devices.contains(deviceFolder))
            continue;
        const QString label = element.attribute(QStringLiteral("Label"));
        owners.devices.insert(deviceFolder, label.isEmpty() ? element.attribute(QStringLiteral("ID")) : label);
        for (QDomElement amp =
                 element.firstChildElement(QStringLiteral("AmpMap")).firstChildElement(QStringLiteral("Amp"));
             !amp.isNull(); amp = amp.nextSiblingElement(QStringLiteral("Amp"))) {
            GUID id{};
            const QString key = deviceFolder + QLatin1Char('/') + folderNumber(amp);
            if (!owners.amps.contains(key) && stringToGuid(amp.attribute(QStringLiteral("ID")), id) && id != GUID_NULL)
                owners.amps.insert(key, amp.attribute(QStringLiteral("Label")));
        }
    }
    return owners;
}

QString ProjectStore::openNoticeOf(const MemoryOwners& owners, const QString& setupCopy, const QStringList& missing,
                                   const QStringList& damaged) const
{
    auto ownerOf = [&](const QString& deviceFolder, const QString& ampFolder) {
        const auto device = owners.devices.constFind(deviceFolder);
        if (device == owners.devices.constEnd())
            return QStringLiteral("a device the project file does not name");
        const auto amp = owners.amps.constFind(deviceFolder + QLatin1Char('/') + ampFolder);
        if (amp != owners.amps.constEnd())
            return QStringLiteral("amplifier \"%1\" of device \"%2\"").arg(*amp, *device);
        return QStringLiteral("device \"%1\"").arg(*device);
    };
    const QDir working(workingSetup());
    QStringList lines;
    // Every save writes each device's folder beside its entry: folders
    // without any entry mean a device map emptied, not a project without
    // devices.
    if (!owners.anyDevice) {
        const QStringList held =
            QDir(appendPath(setupCopy, QStringLiteral("Devs"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (!held.isEmpty()) {
            const QString line =
                QStringLiteral("%1: its \"DeviceMap\" names no device, but its setup folder holds "
                               "data of %2 (folders %3): the project opens without them")
                    .arg(ProjectFile::filePath(m_doc.projectPath()),
                         held.size() == 1 ? QStringLiteral("1 device") : QStringLiteral("%1 devices").arg(held.size()),
                         held.join(QStringLiteral(", ")));
            qCWarning(lcDoc).noquote() << line;
            lines << line;
        }
    }
    const auto noteFiles = [&](const QStringList& paths, const QString& what) {
        for (const QString& path : paths) {
            const QString relative = working.relativeFilePath(path);
            const QStringList parts = relative.split(QLatin1Char('/'));
            const QString line = QStringLiteral("%1 %2: memory %3 of %4 opens with its defaults")
                                     .arg(appendPath(setupCopy, relative), what, parts.value(3),
                                          ownerOf(parts.value(1), parts.value(2)));
            qCWarning(lcDoc).noquote() << line;
            lines << line;
        }
    };
    noteFiles(missing, QStringLiteral("is missing"));
    noteFiles(damaged, QStringLiteral("cannot be read"));
    // The log holds them all; a message box, a screenful.
    constexpr qsizetype shown = 20;
    if (lines.size() > shown) {
        const qsizetype more = lines.size() - shown;
        lines.resize(shown);
        lines << QStringLiteral("and %1 more").arg(more);
    }
    return lines.join(QLatin1Char('\n'));
}

QString ProjectStore::setupMismatch(const QString& projectFile, const QDomElement& root)
{
    const QString setup = appendPath(QFileInfo(projectFile).path(), QLatin1String(ProjectFile::setupFolderName));
    const QString timeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    QStringList lines;
    lines << QStringLiteral("The project file was last changed %1, its setup folder saved %2.")
                 .arg(QFileInfo(projectFile).lastModified().toString(timeFormat),
                      ProjectFolder::readStamp(setup).written.toString(timeFormat));
    // Which devices the two hold data of, by their folder numbers.
    QStringList named;
    for (const QDomElement& device : ProjectFile::deviceElements(root))
        named << device.attribute(QStringLiteral("FIndex"));
    const QStringList held = QDir(setup + QStringLiteral("/Devs")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QStringList missing;
    for (const QString& number : std::as_const(named)) {
        if (!held.contains(number))
            missing << number;
    }
    QStringList extra;
    for (const QString& number : held) {
        if (!named.contains(number))
            extra << number;
    }
    auto devices = [](qsizetype count) {
        return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("device")
                                                                 : QStringLiteral("devices"));
    };
    auto listed = [](const QStringList& numbers) {
        constexpr int shown = 8;
        QString text = numbers.mid(0, shown).join(QStringLiteral(", "));
        return numbers.size() > shown ? text + QStringLiteral(", ...") : text;
    };
    if (!missing.isEmpty())
        lines << QStringLiteral("The setup folder holds no data of %1 of the file's %2 (folders %3).")
                     .arg(missing.size())
                     .arg(devices(named.size()), listed(missing));
    if (!extra.isEmpty())
        lines << QStringLiteral("It holds data of %1 the file does not name (folders %2).")
                     .arg(devices(extra.size()), listed(extra));
    if (missing.isEmpty() && extra.isEmpty())
        lines << (named.isEmpty() ? QStringLiteral("Neither holds data of any device; other values may differ.")
                                  : QStringLiteral("Both hold data of the same %1; the values may differ.")
                                        .arg(devices(named.size())));
    return lines.join(QLatin1Char('\n'));
}

bool ProjectStore::checkSetupFiles(const QDomElement& root, const QString& setupCopy, QString& error) const
{
    for (QDomElement main = root.firstChildElement(QStringLiteral("Main")); !main.isNull();
         main = main.nextSiblingElement(QStringLiteral("Main"))) {
        for (QDomElement map = main.firstChildElement(QStringLiteral("DeviceMap")); !map.isNull();
             map = map.nextSiblingElement(QStringLiteral("DeviceMap"))) {
            if (!Devs::checkSetupFiles(map, setupCopy, error))
                return false;
        }
    }
    return true;
}

IPersistStream* ProjectStore::componentOf(ProjectFile::Section section) const
{
    switch (section) {
    case ProjectFile::Section::Editor:
        return m_doc.editorPersist();
    case ProjectFile::Section::Translator:
        return m_doc.translatorPersist();
    case ProjectFile::Section::Panel:
        return m_doc.hostPersist();
    default:
        return nullptr;
    }
}

bool ProjectStore::checkSections(const QDomElement& root, QString& error) const
{
    KXDocCore* core = m_doc.core();
    if (!core) {
        error = QStringLiteral("the document has no core");
        return false;
    }
    bool userInfo = false;
    bool main = false;
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        const ProjectFile::Section section = ProjectFile::sectionOf(element.tagName());
        switch (section) {
        case ProjectFile::Section::UserInfo:
            userInfo = true;
            if (!KXDocCore::checkUserInfo(element, error))
                return false;
            break;
        case ProjectFile::Section::Main:
            main = true;
            if (!core->checkAppInfo(element, error))
                return false;
            break;
        case ProjectFile::Section::Editor:
        case ProjectFile::Section::Translator:
        case ProjectFile::Section::Panel:
            if (!componentOf(section)) {
                error = QStringLiteral("the section %1 has no reader").arg(element.tagName());
                return false;
            }
            break;
        default:
            break;
        }
    }
    // Every save writes both. Without the users no one can log on; without
    // "Main" the project would open empty while its devices' setup files
    // stay, and the next save would write it so.
    for (const auto& [seen, name] : {std::pair{userInfo, "UserInfomation"}, std::pair{main, "Main"}}) {
        if (!seen) {
            error = QStringLiteral("it has no \"%1\" section").arg(QLatin1String(name));
            return false;
        }
    }
    return true;
}

HRESULT ProjectStore::readProject(const QDomElement& root, const QString& version, QString* error)
{
    if (const HRESULT hr = readSections(root, error); FAILED(hr))
        return hr;
    upgradeProject(version);
    return S_OK;
}

HRESULT ProjectStore::readSections(const QDomElement& root, QString* error)
{
    KXDocCore* core = m_doc.core();
    CClockSetup* clock = m_doc.clockSetup();
    if (!core || !clock)
        return E_FAIL;
    for (QDomElement element = root.firstChildElement(); !element.isNull();) {
        const QDomElement next = element.nextSiblingElement();
        const ProjectFile::Section section = ProjectFile::sectionOf(element.tagName());
        // The components' sections may read anything of the working folder:
        // not while an open's copy of the setup folder still runs. The
        // document's own sections read nothing there but the memories' files,
        // which CopyInFlight answers from the project's copy.
        if (section == ProjectFile::Section::Editor || section == ProjectFile::Section::Translator
            || section == ProjectFile::Section::Panel)
            CopyInFlight::awaitCurrent();
        HRESULT hr = S_OK;
        switch (section) {
        case ProjectFile::Section::UserInfo:
            hr = core->loadUserInfo(element);
            break;
        case ProjectFile::Section::Clock:
            hr = clock->readXml(element);
            break;
        case ProjectFile::Section::Main:
            hr = core->loadAppInfo(element, docxml::ReadElements::Release);
            break;
        case ProjectFile::Section::Editor:
        case ProjectFile::Section::Translator:
        case ProjectFile::Section::Panel:
            hr = loadSection(componentOf(section), element);
            break;
        default:
            break;
        }
        if (FAILED(hr)) {
            qCWarning(lcDoc).noquote() << "the project's" << element.tagName() << "section cannot be read";
            if (error)
                *error = QStringLiteral("its %1 section cannot be read").arg(element.tagName());
            return E_FAIL;
        }
        docxml::release(element, docxml::ReadElements::Release);
        element = next;
    }
    CopyInFlight::awaitCurrent();
    return S_OK;
}

HRESULT ProjectStore::loadSection(IPersistStream* component, const QDomElement& section)
{
    if (!component)
        return E_POINTER;
    const QByteArray bytes = ProjectFile::sectionBytes(section);
    KXComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())))
        return E_FAIL;
    ULONG written = 0;
    if (FAILED(stream->Write(bytes.constData(), ULONG(bytes.size()), &written)) || written != ULONG(bytes.size()))
        return E_FAIL;
    LARGE_INTEGER start{};
    if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr)))
        return E_FAIL;
    return component->Load(stream.get());
}

// ---- new ----------------------------------------------------------------------------------------

void ProjectStore::newProject()
{
    // Clearing the working folder takes its hidden entries too: not while
    // the setup folder an open kept aside is still being removed there.
    m_doc.keptWorkingSetups().wait();
    m_doc.prepareWorkingFolder();
    resetDocument();
    if (KXDocCore* core = m_doc.core())
        core->initDefaults();
    m_doc.setModified(false);
    m_doc.armTimer();
    for (IPersistStream* component : {m_doc.translatorPersist(), m_doc.editorPersist(), m_doc.hostPersist()}) {
        if (component)
            component->Load(nullptr);
    }
    setLastProject(QString());
    notifyCurrentState();
}

void ProjectStore::prepareWorkingFolder()
{
    const QString working = m_doc.workingFolder();
    PresetCopies::stopThisThreadsStock();
    QDir().mkdir(working);
    clearFolder(working, QLatin1String(ProjectFile::setupFolderName));
    // Only a real folder is kept: the copy must not follow a link out of the
    // working folder.
    const QFileInfo setup(workingSetup());
    if (setup.isSymLink() || (setup.exists() && !setup.isDir()))
        QFile::remove(workingSetup());
    QDir().mkdir(workingSetup());
}

void ProjectStore::resetDocument()
{
    if (KXDocCore* core = m_doc.core())
        core->clear();
    if (CClockSetup* clock = m_doc.clockSetup())
        clock->resetToDefaults();
}

bool ProjectStore::notifyCurrentState()
{
    KXDocCore* core = m_doc.core();
    KXCurInfo current;
    current.record()->flags = areaAndUser;
    tagKXSTR noPath{nullptr};
    if (!core || FAILED(core->requestGet(&DocGuid::CurrentState, &noPath, current.record())))
        return false;
    m_doc.broadcast(DocGuid::CurrentState, nullptr, int(kxCurRecordSize), current.record());
    return true;
}

// ---- preferences ------------------------------------------------------------------------------

void ProjectStore::setLastProject(const QString& text)
{
    PreferenceData* store = m_doc.preferenceData();
    if (!store)
        return;
    const QString key = guidToString(lastProjectKey);
    KXPrefInfo preference;
    preference.record()->kind = lastProjectKey;
    if (FAILED(store->Get(&DocGuid::AppPreference, key, preference.record())))
        return;
    // Each change of a preference writes the settings file again; saving or
    // opening the same project again changes nothing here.
    if (preference.record()->value.type == KXPrmType::Text
        && wideToString(preference.record()->value.value.str) == text)
        return;
    KXPrefInfo changed(*preference.record());
    if (changed.record()->value.type == KXPrmType::Text) {
        CoTaskMemFree(changed.record()->value.value.str);
        changed.record()->value.value.str = nullptr;
    }
    setPrmDefault(&changed.record()->value, 0, text);
    GUID change = GUID_NULL;
    store->Set(&DocGuid::AppPreference, key, changed.record(), &change);
}

void ProjectStore::rememberProject(const QString& folder)
{
    setLastProject(folder);
    PreferenceData* store = m_doc.preferenceData();
    if (!store)
        return;
    tagKXPREFERENCES list{};
    if (FAILED(store->GetList(&DocGuid::AppPreferences, QString(), &list)))
        return;
    QMap<int, QString> recent;
    for (ULONG i = 0; i < list.count; ++i) {
        const int slot = recentSlot(list.items[i].kind);
        if (slot >= 0 && list.items[i].value.type == KXPrmType::Text)
            recent[slot] = wideToString(list.items[i].value.value.str);
    }
    int at = recentSlots - 1;
    for (int slot = 0; slot < recentSlots; ++slot) {
        if (recent.value(slot) == folder) {
            at = slot;
            break;
        }
    }
    if (at == 0) {
        freePrefRecords(&list);
        return;
    }
    for (int slot = at; slot > 0; --slot)
        recent[slot] = recent.value(slot - 1);
    recent[0] = folder;
    for (ULONG i = 0; i < list.count; ++i) {
        const int slot = recentSlot(list.items[i].kind);
        if (slot < 0)
            continue;
        KXPRM_VAL& value = list.items[i].value;
        if (value.type == KXPrmType::Text)
            CoTaskMemFree(value.value.str);
        value.type = KXPrmType::Text;
        value.value.str = toWideString(recent.value(slot));
    }
    GUID change = GUID_NULL;
    store->setList(&DocGuid::AppPreferences, &list, &change);
    freePrefRecords(&list);
}

// ---- fix-up of older files ------------------------------------------------------------------

void ProjectStore::upgradeProject(const QString& version)
{
    KXEventList* list = m_doc.eventList();
    if (!list)
        return;
    tagKXDEVS devices{};
    tagKXSTR noPath{nullptr};
    if (FAILED(list->GetList(&DocGuid::Device, &noPath, &devices)))
        return;
    // RLQ amplifiers keep one global setting and one per channel.
    const QString channelAddress = QStringLiteral("1/11/%1/0/0/0");
    const QString globalAddress = QStringLiteral("1/7/0/0/0/0");
    for (ULONG d = 0; d < devices.count; ++d) {
        const tagKXDEV& device = devices.items[d];
        if (!wideToString(device.desc).contains(QLatin1String("RLQ")))
            continue;
        const QString ampPath = guidToString(device.id) + QLatin1Char('/') + guidToString(GUID_NULL);
        KXAmpInfo amp;
        DocPath ampRecordPath(ampPath);
        if (FAILED(list->Get(&DocGuid::Amplifier, ampRecordPath.record(), amp.record())))
            continue;
        const QString model = wideToString(amp.record()->desc);
        if (model.isEmpty())
            continue;
        const int channels = model.size() > 3 && model.at(3).isDigit() ? model.at(3).digitValue() : 0;

        DocPath prmPath(ampPath + QStringLiteral("/2"));
        auto prepare = [](KXRecordArea& area, const QString& address) -> tagKXPRM& {
            area = KXRecordArea{};
            auto& record = *reinterpret_cast<tagKXPRM*>(area.bytes);
            stringToPrmId(&record.id, address);
            record.select = 255;
            return record;
        };
        auto read = [&](KXRecordArea& area, const QString& address, SHORT& value) {
            tagKXPRM& record = prepare(area, address);
            if (FAILED(list->Get(&DocGuid::Parameter, prmPath.record(), &record)))
                return false;
            value = record.vals[kxPrmValueSlot].value.i16;
            return true;
        };
        QList<SHORT> values;
        for (int c = 0; c < channels; ++c) {
            KXRecordArea area{};
            SHORT value = 0;
            if (!read(area, channelAddress.arg(c), value))
                break;
            values << value;
        }
        if (values.size() < channels)
            continue;
        KXRecordArea global{};
        SHORT globalValue = 0;
        const int g = read(global, globalAddress, globalValue) ? globalValue : -1;
        const bool allEqual = std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) == values.end();
        if (!allEqual) {
            reinterpret_cast<tagKXPRM*>(global.bytes)->vals[kxPrmValueSlot].value.i16 = 2;
            list->Set(&DocGuid::Parameter, prmPath.record(), global.bytes);
        } else if (version == QLatin1String("1.0.0") && (g == 0 || g == 1)) {
            for (int c = 0; c < channels; ++c) {
                KXRecordArea area{};
                tagKXPRM& record = prepare(area, channelAddress.arg(c));
                record.vals[kxPrmValueSlot].type = KXPrmType::Int16;
                record.vals[kxPrmValueSlot].value.i16 = SHORT(g);
                list->Set(&DocGuid::Parameter, prmPath.record(), area.bytes);
            }
        }
    }
    freeDevRecords(&devices);
}
