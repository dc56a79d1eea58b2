// The snapshots of component editors on the shipped document: switching,
// the modified mark, the give-up, copying between editors and the state a
// closed editor leaves. The area is the widget plug-in's snapshot area, as
// the editor makes it; the timers are run by hand.

#include "SnapMng.h"
#include "WidgetFactory.h"
#include "WidgetMngFactory.h"
#include "WindowDocFixture.h"

#include <QMouseEvent>
#include <QSignalSpy>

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
    // A component editor registered with the manager, with the area its
    // snapshots made.
    CWidgetMng* openEditor(const QString& device, QWidget** area)
    {
        KXCptInfo component;
        EXPECT_TRUE(mng->getCpt(cptOf(device), component));
        auto* window = static_cast<CWidgetMng*>(mng->registerEditor(
            CKXEditorMngCore::windowFactory()->create(mng, cptOf(device), component.record(), 4), false));
        EXPECT_NE(window, nullptr);
        if (!window)
            return nullptr;
        *area = window->snapshots() ? window->snapshots()->area() : nullptr;
        EXPECT_NE(*area, nullptr);
        return *area ? window : nullptr;
    }
    // What the area does on the user's press of snapshot n's button.
    static void pressSnapshot(QWidget* area, int n)
    {
        const QPointF at(47 + 33 * n, 12);
        QMouseEvent press(QEvent::MouseButtonPress, at, area->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(area, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, area->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(area, &release);
    }
    // The copy the area reports once the user confirmed a drop from source.
    static void reportCopy(QWidget* area, int src, QObject* source, int dst)
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(area, "copySnap", Qt::DirectConnection, Q_ARG(int, src),
                                              Q_ARG(QObject*, source), Q_ARG(int, dst)));
    }
    static int snapNumber(const QWidget* area) { return area->property("snapNumber").toInt(); }
    // Whether the area shows snapshot n modified.
    static bool isMarked(QWidget* area, int n)
    {
        bool marked = false;
        EXPECT_TRUE(QMetaObject::invokeMethod(area, "isModified", Qt::DirectConnection, Q_RETURN_ARG(bool, marked),
                                              Q_ARG(int, n)));
        return marked;
    }
    void closeEditor(CWidgetMng* window)
    {
        window->closeWindow();
        QCoreApplication::sendPostedEvents(mng, QEvent::MetaCall);
    }
};

TEST_F(Snapshots, TheEditorsAreaSitsAtItsPlaceAndAPressSwitches)
{
    QWidget* area = nullptr;
    CWidgetMng* editor = openEditor(kFormDev1, &area);
    ASSERT_NE(editor, nullptr);
    EXPECT_STREQ(area->metaObject()->className(), "KXESnapArea");
    EXPECT_EQ(area->parentWidget(), editor->formWidget());
    EXPECT_EQ(area->geometry(), QRect(26, 8, 162, 26));
    CSnapMng* snaps = editor->snapshots();
    ASSERT_NE(snaps, nullptr);
    ASSERT_EQ(snaps->snapshot(0).presets.size(), 1u) << "every snapshot starts with the present settings";

    // Choosing the current snapshot does nothing.
    pressSnapshot(area, 0);
    EXPECT_EQ(snaps->pending(), -1);
    EXPECT_FALSE(snaps->isWaiting());

    // A change, then quiet: the current snapshot is marked.
    setGain(kFormDev1, "-20");
    ASSERT_TRUE(snaps->isComparing());
    snaps->compareTimeout();
    EXPECT_TRUE(snaps->snapshot(0).modified);
    EXPECT_TRUE(isMarked(area, 0));
    setGain(kFormDev1, "-21");
    EXPECT_FALSE(snaps->isComparing()) << "no more comparisons while marked";

    // Switching to 1 writes its settings (the old gain) back; the switch
    // completes with the document's report of the preset.
    pressSnapshot(area, 1);
    EXPECT_EQ(snaps->current(), 1);
    EXPECT_EQ(snapNumber(area), 1);
    EXPECT_FALSE(snaps->isWaiting());
    EXPECT_TRUE(snaps->snapshot(0).modified) << "the snapshot left keeps its mark";
    EXPECT_NE(gainOf(kFormDev1), QStringLiteral("-21.0"));
}

TEST_F(Snapshots, ARecallTheDocumentNeverConfirmsIsGivenUp)
{
    QWidget* area = nullptr;
    CWidgetMng* editor = openEditor(kFormDev1, &area);
    ASSERT_NE(editor, nullptr);
    // A second manager on the same window hears nothing from the document.
    CWidgetFactory factory(editor);
    QWidget* spare = factory.createWidget("KXESnapArea", editor->formWidget(), "spare");
    ASSERT_NE(spare, nullptr);
    CSnapMng snaps(spare, mng, editor, editor->formWidget());
    pressSnapshot(spare, 2);
    EXPECT_EQ(snaps.pending(), 2);
    ASSERT_TRUE(snaps.isWaiting());
    pressSnapshot(spare, 3);
    EXPECT_EQ(snaps.pending(), 2) << "a choice while a recall is pending does nothing";
    snaps.waitTimeout();
    EXPECT_EQ(snaps.pending(), -1);
    EXPECT_EQ(snaps.current(), 0);
    EXPECT_EQ(snapNumber(spare), 0);

    // The report of the window's path, in any case, completes a recall.
    pressSnapshot(spare, 2);
    snaps.presetRecalled(editor->itemPath().toUpper());
    EXPECT_EQ(snaps.current(), 2);
    EXPECT_EQ(snapNumber(spare), 2);
}

TEST_F(Snapshots, CopyingOntoAnotherEditorsCurrentSnapshotWritesThatComponent)
{
    QWidget* area1 = nullptr;
    QWidget* area2 = nullptr;
    setGain(kFormDev1, "-30");
    CWidgetMng* first = openEditor(kFormDev1, &area1);
    CWidgetMng* second = openEditor(kFormDev2, &area2);
    ASSERT_TRUE(first && second);
    ASSERT_NE(gainOf(kFormDev2), gainOf(kFormDev1));
    reportCopy(area2, 0, area1, 0);
    EXPECT_EQ(gainOf(kFormDev2), gainOf(kFormDev1));
    const auto& copied = *second->snapshots()->snapshot(0).presets.front()->record();
    EXPECT_EQ(copied.number, 1u) << "with the target's component number";
    EXPECT_FALSE(isMarked(area2, 0));
}

TEST_F(Snapshots, AClosedEditorsSnapshotsComeBackAndMemory17HasNone)
{
    QWidget* area = nullptr;
    CWidgetMng* editor = openEditor(kFormDev1, &area);
    ASSERT_NE(editor, nullptr);
    setGain(kFormDev1, "-20");
    editor->snapshots()->compareTimeout();
    pressSnapshot(area, 2);
    ASSERT_EQ(editor->snapshots()->current(), 2);
    closeEditor(editor);
    const SnapState* kept = mng->lookupSnapState(cptOf(kFormDev1));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->current, 2);
    EXPECT_TRUE(kept->snaps[0].modified);

    // The component changes while no editor shows it.
    setGain(kFormDev1, "-25");
    QWidget* again = nullptr;
    CWidgetMng* reopened = openEditor(kFormDev1, &again);
    ASSERT_NE(reopened, nullptr);
    CSnapMng* snaps = reopened->snapshots();
    EXPECT_EQ(snaps->current(), 2);
    EXPECT_EQ(snapNumber(again), 2);
    EXPECT_TRUE(snaps->snapshot(0).modified);
    EXPECT_TRUE(snaps->snapshot(2).modified) << "the current snapshot no longer matches";
    EXPECT_TRUE(isMarked(again, 0));
    EXPECT_FALSE(isMarked(again, 1));
    EXPECT_TRUE(isMarked(again, 2));

    // A component editor of memory 17 keeps no snapshots.
    KXCptInfo component;
    ASSERT_TRUE(mng->getCpt(cptOf(kFormDev1), component));
    CWidgetMng plain(mng, ampOf(kFormDev1) + "/17/1", *component.record(), EDITOR_CPT);
    ASSERT_NE(plain.formWidget(), nullptr);
    EXPECT_EQ(plain.snapshots(), nullptr);
}

} // namespace
