#include "FileWorkProgress.h"

#include "BackgroundFileWork.h"
#include "GuardedRun.h"
#include "MyProgressDialog.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace FileWorkProgress {
namespace {

// How often the dialog looks at the work: its end and its progress.
constexpr int pollMs = 10;

} // namespace

void run(QWidget* parent, const QString& label, const std::function<void()>& work)
{
    std::atomic<bool> done{false};
    std::thread worker([&work, &done] {
        work();
        done.store(true);
    });
    {
        GuardedRun<MyProgressDialog> dialog(new MyProgressDialog(
            label, QString(), 100, parent, QStringLiteral("fileWorkProgress"), true, Qt::Dialog | Qt::WindowTitleHint));
        dialog->enableCloseButton(false);
        dialog->setWindowTitle(QStringLiteral("Tarnel"));
        dialog->setMinimumDuration(0);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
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
        if (!done.load())
            dialog.exec();
    }
    // The dialog may have gone before the work ended: the work still uses its
    // caller's data, so this call waits for it all the same, answering.
    if (!done.load()) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&done, &loop] {
            if (done.load())
                loop.quit();
        });
        poll.start(pollMs);
        loop.exec();
    }
    worker.join();
}

void install(std::function<QWidget*()> parent, const QString& label)
{
    BackgroundFileWork::setRunner([parent = std::move(parent), label](const std::function<void()>& work) {
        run(parent ? parent() : nullptr, label, work);
    });
}

void uninstall()
{
    BackgroundFileWork::setRunner({});
}

} // namespace FileWorkProgress
