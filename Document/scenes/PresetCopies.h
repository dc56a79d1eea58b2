#pragma once
// The installation's preset scene files put into the working setup folder,
// where every amplifier of a model gets the same ones. Every writer of that
// folder puts a new file in place of an old one by renaming it over it and
// none writes a file in place, so the amplifiers of a model can share one
// file by hard links until one of them stores a scene of its own: a copy this
// object made or linked stands for the later ones while its name still holds
// that very file and the installed file is unchanged. A discovery of hundreds
// of devices then makes one new file per preset instead of one per preset and
// amplifier, which on this system's file systems is most of the insertion's
// time. Nothing is synced: the working folder is emptied at the next start,
// and a save syncs the copy it makes of it.
//
// "That very file" is the same device, inode and size, and a status change
// time no later than this object's last link of it: a link changes that time
// itself, and the clock read after the link bounds it without a look at the
// file. A change by another program within the file system's clock tick after
// the link can pass unseen, as it could when the time was read back from the
// file.
//
// The shared file is named through a handle of its folder, held while the
// copy stands: a folder that went with its device holds no file any more, so
// the next amplifier gets a copy of its own.
//
// The bytes of a copy this object made are read once, when it is made: an
// amplifier's start-up recall reads the presets just placed, which while the
// file is still that very one are those bytes (placedBytes).
//
// Where amplifiers of a model come one after the other, their folders are made
// ahead (PresetStock) by links of the same shared copies; the placing of a new
// amplifier that says what it will ask for (expect) takes one when every file
// it links is still the one this object would link now.
// Used on the document's thread; its stock's worker reaches the copies under
// this object's lock.

#include "PresetStock.h"

#include <QHash>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <memory>
#include <mutex>

namespace SetupFolderOps {
class OpenFd;
}

class PresetCopies {
public:
    PresetCopies();
    ~PresetCopies();
    PresetCopies(const PresetCopies&) = delete;
    PresetCopies& operator=(const PresetCopies&) = delete;

    // The one of this thread, which the document's amplifiers share.
    [[nodiscard]] static PresetCopies& ofThisThread();

    // Ends the making of amplifier folders ahead and removes the ones not
    // taken. Called before anything removes, moves, copies or replaces the
    // working folder, and before the kept copies are dropped.
    void stopStock();
    // stopStock of this thread's, if it has one. The places that call it:
    // the working folder's preparation for a document
    // (KXDoc::prepareWorkingFolder, which a new project and a close call
    // too) and the document's end (KXDoc::Uninitialize, ~KXDoc); a project's
    // save, save as and recovery copy (ProjectStore::writeProjectInto); an
    // open (ProjectStore::openProject, keepPrevious, prepareWorkingFolder and
    // restorePrevious). The kept copies are dropped only with this object,
    // whose end stops its stock first.
    static void stopThisThreadsStock();
    // Waits until the stock has been made as far as it is wanted now.
    void awaitStock();

    // The bytes of `path`, a file below the amplifier folder this object
    // placed last, while it is the shared copy of the installed file placed
    // there, as placed (the same test as a link of it takes); false
    // otherwise, and the caller reads the file itself. One look at the
    // file's status instead of a read.
    [[nodiscard]] static bool placedBytesOnThisThread(const QString& path, QByteArray& bytes);
    [[nodiscard]] bool placedBytes(const QString& path, QByteArray& bytes);

    // One amplifier's presets: <source>/<folder>/<name> as
    // <target>/<folder>/<name>. The folders are opened when first needed and
    // held for this object's life only, so that it ends before anything else
    // may move or remove them (the end of the amplifier's insertion).
    class Placing {
    public:
        Placing(PresetCopies& copies, const QString& source, const QString& target);
        ~Placing();
        Placing(const Placing&) = delete;
        Placing& operator=(const Placing&) = delete;

        // What the place() calls that follow will ask for, in that order. An
        // amplifier folder made ahead for it is taken here when it fits: the
        // calls then answer from it.
        void expect(const PresetPlan& plan);

        // The folders made as needed and a file of that name replaced: others
        // see the old file or the new one, never a part. False when the
        // installed file is missing or is no regular file, or when the new
        // one cannot be made; the old one then stays.
        [[nodiscard]] bool place(const QString& folder, const QString& name);

    private:
        bool openSource();
        bool makeTarget();
        bool makeFolder(const QString& folder);
        [[nodiscard]] std::shared_ptr<const SetupFolderOps::OpenFd> folderHandle(const QString& folder);
        bool copyInto(const QString& folder, const QString& name, const QString& installedPath,
                      const struct stat& installed);

        PresetCopies& m_copies;
        QString m_source;
        QString m_target;
        std::unique_ptr<SetupFolderOps::OpenFd> m_sourceFolder;
        bool m_sourceMissing = false;
        std::unique_ptr<SetupFolderOps::OpenFd> m_targetFolder;
        // The folders made or found below the target, with a handle once a
        // copy of this object's is in one.
        QHash<QString, std::shared_ptr<const SetupFolderOps::OpenFd>> m_made;
        // The amplifier's folder levels this placing made: 2 where its
        // device's folder was made too, the shape that stock is made for.
        int m_levelsMade = 0;
        QString m_shapeKey;
        PresetStock::Shape m_shape;
        // What the calls answer where a tree made ahead was taken.
        QHash<QByteArray, bool> m_stocked;
    };

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec changed{};
    };
    struct Copy {
        Stamp installed;
        // The folder holding the shared file, and its name there.
        std::shared_ptr<const SetupFolderOps::OpenFd> folder;
        QByteArray name;
        Stamp placed;
        // When set, the latest status change time the shared file may have
        // after this object's last link (placed.changed its earliest).
        timespec linkedBy{};
        // What the shared file held when placed, where it was read then.
        QByteArray bytes;
        bool bytesKnown = false;
    };

    friend class PresetStock;

    // Whether the shared file, as `status` shows it, is still the one placed.
    [[nodiscard]] static bool unchanged(const Copy& copy, const struct stat& status);
    // The shared file linked as `name` below the folder `to`.
    static bool linkInto(Copy& copy, int to, const QByteArray& name);

    // For the stock's worker: the shared copy of `installedPath` (as
    // `installed` shows it) linked as `name` below `to`, as place() would link
    // it, and which file that is. False where place() would not link it.
    bool linkForStock(const QString& installedPath, const struct stat& installed, int to, const QByteArray& name,
                      PresetStock::File& file);
    // A stock file of a shared copy removed: the removal changed the copy's
    // status time, as a link does.
    void unlinkStockFile(const QByteArray& path, const PresetStock::File& file);
    // Whether every file of the tree is the one place() would put there now,
    // with the presets' folder `source`.
    [[nodiscard]] bool fits(const PresetStock::Tree& tree, int source);
    PresetStock& stock();

    // Guards the copies, which the stock's worker links too.
    std::mutex m_lock;
    // By the installed file's path.
    QHash<QString, Copy> m_copies;
    // The presets' folder and the amplifier folder of the last placing, each
    // with a slash; only this object's thread reads or writes them.
    QString m_lastSource;
    QString m_lastTarget;
    // Last, so that it ends first.
    std::unique_ptr<PresetStock> m_stock;
};
