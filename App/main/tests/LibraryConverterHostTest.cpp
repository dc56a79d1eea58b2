// The Tools menu's library converter in the program's window on a real
// document: where its file chooser starts, the converter run with its real
// folder dialog, overwrite question and result box, and the folders it
// remembers in the panel state.
#include "MainTestSupport.h"

#include "GuidPath.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "OverwriteMessageBox.h"
#include "ResultMessageDlg.h"
#include "SPLibrarySelectDlg.h"
#include "ScopedBuffer.h"
#include "SharedGuids.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMenu>

namespace {

// Stands in for the file chooser while the rest of the window stays real. The two remembered paths
// are made public so tests can read, clear or preset them between runs.
class ConverterWindow : public DocumentWindow {
public:
    using MainPanel::spConvertOpenPath;
    using MainPanel::spConvertSavePath;

    QStringList files;
    QStringList starts;

protected:
    // Records the start folder the converter asked for and returns the preset list without showing
    // a chooser. With files left empty, the call looks like a user who cancelled.
    QStringList askLibraryFiles(const QString& start) override
    {
        starts << start;
        return files;
    }
};

// Answers the converter's own windows as a user would, and nothing else:
// the progress dialog stays up while they show.
class ConverterAnswers : public QObject {
public:
    // overwriteAnswer is used as an index into the button array in poll(), so pass one of the
    // OverwriteMessageBox answers.
    ConverterAnswers(QString folder, int overwriteAnswer) : m_folder(std::move(folder)), m_overwrite(overwriteAnswer)
    {
        connect(&m_timer, &QTimer::timeout, this, &ConverterAnswers::poll);
        // A zero interval fires whenever the event loop has nothing else to do, including the
        // nested loop of a modal dialog. That is how poll() gets to run while trigger() is still
        // blocked inside the converter.
        m_timer.start(0);
    }

    // One entry per answered window, in order of appearance: a kind prefix such as "folder:" and
    // then the texts. Tests compare or split these strings, so their format matters.
    QStringList seen;

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // The timer can fire again while an answered dialog is still closing. Comparing with
        // m_last keeps it from being answered and logged twice.
        if (!modal || !modal->isVisible() || modal == m_last)
            return;
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            m_last = modal;
            seen << QStringLiteral("folder:") + dialog->windowTitle() + QLatin1Char('|') + dialog->directory().path();
            // No folder given: the user takes the one the dialog offers.
            const QString folder = m_folder.isEmpty() ? dialog->directory().path() : m_folder;
            dialog->setDirectory(folder);
            dialog->selectFile(folder);
            // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual, so QFileDialog's own handling still runs.
            static_cast<QDialog*>(dialog)->accept();
        } else if (auto* box = qobject_cast<OverwriteMessageBox*>(modal)) {
            m_last = modal;
            seen << QStringLiteral("overwrite:") + box->fileNameText->text();
            QPushButton* buttons[] = {box->yesButton, box->yesAllButton, box->noButton, box->cancelButton};
            // The array order has to match the values of the OverwriteMessageBox answers, since
            // the answer picks the button directly.
            buttons[m_overwrite]->click();
        } else if (auto* box = qobject_cast<MyMessageBox*>(modal)) {
            m_last = modal;
            seen << QStringLiteral("warning:%1:%2|").arg(int(box->icon())).arg(box->text()) + box->windowTitle();
            box->buttons().first()->click();
        } else if (auto* result = qobject_cast<ResultMessageDlg*>(modal)) {
            m_last = modal;
            seen << QStringLiteral("result:") + result->windowTitle() + QLatin1Char('|') + result->messageLabel->text()
                        + QLatin1Char('|') + result->resultTextBox->toPlainText();
            result->okButton->click();
        }
    }

    QString m_folder;
    int m_overwrite;
    // A QPointer turns null when its dialog is destroyed, so a later dialog that happens to get
    // the same address is not taken for the one already answered.
    QPointer<QWidget> m_last;
    QTimer m_timer;
};

// Takes its argument by value because replace() edits in place. The tests need it because
// remembered paths use backslashes while Qt paths use forward slashes.
QString backslashed(QString path)
{
    return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

class LibraryConverterHostTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        registerDocument();
        window = std::make_unique<ConverterWindow>();
        // A fatal failure here makes GoogleTest skip the test body but still call TearDown(), so
        // the bodies can rely on a started window and both folders.
        ASSERT_TRUE(window->startedUp());
        window->show();
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sources")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("converted")));
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down. Left to the member's destructor,
        // it would outlive that teardown.
        window.reset();
        MainFixture::TearDown();
    }

    [[nodiscard]] QString workingFolder() const
    {
        KXStrInfo setup;
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void.
        EXPECT_EQ(
            window->clientServices->Get(&DocGuid::WorkingSetupFolder, nullptr, int(kxStrRecordSize), setup.record()),
            S_OK);
        return wideToString(setup.record()->str);
    }
    // Writes a scrambled two-way library into sources and returns its path. Converting it gives
    // two files: Hall.cel becomes Hall_H.ce2 and Hall_L.ce2. The QFile closes on return, so the
    // data is on disk before the caller uses the path.
    QString twoWaySource(const QString& name)
    {
        const QByteArray text = "<ZALEditorLibrary><Component name=\"SpkProc/Speaker Processor  2 Way\">"
                                "<Parameter Address=\"0_1_1\"><Value>2</Value></Parameter>"
                                "</Component></ZALEditorLibrary>";
        ScopedBuffer holder;
        BYTE* bytes = nullptr;
        DWORD length = 0;
        EXPECT_TRUE(holder.scramble(text.constData(), DWORD(text.size()), &bytes, &length));
        const QString path = dir.filePath(QStringLiteral("sources/") + name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes), qint64(length));
        return path;
    }

    std::unique_ptr<ConverterWindow> window;
};

TEST_F(LibraryConverterHostTest, TheChooserStartsInTheProjectsLibraryFolderElseInTheDocumentsFolder)
{
    ASSERT_TRUE(window->toolsMenu->actions().contains(window->actionSPLibraryConverter));
    window->actionSPLibraryConverter->trigger();
    ASSERT_EQ(window->starts.size(), 1);
    EXPECT_EQ(window->starts.first(), dir.filePath(QStringLiteral("documents")));
    EXPECT_EQ(window->spConvertOpenPath, backslashed(dir.filePath(QStringLiteral("documents"))));

    // A remembered path would otherwise serve as the next start, so it is cleared to have the
    // folder worked out again.
    window->spConvertOpenPath.clear();
    QString library = workingFolder();
    ASSERT_FALSE(library.isEmpty());
    library = QDir::cleanPath(library + QStringLiteral("/Library"));
    ASSERT_TRUE(QDir().mkpath(library));
    window->actionSPLibraryConverter->trigger();
    ASSERT_EQ(window->starts.size(), 2);
    EXPECT_EQ(window->starts.last(), library);
    // Cancelled: nothing chosen, the derived folder kept.
    EXPECT_EQ(window->spConvertOpenPath, backslashed(library));
}

TEST_F(LibraryConverterHostTest, TheMenuItemConvertsTheChosenFilesAndRemembersTheFolders)
{
    const QString source = twoWaySource(QStringLiteral("Hall.cel"));
    const QString converted = dir.filePath(QStringLiteral("converted"));
    window->files = {source};
    {
        ConverterAnswers answers(converted, OverwriteMessageBox::Yes);
        window->actionSPLibraryConverter->trigger();
        EXPECT_EQ(answers.seen.value(0).section(QLatin1Char('|'), 0, 0),
                  QStringLiteral("folder:Please select a folder."));
        EXPECT_EQ(answers.seen.value(1), QStringLiteral("result:Tarnel|Conversion successful.|Hall_H.ce2\nHall_L.ce2"));
        // Two windows, folder and result: the outputs did not exist yet, so no overwrite question
        // came up.
        EXPECT_EQ(answers.seen.size(), 2);
    }
    EXPECT_TRUE(QFile::exists(converted + QStringLiteral("/Hall_H.ce2")));
    EXPECT_TRUE(QFile::exists(converted + QStringLiteral("/Hall_L.ce2")));
    // The open path keeps the chosen file itself, the save path just the folder.
    EXPECT_EQ(window->spConvertOpenPath, backslashed(source));
    EXPECT_EQ(window->spConvertSavePath, backslashed(converted));

    QDomDocument state;
    window->writePanelState(state);
    const QDomElement element = state.documentElement().firstChildElement(QStringLiteral("SpLibraryConvert"));
    EXPECT_EQ(element.attribute(QStringLiteral("Open")), backslashed(source));
    EXPECT_EQ(element.attribute(QStringLiteral("Save")), backslashed(converted));

    // The next run starts at the file chosen last and in the folder used
    // last; Yes to all replaces both outputs after one question.
    QFile::resize(converted + QStringLiteral("/Hall_H.ce2"), 0);
    // Emptied files still exist and so raise the overwrite question, while the size checks below
    // can tell that both were written again.
    QFile::resize(converted + QStringLiteral("/Hall_L.ce2"), 0);
    {
        ConverterAnswers answers(converted, OverwriteMessageBox::YesAll);
        window->actionSPLibraryConverter->trigger();
        // Everything after the first bar is the folder the dialog opened in, before the answer was
        // applied.
        EXPECT_EQ(answers.seen.value(0).section(QLatin1Char('|'), 1), converted);
        EXPECT_EQ(answers.seen.value(1), QStringLiteral("overwrite:' Hall_H.ce2 '"));
        // Folder, one question, result. A second question for Hall_L.ce2 would make four.
        EXPECT_EQ(answers.seen.size(), 3);
    }
    EXPECT_EQ(window->starts.last(), source);
    EXPECT_GT(QFileInfo(converted + QStringLiteral("/Hall_H.ce2")).size(), 0);
    EXPECT_GT(QFileInfo(converted + QStringLiteral("/Hall_L.ce2")).size(), 0);
}

// The first run offers the user library's one-way speaker processor folder,
// which the library manager's Add Item lists under "User Library": what the
// offered folder takes there can be added.
TEST_F(LibraryConverterHostTest, TheFirstRunOffersTheFolderThatAddItemLists)
{
    const QString userLibrary = preferenceText(window->clientServices.get(), DocGuid::LibraryFolder);
    ASSERT_FALSE(userLibrary.isEmpty());
    const QString oneWay = QDir::cleanPath(QDir::fromNativeSeparators(userLibrary)
                                           + QStringLiteral("/Library/SpkProc/Speaker Processor  1 Way"));
    window->files = {twoWaySource(QStringLiteral("Hall.cel"))};
    // The offer below depends on no save folder being remembered yet.
    ASSERT_TRUE(window->spConvertSavePath.isEmpty());
    {
        // The empty folder makes the helper accept whatever the dialog offers.
        ConverterAnswers answers(QString(), OverwriteMessageBox::Yes);
        window->actionSPLibraryConverter->trigger();
        EXPECT_EQ(answers.seen.value(0), QStringLiteral("folder:Please select a folder.|") + oneWay);
        EXPECT_EQ(answers.seen.value(1), QStringLiteral("result:Tarnel|Conversion successful.|Hall_H.ce2\nHall_L.ce2"));
    }
    EXPECT_EQ(window->spConvertSavePath, backslashed(oneWay));

    SPLibrarySelectDlg select;
    select.setUserLibrary(QDir::fromNativeSeparators(userLibrary));
    QTreeWidgetItem* user = nullptr;
    for (int n = 0; n < select.listViewSpLibrary->topLevelItemCount(); ++n) {
        if (select.listViewSpLibrary->topLevelItem(n)->text(0) == QStringLiteral("User Library"))
            user = select.listViewSpLibrary->topLevelItem(n);
    }
    ASSERT_TRUE(user);
    // Checking the top item must select both converted files beneath it.
    user->setCheckState(0, Qt::Checked);
    EXPECT_EQ(select.selectedFiles(),
              QStringList({oneWay + QStringLiteral("/Hall_H.ce2"), oneWay + QStringLiteral("/Hall_L.ce2")}));

    // A folder the user chose stays the next run's start.
    const QString converted = dir.filePath(QStringLiteral("converted"));
    {
        ConverterAnswers answers(converted, OverwriteMessageBox::Yes);
        window->actionSPLibraryConverter->trigger();
    }
    {
        // The previous run left both outputs in this folder, so this one has to answer the
        // overwrite question.
        ConverterAnswers answers(QString(), OverwriteMessageBox::YesAll);
        window->actionSPLibraryConverter->trigger();
        EXPECT_EQ(answers.seen.value(0), QStringLiteral("folder:Please select a folder.|") + converted);
    }
}

TEST_F(LibraryConverterHostTest, AFileThatIsNoDesignerLibraryIsRefusedWithAWarning)
{
    const QString bad = dir.filePath(QStringLiteral("sources/Plain.cel"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Right root element, but in clear text and without a component, unlike what twoWaySource()
    // writes.
    file.write("<ZALEditorLibrary/>");
    file.close();
    window->files = {bad};
    // A marker value that shows whether a refused run touches the remembered folder.
    window->spConvertSavePath = QStringLiteral("\\kept");
    ConverterAnswers answers(dir.filePath(QStringLiteral("converted")), OverwriteMessageBox::Yes);
    window->actionSPLibraryConverter->trigger();
    // Comparing the whole list also proves that no folder dialog or result box appeared.
    EXPECT_EQ(answers.seen, QStringList(QStringLiteral("warning:%1:Unsupported file format. Please choose a Speaker "
                                                       "Processor Library file for ZAL Designer.|Tarnel")
                                            .arg(int(QMessageBox::Warning))));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("converted"))).isEmpty());
    EXPECT_EQ(window->spConvertSavePath, QStringLiteral("\\kept"));
}

} // namespace
