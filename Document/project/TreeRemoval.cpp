#include "TreeRemoval.h"

#include "DocLog.h"
#include "SetupFolderCopy.h"

#include <system_error>

TreeRemoval::~TreeRemoval()
{
    wait();
}

void TreeRemoval::start(const QString& tree)
{
    wait();
    const auto remove = [tree] {
        if (!removeTree(tree))
            qCWarning(lcDoc).noquote() << "the previous setup copy stays in" << tree;
    };
    try {
        m_running = std::async(std::launch::async, remove);
    } catch (const std::system_error&) {
        remove();
    }
}

void TreeRemoval::wait()
{
    if (m_running.valid())
        m_running.get();
}
