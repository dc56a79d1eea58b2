#pragma once
// Copy and paste of one amplifier's settings through the copy buffer folder
// "TmpCopyBuffer" beside the working data folder: the memories' "current" and
// "recallsafe" files, chosen component presets and scenes, pasted into
// amplifiers of the same model by file copy and into other models through the
// memory engine's objects, component by component.
//
// The buffer outlives the program run and anyone can put files into it, so
// every memory path, component path and scene item read back from it is
// checked before it becomes part of a path: memory parts and component
// numbers must be decimal numbers and file names one plain component. A paste
// that meets anything else fails before it reads or writes a file. Likewise a
// buffer file that does not parse is refused, not taken as empty.
//
// Operations return false at the first failure and leave what they did before
// in place; they show no message (the copy and paste dialogs report). GUI
// thread; every document request runs in a transaction of its own.

#include "CopyBuffer.h"
#include "KXInterfaces.h"
#include "KXRecords.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>

class IKXMemEngine;

// The buffer folder: the working data folder's parent joined with
// "TmpCopyBuffer", created when `create` is set. A null text when there are no
// client services or the document does not report the folder.
QString copyBufferPath(IKXClientServices* clientServices, bool create);
// Writes <folder>/"CopyType.xml" (replacing it as a whole). False for an empty
// folder, desc or series, or a failed write, which leaves the old file intact.
bool writeCopyType(const QString& folder, const QString& desc, const QString& series, bool sceneCopy,
                   const QStringList& memories, const QStringList& components, int work);
// Reads <folder>/"CopyType.xml", appending to the lists. False, with nothing
// read, when the file is missing, does not parse or names a path that is not
// safe to use.
bool readCopyType(const QString& folder, QString& desc, QString& series, bool& sceneCopy, QStringList& memories,
                  QStringList& components, int& work);

class CCopyCtrManager {
public:
    // Holds a reference to each interface until destruction; clientServices
    // must not be null. Creates the buffer folder.
    CCopyCtrManager(IKXEventList* eventList, IKXClientServices* clientServices);
    virtual ~CCopyCtrManager();
    CCopyCtrManager(const CCopyCtrManager&) = delete;
    CCopyCtrManager& operator=(const CCopyCtrManager&) = delete;

    // Paths are amplifier paths ("<device GUID>/<amplifier GUID>"); memories
    // are memory paths ("17"), components component paths ("17/5" or
    // "17/5/<file name>").
    bool executeCopy(const QString& sourcePath, const QStringList& memories, bool recallSafe);
    bool copyComponentPresets(const QString& sourcePath, const QStringList& components);
    bool executePaste(const QString& sourceModel, const QString& targetPath, const QStringList& memories,
                      bool recallSafe);
    bool pasteComponentPresets(const QString& targetPath, const QStringList& components);

    // Scenes of the source, all or those numbered min to max, with their data
    // files and "CopyScene.xml". False when a scene's items cannot be read.
    bool copyScenes(const QString& desc, const QString& series, const QString& sourcePath, bool all, uint min,
                    uint max);
    // "CopyScene.xml" read back: every listed scene (the caller frees the
    // array with freeScnRecords), and per scene GUID text its items as
    // "<memory>/<data file>". False, nothing read, for a file that is missing,
    // does not parse, is of another version or names an unsafe item.
    bool readCopyScene(QString& desc, QString& series, bool& all, int& min, int& max, tagKXSCNS& scenes,
                       QMap<QString, QStringList>& items);
    // Pastes the scenes into the target by number; lockedIds receives the GUID
    // texts of protected target scenes left alone. A target scene whose number
    // "CopyScene.xml" lists is never deleted, and every data file a pasted
    // item names must be in the buffer.
    bool pasteScenes(const tagKXSCNS& scenes, const QMap<QString, QStringList>& items, const QString& targetPath,
                     bool all, uint min, uint max, QStringList& lockedIds);

private:
    bool pasteCurrentFiles(const QString& targetPath, const QStringList& memories);
    bool pasteRecallSafeFiles(const QString& targetPath, const QStringList& memories);
    bool pasteMemoryFiles(const QString& targetPath, const QStringList& memories, const QString& fileName,
                          copybuffer::SourceFile need);
    bool convertPaste(const QString& sourceModel, const QString& targetModel, const QString& targetPath,
                      const QStringList& memories);
    bool convertMemory(IKXMemEngine* source, IKXMemEngine* target, const QString& targetPath, const QString& memory);
    bool loadTargetMemory(IKXMemEngine* target, const QString& targetPath, const QString& memory);
    static bool convertComponents(IKXMemEngine* source, IKXMemEngine* target);
    static bool convertElements(IKXMemEngine* source, IKXMemEngine* target, const tagKXCPT& component);
    static bool copyPresetBlock(IKXMemEngine* source, IKXMemEngine* target);
    bool storeConvertedPreset(IKXMemEngine* target, const QString& targetPath, const QString& memory);
    // A new memory model object for "<model>/<memory>", or null.
    IKXMemEngine* memoryModelObject(const QString& model, const QString& memory);
    // The data folder of an amplifier: the device and amplifier parts become
    // the numbers the document gives them.
    QString dataFolder(const QString& ampPath);
    // The request word of the save- and load-data requests.
    bool sendDataRequest(const GUID& type, const QString& ampPath, bool recallSafe);

    // The data files of one scene's items (memory number, data file name)
    // from the source's data folder into the buffer; false, with a warning
    // naming the file, when one is missing or cannot be copied.
    bool copySceneFiles(const QString& folder, const QList<std::pair<QString, QString>>& items);
    bool pasteScene(const QString& targetFolder, const QString& targetPath, const tagKXSCNS& targetScenes,
                    const tagKXSCN& source, const QMap<QString, QString>& itemFiles, QStringList& lockedIds);
    bool pasteSceneItems(const QString& targetFolder, const QString& targetPath, const QString& sceneId,
                         const tagKXSCN_ITEMS* targetItems, const QMap<QString, QString>& itemFiles);
    bool removeUncopiedScenes(const QString& targetPath, const tagKXSCNS& targetScenes,
                              const QList<DWORD>& listedNumbers, bool all, uint min, uint max, QStringList& lockedIds);

    IKXEventList* eventList = nullptr;
    IKXClientServices* clientServices = nullptr;
    QString bufferPath;
    QString devicesRoot;
};
