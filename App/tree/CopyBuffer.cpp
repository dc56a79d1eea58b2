/*
 * Checks the path texts that come back from the copy buffer, and reads and writes its XML and data
 * files. Reads pass through readBufferFile(), which caps the size, and writes through writeFile(),
 * so both limits hold for copies and data files alike. Data files are scrambled on disk:
 * writeDataFile() scrambles a record's bytes and readDataFile() turns them back into memory the
 * caller owns. No state is kept between calls.
 */
#include "CopyBuffer.h"

#include "ComRuntime.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXRecords.h"
#include "SafeXml.h"
#include "ScopedBuffer.h"
#include "TreeLog.h"

#include <QFileInfo>
#include <QXmlStreamWriter>

#include <cstring>

namespace copybuffer {

namespace {

// Memory data files of the largest memories stay far below this; a larger
// file in the buffer is not one of ours.
constexpr qint64 maxDataFileSize = qint64(64) * 1024 * 1024;

// A file that cannot be opened fails without a log line; other failures, such as a file over the
// size limit, are logged with the reader's message.
bool readBufferFile(const QString& path, QByteArray& bytes)
{
    QString error;
    const WholeFileRead read = readWholeFile(path, bytes, &error, maxDataFileSize);
    if (read == WholeFileRead::Done)
        return true;
    if (read != WholeFileRead::Unopened)
        qCWarning(lcTree) << "copy buffer file" << path << "not read:" << error;
    return false;
}

} // namespace

bool isDecimalNumber(const QString& text)
{
    // Splitting "3//1" or "3/" gives an empty part, so this line is what refuses doubled, leading
    // and trailing slashes in the path checks below.
    if (text.isEmpty())
        return false;
    // toUInt() alone would accept a plus sign or surrounding blanks.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    // 4294967295 passes; 4294967296 is all digits too, but overflows and leaves `fits` false.
    bool fits = false;
    text.toUInt(&fits);
    return fits;
}

bool isMemoryPath(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (!isDecimalNumber(part))
            return false;
    }
    return true;
}

bool isComponentPath(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    return isDecimalNumber(parts.at(0)) && isDecimalNumber(parts.at(1))
           && (parts.size() == 2 || isPlainFileName(parts.at(2)));
}

bool isSceneItemText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    return parts.size() == 2 && isDecimalNumber(parts.at(0)) && isPlainFileName(parts.at(1));
}

QByteArray serialise(const QString& docType, const std::function<void(QXmlStreamWriter&)>& body)
{
    QByteArray elements;
    QXmlStreamWriter writer(&elements);
    // The writer starts each element on a new line, the first one too: that
    // line break follows the DOCTYPE line.
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(1);
    body(writer);
    // Also closes elements that `body` left open.
    writer.writeEndDocument();
    return "<!DOCTYPE " + docType.toUtf8() + ">" + elements;
}

bool readXml(const QString& path, QDomDocument& document)
{
    QByteArray text;
    if (!readBufferFile(path, text))
        return false;
    QString message;
    if (!setXmlContent(document, text, &message)) {
        qCWarning(lcTree) << "copy buffer file" << path << "does not parse:" << message;
        return false;
    }
    return true;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    return replaceFileContent(path, bytes);
}

bool copyFile(const QString& source, const QString& destination, SourceFile need)
{
    // Only a missing file counts as optional: one that exists but cannot be read fails the copy in
    // either mode.
    if (!QFileInfo::exists(source)) {
        if (need == SourceFile::Required) {
            qCWarning(lcTree) << "copy source" << source << "is missing";
            return false;
        }
        qCInfo(lcTree) << "copy source" << source << "is missing and left out";
        return true;
    }
    QByteArray bytes;
    return readBufferFile(source, bytes) && writeFile(destination, bytes);
}

bool writeDataFile(const QString& path, const tagKXPRESET& record)
{
    ScopedBuffer scrambled;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    if (!scrambled.scramble(record.data, record.size, &bytes, &length))
        return false;
    return writeFile(path, QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length)));
}

bool readDataFile(const QString& path, tagKXPRESET& out)
{
    QByteArray container;
    if (!readBufferFile(path, container))
        return false;
    ScopedBuffer plain;
    // In: the size of the scrambled file. Out: the number of plain bytes.
    DWORD length = DWORD(container.size());
    BYTE* bytes = nullptr;
    if (!plain.unscramble(container.constData(), &length, &bytes))
        return false;
    // At least one byte is allocated, so `out.data` is non-null on success even when the size is
    // 0.
    auto* copy = static_cast<BYTE*>(CoTaskMemAlloc(length ? length : 1));
    if (!copy)
        return false;
    std::memcpy(copy, bytes, length);
    // `out` is filled only after the last step that can fail.
    out.size = length;
    out.data = copy;
    out.flag = 0;
    return true;
}

} // namespace copybuffer
