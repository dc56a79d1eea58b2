// The "ALRT_SETUP.DAT" image of a page and the export file that carries it.

#include "AlertTestSupport.h"

#include "ChunkFile.h"
#include "TestPaths.h"

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QTreeWidgetItemIterator>

using AlertFiles = AlertFixture;

namespace {

// A file that cannot be opened gives an empty array, so a missing file shows up in the caller's
// own checks.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function that returns void, and on failure it leaves this helper alone; the
// calling test goes on.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Builds the same document type, root element and version that the empty page test expects of a
// real export. The elements are joined as given, so each brings its own line end.
QByteArray exportFile(const QByteArrayList& setupData)
{
    return "<!DOCTYPE TarnelAlertSetupFile>\n<AlertSetup Version=\"V1.0.0.0\">\n" + setupData.join()
           + "</AlertSetup>\n";
}

} // namespace

TEST_F(AlertFiles, AnEmptyPageGivesAHeaderAlone)
{
    writeList(QStringLiteral("1"), alertListFile({}));
    ASSERT_TRUE(core->fillAlertList(QStringLiteral("1"), &*tree));
    QByteArray image;
    ASSERT_TRUE(core->buildSetupImage(QStringLiteral("1"), ampKey, &*tree, image));
    // The header's last two words, big-endian, lie at 32 and 36. The second is 48 here and also in
    // the golden file test, so it does not depend on the items that are set.
    ASSERT_EQ(image.size(), 40);
    EXPECT_EQ(readBigEndian32(image.constData() + 32), 0u);
    EXPECT_EQ(readBigEndian32(image.constData() + 36), 48u);
    EXPECT_FALSE(QFile::exists(core->alertFolder(ampKey) + QStringLiteral("/ALRT_SETUP.DAT")))
        << "the image's file is removed once read";

    const QString path = dir.filePath(QStringLiteral("empty.ax1"));
    ASSERT_TRUE(core->writeExportFile(path, QStringLiteral("1"), &*tree, true, nullptr));
    // The export is parsed instead of compared as text, so the test holds the elements and
    // attributes fixed but not the white space.
    QDomDocument document;
    ASSERT_TRUE(document.setContent(readAll(path)));
    EXPECT_EQ(document.doctype().name(), QStringLiteral("TarnelAlertSetupFile"));
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("AlertSetup"));
    EXPECT_EQ(root.attribute(QStringLiteral("Version")), QStringLiteral("V1.0.0.0"));
    const QDomElement data = root.firstChildElement(QStringLiteral("AlertSetupData"));
    EXPECT_EQ(data.attribute(QStringLiteral("Type")), QStringLiteral("1"));
    // The stated size is the length of the image in bytes, the 40 checked above, not the length of
    // the Data text.
    EXPECT_EQ(data.firstChildElement(QStringLiteral("AlertData")).attribute(QStringLiteral("Size")),
              QStringLiteral("40"));
}

TEST_F(AlertFiles, ThePageImageMatchesItsGoldenFile)
{
    fillGroupOne();
    QTreeWidgetItem* root = tree->topLevelItem(0);
    // The three edits reach different depths and columns: a check on a direct child, a check one
    // level deeper and an output channel on an item of another branch.
    root->child(0)->setCheckState(0, Qt::Checked);
    root->child(1)->child(0)->setCheckState(0, Qt::Checked);
    root->child(3)->child(1)->setText(AlertColumn::GpiOut, QStringLiteral("CH 5"));
    QByteArray image;
    ASSERT_TRUE(core->buildSetupImage(QStringLiteral("1"), ampKey, &*tree, image));
    const QByteArray golden = readAll(QString::fromUtf8(ALERT_GOLDEN) + QStringLiteral("/GroupOne.DAT"));
    // Compared as hexadecimal text so that a mismatch prints readable bytes. A missing golden file
    // reads as empty and fails here too.
    EXPECT_EQ(image.toHex().toStdString(), golden.toHex().toStdString());
    EXPECT_EQ(readBigEndian32(image.constData() + 36), 48u);
}

TEST_F(AlertFiles, ExportThenImportRestoresThePage)
{
    fillGroupOne();
    QTreeWidgetItem* root = tree->topLevelItem(0);
    // The edits between them touch the check state, the type and both output columns, so each kind
    // of value compared below differs from the filled page somewhere.
    root->child(0)->setCheckState(0, Qt::Checked);
    root->child(0)->setText(AlertColumn::GpiOut, QStringLiteral("CH 4"));
    root->child(1)->child(1)->setCheckState(0, Qt::Checked);
    root->child(4)->child(3)->setText(AlertColumn::Type, QStringLiteral("Warning"));
    root->child(4)->child(3)->setText(AlertColumn::FaultOut, QStringLiteral("Off"));
    const QString path = dir.filePath(QStringLiteral("page.ax1"));
    ASSERT_TRUE(core->writeExportFile(path, QStringLiteral("1"), &*tree, true, nullptr));
    EXPECT_FALSE(AlertSetupCore::hasModified(&*tree)) << "the export clears the marks";

    QTreeWidget other;
    AlertSetupCore::initAlertList(&other);
    ASSERT_TRUE(core->fillAlertList(QStringLiteral("1"), &other));
    // This check is not in the exported page. The import has to take it back, which shows that it
    // also resets items and does not just add to them.
    other.topLevelItem(0)->child(2)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(core->importFile(path, QStringLiteral("1"), &other, nullptr));
    QTreeWidgetItemIterator a(&*tree);
    QTreeWidgetItemIterator b(&other);
    // Both trees are walked in step, item by item. The loop ends with the shorter one, so the
    // check after it is what proves that they have the same number of items.
    for (; *a && *b; ++a, ++b) {
        SCOPED_TRACE((*a)->text(0).toStdString());
        EXPECT_EQ((*b)->checkState(0), (*a)->checkState(0));
        for (int c = AlertColumn::Type; c <= AlertColumn::FaultOut; ++c)
            EXPECT_EQ((*b)->text(c), (*a)->text(c));
        // Values set by an import must not count as the user's changes.
        EXPECT_NE((*b)->text(AlertColumn::Modified), QStringLiteral("1"));
    }
    EXPECT_FALSE(*a || *b);
}

TEST_F(AlertFiles, TwoElementsApplyInOrder)
{
    fillGroupOne();
    QTreeWidgetItem* root = tree->topLevelItem(0);
    const QString first = dir.filePath(QStringLiteral("first.ax1"));
    root->child(0)->setCheckState(0, Qt::Checked);
    root->child(3)->child(0)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(core->writeExportFile(first, QStringLiteral("1"), &*tree, true, nullptr));
    // The first export has both items checked. The second differs in the first item alone, now
    // unchecked and of type "Error", while the item under child 3 stays checked.
    root->child(0)->setCheckState(0, Qt::Unchecked);
    root->child(0)->setText(AlertColumn::Type, QStringLiteral("Error"));
    const QString second = dir.filePath(QStringLiteral("second.ax1"));
    ASSERT_TRUE(core->writeExportFile(second, QStringLiteral("1"), &*tree, true, nullptr));
    // The dot has to match line ends because an element may span several lines. The greedy match
    // is enough as each exported file holds one such element.
    const QRegularExpression element(QStringLiteral("<AlertSetupData.*</AlertSetupData>\\n"),
                                     QRegularExpression::DotMatchesEverythingOption);
    const QByteArray a = element.match(QString::fromUtf8(readAll(first))).captured().toUtf8();
    QByteArray b = element.match(QString::fromUtf8(readAll(second))).captured().toUtf8();
    ASSERT_FALSE(a.isEmpty());
    // The second element holds only the first item's rule.
    b = readAll(second);
    const QString both = dir.filePath(QStringLiteral("both.ax1"));
    writeText(both, exportFile({a, element.match(QString::fromUtf8(b)).captured().toUtf8()}));

    QTreeWidget other;
    AlertSetupCore::initAlertList(&other);
    ASSERT_TRUE(core->fillAlertList(QStringLiteral("1"), &other));
    ASSERT_TRUE(core->importFile(both, QStringLiteral("1"), &other, nullptr));
    QTreeWidgetItem* page = other.topLevelItem(0);
    // The first item tells the order: applied the other way round, it would end up checked. The
    // item under child 3 is checked in both elements and so must survive either way.
    EXPECT_EQ(page->child(0)->checkState(0), Qt::Unchecked) << "the second wins";
    EXPECT_EQ(page->child(0)->text(AlertColumn::Type), QStringLiteral("Error"));
    EXPECT_EQ(page->child(3)->child(0)->checkState(0), Qt::Checked) << "both set it";
}

TEST_F(AlertFiles, RefusedImportsWarn)
{
    fillGroupOne();
    const QByteArray incompatible =
        "Incompatible file format. Please choose a compatible Alert Setup file (*.ax1) for this device.";
    const QByteArray failed = "Failed to import Alert Setup data.";
    // The warning depends on where the import stops. Text that does not parse and a type for
    // another group are incompatible; a matching type with unusable data has failed. The type 2
    // case has empty data as well, so its warning shows that the type is judged before the data.
    const struct {
        const char* name;
        QByteArray content;
        QByteArray warning;
    } cases[] = {
        {"not XML", "<AlertSetup", incompatible},
        {"type 2 on group 1",
         exportFile({"<AlertSetupData Type=\"2\"><AlertData Size=\"40\" Data=\"\"/></AlertSetupData>\n"}),
         incompatible},
        {"data shorter than its size",
         exportFile(
             {"<AlertSetupData Type=\"1\"><AlertData Size=\"400\" Data=\"X0FMUlRfU0VUVVBf\"/></AlertSetupData>\n"}),
         failed},
        {"no data", exportFile({"<AlertSetupData Type=\"1\"><AlertData Size=\"40\" Data=\"\"/></AlertSetupData>\n"}),
         failed},
        {"size not a number",
         exportFile({"<AlertSetupData Type=\"1\"><AlertData Size=\"x\" Data=\"X0FMUlRf\"/></AlertSetupData>\n"}),
         failed},
        {"two data elements",
         exportFile({"<AlertSetupData Type=\"1\"><AlertData Size=\"3\" Data=\"X0FM\"/><AlertData Size=\"3\" "
                     "Data=\"X0FM\"/></AlertSetupData>\n"}),
         failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("refused.ax1"));
        writeText(path, c.content);
        // The list is emptied for each case, and the comparison below takes the whole list, so a
        // case passes with exactly one box and fails with none or two.
        boxTexts.clear();
        // The answer is prepared before the import, because the warning box opens inside that
        // call.
        answerNextBox();
        EXPECT_FALSE(core->importFile(path, QStringLiteral("1"), &*tree, nullptr));
        EXPECT_EQ(boxTexts, QStringList{QString::fromUtf8(c.warning)});
    }
}

// One pattern, with one "." before the extension, whether or not the model
// gives the extension with its dot.
TEST_F(AlertFiles, TheFileFilterShowsOnePattern)
{
    EXPECT_EQ(core->fileFilter(QStringLiteral("1")), QStringLiteral("Alert Setup file (*.ax1)"));
    // The extension is given without a dot here, and the pattern must still read "*.ax3", not
    // "*ax3".
    core->setExportExtension(QStringLiteral("3"), QStringLiteral("ax3"));
    EXPECT_EQ(core->fileFilter(QStringLiteral("3")), QStringLiteral("Alert Setup file (*.ax3)"));
}
