#pragma once
// What the copy manager's sources share about the copy buffer: the checks a
// path read back from it must pass, its XML files and its data files.

#include "WinTypes.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>

#include <functional>

class QXmlStreamWriter;
struct tagKXPRESET;

namespace copybuffer {

// A decimal number that fits 32 bits: digits only, no sign or blank.
[[nodiscard]] bool isDecimalNumber(const QString& text);
// A memory path: one or more "/"-separated decimal numbers.
[[nodiscard]] bool isMemoryPath(const QString& path);
// A component path: memory number, component number and an optional plain
// file name.
[[nodiscard]] bool isComponentPath(const QString& path);
// A scene item text: memory number, "/" and a plain data file name.
[[nodiscard]] bool isSceneItemText(const QString& text);

// The document in the DOM's layout (the DOCTYPE line, one space of indentation
// per level, no XML declaration), with attributes in the order `body` writes
// them: Qt 6's DOM writes them in its hash order, which changes from run to
// run.
QByteArray serialise(const QString& docType, const std::function<void(QXmlStreamWriter&)>& body);
// Parses the whole file; false when it cannot be read or does not parse.
bool readXml(const QString& path, QDomDocument& document);

// The buffer's files are written through a temporary file that is renamed
// over the old one, so a failed write loses nothing.
bool writeFile(const QString& path, const QByteArray& bytes);
// Whether a memory data file must be there to be copied: a memory's
// "current" file must, its "recallsafe" file may be missing.
enum class SourceFile { Required, Optional };
// A missing source is a failure when it is required; an optional one is
// skipped with a log line, leaving the destination as it was.
bool copyFile(const QString& source, const QString& destination, SourceFile need);
// One scrambled memory data buffer (the document's own form of "current").
bool writeDataFile(const QString& path, const tagKXPRESET& record);
// `out` (zero on entry) receives a task-memory copy of the unscrambled bytes
// with flag 0; the caller frees it.
bool readDataFile(const QString& path, tagKXPRESET& out);

} // namespace copybuffer
