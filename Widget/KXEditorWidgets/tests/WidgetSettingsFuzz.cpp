// libFuzzer target: random bytes as the widgets' settings file of a folder,
// read by a fresh store each time, as the first widget of a window reads it.
#include "WidgetSettingStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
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
    static char name[] = "widget_settings_fuzzer";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    folder = std::make_unique<QTemporaryDir>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QFile file(folder->filePath(QStringLiteral("file.xml")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    QObject client;
    WidgetSettingStore* store = WidgetSettingStore::instance();
    store->registerClient(&client);
    static_cast<void>(store->setFolder(folder->path()));
    static_cast<void>(store->value(QStringLiteral("KXEMeterTypeMenu"), QStringLiteral("g/1")));
    // The last client gone, the store is deleted and writes the file again.
    WidgetSettingStore::unregisterClient(&client);
    return 0;
}
