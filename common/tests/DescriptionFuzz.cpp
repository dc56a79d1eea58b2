// libFuzzer target: random bytes as the description files the suite reads
// from its "Devices" folder, through every reader of a device, UI and version
// description, the way the document and the Translator ask them.
#include "DevDesc.h"
#include "FolderFunctions.h"
#include "RecordRoutines.h"
#include "UIDesc.h"
#include "VersionDesc.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Every parameter costs up to the record budget to build; a few per input are
// enough to reach every path of the record reader.
constexpr int prmsPerInput = 8;

std::unique_ptr<QTemporaryDir> appDir;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void readDevice(const DevDesc& desc)
{
    QString text;
    QString other;
    QString third;
    QStringList list;
    unsigned int a = 0;
    unsigned int b = 0;
    desc.deviceKey(text);
    desc.devAttribute(QStringLiteral("model"), text);
    desc.getMasters(list);
    desc.getSlaves(list);
    desc.getMasterSelectsId(text);
    desc.getEventMax(a, b);
    desc.getGpiPorts(a, b);
    desc.getAlertMemIds(list);
    desc.findSetupAmpCpt(text, other);
    desc.getAmpSetupChLabel(text, other, third);
    MyMemToAttrs mems;
    desc.getMemAttrs(mems);
    MySlotToAttrs slotAttrs;
    desc.getSlotAttrs(slotAttrs);
    MyScnToAttrs scenes;
    desc.getScnAttrs(a, text, scenes);
    MyCopyToAttrs copies;
    desc.getCopyCptAttrs(copies);
    for (const bool byOrdinal : {false, true}) {
        QMap<QString, MyCptToAttrs*> cpts;
        desc.getMemCptAttrs(cpts, byOrdinal);
        qDeleteAll(cpts);
    }
    QMap<QString, MyElmToStore*> stores;
    desc.getElmStores(stores);
    qDeleteAll(stores);

    const QDomNodeList prms = desc.elementsByTagName(QStringLiteral("Prm"));
    for (int i = 0; i < prms.count() && i < prmsPerInput; ++i) {
        const QString id = prms.at(i).toElement().attribute(QStringLiteral("id"));
        unsigned int mem = 0;
        desc.getPrmAddress(id, mem, text);
        bool amp = false;
        tagKXPRMS records{0, nullptr};
        desc.getPrmRecords(id, amp, mem, records);
        freePrmRecords(&records);
    }
}

void readUi(const QString& path)
{
    UIDesc ui;
    QMap<QString, QString> entries;
    ui.load(path, entries);
    QString address;
    UIDesc().findAddress(path, entries.isEmpty() ? QStringLiteral("x") : entries.lastKey(), address);
}

// A version description is read for the model its own "type" names, so that
// inputs grown from the seeds reach the version lists.
void readVersions(const QByteArray& bytes)
{
    static const QRegularExpression typeAttribute(QStringLiteral("type=\"([^\"]*)\""));
    const QString text = QString::fromUtf8(bytes);
    const QString model = typeAttribute.match(text).captured(1);
    if (!isPlainFileName(model))
        return;
    const QString path = deviceFilePath(model + QStringLiteral("_VerDesc"));
    writeFile(path, bytes);
    VersionDesc versions;
    [[maybe_unused]] const bool plain = versions.isSupported(model, QStringLiteral("V1.0"));
    [[maybe_unused]] const bool fuzzed = versions.isSupported(model, text.left(8));
    QFile::remove(path);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The application object is never destroyed: libFuzzer ends the process
    // with exit(), and destroying it from an exit handler crashes inside Qt.
    static int argc = 1;
    static char name[] = "common_desc_fuzzer";
    static char* argv[] = {name, nullptr};
    auto* application = new QCoreApplication(argc, argv);
    application->setProperty("version", QStringLiteral("V2.1"));
    appDir = std::make_unique<QTemporaryDir>();
    QDir(appDir->path()).mkpath(QStringLiteral("Devices"));
    qputenv("TARNEL_APPDIR", QFile::encodeName(appDir->path()));
    // Broken descriptions are warned about; millions of warnings only slow the run.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = deviceFilePath(QStringLiteral("Fuzzed"));
    writeFile(path, bytes);

    DevDesc desc;
    desc.load(path);
    readDevice(desc);
    uiDescPath(QStringLiteral("Fuzzed"));
    readUi(path);
    readVersions(bytes);
    return 0;
}
