/*
 * Makes library images on a worker thread while the editor server is used on the GUI thread alone.
 * setJob wraps the server in an object that turns each command into a posted event and blocks the
 * worker until the GUI thread has run it. run then builds, writes and reports one job after
 * another and finishes with the end marker. stop raises a flag, releases a blocked request and
 * waits for the thread, in that order. A stopped object stays stopped, as nothing clears its
 * flags.
 */
#include "LibMakeDataThread.h"

#include "ComRuntime.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "LibListManager.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>

#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>

namespace {

constexpr int imageResultEvent = 1047;
constexpr int imageResultKind = 37;

} // namespace

// A call made from the worker that runs on the GUI thread, the worker
// waiting for its end. Once stopped, calls fail at once and a waiting one
// fails unless the GUI thread has already begun it.
class GuiThreadCall : public QObject {
public:
    HRESULT call(const std::function<HRESULT()>& function)
    {
        // The lock is held from here until the wait gives it up, so the GUI thread cannot take the
        // function before m_done is reset. There is one slot for a pending function, so one thread
        // at a time may call.
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_stopped)
            return E_ABORT;
        m_pending = function;
        m_done = false;
        postWake();
        // A stop does not end the wait while the function is running, because it works on pointers
        // to the worker's own records, which have to outlive it.
        m_changed.wait(lock, [this] { return m_done || (m_stopped && !m_running); });
        m_pending = nullptr;
        return m_done ? m_result : E_ABORT;
    }

    void stop()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }

protected:
    // Runs in the thread the object was created in, which is the one that made the
    // LibMakeDataThread.
    bool event(QEvent* event) override
    {
        if (event->type() != wakeEvent)
            return QObject::event(event);
        runPending();
        return true;
    }

private:
    static constexpr QEvent::Type wakeEvent = QEvent::Type(QEvent::User + 1);

    // Kept out of line so that the thread sanitizer names it: Qt hands the
    // posted event over under a lock it cannot see (scripts/tsan.supp).
    Q_NEVER_INLINE void postWake() { QCoreApplication::postEvent(this, new QEvent(wakeEvent)); }

    void runPending()
    {
        // Run from a copy and without the lock, so that a long command does not keep stop() from
        // setting its flag. m_running covers the time between the two locked parts.
        std::function<HRESULT()> function;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // The wake event can arrive after its call has given up; it then finds no function or
            // the stop flag and does nothing.
            if (!m_pending || m_stopped || m_done)
                return;
            function = m_pending;
            m_running = true;
        }
        const HRESULT result = function();
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_result = result;
        m_running = false;
        m_done = true;
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<HRESULT()> m_pending;
    HRESULT m_result = E_ABORT;
    bool m_done = false;
    bool m_running = false;
    bool m_stopped = false;
};

namespace {

// The editor server as the worker uses it: each command runs on the GUI
// thread.
class GuiThreadEditor final : public IKXEditor {
public:
    // The server is held by a reference of its own, given back in the destructor. The gui object
    // is only borrowed and has to outlive the commands.
    GuiThreadEditor(IKXEditor* editor, GuiThreadCall* gui) : m_editor(editor), m_gui(gui) { m_editor->AddRef(); }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IID_IUnknown && riid != kxIidOf<IKXEditor>())
            return E_NOINTERFACE;
        AddRef();
        *ppv = static_cast<IKXEditor*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override
    {
        // The count is kept in a local, since no member may be read after the delete.
        const ULONG left = m_refs.decrement();
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT Execute(const GUID* command, tagKXSTR* path, LONG size, void* data) override
    {
        // The capture copies the pointers, not what they point to. That is enough because the
        // worker stays blocked in call() while the command runs.
        return m_gui->call([=] { return m_editor->Execute(command, path, size, data); });
    }
    HRESULT Reserved(const GUID* command, tagKXSTR* path, LONG size, void* data) override
    {
        return m_gui->call([=] { return m_editor->Reserved(command, path, size, data); });
    }

private:
    // Released where the thread object is deleted, on the GUI thread.
    ~GuiThreadEditor() { m_editor->Release(); }
    IKXEditor* m_editor;
    GuiThreadCall* m_gui;
    KXRefCount m_refs;
};

// The document as the worker's images ask it: for the editor server alone.
class EditorOnlyServices final : public IKXClientServices {
public:
    explicit EditorOnlyServices(IKXEditor* editor) : m_editor(editor) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override
    {
        const ULONG left = m_refs.decrement();
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT Get(const GUID* key, tagKXSTR*, int size, void* data) override
    {
        if (!m_editor || !key || *key != DocGuid::EditorInterface || size != int(sizeof(IUnknown*)) || !data)
            return E_FAIL;
        // The caller receives a counted reference and has to release it. The pointer is copied as
        // an IUnknown, the type whose size was checked above.
        IUnknown* handed = m_editor.get();
        handed->AddRef();
        std::memcpy(data, &handed, sizeof handed);
        return S_OK;
    }
    HRESULT Set(const GUID*, tagKXSTR*, int, void*) override { return E_NOTIMPL; }
    HRESULT Notify(const GUID*, tagKXSTR*, int, void*) override { return E_NOTIMPL; }
    HRESULT PostReceived(const GUID*, tagKXSTR*, int, void*) override { return E_NOTIMPL; }

private:
    ~EditorOnlyServices() = default;
    KXComPtr<IKXEditor> m_editor;
    KXRefCount m_refs;
};

} // namespace

const QString LibMakeDataThread::endMarker = QLatin1String(kxNullGuidText);

LibMakeDataThread::LibMakeDataThread() : m_gui(std::make_unique<GuiThreadCall>()) {}

LibMakeDataThread::~LibMakeDataThread()
{
    // The worker has to have ended before the services it uses are dropped.
    stop();
    m_services.reset();
}

void LibMakeDataThread::setJob(QObject* window, IKXClientServices* services, const JobTable& jobs,
                               const LibraryMap& libraries, LibraryEntryCache* cache)
{
    m_window = window;
    m_jobs = jobs;
    m_libraries = libraries;
    m_cache = cache;
    // Dropped before the new server is asked for, so that a setJob that returns early leaves no
    // services. run then reports each job as failed instead of using the previous document.
    m_services.reset();
    IUnknown* server = nullptr;
    if (!services || FAILED(services->Get(&DocGuid::EditorInterface, nullptr, int(sizeof server), &server)) || !server)
        return;
    // adopt takes over the reference that Get handed out, and query adds the one kept in editor.
    const KXComPtr<IKXEditor> editor = KXComPtr<IUnknown>::adopt(server).query<IKXEditor>();
    if (!editor)
        return;
    KXComPtr<IKXEditor> onGui = KXComPtr<IKXEditor>::adopt(new GuiThreadEditor(editor.get(), m_gui.get()));
    m_services = KXComPtr<IKXClientServices>::adopt(new EditorOnlyServices(onGui.get()));
}

// The GUI request has to be cancelled before the wait. The GUI thread is blocked in wait() and
// could not serve it, so the reverse order would hang both threads.
void LibMakeDataThread::stop()
{
    m_stop = true;
    m_gui->stop();
    wait();
    (void)m_ended.load(std::memory_order_acquire);
}

// A length of 0 returns false before the old file is touched. The byte array only refers to data,
// which has to stay valid until the call returns.
bool LibMakeDataThread::writeFile(const QString& path, const BYTE* data, DWORD length)
{
    // A new file in place of the old one: the project's library files may be
    // second names of the saved project's, which keep their bytes.
    return length > 0
           && replaceFileContent(path, QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(length)));
}

void LibMakeDataThread::rcvMakeLibrary(const QString& id, const bool& ok)
{
    KXRecordArea record{};
    KXRESULT result{};
    result.result = ok ? 0 : 0x80000000;
    result.guid = kLibraryImageMade;
    std::memcpy(record.bytes, &result, sizeof result);
    postNotifyData(m_window, imageResultEvent, new NotifyData(imageResultKind, id, record));
}

void LibMakeDataThread::run()
{
    // Declared before com and so destroyed after it: the flag is set once COM is closed, on each
    // way out of run. The release store pairs with the acquire load in stop().
    const struct Ended {
        std::atomic<bool>& ended;
        ~Ended() { ended.store(true, std::memory_order_release); }
    } ended{m_ended};
    const struct ComThread {
        ComThread() { CoInitialize(nullptr); }
        ~ComThread() { CoUninitialize(); }
    } com;
    for (auto job = m_jobs.cbegin(); job != m_jobs.cend(); ++job) {
        if (m_stop)
            return;
        const QString id = pathPart(job.key(), 0);
        const QString model = lastPathPart(job.key());
        // Four sections. makeImage takes the last one, at index 3, as the name in the image's info
        // chunk.
        const QString base = QStringLiteral("%1/%2/%3/%4")
                                 .arg(model, kSignalPathMemory, kSpeakerProcessorType, kSpeakerProcessorElement);
        bool success = false;
        BYTE* block = nullptr;
        DWORD length = 0;
        // A device without a list gives null here, and its job is reported as failed.
        const CLibListManager* list = m_libraries.value(id);
        if (list && m_services && m_cache) {
            try {
                CLibraryData data;
                // connectEditor releases the reference it is given, so one is added per job to
                // keep the worker's own.
                m_services->AddRef();
                if (data.connectEditor(m_services.get())
                    && data.makeImage(base, kLibraryEntryRequest, list, *m_cache, &block, &length))
                    success = writeFile(job.value(), block, length);
            } catch (...) {
                // An exception leaving run would end the program, so it counts as a failed job.
                success = false;
            }
        }
        // makeImage sets block to null before its first check, and freeing null does nothing, so
        // this line serves success and failure alike.
        CoTaskMemFree(block);
        // A job that a stop overtook gets no notice, even if its file was already written.
        if (m_stop)
            return;
        rcvMakeLibrary(id, success);
    }
    rcvMakeLibrary(endMarker, true);
}
