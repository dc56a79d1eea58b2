// The main program's window with the servers of the registry (the shipped
// address server among them), started in the server's namespace of
// AutoAddrNetnsTest.cpp. Every Network Setup dialog is answered as a user
// would; what the window shows and whether UDP port 67 is bound in the
// namespace is printed along the way. The first argument names the run:
//   serve   nothing stored: the dialog at start is answered by picking the
//           adapter 10.9.8.1 with "Enable" checked; then a scripted client
//           asks for an address in the peer's namespace (the file $PEER
//           names) and the window reads the server's counter. Prints
//           "running" or "stopped", the client's lines and "counter <n>".
//   first   nothing stored: the dialog at start is answered by picking
//           10.9.8.1, ticking and unticking "Enable" with the mouse and
//           closing; then the program ends at once, without the orderly exit
//           that writes the window state.
//   again   a later start in the same documents folder.
// Each showing of the dialog prints "shown <switch>", then the steps print
// "<step> <switch>"; <switch> is the box, the status text and the port.
#include "AutoIpAssignDlg.h"
#include "ComRuntime.h"
#include "MainPanel.h"
#include "Velmora2MainWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QScopedValueRollback>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

constexpr DWORD chosenAddress = 0x0A090801;
// The serve run prints only its own lines.
bool reporting = true;

class NetnsWindow final : public Velmora2MainWindow {
public:
    NetnsWindow() : Velmora2MainWindow(nullptr, QString(), kMainWindowFlags, nullptr) {}
    using MainPanel::autoIpAssignDlg;
    using MainPanel::pollAddressServerCounter;
};

// Whether any socket of this namespace is bound to UDP port 67.
bool dhcpPortBound()
{
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (const QByteArray& line : lines.mid(1)) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 1 && fields.at(1).endsWith(":0043"))
            return true;
    }
    return false;
}

// The service's start waits for its probe from the event loop: the port is
// bound (or freed) some time after the click.
void waitForPort(bool bound)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (dhcpPortBound() == bound)
            loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    check.start(20);
    loop.exec();
}

void report(const char* step, const AutoIpAssignDlg* dialog)
{
    if (!reporting)
        return;
    std::printf("%s %s %s port %s\n", step, dialog->dhcpServerEnable->isChecked() ? "ticked" : "unticked",
                qPrintable(dialog->textLabelStatus->text()), dhcpPortBound() ? "bound" : "free");
    std::fflush(stdout);
}

void pickChosenAdapter(AutoIpAssignDlg* dialog)
{
    for (int i = 0; i < dialog->nicList.count(); ++i) {
        if (dialog->nicList.ipAddress(i) == chosenAddress) {
            dialog->comboBoxNIC->setCurrentIndex(i);
            emit dialog->comboBoxNIC->activated(i);
        }
    }
}

// How the next Network Setup dialog is answered; it must close it.
std::function<void(AutoIpAssignDlg*)> answerDialog;

// The user's answer to a modal window: the dialog as the run says; the save
// question at exit with "No"; any other box closed.
void answerModal()
{
    // An answer may run the event loop while it waits.
    static bool answering = false;
    QWidget* modal = QApplication::activeModalWidget();
    if (answering || !modal || !modal->isVisible())
        return;
    const QScopedValueRollback<bool> busy(answering, true);
    if (auto* dialog = qobject_cast<AutoIpAssignDlg*>(modal)) {
        report("shown", dialog);
        answerDialog(dialog);
        return;
    }
    std::printf("box %s\n", qPrintable(modal->windowTitle()));
    std::fflush(stdout);
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box && box->button(QMessageBox::No))
        box->button(QMessageBox::No)->click();
    else
        modal->close();
}

// A click of the box's check where a user clicks it.
void clickSwitch(AutoIpAssignDlg* dialog)
{
    QTest::mouseClick(dialog->dhcpServerEnable, Qt::LeftButton, {}, QPoint(6, dialog->dhcpServerEnable->height() / 2));
}

int serve(NetnsWindow& window, AutoIpAssignDlg* dialog)
{
    std::printf("%s\n", dialog->isServerRunning() ? "running" : "stopped");
    std::fflush(stdout);
    waitForPort(true);
    QProcess client;
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&client, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    client.start(QStringLiteral("nsenter"),
                 {QStringLiteral("--net=") + qEnvironmentVariable("PEER"), QStringLiteral("--"),
                  qEnvironmentVariable("NETNS_PEER_PROGRAM"), QStringLiteral("client"), QStringLiteral("v1"),
                  QStringLiteral("66"), QStringLiteral("3000")});
    loop.exec();
    std::fputs(client.readAllStandardOutput().constData(), stdout);
    std::printf("counter %ld\n", long(window.pollAddressServerCounter()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString run = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("serve");
    if (FAILED(CoInitialize(nullptr)))
        return 1;
    reporting = run != QLatin1String("serve");
    answerDialog = [&run](AutoIpAssignDlg* dialog) {
        pickChosenAdapter(dialog);
        report("picked", dialog);
        if (run == QLatin1String("serve"))
            dialog->dhcpServerEnable->setChecked(true);
        if (run == QLatin1String("first")) {
            clickSwitch(dialog);
            waitForPort(true);
            report("ticked", dialog);
            clickSwitch(dialog);
            report("unticked", dialog);
        }
        dialog->buttonStart->click();
    };
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, &answerModal);
    answering.start(0);
    int result = 0;
    {
        NetnsWindow window;
        AutoIpAssignDlg* dialog = window.autoIpAssignDlg();
        if (!window.startedUp() || !dialog) {
            std::printf("no window\n");
            result = 1;
        } else if (run == QLatin1String("serve")) {
            answering.stop();
            result = serve(window, dialog);
        } else {
            window.show();
            report("started", dialog);
            // As a crash or a power cut ends it: only what was stored by
            // then is there at the next start.
            if (run == QLatin1String("first"))
                _exit(0);
            window.close();
            answering.stop();
        }
    }
    CoFreeUnusedLibraries();
    CoUninitialize();
    return result;
}
