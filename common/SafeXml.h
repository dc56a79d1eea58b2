#pragma once
// The one way the suite reads XML into a DOM document and reads a file whole.
// Project files, descriptions, "Setting.xml" and the sections and payloads
// inside them may come from anyone: before a DOM is built, a streaming pass
// refuses text that nests deeper or is larger than any file the suite writes.
// The DOM parser takes time that grows with the square of the depth, and the
// DOM's own copy and write functions recurse once per level, so a few
// thousand levels overflow the stack.
//
// Stateless; any thread.

#include <QByteArray>
#include <QDomDocument>
#include <QString>

// The suite's own files nest a dozen levels or so (a project file's groups add
// one level per nested group, and nobody nests groups in the hundreds). 256
// leaves room for that many times over while keeping the DOM's recursion a
// small share of any thread's stack, even under the sanitizers.
inline constexpr int maxXmlDepth = 256;
// Project files are a few megabytes and descriptions and settings a few
// kilobytes. Also the cap of readWholeFile.
inline constexpr qint64 maxXmlSize = qint64(64) * 1024 * 1024;

// What a text may hold before a DOM is built from it. A DOM costs far more
// per node than per byte (Qt 6 on x86_64: an element about 0.3 KB, 2.4 KB
// once it has an attribute, each further attribute 0.45 KB, a character of
// text or of an attribute value about 4 bytes), so ten megabytes of small
// elements would take gigabytes; these counts bound that. A text past one of
// them is refused by the streaming pass, which stops there, before any DOM
// is built.
struct XmlLimits {
    // Bytes of an encoded text, characters of a decoded one.
    qint64 size;
    int depth;
    // Elements, comments and processing instructions.
    qint64 nodes;
    qint64 attributes;
    // Characters of text, CDATA and attribute values; text between tags that
    // is only white space is not counted, as the DOM drops it.
    qint64 text;
};

// Any file of the suite; sized for the largest project file (the README's
// "Limits of a project"), whose DOM then stays under a gigabyte.
inline constexpr XmlLimits xmlLimits{maxXmlSize, maxXmlDepth, 200000, 800000, 16 * 1000 * 1000};
// Files that hold a few kilobytes: the settings and the firmware descriptions.
inline constexpr XmlLimits smallXmlLimits{qint64(4) * 1024 * 1024, maxXmlDepth, 40000, 160000, 2 * 1000 * 1000};

// QDomDocument::setContent (without namespace processing) behind the checks
// of `limits`. A refused text leaves `document` as it was and gives an error
// text, with the line and column where the limit was passed; a text that is
// not well-formed gives the DOM parser's own error.
[[nodiscard]] bool setXmlContent(QDomDocument& document, const QByteArray& text, QString* message = nullptr,
                                 int* line = nullptr, int* column = nullptr, const XmlLimits& limits = xmlLimits);
// The same for text already decoded; its size is counted in characters.
[[nodiscard]] bool setXmlContent(QDomDocument& document, const QString& text, QString* message = nullptr,
                                 int* line = nullptr, int* column = nullptr, const XmlLimits& limits = xmlLimits);

// setXmlContent of the text's root element with its children up to and
// including the first one named `lastChild`, for a reader that needs only
// the head of a large file (a project's users), whose whole DOM would cost
// a hundred times the head's. The whole text is read by the streaming pass
// all the same and must be within `limits` and well-formed: a text that is
// not gives the DOM parser's own error, as setXmlContent does. Without such
// a child the whole text is parsed.
[[nodiscard]] bool setXmlContentUpTo(QDomDocument& document, const QString& text, const QString& lastChild,
                                     QString* message = nullptr, int* line = nullptr, int* column = nullptr,
                                     const XmlLimits& limits = xmlLimits);

enum class WholeFileRead {
    Done,
    // Missing or not readable by this user.
    Unopened,
    // A folder, FIFO, device or socket, or a link to one: reading it could
    // block or never end.
    NotAFile,
    TooLarge,
    ReadFailed,
};

// The whole file into `bytes` when it is a regular file (a link to one is
// followed) of at most `maxSize` bytes; `bytes` is left alone otherwise.
// `error`, when given, says what failed.
[[nodiscard]] WholeFileRead readWholeFile(const QString& path, QByteArray& bytes, QString* error = nullptr,
                                          qint64 maxSize = maxXmlSize);

// readWholeFile up to the limits' size, then setXmlContent into `document`.
// False when either step fails; `error` then says why, except for a file that
// is missing or cannot be opened, which leaves it empty: readers pass over a
// missing file in silence and warn of any other failure.
[[nodiscard]] bool readXmlFile(const QString& path, QDomDocument& document, QString* error = nullptr,
                               int* line = nullptr, const XmlLimits& limits = xmlLimits);
