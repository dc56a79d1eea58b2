#pragma once
// Amplifier folders with their preset files, made ahead on a thread of its own
// while a search finds amplifiers of one model one after the other: a new
// amplifier's folder then comes into place by one rename instead of six
// folders made and a dozen links, which on this system's file systems is most
// of an insertion's time on the document's thread.
//
// A tree is made under a hidden name in the folder that holds the devices'
// folders, like the writers' asides: copies of the working folder leave it
// out, and one that a crash left behind goes with the folder at the next
// start. It holds, for the amplifier folder <base>/<device>/<inner>, the level
// <inner> and below it exactly what the placing of that amplifier would make
// there: the same folders, and links of the same shared copies
// (PresetCopies), nothing where the installation lacks a file. A tree is
// offered only once it is complete, and taken whole.
//
// Stock is made only where it pays: for a shape (the model's presets, the
// folder of the devices, the amplifier's level and the files asked for) whose
// amplifiers come soon after one another, a few trees at a time; none for an
// amplifier added on its own. The thread runs below the document's thread's
// priority and ends once there has been nothing to make for a moment.
//
// The thread writes nowhere but in its own trees. stop() ends it and removes
// every tree not taken; it must be called before anything removes, moves,
// copies or replaces the working folder (PresetCopies::stopStock names the
// places).
// Owned by a PresetCopies and used on its thread, but for the worker itself.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

class PresetCopies;

// One file an amplifier's placing asks for: <folder>/<name> below the
// amplifier's folder and below the model's presets.
struct PresetFile {
    QString folder;
    QString name;
};
// The files asked for, in order, as groups: the files of a group are asked for
// until one cannot be placed (a scene the installation holds only in part),
// every group whatever the others gave.
using PresetPlan = QList<QList<PresetFile>>;
// What a model's scene loading asks for: each scene in every memory folder,
// a group a scene, then each memory folder's "safe" file on its own.
[[nodiscard]] PresetPlan presetPlanOf(const QStringList& scenes, const QStringList& memories);

class PresetStock {
public:
    // What a tree stands for.
    struct Shape {
        QString source;
        // The folder the tree is made in and renamed from, which holds the
        // amplifier's device folder.
        QString base;
        // The amplifier's folder below its device's; the device's folder is
        // the tree itself.
        QString inner;
        PresetPlan plan;
    };
    struct File {
        // <folder>/<name>, below the amplifier's folder and the presets.
        QByteArray relative;
        // PresetCopies' key of its installed file.
        QString installedPath;
        // False where the installation has no such regular file.
        bool placed = false;
        // The shared copy the tree's file is a link of.
        dev_t device = 0;
        ino_t inode = 0;
    };
    struct Tree {
        QByteArray path;
        // <inner> and the memory folders below it, in the order made.
        QList<QByteArray> folders;
        QList<File> files;
    };

    explicit PresetStock(PresetCopies& copies);
    ~PresetStock();
    PresetStock(const PresetStock&) = delete;
    PresetStock& operator=(const PresetStock&) = delete;

    // The shape of the amplifier folder `target` asking for `plan` from
    // `source`, and its key; false when the target has no device level to
    // rename a tree to.
    static bool shapeOf(const QString& source, const QString& target, const PresetPlan& plan, Shape& shape,
                        QString& key);

    // A complete tree of that shape, now the caller's: it either renames it
    // into place or gives it back by discard().
    [[nodiscard]] std::optional<Tree> take(const QString& key);
    enum class Unused {
        // A file it links is no longer the one a placing would link: the
        // trees made with it are of no use either.
        Stale,
        // Something stood where it was to be renamed to.
        InTheWay,
        // The file system refuses such renames: no more trees of the shape
        // until the next stop.
        Refused,
    };
    // A tree taken but not used, to be removed.
    void discard(const QString& key, Tree tree, Unused why);
    // An amplifier of the shape placed now, from a tree or the slow way
    // (`made`: its folders made here, which may have given its files new
    // shared copies). The second soon after the one before starts the stock.
    void noteUse(const QString& key, const Shape& shape, bool made);
    // Waits until the thread has nothing left to make or remove for now, for
    // a caller that wants the stock complete.
    void awaitIdle();
    // Ends the thread (joined) and removes every tree not taken.
    void stop();

private:
    struct ShapeState {
        Shape shape;
        QList<Tree> ready;
        std::chrono::steady_clock::time_point lastUse{};
        // Its last two amplifiers came soon after one another.
        bool hot = false;
        // The last tree could not be made (a shared copy gone or changed):
        // none until an amplifier is placed the slow way again.
        bool stalled = false;
        bool unusable = false;
    };
    enum class Made { Done, Failed, Stopped };

    void run();
    void ensureRunning();
    [[nodiscard]] QString nextWanted(std::chrono::steady_clock::time_point now) const;
    [[nodiscard]] bool busy(std::chrono::steady_clock::time_point now) const;
    Made build(const Shape& shape, Tree& tree);
    void removeTree(const Tree& tree);

    PresetCopies& m_copies;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    QHash<QString, ShapeState> m_shapes;
    QList<Tree> m_discarded;
    std::thread m_thread;
    bool m_running = false;
    bool m_working = false;
    std::atomic<bool> m_stopping{false};
    quint64 m_serial = 0;
};
