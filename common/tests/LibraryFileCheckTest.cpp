/*
 * Writes small library files into a temporary folder and checks what checkLibraryComponent()
 * answers for them and which version it leaves behind. The fixture's write() turns XML into a
 * file, scrambled unless told otherwise, and hands back its path. One test reuses a single check
 * object over several files, so the order of its calls matters.
 */
#include "LibraryFileCheck.h"

#include "TestFolders.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

const QString kind = QStringLiteral("SpkProc");
// The two spaces after "Processor" are part of the name; the cases below expect a single space to
// fail.
const QString model = QStringLiteral("Speaker Processor  1 Way");

class LibraryFile : public ::testing::Test {
protected:
    QString write(const QString& xml, bool scramble = true)
    {
        // Each call gives the same path, so check one file before writing the next.
        const QString path = m_dir.path() + QStringLiteral("/library.ce2");
        writeTestFile(path, scramble ? scrambledText(xml) : xml.toUtf8());
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(LibraryFile, MatchesKindAndModelExactly)
{
    struct Case {
        const char* name;
        bool matches;
    };
    // The first two segments decide: "/V1.0/extra" behind kind and model does no harm, while
    // letter case, spacing and a missing model do.
    const Case cases[] = {
        {"SpkProc/Speaker Processor  1 Way", true},
        {"SpkProc/Speaker Processor  1 Way/V1.0/extra", true},
        {"SpkProc/Speaker Processor 1 Way", false},
        {"spkproc/Speaker Processor  1 Way", false},
        {"SpkProc", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(QStringLiteral("<LibraryData Version=\"V1.0.0.0\">"
                                                  "<Component name=\"%1\" data=\"x\"><Parameter/></Component>"
                                                  "</LibraryData>")
                                       .arg(QString::fromLatin1(c.name)));
        LibraryFileCheck check;
        EXPECT_EQ(check.checkLibraryComponent(path, kind, model), c.matches);
        EXPECT_EQ(check.version(), QStringLiteral("V1.0.0.0"));
    }
}

TEST_F(LibraryFile, AnyComponentMayMatch)
{
    // The matching component stands last, behind an unnamed one, so a search that gave up at the
    // first component would fail here.
    const QString path = write(QStringLiteral("<Lib Version=\"2\"><Component name=\"\"/><Other name=\"SpkProc/%1\"/>"
                                              "<Component name=\"SpkProc/%1\"/></Lib>")
                                   .arg(model));
    EXPECT_TRUE(LibraryFileCheck().checkLibraryComponent(path, kind, model));
}

TEST_F(LibraryFile, FilesThatAreNoLibraryFail)
{
    LibraryFileCheck check;
    // Scrambled, this text would match; written plain it must fail and must not leave "V9" behind
    // as the version.
    const QString library = QStringLiteral("<Lib Version=\"V9\"><Component name=\"SpkProc/%1\"/></Lib>").arg(model);
    EXPECT_FALSE(check.checkLibraryComponent(write(library, false), kind, model));
    EXPECT_TRUE(check.version().isEmpty());
    EXPECT_FALSE(check.checkLibraryComponent(m_dir.path() + QStringLiteral("/missing.ce2"), kind, model));

    // No component: refused, but the version is kept.
    EXPECT_FALSE(check.checkLibraryComponent(write(QStringLiteral("<Lib Version=\"V2.0\"/>")), kind, model));
    EXPECT_EQ(check.version(), QStringLiteral("V2.0"));
}

} // namespace
