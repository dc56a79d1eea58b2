#include "LibraryListFile.h"

#include "Base64.h"
#include "GuidPath.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QMap>

#include <cstdlib>
#include <memory>

namespace {

const QString importPrefix = QStringLiteral("Import Data");
const QString listElement = QStringLiteral("SpkProc_1Way");

struct FreeText {
    void operator()(void* text) const { std::free(text); }
};

// The data of an entry element: "Data" must be whole groups of the alphabet
// and "=", and "Size" must lie within what they decode to, or the entry is
// skipped. The decoder reads any other character as zero and returns no
// length, so both checks come before it.
bool decodeEntryData(const QString& text, const QString& sizeText, QByteArray& block)
{
    bool number = false;
    const qulonglong size = sizeText.toULongLong(&number, 10);
    if (!number || text.size() % 4 != 0)
        return false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool alphabet = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+'
                              || u == '/' || u == '=';
        if (!alphabet)
            return false;
    }
    const qulonglong decodedLength = qulonglong(text.size()) / 4 * 3;
    if (size > decodedLength)
        return false;
    const QByteArray latin = text.toLatin1();
    const std::unique_ptr<unsigned char, FreeText> decoded(base64Decode(latin.constData()));
    if (!decoded)
        return false;
    block = QByteArray(reinterpret_cast<const char*>(decoded.get()), qsizetype(size));
    return true;
}

uint decimalAttribute(const QDomElement& element, const QString& name)
{
    bool number = false;
    const uint value = element.attribute(name).toUInt(&number, 10);
    return number ? value : 0;
}

// Every element below parent named "List<i>" with i a decimal number below
// num, written as QString::number writes it, in document order. Walked
// without recursion, so that no nesting the file holds reaches the stack.
void gatherEntryElements(const QDomElement& parent, uint num, QMap<uint, QList<QDomElement>>& present)
{
    QDomElement child = parent.firstChildElement();
    while (!child.isNull()) {
        const QString tag = child.tagName();
        if (tag.startsWith(QLatin1String("List"))) {
            bool number = false;
            const QString digits = tag.mid(4);
            const uint index = digits.toUInt(&number, 10);
            if (number && index < num && QString::number(index) == digits)
                present[index].append(child);
        }
        QDomElement next = child.firstChildElement();
        // Up to the nearest level below parent with a further sibling.
        for (QDomElement at = child; next.isNull() && at != parent; at = at.parentNode().toElement())
            next = at.nextSiblingElement();
        child = next;
    }
}

} // namespace

bool readLibraryListText(const QByteArray& text, const QString& file, QList<LibraryListEntry>& entries)
{
    QDomDocument document;
    if (!setXmlContent(document, text, nullptr, nullptr, nullptr, libraryListXmlLimits))
        return false;
    const QString prefix = QStringLiteral("%1(%2)").arg(importPrefix, QFileInfo(file).fileName());
    QList<LibraryListEntry> read;
    for (QDomElement list = document.documentElement().firstChildElement(); !list.isNull();
         list = list.nextSiblingElement()) {
        if (list.tagName() != listElement)
            continue;
        const uint num = decimalAttribute(list, QStringLiteral("Num"));
        // The entry elements below the list at any depth, by index; an index
        // present more than once names no entry. Gathered in one walk, since
        // "Num" comes from the file and may be far beyond what it holds.
        QMap<uint, QList<QDomElement>> present;
        gatherEntryElements(list, num, present);
        for (auto found = present.cbegin(); found != present.cend(); ++found) {
            if (found->size() != 1)
                continue;
            const uint i = found.key();
            const QDomElement element = found->first();
            LibraryListEntry entry;
            if (!decodeEntryData(element.attribute(QStringLiteral("Data")), element.attribute(QStringLiteral("Size")),
                                 entry.data))
                continue;
            entry.path = appendPath(appendPath(prefix, QString::number(i)), file);
            entry.title = element.attribute(QStringLiteral("Title"));
            entry.maker = quint16(decimalAttribute(element, QStringLiteral("Category1")));
            entry.series = quint16(decimalAttribute(element, QStringLiteral("Category2")));
            read.append(entry);
        }
    }
    entries.append(read);
    return true;
}

bool readLibraryListFile(const QString& file, QList<LibraryListEntry>& entries)
{
    QByteArray text;
    return readWholeFile(file, text, nullptr, libraryListXmlLimits.size) == WholeFileRead::Done
           && readLibraryListText(text, file, entries);
}
