#pragma once
// The reading of a library list file ("*sla"): the entries of its
// "SpkProc_1Way" elements with their data blocks. Apart from the library
// window so that the file's bytes can be read, tested and fuzzed without it.
//
// Stateless; any thread.

#include "SafeXml.h"

#include <QByteArray>
#include <QList>
#include <QString>

// An entry read from a list file, not yet in any list.
struct LibraryListEntry {
    // "Import Data(<file name>)", the entry's index and the file's path.
    QString path;
    QString title;
    quint16 maker = 0;
    quint16 series = 0;
    QByteArray data;
};

// What a list file may hold. A list holds at most 1,000 entries (the
// window's maximum), one element of five attributes each, whose "Data"
// carries the entry's block of parameter data, a few hundred bytes to a few
// kilobytes: a full list is a few megabytes. These leave several times that
// room; the exporter writes three levels, the reader looks for entries at
// any depth.
inline constexpr XmlLimits libraryListXmlLimits{qint64(16) * 1024 * 1024, 32, 12000, 30000, 16 * 1000 * 1000};

// Every entry of the list file's text with whole and consistent data, by
// index within each list element; `file` is the file's path, which the
// entries' paths carry. False, with `entries` as it was, when the text is no
// XML the reader takes.
[[nodiscard]] bool readLibraryListText(const QByteArray& text, const QString& file, QList<LibraryListEntry>& entries);
// The same for the file at `file`; false also when it cannot be read.
[[nodiscard]] bool readLibraryListFile(const QString& file, QList<LibraryListEntry>& entries);
