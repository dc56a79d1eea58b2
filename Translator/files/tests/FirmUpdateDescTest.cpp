/*
 * Feeds small XML descriptions to FirmUpdateDesc and checks which files it yields for a device
 * name. The first test sets the content in memory and parses it. The second goes through load with
 * a file on disk, where success depends on the document holding acceptable descriptions, not on
 * one of them naming the device.
 */
#include <FirmUpdateDesc.h>
#include <SafeXml.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char kTwoModels[] = R"(<FirmUpdateDescs>
  <FirmUpdateDesc dev="RLQ-8/GR-4">
    <Prog><File src="Prog" name="main.bin" dst="g:\PROG\main.bin"/></Prog>
    <Cpt>
      <File src="Cpt" name="dsp/a.bin" dst="g:\CPT\"/>
      <File src="Cpt" name="b.bin" dst="g:\CPT\"/>
      <Other/>
      <File src="Cpt" name="c.bin"/>
    </Cpt>
  </FirmUpdateDesc>
  <FirmUpdateDesc dev="GR-4">
    <Cpt><File src="Cpt" name="x.bin" dst="d"/><File src="Cpt" name="y.bin" dst="d"/></Cpt>
  </FirmUpdateDesc>
  <FirmUpdateDesc dev="QN">
    <Prog><!-- program --><File src="P" name="q.bin" dst="q"/></Prog>
  </FirmUpdateDesc>
</FirmUpdateDescs>)";

QStringList namesOf(const QList<FirmUpdateDescData>& files)
{
    QStringList names;
    for (const FirmUpdateDescData& f : files)
        names.append(f.name);
    return names;
}

} // namespace

// Which descriptions apply to a device name, and what they yield: the
// program last, a later "Cpt" replacing an earlier one, a "Prog" whose first
// node is no "File" ignored.
TEST(FirmUpdateDesc, AppliesTheDescriptionsOfTheDevice)
{
    // GR-4 matches the first description as one of the names between slashes, then the second,
    // whose Cpt replaces the first one's three files; it has no Prog, so main.bin stays. The
    // joined "RLQ-8/GR-4" and the lower-case name match nothing, and QN's Prog starts with a
    // comment. These three still parse and yield one entry with an empty name.
    const struct {
        const char* device;
        QStringList files;
    } cases[] = {
        {"RLQ-8", {"dsp/a.bin", "b.bin", "c.bin", "main.bin"}},
        {"GR-4", {"x.bin", "y.bin", "main.bin"}},
        {"RLQ-8/GR-4", {""}},
        {"rlq-8", {""}},
        {"QN", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        FirmUpdateDesc desc;
        ASSERT_TRUE(desc.setContent(QByteArray(kTwoModels)));
        ASSERT_TRUE(desc.parse(QString::fromLatin1(c.device)));
        EXPECT_EQ(namesOf(desc.updateFiles()), c.files);
    }
    FirmUpdateDesc desc;
    ASSERT_TRUE(desc.setContent(QByteArray(kTwoModels)));
    ASSERT_TRUE(desc.parse(QStringLiteral("RLQ-8")));
    EXPECT_EQ(desc.prog.src, QStringLiteral("Prog"));
    EXPECT_EQ(desc.prog.dst, QStringLiteral("g:\\PROG\\main.bin"));
    // c.bin, the third Cpt file, has no dst attribute: its target is empty, but the file stays in
    // the list.
    EXPECT_EQ(desc.cpts.at(2).dst, QString());
}

TEST(FirmUpdateDesc, LoadFailsOnlyWithoutDescriptions)
{
    QTemporaryDir dir;
    // The last two cases carry a usable QN description, so only the limits can fail them: with the
    // root, the nesting reaches maxXmlDepth + 1, and the elements number smallXmlLimits.nodes + 2.
    const struct {
        const char* name;
        QByteArray content;
        bool loads;
    } cases[] = {
        {"two models", kTwoModels, true},
        {"no description", "<FirmUpdateDescs/>", false},
        {"cut short", "<FirmUpdateDescs><FirmUpdateDesc dev=\"RLQ-8\"", false},
        {"another model only", "<FirmUpdateDescs><FirmUpdateDesc dev=\"XX\"/></FirmUpdateDescs>", true},
        {"nested deeper than any description",
         "<FirmUpdateDescs><FirmUpdateDesc dev=\"QN\"/>" + QByteArray("<e>").repeated(maxXmlDepth)
             + QByteArray("</e>").repeated(maxXmlDepth) + "</FirmUpdateDescs>",
         false},
        {"more elements than any description",
         "<FirmUpdateDescs><FirmUpdateDesc dev=\"QN\"/>" + QByteArray("<e/>").repeated(smallXmlLimits.nodes)
             + "</FirmUpdateDescs>",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(dir.filePath(QStringLiteral("desc.xml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        // Closed before load, so that the buffered bytes are in the file when it is opened by
        // name.
        file.close();
        FirmUpdateDesc desc;
        EXPECT_EQ(desc.load(file.fileName(), QStringLiteral("QN")), c.loads);
    }
    EXPECT_FALSE(FirmUpdateDesc().load(dir.filePath(QStringLiteral("none.xml")), QStringLiteral("QN")));
}
