// The copy dialog on the whole document: its tree from the copy components,
// the scene range, "CopyType.xml" as OK and a copy of everything write it, and
// a copy that fails part way.
#include "CopyDlg.h"
#include "CustomCheckListItem.h"
#include "PasteTestSupport.h"
#include "TestPaths.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The tree as "<indent><text>[<id>]" lines, depth first.
QStringList treeLines(const QTreeWidget& tree)
{
    QStringList lines;
    std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* item, int depth) {
        lines << QString(depth, QLatin1Char(' ')) + item->text(0) + QLatin1Char('[') + item->text(1) + QLatin1Char(']');
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return lines;
}

void tick(CopyDlg& dialog, const QString& id)
{
    const QList<QTreeWidgetItem*> found =
        dialog.listViewParameter->findItems(id, Qt::MatchExactly | Qt::MatchRecursive, 1);
    ASSERT_EQ(found.size(), 1) << id.toStdString();
    found.first()->setCheckState(0, Qt::Checked);
}

} // namespace

class CopyDialog : public PasteFixture {
protected:
    QByteArray copyType() { return fileBytes(bufferFolder() + QStringLiteral("/CopyType.xml")); }
};

TEST_F(CopyDialog, TreeComesFromTheCopyComponents)
{
    addUnit(1, PasteModels::grA);
    addUnit(2, QStringLiteral("TestAmp"));
    CopyDlg dialog;
    ASSERT_TRUE(dialog.setup(host(), deviceId(1)));
    EXPECT_EQ(dialog.copySourcePath(), unit(1));
    EXPECT_EQ(dialog.copyModel(), PasteModels::grA);
    EXPECT_EQ(dialog.copySeries(), QStringLiteral("GRx"));
    // "Out" exists when the card's one-part tree names it: nothing is added;
    // the three-part trees share "Processors". Rows sort by id, a node's
    // empty one first.
    EXPECT_EQ(treeLines(*dialog.listViewParameter).join(QLatin1Char('\n')).toStdString(),
              "Current parameter[]\n Processors[]\n  Amp[1/1]\n  Outs[2/1]\n Amp Control[1]\n Out[2]");

    dialog.show();
    QDir().mkpath(QString::fromUtf8(TARNEL_PASTE_SCREENSHOT_DIR));
    EXPECT_TRUE(dialog.grab().save(QString::fromUtf8(TARNEL_PASTE_SCREENSHOT_DIR) + QStringLiteral("/CopyDlg.png")));

    CopyDlg none;
    ASSERT_TRUE(none.setup(host(), deviceId(2)));
    EXPECT_EQ(none.listViewParameter->topLevelItemCount(), 0);
}

TEST_F(CopyDialog, SceneRangeFollowsTheDescriptionAndTheState)
{
    addUnit(1, PasteModels::grA);
    CopyDlg dialog;
    ASSERT_TRUE(dialog.setup(host(), deviceId(1)));
    EXPECT_EQ(dialog.spinBoxFromScene->minimum(), 0);
    EXPECT_EQ(dialog.spinBoxToScene->maximum(), 19);
    EXPECT_EQ(dialog.spinBoxFromScene->value(), 0);
    EXPECT_EQ(dialog.spinBoxToScene->value(), 19);
    EXPECT_TRUE(dialog.buttonGroupScene->isEnabled());
    EXPECT_FALSE(dialog.spinBoxFromScene->isEnabled());
    dialog.radioButtonSelectedScene->setChecked(true);
    EXPECT_TRUE(dialog.spinBoxFromScene->isEnabled());

    dialog.spinBoxFromScene->setValue(12);
    dialog.spinBoxToScene->setValue(10);
    dialog.spinBoxFromScene->setValue(15);
    EXPECT_EQ(dialog.spinBoxToScene->value(), 15);
    dialog.spinBoxToScene->setValue(4);
    EXPECT_EQ(dialog.spinBoxFromScene->value(), 4);
    dialog.radioButtonAllScene->setChecked(true);
    EXPECT_FALSE(dialog.spinBoxToScene->isEnabled());

    for (const DWORD state : {2u, 3u}) {
        SCOPED_TRACE(state);
        setState(unit(1), state);
        CopyDlg online;
        online.buttonGroupScene->setChecked(true);
        ASSERT_TRUE(online.setup(host(), deviceId(1)));
        EXPECT_FALSE(online.buttonGroupScene->isEnabled());
        EXPECT_FALSE(online.buttonGroupScene->isChecked());
    }
}

TEST_F(CopyDialog, OkWritesTheTickedIdsForThePreview)
{
    addUnit(1, PasteModels::grA);
    CopyDlg dialog;
    ASSERT_TRUE(dialog.setup(host(), deviceId(1)));
    tick(dialog, QStringLiteral("1"));
    tick(dialog, QStringLiteral("2/1"));
    dialog.pushButtonOK_clicked();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(copyType().toStdString(), "<!DOCTYPE TarnelCopyControlManager>\n"
                                        "<CopyControl Version=\"V1.0.0.0\">\n"
                                        " <Src Desc=\"PasteGRa\" Series=\"GRx\" SceneCopy=\"0\" Work=\"1\">\n"
                                        "  <Current Path=\"1\"/>\n"
                                        "  <Cpt Path=\"2/1\"/>\n"
                                        " </Src>\n"
                                        "</CopyControl>\n");

    // Nothing ticked: the old buffer goes and nothing is written.
    CopyDlg empty;
    ASSERT_TRUE(empty.setup(host(), deviceId(1)));
    EXPECT_TRUE(empty.copySelected());
    EXPECT_FALSE(QFileInfo::exists(bufferFolder() + QStringLiteral("/CopyType.xml")));
}

TEST_F(CopyDialog, CopyAllOfAnRlqModelCopiesTheFirstPartOfEveryComponent)
{
    addUnit(1, PasteModels::rlq);
    CopyDlg dialog;
    ASSERT_TRUE(dialog.setup(host(), deviceId(1)));
    ASSERT_TRUE(dialog.copyAll());
    EXPECT_EQ(copyType().toStdString(), "<!DOCTYPE TarnelCopyControlManager>\n"
                                        "<CopyControl Version=\"V1.0.0.0\">\n"
                                        " <Src Desc=\"TestRLQ4\" Series=\"RLQ\" SceneCopy=\"0\" Work=\"0\">\n"
                                        "  <Current Path=\"2\"/>\n"
                                        "  <Current Path=\"2\"/>\n"
                                        " </Src>\n"
                                        "</CopyControl>\n");
}

TEST_F(CopyDialog, FailedStepIsShownAndLeavesNoBuffer)
{
    addUnit(1, PasteModels::grA);
    CopyDlg dialog;
    ASSERT_TRUE(dialog.setup(host(), deviceId(1)));
    tick(dialog, QStringLiteral("1"));
    tick(dialog, QStringLiteral("2/1"));
    // The component preset cannot be read: the copy fails after
    // "CopyType.xml" was written.
    scenes->failingPresets = true;
    MessageBoxScript script;
    dialog.pushButtonOK_clicked();
    EXPECT_EQ(script.texts, QStringList({QStringLiteral("Copy failed.\nNothing was copied.")}));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(QFileInfo::exists(bufferFolder()));
}
