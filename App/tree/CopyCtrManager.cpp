// The copy buffer's folder and "CopyType.xml", and the copy and paste of the
// memories' files and of component presets.

#include "CopyCtrManager.h"

#include "CopyBuffer.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MemoryFileNames.h"
#include "ReleaseInterface.h"
#include "SharedGuids.h"
#include "TreeLog.h"
#include "UpdateGuard.h"

#include <QDomElement>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstring>

using namespace copybuffer;

namespace {

constexpr char copyTypeFileName[] = "CopyType.xml";
constexpr char copyFormatVersion[] = "V1.0.0.0";
constexpr const char* currentFileName = kxMemCurrentFileName;
constexpr const char* recallSafeFileName = kxMemRecallSafeFileName;
// The request word of the save- and load-data requests.
constexpr DWORD currentSettings = 1;
constexpr DWORD currentAndRecallSafe = 3;
// What a component preset request to the document asks for: the values.
constexpr DWORD presetValues = 4;

// The working data folder as the document reports it, ending with "/"; a
// null text (and the debug line) when it does not.
QString workingDataFolder(IKXClientServices* clientServices)
{
    KXStrInfo folder;
    // Without client services the call is skipped and the same null text is returned.
    if (!clientServices
        || FAILED(clientServices->Get(&DocGuid::WorkingSetupFolder, nullptr, int(kxStrRecordSize), folder.record()))) {
        qCDebug(lcTree, "[readSetupInfo]error:readSetupInfo()\n");
        return QString();
    }
    return wideToString(folder.record()->str);
}

// An empty list passes, so a request that names no memories is not refused here.
bool allMemoryPaths(const QStringList& memories)
{
    return std::all_of(memories.cbegin(), memories.cend(), isMemoryPath);
}

bool allComponentPaths(const QStringList& components)
{
    return std::all_of(components.cbegin(), components.cend(), isComponentPath);
}

// Memory number, component number and the buffer's file name of a component
// path; false for a path of fewer than two parts.
bool splitComponentPath(const QString& path, QString& memory, QString& component, QString& fileName)
{
    // "1/4" gives memory "1", component "4" and file name "4"; "1/4/a.dat" gives the same numbers
    // and file name "a.dat". Without a third part the component number doubles as the file name.
    const int parts = pathPartCount(path);
    if (parts < 2)
        return false;
    memory = pathPart(path, 0);
    component = pathPart(path, 1);
    fileName = pathPart(path, parts > 2 ? 2 : 1);
    return true;
}

} // namespace

// ---- the buffer ------------------------------------------------------------------------------

QString copyBufferPath(IKXClientServices* clientServices, bool create)
{
    if (!clientServices)
        return QString();
    // A working folder "D:/Data/Work/" becomes "D:/Data/Work", then "D:/Data", and the result is
    // "D:/Data/TmpCopyBuffer": the buffer lies beside the working folder, not in it.
    QString path = workingDataFolder(clientServices);
    if (path.isNull())
        return QString();
    // The reported folder ends with "/": the first removal drops the empty
    // part after it, the second the folder's own name.
    if (path.lastIndexOf(QLatin1Char('/')) != 0)
        path = removeLastPathPart(path);
    path = removeLastPathPart(path);
    path = appendPath(path, QStringLiteral("TmpCopyBuffer"));
    // Callers that only want to know the path pass false and leave the disk alone.
    if (create)
        makeDirPath(path);
    return path;
}

// Writes what a later paste needs to know: the source's description and series, the two numbers
// and the copied paths. Paths are written as given; readCopyType() is where they are checked. An
// empty folder, description or series is refused before anything is written.
bool writeCopyType(const QString& folder, const QString& desc, const QString& series, bool sceneCopy,
                   const QStringList& memories, const QStringList& components, int work)
{
    if (folder.isEmpty() || desc.isEmpty() || series.isEmpty())
        return false;
    const QByteArray text = serialise(QStringLiteral("TarnelCopyControlManager"), [&](QXmlStreamWriter& xml) {
        xml.writeStartElement(QStringLiteral("CopyControl"));
        xml.writeAttribute(QStringLiteral("Version"), QLatin1String(copyFormatVersion));
        xml.writeStartElement(QStringLiteral("Src"));
        xml.writeAttribute(QStringLiteral("Desc"), desc);
        xml.writeAttribute(QStringLiteral("Series"), series);
        xml.writeAttribute(QStringLiteral("SceneCopy"), QString::number(sceneCopy ? 1 : 0));
        xml.writeAttribute(QStringLiteral("Work"), QString::number(work));
        for (const QString& memory : memories) {
            // An empty element takes attributes until the next element is written and needs no end
            // call. The two end calls further down close Src and CopyControl.
            xml.writeEmptyElement(QStringLiteral("Current"));
            xml.writeAttribute(QStringLiteral("Path"), memory);
        }
        for (const QString& component : components) {
            xml.writeEmptyElement(QStringLiteral("Cpt"));
            xml.writeAttribute(QStringLiteral("Path"), component);
        }
        xml.writeEndElement();
        xml.writeEndElement();
    });
    return writeFile(appendPath(folder, QLatin1String(copyTypeFileName)), text);
}

// Reads back what writeCopyType() wrote. On failure no argument is changed; on success the two
// lists are added to, not replaced, so a caller wanting only the file's paths passes empty lists.
bool readCopyType(const QString& folder, QString& desc, QString& series, bool& sceneCopy, QStringList& memories,
                  QStringList& components, int& work)
{
    QDomDocument document;
    if (!readXml(appendPath(folder, QLatin1String(copyTypeFileName)), document))
        return false;
    // Read into locals: a file naming one unsafe path gives nothing at all.
    QString readDesc = desc;
    // The locals start with the caller's values, so a document without a Src element succeeds and
    // changes nothing.
    QString readSeries = series;
    bool readSceneCopy = sceneCopy;
    int readWork = work;
    QStringList readMemories;
    QStringList readComponents;
    const QDomElement root = document.documentElement();
    // With several Src elements the attributes of the last one win, while the paths of all of them
    // are collected.
    for (QDomElement src = root.firstChildElement(QStringLiteral("Src")); !src.isNull();
         src = src.nextSiblingElement(QStringLiteral("Src"))) {
        readDesc = src.attribute(QStringLiteral("Desc"));
        readSeries = src.attribute(QStringLiteral("Series"));
        // toInt() gives 0 for a missing or non-numeric attribute, which reads as false here and as
        // 0 for Work.
        readSceneCopy = src.attribute(QStringLiteral("SceneCopy")).toInt() != 0;
        readWork = src.attribute(QStringLiteral("Work")).toInt();
        for (QDomElement entry = src.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement()) {
            if (entry.tagName() == QLatin1String("Current"))
                readMemories << entry.attribute(QStringLiteral("Path"));
            else if (entry.tagName() == QLatin1String("Cpt"))
                readComponents << entry.attribute(QStringLiteral("Path"));
        }
    }
    // The paths are later joined to folder names, so one bad entry, such as "1/x" among the
    // memories, rejects the whole file before anything reaches the caller.
    if (!allMemoryPaths(readMemories) || !allComponentPaths(readComponents)) {
        qCWarning(lcTree) << "the copy buffer names a memory or component that is no plain number or file name";
        return false;
    }
    desc = readDesc;
    series = readSeries;
    sceneCopy = readSceneCopy;
    work = readWork;
    memories << readMemories;
    components << readComponents;
    return true;
}

// ---- the manager -----------------------------------------------------------------------------

CCopyCtrManager::CCopyCtrManager(IKXEventList* eventList, IKXClientServices* clientServices)
    : eventList(eventList), clientServices(clientServices)
{
    // The manager holds its own reference to each interface for as long as it lives; the
    // destructor gives them back. Either pointer may be null.
    if (eventList)
        eventList->AddRef();
    if (clientServices)
        clientServices->AddRef();
    // Constructing a manager already creates the buffer folder. Without client services the path
    // stays empty, and the copy and paste methods then refuse to work with the buffer.
    bufferPath = copyBufferPath(clientServices, true);
    // Ends with "Devs/" so that dataFolder() can append an amplifier path directly. It stays empty
    // when the working folder is unknown, which the methods that use it test for.
    devicesRoot = workingDataFolder(clientServices);
    if (!devicesRoot.isEmpty())
        devicesRoot += QStringLiteral("Devs/");
}

CCopyCtrManager::~CCopyCtrManager()
{
    releaseInterface(&clientServices);
    releaseInterface(&eventList);
}

// Turns an amplifier path into the folder of its memories' files. The lookup runs while the read
// guard is held; an empty text means the guard did not open, and callers treat an empty folder as
// failure.
QString CCopyCtrManager::dataFolder(const QString& ampPath)
{
    // The document names the folder the same way: the device and amplifier
    // parts become their numbers, the folders above stay as they are.
    const UpdateGuard guard(eventList, UpdateMode::Read);
    if (!guard.isOpen())
        return QString();
    return pathToIndexPath(eventList, devicesRoot + ampPath);
}

// Sends one request about an amplifier to the document: `type` says which, and the word at the
// start of the zeroed area says whether the recall-safe settings are included.
bool CCopyCtrManager::sendDataRequest(const GUID& type, const QString& ampPath, bool recallSafe)
{
    KXRecordArea request{};
    const DWORD word = recallSafe ? currentAndRecallSafe : currentSettings;
    std::memcpy(request.bytes, &word, sizeof word);
    KXStrInfo path(ampPath);
    return setDocRecord(eventList, &type, path.record(), request.bytes);
}

// Copies the files of the given memories from the amplifier's folder into the buffer. The request
// goes out before any file is read, and if it fails the buffer is left untouched. A later failure
// leaves the memories copied so far in the buffer.
bool CCopyCtrManager::executeCopy(const QString& sourcePath, const QStringList& memories, bool recallSafe)
{
    if (!eventList || bufferPath.isEmpty() || devicesRoot.isEmpty() || !allMemoryPaths(memories))
        return false;
    const QString folder = dataFolder(sourcePath);
    if (folder.isEmpty() || !sendDataRequest(DocGuid::AmpState, sourcePath, recallSafe))
        return false;
    for (const QString& memory : memories) {
        const QString from = appendPath(folder, memory);
        const QString to = appendPath(bufferPath, memory);
        // Each memory has its own folder in the buffer: memory "2" goes to "2" below bufferPath,
        // under the same file names as in the source.
        makeDirPath(to);
        if (!copyFile(appendPath(from, QLatin1String(currentFileName)), appendPath(to, QLatin1String(currentFileName)),
                      SourceFile::Required))
            return false;
        // A memory without a "recallsafe" file is still copied. A file from an earlier copy stays
        // in the buffer then, as copyFile() leaves the destination alone.
        if (recallSafe
            && !copyFile(appendPath(from, QLatin1String(recallSafeFileName)),
                         appendPath(to, QLatin1String(recallSafeFileName)), SourceFile::Optional))
            return false;
    }
    return true;
}

// Unlike executeCopy(), this asks the document for each preset instead of copying files, so it
// needs no data folder and sends no request beforehand.
bool CCopyCtrManager::copyComponentPresets(const QString& sourcePath, const QStringList& components)
{
    if (!eventList || bufferPath.isEmpty() || !allComponentPaths(components))
        return false;
    for (const QString& path : components) {
        QString memory;
        QString component;
        QString fileName;
        if (!splitComponentPath(path, memory, component, fileName))
            return false;
        const QString folder = appendPath(bufferPath, memory);
        makeDirPath(folder);
        KXCptPresetInfo preset;
        // toUInt() cannot fail here: allComponentPaths() has accepted the number.
        preset.record()->number = component.toUInt();
        preset.record()->select = presetValues;
        // For the path "1/4" the document is asked at the source path followed by "/1/4", and the
        // answer is stored in the buffer's folder "1" as file "4". An optional file name changes
        // only the name in the buffer.
        KXStrInfo where(appendPath(appendPath(sourcePath, memory), component));
        if (!getDocRecord(eventList, &DocGuid::CptPreset, where.record(), preset.record()))
            return false;
        if (!writeDataFile(appendPath(folder, fileName), preset.record()->preset))
            return false;
    }
    return true;
}

// Pastes whole memories: request to the target, "current" files, recall-safe files, then the
// request that follows the new files. Each step runs only if the one before succeeded, but files
// already replaced stay replaced when a later one fails.
bool CCopyCtrManager::executePaste(const QString& sourceModel, const QString& targetPath, const QStringList& memories,
                                   bool recallSafe)
{
    if (!eventList || !allMemoryPaths(memories))
        return false;
    // The target gets the same request as the source does in executeCopy(). It must come before
    // the files are touched, since convertPaste() reads the target's own "current" files and both
    // ways overwrite them.
    if (!sendDataRequest(DocGuid::AmpState, targetPath, recallSafe))
        return false;
    KXAmpInfo amp;
    KXStrInfo where(targetPath);
    if (!getDocRecord(eventList, &DocGuid::Amplifier, where.record(), amp.record()))
        return false;
    const QString targetModel = wideToString(amp.record()->desc);
    // The model descriptions are compared as exact text. Equal ones let the files be copied byte
    // for byte; any difference, even in case, takes the way through the model objects.
    bool ok = sourceModel == targetModel ? pasteCurrentFiles(targetPath, memories)
                                         : convertPaste(sourceModel, targetModel, targetPath, memories);
    // The recall-safe files go unchanged, also to another model.
    if (ok && recallSafe)
        ok = pasteRecallSafeFiles(targetPath, memories);
    // Sent last, when the files are in place; a paste that failed before does not send it.
    if (ok)
        ok = sendDataRequest(DocGuid::RecallVariant, targetPath, recallSafe);
    return ok;
}

// A memory without a "current" file in the buffer fails the paste.
bool CCopyCtrManager::pasteCurrentFiles(const QString& targetPath, const QStringList& memories)
{
    return pasteMemoryFiles(targetPath, memories, QLatin1String(currentFileName), SourceFile::Required);
}

// A memory without a "recallsafe" file in the buffer is skipped and the target keeps the one it
// has.
bool CCopyCtrManager::pasteRecallSafeFiles(const QString& targetPath, const QStringList& memories)
{
    return pasteMemoryFiles(targetPath, memories, QLatin1String(recallSafeFileName), SourceFile::Optional);
}

// Shared by the two methods above, which differ in file name and in what a missing file means.
// Memory numbers are the same on both sides: the buffer's memory "2" goes to the target's memory
// "2".
bool CCopyCtrManager::pasteMemoryFiles(const QString& targetPath, const QStringList& memories, const QString& fileName,
                                       SourceFile need)
{
    if (!eventList || bufferPath.isEmpty() || devicesRoot.isEmpty() || !allMemoryPaths(memories))
        return false;
    const QString folder = dataFolder(targetPath);
    // An empty folder must stop here, or the files would be written to a path made of the memory
    // number alone.
    if (folder.isEmpty())
        return false;
    for (const QString& memory : memories) {
        const QString to = appendPath(folder, memory);
        makeDirPath(to);
        if (!copyFile(appendPath(appendPath(bufferPath, memory), fileName), appendPath(to, fileName), need))
            return false;
    }
    return true;
}

// The reverse of copyComponentPresets(): each preset is read from the buffer and set in the
// document at the same memory and component number below the target path. No model is compared
// here. The first failure ends the paste, and presets set before it remain.
bool CCopyCtrManager::pasteComponentPresets(const QString& targetPath, const QStringList& components)
{
    if (!eventList || bufferPath.isEmpty() || !allComponentPaths(components))
        return false;
    for (const QString& path : components) {
        QString memory;
        QString component;
        QString fileName;
        if (!splitComponentPath(path, memory, component, fileName))
            return false;
        // A new record for each path, because readDataFile() expects its output zero on entry and
        // puts newly allocated memory into it.
        KXCptPresetInfo preset;
        if (!readDataFile(appendPath(appendPath(bufferPath, memory), fileName), preset.record()->preset))
            return false;
        // The data file holds only the preset's bytes, so the component number and the selection
        // have to be filled in again from the path.
        preset.record()->number = component.toUInt();
        preset.record()->select = presetValues;
        KXStrInfo where(appendPath(appendPath(targetPath, memory), component));
        if (!setDocRecord(eventList, &DocGuid::CptPreset, where.record(), preset.record()))
            return false;
    }
    return true;
}
