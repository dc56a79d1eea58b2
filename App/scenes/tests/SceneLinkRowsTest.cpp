// The rows of the scene link widget: which devices and amplifiers are listed,
// in which order, with which texts, icons and scene-number range.
#include "SceneTestSupport.h"

#include "CustomCheckListItem.h"
#include "GuidPath.h"
#include "SharedGuids.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QSpinBox>

#include <cstdio>

namespace {

// Fills one area with four devices, numbered 10, 3, 5 and 0 in the order they are inserted.
// Listing order, filtering and the scene range can then be checked against a document that has
// none of them arranged already.
class SceneLinkRows : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        if (HasFatalFailure())
            return;
        addDevice(SceneIds::rack, area, QStringLiteral("Rack"), QStringLiteral("ScnEight"), 10);
        addAmp(SceneIds::rack, SceneIds::ampA, QStringLiteral("Left: Main"), QStringLiteral("ScnEight"), 1);
        addAmp(SceneIds::rack, SceneIds::ampB, QStringLiteral("Right"), QStringLiteral("ScnEight"), 2, 3);
        addDevice(SceneIds::stage, area, QStringLiteral("Stage"), QStringLiteral("ScnFour"), 3);
        // The device that must not be listed. It lies in the same area as the others, so its model
        // is what keeps it out.
        addDevice(SceneIds::rlq, area, QStringLiteral("Amp Rack"), QStringLiteral("TestRLQ4"), 5);
        addDevice(SceneIds::plain, area, QStringLiteral("Switch"), QStringLiteral("NoScenes"), 0);
    }

    static QStringList column(const QList<CCustomCheckListItem*>& rows, int column)
    {
        QStringList texts;
        for (const CCustomCheckListItem* row : rows)
            texts << row->text(column);
        return texts;
    }
};

TEST_F(SceneLinkRows, TheAreasDevicesAreListedByIdWithTheirAmplifiersAndNoRlqDevice)
{
    SceneLinkWidget& widget = openWidget();
    QTreeWidget* list = widget.listViewScene;
    // Four devices are in the area and three are listed.
    ASSERT_EQ(list->topLevelItemCount(), 3);
    QStringList ids;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        ids << list->topLevelItem(i)->text(SceneLinkWidget::ColId);
    // Natural order: 10 after 3.
    EXPECT_EQ(ids, QStringList({"0", "3", "10"}));
    EXPECT_FALSE(widget.findRow(path(SceneIds::rlq)));

    CCustomCheckListItem* rack = widget.findRow(path(SceneIds::rack));
    ASSERT_TRUE(rack);
    EXPECT_EQ(rack->text(SceneLinkWidget::ColName), "Rack");
    // Dashes stand for a device that can have scenes but shows none. The model without scenes,
    // checked further down, has empty texts in both columns instead.
    EXPECT_EQ(rack->text(SceneLinkWidget::ColScene), "---");
    EXPECT_EQ(rack->text(SceneLinkWidget::ColProtect), "---");
    EXPECT_EQ(rack->text(SceneLinkWidget::ColNumber), "10");
    EXPECT_EQ(rack->text(SceneLinkWidget::ColModel), "ScnEight");
    EXPECT_TRUE(rack->isOn());
    EXPECT_TRUE(rack->isExpanded());
    ASSERT_EQ(rack->childCount(), 2);
    CCustomCheckListItem* left = widget.findRow(path(SceneIds::rack, SceneIds::ampA));
    ASSERT_TRUE(left);
    EXPECT_EQ(left->parent(), rack);
    EXPECT_EQ(left->text(SceneLinkWidget::ColName), "0:Left: Main");
    // An amplifier leaves the id column empty and carries its number in front of its name. The
    // number given as 1 in SetUp shows as 0 there and in the number column.
    EXPECT_EQ(left->text(SceneLinkWidget::ColId), "");
    EXPECT_EQ(left->text(SceneLinkWidget::ColNumber), "0");
    EXPECT_TRUE(left->isOn());

    CCustomCheckListItem* plain = widget.findRow(path(SceneIds::plain));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->text(SceneLinkWidget::ColScene), "");
    EXPECT_EQ(plain->text(SceneLinkWidget::ColProtect), "");
    // Hidden data columns stay out of sight.
    for (int hidden = SceneLinkWidget::ColPath; hidden < SceneLinkWidget::ColumnCount; ++hidden)
        EXPECT_TRUE(list->isColumnHidden(hidden));
    // Descendants come before their row.
    EXPECT_EQ(widget.allRows(rack).size(), 2);
    // Without an argument the walk covers the whole list: three devices and two amplifiers make
    // five. Given a row, as above, it returns what lies below that row and not the row itself.
    const QList<CCustomCheckListItem*> all = widget.allRows();
    EXPECT_EQ(all.size(), 5);
    EXPECT_LT(all.indexOf(left), all.indexOf(rack));
}

// The row lookup finds what a walk over every row finds, through a re-sort,
// rows added later, a path listed twice, a removal and the area listed again.
TEST_F(SceneLinkRows, FindingARowGivesWhatAWalkOfTheRowsGives)
{
    SceneLinkWidget& widget = openWidget();
    // The plain search that findRow is measured against. It returns the first match in the order
    // of allRows, which settles which row counts when a path is listed twice.
    const auto walk = [&widget](const QString& wanted) -> CCustomCheckListItem* {
        for (CCustomCheckListItem* row : widget.allRows()) {
            if (row->text(SceneLinkWidget::ColPath) == wanted)
                return row;
        }
        return nullptr;
    };
    const QString later = QStringLiteral("{DE500000-0000-4000-8000-000000000005}");
    const QString laterAmp = QStringLiteral("{A5500000-0000-4000-8000-00000000000C}");
    const QStringList paths = {path(SceneIds::rack),
                               path(SceneIds::rack, SceneIds::ampA),
                               path(SceneIds::rack, SceneIds::ampB),
                               path(SceneIds::stage),
                               path(SceneIds::plain),
                               path(SceneIds::rlq),
                               path(later),
                               path(later, laterAmp)};
    // Asks for eight paths each time and compares pointers, so a path without a row must give null
    // from both searches. The count guards against both being wrong alike: at first rack, its two
    // amplifiers, stage and switch are found, which is 5.
    const auto expectWalk = [&](const char* when, int found) {
        SCOPED_TRACE(when);
        int rows = 0;
        for (const QString& wanted : paths) {
            CCustomCheckListItem* row = widget.findRow(wanted);
            EXPECT_EQ(row, walk(wanted)) << wanted.toStdString();
            rows += row ? 1 : 0;
        }
        EXPECT_EQ(rows, found);
    };
    expectWalk("listed", 5);
    expectWalk("looked up again", 5);

    // The stage's id moves it to the end once the view sorts again.
    QTreeWidget* list = widget.listViewScene;
    // The ids were 0, 3 and 10 in order. With 99 in place of 3 the stage moves behind the rack,
    // and the lookup must still give the same rows.
    widget.findRow(path(SceneIds::stage))->setText(SceneLinkWidget::ColId, QStringLiteral("99"));
    expectWalk("sorted again", 5);
    EXPECT_EQ(list->topLevelItem(list->topLevelItemCount() - 1), widget.findRow(path(SceneIds::stage)));

    // A device the document adds once the list is shown, looked up before
    // its row is made, as a search's first state notification does.
    expectWalk("before the device comes", 5);
    // The rounds above have already asked for both of these paths and got null. An answer of "not
    // there" that was remembered would fail the next round, which expects 5 + 2 = 7.
    addDevice(later, area, QStringLiteral("Later"), QStringLiteral("ScnFour"), 1);
    addAmp(later, laterAmp, QStringLiteral("Its amp"), QStringLiteral("ScnFour"), 1);
    settle();
    expectWalk("a device added", 7);

    // A second row of a listed path (the walk finds the row first in the
    // list), and one of the two removed.
    KXDevInfo stage;
    ASSERT_TRUE(stringToGuid(SceneIds::stage, stage.record()->id));
    stage.record()->area = area;
    stage.record()->desc = toWideString(QStringLiteral("ScnFour"));
    // Number 1 sorts ahead of the 99 on the first stage row, so in a sorted list the newcomer is
    // the row the walk meets first. The count stays at 7, because it counts paths found and not
    // rows.
    stage.record()->no = 1;
    CCustomCheckListItem* second = widget.addDeviceRow(*stage.record(), 1);
    ASSERT_TRUE(second);
    expectWalk("a path listed twice", 7);
    // Deleting a tree item takes it out of its tree without going through removeRow. The lookup
    // must notice this by itself and give the remaining stage row, not a pointer to the deleted
    // one.
    delete second;
    expectWalk("the second row deleted", 7);

    widget.removeRow(path(SceneIds::rack));
    // The rack takes its two amplifiers along, so 7 - 3 = 4 are left: stage, switch, the later
    // device and its amplifier.
    expectWalk("rack removed", 4);

    tagKXAREA shown{};
    shown.id = area;
    // The area is the one already shown, and setting it again lists it afresh. removeRow took the
    // rack out of the view but not out of the document, so its three rows return and the count is
    // 7 again.
    ASSERT_TRUE(widget.setArea(shown));
    expectWalk("listed again", 7);
}

TEST_F(SceneLinkRows, HexadecimalIdsShowTheDeviceAndAmplifierNumbersInHex)
{
    // Set before the widget is opened, so the rows are made in hexadecimal from the start and no
    // notification is needed.
    setHexIds(true);
    SceneLinkWidget& widget = openWidget();
    CCustomCheckListItem* rack = widget.findRow(path(SceneIds::rack));
    ASSERT_TRUE(rack);
    // The id column turns 10 into "0Ah", while the number column below keeps the decimal "10"
    // whatever the display setting.
    EXPECT_EQ(rack->text(SceneLinkWidget::ColId), "0Ah");
    EXPECT_EQ(rack->text(SceneLinkWidget::ColNumber), "10");
    CCustomCheckListItem* left = widget.findRow(path(SceneIds::rack, SceneIds::ampA));
    ASSERT_TRUE(left);
    EXPECT_EQ(left->text(SceneLinkWidget::ColName), "00h:Left: Main");
    EXPECT_EQ(left->text(SceneLinkWidget::ColNumber), "0");
}

TEST_F(SceneLinkRows, SceneAndProtectTextsFollowTheNumberAndTheFlags)
{
    // Numbers are padded to two digits and not cut: 7 gives "07", 123 stays "123". For the flags,
    // 1 alone gives "ON", 0x10000 alone "OFF", and both together "Read Only".
    const struct {
        DWORD number;
        const char* label;
        DWORD flags;
        const char* scene;
        const char* protect;
    } cases[] = {
        {7, "label", 0x10001, "07 : label", "Read Only"},
        {123, "Show", 0x10000, "123 : Show", "OFF"},
        {0, "", 1, "00 : ", "ON"},
        {2, "Walk in", 0, "02 : Walk in", "OFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        KXScnInfo scene;
        scene.record()->no = c.number;
        scene.setName(QLatin1String(c.label));
        scene.record()->flags = c.flags;
        EXPECT_EQ(SceneLinkWidget::sceneText(*scene.record()), c.scene);
        EXPECT_EQ(SceneLinkWidget::protectText(*scene.record()), c.protect);
    }

    // A stored scene, a number without a scene and none, as a row shows them.
    const QString rackPath = path(SceneIds::rack);
    const QString shown = addScene(rackPath, 7, QStringLiteral("Show"), 0x10001);
    SceneLinkWidget& widget = openWidget();
    // The map goes from device path to scene id. The row is expected to show the number, name and
    // flags of the stored scene, so those have to be looked up through the id.
    const SceneLinkItemMap items{{rackPath, shown}};
    widget.loadSceneLink(1, &items);
    CCustomCheckListItem* rack = widget.findRow(rackPath);
    ASSERT_TRUE(rack);
    EXPECT_EQ(rack->text(SceneLinkWidget::ColScene), "07 : Show");
    EXPECT_EQ(rack->text(SceneLinkWidget::ColProtect), "Read Only");
    EXPECT_EQ(rack->text(SceneLinkWidget::ColSceneGuid), shown);
    // The flags are kept as decimal text, 65537 here. The scene number column below stays empty as
    // long as the row holds a scene id; the two are alternatives.
    EXPECT_EQ(rack->text(SceneLinkWidget::ColFlags), QString::number(0x10001));
    EXPECT_EQ(rack->text(SceneLinkWidget::ColSceneNumber), "");

    KXScnInfo noData;
    noData.record()->no = 4;
    noData.setName(QStringLiteral("[No Data]"));
    // This record has a number but no scene id filled in. The row shows it with the number 4 in
    // its own column, and the id of the scene shown before must be cleared.
    widget.setRowScene(rackPath, *noData.record());
    EXPECT_EQ(rack->text(SceneLinkWidget::ColScene), "04 : [No Data]");
    EXPECT_EQ(rack->text(SceneLinkWidget::ColProtect), "OFF");
    EXPECT_EQ(rack->text(SceneLinkWidget::ColSceneGuid), "");
    EXPECT_EQ(rack->text(SceneLinkWidget::ColSceneNumber), "4");

    KXScnInfo other;
    other.setName(QStringLiteral("Other"));
    // Neither an id nor a number is filled in this time, so the row goes back to dashes, and the
    // flags are emptied along with the scene.
    widget.setRowScene(rackPath, *other.record());
    EXPECT_EQ(rack->text(SceneLinkWidget::ColScene), "---");
    EXPECT_EQ(rack->text(SceneLinkWidget::ColFlags), "");
}

TEST_F(SceneLinkRows, TheSceneNumberRangeIsTheHighestOfAllModelsAndAnEmptiedListShowsDashes)
{
    SceneLinkWidget& widget = openWidget();
    // Eight scenes on the rack, four on the stage, whatever the order.
    EXPECT_EQ(widget.spinBoxSceneNo->maximum(), 7);
    widget.removeRow(path(SceneIds::rack));
    EXPECT_FALSE(widget.findRow(path(SceneIds::rack, SceneIds::ampA)));
    // With the rack and its eight scenes gone, the stage's four decide the range, 0 to 3.
    EXPECT_EQ(widget.spinBoxSceneNo->maximum(), 3);
    widget.removeRow(path(SceneIds::stage));
    widget.removeRow(path(SceneIds::plain));
    EXPECT_EQ(widget.listViewScene->topLevelItemCount(), 0);
    // No device is left, so the highest number is -1, one below scene 0. The value has to follow
    // the maximum down, and the box shows dashes for it.
    EXPECT_EQ(widget.spinBoxSceneNo->maximum(), -1);
    EXPECT_EQ(widget.spinBoxSceneNo->value(), -1);
    EXPECT_EQ(widget.spinBoxSceneNo->text(), "---");
}

TEST_F(SceneLinkRows, RowsShowTheSeriesPictureOfTheirStateAndNoPictureOutsideTheImageFolder)
{
    addDevice(QStringLiteral("{DE500000-0000-4000-8000-000000000009}"), area, QStringLiteral("Odd"),
              QStringLiteral("BadSeries"), 9);
    SceneLinkWidget& widget = openWidget();
    const QString image = appDir + QStringLiteral("/image/");
    // The same model gives one file name per state, grx_on.png for 1 and grx_syn.png for 3, both
    // within the image folder.
    EXPECT_EQ(widget.iconPath(QStringLiteral("ScnEight"), 1), image + "grx_on.png");
    EXPECT_EQ(widget.iconPath(QStringLiteral("ScnEight"), 3), image + "grx_syn.png");
    EXPECT_FALSE(widget.findRow(path(SceneIds::rack))->icon(0).isNull());
    // The path comes back empty for this series. The device is listed all the same, and its row
    // merely has a null icon.
    EXPECT_EQ(widget.iconPath(QStringLiteral("BadSeries"), 1), "");
    CCustomCheckListItem* odd = widget.findRow(path(QStringLiteral("{DE500000-0000-4000-8000-000000000009}")));
    ASSERT_TRUE(odd);
    EXPECT_TRUE(odd->icon(0).isNull());
}

TEST_F(SceneLinkRows, ARowsPictureIsReadOnceAndAgainOnlyWhenItsFileChanges)
{
    SceneLinkWidget& widget = openWidget();
    const QString rackPath = path(SceneIds::rack);
    const QString leftPath = path(SceneIds::rack, SceneIds::ampA);
    CCustomCheckListItem* rack = widget.findRow(rackPath);
    CCustomCheckListItem* left = widget.findRow(leftPath);
    ASSERT_TRUE(rack && left);
    const QString file = widget.iconPath(QStringLiteral("ScnEight"), 3);
    // What the row shows, in the size of the picture it should show.
    const auto shown = [](const CCustomCheckListItem* row, const QImage& picture) {
        // Asking for the pixmap in the picture's own size avoids scaling, and a common format is
        // needed because images of different formats do not compare equal. Together they allow an
        // exact comparison of pixels.
        return row->icon(0).pixmap(picture.size()).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage original = QImage(file).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(original.isNull());

    widget.setRowState(rackPath, 3);
    widget.setRowState(leftPath, 3);
    ASSERT_FALSE(rack->icon(0).isNull());
    EXPECT_EQ(shown(rack, original), original);
    // Rows of one series share the picture read once, and the same state
    // again is no change of the row.
    EXPECT_EQ(rack->icon(0).cacheKey(), left->icon(0).cacheKey());
    // The spy is set up after the first states, so it counts what follows: nothing for the
    // repeated state, then exactly one change once the file is another.
    QSignalSpy changes(widget.listViewScene->model(), &QAbstractItemModel::dataChanged);
    widget.setRowState(rackPath, 3);
    EXPECT_EQ(changes.count(), 0);

    // The file replaced while the program runs: the next row that shows it
    // shows the new picture.
    QImage red(original.size(), QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString replacement = file + QStringLiteral(".new");
    // The format is named because the suffix ".new" does not tell Qt which one to write.
    ASSERT_TRUE(red.save(replacement, "PNG"));
    // QFile::rename would refuse a target that exists. The C function puts the finished new
    // picture in place of the old one, so there is no moment with a half-written file.
    ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(file).constData()), 0);
    // The state is still 3, the same call that changed nothing before. What differs is the file,
    // so the row has to check the file and not just its own state.
    widget.setRowState(rackPath, 3);
    EXPECT_EQ(shown(rack, red), red);
    EXPECT_EQ(changes.count(), 1);

    // Gone: no picture, and back: the picture again.
    ASSERT_TRUE(QFile::remove(file));
    // With the file gone, a picture kept from the earlier read must not be shown. Once the file is
    // back, the missing picture must not be remembered either.
    widget.setRowState(leftPath, 3);
    EXPECT_TRUE(left->icon(0).isNull());
    ASSERT_TRUE(red.save(file, "PNG"));
    widget.setRowState(leftPath, 3);
    EXPECT_EQ(shown(left, red), red);
}

TEST_F(SceneLinkRows, InitializeFailsWithoutADocumentOrWhenTheDevicesCannotBeRead)
{
    SceneLinkHost bare;
    EXPECT_FALSE(bare.widget->initialize(nullptr));
    SceneLinkHost refused;
    // The gate is told to refuse before initialize is called, since that is when the devices are
    // read. The document is present this time, so the failure has to come from the refused read.
    gate->refusedListPaths << QString();
    EXPECT_FALSE(refused.widget->initialize(gate.get()));
}

} // namespace
