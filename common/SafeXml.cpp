#include "SafeXml.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <type_traits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 wholeFileChunk = 64 * 1024;
constexpr qsizetype scanChunk = 64 * 1024;

void setXmlLimitError(const QString& text, qint64 atLine, qint64 atColumn, QString* message, int* line, int* column)
{
    if (message)
        *message = text;
    if (line)
        *line = int(atLine);
    if (column)
        *column = int(atColumn);
}

// Whether the text is too small in every count to pass any limit, which the
// streaming pass then need not show: most texts the suite reads (the
// descriptions and the settings) are, and the pass took half as long as
// building their DOM. With no "<!" there is no document type,
// so no entity of the text's own, and no reference decodes to more characters
// than it takes; every element, comment and processing instruction begins
// with a '<' and every attribute holds a '='. A NUL byte may be a text in
// UTF-16 or UTF-32, whose "<!" no byte search finds: that one is read.
template <class Text>
bool belowEveryLimit(const Text& text, const XmlLimits& limits)
{
    if (qint64(text.size()) > limits.text)
        return false;
    // A larger text stops the look where it shows it could pass one.
    const qint64 maxOpens = std::min<qint64>(limits.depth, limits.nodes);
    qint64 opens = 0;
    qint64 equals = 0;
    const auto* at = text.constData();
    const auto* const end = at + text.size();
    for (; at != end; ++at) {
        const auto c = *at;
        if (c == '<') {
            if ((at + 1 != end && at[1] == '!') || ++opens > maxOpens)
                return false;
        } else if (c == '=') {
            if (++equals > limits.attributes)
                return false;
        } else if (c == '\0') {
            return false;
        }
    }
    return true;
}

// The streaming pass stops at the first node past a limit, so even a hostile
// text costs no more than the limits' worth of reading. A text that is not
// well-formed passes here: the DOM parser then reports it as it always has.
template <class Text>
bool xmlWithinLimits(const Text& text, const XmlLimits& limits, const char* unit, QString* message, int* line,
                     int* column)
{
    if (qint64(text.size()) > limits.size) {
        setXmlLimitError(QStringLiteral("the text of %1 %3 is larger than the %2 %3 accepted")
                             .arg(text.size())
                             .arg(limits.size)
                             .arg(QLatin1String(unit)),
                         0, 0, message, line, column);
        return false;
    }
    if (belowEveryLimit(text, limits))
        return true;
    // Bytes reach the reader a chunk at a time: handed all of them at once,
    // it would keep a decoded copy of the whole text, twice its size.
    QXmlStreamReader reader;
    reader.setNamespaceProcessing(false);
    qsizetype fed = 0;
    const auto feed = [&] {
        if constexpr (std::is_same_v<Text, QByteArray>) {
            const qsizetype chunk = std::min(scanChunk, text.size() - fed);
            reader.addData(QByteArray(text.constData() + fed, chunk));
            fed += chunk;
        } else {
            reader.addData(text);
            fed = text.size();
        }
    };
    feed();
    int depth = 0;
    qint64 nodes = 0;
    qint64 attributes = 0;
    qint64 characters = 0;
    auto refuse = [&](const QString& why) {
        setXmlLimitError(why, reader.lineNumber(), reader.columnNumber(), message, line, column);
        return false;
    };
    auto countNode = [&] { return ++nodes <= limits.nodes; };
    const auto tooManyNodes = [&] {
        return refuse(QStringLiteral("the text holds more than %1 elements, comments and processing instructions")
                          .arg(limits.nodes));
    };
    const auto tooMuchText = [&] {
        return refuse(
            QStringLiteral("the text holds more than %1 characters of text and attribute values").arg(limits.text));
    };
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid && reader.error() == QXmlStreamReader::PrematureEndOfDocumentError
            && fed < text.size()) {
            feed();
            continue;
        }
        // The end, or a text that is not well-formed, which the DOM parser reports.
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
            return true;
        switch (token) {
        case QXmlStreamReader::StartElement: {
            if (++depth > limits.depth)
                return refuse(QStringLiteral("the elements nest deeper than %1 levels").arg(limits.depth));
            if (!countNode())
                return tooManyNodes();
            const QXmlStreamAttributes held = reader.attributes();
            attributes += held.size();
            if (attributes > limits.attributes)
                return refuse(QStringLiteral("the text holds more than %1 attributes").arg(limits.attributes));
            for (const QXmlStreamAttribute& attribute : held)
                characters += attribute.value().size();
            if (characters > limits.text)
                return tooMuchText();
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            if (!countNode())
                return tooManyNodes();
            characters += reader.text().size() + reader.processingInstructionTarget().size()
                          + reader.processingInstructionData().size();
            if (characters > limits.text)
                return tooMuchText();
            break;
        case QXmlStreamReader::Characters:
            if (!reader.isWhitespace())
                characters += reader.text().size();
            if (characters > limits.text)
                return tooMuchText();
            break;
        default:
            break;
        }
    }
}

} // namespace

bool setXmlContent(QDomDocument& document, const QByteArray& text, QString* message, int* line, int* column,
                   const XmlLimits& limits)
{
    if (!xmlWithinLimits(text, limits, "bytes", message, line, column))
        return false;
    // Through a device the parser decodes a chunk at a time; handed the
    // bytes, it would keep a decoded copy of the whole text beside the DOM
    // it builds, twice the text's size at the moment the DOM is largest.
    QBuffer device;
    device.setData(text);
    return device.open(QIODevice::ReadOnly) && document.setContent(&device, message, line, column);
}

bool setXmlContent(QDomDocument& document, const QString& text, QString* message, int* line, int* column,
                   const XmlLimits& limits)
{
    return xmlWithinLimits(text, limits, "characters", message, line, column)
           && document.setContent(text, message, line, column);
}

bool setXmlContentUpTo(QDomDocument& document, const QString& text, const QString& lastChild, QString* message,
                       int* line, int* column, const XmlLimits& limits)
{
    if (!xmlWithinLimits(text, limits, "characters", message, line, column))
        return false;
    // Where the head ends, and whether the whole text is well-formed; the
    // pass reads on to the end, as the DOM parser would.
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    QString root;
    qint64 end = -1;
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth == 1)
                root = reader.qualifiedName().toString();
            break;
        case QXmlStreamReader::EndElement:
            if (depth-- == 2 && end < 0 && reader.qualifiedName() == lastChild)
                end = reader.characterOffset();
            break;
        default:
            break;
        }
    }
    // The head closed by its root's end tag, where the pass found the child's
    // end just where the text shows it (an element closed by "/>" or by its
    // end tag); anything else is parsed whole.
    const bool closedThere = end > 0 && end <= text.size() && text.at(end - 1) == QLatin1Char('>')
                             && (QStringView(text).first(end).endsWith(QStringLiteral("</") + lastChild + u'>')
                                 || QStringView(text).first(end).endsWith(u"/>"));
    if (reader.hasError() || !closedThere)
        return document.setContent(text, message, line, column);
    return document.setContent(text.first(end) + QStringLiteral("</") + root + u'>', message, line, column);
}

WholeFileRead readWholeFile(const QString& path, QByteArray& bytes, QString* error, qint64 maxSize)
{
    auto fail = [error](WholeFileRead result, const QString& why) {
        if (error)
            *error = why;
        return result;
    };
    if (path.isEmpty())
        return fail(WholeFileRead::Unopened, QStringLiteral("no file named"));
    // Opened without waiting, then looked at: a FIFO put where a file is
    // expected must not hang the open, and nothing can swap the file for
    // another between the look and the read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(WholeFileRead::Unopened, QString::fromLocal8Bit(std::strerror(errno)));
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return fail(WholeFileRead::ReadFailed, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(info.st_mode))
        return fail(WholeFileRead::NotAFile, QStringLiteral("it is not a regular file"));
    const auto tooLarge = [&](qint64 size) {
        return fail(WholeFileRead::TooLarge,
                    QStringLiteral("%1 bytes are more than the %2 accepted").arg(size).arg(maxSize));
    };
    if (qint64(info.st_size) > maxSize)
        return tooLarge(qint64(info.st_size));
    // Read into one buffer of the file's size and a byte more, which shows
    // the end without a buffer for each read (a buffer of 64 KiB taken and
    // given back per file read made the allocator merge its free blocks every
    // time). A file that grows while it is read, or whose size says nothing
    // (the kernel's own files), gets more room a chunk at a time up to the cap.
    QByteArray read(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        if (done == read.size()) {
            if (done > maxSize)
                return tooLarge(done);
            read.resize(qsizetype(std::min<qint64>(maxSize + 1, done + wholeFileChunk)));
        }
        const ssize_t n = ::read(fd, read.data() + done, size_t(read.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(WholeFileRead::ReadFailed, QString::fromLocal8Bit(std::strerror(errno)));
        if (n == 0)
            break;
        done += n;
    }
    if (done > maxSize)
        return tooLarge(done);
    read.truncate(done);
    bytes = read;
    return WholeFileRead::Done;
}

bool readXmlFile(const QString& path, QDomDocument& document, QString* error, int* line, const XmlLimits& limits)
{
    QByteArray bytes;
    QString why;
    const WholeFileRead read = readWholeFile(path, bytes, &why, limits.size);
    if (read == WholeFileRead::Done)
        return setXmlContent(document, bytes, error, line, nullptr, limits);
    if (error)
        *error = read == WholeFileRead::Unopened ? QString() : why;
    return false;
}
