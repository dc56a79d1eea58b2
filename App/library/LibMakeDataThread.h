#pragma once
// The worker of "&To Device": builds each job's library image and writes it
// to the device's library file, off the GUI thread, so that the window stays
// responsive while the editor server is asked for every entry's data.
//
// It works on its own copies of the job table and the library map; the lists
// those point to and the entry cache are the window's, which hands them over
// until it has handled the end marker. It reports only by posting result
// notices (events 1047) to the window. The editor server is a GUI-thread
// object (a recall may show a box), so every request to it is carried over
// to the GUI thread and waited for; stop() cancels a request still waiting.

#include "KXInterfaces.h"
#include "LibraryData.h"
#include "SharedGuids.h"

#include <QMap>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

class CLibListManager;
class GuiThreadCall;

// The request GUID of the worker's notices: a device's image made (result 0)
// or not. Known only to the library window.
inline constexpr GUID kLibraryImageMade = kxGuid("{A5988A2B-DF6D-425E-90E5-FFA3A20D5154}");

class LibMakeDataThread : public QThread {
    Q_OBJECT
    Q_DISABLE_COPY(LibMakeDataThread)
public:
    // "<device id>/<model>" -> the converted library file path.
    using JobTable = QMap<QString, QString>;
    // Device id -> its list, borrowed from the window.
    using LibraryMap = QMap<QString, const CLibListManager*>;

    // The path of the end marker's notice.
    static const QString endMarker;

    LibMakeDataThread();
    // Stops the worker and waits for it.
    ~LibMakeDataThread() override;

    // GUI thread, before start: the window the notices go to, the document's
    // services (the editor server is taken from them here, on the GUI
    // thread), the jobs, the lists and the window's entry cache.
    void setJob(QObject* window, IKXClientServices* services, const JobTable& jobs, const LibraryMap& libraries,
                LibraryEntryCache* cache);
    // GUI thread: no job starts after this, a request waiting for the GUI
    // thread fails, and the worker has ended when it returns. No end marker
    // is posted for a stopped worker.
    void stop();

    // The block written whole to path (existing content replaced, no folder
    // made); false when the file cannot be opened or nothing was written.
    static bool writeFile(const QString& path, const BYTE* data, DWORD length);
    // Posts the image-made notice of the device to the window.
    void rcvMakeLibrary(const QString& id, const bool& ok);

protected:
    void run() override;

private:
    QObject* m_window = nullptr;
    // The document as the worker's images see it: the editor server only,
    // each request carried to the GUI thread.
    KXComPtr<IKXClientServices> m_services;
    JobTable m_jobs;
    LibraryMap m_libraries;
    LibraryEntryCache* m_cache = nullptr;
    std::unique_ptr<GuiThreadCall> m_gui;
    std::atomic<bool> m_stop{false};
};
