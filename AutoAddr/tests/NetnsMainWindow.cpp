// The main program's window with the servers of the registry (the shipped
// address server among them), started in the server's namespace of
// AutoAddrNetnsTest.cpp with nothing stored: the Network Setup dialog it shows
// at start is answered as a user would, picking the adapter 10.9.8.1 with
// "Enable" checked and closing. Then a scripted client asks for an address
// in the peer's namespace (the file $PEER names) and the window reads the
// server's counter. Prints "running" or "stopped", the client's lines and
// "counter <n>".
#include "AutoIpAssignDlg.h"
#include "ComRuntime.h"
#include "MainPanel.h"
#include "Velmora2MainWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <cstdio>

namespace {

constexpr DWORD chosenAddress = 0x0A090801;

class NetnsWindow final : public Velmora2MainWindow {
public:
    NetnsWindow() : Velmora2MainWindow(nullptr, QString(), kMainWindowFlags, nullptr) {}
    using MainPanel::autoIpAssignDlg;
    using MainPanel::pollAddressServerCounter;
};

// The user's answer to the dialog at start; every other box is closed.
void answerModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    auto* dialog = qobject_cast<AutoIpAssignDlg*>(modal);
    if (!dialog) {
        std::printf("box %s\n", qPrintable(modal->windowTitle()));
        modal->close();
        return;
    }
    for (int i = 0; i < dialog->nicList.count(); ++i) {
        if (dialog->nicList.ipAddress(i) == chosenAddress) {
            dialog->comboBoxNIC->setCurrentIndex(i);
            emit dialog->comboBoxNIC->activated(i);
        }
    }
    dialog->dhcpServerEnable->setChecked(true);
    dialog->buttonStart->click();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (FAILED(CoInitialize(nullptr)))
        return 1;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, &answerModal);
    answering.start(0);
    int result = 0;
    {
        NetnsWindow window;
        answering.stop();
        AutoIpAssignDlg* dialog = window.autoIpAssignDlg();
        if (!window.startedUp() || !dialog) {
            std::printf("no window\n");
            result = 1;
        } else {
            std::printf("%s\n", dialog->isServerRunning() ? "running" : "stopped");
            std::fflush(stdout);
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
        }
    }
    CoFreeUnusedLibraries();
    CoUninitialize();
    return result;
}
