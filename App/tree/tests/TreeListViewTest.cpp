// The tree list view base against the whole document and the tree model:
// selection within one level, keys, drags, dialog placement, labels, the
// rename and channel-label writes, and the window and accelerator requests
// it sends through the document.
#include "AppGuids.h"
#include "EmbeddedImages.h"
#include "GuidPath.h"
#include "TreeIconManager.h"
#include "KXInfo.h"
#include "TreeListViewItem.h"
#include "TreeModelTestSupport.h"
#include "TreeViewTestSupport.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QImage>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Extends the model fixture with a record of the notifications that reach sink1 and with a view
// that tests create on demand through makeView().
class TreeListViewTest : public TreeModelFixture {
protected:
    void SetUp() override
    {
        TreeModelFixture::SetUp();
        // An assertion in the base SetUp returns only from that function, so without this check
        // the code would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        // The capture copies the old handler before the assignment replaces it. The old handler
        // still runs first, so the base fixture's own handling goes on as before, and the note is
        // recorded afterwards.
        sink1.onNotify = [this, forward = sink1.onNotify](const Note& note) {
            if (forward)
                forward(note);
            notes.append(note);
        };
    }
    void TearDown() override
    {
        // The view holds a pointer to the model and is attached to the document, so it must go
        // before the base tears them down. Left to the destructor, it would outlive TearDown.
        view.reset();
        TreeModelFixture::TearDown();
    }

    // The model attached and a view on it, attached to the document.
    void makeView()
    {
        // Tests fill the document before calling this, or deliver later additions themselves.
        ASSERT_TRUE(attachModel());
        view.emplace(&*model, nullptr);
        // The cast names one interface of the document explicitly, and the IUnknown pointer is
        // taken from that one.
        ASSERT_TRUE(view->attachDocument(KXComPtr<IUnknown>(static_cast<IKXClientServices*>(&*document))));
        // Drops what attaching caused, so a test sees only the notes of its own actions.
        notes.clear();
    }

    // Notes carry their event as text, so the GUID is compared in text form. The result keeps the
    // order of arrival.
    QList<Note> notesOf(const GUID& event) const
    {
        QList<Note> found;
        for (const Note& note : notes)
            if (note.event == guidToString(event))
                found.append(note);
        return found;
    }

    // Optional, because the view needs an attached model and so cannot be built with the fixture.
    std::optional<TestTreeView> view;
    QList<Note> notes;
};

} // namespace

TEST_F(TreeListViewTest, SelectedPathsStayOnTheAnchorsLevel)
{
    // Neither model nor document is needed: selection works on the rows alone, with their paths in
    // column 1.
    TestTreeView tree(nullptr, nullptr);
    tree.setColumnCount(2);
    auto* area = new CTreeListViewItem(&tree, QStringLiteral("Area"), QStringLiteral("0/a"));
    auto* first = new CTreeListViewItem(area, QStringLiteral("One"), QStringLiteral("1/x"));
    auto* second = new CTreeListViewItem(area, QStringLiteral("Two"), QStringLiteral("1/y"));
    auto* third = new CTreeListViewItem(area, QStringLiteral("Three"), QStringLiteral("1/z"));
    new CTreeListViewItem(&tree, QStringLiteral("Unmatched"), QStringLiteral("4/n"));

    QStringList paths;
    tree.selectedPaths(paths, TestTreeView::pathColumn);
    EXPECT_TRUE(paths.isEmpty()) << "no anchor yet";

    // Selected beforehand to show that selectAnchor clears earlier selections.
    area->setSelected(true);
    tree.selectAnchor(first);
    EXPECT_FALSE(area->isSelected()) << "the anchor is the only selected row";
    third->setSelected(true);
    // The area is selected as well, but it lies one level above the anchor "One", so 0/a is left
    // out and only 1/x and 1/z come back.
    area->setSelected(true);
    tree.selectedPaths(paths, TestTreeView::pathColumn);
    EXPECT_EQ(paths, (QStringList{QStringLiteral("1/x"), QStringLiteral("1/z")}));

    QStringList children;
    // Takes all children whether selected or not, so 1/y appears here too.
    tree.childPaths(area, children, TestTreeView::pathColumn);
    EXPECT_EQ(children, (QStringList{QStringLiteral("1/x"), QStringLiteral("1/y"), QStringLiteral("1/z")}));

    // A drop forgets the anchor and leaves the target as the only selected row.
    tree.dropOnItem(second, nullptr);
    EXPECT_EQ(tree.anchorItem(), nullptr);
    EXPECT_EQ(tree.selectedItems(), QList<QTreeWidgetItem*>{second});
}

TEST_F(TreeListViewTest, ControlOneFourAndFiveSendOneAcceleratorEach)
{
    makeView();
    view->show();
    struct Case {
        Qt::Key key;
        bool sent;
    };
    // Keys 2 and 3 lie between accepted ones, so a plain range check from 1 to 5 would fail here.
    const Case cases[] = {
        {Qt::Key_1, true}, {Qt::Key_2, false}, {Qt::Key_3, false}, {Qt::Key_4, true}, {Qt::Key_5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        notes.clear();
        QTest::keyClick(&*view, c.key, Qt::ControlModifier);
        const QList<Note> sent = notesOf(DocGuid::AccelKey);
        ASSERT_EQ(sent.size(), c.sent ? 1 : 0);
        if (!c.sent)
            continue;
        EXPECT_TRUE(sent.first().path.isEmpty());
        // The size must be right before the bytes are copied into the record below.
        ASSERT_EQ(sent.first().size, int(kxAccelKeyRecordSize));
        tagKXACCELKEY record{};
        std::memcpy(&record, sent.first().data.constData(), sizeof record);
        // Key and state travel as Qt's own codes, not as those of the platform.
        EXPECT_EQ(record.key, LONG(c.key));
        EXPECT_EQ(record.state, LONG(Qt::ControlModifier));
    }
    notes.clear();
    QTest::keyClick(&*view, Qt::Key_1);
    EXPECT_TRUE(notesOf(DocGuid::AccelKey).isEmpty()) << "without Control";
}

TEST_F(TreeListViewTest, ArrowKeysReachKeyCommandAfterTheMoveReturnBefore)
{
    TestTreeView tree(nullptr, nullptr);
    tree.setColumnCount(2);
    auto* first = new CTreeListViewItem(&tree, QStringLiteral("One"));
    new CTreeListViewItem(&tree, QStringLiteral("Two"));
    tree.show();
    tree.setCurrentItem(first);
    // Activations go into the same list as the key commands, so the list shows which of the two
    // came first.
    QObject::connect(&tree, &QTreeWidget::itemActivated,
                     [&tree](QTreeWidgetItem* item) { tree.calls << QStringLiteral("activated ") + item->text(0); });

    QTest::keyClick(&tree, Qt::Key_Down);
    QTest::keyClick(&tree, Qt::Key_Return);
    QTest::keyClick(&tree, Qt::Key_Delete);
    QTest::keyClick(&tree, Qt::Key_Up);
    QTest::keyClick(&tree, Qt::Key_A);
    // Down reports "Two" and Up reports "One", the row after the move. Return is reported before
    // the activation it causes, Delete at the unmoved row, and the letter A not at all.
    const QStringList expected{
        QStringLiteral("key %1 at Two").arg(int(Qt::Key_Down)),
        QStringLiteral("key %1 at Two").arg(int(Qt::Key_Return)), QStringLiteral("activated Two"),
        QStringLiteral("key %1 at Two").arg(int(Qt::Key_Delete)), QStringLiteral("key %1 at One").arg(int(Qt::Key_Up))};
    EXPECT_EQ(tree.calls, expected);
}

TEST_F(TreeListViewTest, OnlyDragsOfTheTreeFormatAreAccepted)
{
    TestTreeView tree(nullptr, nullptr);
    tree.resize(200, 100);
    tree.show();
    struct Case {
        const char* format;
        bool accepted;
    };
    // Only the format name decides; the payload is the same in both cases.
    const Case cases[] = {{CTreeListView::dragFormat, true}, {"text/plain", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        QMimeData data;
        data.setData(QLatin1String(c.format), "1");
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Scroll areas receive drag events through their viewport. Entering and moving are
        // separate events with their own answers, so both are checked.
        QCoreApplication::sendEvent(tree.viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted);
        QDragMoveEvent move(QPoint(6, 6), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree.viewport(), &move);
        EXPECT_EQ(move.isAccepted(), c.accepted);
    }
}

TEST_F(TreeListViewTest, PlaceDialogClampsOnlyAtTheRightAndBottom)
{
    TestTreeView tree(nullptr, nullptr);
    auto* item = new CTreeListViewItem(&tree, QStringLiteral("One"));
    tree.resize(200, 100);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QPoint out;
    // Without a row or a dialog there is nothing to place, and the call reports false.
    EXPECT_FALSE(tree.placeDialog(nullptr, &tree, 10, 10, out));
    EXPECT_FALSE(tree.placeDialog(item, nullptr, 10, 10, out));

    struct Case {
        const char* what;
        QPoint position;
        int width;
        int height;
        bool clampX;
        bool clampY;
    };
    // The dialog sizes come from the real screen, so the cases hold at any resolution. The last
    // case has no clamp: a position left of or above the screen is returned as it is.
    const Case cases[] = {
        {"fits", QPoint(10, 10), 50, 50, false, false},
        {"past the right edge", QPoint(10, 10), screen.width(), 50, true, false},
        {"past the bottom edge", QPoint(10, 10), 50, screen.height(), false, true},
        {"left of and above the screen", QPoint(-400, -400), 50, 50, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.move(c.position);
        // Computed after the move, because both the frame and the mapping to the screen depend on
        // where the tree stands.
        const QPoint natural =
            tree.mapToGlobal(QPoint(tree.frameGeometry().right() / 2, tree.visualItemRect(item).top()));
        ASSERT_TRUE(tree.placeDialog(item, &tree, c.width, c.height, out));
        // QRect::right() is left + width - 1, so on a screen 800 wide starting at 0 a dialog of
        // 800 lands at 799 - 800 = -1.
        EXPECT_EQ(out.x(), c.clampX ? screen.right() - c.width : natural.x());
        EXPECT_EQ(out.y(), c.clampY ? screen.bottom() - c.height : natural.y());
    }
}

TEST_F(TreeListViewTest, PrefixedLabelFollowsTheHexIdPreference)
{
    makeView();
    // The flag puts a space in front of the number.
    EXPECT_EQ(view->prefixedLabel(10, QStringLiteral("A"), false), QStringLiteral("10:A"));
    EXPECT_EQ(view->prefixedLabel(10, QStringLiteral("A"), true), QStringLiteral(" 10:A"));
    // Hex numbers have at least two digits and end in h: 10 becomes 0Ah and 300 becomes 12Ch. The
    // space is no padding to a width, since 12Ch gets it too.
    setHexIds(1);
    EXPECT_EQ(view->prefixedLabel(10, QStringLiteral("A"), false), QStringLiteral("0Ah:A"));
    EXPECT_EQ(view->prefixedLabel(300, QStringLiteral("B"), true), QStringLiteral(" 12Ch:B"));
}

TEST_F(TreeListViewTest, OpenAmpSendsTheRequestAfterMakingTheAmpCurrent)
{
    addArea(areaGuid(1), QStringLiteral("Hall"));
    addDevice(deviceId(1), areaGuid(1), QStringLiteral("Rack"), TreeModels::labelled);
    // The amp's number, 3, differs from the 1 in its id, so the record checked below cannot mix
    // the two up.
    addNumberedAmp(deviceId(1), ampId(1), 3, TreeModels::labelled);
    makeView();
    const QString ampPath = appendPath(deviceId(1), ampId(1));

    ASSERT_TRUE(view->openAmp(ampPath, DocGuid::PropertiesWindow, ampPath));
    // Nothing was current before, so area, device and amp are all set, in one write rather than
    // three.
    EXPECT_EQ(overlay->currentWrites, QList<DWORD>{CurrentPart::Area | CurrentPart::Device | CurrentPart::Amplifier});
    EXPECT_EQ(guidToString(overlay->currentArea), guidToString(areaGuid(1)));
    EXPECT_EQ(guidToString(overlay->currentDevice), deviceId(1));
    EXPECT_EQ(guidToString(overlay->currentAmp), ampId(1));

    const QList<Note> requests = notesOf(DocGuid::WindowRequest);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().path, ampPath);
    // Fixes the length before the parts of the record are read at their offsets.
    ASSERT_EQ(requests.first().size, int(kxOpenWndRecordSize));
    const QByteArray bytes = requests.first().data;
    // The record starts with the 16 bytes of the window's GUID, then 12 zero bytes, then a 1
    // stored low byte first at offset 28. The amp follows at the offset of item.
    EXPECT_EQ(bytes.left(16), QByteArray(reinterpret_cast<const char*>(&DocGuid::PropertiesWindow), 16));
    EXPECT_EQ(bytes.mid(16, 12), QByteArray(12, '\0'));
    EXPECT_EQ(bytes.mid(28, 4), QByteArray("\x01\0\0\0", 4));
    tagKXAMP sent{};
    // Copied out rather than cast, as the bytes of a QByteArray need not be aligned for the
    // struct.
    std::memcpy(&sent, bytes.constData() + offsetof(tagKXOPENWND, item), sizeof sent);
    EXPECT_EQ(guidToString(sent.id), ampId(1));
    EXPECT_EQ(sent.no, 3);
    // Whatever follows the amp must be zero, so no leftover memory is sent along.
    EXPECT_EQ(bytes.mid(int(offsetof(tagKXOPENWND, item) + sizeof(tagKXAMP))),
              QByteArray(int(kxOpenWndRecordSize - offsetof(tagKXOPENWND, item) - sizeof(tagKXAMP)), '\0'));

    // All current now: the second request writes no selection.
    notes.clear();
    ASSERT_TRUE(view->openAmp(ampPath, DocGuid::Amplifier, ampPath));
    // The list of writes was not cleared, so a size of 1 means that no write was added. The notes
    // were cleared, so the 1 below is the new request.
    EXPECT_EQ(overlay->currentWrites.size(), 1);
    EXPECT_EQ(notesOf(DocGuid::WindowRequest).size(), 1);
}

TEST_F(TreeListViewTest, OpenAmpOfAModelThatIsNoAmplifierDoesNothing)
{
    addDevice(deviceId(1), areaGuid(1));
    // The model is rejected before anything is made current: no selection is written and no
    // request sent.
    addNumberedAmp(deviceId(1), ampId(1), 3, TreeModels::plain);
    makeView();
    const QString ampPath = appendPath(deviceId(1), ampId(1));
    EXPECT_FALSE(view->openAmp(ampPath, DocGuid::PropertiesWindow, ampPath));
    EXPECT_TRUE(overlay->currentWrites.isEmpty());
    EXPECT_TRUE(notesOf(DocGuid::WindowRequest).isEmpty());
}

TEST_F(TreeListViewTest, EventLogAndUnknownWindowRequests)
{
    makeView();
    ASSERT_TRUE(view->postOpenEventLog(QStringLiteral("log")));
    const QList<Note> requests = notesOf(DocGuid::WindowRequest);
    ASSERT_EQ(requests.size(), 1);
    // Apart from the GUID and the 1 at offset 28 the whole record is zero, as the event log
    // belongs to no amp.
    QByteArray expected(int(kxOpenWndRecordSize), '\0');
    std::memcpy(expected.data(), &DocGuid::EventLogWindow, sizeof(GUID));
    expected[28] = 1;
    EXPECT_EQ(requests.first().data, expected);

    const tagKXAMP amp{};
    // Device names a document record, not a window, so the request is refused and the count stays
    // at 1.
    EXPECT_FALSE(view->postOpenWindow(QStringLiteral("x"), &amp, DocGuid::Device));
    EXPECT_EQ(notesOf(DocGuid::WindowRequest).size(), 1);
}

TEST_F(TreeListViewTest, ChannelLabelGoesToTheModelsLabelParameterOfThatChannel)
{
    addDevice(deviceId(1), areaGuid(1), QStringLiteral("Rack"), TreeModels::labelled);
    addNumberedAmp(deviceId(1), ampId(1), 1, TreeModels::labelled);
    makeView();
    // The label parameter is 17/100/11/0/2/3/4: memory 17, then a to f.
    const QString parameterPath = appendPath(appendPath(deviceId(1), ampId(1)), QStringLiteral("17"));
    // The document must already hold the parameter for the write to go through. Channel 2 raises
    // the third number after the memory from 0 to 1: channels count from 1, the parameter from 0.
    overlay->parameterTexts.insert(parameterPath + QStringLiteral("|100/11/1/2/3/4|255"), QStringLiteral("Old"));

    EXPECT_TRUE(view->setChannelLabel(appendPath(appendPath(deviceId(1), ampId(1)), QStringLiteral("2")),
                                      QStringLiteral("Left")));
    EXPECT_EQ(overlay->parameterWrites,
              QStringList{parameterPath + QStringLiteral("|100/11/1/2/3/4|select 255|11:Left")});

    // A channel the document has no parameter for, an amp of a model without
    // the label parameter, an unknown amp: nothing written.
    addNumberedAmp(deviceId(1), ampId(2), 2, TreeModels::plain);
    // Amp 2 was added after makeView() attached the model, hence the delivery before its path is
    // used.
    deliver();
    // Channel 3 would need 100/11/2/2/3/4, which was never inserted above.
    for (const QString& path : {appendPath(appendPath(deviceId(1), ampId(1)), QStringLiteral("3")),
                                appendPath(appendPath(deviceId(1), ampId(2)), QStringLiteral("1")),
                                appendPath(appendPath(deviceId(1), ampId(9)), QStringLiteral("1"))}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(view->setChannelLabel(path, QStringLiteral("X")));
    }
    // Still the single write from "Left"; the refused calls added none.
    EXPECT_EQ(overlay->parameterWrites.size(), 1);
}

TEST_F(TreeListViewTest, RenamesWriteTheDocumentRecords)
{
    addArea(areaGuid(1), QStringLiteral("Hall"));
    addDevice(deviceId(1), areaGuid(1), QStringLiteral("Rack"), TreeModels::plain);
    addNumberedAmp(deviceId(1), ampId(1), 1);
    makeView();

    QString name;
    ASSERT_TRUE(view->areaName(guidToString(areaGuid(1)), name));
    EXPECT_EQ(name, QStringLiteral("Hall"));
    // An unknown area is reported by the return value.
    EXPECT_FALSE(view->areaName(guidToString(areaGuid(9)), name));

    EXPECT_TRUE(view->renameArea(guidToString(areaGuid(1)), QStringLiteral("Stage")));
    EXPECT_TRUE(view->renameDevice(deviceId(1), QStringLiteral("Left rack")));
    EXPECT_TRUE(view->renameAmp(appendPath(deviceId(1), ampId(1)), QStringLiteral("Sub")));
    // A device or an amp the document does not hold makes the rename fail.
    EXPECT_FALSE(view->renameDevice(deviceId(9), QStringLiteral("X")));
    EXPECT_FALSE(view->renameAmp(appendPath(deviceId(1), ampId(9)), QStringLiteral("X")));

    // The records are read back from the document itself, so a rename that changed only the view
    // or the model would fail. An area keeps its text in name, devices and amps in label.
    KXStrInfo areaPath(guidToString(areaGuid(1)));
    KXAreaInfo area;
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Area, areaPath.record(), area.record()));
    EXPECT_EQ(wideToString(area.record()->name), QStringLiteral("Stage"));
    KXStrInfo devicePath(deviceId(1));
    KXDevInfo device;
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, devicePath.record(), device.record()));
    EXPECT_EQ(wideToString(device.record()->label), QStringLiteral("Left rack"));
    KXStrInfo ampPath(appendPath(deviceId(1), ampId(1)));
    KXAmpInfo amp;
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Amplifier, ampPath.record(), amp.record()));
    EXPECT_EQ(wideToString(amp.record()->label), QStringLiteral("Sub"));
}

TEST_F(TreeListViewTest, AmpModelListHoldsTheAmpsWithTheirAlertFlagSet)
{
    addDevice(deviceId(1), areaGuid(1));
    addNumberedAmp(deviceId(1), ampId(1), 1, TreeModels::labelled);
    addNumberedAmp(deviceId(1), ampId(2), 2, TreeModels::carded);
    addNumberedAmp(deviceId(1), ampId(3), 3, TreeModels::plain);
    makeView();
    // Amps 1 and 3 are marked and 2 is not, so the gap shows that the flag selects the entries and
    // that each keeps its own number.
    ASSERT_TRUE(model->markAmpLog(appendPath(deviceId(1), ampId(1))));
    ASSERT_TRUE(model->markAmpLog(appendPath(deviceId(1), ampId(3))));

    // A leftover entry shows that the list is replaced, not appended to.
    QStringList out{QStringLiteral("stale")};
    EXPECT_TRUE(view->ampModelList(model->findDevice(deviceId(1)), out));
    EXPECT_EQ(out,
              (QStringList{QStringLiteral("1/") + TreeModels::labelled, QStringLiteral("3/") + TreeModels::plain}));
}

TEST_F(TreeListViewTest, ItemPixmapIsTheAmpModelsImageForTheState)
{
    // The picture is on disk before the manager is constructed further down.
    ASSERT_TRUE(QDir().mkpath(imageFolderPath()));
    QImage on(4, 4, QImage::Format_RGB32);
    on.fill(QColor(7, 0, 0));
    // The labelled model's series.
    ASSERT_TRUE(on.save(imageFolderPath() + QStringLiteral("/GRx_on.png"), "PNG"));
    addDevice(deviceId(1), areaGuid(1));
    addNumberedAmp(deviceId(1), ampId(1), 1, TreeModels::labelled);
    ASSERT_TRUE(attachModel());
    CTreeIconManager icons;
    TestTreeView tree(&*model, &icons);
    auto* item = new CTreeListViewItem(&tree, QStringLiteral("Amp"));

    ASSERT_TRUE(tree.setItemPixmap(item, 1, appendPath(deviceId(1), ampId(1)), 0));
    // State 1 is the _on picture, the only one written, so this red of 7 can come from nowhere
    // else.
    EXPECT_EQ(item->icon(0).pixmap(4, 4).toImage().pixelColor(0, 0), QColor(7, 0, 0));
    EXPECT_EQ(tree.calls, QStringList{QStringLiteral("icons Amp 1")});
    // An amp the model does not know gives false.
    EXPECT_FALSE(tree.setItemPixmap(item, 1, appendPath(deviceId(1), ampId(9)), 0));
}

TEST_F(TreeListViewTest, NothingIsSentBeforeTheDocumentIsAttached)
{
    TestTreeView tree(nullptr, nullptr);
    // The event is handed straight to sendAccelKey with a combination that is sent once a document
    // is attached, so the false comes from the missing document.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_1, Qt::ControlModifier, QStringLiteral("1"));
    EXPECT_FALSE(tree.sendAccelKey(&key));
    EXPECT_FALSE(tree.postOpenEventLog(QStringLiteral("log")));
    EXPECT_FALSE(tree.renameArea(guidToString(areaGuid(1)), QStringLiteral("X")));
    // Labels work without a document and fall back to decimal numbers.
    EXPECT_EQ(tree.prefixedLabel(10, QStringLiteral("A"), false), QStringLiteral("10:A"));
}
