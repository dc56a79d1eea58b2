// The library list file's reader on texts no exporter writes: nested,
// crowded or oversized ones are refused before a DOM is built from them,
// while a full list of realistic entries reads whole.

#include "Base64.h"
#include "LibraryListFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Feeds the list reader texts assembled by hand: listText puts a body inside the doctype and root
// element, and entryElement builds one entry with its Base64 data. The first test passes texts
// that must be refused to readLibraryListText and checks that the caller's list is unchanged. The
// second writes a full list to disk and reads it through readLibraryListFile. Apart from the
// nesting of 100,000, the refused cases take their sizes from libraryListXmlLimits and so follow
// it when it changes.
QByteArray listText(const QByteArray& inside)
{
    return "<!DOCTYPE TarnelLibraryListFile>\n<LibraryData Version=\"V1.0.0.0\">\n" + inside + "</LibraryData>\n";
}

// Size states the length of the block before encoding, not that of the longer Base64 text in Data.
QByteArray entryElement(int index, const QByteArray& block)
{
    char* data = base64Encode(reinterpret_cast<const unsigned char*>(block.constData()), uint(block.size()));
    const QByteArray element = "  <List" + QByteArray::number(index) + " Title=\"Entry " + QByteArray::number(index)
                               + "\" Size=\"" + QByteArray::number(block.size()) + "\" Data=\"" + data + "\"/>\n";
    // The encoder's buffer is released with free, and only now, because the concatenation above
    // has copied its characters.
    std::free(data);
    return element;
}

} // namespace

TEST(LibraryListFile, HostileTextsAreRefusedAndLeaveTheEntriesAlone)
{
    const XmlLimits& limits = libraryListXmlLimits;
    // Num agrees with the number of entries, so the count itself is the reason to refuse; the two
    // enclosing elements take it past the limit.
    const auto entries = [](qint64 count) {
        QByteArray text = "<SpkProc_1Way Num=\"" + QByteArray::number(count) + "\">";
        for (qint64 i = 0; i < count; ++i)
            text += "<List" + QByteArray::number(i) + " Title=\"t\" Size=\"0\" Data=\"\"/>";
        return text + "</SpkProc_1Way>";
    };
    // The names are numbered because XML forbids repeating an attribute in one element, and a
    // repeat would be refused for that reason instead.
    const auto attributes = [](qint64 count) {
        QByteArray text = "<SpkProc_1Way Num=\"1\"><List0 Size=\"0\" Data=\"\"";
        for (qint64 i = 0; i < count; ++i)
            text += " a" + QByteArray::number(i) + "=\"\"";
        return text + "/></SpkProc_1Way>";
    };
    const struct {
        const char* name;
        QByteArray inside;
    } cases[] = {
        {"nesting 100,000", "<SpkProc_1Way Num=\"1\">" + QByteArray("<a>").repeated(100000)
                                + QByteArray("</a>").repeated(100000) + "</SpkProc_1Way>"},
        {"one level too deep", QByteArray("<a>").repeated(limits.depth) + QByteArray("</a>").repeated(limits.depth)},
        {"entries", entries(limits.nodes)},
        {"attributes", attributes(limits.attributes)},
        {"size", QByteArray(limits.size, ' ')},
        {"text", "<SpkProc_1Way Num=\"1\"><List0 Title=\"t\" Size=\"3\" Data=\"" + QByteArray(limits.text, 'A')
                     + "\"/></SpkProc_1Way>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list starts with a marker entry, so a reader that clears or appends before it
        // refuses a text is caught.
        QList<LibraryListEntry> read{LibraryListEntry{QStringLiteral("kept"), {}, 0, 0, {}}};
        EXPECT_FALSE(readLibraryListText(listText(c.inside), QStringLiteral("/lists/a.sla"), read));
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(read.first().path, QStringLiteral("kept"));
    }
}

// A full list of 1,000 entries of 4 KB blocks each, as the exporter writes
// it, reads whole from its file; a file larger than any list is not read.
TEST(LibraryListFile, AFullListOfLargeEntriesStillReads)
{
    constexpr int count = 1000;
    QByteArray inside = "<SpkProc_1Way Num=\"" + QByteArray::number(count) + "\">\n";
    for (int i = 0; i < count; ++i) {
        QByteArray block(4096, '\0');
        // The bytes depend on both the entry and the position, so data that is shifted or given to
        // a neighbouring entry shows.
        for (int b = 0; b < block.size(); ++b)
            block[b] = char((i * 7 + b) & 0xFF);
        inside += entryElement(i, block);
    }
    inside += "</SpkProc_1Way>\n";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("full.sla"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(listText(inside));
    file.close();

    QList<LibraryListEntry> read;
    ASSERT_TRUE(readLibraryListFile(path, read));
    ASSERT_EQ(read.size(), count);
    const LibraryListEntry& last = read.last();
    EXPECT_EQ(last.title, QStringLiteral("Entry 999"));
    // The number in the path counts from 0, so the last of 1,000 entries is 999.
    EXPECT_EQ(last.path, QStringLiteral("Import Data(full.sla)/999/") + path);
    ASSERT_EQ(last.data.size(), 4096);
    // 999 * 7 + 100 is 7093, whose low byte is 181.
    EXPECT_EQ(quint8(last.data.at(100)), quint8((999 * 7 + 100) & 0xFF));

    // Append keeps the valid list in the file, where WriteOnly alone would empty it. Growing it to
    // one byte over the limit then makes its size a reason to refuse it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    ASSERT_TRUE(file.resize(libraryListXmlLimits.size + 1));
    file.close();
    read.clear();
    EXPECT_FALSE(readLibraryListFile(path, read));
    EXPECT_TRUE(read.isEmpty());
}
