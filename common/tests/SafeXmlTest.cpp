#include "SafeXml.h"

#include "TestFolders.h"

#include <QDomDocument>
#include <QDomElement>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Elements `depth` levels deep; without closing tags when `closed` is false.
QByteArray nestedXml(int depth, bool closed = true)
{
    QByteArray text;
    for (int i = 0; i < depth; ++i)
        text += "<e>";
    if (closed) {
        for (int i = 0; i < depth; ++i)
            text += "</e>";
    }
    return text;
}

TEST(SafeXml, RefusesDeepOrLargeTextBeforeTheDocumentChanges)
{
    const QByteArray large = "<e>" + QByteArray(maxXmlSize, ' ') + "</e>";
    const struct {
        const char* name;
        QByteArray text;
        bool parses;
        const char* message;
    } cases[] = {
        {"at the depth limit", nestedXml(maxXmlDepth), true, ""},
        {"one level deeper", nestedXml(maxXmlDepth + 1), false, "nest deeper than 256"},
        // Left to the DOM parser, this takes minutes.
        {"a hundred thousand levels, never closed", nestedXml(100000, false), false, "nest deeper than 256"},
        {"larger than the cap", large, false, "is larger than"},
        {"not well-formed", "<a><b></a>", false, "tag mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool decoded : {false, true}) {
            SCOPED_TRACE(decoded ? "text" : "bytes");
            QDomDocument document;
            document.appendChild(document.createElement(QStringLiteral("previous")));
            QString message;
            int line = -1;
            const bool parsed = decoded ? setXmlContent(document, QString::fromUtf8(c.text), &message, &line)
                                        : setXmlContent(document, c.text, &message, &line);
            EXPECT_EQ(parsed, c.parses);
            if (c.parses)
                continue;
            EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
            // Only the DOM parser empties the document.
            if (QByteArray(c.message) != "tag mismatch") {
                EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("previous"));
            }
        }
    }
}

TEST(SafeXml, DepthErrorsSayWhereTheLimitWasPassed)
{
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    const QByteArray text = "<?xml version=\"1.0\"?>\n" + nestedXml(maxXmlDepth + 1);
    ASSERT_FALSE(setXmlContent(document, text, &message, &line, &column));
    EXPECT_EQ(line, 2);
    EXPECT_EQ(column, 3 * (maxXmlDepth + 1));
}

TEST(SafeXml, ReadsOnlyRegularFilesUpToTheCap)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.xml");
    writeTestFile(plain, "<a/>");
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath("zero");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString fileLink = dir.filePath("file-link");
    ASSERT_TRUE(QFile::link(plain, fileLink));
    const struct {
        const char* name;
        QString path;
        qint64 cap;
        WholeFileRead result;
    } cases[] = {
        {"a regular file", plain, 4, WholeFileRead::Done},
        {"a link to one", fileLink, 4, WholeFileRead::Done},
        {"a byte over the cap", plain, 3, WholeFileRead::TooLarge},
        {"a FIFO, which would block", fifo, maxXmlSize, WholeFileRead::NotAFile},
        {"a link to an endless device", zero, maxXmlSize, WholeFileRead::NotAFile},
        {"a folder", dir.path(), maxXmlSize, WholeFileRead::NotAFile},
        {"nothing", dir.filePath("absent"), maxXmlSize, WholeFileRead::Unopened},
        {"no name", QString(), maxXmlSize, WholeFileRead::Unopened},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = "untouched";
        QString error;
        EXPECT_EQ(readWholeFile(c.path, bytes, &error, c.cap), c.result);
        EXPECT_EQ(bytes, c.result == WholeFileRead::Done ? QByteArray("<a/>") : QByteArray("untouched"));
        EXPECT_EQ(error.isEmpty(), c.result == WholeFileRead::Done) << error.toStdString();
    }
}

} // namespace
