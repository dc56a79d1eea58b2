#include "ScrambledFile.h"

#include "CommonLog.h"
#include "GuidPath.h"
#include "ScopedBuffer.h"

#include <QDomDocument>
#include <QFile>

namespace {

// Projects and libraries are a few megabytes at most; anything this large is
// not one of ours and is refused before it is read into memory.
constexpr qint64 maxScrambledFileSize = qint64(256) * 1024 * 1024;

} // namespace

bool unscrambleText(const void* container, DWORD length, QString& text)
{
    ScopedBuffer plain;
    BYTE* bytes = nullptr;
    DWORD size = length;
    if (!plain.unscramble(container, &size, &bytes, -1))
        return false;
    text = QString::fromUtf8(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    return true;
}

bool readScrambledFileText(const QString& path, QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() > maxScrambledFileSize) {
        qCWarning(lcCommon) << "Refused" << path << "of" << file.size() << "bytes: too large for a scrambled file";
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    if (!unscrambleText(bytes.constData(), static_cast<DWORD>(bytes.size()), text)) {
        qCWarning(lcCommon) << "Refused" << path << ": not a scrambled file";
        return false;
    }
    return true;
}

bool readScrambledXml(const QString& path, QDomDocument& document, QDomElement& root)
{
    QString text;
    if (!readScrambledFileText(path, text))
        return false;
    if (!document.setContent(text))
        return false;
    root = document.documentElement();
    return root.tagName() == QLatin1String("FileInfo");
}

QString projectFilePath(const QString& folder)
{
    QString name = lastPathPart(folder);
    if (name.isEmpty())
        name = QStringLiteral("qvd");
    return folder + QLatin1Char('/') + name + QStringLiteral(".tnp");
}
