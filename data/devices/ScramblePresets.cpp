// Turns the preset scene files the device generator wrote as plain memory
// buffers into the scrambled form in which the document reads scene files.
//
//     scramblepresets <list file>
//
// The list names one file per line; each is scrambled in place. Any failure
// ends the run with exit code 1, so that the build stops on it.

#include "ScopedBuffer.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

bool scrambleInPlace(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray plain = file.readAll();
    file.close();
    ScopedBuffer buffer;
    BYTE* scrambled = nullptr;
    DWORD length = 0;
    if (!buffer.scramble(plain.constData(), DWORD(plain.size()), &scrambled, &length))
        return false;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(reinterpret_cast<const char*>(scrambled), qint64(length)) == qint64(length);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: scramblepresets <list file>\n");
        return 1;
    }
    QFile list(QString::fromLocal8Bit(argv[1]));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "scramblepresets: cannot read %s\n", argv[1]);
        return 1;
    }
    QTextStream lines(&list);
    while (!lines.atEnd()) {
        const QString path = lines.readLine();
        if (path.isEmpty())
            continue;
        if (!scrambleInPlace(path)) {
            std::fprintf(stderr, "scramblepresets: cannot scramble %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
