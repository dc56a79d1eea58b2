#pragma once
// Removing the setup copies a save puts aside, away from the save itself.

#include <QString>

#include <functional>
#include <future>

// The removal of old setup copies on a thread of its own, one at a time. Each
// folder of a copy frees a block when it goes, and a file system that
// discards freed blocks at once waits for the disk on every one: removing a
// large copy can take longer than the save that put it aside, and nothing
// reads it once the new copy is in place. Whoever lists or removes the
// copies beside it waits first; so does the end of the removal's owner.
class TreeRemoval {
public:
    TreeRemoval() = default;
    ~TreeRemoval();
    TreeRemoval(const TreeRemoval&) = delete;
    TreeRemoval& operator=(const TreeRemoval&) = delete;

    // Starts removing `tree` (as removeTree does) once the removal before it
    // has ended; removes it on this thread when no thread can start. One that
    // cannot be removed is logged and stays.
    void start(const QString& tree);
    // Starts making the working setup folder `tree` that an open kept aside
    // the spare folders of `setup` (retireSetupFolderAside) in the same way;
    // one that cannot be is removed, or logged where it cannot be.
    void startRetiring(const QString& tree, const QString& setup);
    // Returns once no removal is running.
    void wait();

private:
    void run(std::function<void()> work);

    std::future<void> m_running;
};
