#include "KXApplication.h"

#include "MainEvents.h"
#include "MainLog.h"
#include "NotifyEvent.h"

KXApplication::KXApplication(int& argc, char** argv) : QApplication(argc, argv) {}

KXApplication::~KXApplication() = default;

void KXApplication::postProjectPath(const QByteArray& block)
{
    handOver(m_mainWidget, block);
}

void KXApplication::handOver(QWidget* mainWidget, const QByteArray& block)
{
    if (!mainWidget)
        return;
    // The user started the program again to see it: the running one comes
    // to the front.
    qCInfo(lcMain) << "a new start raises the main window";
    if (mainWidget->isMinimized())
        mainWidget->showNormal();
    else
        mainWidget->show();
    mainWidget->raise();
    mainWidget->activateWindow();
    const int end = block.indexOf('\0');
    const QString path = QString::fromLocal8Bit(end < 0 ? block : block.left(end));
    if (!path.isEmpty())
        postNotifyData(mainWidget, MainEvent::ProjectPath, new NotifyData(0, path));
}
