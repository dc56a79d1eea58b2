// The component library text both ways: masks, typed value texts, the
// modification table, foreign libraries and the store dialog's targets.

#include "GuidPath.h"
#include "LibFileFormat.h"
#include "LibraryFileCheck.h"
#include "ScopedBuffer.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

KXPRM_VAL libValue(DWORD type, ULONGLONG raw)
{
    // The braces zero the whole record before the raw bits go in. For a narrow type the raw value
    // is its bit pattern: 0xFFFB read as a 16-bit signed number is -5.
    KXPRM_VAL value{};
    value.type = type;
    value.value.raw = raw;
    return value;
}

// The "Value" text of the first parameter of a written library.
QString firstValueText(const QString& xml)
{
    // A missing element yields a null element whose text is empty, so an absent Value and an empty
    // one look the same here. Tests that care search the XML itself.
    QDomDocument document;
    EXPECT_TRUE(document.setContent(xml));
    return document.documentElement()
        .firstChildElement(QStringLiteral("Component"))
        .firstChildElement(QStringLiteral("Parameter"))
        .firstChildElement(QStringLiteral("Value"))
        .text();
}

QString libText(const QString& root, const QString& name, const QString& parameters)
{
    // The three-string arg() replaces all places in one pass, so a percent sign inside the
    // parameters is not taken for a place marker. The mask "1/2" names two levels; the reader test
    // expects {1, 2, 0} from it.
    return QStringLiteral("<%1 Version=\"1.0.0\" mask=\"1/2\"><Component name=\"%2\">%3</Component></%1>")
        .arg(root, name, parameters);
}

} // namespace

// The first category sits in the lowest two bits, and level 2 is stored as the pair 11. So {1, 2,
// 0} gives 01 for the first, 11 for the second and 00 for the third: binary 001101, or 0x0D.
TEST(LibFileFormat, MasksPackTwoBitsACategoryAndReadUnknownPairsAsEdit)
{
    struct Case {
        LibFile::Levels levels;
        DWORD mask;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0x00}, {{1, 1, 1}, 0x15}, {{2, 2, 2}, 0x3F}, {{1, 2, 0}, 0x0D}, {{0, 0, 2}, 0x30}};
    for (const Case& c : cases) {
        EXPECT_EQ(LibFile::packProtectionMask(c.levels), c.mask);
        EXPECT_EQ(LibFile::unpackProtectionMask(c.mask), c.levels);
    }
    // A pair 10 is no level of its own.
    EXPECT_EQ(LibFile::unpackProtectionMask(0x22), (LibFile::Levels{0, 0, 0}));
}

TEST(LibFileFormat, TypedValuesRoundTripInTheirOwnTexts)
{
    // The raw zero clears the full width of the union first; the float then fills its own part,
    // and the remaining bytes stay zero.
    KXPRM_VAL f = libValue(KXPrmType::Float, 0);
    f.value.f = 1.5f;
    KXPRM_VAL d = libValue(KXPrmType::Double, 0);
    d.value.d = 3.14159265;
    struct Case {
        KXPRM_VAL value;
        const char* text;
        ULONGLONG recalled;
    };
    // Unsigned 8-bit values are written through a signed text: 200 becomes 200 - 256 = -56 and
    // must come back as 200. The float keeps six decimals, but the double keeps six significant
    // digits, so 3.14159265 returns as 3.14159. Its recalled field is a filler that is not
    // compared.
    const Case cases[] = {
        {libValue(KXPrmType::UInt8, 200), "-56", 200},
        {libValue(KXPrmType::Int16, 0xFFFB), "-5", 0xFFFB},
        {libValue(KXPrmType::UInt32, 4000000000u), "4000000000", 4000000000u},
        {f, "1.500000", f.value.raw},
        {d, "3.14159", 0},
    };
    for (const Case& c : cases) {
        const QString xml = LibFile::writeLibraryXml({0, 0, 0}, QStringLiteral("DB"), QStringLiteral("Type"),
                                                     {{QStringLiteral("7/1/0/0/3/0"), c.value}}, {});
        EXPECT_EQ(firstValueText(xml), QLatin1String(c.text));
        // The component number 7 is passed in again because the reader puts it in front of each
        // address it finds; with another number the address check below would fail.
        const LibFile::Content content = LibFile::readLibraryXml(xml, QStringLiteral("7"), {});
        ASSERT_EQ(content.components.size(), 1);
        ASSERT_EQ(content.components[0].parameters.size(), 1);
        const LibFile::Parameter& back = content.components[0].parameters[0];
        EXPECT_EQ(back.address, QLatin1String("7/1/0/0/3/0"));
        EXPECT_EQ(back.value.type, c.value.type);
        // The double is compared with its shortened text value, as the digits after 3.14159 are
        // lost in writing. The other types are compared in their low 32 bits only.
        if (c.value.type == KXPrmType::Double)
            EXPECT_DOUBLE_EQ(back.value.value.d, 3.14159);
        else
            EXPECT_EQ(back.value.value.raw & 0xFFFFFFFFu, c.recalled & 0xFFFFFFFFu) << c.text;
    }
}

TEST(LibFileFormat, ModificationTableShiftsOrReplacesValues)
{
    // The text before the slash selects the change and the text after it is the operand. With
    // "0/10" the writer stores 25 - 10 = 15 and the reader adds 10 again. With "1/40" the writer
    // stores an empty value and the reader fills in 40, whatever the value was.
    const LibFile::ModTable table{{QStringLiteral("3/0/0/0/1/0"), QStringLiteral("0/10")},
                                  {QStringLiteral("3/0/0/0/2/0"), QStringLiteral("1/40")},
                                  {QStringLiteral("3/0/0/0/4/0"), QStringLiteral("/9")}};
    const QVector<LibFile::Parameter> parameters{{QStringLiteral("3/0/0/0/1/0"), libValue(KXPrmType::Int32, 25)},
                                                 {QStringLiteral("3/0/0/0/2/0"), libValue(KXPrmType::Int32, 7)},
                                                 {QStringLiteral("3/0/0/0/4/0"), libValue(KXPrmType::Int32, 8)}};
    const QString xml =
        LibFile::writeLibraryXml({0, 0, 0}, QStringLiteral("DB"), QStringLiteral("T"), parameters, table);
    EXPECT_EQ(firstValueText(xml), QLatin1String("15"));
    EXPECT_TRUE(xml.contains(QLatin1String("<Value/>")));

    // The reader needs the same table as the writer. Without it the first parameter would come
    // back as the stored 15 and not as 25.
    const LibFile::Content content = LibFile::readLibraryXml(xml, QStringLiteral("3"), table);
    ASSERT_EQ(content.components.size(), 1);
    const auto& recalled = content.components[0].parameters;
    ASSERT_EQ(recalled.size(), 3);
    EXPECT_EQ(recalled[0].value.value.i32, 25);
    EXPECT_EQ(recalled[1].value.value.i32, 40);
    // An entry without a modify type counts as absent.
    EXPECT_EQ(recalled[2].value.value.i32, 8);
}

TEST(LibFileFormat, ReaderSkipsWhatItCannotPlace)
{
    // One reason for each parameter to be dropped, in order: the value stands before its type, the
    // address has four numbers instead of five, the address is empty, the type is 13. The last one
    // has only an unreadable number and is kept.
    const QString parameters =
        QStringLiteral("<Parameter Address=\"0/0/0/1/0\"><Value>5</Value><ValueType>3</ValueType></Parameter>"
                       "<Parameter Address=\"0/0/0/2\"><ValueType>3</ValueType><Value>5</Value></Parameter>"
                       "<Parameter Address=\"\"><ValueType>3</ValueType><Value>5</Value></Parameter>"
                       "<Parameter Address=\"0/0/0/3/0\"><ValueType>13</ValueType><Value>5</Value></Parameter>"
                       "<Parameter Address=\"0/0/0/4/0\"><ValueType>3</ValueType><Value>x</Value></Parameter>");
    const LibFile::Content content = LibFile::readLibraryXml(
        libText(QStringLiteral("KXEditorLibrary"), QStringLiteral("DB/T"), parameters), QStringLiteral("2"), {});
    EXPECT_EQ(content.root, LibFile::Root::Own);
    EXPECT_TRUE(content.hasMask);
    // The mask text gives two levels; the third, which is not named, reads as 0.
    EXPECT_EQ(content.levels, (LibFile::Levels{1, 2, 0}));
    ASSERT_EQ(content.components.size(), 1);
    // Only the unparsable text survives, as 0.
    ASSERT_EQ(content.components[0].parameters.size(), 1);
    // Five numbers in the file and the component number 2 in front make the six-part address.
    EXPECT_EQ(content.components[0].parameters[0].address, QLatin1String("2/0/0/0/4/0"));
    EXPECT_EQ(content.components[0].parameters[0].value.value.i32, 0);

    // Well-formed text with an unknown root is told apart from text that does not parse at all:
    // the first gives Other, the second NotXml.
    EXPECT_EQ(LibFile::readLibraryXml(QStringLiteral("<Other/>"), QStringLiteral("2"), {}).root, LibFile::Root::Other);
    EXPECT_EQ(LibFile::readLibraryXml(QStringLiteral("<a><b></a>"), QStringLiteral("2"), {}).root,
              LibFile::Root::NotXml);
}

TEST(LibFileFormat, ForeignLibraryReadsUnderscoreAddressesIntoPeq)
{
    // The address has a doubled underscore between its first two numbers, which must not count as
    // an empty number. It reads as 0, 1, 0, 2, 0.
    const LibFile::Content content = LibFile::readLibraryXml(
        libText(QStringLiteral("ZALEditorLibrary"), QStringLiteral("PEQ8/Band"),
                QStringLiteral("<Parameter Address=\"_0__1_0_2_0_\"><ValueType>2</ValueType><Value>-3</Value>"
                               "</Parameter>")),
        QStringLiteral("4"), {});
    EXPECT_EQ(content.root, LibFile::Root::Foreign);
    ASSERT_EQ(content.components.size(), 1);
    const LibFile::Component& component = content.components[0];
    ASSERT_EQ(component.parameters.size(), 1);
    // The designer counts the element and the parameter from 0, the
    // program's components from 1.
    EXPECT_EQ(component.parameters[0].address, QLatin1String("4/1/1/0/3/0"));
    EXPECT_EQ(component.parameters[0].value.value.i16, -3);

    // Only with the last argument true does the database name PEQ8 pass for PEQ. The type must
    // still agree, and EQ is not accepted although PEQ8 contains those letters.
    EXPECT_TRUE(LibFile::componentMatches(component, QStringLiteral("PEQ"), QStringLiteral("Band"), true));
    EXPECT_FALSE(LibFile::componentMatches(component, QStringLiteral("PEQ"), QStringLiteral("Band"), false));
    EXPECT_FALSE(LibFile::componentMatches(component, QStringLiteral("PEQ"), QStringLiteral("Gate"), true));
    EXPECT_FALSE(LibFile::componentMatches(component, QStringLiteral("EQ"), QStringLiteral("Band"), true));
}

TEST(LibFileFormat, StoreTargetsFollowModeProtectionAndTypedExtension)
{
    struct Case {
        const char* chosen;
        int mode;
        bool protect;
        QStringList targets;
    };
    // Mode 0 drops either extension, in upper or lower case, and writes a second .cep file when
    // protection is on. Mode 1 drops only .cep and mode 2 does not drop .cep, so a typed extension
    // of the other kind stays in the name: eq.ce2 in mode 1 becomes eq.ce2.cep.
    const Case cases[] = {
        {"/l/eq", 0, false, {QStringLiteral("/l/eq.ce2")}},
        {"/l/eq.CE2", 0, false, {QStringLiteral("/l/eq.ce2")}},
        {"/l/eq.cep", 0, true, {QStringLiteral("/l/eq.ce2"), QStringLiteral("/l/eq.cep")}},
        {"/l/eq.cep", 1, false, {QStringLiteral("/l/eq.cep")}},
        {"/l/eq.ce2", 1, false, {QStringLiteral("/l/eq.ce2.cep")}},
        {"/l/eq.cep", 2, false, {QStringLiteral("/l/eq.cep.ce2")}},
    };
    for (const Case& c : cases) {
        // Both calls must get the same mode and protection, since the first decides which
        // extension is cut and the second which ones are added.
        const QString base = LibFile::storeBasePath(QLatin1String(c.chosen), c.mode, c.protect);
        EXPECT_EQ(LibFile::storeTargets(base, c.mode, c.protect), c.targets) << c.chosen << " mode " << c.mode;
    }

    bool protect = false;
    LibFile::Levels levels{};
    // This packing differs from the protection mask: the first level is in the highest pair and
    // level 2 is stored as plain 2. So {2, 1, 0} gives 2 * 16 + 1 * 4 + 0 = 36, and the protect
    // flag adds 64, which makes 100.
    EXPECT_EQ(LibFile::packStoreChoice(true, {2, 1, 0}), 64 + 32 + 4);
    LibFile::unpackStoreChoice(64 + 32 + 4, &protect, &levels);
    EXPECT_TRUE(protect);
    EXPECT_EQ(levels, (LibFile::Levels{2, 1, 0}));
}

TEST(LibFileFormat, TheMainProgramsCheckAcceptsAWrittenLibrary)
{
    const QString xml = LibFile::writeLibraryXml({1, 0, 2}, QStringLiteral("SpkProc"), QStringLiteral("Way"),
                                                 {{QStringLiteral("1/0/0/0/1/0"), libValue(KXPrmType::Int32, 3)}}, {});
    // Declared at test level so that it outlives the write below; the test itself does not free
    // the bytes it hands out.
    ScopedBuffer scrambler;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    ASSERT_TRUE(scrambler.scrambleText(xml, &bytes, &length));
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("way.cep")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes), qint64(length));
    // The check opens the file by name, so the data must have left the buffer of this QFile first.
    file.close();
    LibraryFileCheck check;
    EXPECT_TRUE(check.checkLibraryComponent(file.fileName(), QStringLiteral("SpkProc"), QStringLiteral("Way")));
    // The database name still matches and only the type differs, so the type alone must be enough
    // to refuse the file.
    EXPECT_FALSE(check.checkLibraryComponent(file.fileName(), QStringLiteral("SpkProc"), QStringLiteral("Other")));
    EXPECT_EQ(check.version(), QLatin1String("1.0.0"));
}

// The designer's element and parameter numbers move up by one whatever the
// instance numbers; an address the program's numbering cannot hold, or one
// that is no whole address, names no parameter.
TEST(LibFileFormat, ForeignAddressesMoveIntoTheProgramsNumbering)
{
    // A null program address means that the parameter must be dropped. Only the first and the
    // fourth number move: 6, 5, 3, 2, 7 becomes 7, 5, 3, 3, 7. 65534 moves to 65535, the largest
    // that fits; 65535 would become 65536 and is refused.
    const struct {
        const char* designer;
        const char* program;
    } cases[] = {
        {"_0_0_0_0_0_", "6/1/0/0/1/0"}, {"_6_5_3_2_7_", "6/7/5/3/3/7"}, {"_65534_0_0_0_0_", "6/65535/0/0/1/0"},
        {"_65535_0_0_0_0_", nullptr},   {"_0_0_0_65535_0_", nullptr},   {"_0_0_0_0_", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.designer);
        const LibFile::Content content = LibFile::readLibraryXml(
            libText(QStringLiteral("ZALEditorLibrary"), QStringLiteral("DB/T"),
                    QStringLiteral("<Parameter Address=\"%1\"><ValueType>3</ValueType><Value>9</Value></Parameter>")
                        .arg(QLatin1String(c.designer))),
            QStringLiteral("6"), {});
        ASSERT_EQ(content.components.size(), 1);
        const auto& parameters = content.components[0].parameters;
        // The component is still reported when its only parameter is refused; it is just empty.
        if (!c.program) {
            EXPECT_TRUE(parameters.isEmpty());
            continue;
        }
        ASSERT_EQ(parameters.size(), 1);
        EXPECT_EQ(parameters[0].address, QLatin1String(c.program));
    }
    // A library of the program's own keeps its numbers.
    const LibFile::Content own = LibFile::readLibraryXml(
        libText(
            QStringLiteral("KXEditorLibrary"), QStringLiteral("DB/T"),
            QStringLiteral("<Parameter Address=\"1/0/0/1/0\"><ValueType>3</ValueType><Value>9</Value></Parameter>")),
        QStringLiteral("6"), {});
    ASSERT_EQ(own.components.size(), 1);
    ASSERT_EQ(own.components[0].parameters.size(), 1);
    EXPECT_EQ(own.components[0].parameters[0].address, QLatin1String("6/1/0/0/1/0"));
}

// Text values (type 11) are task-memory strings that the read content owns:
// written and read back, each is intact, also the empty one and the second
// value of one parameter, and the sanitizer sees every one freed once.
TEST(LibFileFormat, TextParametersRoundTripAndAreFreedOnce)
{
    // Chosen for what a text can lose on the way: a plain text with a space, an empty one, and one
    // with characters outside ASCII and those that XML must escape.
    const QStringList texts{QStringLiteral("Main L"), QString(), QStringLiteral("\u00c4rger \u2713 <&>\"")};
    QVector<LibFile::Parameter> parameters;
    for (int i = 0; i < texts.size(); ++i) {
        KXPRM_VAL value{};
        value.type = KXPrmType::Text;
        value.value.str = toWideString(texts[i]);
        parameters.append({QStringLiteral("2/8/0/0/%1/0").arg(i + 1), value});
    }
    // A number between the texts moves the second and third text to places 2 and 3, which is why
    // textAt below reads 0, 2, 3.
    parameters.insert(1, {QStringLiteral("2/8/0/0/9/0"), libValue(KXPrmType::Int32, 77)});
    const QString xml =
        LibFile::writeLibraryXml({0, 0, 0}, QStringLiteral("SpkProc"), QStringLiteral("Way"), parameters, {});
    // The writer leaves ownership here, so the strings are freed once the XML is made and must not
    // be read afterwards. The type test is needed because the union of the Int32 parameter holds
    // 77 and no pointer.
    for (LibFile::Parameter& parameter : parameters) {
        if (parameter.value.type == KXPrmType::Text)
            CoTaskMemFree(parameter.value.value.str);
    }

    const LibFile::Content content = LibFile::readLibraryXml(xml, QStringLiteral("2"), {});
    ASSERT_EQ(content.components.size(), 1);
    const auto& back = content.components[0].parameters;
    ASSERT_EQ(back.size(), 4);
    EXPECT_EQ(back[1].value.type, KXPrmType::Int32);
    EXPECT_EQ(back[1].value.value.i32, 77);
    const int textAt[] = {0, 2, 3};
    for (int i = 0; i < texts.size(); ++i) {
        const LibFile::Parameter& parameter = back[textAt[i]];
        SCOPED_TRACE(parameter.address.toStdString());
        EXPECT_EQ(parameter.value.type, KXPrmType::Text);
        // The second text is a null QString. Qt treats null and empty strings as equal, so an
        // empty string read back passes.
        EXPECT_EQ(wideToString(parameter.value.value.str), texts[i]);
    }

    // Two values of one parameter each get their own text; the first value
    // of a parameter starts from a cleared record.
    const LibFile::Content twice = LibFile::readLibraryXml(
        libText(QStringLiteral("KXEditorLibrary"), QStringLiteral("DB/T"),
                QStringLiteral("<Parameter Address=\"1/0/0/1/0\"><ValueType>11</ValueType><Value>one</Value>"
                               "<Value>two</Value></Parameter>")),
        QStringLiteral("3"), {});
    ASSERT_EQ(twice.components.size(), 1);
    // One Parameter element with two Value elements yields two entries. Were they to share a
    // string, the comparisons below or the release of the content would show it.
    ASSERT_EQ(twice.components[0].parameters.size(), 2);
    EXPECT_EQ(wideToString(twice.components[0].parameters[0].value.value.str), QStringLiteral("one"));
    EXPECT_EQ(wideToString(twice.components[0].parameters[1].value.value.str), QStringLiteral("two"));
}

namespace {

QString parameterElements(int count)
{
    QString text;
    // Each round adds three elements: Parameter, ValueType and Value. The remainder keeps the
    // first address number below 60000, so a high count does not lead to a number that an address
    // cannot hold.
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("<Parameter Address=\"1/%1/0/1/0\"><ValueType>3</ValueType><Value>%2</Value>"
                               "</Parameter>\n")
                    .arg(i % 60000)
                    .arg(i);
    return text;
}

} // namespace

// A text that nests, counts or holds more than any library is refused before
// a DOM is built from it, as quickly as a small library reads, and reads as
// no library (the recall's warning); each is just past one limit.
TEST(LibFileFormat, HostileTextsAreRefusedAsNoLibrary)
{
    // The inputs are sized from the reader's own limits, so most cases follow when a limit is
    // changed.
    const XmlLimits& limits = LibFile::libraryXmlLimits;
    const QString nested = QStringLiteral("<a>").repeated(100000) + QStringLiteral("</a>").repeated(100000);
    // The loop includes the limit itself and so adds one attribute more than allowed. Numbered
    // names keep them distinct, as XML forbids a repeated attribute in one element.
    const QString attributes = [&] {
        QString text = QStringLiteral("<Parameter Address=\"1/0/0/1/0\"");
        for (qint64 i = 0; i <= limits.attributes; ++i)
            text += QStringLiteral(" a%1=\"\"").arg(i);
        return text + QStringLiteral("/>");
    }();
    // The root and the Component element already use two levels, so limits.depth more go beyond
    // the limit. For the count, nodes / 3 + 1 parameters of three elements each exceed nodes also
    // when the division leaves a remainder.
    const struct {
        const char* name;
        QString parameters;
    } cases[] = {
        {"nesting 100,000", nested},
        {"one level too deep",
         QStringLiteral("<a>").repeated(limits.depth) + QStringLiteral("</a>").repeated(limits.depth)},
        {"elements", parameterElements(int(limits.nodes / 3) + 1)},
        {"attributes", attributes},
        {"size", QString(int(limits.size), QLatin1Char(' '))},
        {"text parameter",
         QStringLiteral("<Parameter Address=\"1/0/0/1/0\"><ValueType>11</ValueType><Value>%1</Value></Parameter>")
             .arg(QString(int(limits.text), QLatin1Char('x')))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LibFile::Content content = LibFile::readLibraryXml(
            libText(QStringLiteral("KXEditorLibrary"), QStringLiteral("DB/T"), c.parameters), QStringLiteral("2"), {});
        // The same result as for text that does not parse, so a caller needs no separate branch
        // for a refused size.
        EXPECT_EQ(content.root, LibFile::Root::NotXml);
        EXPECT_TRUE(content.components.isEmpty());
    }
}

// The largest component the shipped databases hold (a crossbar mixer, 8,640
// parameters) twice over, stored by the writer, still reads whole.
TEST(LibFileFormat, TheLargestComponentsLibraryTwiceOverStillReads)
{
    constexpr int count = 2 * 8640;
    QVector<LibFile::Parameter> parameters;
    // The index is spread over three address numbers so that no address repeats: i = 17279 gives
    // 9/18/27/0/10/0. The cast of a negative number fills all 64 bits, and the mask keeps the low
    // 32 that an Int32 uses.
    for (int i = 0; i < count; ++i)
        parameters.append({QStringLiteral("9/%1/%2/0/%3/0").arg(1 + i / 1000).arg(i % 1000 / 10).arg(1 + i % 10),
                           libValue(KXPrmType::Int32, ULONGLONG(-100000 - i) & 0xFFFFFFFFu)});
    const QString xml =
        LibFile::writeLibraryXml({0, 0, 0}, QStringLiteral("XbarMix"), QStringLiteral("Mixer"), parameters, {});
    const LibFile::Content content = LibFile::readLibraryXml(xml, QStringLiteral("9"), {});
    EXPECT_EQ(content.root, LibFile::Root::Own);
    ASSERT_EQ(content.components.size(), 1);
    ASSERT_EQ(content.components[0].parameters.size(), count);
    // The last index is 17279, so the expected value is -117279. Together with the count it shows
    // that the end of the list was not cut off.
    EXPECT_EQ(content.components[0].parameters.last().value.value.i32, -100000 - (count - 1));
}
