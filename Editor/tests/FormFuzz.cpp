// libFuzzer target: random bytes as an editor form and as a selection on the
// clipboard, which any program may fill: through the form loader, the
// clipboard's paste and the widget count estimate, offscreen.
#include "FormTestHost.h"
#include "FormWidgetCount.h"
#include "UiWriter.h"
#include "WidgetFactory.h"

#include <QApplication>
#include <QBuffer>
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "editor_form_fuzzer";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    folder = std::make_unique<QTemporaryDir>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        FormTestHost host;
        delete CWidgetFactory::loadDevice(&host, &buffer, nullptr, nullptr, nullptr);
    }
    {
        QWidget form;
        FormTestHost host;
        host.form = &form;
        UiWriter(&host).paste(QString::fromUtf8(bytes), &form);
    }
    const QString path = folder->filePath(QStringLiteral("form.ui"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
        file.close();
        static_cast<void>(readWidgetNum(path));
    }
    return 0;
}
