/*
 * Each removal runs as one std::async task whose future is kept in m_running, and run(), wait()
 * and the destructor all join through that future.
 */
#include "TreeRemoval.h"

#include "DocLog.h"
#include "SetupFolderCopy.h"

#include <QFileInfo>

#include <system_error>

TreeRemoval::~TreeRemoval()
{
    wait();
}

void TreeRemoval::start(const QString& tree)
{
    // The path is captured by value, since the caller's string may be gone before the thread reads
    // it.
    run([tree] {
        if (!removeTree(tree))
            qCWarning(lcDoc).noquote() << "the previous setup copy stays in" << tree;
    });
}

void TreeRemoval::startRetiring(const QString& tree, const QString& setup)
{
    run([tree, setup] {
        if (!retireSetupFolderAside(tree, setup) && QFileInfo::exists(tree))
            qCWarning(lcDoc).noquote() << "the previous setup copy stays in" << tree;
    });
}

void TreeRemoval::run(std::function<void()> work)
{
    wait();
    try {
        m_running = std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        work();
    }
}

void TreeRemoval::wait()
{
    // get() leaves the future invalid, so a second wait() returns at once.
    if (m_running.valid())
        m_running.get();
}
