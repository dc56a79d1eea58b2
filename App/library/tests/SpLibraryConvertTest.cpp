// The conversion of the designer's libraries: authored sources against
// authored expected outputs, sources refused with nothing written, the
// overwrite answers, failed writes and the folders handed back.
#include "LibraryTestSupport.h"
#include "OverwriteMessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Converts small library sources from one temporary folder into another and checks the files, the
// messages and the lists kept about them. The converter's questions are answered from values a
// test sets before convertFiles(), and each box it would show is recorded in shown as its kind, a
// colon and its text. The order in shown therefore tells how far a run got: a warning about
// sources, the folder, the overwrite questions, the result. Outputs are compared both by name and
// by content, as a refused or failed run must leave what was there.
const QString unsupportedAll =
    QStringLiteral("Unsupported file format. Please choose a Speaker Processor Library file for ZAL Designer.");

// The least source that converts: one component whose name carries the number of ways after two
// spaces. The number is not checked, so a test can also ask for seven ways and have the source
// refused.
QByteArray sourceOfWays(int ways, const QByteArray& parameters = {})
{
    return "<ZALEditorLibrary><Component name=\"SpkProc/Speaker Processor  " + QByteArray::number(ways) + " Way\">"
           + parameters + "</Component></ZALEditorLibrary>";
}

class LibraryConvert : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("in")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("out")));
        // The folder question is answered with the output folder unless a test changes it; an
        // empty answer stands for a cancelled choice.
        converter.folderAnswer = out();
    }

    [[nodiscard]] QString in(const QString& name = QString()) const
    {
        return dir.path() + QStringLiteral("/in") + (name.isEmpty() ? QString() : QLatin1Char('/') + name);
    }
    [[nodiscard]] QString out(const QString& name = QString()) const
    {
        return dir.path() + QStringLiteral("/out") + (name.isEmpty() ? QString() : QLatin1Char('/') + name);
    }
    // Stores the text in the scrambled form the converter reads. Plain XML would be refused, which
    // is why the bad sources further down are written without this helper.
    QString source(const QString& name, const QByteArray& text)
    {
        const QString path = in(name);
        EXPECT_TRUE(writeLibrarySource(path, text));
        return path;
    }
    // Sorted by name, not in the order of writing, and files only, so a folder that stands in an
    // output's place is not listed.
    [[nodiscard]] QStringList outputs() const { return QDir(out()).entryList(QDir::Files, QDir::Name); }
    // A file standing where an output goes, with text of its own.
    void existing(const QString& name, const QByteArray& text = "old")
    {
        QFile file(out(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // A missing file gives an empty array, which also differs from "old"; a comparison with this
    // alone does not tell a replaced file from a deleted one.
    [[nodiscard]] QByteArray bytesOf(const QString& name) const
    {
        QFile file(out(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    ScriptedConvert converter;
};

TEST_F(LibraryConvert, SourcesGiveTheAuthoredOutputsOneFilePerWay)
{
    const QString twoWay = source(QStringLiteral("TwoWay.cel"), fixtureText(QStringLiteral("TwoWay.cel.xml")));
    const QString oneWay = source(QStringLiteral("OneWay.cel"), fixtureText(QStringLiteral("OneWay.cel.xml")));
    // The start folder is given with a backslash and has to reach the folder question with a
    // slash.
    converter.convertFiles({twoWay, oneWay}, QStringLiteral("C:\\start"));

    EXPECT_EQ(outputs(), QStringList({"OneWay.ce2", "TwoWay_H.ce2", "TwoWay_L.ce2"}));
    for (const char* name : {"TwoWay_H.ce2", "TwoWay_L.ce2", "OneWay.ce2"}) {
        SCOPED_TRACE(name);
        const QString written = readLibraryOutput(out(QString::fromLatin1(name)));
        ASSERT_FALSE(written.isEmpty());
        // Compared in canonical form first, so that a difference here is one of content; the
        // text's own layout is checked separately below.
        EXPECT_EQ(canonicalXml(written),
                  canonicalXml(QString::fromUtf8(fixtureText(QString::fromLatin1(name) + ".xml"))));
        // The DOM's own text form with one space of indentation.
        EXPECT_TRUE(written.startsWith(QStringLiteral("<KXEditorLibrary"))) << written.left(40).toStdString();
        EXPECT_TRUE(written.contains(QStringLiteral("\n <Component")));
    }
    // The result lists the files as they were written, source by source and way by way, unlike the
    // sorted listing above.
    EXPECT_EQ(converter.shown, QStringList({"folder:C:/start", "result:Conversion successful.|TwoWay_H.ce2\n"
                                                               "TwoWay_L.ce2\nOneWay.ce2"}));
    QString last;
    QString folder;
    converter.lastPaths(last, folder);
    // The last source of the list is handed back as it was given, while the folder comes back with
    // backslashes.
    EXPECT_EQ(last, oneWay);
    EXPECT_EQ(folder, QString(out()).replace(QLatin1Char('/'), QLatin1Char('\\')));
}

TEST_F(LibraryConvert, EveryWayCountHasItsSuffixes)
{
    const struct {
        int ways;
        QStringList files;
    } cases[] = {
        {3, {"S_H.ce2", "S_L.ce2", "S_M.ce2"}},
        {4, {"S_H-M.ce2", "S_H.ce2", "S_L-M.ce2", "S_L.ce2"}},
        {5, {"S_H-M.ce2", "S_H.ce2", "S_L-M.ce2", "S_L.ce2", "S_S-L.ce2"}},
        {6, {"S_H-M.ce2", "S_H.ce2", "S_L-M.ce2", "S_L.ce2", "S_M.ce2", "S_S-L.ce2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ways);
        // The cases share the source name S, so files left from the case before would raise
        // overwrite questions and show up in the next listing.
        QDir(out()).removeRecursively();
        QDir().mkpath(out());
        ScriptedConvert run;
        run.folderAnswer = out();
        // Way 2 of the source is the third output, whatever its suffix.
        run.convertFiles({source(QStringLiteral("S.cel"), sourceOfWays(c.ways, "<Parameter Address=\"7_2_1\"/>"))},
                         QString());
        EXPECT_EQ(outputs(), c.files);
        // The list of written files keeps the order of the ways, so index 2 is way 2. The sorted
        // listing could not be used: for three ways it has S_M last, while the ways go H, M, L.
        const QString third = out(run.writtenFiles().value(2));
        // The middle field of 7_2_1 is the way. Each output holds a single way, so the field
        // becomes 0 and the address reads 7/0/1.
        EXPECT_TRUE(readLibraryOutput(third).contains(QStringLiteral("Address=\"7/0/1\""))) << third.toStdString();
    }
}

// The designer counts a parameter's element and its number within the
// element from 0, the program's components from 1: a whole parameter address
// is written in the program's numbering, so that each value reaches the
// parameter the designer meant (way 1's delay the delay, not the input
// level). Which output keeps it, and the band filter, go by the designer's.
TEST_F(LibraryConvert, WholeParameterAddressesCountTheirElementAndParameterFromOne)
{
    ScriptedConvert run;
    run.folderAnswer = out();
    // The fields are element, way, a third one, parameter and a last one. 0_0_0_0_0 becomes
    // 1/0/0/1/0 and goes to both outputs; 1_1_0_1_0 belongs to way 1 and becomes 2/0/0/2/0 in the
    // low output alone; 2_0_0_4_0 belongs to way 0 and becomes 3/0/0/5/0 in the high one.
    run.convertFiles({source(QStringLiteral("W.cel"),
                             sourceOfWays(2, "<Parameter Address=\"0_0_0_0_0\"><Value>-300</Value></Parameter>"
                                             "<Parameter Address=\"1_1_0_1_0\"><Value>4500</Value></Parameter>"
                                             "<Parameter Address=\"2_0_0_4_0\"><Value>7</Value></Parameter>"))},
                     QString());
    ASSERT_EQ(outputs(), (QStringList{"W_H.ce2", "W_L.ce2"}));
    const QString high = readLibraryOutput(out(QStringLiteral("W_H.ce2")));
    const QString low = readLibraryOutput(out(QStringLiteral("W_L.ce2")));
    // Each address is looked for in the output that must hold it and, where it belongs to one way,
    // in the other that must not. The last two are addresses with the counting left as in the
    // source, which must not turn up.
    const struct {
        const QString& text;
        const char* address;
        bool held;
    } cases[] = {
        {high, "Address=\"1/0/0/1/0\"", true},  {low, "Address=\"1/0/0/1/0\"", true},
        {high, "Address=\"3/0/0/5/0\"", true},  {low, "Address=\"3/0/0/5/0\"", false},
        {low, "Address=\"2/0/0/2/0\"", true},   {high, "Address=\"2/0/0/2/0\"", false},
        {high, "Address=\"0/0/0/0/0\"", false}, {high, "Address=\"2/0/0/4/0\"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text.contains(QLatin1String(c.address)), c.held) << c.address << "\n" << c.text.toStdString();
    // The source gave -300 and 7 to the parameters that reach this output, so a value of 0 can
    // only come from the conversion.
    EXPECT_TRUE(high.contains(QStringLiteral("<Value>0</Value>"))) << "the band filter runs off";
}

// Sources that are no designer speaker-processor library: each is refused
// with the one warning, no folder is asked and nothing is written, not even
// over a file of the output's name.
TEST_F(LibraryConvert, BadAndTruncatedSourcesAreRefusedAndNothingIsWritten)
{
    // The cut cases are all taken from this source, which is complete and would convert, so the
    // missing bytes are the one reason for refusing them.
    const QByteArray good =
        scrambledBytes(sourceOfWays(1, "<Parameter Address=\"0_0_1\"><Value>1</Value></Parameter>"));
    const struct {
        const char* what;
        QByteArray bytes; // written as they are
        bool write;
    } cases[] = {
        {"missing file", {}, false},
        {"empty file", {}, true},
        {"plain XML, not scrambled", sourceOfWays(1), true},
        {"only the trailer", good.right(4), true},
        {"cut to half", good.left(good.size() / 2), true},
        {"last byte cut", good.left(good.size() - 1), true},
        {"first byte cut", good.mid(1), true},
        {"not well-formed", scrambledBytes("<ZALEditorLibrary><Component name=\"SpkProc/"), true},
        {"another root",
         scrambledBytes("<KXEditorLibrary><Component name=\"SpkProc/Speaker Processor  1 Way\"/>"
                        "</KXEditorLibrary>"),
         true},
        {"no component name", scrambledBytes("<ZALEditorLibrary><Component/></ZALEditorLibrary>"), true},
        {"another component kind",
         scrambledBytes("<ZALEditorLibrary><Component name=\"Eq/Speaker Processor  1 Way\"/></ZALEditorLibrary>"),
         true},
        {"seven ways", scrambledBytes(sourceOfWays(7)), true},
        {"one space before the digit",
         scrambledBytes("<ZALEditorLibrary><Component name=\"SpkProc/Speaker Processor 1 Way\"/></ZALEditorLibrary>"),
         true},
        {"nested past any library", scrambledBytes(QByteArray("<a>").repeated(300)), true},
    };
    // Bad.ce2 is the very name a one-way source Bad.cel would be written to, so a refusal that
    // came too late would show in its contents.
    existing(QStringLiteral("Bad.ce2"), "good data");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = in(QStringLiteral("Bad.cel"));
        // The cases share one path; without this the source of the case before would stand in for
        // a file meant to be missing.
        QFile::remove(path);
        if (c.write) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        ScriptedConvert run;
        run.folderAnswer = out();
        run.convertFiles({path}, QString());
        // Comparing the whole list also proves that neither the folder question nor a result box
        // came up.
        EXPECT_EQ(run.shown, QStringList(QStringLiteral("warning:") + unsupportedAll));
        EXPECT_EQ(run.unsupportedFiles(), QStringList("Bad"));
        EXPECT_EQ(outputs(), QStringList("Bad.ce2"));
        EXPECT_EQ(bytesOf(QStringLiteral("Bad.ce2")), QByteArray("good data"));
    }
    // A folder of a source's name is no source either.
    ASSERT_TRUE(QDir(in()).mkpath(QStringLiteral("Folder.cel")));
    // No folder answer is set, as the refusal has to come before the folder is asked for.
    ScriptedConvert run;
    run.convertFiles({in(QStringLiteral("Folder.cel"))}, QString());
    EXPECT_EQ(run.shown, QStringList(QStringLiteral("warning:") + unsupportedAll));
}

TEST_F(LibraryConvert, UnsupportedSourcesAmongGoodOnesAreNamedAndTheOthersConverted)
{
    const QString first = source(QStringLiteral("First.cel"), sourceOfWays(1));
    // Well-formed and with the right root, but without a component, so only its content can give
    // it away.
    const QString second = source(QStringLiteral("Second.cel"), "<ZALEditorLibrary/>");
    const QString third = source(QStringLiteral("Third.cel"), sourceOfWays(2));
    converter.convertFiles({first, second, third}, QString());
    ASSERT_FALSE(converter.shown.isEmpty());
    // The warning comes before anything else is shown and names just the refused source, without
    // its ending.
    EXPECT_EQ(converter.shown.first(),
              QStringLiteral("warning:Unsupported files found. Only Speaker Processor Library for ZAL Designer is "
                             "supported. \n\nSecond"));
    // A one-way source keeps its plain name, while two ways add _H and _L.
    EXPECT_EQ(outputs(), QStringList({"First.ce2", "Third_H.ce2", "Third_L.ce2"}));
}

TEST_F(LibraryConvert, ACancelledFolderChoiceEndsTheRunSilently)
{
    converter.folderAnswer.clear();
    converter.convertFiles({source(QStringLiteral("A.cel"), sourceOfWays(2))}, QStringLiteral("/was\\here"));
    EXPECT_EQ(converter.shown, QStringList("folder:/was/here"));
    EXPECT_TRUE(outputs().isEmpty());
    QString last;
    QString folder;
    converter.lastPaths(last, folder);
    // Only the question saw the path with slashes. After a cancel the start folder is handed back
    // exactly as it came in.
    EXPECT_EQ(folder, QStringLiteral("/was\\here"));
}

// The answers to the overwrite question, for a two-way source A and a
// three-way source B whose outputs all exist.
TEST_F(LibraryConvert, OverwriteAnswersDecideWhatIsReplaced)
{
    using Box = OverwriteMessageBox;
    // Answers are used up one per question. In the second case two answers do for five files,
    // because nothing is asked after "yes to all"; in the third a No for B_H settles B_M and B_L
    // unasked. The last field tells whether a result box appears: a cancel shows none, even with
    // A_H already replaced.
    const struct {
        const char* what;
        QList<int> answers;
        QStringList asked;
        QStringList replaced;
        bool result;
    } cases[] = {
        {"yes to each",
         {Box::Yes, Box::Yes, Box::Yes, Box::Yes, Box::Yes},
         {"A_H", "A_L", "B_H", "B_M", "B_L"},
         {"A_H", "A_L", "B_H", "B_M", "B_L"},
         true},
        {"yes to all on the second",
         {Box::Yes, Box::YesAll},
         {"A_H", "A_L"},
         {"A_H", "A_L", "B_H", "B_M", "B_L"},
         true},
        // No for a source's first output skips its others too.
        {"no to B's first", {Box::Yes, Box::Yes, Box::No}, {"A_H", "A_L", "B_H"}, {"A_H", "A_L"}, true},
        {"no to everything", {Box::No, Box::No}, {"A_H", "B_H"}, {}, false},
        {"cancel on A's second", {Box::Yes, Box::Cancel}, {"A_H", "A_L"}, {"A_H"}, false},
    };
    const QString a = source(QStringLiteral("A.cel"), sourceOfWays(2));
    const QString b = source(QStringLiteral("B.cel"), sourceOfWays(3));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have replaced some of these, so all five get their old text back;
        // otherwise a leftover would count as replaced.
        for (const char* name : {"A_H", "A_L", "B_H", "B_M", "B_L"})
            existing(QString::fromLatin1(name) + ".ce2");
        ScriptedConvert run;
        run.folderAnswer = out();
        run.overwriteAnswers = c.answers;
        run.convertFiles({a, b}, QString());
        QStringList asked;
        bool result = false;
        for (const QString& step : std::as_const(run.shown)) {
            // The prefix "overwrite:" is ten characters long, so what remains is the file name as
            // the box shows it, with its quotes and spaces.
            if (step.startsWith(QLatin1String("overwrite:")))
                asked << step.mid(10);
            result = result || step.startsWith(QLatin1String("result:"));
        }
        QStringList expectedAsks;
        for (const QString& name : c.asked)
            expectedAsks << QStringLiteral("' %1.ce2 '").arg(name);
        EXPECT_EQ(asked, expectedAsks);
        QStringList replaced;
        for (const char* name : {"A_H", "A_L", "B_H", "B_M", "B_L"}) {
            // Any content but "old" counts as replaced, so the converted text itself does not
            // matter here.
            if (bytesOf(QString::fromLatin1(name) + ".ce2") != "old")
                replaced << QString::fromLatin1(name);
        }
        EXPECT_EQ(replaced, c.replaced);
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(run.failedFiles().isEmpty());
    }
}

TEST_F(LibraryConvert, TheOverwriteQuestionCarriesTheFileName)
{
    existing(QStringLiteral("A.ce2"));
    converter.overwriteAnswers = {OverwriteMessageBox::No};
    // The question's parts are read from the box itself, since shown holds only the file name.
    converter.convertFiles({source(QStringLiteral("A.cel"), sourceOfWays(1))}, QString());
    EXPECT_EQ(converter.overwriteBox()->overwriteWarningText->text(),
              QStringLiteral("File already exists. Overwrite?"));
    EXPECT_EQ(converter.overwriteBox()->fileNameText->text(), QStringLiteral("' A.ce2 '"));
    // Every output declined: no result box.
    EXPECT_EQ(converter.shown.last(), QStringLiteral("overwrite:' A.ce2 '"));
}

// An output that cannot be written is listed after those written, and the
// run goes on; what stood there is left alone.
TEST_F(LibraryConvert, AFailedWriteIsReportedAndTheRunGoesOn)
{
    // A folder that is not empty stands where A_H.ce2 should go, so the write fails on every
    // platform, and the folder inside it shows whether anything was removed on the way.
    ASSERT_TRUE(QDir(out()).mkpath(QStringLiteral("A_H.ce2")));
    ASSERT_TRUE(QDir(out()).mkpath(QStringLiteral("A_H.ce2/inside")));
    // One answer is enough: the folder in the place of A_H.ce2 raises the question, and the other
    // two outputs do not exist yet.
    converter.overwriteAnswers = {OverwriteMessageBox::Yes};
    converter.convertFiles(
        {source(QStringLiteral("A.cel"), sourceOfWays(2)), source(QStringLiteral("C.cel"), sourceOfWays(1))},
        QString());
    EXPECT_EQ(converter.writtenFiles(), QStringList({"A_L.ce2", "C.ce2"}));
    EXPECT_EQ(converter.failedFiles(), QStringList("A_H.ce2"));
    EXPECT_TRUE(QFileInfo(out(QStringLiteral("A_H.ce2/inside"))).isDir());
    // The failed name moves to the end although it was tried first, and the message gives the
    // number of such names, here 1, so the user can tell them from those written.
    EXPECT_EQ(converter.shown.last(),
              QStringLiteral("result:Conversion failed for some files: the last 1 listed could not be written.|"
                             "A_L.ce2\nC.ce2\nA_H.ce2"));
}

TEST(LibraryConvertRules, AddressesAndComponentNames)
{
    EXPECT_EQ(SpLibraryConvert::convertAddress(QStringLiteral("3_1_2")), QStringLiteral("3/1/2"));
    // Empty fields are dropped, not turned into empty parts, so leading, trailing and doubled
    // underscores leave no stray slash.
    EXPECT_EQ(SpLibraryConvert::convertAddress(QStringLiteral("_0__5_")), QStringLiteral("0/5"));
    EXPECT_EQ(SpLibraryConvert::convertAddress(QString()), QString());
    // The suffixes stand in the order of the ways, so way 0 gets _H, way 2 gets _M and way 5 gets
    // _S-L.
    EXPECT_EQ(SpLibraryConvert::suffixListOf(QStringLiteral("Speaker Processor  6 Way")),
              QStringLiteral("_H/_H-M/_M/_L-M/_L/_S-L"));
    // A count without suffixes gives an empty result, not a default one.
    EXPECT_TRUE(SpLibraryConvert::suffixListOf(QStringLiteral("Speaker Processor  0 Way")).isEmpty());
}

} // namespace
