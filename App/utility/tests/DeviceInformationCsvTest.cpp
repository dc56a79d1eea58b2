// The CSV export of the device information window, compared byte for byte
// with files written by hand.

#include "DevInfoTestSupport.h"

#include "FileSizeLimit.h"
#include "MyMessageBox.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>

namespace {

using Dlg = DeviceInformationDlg;

// A file that cannot be opened gives an empty array, the same result as an empty file. The file is
// read without QIODevice::Text, so line ends are compared exactly as stored.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray golden(const char* name)
{
    return fileBytes(QString::fromUtf8(TARNEL_UTILITY_GOLDEN) + "/" + name);
}

// The toolkit's question whether to replace an existing file: Yes.
ModalSteps::Step replaceFile()
{
    // The ASSERT macros return from this lambda alone, so after a failed check the box is left
    // unanswered.
    return [](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->button(QMessageBox::Yes), nullptr);
        box->button(QMessageBox::Yes)->click();
    };
}

// Tests of this fixture start with the same three rows and an export folder of their own. They
// press the real Save button and answer its modal windows from a script.
class DeviceInformationCsv : public DevInfoFixture {
protected:
    // Three devices, off-line, monitor and on-line, the first with a quote
    // and a character of the upper half of Windows-1252 in its label.
    void SetUp() override
    {
        DevInfoFixture::SetUp();
        ASSERT_TRUE(startDevices(3));
        setState(1, 2);
        setState(2, 3);
        changeDevice(0, [](tagKXDEV& d) {
            // The record owns its label as COM task memory, so the old string is freed before the
            // pointer is replaced; otherwise it would leak.
            CoTaskMemFree(d.label);
            d.label = toWideString(QStringLiteral("Rack \"A\" \u20AC"));
        });
        // The changes above reach the window's rows only once their notifications are delivered.
        deliver();
        folder = dir.filePath("exports");
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    QString folder;
};

TEST(CsvQuote, DoublesQuotesAndEnclosesTheText)
{
    // An inner quote is doubled before the enclosing pair is added: two quotes become four, then
    // six. Empty text still gives the enclosing pair.
    const QPair<QString, QString> cases[] = {
        {"a\"b", "\"a\"\"b\""},
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"\"\"", "\"\"\"\"\"\""},
    };
    for (const auto& [text, quoted] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(Dlg::csvQuote(text), quoted);
    }
}

TEST_F(DeviceInformationCsv, WritesTheListAsShownAndStartsTheNextExportAtTheLastFile)
{
    QString firstFolder;
    QString secondFolder;
    {
        // The script must exist before the click, which does not return until the modal window has
        // closed. The second argument receives the folder the file dialog opened in.
        ModalSteps steps({ModalSteps::chooseFile(folder + "/x", &firstFolder)});
        dialog->pushButtonSave->click();
        EXPECT_EQ(steps.remaining(), 0);
    }
    EXPECT_EQ(firstFolder, QDir(documents).absolutePath());
    EXPECT_EQ(fileBytes(folder + "/x.csv"), golden("devices.csv"));
    EXPECT_EQ(dialog->savePath(), folder + "/x.csv");

    // The user hides "Model", moves "IP Address" to the second place and
    // sorts by serial number, last first.
    dialog->listViewDevice->hideColumnKeepingWidth(Dlg::Model);
    QHeaderView* header = dialog->listViewDevice->header();
    // moveSection() takes visual positions, so the logical column is translated first.
    header->moveSection(header->visualIndex(Dlg::IpAddress), 2);
    dialog->listViewDevice->sortItems(Dlg::SerialNo, Qt::DescendingOrder);
    {
        // An upper-case ending does not count as the suffix: "x.CSV" is saved as "x.CSV.csv".
        ModalSteps steps({ModalSteps::chooseFile(folder + "/x.CSV", &secondFolder)});
        dialog->pushButtonSave->click();
        EXPECT_EQ(steps.remaining(), 0);
    }
    EXPECT_EQ(secondFolder, folder);
    EXPECT_EQ(fileBytes(folder + "/x.CSV.csv"), golden("devices-rearranged.csv"));
    EXPECT_EQ(dialog->savePath(), folder + "/x.CSV.csv");
}

TEST_F(DeviceInformationCsv, AFailedWriteWarnsAndKeepsTheOldFileAndTheSavePath)
{
    const QString target = folder + "/full.csv";
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QString warning;
    ModalSteps steps({ModalSteps::chooseFile(target), replaceFile(), ModalSteps::press(MyButton::Ok, &warning)});
    // The limit covers just the click, so the export breaks off once it passes 64 bytes, while the
    // old file above was written in full.
    withFileSizeLimit(64, [&] {
        dialog->pushButtonSave->click();
        return 0;
    });
    EXPECT_EQ(steps.remaining(), 0);
    EXPECT_FALSE(warning.isEmpty());
    EXPECT_EQ(fileBytes(target), QByteArray("old"));
    EXPECT_EQ(dialog->savePath(), documents);
    // The target is the sole file in the folder, so a failed export leaves no partial or temporary
    // file beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"full.csv"}));
}

TEST_F(DeviceInformationCsv, ACancelledChoiceWritesNothing)
{
    ModalSteps steps({[](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); }});
    dialog->pushButtonSave->click();
    EXPECT_EQ(steps.remaining(), 0);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(dialog->savePath(), documents);
}

} // namespace
