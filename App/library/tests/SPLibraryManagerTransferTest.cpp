// The library window's transfers against a Translator stand-in whose results
// the tests post: the worker's images written and sent, failures per device,
// the questions, devices lost while pending, the received file and the
// time-out; the window destroyed while its worker runs.

#include "ComRuntime.h"
#include "DocPath.h"
#include "DocQueries.h"
#include "LibraryData.h"
#include "LibraryManagerFixture.h"
#include "LibraryTestSupport.h"

#include <QElapsedTimer>
#include <QProgressDialog>

#include <cstring>

namespace spLibraryManagerTransferTest {

using namespace LibraryManagerTest;

namespace {

// Plays both the user and the Translator around the library window, from the button's click to the
// last message. A send builds its images on a worker, so the tests handle events until it has
// ended and only then look at files and requests; a receive posts its requests within the click. A
// request then stays pending until result() or lost() settles it, and the progress bar, the
// time-out timer and the closing message depend on that pending list. Answers to message boxes are
// queued before the step that raises them, and the texts shown gather in seen.
const QString setLibrary = guidToString(DocGuid::SetLibrary);
const QString getLibrary = guidToString(DocGuid::GetLibrary);

// The rows are selected by index and the devices named by number, one apart: row 0 is device 1,
// Left; row 1 is device 2, Right; row 2 is device 3, Centre. A device added in another order in
// SetUp would upset that pairing in the tests.
class LibraryTransfers : public LibraryManager {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base set-up returns only from that function, so it has to be
        // asked for here before the document is touched.
        LibraryManager::SetUp();
        if (HasFatalFailure())
            return;
        document->editor = &editor;
        addListed(1, 1, QStringLiteral("Left"), 1, 0xC0A80001);
        addListed(2, 2, QStringLiteral("Right"), 1, 0xC0A80002);
        addListed(3, 3, QStringLiteral("Centre"), 1, 0xC0A80003);
    }
    void TearDown() override
    {
        // The editor is a member of this class and is destroyed before the members of the base, so
        // the document's pointer to it is cleared first.
        document->editor = nullptr;
        LibraryManager::TearDown();
    }

    // Events are handled until done holds; false when it does not within
    // five seconds (the worker runs on a thread of its own).
    static bool handleUntil(const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        // The condition is asked before the clock, so one that already holds returns true without
        // an event being handled.
        while (!done()) {
            if (clock.elapsed() > 5000)
                return false;
            // The worker needs the GUI thread to get its entries, so merely sleeping here would
            // keep it waiting. The 10 ms limit brings the loop back to the clock even when events
            // keep coming.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    // The path is what ties a result to its pending request. The two spaces before the 1 belong to
    // it.
    static QString requestPath(const QString& id) { return id + "/Speaker Processor  1 Way/SpkProc"; }
    // This is the name a request carries. The image itself lies on disk under numberedPath() of
    // this name, so a test that reads or leaves a file has to convert it first.
    QString libraryFile(const CountingDlg& dialog, const QString& id) const
    {
        return dialog.deviceFilesFolder() + '/' + id + "/LIB.DAT";
    }
    // A recorded request is the command's text, a bar and the rest. Taking everything from field 1
    // on keeps later bars, so a send comes back as "path|file" and a receive as the path alone.
    QStringList requestsOf(const QString& command) const
    {
        QStringList out;
        for (const QString& request : translator.requests)
            if (request.startsWith(command))
                out << request.section('|', 1);
        return out;
    }

    // The Translator's result of a request through the main window's
    // forwarding, then handled.
    static void result(CountingDlg& dialog, const GUID& command, const QString& path, DWORD code)
    {
        KXRESULT record{};
        record.result = code;
        record.guid = command;
        DocPath text(path);
        dialog.documentNotify(&DocGuid::RequestResult, text.record(), int(kxResultRecordSize), &record);
        // The tests look at the window right after this call, so what the notification posted to
        // it is delivered now instead of at some later turn of an event loop.
        QCoreApplication::sendPostedEvents(&dialog);
    }
    // The device is named by its id in lower case, a slash and the text of the null GUID, with a
    // state of 0 as the data.
    static void lost(CountingDlg& dialog, const QString& id)
    {
        DWORD state = 0;
        DocPath text(id.toLower() + '/' + QLatin1String(kxNullGuidText));
        dialog.documentNotify(&DocGuid::DeviceStatus, text.record(), int(sizeof state), &state);
        QCoreApplication::sendPostedEvents(&dialog);
    }

    // Null data puts the entry in the device's list but leaves it unknown to the editor, which is
    // how a test makes that device's image fail. An empty array that is not null would still be
    // stored.
    void giveEntry(CountingDlg& dialog, int device, const QString& file, const QByteArray& data)
    {
        dialog.libraryList(deviceId(device))->append(new CLibListConrol(file));
        if (!data.isNull())
            editor.entries.insert(file, data);
    }
    // Queues one answer, enough for the question the click raises. A test that expects a failure
    // box as well queues its answers itself.
    void send(CountingDlg& dialog, const QList<int>& rows, int answerCode = MyButton::Ok)
    {
        select(dialog, rows);
        answer({{answerCode}});
        dialog.pushButtonUploadList->click();
    }
    // Reads the image back with the program's own class. The titles are the entries' base names in
    // list order, so /lib/b.ce2 and /lib/a.ce2 give b, a; an image that cannot be read gives the
    // one title "unreadable", which shows up plainly in a failed comparison.
    static QStringList titlesOfImage(const QByteArray& bytes)
    {
        CLibraryData image;
        QStringList titles;
        if (!image.readImage(reinterpret_cast<const BYTE*>(bytes.constData()), DWORD(bytes.size())))
            return {"unreadable"};
        for (int i = 0; i < image.itemCount(); ++i)
            titles << image.itemName(i);
        return titles;
    }
    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The file the Translator leaves for a received library of one entry.
    void leaveReceivedImage(const QString& onDisk, const QString& entry)
    {
        // The entry has to be in the list and in the editor alike, because the image is made from
        // the data the editor gives. The assertions below leave only this helper, so callers wrap
        // it in ASSERT_NO_FATAL_FAILURE to stop as well.
        CLibListManager sent;
        sent.append(new CLibListConrol(entry));
        editor.entries.insert(entry, "x");
        CLibraryData image;
        document->AddRef();
        ASSERT_TRUE(image.connectEditor(&*document));
        LibraryEntryCache cache;
        BYTE* block = nullptr;
        DWORD length = 0;
        ASSERT_TRUE(image.makeImage("SpkLib/3/Speaker Processor  1 Way/SpkProc", kLibraryEntryRequest, &sent, cache,
                                    &block, &length));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(onDisk).absolutePath()));
        write(onDisk, QByteArray(reinterpret_cast<const char*>(block), qsizetype(length)));
        // The block was allocated for the caller and is released with the COM task allocator; the
        // QByteArray above has already taken its own copy.
        CoTaskMemFree(block);
    }

    // Holds the data by path in entries and records in requests what it was asked for. The
    // document points at it from SetUp to TearDown.
    EntryEditor editor;
};

TEST_F(LibraryTransfers, SendingWritesEachImageThenAsksTheTranslatorAndClearsTheMark)
{
    auto dialog = open();
    giveEntry(*dialog, 1, "/lib/a.ce2", "aaaa");
    giveEntry(*dialog, 2, "/lib/b.ce2", "bb");
    // The same entry on both devices: both images must hold it, while the editor is asked for it
    // once for the whole transfer.
    giveEntry(*dialog, 2, "/lib/a.ce2", "aaaa");
    for (int n : {1, 2})
        dialog->deviceRow(deviceId(n))->setText(Dlg::DevEdit, "E");
    send(*dialog, {0, 1});
    EXPECT_EQ(seen, QStringList{"Speaker Processor Library data will be sent to device. \nAre you sure?"});
    EXPECT_TRUE(dialog->progressDialog()->isVisible());
    EXPECT_EQ(dialog->progressDialog()->labelText(), "Sending Now...");
    // Two devices give a range of 3, and the value is 2 once one of them has finished: one step is
    // counted beyond the devices.
    EXPECT_EQ(dialog->progressDialog()->maximum(), 3);
    const QDir out(QString::fromUtf8(TARNEL_LIBRARY_MANAGER_SCREENSHOTS));
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(dialog->progressDialog()->grab().save(out.filePath(QStringLiteral("LibrarySending.png"))));
    // The images and the requests are made while the worker runs, so nothing about them can be
    // checked before it has ended.
    ASSERT_TRUE(handleUntil([&] { return !dialog->workerRunning(); }));

    const QString onDisk1 = dialog->numberedPath(libraryFile(*dialog, deviceId(1)));
    EXPECT_EQ(titlesOfImage(readAll(onDisk1)), QStringList{"a"});
    EXPECT_EQ(titlesOfImage(readAll(dialog->numberedPath(libraryFile(*dialog, deviceId(2))))), (QStringList{"b", "a"}));
    // The requests follow the order of the rows and name the plain LIB.DAT path, although the
    // images were just read under their numbered names.
    EXPECT_EQ(requestsOf(setLibrary),
              (QStringList{requestPath(deviceId(1)) + '|' + libraryFile(*dialog, deviceId(1)),
                           requestPath(deviceId(2)) + '|' + libraryFile(*dialog, deviceId(2))}));
    EXPECT_EQ(editor.requests.filter("a.ce2").size(), 1) << "an entry is asked for once";
    EXPECT_TRUE(dialog->timeoutTimer()->isActive());
    EXPECT_EQ(dialog->timeoutTimer()->interval(), Dlg::libraryTimeoutMs);

    // Results for other paths are not ours.
    result(*dialog, DocGuid::SetLibrary, requestPath(deviceId(3)), 0);
    EXPECT_EQ(dialog->pendingRequests().size(), 2);
    // The path comes back in lower case and must still settle the request, so a comparison that
    // heeds case would leave the device pending.
    result(*dialog, DocGuid::SetLibrary, requestPath(deviceId(1)).toLower(), 0);
    EXPECT_EQ(dialog->deviceRow(deviceId(1))->text(Dlg::DevEdit), "");
    EXPECT_EQ(dialog->progressDialog()->value(), 2);
    answer({{MyButton::Ok}});
    // A failing code settles the request too, but the E mark stays, since the device did not take
    // the list. With no request left the timer stops and the progress window closes.
    result(*dialog, DocGuid::SetLibrary, requestPath(deviceId(2)), 0x80000001);
    EXPECT_EQ(seen.last(), "Right\nFailed to send Speaker Processor Library data to device.");
    EXPECT_EQ(dialog->deviceRow(deviceId(2))->text(Dlg::DevEdit), "E");
    EXPECT_TRUE(dialog->pendingRequests().isEmpty());
    EXPECT_FALSE(dialog->timeoutTimer()->isActive());
    EXPECT_FALSE(dialog->progressDialog()->isVisible());
}

TEST_F(LibraryTransfers, ADeviceWhoseImageFailsIsReportedAndTheOthersGoOn)
{
    auto dialog = open();
    giveEntry(*dialog, 1, "/lib/a.ce2", "aaaa");
    giveEntry(*dialog, 2, "/lib/missing.ce2", QByteArray());
    // The first answer is for the consent, the second for the failure box that comes up while the
    // worker is still being waited for.
    answer({{MyButton::Ok}, {MyButton::Ok}});
    select(*dialog, {0, 1});
    dialog->pushButtonUploadList->click();
    ASSERT_TRUE(handleUntil([&] { return !dialog->workerRunning(); }));
    EXPECT_EQ(seen.value(1), "Right\nFailed to send Speaker Processor Library data to device.");
    EXPECT_EQ(requestsOf(setLibrary).size(), 1);
    // The device whose image failed never becomes pending, so the one result that follows is
    // enough to end the transfer.
    EXPECT_EQ(dialog->pendingRequests(), QStringList{requestPath(deviceId(1))});
    result(*dialog, DocGuid::SetLibrary, requestPath(deviceId(1)), 0);
    EXPECT_FALSE(dialog->progressDialog()->isVisible());
    EXPECT_FALSE(dialog->timeoutTimer()->isActive());
}

TEST_F(LibraryTransfers, NothingLeavesWithoutConsentOrWhenEveryJobFails)
{
    auto dialog = open();
    giveEntry(*dialog, 1, "/lib/missing.ce2", QByteArray());
    // Declining has to leave the window as it was: no worker, no request, and the button ready for
    // another try.
    send(*dialog, {0}, MyButton::Cancel);
    EXPECT_FALSE(dialog->workerRunning());
    EXPECT_TRUE(translator.requests.isEmpty());
    EXPECT_TRUE(dialog->pushButtonUploadList->isEnabled());

    // Every image failing: reported, and no time-out warning follows.
    seen.clear();
    answer({{MyButton::Ok}, {MyButton::Ok}});
    select(*dialog, {0});
    dialog->pushButtonUploadList->click();
    ASSERT_TRUE(handleUntil([&] { return !dialog->workerRunning(); }));
    // The consent question and one failure, nothing more. Since no request went out there is
    // nothing to wait for, and a timer left running would warn about a transfer that had already
    // ended.
    EXPECT_EQ(seen.size(), 2);
    EXPECT_TRUE(translator.requests.isEmpty());
    EXPECT_FALSE(dialog->timeoutTimer()->isActive());
    EXPECT_FALSE(dialog->progressDialog()->isVisible());
}

TEST_F(LibraryTransfers, ReceivingAsksOnceFetchesEachDeviceAndReadsWhatArrives)
{
    auto dialog = open();
    fill(*dialog->libraryList(deviceId(1)), 2);
    // These marks are what brings up the question about modified libraries. It is asked once
    // although two rows carry them.
    for (int n : {2, 3})
        dialog->deviceRow(deviceId(n))->setText(Dlg::DevEdit, "E");
    // The third device's request is refused at once.
    translator.answer = [&](const GUID&, const QString& path) { return path.startsWith(deviceId(3)) ? E_FAIL : S_OK; };
    select(*dialog, {0, 1, 2});
    answer({{MyButton::Ok}, {MyButton::Ok}});
    dialog->pushButtonDownloadList->click();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen.at(0).startsWith("Speaker Proccesor Library has been modified."));
    EXPECT_EQ(seen.at(1), "Centre\nFailed to receive Speaker Processor Library data from device.");
    // The refused request was still made, so three are recorded while only two become pending.
    EXPECT_EQ(requestsOf(getLibrary).size(), 3);
    EXPECT_EQ(dialog->pendingRequests(), (QStringList{requestPath(deviceId(1)), requestPath(deviceId(2))}));
    EXPECT_EQ(dialog->progressDialog()->value(), 2) << "the refused request counts as done";
    EXPECT_EQ(dialog->timeoutText(),
              "Communication timed out: \nfailed to receive Speaker Proccesor Library data from device.");

    // The first device's library arrives: read, deleted, its list replaced.
    const QString onDisk = dialog->numberedPath(libraryFile(*dialog, deviceId(1)));
    // The file must be in place before the result is posted, because handling the result reads and
    // deletes it at once.
    ASSERT_NO_FATAL_FAILURE(leaveReceivedImage(onDisk, "/dev/x.ce2"));
    result(*dialog, DocGuid::GetLibrary, requestPath(deviceId(1)), 0);
    EXPECT_FALSE(QFile::exists(onDisk));
    EXPECT_EQ(dialog->libraryList(deviceId(1))->itemName(0), "x");
    EXPECT_EQ(dialog->libraryList(deviceId(1))->size(), 1);
    EXPECT_EQ(dialog->deviceRow(deviceId(1))->text(Dlg::DevFromDevice), "*");

    // The second device is lost while pending: reported once, its late
    // result ignored.
    seen.clear();
    // One answer is enough: neither the second loss nor the late result may raise a box, as the
    // device is no longer pending after the first.
    answer({{MyButton::Ok}});
    lost(*dialog, deviceId(2));
    lost(*dialog, deviceId(2));
    result(*dialog, DocGuid::GetLibrary, requestPath(deviceId(2)), 0x80000000);
    EXPECT_EQ(seen, QStringList{"Right\nLost device."});
    // Device 1 was read, 2 was lost and 3 was refused, so nothing is pending and the transfer is
    // over.
    EXPECT_FALSE(dialog->timeoutTimer()->isActive());
    EXPECT_FALSE(dialog->progressDialog()->isVisible());
}

// A transfer every device took says so once its last device has answered;
// one that timed out has said its end already.
TEST_F(LibraryTransfers, ATransferEveryDeviceTakesEndsWithItsResult)
{
    auto dialog = open();
    giveEntry(*dialog, 1, "/lib/a.ce2", "aaaa");
    giveEntry(*dialog, 2, "/lib/b.ce2", "bb");
    send(*dialog, {0, 1});
    ASSERT_TRUE(handleUntil([&] { return !dialog->workerRunning(); }));
    // Drops the consent question, so that what follows is compared with the closing message alone.
    seen.clear();
    answer({{MyButton::Ok}});
    result(*dialog, DocGuid::SetLibrary, requestPath(deviceId(1)), 0);
    EXPECT_TRUE(seen.isEmpty()) << "one device still to answer";
    result(*dialog, DocGuid::SetLibrary, requestPath(deviceId(2)), 0);
    EXPECT_EQ(seen, QStringList{"Speaker Processor Library data has been sent to device."});

    seen.clear();
    // No answer is queued for this click: the row has no E mark, so its filled list is replaced
    // without a question.
    select(*dialog, {0});
    dialog->pushButtonDownloadList->click();
    ASSERT_NO_FATAL_FAILURE(leaveReceivedImage(dialog->numberedPath(libraryFile(*dialog, deviceId(1))), "/dev/x.ce2"));
    answer({{MyButton::Ok}});
    result(*dialog, DocGuid::GetLibrary, requestPath(deviceId(1)), 0);
    EXPECT_EQ(dialog->libraryList(deviceId(1))->itemName(0), "x");
    EXPECT_EQ(seen, QStringList{"Speaker Processor Library data has been received from device."});

    seen.clear();
    select(*dialog, {0});
    dialog->pushButtonDownloadList->click();
    answer({{MyButton::Ok}});
    // Called directly in place of waiting for the timer's interval to pass.
    dialog->libraryTimeOut();
    // The library arrives after all. Its request was still pending, but the transfer's end has
    // been told already, so only the time-out's text may be in seen.
    ASSERT_NO_FATAL_FAILURE(leaveReceivedImage(dialog->numberedPath(libraryFile(*dialog, deviceId(1))), "/dev/y.ce2"));
    result(*dialog, DocGuid::GetLibrary, requestPath(deviceId(1)), 0);
    EXPECT_EQ(seen, QStringList{dialog->timeoutText()}) << "no success after the time-out's warning";
}

TEST_F(LibraryTransfers, AFailedOrUnreadableReceiveIsReportedAndTheTimeOutWarns)
{
    auto dialog = open();
    fill(*dialog->libraryList(deviceId(1)), 1);
    select(*dialog, {0, 1});
    // The first device's list has an entry but neither row has an E mark, so the requests go out
    // without a question.
    dialog->pushButtonDownloadList->click();
    ASSERT_EQ(dialog->pendingRequests().size(), 2);
    answer({{MyButton::Ok}});
    dialog->libraryTimeOut();
    EXPECT_EQ(seen, QStringList{dialog->timeoutText()});
    EXPECT_EQ(dialog->pendingRequests().size(), 2) << "a time-out leaves the requests pending";

    // No file came for the first device, and the second one failed.
    seen.clear();
    answer({{MyButton::Ok}, {MyButton::Ok}});
    // The Translator reports success, but there is no file to read, which has to count as a failed
    // receive. The list is replaced only by a library that was read, so the one entry stays.
    result(*dialog, DocGuid::GetLibrary, requestPath(deviceId(1)), 0);
    result(*dialog, DocGuid::GetLibrary, requestPath(deviceId(2)), 0x80000000);
    EXPECT_EQ(seen, (QStringList{"Left\nFailed to receive Speaker Processor Library data from device.",
                                 "Right\nFailed to receive Speaker Processor Library data from device."}));
    EXPECT_EQ(dialog->libraryList(deviceId(1))->size(), 1) << "the list stays";
    EXPECT_FALSE(dialog->timeoutTimer()->isActive());
}

TEST_F(LibraryTransfers, TheWindowDestroyedWhileItsWorkerRunsEndsItFirst)
{
    for (int round : {0, 1}) {
        SCOPED_TRACE(round);
        auto dialog = open();
        // Forty entries go round the three devices, 14 to the first and 13 to each of the others,
        // so that the worker still has plenty to ask for when the window goes.
        for (int i = 0; i < 40; ++i)
            giveEntry(*dialog, 1 + i % 3, QStringLiteral("/lib/e%1.ce2").arg(i), "data");
        answer({{MyButton::Ok}});
        select(*dialog, {0, 1, 2});
        dialog->pushButtonUploadList->click();
        // No event has been handled since the click, so the worker cannot have got its entries and
        // must still be running.
        ASSERT_TRUE(dialog->workerRunning());
        // Round 0: while the worker waits for its first entry; round 1: after
        // some were made on the GUI thread.
        if (round == 1)
            ASSERT_TRUE(handleUntil([&] { return editor.requests.size() >= 5; }));
        // The destructor has to end a worker that may be waiting for the GUI thread, the very
        // thread now destroying the window. The events handled next would bring out anything still
        // addressed to it.
        dialog.reset();
        QCoreApplication::processEvents();
        // The records outlive the dialog. Without clearing them the second round's wait for five
        // entries could be met by those of the first.
        translator.requests.clear();
        editor.requests.clear();
    }
}

} // namespace

} // namespace spLibraryManagerTransferTest
