// The project file without a document: names, the choice of the file, the
// container and frame checks, the splicing of component sections.

#include "ProjectFile.h"
#include "ProjectTestSupport.h"

#include "ComRuntime.h"
#include "SafeXml.h"
#include "ScopedBuffer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The ID is compared to the letter: the case "another ID" below differs from this one only in 409C
// for 409c, and its frame is refused.
const char* const kHeader =
    "<FileHeader ID=\"Sorvek Tarnel:ProjectFile:{E9FC34A6-5487-409c-9081-593A76399599}\" Version=\"1.0.0\"/>";

TEST(ProjectFileNames, TheFileIsNamedAfterItsFolder)
{
    // The folder's last name is used whole. The dot in Hall.2 does not start an extension, so the
    // file is Hall.2.tnp and not Hall.tnp.
    EXPECT_EQ(ProjectFile::filePath("/data/Hall"), "/data/Hall/Hall.tnp");
    EXPECT_EQ(ProjectFile::filePath("/data/Hall.2"), "/data/Hall.2/Hall.2.tnp");
}

// The choice goes by modification time in whole seconds, then by size, then by name. The result is
// the name without its last extension.
TEST(ProjectFileNames, TheNewestProjectFileIsChosen)
{
    QTemporaryDir dir;
    const QDateTime ten = QDateTime::fromString("2026-03-01T10:00:00", Qt::ISODate);
    // An ASSERT in here returns from the lambda only: a failure is recorded, but the case that
    // called it goes on.
    auto make = [&](const QString& name, const QByteArray& bytes, const QDateTime& time) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Written out first, or closing the file would touch it again.
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    };
    const struct {
        const char* name;
        std::function<void()> files;
        QString expected;
    } cases[] = {
        {"none", [] {}, QString()},
        {"the later of two",
         [&] {
             make("a.tnp", "1", ten);
             make("b.tnp", "1", ten.addSecs(300));
         },
         "b"},
        {"same second: the larger",
         [&] {
             make("small.tnp", "1", ten);
             make("large.tnp", "123", ten);
         },
         "large"},
        {"same second and size: the name sorting first",
         [&] {
             make("x.tnp", "1", ten);
             // 400 ms later is still the same second and both files hold one byte, so the name
             // decides for x. A comparison in milliseconds would choose y.
             make("y.tnp", "1", ten.addMSecs(400));
         },
         "x"},
        {"the extension is case-sensitive",
         [&] {
             // This file is 900 seconds newer, so it would win if its extension counted.
             make("upper.TNP", "1", ten.addSecs(900));
             make("c.tnp", "1", ten);
         },
         "c"},
        {"only the last extension counts",
         [&] {
             make("x.backup.tnp", "1", ten);
             make("y.tnp.old", "1", ten);
         },
         "x.backup"},
        {"a hidden file counts", [&] { make(".hidden.tnp", "1", ten); }, ".hidden"},
        {"an empty base name", [&] { make(".tnp", "1", ten); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one folder, so each starts by emptying it. Hidden files have to be
        // listed too: a .hidden.tnp left behind has the time and size of the last case's .tnp and
        // sorts before it, so it would be chosen there.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(name));
        c.files();
        const QString chosen = ProjectFile::newestBaseName(dir.path());
        EXPECT_EQ(chosen, c.expected);
        // A null QString equals an empty one, so the comparison above cannot tell "no project
        // file" (null) from a file named just .tnp (empty, not null).
        EXPECT_EQ(chosen.isNull(), c.expected.isNull());
    }
}

// Two steps refuse different things. parse fails on a bad container, broken XML or another root
// element; checkFrame then looks at the header's ID and at what stands before it. A known section
// ahead of the header is refused, while an unknown element there, or a file of unknown elements
// with no header at all, passes.
TEST(ProjectFileReading, TheContainerAndFrameAreChecked)
{
    const struct {
        const char* name;
        QByteArray bytes;
        bool parses;
        bool frameOk;
        QString version;
    } cases[] = {
        {"a whole file", scrambledBytes(QByteArray("<FileInfo>") + kHeader + "<FileSecurity/><Main/></FileInfo>"), true,
         true, "1.0.0"},
        {"no header, only other elements", scrambledBytes("<FileInfo><Notes/></FileInfo>"), true, true, QString()},
        {"another element before the header",
         scrambledBytes(QByteArray("<FileInfo><Notes/>") + kHeader + "</FileInfo>"), true, true, "1.0.0"},
        {"a section before the header", scrambledBytes(QByteArray("<FileInfo><Clock/>") + kHeader + "</FileInfo>"),
         true, false, QString()},
        {"security before the header", scrambledBytes("<FileInfo><FileSecurity/></FileInfo>"), true, false, QString()},
        {"another ID",
         scrambledBytes(
             "<FileInfo><FileHeader ID=\"Sorvek Tarnel:ProjectFile:{E9FC34A6-5487-409C-9081-593A76399599}\"/>"
             "</FileInfo>"),
         true, false, QString()},
        {"another root", scrambledBytes("<Project/>"), false, false, QString()},
        {"broken XML", scrambledBytes("<FileInfo><Main></FileInfo>"), false, false, QString()},
        {"only a trailer", scrambledBytes("x").right(4), false, false, QString()},
        {"empty", QByteArray(), false, false, QString()},
        {"a trailer naming no row", QByteArray("abcdefgh\x00\xF0\x00\x00", 12), false, false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDomDocument document;
        QString error;
        ASSERT_EQ(ProjectFile::parse(c.bytes, document, error), c.parses) << error.toStdString();
        // A refused text must come with a message. There is no document to check the frame of, so
        // the case's frameOk and version are not looked at.
        if (!c.parses) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        // Starts as a value no case expects, so checkFrame has to set it even without a header,
        // where the version must come back null.
        QString version = "unset";
        EXPECT_EQ(ProjectFile::checkFrame(document.documentElement(), version, error), c.frameOk);
        if (c.frameOk) {
            EXPECT_EQ(version, c.version);
            EXPECT_EQ(version.isNull(), c.version.isNull());
        }
    }
}

TEST(ProjectFileReading, TextNestedPastTheLimitIsRefusedBeforeASectionIsCopied)
{
    // The root and the section are two of the levels.
    auto project = [](int levels) {
        // FileInfo and Editor add two levels to those asked for: maxXmlDepth - 2 lands exactly on
        // the limit and is accepted, maxXmlDepth - 1 is one too deep.
        return scrambledBytes(QByteArray("<FileInfo>") + kHeader + "<Editor>" + QByteArray("<e>").repeated(levels)
                              + QByteArray("</e>").repeated(levels) + "</Editor></FileInfo>");
    };
    QDomDocument document;
    QString error;
    ASSERT_TRUE(ProjectFile::parse(project(maxXmlDepth - 2), document, error)) << error.toStdString();
    const QByteArray section = ProjectFile::sectionBytes(document.documentElement().firstChildElement("Editor"));
    // Closing tags start with "</" and are not counted, so this is one match for each nested
    // element: none was lost in the copy.
    EXPECT_EQ(section.count("<e"), maxXmlDepth - 2);
    // 5,000 levels overflowed the stack when the section was copied.
    for (const int levels : {maxXmlDepth - 1, 5000}) {
        SCOPED_TRACE(levels);
        EXPECT_FALSE(ProjectFile::parse(project(levels), document, error));
        EXPECT_TRUE(error.contains("nest deeper than")) << error.toStdString();
    }
}

// Gives each test an empty memory stream of its own. The tests write to it through a TextWriter
// and compare the whole text afterwards.
class SplicedText : public ::testing::Test {
protected:
    // TRUE lets the stream free its memory with its last release. If the creation fails, the test
    // body is not run.
    void SetUp() override { ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK); }
    // Can be called repeatedly: the tests expect the whole text each time, wherever the last write
    // or read left the stream.
    QByteArray written()
    {
        QByteArray bytes;
        EXPECT_TRUE(ProjectFile::streamBytes(stream.get(), bytes));
        return bytes;
    }
    // Plays the component that writes its own section. The count written is not compared here; a
    // short write would show in the text.
    static HRESULT put(IStream* s, const QByteArray& bytes)
    {
        ULONG n = 0;
        return s->Write(bytes.constData(), ULONG(bytes.size()), &n);
    }
    KXComPtr<IStream> stream;
};

TEST_F(SplicedText, SectionsGoBeforeTheClosingRootTag)
{
    QDomElement root;
    const QDomDocument document = ProjectFile::newDocument(root);
    ProjectFile::TextWriter writer(stream.get());
    ASSERT_EQ(writer.writeDocument(document), S_OK);
    // The writer puts the named tags around whatever the callback writes. This component writes an
    // Editor element itself, so the text holds one Editor inside another.
    ASSERT_EQ(writer.writeSection("Editor", [](IStream* s) { return put(s, "<Editor><Version>2</Version></Editor>"); }),
              S_OK);
    // A component that succeeds without writing still gets its pair of tags, which read back below
    // as a single zero byte.
    ASSERT_EQ(writer.writeSection("Translator", [](IStream*) { return S_OK; }), S_OK);
    ASSERT_EQ(writer.writeSection("Panel", [](IStream* s) { return put(s, "<Layout/>"); }), S_OK);
    ASSERT_EQ(writer.finish(), S_OK);
    const QByteArray text = written();
    EXPECT_TRUE(text.startsWith("<FileInfo>\n <FileHeader "));
    EXPECT_TRUE(text.endsWith("/>\n<Editor><Editor><Version>2</Version></Editor></Editor><Translator></Translator>"
                              "<Panel><Layout/></Panel></FileInfo>"))
        << text.toStdString();

    // Each component gets its section written again, with a closing zero.
    QDomDocument read;
    ASSERT_TRUE(read.setContent(text));
    const QDomElement editor = read.documentElement().firstChildElement("Editor");
    // The outer Editor is the writer's and is left out; only its content comes back, indented by
    // one space a level.
    EXPECT_EQ(ProjectFile::sectionBytes(editor), QByteArray("<Editor>\n <Version>2</Version>\n</Editor>\n") + '\0');
    EXPECT_EQ(ProjectFile::sectionBytes(read.documentElement().firstChildElement("Translator")), QByteArray(1, '\0'));
}

TEST_F(SplicedText, WithoutSectionsTheTextEndsInTheClosingTagAndOneLineBreak)
{
    QDomElement root;
    const QDomDocument document = ProjectFile::newDocument(root);
    ProjectFile::TextWriter writer(stream.get());
    ASSERT_EQ(writer.writeDocument(document), S_OK);
    ASSERT_EQ(writer.finish(), S_OK);
    // With no section between them, writeDocument and finish together must give the document's own
    // text, byte for byte.
    EXPECT_EQ(written(), document.toString(1).toUtf8());
    EXPECT_TRUE(written().endsWith("</FileInfo>\n"));
    // The spelling without the r is the tag known as user information. The full spelling counts as
    // an unknown element, so the two must not be swapped.
    EXPECT_EQ(ProjectFile::sectionOf("UserInfomation"), ProjectFile::Section::UserInfo);
    EXPECT_EQ(ProjectFile::sectionOf("UserInformation"), ProjectFile::Section::Other);
}

TEST(ProjectFileWriting, AWriteReplacesTheFileWholeAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("P.tnp");
    QString error;
    ASSERT_TRUE(ProjectFile::writeFile(path, "first", error));
    // Shorter than the first text on purpose: written over it in place, the file would read
    // "2ndst".
    ASSERT_TRUE(ProjectFile::writeFile(path, "2nd", error));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "2nd");
    // Hidden entries are listed as well, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"P.tnp"});
    // The missing folder is not created; the write fails and says why.
    EXPECT_FALSE(ProjectFile::writeFile(dir.filePath("missing/P.tnp"), "x", error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
