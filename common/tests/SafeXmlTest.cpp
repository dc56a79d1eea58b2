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

// A text read under the limits: parsed where `message` is empty, else refused
// with a message that holds it.
struct LimitCase {
    const char* name;
    QByteArray text;
    const char* message;
};

void expectVerdict(const LimitCase& c, const XmlLimits& limits)
{
    SCOPED_TRACE(c.name);
    QDomDocument document;
    QString message;
    const bool parsed = setXmlContent(document, c.text, &message, nullptr, nullptr, limits);
    EXPECT_EQ(parsed, QByteArray(c.message).isEmpty()) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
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

// What a file holds is bounded, not only its bytes: the DOM of many small
// nodes takes hundreds of times their text.
TEST(SafeXml, RefusesTextThatHoldsMoreThanTheLimitsAllow)
{
    constexpr XmlLimits limits{1000, 4, 6, 8, 20};
    const LimitCase cases[] = {
        {"every count at its limit",
         "<r a=\"12345\" b=\"1\" c=\"\" d=\"\"><!--c--><?p q?><e x=\"1\" y=\"\" z=\"2\" "
         "w=\"\">abcdefghi<f><g/></f></e>\n</r>",
         ""},
        {"white space between tags is not text", "<r>" + QByteArray(500, ' ') + "<e/>" + QByteArray(400, '\n') + "</r>",
         ""},
        {"one element more", "<r><e/><e/><e/><e/><e/><e/></r>", "more than 6 elements"},
        {"comments count as nodes", "<r><!----><!----><!----><!----><!----><!----></r>", "more than 6 elements"},
        {"processing instructions count as nodes", "<r><?a?><?a?><?a?><?a?><?a?><?a?></r>", "more than 6 elements"},
        {"one attribute more", "<r a=\"\" b=\"\" c=\"\"><e d=\"\" e=\"\" f=\"\"/><e g=\"\" h=\"\" i=\"\"/></r>",
         "more than 8 attributes"},
        {"text past the limit", "<r>" + QByteArray(21, 'x') + "</r>", "more than 20 characters"},
        {"attribute values count as text", "<r a=\"" + QByteArray(11, 'x') + "\" b=\"" + QByteArray(10, 'x') + "\"/>",
         "more than 20 characters"},
        {"CDATA counts as text", "<r><![CDATA[" + QByteArray(21, 'x') + "]]></r>", "more than 20 characters"},
        {"one level deeper", "<a><b><c><d><e/></d></c></b></a>", "nest deeper than 4"},
        {"a byte more than the size", "<r>" + QByteArray(994, ' ') + "</r>", "larger than the 1000"},
    };
    for (const LimitCase& c : cases)
        expectVerdict(c, limits);
}

// A text too small to pass a limit is not streamed first; one that a limit
// could be passed by still is, however small: a document type's entities
// decode to more characters than the text holds, and in UTF-16 no byte
// search finds its "<!".
TEST(SafeXml, SmallTextsAreCheckedWhereALimitCouldBePassed)
{
    // Four references to sixty characters: 240 decoded from 108 bytes, or
    // from 218 in UTF-16.
    constexpr XmlLimits limits{1000, 4, 6, 8, 218};
    const QByteArray entities = "<!DOCTYPE r [<!ENTITY e \"" + QByteArray(60, 'x') + "\">]><r>&e;&e;&e;&e;</r>";
    QByteArray utf16 = "\xFF\xFE";
    for (const char c : entities) {
        utf16 += c;
        utf16 += '\0';
    }
    ASSERT_LE(utf16.size(), limits.text);
    const LimitCase cases[] = {
        {"as many '<' as levels allowed", "<a><b><c/></b></a>", ""},
        {"references decode to fewer characters", "<r a=\"&amp;&lt;\">&#x41;&gt;&amp;</r>", ""},
        {"a level more in few bytes", "<a><b><c><d><e/>", "nest deeper than 4"},
        {"entities of a document type", entities, "more than 218 characters"},
        {"the same in UTF-16", utf16, "more than 218 characters"},
    };
    for (const LimitCase& c : cases)
        expectVerdict(c, limits);
}

// The hostile shapes of a file under the size cap: each is refused where the
// limit is passed, long before its end, and no DOM is built.
TEST(SafeXml, ManySmallNodesAreRefusedWhereTheLimitIsPassed)
{
    // Elements of five attributes pass the attribute limit first.
    static_assert(xmlLimits.attributes / 5 + 1 < xmlLimits.nodes);
    const struct {
        const char* name;
        QByteArray node;
        // The node, counted from 1, that passes a limit: the root is a node too.
        qint64 refusedAt;
    } cases[] = {
        {"empty elements", "<e/>", xmlLimits.nodes},
        {"comments", "<!---->", xmlLimits.nodes},
        {"elements with attributes", "<e a=\"\" b=\"\" c=\"\" d=\"\" e=\"\"/>", xmlLimits.attributes / 5 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 count = 2 * xmlLimits.nodes;
        QByteArray text = "<r>\n";
        text.reserve(qsizetype(count * (c.node.size() + 1)) + 16);
        for (qint64 i = 0; i < count; ++i)
            text += c.node + '\n';
        text += "</r>";
        ASSERT_LT(text.size(), maxXmlSize);
        QDomDocument document;
        QString message;
        int line = 0;
        EXPECT_FALSE(setXmlContent(document, text, &message, &line));
        EXPECT_EQ(line, c.refusedAt + 1) << message.toStdString();
        EXPECT_TRUE(document.documentElement().isNull());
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

// The head up to the named child of the root, and the whole text where there
// is no such child or where the text is not one well-formed document.
TEST(SafeXml, TheHeadUpToAChildIsBuiltOnlyFromAWellFormedTextWithinTheLimits)
{
    const auto children = [](const QDomDocument& document) {
        QStringList names;
        for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            names << e.tagName();
        return names.join(u' ');
    };
    const struct {
        const char* name;
        QString text;
        const char* children; // null where the text is refused
    } cases[] = {
        {"cut after the child's end tag", "<R><A/><U k=\"1\"><x>t</x></U><B><y/></B><U/></R>", "A U"},
        {"cut after an empty child", "<R><A/><U/><B/></R>", "A U"},
        {"a declaration, line breaks and characters beyond one unit",
         QString::fromUtf8(
             "<?xml version=\"1.0\"?>\r\n<R>\r\n <A n=\"\xc3\xa9\xf0\x9f\x98\x80\"/>\r\n <U/>\r\n <B/>\r\n</R>\r\n"),
         "A U"},
        {"no such child: the whole text", "<R><A/><B/></R>", "A B"},
        {"only a grandchild of that name: the whole text", "<R><A><U/></A><B/></R>", "A B"},
        {"the tail not well-formed", "<R><A/><U/><B></R>", nullptr},
        {"the child not closed", "<R><A/><U>", nullptr},
        {"nested past the depth limit after the child",
         "<R><U/>" + QString::fromLatin1(nestedXml(maxXmlDepth)) + "</R>", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDomDocument document;
        QString message;
        const bool parsed = setXmlContentUpTo(document, c.text, QStringLiteral("U"), &message);
        ASSERT_EQ(parsed, c.children != nullptr) << message.toStdString();
        if (!parsed) {
            EXPECT_FALSE(message.isEmpty());
            continue;
        }
        EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("R"));
        EXPECT_EQ(children(document), QString::fromLatin1(c.children));
    }
    QDomDocument document;
    ASSERT_TRUE(setXmlContentUpTo(document, QStringLiteral("<R><U k=\"1\"><x>t</x></U><B/></R>"), QStringLiteral("U")));
    const QDomElement u = document.documentElement().firstChildElement();
    EXPECT_EQ(u.attribute(QStringLiteral("k")), QStringLiteral("1"));
    EXPECT_EQ(u.firstChildElement(QStringLiteral("x")).text(), QStringLiteral("t"));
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

TEST(SafeXml, ReadsAFileOfManyChunksAndOneWhoseSizeSaysNothing)
{
    QTemporaryDir dir;
    const QString large = dir.filePath("large.xml");
    QByteArray bytes(200 * 1024 + 7, 'x');
    for (qsizetype i = 0; i < bytes.size(); i += 4093)
        bytes[i] = char('a' + i % 26);
    writeTestFile(large, bytes);
    QByteArray read;
    ASSERT_EQ(readWholeFile(large, read), WholeFileRead::Done);
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(readWholeFile(large, read, nullptr, bytes.size() - 1), WholeFileRead::TooLarge);

    // The kernel's files say they are empty and are not.
    QByteArray status;
    ASSERT_EQ(readWholeFile("/proc/self/status", status), WholeFileRead::Done);
    EXPECT_TRUE(status.startsWith("Name:")) << status.left(40).toStdString();
    EXPECT_EQ(readWholeFile("/proc/self/status", status, nullptr, 8), WholeFileRead::TooLarge);
}

} // namespace
