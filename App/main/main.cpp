// The entry of the main program: one instance per user, the splash picture
// while the main window connects to its servers, the event loop, and an
// orderly stop (window, then COM, then the instance lock).
#include "ComRuntime.h"
#include "DevDesc.h"
#include "EmbeddedImages.h"
#include "KXApplication.h"
#include "MainLog.h"
#include "SingleInstance.h"
#include "Velmora2MainWindow.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QSplashScreen>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <thread>
#include <utility>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int stopPipe[2] = {-1, -1};

void requestStop(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(stopPipe[1], &byte, 1);
}

// SIGTERM and SIGINT close the main window, without the questions of its
// close button (nobody is there to answer them), so that the servers are let
// go in order; the unsaved changes are kept as the auto-save preference says
// (MainPanel::closeOnStopRequest), so that a session's logout or Ctrl+C loses
// nothing. The handler only wakes the loop.
void closeOnStopSignal(MainPanel* window)
{
    if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char byte;
        while (read(stopPipe[0], &byte, 1) > 0) {}
        qCInfo(lcMain) << "closing on request";
        // A message box still open would keep the program running after its
        // window has closed.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->isModal()) {
                if (auto* dialog = qobject_cast<QDialog*>(w))
                    dialog->reject();
                else
                    w->close();
            }
        }
        window->closeOnStopRequest();
    });
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// Keeps the splash picture until the window system has put the main window
// on the screen, at most a second, as QSplashScreen::finish does; but woken
// by the expose itself, where finish sleeps 10 ms between looks, which was a
// tenth of the whole start.
void waitUntilExposed(QWidget* window)
{
    QWindow* handle = window->windowHandle();
    if (!handle)
        return;
    constexpr int kLongestWaitMs = 1000;
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(kLongestWaitMs);
    QElapsedTimer waited;
    waited.start();
    while (!handle->isExposed() && waited.elapsed() < kLongestWaitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A thread of the start, joined when the scope that started it ends, however
// it ends.
class StartThread {
public:
    template <typename Work>
    explicit StartThread(Work work) : m_thread(std::move(work))
    {
    }
    ~StartThread() { m_thread.join(); }
    StartThread(const StartThread&) = delete;
    StartThread& operator=(const StartThread&) = delete;

private:
    std::thread m_thread;
};

} // namespace

int main(int argc, char** argv)
{
    CoInitialize(nullptr);
    SingleInstance instance;
    // Made at once where nothing else runs; a start that waits for the
    // running instance makes it only to tell the user that it waits.
    std::unique_ptr<KXApplication> application;
    if (!instance.tryLock()) {
        QPointer<QMessageBox> waiting;
        const SingleInstance::HandOver handedOver =
            instance.handOver(SingleInstance::handOverBlock(argc, argv), SingleInstance::quietBeforeTellingMs, [&] {
                if (!application) {
                    application = std::make_unique<KXApplication>(argc, argv);
                    waiting = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tarnel"),
                                              QStringLiteral("Tarnel is already running, but it does not answer.\n\n"
                                                             "This start waits: it hands over to the running "
                                                             "program once that answers, or starts once that "
                                                             "program has ended. Close gives up without starting."),
                                              QMessageBox::Close);
                    waiting->setAttribute(Qt::WA_DeleteOnClose);
                    waiting->show();
                }
                QCoreApplication::processEvents();
                return waiting && waiting->isVisible();
            });
        delete waiting;
        if (handedOver != SingleInstance::HandOver::InstanceEnded) {
            qCInfo(lcMain) << (handedOver == SingleInstance::HandOver::Taken
                                   ? "handed over to the running instance"
                                   : "gave up waiting for the running instance");
            application.reset();
            CoUninitialize();
            return 0;
        }
        qCInfo(lcMain) << "the running instance has ended: this start runs";
    }

    int exitCode = 0;
    {
        if (!application)
            application = std::make_unique<KXApplication>(argc, argv);
        // The first text the window measures waits for the list of the
        // system's fonts (the font configuration read and every font file
        // entered). The list is the whole program's, unlike the fonts each
        // thread then loads from it, so a thread of its own makes it
        // meanwhile; the window's first lookup waits for it if need be.
        const StartThread fonts([] { [[maybe_unused]] const QStringList families = QFontDatabase::families(); });
        // The splash and the main window's pictures are decoded on a thread
        // of their own meanwhile; the splash is the first picture wanted.
        auto pictures =
            std::make_unique<ImagePrefetch>(QStringList{QStringLiteral("ampSplash.png")} + MainPanel::startPictures());
        // The tree window, made once the main window has painted, reads every
        // device description: read meanwhile on a thread of their own, in the
        // time the start leaves idle.
        DevDescPrefetch descriptions;
        application->setVersion(QStringList{QStringLiteral("V1.4"), QStringLiteral("1")}.join(QLatin1Char('.')));
        QObject::connect(&instance, &SingleInstance::pathReceived, application.get(), &KXApplication::postProjectPath);
        instance.listen();

        auto* splash = new QSplashScreen(QPixmap::fromImage(embeddedImage(QStringLiteral("ampSplash.png"))));
        splash->show();
        // The servers' libraries are loaded on a thread of their own
        // while the window sets up its form, before it makes them.
        const StartThread servers([] {
            for (const CLSID& server : Velmora2MainWindow::startServers())
                kxLoadServer(server);
        });
        auto* window = new Velmora2MainWindow(nullptr, QString(), kMainWindowFlags, splash);
        if (window->startedUp()) {
            application->setMainWidget(window);
            // The program ends with its main window, whatever other windows
            // still show; they go with it when the window is destroyed below.
            QObject::connect(window, &MainPanel::mainWindowClosed, application.get(), [&application] {
                application->setMainWidget(nullptr);
                KXApplication::quit();
            });
            closeOnStopSignal(window);
            window->show();
            waitUntilExposed(window);
            splash->close();
            delete splash;
            splash = nullptr;
            // The start's pictures are in place: later lookups of the files
            // read them again.
            pictures.reset();
            qCInfo(lcMain).noquote() << "main window shown:" << window->windowTitle();
            QMetaObject::invokeMethod(window, &Velmora2MainWindow::reportStartupFailures, Qt::QueuedConnection);
            QMetaObject::invokeMethod(window, &MainPanel::offerRecovery, Qt::QueuedConnection);
            exitCode = application->exec();
        } else {
            qCWarning(lcMain) << "the main window could not start";
        }
        delete splash;
        delete window;
        CoFreeUnusedLibraries();
        qCInfo(lcMain) << "servers still loaded:" << kxLoadedServerCount();
    }
    // After the start's threads, which the scope above joins.
    application.reset();
    CoUninitialize();
    return exitCode;
}
