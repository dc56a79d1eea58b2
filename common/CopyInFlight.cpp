/*
 * Runs a copy on its own thread and links it into a thread-local list of the starter's unfinished
 * copies, newest first. readPath searches that list to redirect reads, and finish joins the thread
 * and unlinks the entry.
 */
#include "CopyInFlight.h"

#include <QDir>

#include <system_error>
#include <utility>

namespace {

thread_local CopyInFlight* running = nullptr;

// The closing slash keeps /a/bc from matching a copy into /a/b.
QString asFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

} // namespace

CopyInFlight::CopyInFlight(const QString& destination, const QString& source, std::function<bool()> copy)
    : m_destination(asFolder(destination)), m_source(asFolder(source)), m_copy(std::move(copy))
{
    try {
        m_thread = std::thread([this] { m_copied = m_copy(); });
    } catch (const std::system_error&) {
        m_copied = m_copy();
        m_finished = true;
        return;
    }
    m_outer = running;
    running = this;
}

CopyInFlight::~CopyInFlight()
{
    finish();
}

bool CopyInFlight::finish()
{
    if (m_finished)
        return m_copied;
    // The join makes the worker's write to the plain m_copied visible here.
    m_thread.join();
    m_finished = true;
    // Searches the whole list, since an outer copy may finish before an inner one.
    for (CopyInFlight** link = &running; *link; link = &(*link)->m_outer) {
        if (*link == this) {
            *link = m_outer;
            break;
        }
    }
    return m_copied;
}

QString CopyInFlight::readPath(const QString& path)
{
    if (!running)
        return path;
    const QString folder = asFolder(path);
    for (const CopyInFlight* copy = running; copy; copy = copy->m_outer) {
        if (folder.startsWith(copy->m_destination)) {
            const QString below = folder.mid(copy->m_destination.size());
            // With /s copied to /d, /d/x leaves "x/" below and gives /s/x.
            return below.isEmpty() ? copy->m_source.chopped(1) : copy->m_source + below.chopped(1);
        }
    }
    return path;
}

void CopyInFlight::awaitCurrent()
{
    while (running)
        running->finish();
}
