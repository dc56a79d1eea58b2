/*
 * Turns scrambled files back into text or a DOM. Bytes from readWholeFile pass through
 * unscrambleText, then setXmlContent under its default limits; the first failing step returns
 * false. No state is kept between calls.
 */
#include "ScrambledFile.h"

#include "CommonLog.h"
#include "GuidPath.h"
#include "SafeXml.h"
#include "ScopedBuffer.h"

#include <QDomDocument>

bool unscrambleText(const void* container, DWORD length, QString& text)
{
    ScopedBuffer plain;
    BYTE* bytes = nullptr;
    // Goes in as the container's length and comes back as the payload's, four bytes less.
    DWORD size = length;
    if (!plain.unscramble(container, &size, &bytes, -1))
        return false;
    // fromUtf8 copies, so the text outlives the buffer that plain frees on return.
    text = QString::fromUtf8(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    return true;
}

bool readScrambledFileText(const QString& path, QString& text)
{
    // Projects and libraries are a few megabytes at most; anything larger is
    // not one of ours and is refused before it is read into memory.
    QByteArray bytes;
    QString error;
    switch (readWholeFile(path, bytes, &error)) {
    case WholeFileRead::Done:
        break;
    case WholeFileRead::Unopened:
    case WholeFileRead::ReadFailed:
        return false;
    default:
        qCWarning(lcCommon) << "Refused" << path << ":" << error;
        return false;
    }
    // The default 64 MiB cap keeps the size within a DWORD.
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
    if (!setXmlContent(document, text))
        return false;
    root = document.documentElement();
    // With another root tag the result is false, yet document and root are already filled.
    return root.tagName() == QLatin1String("FileInfo");
}

QString projectFilePath(const QString& folder)
{
    QString name = lastPathPart(folder);
    if (name.isEmpty())
        name = QStringLiteral("qvd");
    return folder + QLatin1Char('/') + name + QStringLiteral(".tnp");
}
