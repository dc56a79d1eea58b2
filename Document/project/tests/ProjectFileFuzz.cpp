// libFuzzer target: random bytes through the project file's reader. The first
// byte chooses the form: odd, the rest is the text inside a container made
// here; even, the rest is the file's bytes as they are.
#include "ProjectFile.h"

#include "ScopedBuffer.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    (void)silenced;
    if (size == 0)
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] & 1) {
        ScopedBuffer buffer;
        BYTE* container = nullptr;
        DWORD length = 0;
        if (!buffer.scramble(bytes.constData(), DWORD(bytes.size()), &container, &length))
            return 0;
        bytes = QByteArray(reinterpret_cast<const char*>(container), qsizetype(length));
    }
    QDomDocument document;
    QString error;
    QString version;
    if (!ProjectFile::parse(bytes, document, error)
        || !ProjectFile::checkFrame(document.documentElement(), version, error))
        return 0;
    // What each component would be handed.
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (ProjectFile::sectionOf(e.tagName()) != ProjectFile::Section::Other)
            (void)ProjectFile::sectionBytes(e);
    }
    return 0;
}
