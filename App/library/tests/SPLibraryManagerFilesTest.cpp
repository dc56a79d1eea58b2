// The library window's list files and received libraries: export with every
// entry's data, import into the selected devices, damaged files and images
// that leave the lists as they were, and the received library file that is
// read once and deleted.

#include "ComRuntime.h"
#include "DocQueries.h"
#include "LibraryData.h"
#include "LibraryManagerFixture.h"
#include "LibraryTestSupport.h"

#include <QDomDocument>

namespace spLibraryManagerFilesTest {

using namespace LibraryManagerTest;

namespace {

// Gives the window two devices with addresses and an editor that hands out entry data. A test puts
// an entry's bytes into editor.entries under its file path; the window fetches them through the
// document, and editor.requests shows what it asked for.
class LibraryFiles : public LibraryManager {
protected:
    void SetUp() override
    {
        LibraryManager::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is tested here
        // before document is used.
        if (HasFatalFailure())
            return;
        // The document gets a plain pointer to a member of this fixture and does not own it.
        document->editor = &editor;
        addListed(1, 1, QStringLiteral("Left"), 1, 0xC0A80001);
        addListed(2, 2, QStringLiteral("Right"), 1, 0xC0A80002);
    }
    void TearDown() override
    {
        // Detached before the base class tears down: editor belongs to this class and is destroyed
        // before the base's members, so no pointer to it may stay in the document.
        document->editor = nullptr;
        LibraryManager::TearDown();
    }

    // Builds the path without creating a file, which the missing.sla case relies on.
    QString listFile(const QString& name) const { return dir.filePath(name); }

    // The image of entries (title, data) as a device sends it, put where the
    // window reads the device's library file.
    QString deliverImage(CountingDlg& dialog, const QString& id, const QList<QPair<QString, QByteArray>>& entries)
    {
        // Builds the image with the library's own writer, so the tests need no stored binary file.
        // The made-up /dev/ path ties both parts together: the title comes from its file name, and
        // the editor finds the data under the same path. Delivering a title again replaces its
        // data.
        CLibListManager list;
        for (const auto& [title, data] : entries) {
            const QString file = QStringLiteral("/dev/") + title + QStringLiteral(".ce2");
            list.append(new CLibListConrol(file));
            editor.entries.insert(file, data);
        }
        CLibraryData image;
        // By COM's rules each holder of the document counts its own reference; this one is taken
        // for image, apart from the fixture's.
        document->AddRef();
        EXPECT_TRUE(image.connectEditor(&*document));
        LibraryEntryCache cache;
        BYTE* block = nullptr;
        DWORD length = 0;
        EXPECT_TRUE(image.makeImage(QStringLiteral("SpkLib/3/Speaker Processor  1 Way/SpkProc"), kLibraryEntryRequest,
                                    &list, cache, &block, &length));
        // QByteArray copies the bytes here, so the block that makeImage allocated can be freed on
        // the next line. The caller has to free it, and with CoTaskMemFree.
        const QByteArray bytes(reinterpret_cast<const char*>(block), qsizetype(length));
        CoTaskMemFree(block);
        return writeLibraryFile(dialog, id, bytes);
    }
    QString writeLibraryFile(CountingDlg& dialog, const QString& id, const QByteArray& bytes)
    {
        // The window itself names the place where it will look for the received file, so the
        // helper follows its naming. The request text comes along and is not needed.
        QString request, file;
        dialog.makeReceiveLibraryString(id, request, file);
        const QString onDisk = dialog.numberedPath(file);
        // The folder may not exist yet; mkpath also succeeds when it does.
        EXPECT_TRUE(QDir().mkpath(QFileInfo(onDisk).absolutePath()));
        write(onDisk, bytes);
        return onDisk;
    }

    void exportTo(CountingDlg& dialog, int row, const QString& file)
    {
        // The row is selected and the file name set before the click, because the click runs the
        // whole export and picks up both.
        select(dialog, {row});
        dialog.fileAnswer = file;
        dialog.pushButtonExport->click();
    }
    // The question answered OK, and as many boxes after it as boxes says.
    void importFrom(CountingDlg& dialog, const QList<int>& rows, const QString& file, int boxes = 0)
    {
        select(dialog, rows);
        dialog.fileAnswer = file;
        // The parentheses make a list of boxes + 1 equal answers. With boxes = 1 that is one OK
        // for the question and one for the report that follows it.
        answer(QList<Answer>(boxes + 1, Answer{MyButton::Ok}));
        dialog.pushButtonImport->click();
    }

    // One line for each entry, title, path and the two category indexes, such as
    // "e0|/lib/e0.ce2|0/0".
    static QStringList entries(const CLibListManager& list)
    {
        QStringList out;
        for (int i = 0; i < list.size(); ++i)
            out << list.itemName(i) + QLatin1Char('|') + list.itemPath(i) + QLatin1Char('|')
                       + QString::number(list.itemCategoryIndex(i, 0)) + QLatin1Char('/')
                       + QString::number(list.itemCategoryIndex(i, 1));
        return out;
    }
    // Gives an empty text when the file cannot be opened, so a missing export shows up as a failed
    // comparison.
    static QString readText(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    EntryEditor editor;
};

// Follows two entries of different origin through a file and back: one whose data the window holds
// since it was received, one whose data must be asked from the editor. After the import both carry
// paths that name the list file.
TEST_F(LibraryFiles, AnExportCarriesEveryEntrysDataAndImportsIntoEachSelectedDevice)
{
    auto dialog = open();
    // One entry from a component library file, one received from the device.
    CLibListManager* left = dialog->libraryList(deviceId(1));
    const QString received = deliverImage(*dialog, deviceId(1), {{QStringLiteral("zeros"), QByteArray(3, '\0')}});
    ASSERT_TRUE(dialog->readDownloadData(deviceId(1)));
    EXPECT_FALSE(QFile::exists(received)) << "the received file is deleted";
    EXPECT_EQ(dialog->deviceRow(deviceId(1))->text(Dlg::DevFromDevice), "*");
    EXPECT_EQ(dialog->deviceRow(deviceId(1))->text(Dlg::DevEdit), "");
    // Appended after the receive, because receiving replaces the contents of the list.
    left->append(new CLibListConrol(QStringLiteral("/lib/pair.ce2")));
    // The length is given because the data begins with a zero byte, where a plain C string would
    // end.
    editor.entries.insert(QStringLiteral("/lib/pair.ce2"), QByteArray("\x00\x01", 2));
    // Building the image also asked the editor for data. Clearing the log leaves only the export's
    // requests for the next check.
    editor.requests.clear();

    const QString file = listFile(QStringLiteral("both.sla"));
    exportTo(*dialog, 0, file);
    // One request for two entries: the received one is served from the window's cache. The path
    // reaches the editor with backslashes.
    EXPECT_EQ(editor.requests, QStringList{"10013|SpkLib/3/Speaker Processor  1 Way/SpkProc/\\lib\\pair.ce2"});
    const QString text = readText(file);
    EXPECT_TRUE(text.startsWith("<!DOCTYPE TarnelLibraryListFile>\n")) << text.toStdString();
    // The data is written in groups of six bits, with "=" for a zero group. Three zero bytes give
    // "====". The bytes 00 01 give the groups 0, 0 and 4, so "==E" and one "=" to fill up.
    EXPECT_EQ(canonicalXml(text), canonicalXml("<LibraryData Version=\"V1.0.0.0\"><SpkProc_1Way Num=\"2\">"
                                               "<List0 Title=\"zeros\" Size=\"3\" Data=\"====\"/>"
                                               "<List1 Title=\"pair\" Size=\"2\" Data=\"==E=\"/>"
                                               "</SpkProc_1Way></LibraryData>"));
    EXPECT_EQ(dialog->lastUsedFolder(), dir.path());

    importFrom(*dialog, {0, 1}, file);
    // The question comes once for the whole import, not once for each selected device.
    EXPECT_EQ(seen, QStringList{"Import library data to the list?\nThis will override the existing list."});
    // An imported entry's path is made of the list file's name, the entry's number and the file's
    // full path; the same text is the key of its data in the cache.
    const QString prefix = QStringLiteral("Import Data(both.sla)/%1/") + file;
    const QStringList expected{"zeros|" + prefix.arg(0) + "|0/0", "pair|" + prefix.arg(1) + "|0/0"};
    for (int n : {1, 2}) {
        EXPECT_EQ(entries(*dialog->libraryList(deviceId(n))), expected) << n;
        EXPECT_EQ(dialog->deviceRow(deviceId(n))->text(Dlg::DevEdit), "E");
        EXPECT_EQ(dialog->deviceRow(deviceId(n))->text(Dlg::DevFromDevice), "");
    }
    EXPECT_EQ(dialog->listViewLibList->topLevelItemCount(), 0) << "two devices are selected";
    EXPECT_EQ(dialog->entryCache().value(prefix.arg(0)), QByteArray(3, '\0'));
    EXPECT_EQ(dialog->entryCache().value(prefix.arg(1)), QByteArray("\x00\x01", 2));
}

// An entry that is damaged, missing or ambiguous is left out by itself, without a message, and the
// rest of the file is still read.
TEST_F(LibraryFiles, ImportReadsTheWholeAndConsistentEntriesOfAFile)
{
    struct Case {
        const char* name;
        const char* list;
        // Title, entry number and categories. The number is the second part of the entry's path
        // and stays the one from the file: with List1 missing, c keeps number 2 although it is
        // second in the list.
        QStringList titles;
    };
    // Four characters hold three bytes. Size may be smaller, so Size 1 with "AAAA" is read, but
    // "large" claims 4 and is dropped. "AAA" is no full group, "*" is no data character, and an
    // absent Size drops the entry, while Size 0 with empty data is a valid entry. An entry present
    // twice is dropped in both copies. The category "x" is not a number and reads as 0.
    const Case cases[] = {
        {"entries missing from Num",
         R"(<SpkProc_1Way Num="3"><List0 Title="a" Size="1" Data="AAAA"/>
             <List2 Title="c" Size="0" Data=""/></SpkProc_1Way>)",
         {"a|0|0/0", "c|2|0/0"}},
        {"categories carried",
         R"(<SpkProc_1Way Num="1"><List0 Title="a" Size="1" Data="AAAA" Category1="2"
             Category2="x"/></SpkProc_1Way>)",
         {"a|0|2/0"}},
        {"entry present twice",
         R"(<SpkProc_1Way Num="2"><List0 Title="a" Size="1" Data="AAAA"/>
             <List1 Title="b" Size="1" Data="AAAA"/><List1 Title="b" Size="1" Data="AAAA"/></SpkProc_1Way>)",
         {"a|0|0/0"}},
        {"damaged data",
         R"(<SpkProc_1Way Num="5"><List0 Title="short" Size="1" Data="AAA"/>
             <List1 Title="alien" Size="1" Data="AA*A"/><List2 Title="large" Size="4" Data="AAAA"/>
             <List3 Title="nosize" Data="AAAA"/><List4 Title="fine" Size="3" Data="AAAA"/></SpkProc_1Way>)",
         {"fine|4|0/0"}},
        {"no entries", R"(<SpkProc_1Way Num="0"/>)", {}},
    };
    auto dialog = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = listFile(QString::fromUtf8(c.name).replace(' ', '_') + ".sla");
        write(file, QByteArray("<!DOCTYPE TarnelLibraryListFile>\n<LibraryData Version=\"V1.0.0.0\">") + c.list
                        + "</LibraryData>\n");
        // Puts an entry into the list that the import has to remove. This matters most for the
        // file without entries, which must leave the list empty.
        fill(*dialog->libraryList(deviceId(1)), 1);
        seen.clear();
        importFrom(*dialog, {0}, file);
        QStringList got;
        const CLibListManager& list = *dialog->libraryList(deviceId(1));
        for (int i = 0; i < list.size(); ++i)
            got << list.itemName(i) + '|' + list.itemPath(i).section('/', 1, 1) + '|'
                       + QString::number(list.itemCategoryIndex(i, 0)) + '/'
                       + QString::number(list.itemCategoryIndex(i, 1));
        EXPECT_EQ(got, c.titles);
        EXPECT_EQ(dialog->listViewLibList->topLevelItemCount(), c.titles.size()) << "one device shows its rows";
        // An import that brings no entries empties the list but sets no edit mark.
        EXPECT_EQ(dialog->deviceRow(deviceId(1))->text(Dlg::DevEdit), c.titles.isEmpty() ? "" : "E");
        EXPECT_EQ(seen.size(), 1) << "only the question";
        // Only the first case has two titles, so the picture is saved once.
        if (c.titles.size() == 2) {
            dialog->show();
            const QDir out(QString::fromUtf8(TARNEL_LIBRARY_MANAGER_SCREENSHOTS));
            ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
            EXPECT_TRUE(dialog->grab().save(out.filePath(QStringLiteral("LibraryImported.png"))));
        }
        // The mark is cleared for the next case; otherwise "no entries" would find the "E" of the
        // case before it.
        dialog->deviceRow(deviceId(1))->setText(Dlg::DevEdit, QString());
    }
}

TEST_F(LibraryFiles, AFileThatDoesNotReadKeepsTheListsAndIsReported)
{
    auto dialog = open();
    const QString broken = listFile(QStringLiteral("broken.sla"));
    // The text breaks off inside a tag, so it is not well-formed XML. The second file of the loop
    // is never written, and both must end in the same report.
    write(broken, "<LibraryData><SpkProc_1Way Num=\"1\"><List0");
    for (const QString& file : {broken, listFile(QStringLiteral("missing.sla"))}) {
        SCOPED_TRACE(file.toStdString());
        CLibListManager& list = *dialog->libraryList(deviceId(1));
        list.clearAll();
        fill(list, 2);
        seen.clear();
        // The extra box is the report: the question is asked before the file is read, so a bad
        // file costs two answers.
        importFrom(*dialog, {0}, file, 1);
        EXPECT_EQ(entries(list), (QStringList{"e0|/lib/e0.ce2|0/0", "e1|/lib/e1.ce2|0/0"}));
        // Ends the test if the report is absent, because the next line reads the second text.
        ASSERT_EQ(seen.size(), 2);
        EXPECT_EQ(seen.at(1), file + "\nThis file cannot be read as a library list file.");
    }
}

// A second import of a changed file, or a second receive from the same
// address, brings its own blocks into what is exported and sent; a list
// copied before keeps the blocks it was copied with, and the same data again
// takes the same entry.
TEST_F(LibraryFiles, ASecondImportOrReceiveCarriesItsOwnBlocks)
{
    auto dialog = open();
    CLibListManager& left = *dialog->libraryList(deviceId(1));
    CLibListManager& right = *dialog->libraryList(deviceId(2));
    // Looks up the first entry's data by its path, as the cache is keyed by path. An unknown path
    // gives an empty array, which none of the comparisons below expects.
    const auto data = [&](const CLibListManager& list) { return dialog->entryCache().value(list.itemPath(0)); };
    const auto copyFrom = [&](int row) {
        select(*dialog, {row});
        dialog->pushButtonCopy_clicked();
    };
    const auto pasteInto = [&](int row) {
        select(*dialog, {row});
        dialog->pushButtonPaste_clicked();
    };

    const QString file = listFile(QStringLiteral("again.sla"));
    const auto writeList = [&](const char* encoded) {
        // Written without the DOCTYPE line and the Version attribute, which the import does not
        // need.
        write(file, QByteArray("<LibraryData><SpkProc_1Way Num=\"1\"><List0 Title=\"a\" Size=\"3\" Data=\"") + encoded
                        + "\"/></SpkProc_1Way></LibraryData>");
    };
    // "AAAE" stands for the bytes 00 00 04 and "AAAF" for 00 00 05. The two files differ in that
    // last byte alone; file name, title and entry number stay the same.
    writeList("AAAE");
    importFrom(*dialog, {0}, file);
    // The copy is taken between the two imports, so it refers to the first data while the list
    // goes on to the second.
    copyFrom(0);
    writeList("AAAF");
    importFrom(*dialog, {0}, file);
    EXPECT_EQ(data(left), QByteArray("\x00\x00\x05", 3));
    const QString exported = listFile(QStringLiteral("out.sla"));
    exportTo(*dialog, 0, exported);
    // The export must use the new block: 00 00 05 has the groups 0, 0, 0 and 5, written as "===F".
    EXPECT_TRUE(readText(exported).contains(QStringLiteral("Data=\"===F\""))) << readText(exported).toStdString();
    pasteInto(1);
    // The paste still finds the old block, so the second import must not have stored its data
    // under the first one's path.
    EXPECT_EQ(data(right), QByteArray("\x00\x00\x04", 3));
    const QString second = left.itemPath(0);
    // The file has not changed since the last import, so the entry gets the same path as before
    // and no further one is made up.
    importFrom(*dialog, {0}, file);
    EXPECT_EQ(left.itemPath(0), second);

    deliverImage(*dialog, deviceId(2), {{QStringLiteral("one"), QByteArray("1")}});
    ASSERT_TRUE(dialog->readDownloadData(deviceId(2)));
    copyFrom(1);
    deliverImage(*dialog, deviceId(2), {{QStringLiteral("one"), QByteArray("2")}});
    ASSERT_TRUE(dialog->readDownloadData(deviceId(2)));
    EXPECT_EQ(data(right), QByteArray("2"));
    // Only the beginning is compared: the second receive shares address and entry number with the
    // first but needs a path of its own, or the copied list would now point to the new data.
    EXPECT_TRUE(right.itemPath(0).startsWith(QStringLiteral("Download Data(192.168.000.002)/0")));
    pasteInto(0);
    EXPECT_EQ(data(left), QByteArray("1"));
}

// An export is all or nothing. The first entry's data can be had, the second's cannot, and still
// no file with just the first one may appear.
TEST_F(LibraryFiles, AnExportWhoseEntryCannotBeHadWritesNoFile)
{
    auto dialog = open();
    CLibListManager& list = *dialog->libraryList(deviceId(1));
    list.append(new CLibListConrol(QStringLiteral("/lib/known.ce2")));
    list.append(new CLibListConrol(QStringLiteral("/lib/gone.ce2")));
    // The path has the form of an imported entry, but nothing was imported, so the cache holds no
    // data for it.
    list.append(new CLibListConrol(QStringLiteral("Import Data(x.sla)/0/x.sla")));
    editor.entries.insert(QStringLiteral("/lib/known.ce2"), QByteArray("k"));
    const QString file = listFile(QStringLiteral("failed.sla"));
    answer({{MyButton::Ok}});
    exportTo(*dialog, 0, file);
    EXPECT_FALSE(QFile::exists(file));
    // The report names the first entry that fails and stops there; the third would fail too but is
    // not mentioned.
    EXPECT_EQ(seen, QStringList{"gone\nThe data of this library entry cannot be read.\nNo file was written."});

    // An entry held in memory whose block the window lacks fails the same way.
    list.removeItemAt(1);
    // With "gone" removed, the entry from the import is the one left that cannot be read.
    seen.clear();
    answer({{MyButton::Ok}});
    exportTo(*dialog, 0, file);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(seen.size(), 1);
}

// Goes through the outcomes on one device in turn: no file, a damaged file, an image without
// entries, an image with one, and at last an id that belongs to no device in the list.
TEST_F(LibraryFiles, AReceivedImageReplacesTheListOnlyWhenItReads)
{
    auto dialog = open();
    CLibListManager& list = *dialog->libraryList(deviceId(2));
    fill(list, 1);
    // An unsent change is marked first, to show that a failed receive leaves the mark and a
    // successful one clears it.
    dialog->deviceRow(deviceId(2))->setText(Dlg::DevEdit, QStringLiteral("E"));

    // No file, a damaged one: the list stays, and no file is left.
    EXPECT_FALSE(dialog->readDownloadData(deviceId(2)));
    const QString damaged = writeLibraryFile(*dialog, deviceId(2), QByteArray(100, 'x'));
    EXPECT_FALSE(dialog->readDownloadData(deviceId(2)));
    // The file is deleted even though it could not be read, so it cannot be taken for a later
    // delivery.
    EXPECT_FALSE(QFile::exists(damaged));
    EXPECT_EQ(entries(list), QStringList{"e0|/lib/e0.ce2|0/0"});
    EXPECT_EQ(dialog->deviceRow(deviceId(2))->text(Dlg::DevEdit), "E");

    // An image without items: an empty list, received, nothing to send.
    deliverImage(*dialog, deviceId(2), {});
    // An empty image is a success, unlike a damaged one: it replaces the entry held before and
    // marks the list as received.
    ASSERT_TRUE(dialog->readDownloadData(deviceId(2)));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(dialog->deviceRow(deviceId(2))->text(Dlg::DevEdit), "");
    EXPECT_EQ(dialog->deviceRow(deviceId(2))->text(Dlg::DevFromDevice), "*");

    deliverImage(*dialog, deviceId(2), {{QStringLiteral("one"), QByteArray("1")}});
    ASSERT_TRUE(dialog->readDownloadData(deviceId(2)));
    // The first receive from this address gets the plain path, address and entry number with
    // nothing after them.
    EXPECT_EQ(entries(list), QStringList{"one|Download Data(192.168.000.002)/0|0/0"});
    EXPECT_EQ(dialog->entryCache().value(list.itemPath(0)), QByteArray("1"));
    EXPECT_FALSE(dialog->readDownloadData(QStringLiteral("{00000000-0000-0000-0000-000000000009}")));
}

} // namespace

} // namespace spLibraryManagerFilesTest
