// The snapshots of component editors on the shipped document: switching,
// the modified mark, the give-up, copying between editors and the state a
// closed editor leaves. The area is a stand-in of the plug-in's snapshot
// area with its signals, slots and "snapNumber"; the timers are run by hand.

#include "SnapMng.h"
#include "WidgetMngFactory.h"
#include "WindowDocFixture.h"

#include <QSignalSpy>

// Named as the plug-in's class, so that what looks for it by name finds it.
class KXESnapArea : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int snapNumber MEMBER snapNumber)

public:
    using QWidget::QWidget;
    int snapNumber = 0;
    QList<int> marks;

public slots:
    void setModifyStatus(int n) { marks << n; }
    void clearModifyStatus(int n) { marks.removeAll(n); }

signals:
    void changeSnap(int n);
    void copySnap(int src, QObject* srcObject, int dst);
};

namespace {

class Snapshots : public WindowDocFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        CWidgetMngFactory::install();
        startWithFormDevices();
        KXCptInfo component;
        ASSERT_TRUE(mng->getCpt(cptOf(kFormDev1), component));
        writeFile(dir.filePath("app") + "/UI/" + wideToString(component.record()->dbName) + "/"
                      + wideToString(component.record()->name) + ".ui",
                  kPlainComponentForm);
    }
    static QString cptOf(const QString& device) { return ampOf(device) + "/1/1"; }
    // A component editor registered with the manager, its snapshots on a
    // stand-in area.
    CWidgetMng* openEditor(const QString& device, KXESnapArea** area)
    {
        KXCptInfo component;
        EXPECT_TRUE(mng->getCpt(cptOf(device), component));
        auto* window = static_cast<CWidgetMng*>(mng->registerEditor(
            CKXEditorMngCore::windowFactory()->create(mng, cptOf(device), component.record(), 4), false));
        EXPECT_NE(window, nullptr);
        if (!window)
            return nullptr;
        *area = new KXESnapArea(window->formWidget());
        window->attachSnapArea(*area);
        return window;
    }
    void closeEditor(CWidgetMng* window)
    {
        window->closeWindow();
        QCoreApplication::sendPostedEvents(mng, QEvent::MetaCall);
    }
};

TEST_F(Snapshots, SwitchingStoresTheLeftSnapshotAndCompletesOnTheDocumentsReport)
{
    KXESnapArea* area = nullptr;
    CWidgetMng* editor = openEditor(kFormDev1, &area);
    ASSERT_NE(editor, nullptr);
    CSnapMng* snaps = editor->snapshots();
    ASSERT_NE(snaps, nullptr);
    ASSERT_EQ(snaps->snapshot(0).presets.size(), 1u) << "every snapshot starts with the present settings";

    // Choosing the current snapshot does nothing.
    emit area->changeSnap(0);
    EXPECT_EQ(snaps->pending(), -1);
    EXPECT_FALSE(snaps->isWaiting());

    // A change, then quiet: the current snapshot is marked.
    setGain(kFormDev1, "-20");
    ASSERT_TRUE(snaps->isComparing());
    snaps->compareTimeout();
    EXPECT_TRUE(snaps->snapshot(0).modified);
    EXPECT_EQ(area->marks, QList<int>{0});
    setGain(kFormDev1, "-21");
    EXPECT_FALSE(snaps->isComparing()) << "no more comparisons while marked";

    // Switching to 1 writes its settings (the old gain) back; the switch
    // completes with the document's report of the preset.
    emit area->changeSnap(1);
    EXPECT_EQ(snaps->current(), 1);
    EXPECT_EQ(area->snapNumber, 1);
    EXPECT_FALSE(snaps->isWaiting());
    EXPECT_TRUE(snaps->snapshot(0).modified) << "the snapshot left keeps its mark";
    EXPECT_NE(gainOf(kFormDev1), QStringLiteral("-21.0"));
}

TEST_F(Snapshots, ARecallTheDocumentNeverConfirmsIsGivenUp)
{
    KXESnapArea* area = nullptr;
    CWidgetMng* editor = openEditor(kFormDev1, &area);
    ASSERT_NE(editor, nullptr);
    // A second manager on the same window hears nothing from the document.
    auto* spare = new KXESnapArea(editor->formWidget());
    CSnapMng snaps(spare, mng, editor, editor->formWidget());
    emit spare->changeSnap(2);
    EXPECT_EQ(snaps.pending(), 2);
    ASSERT_TRUE(snaps.isWaiting());
    emit spare->changeSnap(3);
    EXPECT_EQ(snaps.pending(), 2) << "a choice while a recall is pending does nothing";
    snaps.waitTimeout();
    EXPECT_EQ(snaps.pending(), -1);
    EXPECT_EQ(snaps.current(), 0);

    // The report of the window's path, in any case, completes a recall.
    emit spare->changeSnap(2);
    snaps.presetRecalled(editor->itemPath().toUpper());
    EXPECT_EQ(snaps.current(), 2);
    EXPECT_EQ(spare->snapNumber, 2);
}

TEST_F(Snapshots, CopyingOntoAnotherEditorsCurrentSnapshotWritesThatComponent)
{
    KXESnapArea* area1 = nullptr;
    KXESnapArea* area2 = nullptr;
    setGain(kFormDev1, "-30");
    CWidgetMng* first = openEditor(kFormDev1, &area1);
    CWidgetMng* second = openEditor(kFormDev2, &area2);
    ASSERT_TRUE(first && second);
    ASSERT_NE(gainOf(kFormDev2), gainOf(kFormDev1));
    emit area2->copySnap(0, area1, 0);
    EXPECT_EQ(gainOf(kFormDev2), gainOf(kFormDev1));
    const auto& copied = *second->snapshots()->snapshot(0).presets.front()->record();
    EXPECT_EQ(copied.number, 1u) << "with the target's component number";
    EXPECT_TRUE(area2->marks.isEmpty());
}

TEST_F(Snapshots, AClosedEditorsSnapshotsComeBackAndMemory17HasNone)
{
    KXESnapArea* area = nullptr;
    CWidgetMng* editor = openEditor(kFormDev1, &area);
    ASSERT_NE(editor, nullptr);
    setGain(kFormDev1, "-20");
    editor->snapshots()->compareTimeout();
    emit area->changeSnap(2);
    ASSERT_EQ(editor->snapshots()->current(), 2);
    closeEditor(editor);
    const SnapState* kept = mng->lookupSnapState(cptOf(kFormDev1));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->current, 2);
    EXPECT_TRUE(kept->snaps[0].modified);

    // The component changes while no editor shows it.
    setGain(kFormDev1, "-25");
    KXESnapArea* again = nullptr;
    CWidgetMng* reopened = openEditor(kFormDev1, &again);
    ASSERT_NE(reopened, nullptr);
    CSnapMng* snaps = reopened->snapshots();
    EXPECT_EQ(snaps->current(), 2);
    EXPECT_EQ(again->snapNumber, 2);
    EXPECT_TRUE(snaps->snapshot(0).modified);
    EXPECT_TRUE(snaps->snapshot(2).modified) << "the current snapshot no longer matches";
    EXPECT_TRUE(again->marks.contains(0));
    EXPECT_TRUE(again->marks.contains(2));

    // A component editor of memory 17 keeps no snapshots.
    KXCptInfo component;
    ASSERT_TRUE(mng->getCpt(cptOf(kFormDev1), component));
    CWidgetMng plain(mng, ampOf(kFormDev1) + "/17/1", *component.record(), EDITOR_CPT);
    ASSERT_NE(plain.formWidget(), nullptr);
    EXPECT_EQ(plain.snapshots(), nullptr);
}

} // namespace

#include "SnapshotTest.moc"
