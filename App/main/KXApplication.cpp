#include "KXApplication.h"

#include "MainEvents.h"
#include "NotifyEvent.h"

KXApplication::KXApplication(int& argc, char** argv) : QApplication(argc, argv) {}

KXApplication::~KXApplication() = default;

void KXApplication::postProjectPath(const QByteArray& block)
{
    if (!m_mainWidget)
        return;
    const int end = block.indexOf('\0');
    const QString path = QString::fromLocal8Bit(end < 0 ? block : block.left(end));
    postNotifyData(m_mainWidget, MainEvent::ProjectPath, new NotifyData(0, path));
}
