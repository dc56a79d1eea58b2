#include "LogsTestSupport.h"

#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextEdit>

namespace {

constexpr GUID logsMessageEvent = kxGuid("{562F2ECC-F530-4958-BA75-3CDFE15D1AA8}");
const QString showDeviceEvent = QStringLiteral("{B52EDC4E-01E8-4976-8F84-557804661E25}");

} // namespace

void LogWindowsFixture::SetUp()
{
    TreeWindowFixture::SetUp();
    if (HasFatalFailure())
        return;
    const std::function<void(const Note&)> toTree = sink1.onNotify;
    sink1.onNotify = [this, toTree](const Note& note) {
        toTree(note);
        if (note.event == showDeviceEvent) {
            shownDevices << note.path;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, key = note.path] {
                    if (window)
                        window->broadcastToTree(key);
                },
                Qt::QueuedConnection);
        }
        if (!notifyWindow)
            return;
        GUID event{};
        stringToGuid(note.event, event);
        KXStrInfo path(note.path);
        notifyWindow->documentNotify(&event, note.pathIsNull ? nullptr : path.record(), note.size, note.dataPointer);
    };
}

void LogWindowsFixture::TearDown()
{
    notifyWindow.reset();
    TreeWindowFixture::TearDown();
}

bool LogWindowsFixture::openNotifyWindow()
{
    notifyWindow = std::make_unique<NotifyMessageDlg>(nullptr, "NotifyMessageDlg");
    return notifyWindow->setDocument(static_cast<IKXClientServices*>(&*document));
}

void LogWindowsFixture::message(DWORD result, DWORD kind, const QString& text, const GUID& command)
{
    KXResultInfo record;
    record.record()->result = result;
    record.record()->progress = kind;
    record.record()->message = toWideString(text);
    record.record()->guid = command;
    KXStrInfo path(QString{});
    ASSERT_EQ(services->Notify(&logsMessageEvent, path.record(), int(kxResultRecordSize), record.record()), S_OK);
}

void LogWindowsFixture::deliver()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QString LogWindowsFixture::messageText() const
{
    return notifyWindow->NotifyMessageText->toPlainText();
}

QTreeWidgetItem* LogWindowsFixture::selectedTreeRow() const
{
    const QList<QTreeWidgetItem*> selected = tree() ? tree()->selectedItems() : QList<QTreeWidgetItem*>();
    return selected.size() == 1 ? selected.first() : nullptr;
}

void LogWindowsFixture::grab(QWidget& widget, const QString& name)
{
    const QDir out(QString::fromUtf8(TARNEL_LOGS_SCREENSHOTS));
    out.mkpath(QStringLiteral("."));
    widget.grab().save(out.filePath(name + QStringLiteral(".png")));
}
