// devsim: plays devices on this machine for the suite to find and control.
//
//   devsim [--count N] [--first-address A] [--port P] [--model NAME]... [--netns]
//          [--no-current-state] [--restart-lag MS]
//
// Device n answers at the n-th address from A (127.0.0.10 by default) on port
// P (12302; 0 takes a free port). When all sockets are bound it prints
// "ready <port>" and runs until its standard input ends; it then prints every
// deviation it found in what the suite sent and exits with 1 when there was
// any. Each line of the standard input may script a message that a device
// raises unasked, a value it changes itself, an alert a unit raises or a
// meter held at a value (see SimScript.h), or ask what a
// device holds:
//
//   values <device>
//
// prints one line "value <address> <value type> <value>" (hexadecimal bytes)
// for every parameter the device holds, then "values end";
// ask which files a device holds:
//
//   files <device>
//
// prints one line "file <size> <path>" (size in bytes, the device's path) for
// each, then "files end"; ask for the bytes of a file the device holds:
//
//   file <device> <path>
//
// prints "file <bytes>" in hexadecimal, "file -" when it holds no such file;
// or ask which firmware a device runs and how often it restarted:
//
//   firmware <device>
//
// prints one line "firmware <version> <restarts>";
// or ask what it found wrong so far:
//
//   deviations
//
// prints one line "deviation <text>" for each, then "deviations end". A line
// that is none of these is reported and skipped.
//
// Without --model every device is a numbered stand-in. With it, every device
// is of that model as the Devices folder of the application folder describes
// it (TARNEL_APPDIR, else the folder of this program, where the build writes
// the shipped models): its name, firmware version and cards, and the preset
// scenes a new device of the model holds. Given more than once, device n
// plays the n-th model named and the devices after the last one named play
// that one, so that one run can play devices of several series.
//
// With --restart-lag a device answers the reboot command, as the real ones
// do, and restarts MS milliseconds later (theirs take 50 to 1000), dropping
// its connections then; without it, it restarts at once without an answer.
//
// With --netns the devices sit on a network of their own, behind the network
// adapter "tarnelsim" (169.254.100.1/16) that appears on this machine while
// the program runs (SimNetwork.h), from 169.254.100.10 on unless A says
// otherwise: the suite finds them through that adapter, as it finds devices on
// a real network. It needs root.

#include "DeviceSimulator.h"
#include "SimDevice.h"
#include "SimModel.h"
#include "SimNetwork.h"
#include "SimScript.h"

#include <ComRuntime.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

void printValues(DeviceSimulator& simulator, const QString& deviceText, int devices)
{
    bool ok = false;
    const int device = deviceText.toInt(&ok);
    if (ok && device >= 0 && device < devices) {
        QMap<QByteArray, QPair<quint16, QByteArray>> values;
        // A copy of its own, made under the simulator's lock: a shared copy
        // would leave the device thread, once this one is gone, to change in
        // place the nodes read here, after a look at the share count that
        // orders nothing between the two threads.
        simulator.editDevice(device, [&](SimDevice& d) {
            values = d.heldValues();
            values.detach();
        });
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            std::printf("value %s %04x %s\n", it.key().toHex().constData(), unsigned(it.value().first),
                        it.value().second.toHex().constData());
    } else {
        std::fprintf(stderr, "devsim: values line skipped: no such device\n");
    }
    std::printf("values end\n");
    std::fflush(stdout);
}

void printFiles(DeviceSimulator& simulator, const QString& deviceText, int devices)
{
    bool ok = false;
    const int device = deviceText.toInt(&ok);
    if (ok && device >= 0 && device < devices) {
        simulator.editDevice(device, [](SimDevice& d) {
            for (const QString& path : d.filePaths())
                std::printf("file %lld %s\n", static_cast<long long>(d.file(path).size()), qPrintable(path));
        });
    } else {
        std::fprintf(stderr, "devsim: files line skipped: no such device\n");
    }
    std::printf("files end\n");
    std::fflush(stdout);
}

void printFile(DeviceSimulator& simulator, const QString& arguments, int devices)
{
    const qsizetype space = arguments.indexOf(QLatin1Char(' '));
    bool ok = false;
    const int device = arguments.left(space).toInt(&ok);
    QByteArray bytes;
    if (ok && space > 0 && device >= 0 && device < devices)
        bytes = simulator.file(device, arguments.mid(space + 1).trimmed());
    else
        std::fprintf(stderr, "devsim: file line skipped: no such device\n");
    std::printf("file %s\n", bytes.isEmpty() ? "-" : bytes.toHex().constData());
    std::fflush(stdout);
}

void printFirmware(DeviceSimulator& simulator, const QString& deviceText, int devices)
{
    bool ok = false;
    const int device = deviceText.toInt(&ok);
    QString version;
    int restarts = 0;
    if (ok && device >= 0 && device < devices) {
        simulator.editDevice(device, [&](SimDevice& d) {
            version = d.firmwareVersion();
            restarts = d.reboots();
        });
    } else {
        std::fprintf(stderr, "devsim: firmware line skipped: no such device\n");
    }
    std::printf("firmware %s %d\n", qPrintable(version.isEmpty() ? QStringLiteral("-") : version), restarts);
    std::fflush(stdout);
}

void printDeviations(const DeviceSimulator& simulator)
{
    const QStringList deviations = simulator.deviations();
    for (const QString& text : deviations)
        std::printf("deviation %s\n", qPrintable(text));
    std::printf("deviations end\n");
    std::fflush(stdout);
}

void changeValue(DeviceSimulator& simulator, const QString& line, int devices)
{
    SimScriptChange change;
    QString error;
    if (parseSimChangeLine(line, change, error) && change.device >= devices)
        error = QStringLiteral("no such device");
    if (error.isEmpty())
        (void)simulator.changeAtDevice(change.device, change.address, change.typeWord, change.value, error);
    if (!error.isEmpty())
        std::fprintf(stderr, "devsim: change line skipped: %s\n", qPrintable(error));
}

void raiseAlert(DeviceSimulator& simulator, const QString& line, int devices)
{
    SimScriptAlert alert;
    QString error;
    if (parseSimAlertLine(line, alert, error) && alert.device >= devices)
        error = QStringLiteral("no such device");
    if (error.isEmpty() && !simulator.raiseAlert(alert.device, alert.alert, error))
        error = QStringLiteral("nothing raised: ") + error;
    if (!error.isEmpty())
        std::fprintf(stderr, "devsim: alert line skipped: %s\n", qPrintable(error));
}

void setMeter(DeviceSimulator& simulator, const QString& line, int devices)
{
    SimScriptMeter meter;
    QString error;
    if (parseSimMeterLine(line, meter, error) && meter.device >= devices)
        error = QStringLiteral("no such device");
    if (error.isEmpty()) {
        (void)(meter.hold
                   ? simulator.holdMeter(meter.device, meter.memory, meter.block, meter.meter, meter.value, error)
                   : simulator.releaseMeter(meter.device, meter.memory, meter.block, meter.meter, error));
    }
    if (!error.isEmpty())
        std::fprintf(stderr, "devsim: meter line skipped: %s\n", qPrintable(error));
}

bool isLinkLocal(quint32 address)
{
    return (address & SimNetwork::kNetmask) == SimNetwork::kNetwork;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Started by hand beside ./run, the simulator asks the databases its
    // build registered, as ./run has the program do; an installed one, or
    // one given TARNEL_REGISTRY, the registry the suite's programs use.
    if (qEnvironmentVariableIsEmpty("TARNEL_REGISTRY")) {
        const QString built =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../registry.json"));
        if (QFileInfo::exists(built))
            qputenv("TARNEL_REGISTRY", QFile::encodeName(built));
    }
    // The memory engine and the databases build a new device's current state.
    CoInitialize(nullptr);
    QCoreApplication::setApplicationName(QStringLiteral("devsim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated devices for the suite."));
    parser.addHelpOption();
    const QCommandLineOption count(QStringLiteral("count"), QStringLiteral("Number of devices."), QStringLiteral("N"),
                                   QStringLiteral("1"));
    const QCommandLineOption first(QStringLiteral("first-address"),
                                   QStringLiteral("Address of the first device (127.0.0.10; 169.254.100.10 with "
                                                  "--netns)."),
                                   QStringLiteral("A"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Device port (0: a free one)."),
                                  QStringLiteral("P"), QStringLiteral("12302"));
    const QCommandLineOption model(QStringLiteral("model"), QStringLiteral("Model to play, from the Devices folder."),
                                   QStringLiteral("NAME"));
    const QCommandLineOption netns(QStringLiteral("netns"),
                                   QStringLiteral("Play the devices on a network of their own, behind the adapter "
                                                  "tarnelsim (needs root)."));
    // A device that lost its current state, to see what the suite makes of it.
    const QCommandLineOption noCurrentState(QStringLiteral("no-current-state"),
                                            QStringLiteral("The devices hold no current-state files."));
    const QCommandLineOption restartLag(QStringLiteral("restart-lag"),
                                        QStringLiteral("Answer the reboot command and restart MS milliseconds later "
                                                       "(0 to 60000; without it: at once, unanswered)."),
                                        QStringLiteral("MS"));
    parser.addOptions({count, first, port, model, netns, noCurrentState, restartLag});
    parser.process(app);

    const bool ownNetwork = parser.isSet(netns);
    bool countOk = false;
    bool portOk = false;
    const int devices = parser.value(count).toInt(&countOk);
    const uint portNumber = parser.value(port).toUInt(&portOk);
    QHostAddress firstAddress(ownNetwork ? SimNetwork::kFirstDevice : 0x7F00000Au);
    const bool addressOk = !parser.isSet(first) || firstAddress.setAddress(parser.value(first));
    bool lagOk = true;
    const int lagMs = parser.isSet(restartLag) ? parser.value(restartLag).toInt(&lagOk) : -1;
    if (!countOk || devices < 1 || devices > 250 || !portOk || portNumber > 0xFFFF || !addressOk || !lagOk
        || (parser.isSet(restartLag) && (lagMs < 0 || lagMs > 60000))
        || firstAddress.protocol() != QAbstractSocket::IPv4Protocol) {
        std::fprintf(stderr, "devsim: bad arguments\n");
        return 2;
    }
    QList<quint32> addresses;
    for (int n = 0; n < devices; ++n)
        addresses << firstAddress.toIPv4Address() + quint32(n);
    if (ownNetwork
        && (!isLinkLocal(addresses.first()) || !isLinkLocal(addresses.last())
            || addresses.contains(SimNetwork::kPcAddress))) {
        std::fprintf(stderr, "devsim: with --netns the devices' addresses lie in 169.254.0.0/16, beside %s\n",
                     qPrintable(QHostAddress(SimNetwork::kPcAddress).toString()));
        return 2;
    }

    QList<SimModel> played;
    QString error;
    for (const QString& name : parser.values(model)) {
        played.append(SimModel());
        if (!SimModel::load(name, played.last(), error)
            || (!parser.isSet(noCurrentState) && !played.last().loadCurrentState(error))) {
            std::fprintf(stderr, "devsim: %s\n", qPrintable(error));
            return 2;
        }
    }
    const auto modelOf = [&played](int n) -> const SimModel& { return played.at(std::min(n, int(played.size()) - 1)); };

    // Before any socket: they belong to the namespace they are made in.
    SimNetwork network;
    if (ownNetwork && !network.create(addresses, error)) {
        std::fprintf(stderr, "devsim: cannot make the devices' network: %s\n", qPrintable(error));
        return 2;
    }

    DeviceSimulator simulator;
    for (int n = 0; n < devices; ++n) {
        SimDeviceProfile profile =
            played.isEmpty() ? SimDeviceProfile::numbered(n, addresses.at(n)) : modelOf(n).profile(n, addresses.at(n));
        if (ownNetwork)
            profile.netmask = SimNetwork::kNetmask;
        const int index = simulator.addDevice(profile);
        if (lagMs >= 0)
            simulator.setRestartLag(index, lagMs);
    }
    if (!played.isEmpty()) {
        for (int n = 0; n < devices; ++n)
            modelOf(n).makeNew(simulator, n);
    }
    if (!simulator.start(quint16(portNumber))) {
        std::fprintf(stderr, "devsim: cannot bind the device sockets\n");
        return 2;
    }
    if (ownNetwork)
        std::fprintf(stderr, "devsim: %d device(s) from %s behind the network adapter %s (%s/16)\n", devices,
                     qPrintable(QHostAddress(addresses.first()).toString()), SimNetwork::kAdapter,
                     qPrintable(QHostAddress(SimNetwork::kPcAddress).toString()));
    std::printf("ready %u\n", unsigned(simulator.port()));
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
        const QString text = QString::fromStdString(line).trimmed();
        if (text.isEmpty())
            continue;
        if (text.startsWith(QLatin1String("values "))) {
            printValues(simulator, text.mid(7).trimmed(), devices);
            continue;
        }
        if (text.startsWith(QLatin1String("files "))) {
            printFiles(simulator, text.mid(6).trimmed(), devices);
            continue;
        }
        if (text.startsWith(QLatin1String("firmware "))) {
            printFirmware(simulator, text.mid(9).trimmed(), devices);
            continue;
        }
        if (text.startsWith(QLatin1String("change "))) {
            changeValue(simulator, text, devices);
            continue;
        }
        if (text.startsWith(QLatin1String("file "))) {
            printFile(simulator, text.mid(5).trimmed(), devices);
            continue;
        }
        if (text.startsWith(QLatin1String("meter "))) {
            setMeter(simulator, text, devices);
            continue;
        }
        if (text.startsWith(QLatin1String("alert "))) {
            raiseAlert(simulator, text, devices);
            continue;
        }
        if (text == QLatin1String("deviations")) {
            printDeviations(simulator);
            continue;
        }
        SimScriptMessage message;
        QString scriptError;
        if (!parseSimScriptLine(text, message, scriptError) || message.device >= devices) {
            std::fprintf(stderr, "devsim: script line skipped: %s\n",
                         qPrintable(scriptError.isEmpty() ? QStringLiteral("no such device") : scriptError));
            continue;
        }
        simulator.sendMessage(message.device, message.command, message.commandClass, message.subClass,
                              {message.parameters});
    }
    simulator.stop();
    network.remove();

    const QStringList deviations = simulator.deviations();
    for (const QString& text : deviations)
        std::fprintf(stderr, "deviation: %s\n", qPrintable(text));
    std::fprintf(stderr, "devsim: %lld deviations\n", static_cast<long long>(deviations.size()));
    return deviations.isEmpty() ? 0 : 1;
}
