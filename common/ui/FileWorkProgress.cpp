#include "FileWorkProgress.h"

#include "BackgroundFileWork.h"
#include "GuardedRun.h"
#include "MyProgressDialog.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace FileWorkProgress {
namespace {

// How often the dialog looks at the work: its end and its progress.
constexpr int pollMs = 10;

// Runs this thread's loop with `flags` until the work is done or `limitMs`
// (none when negative) has passed.
void loopUntil(const std::atomic<bool>& done, int limitMs, QEventLoop::ProcessEventsFlags flags)
{
    if (done.load())
        return;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done.load() || (limitMs >= 0 && clock.elapsed() >= limitMs))
            loop.quit();
    });
    poll.start(pollMs);
    loop.exec(flags);
}

} // namespace

void run(QWidget* parent, const QString& label, const std::function<void()>& work, int showAfterMs)
{
    std::atomic<bool> done{false};
    std::thread worker;
    try {
        worker = std::thread([&work, &done] {
            work();
            done.store(true);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the work as before, here.
        work();
        return;
    }
    loopUntil(done, showAfterMs, QEventLoop::ExcludeUserInputEvents);
    if (!done.load()) {
        GuardedRun<MyProgressDialog> dialog(new MyProgressDialog(
            label, QString(), 100, parent, QStringLiteral("fileWorkProgress"), true, Qt::Dialog | Qt::WindowTitleHint));
        dialog->enableCloseButton(false);
        dialog->setWindowTitle(QStringLiteral("Tarnel"));
        dialog->setMinimumDuration(0);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->setValue(BackgroundFileWork::progress());
        QTimer poll;
        poll.setInterval(pollMs);
        QObject::connect(&poll, &QTimer::timeout, dialog.dialog(), [&done, shown = QPointer(dialog.dialog())] {
            if (!shown)
                return;
            if (done.load())
                shown->accept();
            else
                shown->setValue(BackgroundFileWork::progress());
        });
        poll.start();
        dialog.exec();
    }
    // The dialog may have gone before the work ended: the work still uses its
    // caller's data, so this call waits for it all the same, answering.
    loopUntil(done, -1, QEventLoop::ExcludeUserInputEvents);
    worker.join();
}

void install(std::function<QWidget*()> parent, const QString& label, int showAfterMs)
{
    BackgroundFileWork::setRunner([parent = std::move(parent), label, showAfterMs](const std::function<void()>& work) {
        run(parent ? parent() : nullptr, label, work, showAfterMs);
    });
}

void uninstall()
{
    BackgroundFileWork::setRunner({});
}

} // namespace FileWorkProgress
