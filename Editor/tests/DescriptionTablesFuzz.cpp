// libFuzzer target: random bytes as the "uitype" table files of the Devices
// folder and as a device description, through the editor's own readers of
// them: the parameter type tables and a channel's label.
#include "UiTypeTables.h"
#include "WidgetMng.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "editor_description_fuzzer";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    folder = std::make_unique<QTemporaryDir>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = folder->filePath(QStringLiteral("uitype1"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    UiTypeTables tables;
    tables.loadUiTypeFile(path, 1);
    QString address, channel;
    static_cast<void>(tables.lookupPrmType(1, QStringLiteral("gain"), address, channel));
    for (int ch = 1; ch <= 3; ++ch)
        static_cast<void>(CWidgetMng::channelLabelOf(path, ch));
    return 0;
}
