// The scene manager's rows from the description and the document, the
// buttons by the role's rights and the device's state, its following of the
// document's announcements and the keys it hands on.
#include "SceneTestSupport.h"

#include "ScnViewItem.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QComboBox>
#include <QDomDocument>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QSignalSpy>

namespace {

class SceneManagerRows : public SceneFixture {
protected:
    // The names of the enabled operation buttons.
    static QString enabledButtons(const SceneMemoryManager& window)
    {
        QStringList names;
        const std::pair<const char*, QPushButton*> buttons[] = {
            {"Store", window.pushBtnStore}, {"Recall", window.pushBtnRecall},   {"Cut", window.pushBtnCut},
            {"Copy", window.pushBtnCopy},   {"Paste", window.pushBtnPaste},     {"Insert", window.pushBtnInsert},
            {"Clear", window.pushBtnClear}, {"Safe", window.pushBtnRecallSafe},
        };
        for (const auto& [name, button] : buttons) {
            if (button->isEnabled())
                names << QString::fromLatin1(name);
        }
        return names.join(QLatin1Char(' '));
    }

    static QString rowText(const SceneMemoryManager& window, unsigned number)
    {
        const ScnViewItem* item = window.row(number);
        return item ? item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2) : QString();
    }

    static void select(SceneMemoryManager& window, unsigned number)
    {
        window.listViewScene->setCurrentItem(window.row(number));
    }
};

TEST_F(SceneManagerRows, EveryNumberTheDescriptionCountsIsARow)
{
    addDevice(SceneIds::rack, area, QStringLiteral("Rack"), QStringLiteral("ScnHundred"), 1);
    addScene(path(SceneIds::rack), 7, QStringLiteral("Intro"));
    addScene(path(SceneIds::rack), 42, QStringLiteral("Locked"), 0x10001);
    addScene(path(SceneIds::rack), 100, QStringLiteral("Beyond"));
    SceneMemoryManager& window = openManager();
    EXPECT_EQ(window.shownPath(), path(SceneIds::rack));
    ASSERT_EQ(window.listViewScene->topLevelItemCount(), 100);
    EXPECT_EQ(rowText(window, 0), "00|[No Data]|-");
    EXPECT_EQ(rowText(window, 7), "07|Intro|OFF");
    EXPECT_EQ(rowText(window, 42), "42|Locked|Read Only");
    EXPECT_EQ(rowText(window, 99), "99|[No Data]|-");
    EXPECT_EQ(window.sceneOf(window.row(99)), nullptr) << "the scene numbered 100 has no row";
    EXPECT_TRUE(window.recallSafeAvailable());
    EXPECT_EQ(window.iconFile(), appDir + QStringLiteral("/image/grx_on.png"));
    EXPECT_FALSE(window.textLabelMode->pixmap().isNull());
    grab(&window, QStringLiteral("SceneMemoryManager"));
}

// A description without a scene count, or whose series is no plain file name.
TEST_F(SceneManagerRows, ADescriptionWithoutCountOrPlainSeriesShowsNoRowsOrNoIcon)
{
    const struct {
        const char* model;
        int rows;
        bool icon;
    } cases[] = {
        {"ScnUncounted", 0, true},
        {"BadSeries", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        manager.reset();
        const QString device = newGuidText();
        addDevice(device, area, QString::fromLatin1(c.model), QString::fromLatin1(c.model), 1);
        SceneMemoryManager& window = openManager();
        window.setCurrentDeviceChange(path(device));
        settle();
        ASSERT_EQ(window.shownPath(), path(device));
        EXPECT_EQ(window.listViewScene->topLevelItemCount(), c.rows);
        EXPECT_EQ(!window.iconFile().isEmpty(), c.icon) << window.iconFile().toStdString();
        moveDevice(device, SceneIds::otherArea);
    }
}

// Rights {0, 1, 3, 7} by device state {0, 1, 2, 3}, on a row holding a plain
// scene and with an empty copy buffer. Recall Safe follows the description.
TEST_F(SceneManagerRows, TheButtonsFollowTheRightsAndTheDeviceState)
{
    addDevice(SceneIds::rack, area, QStringLiteral("Rack"), QStringLiteral("ScnHundred"), 1);
    addScene(path(SceneIds::rack), 5, QStringLiteral("Plain"));
    logOnWithRights(0);
    const struct {
        DWORD rights;
        const char* byState[4];
    } cases[] = {
        {0, {"Safe", "Safe", "Safe", "Safe"}},
        {1, {"Safe", "Safe", "Safe", "Safe"}},
        {3, {"Recall Safe", "Recall Safe", "Safe", "Recall Safe"}},
        {7,
         {"Store Recall Cut Copy Paste Insert Clear Safe", "Store Recall Cut Copy Paste Insert Clear Safe", "Safe",
          "Store Recall Clear Safe"}},
    };
    for (const auto& c : cases) {
        KXRoleInfo role;
        KXStrInfo number(QStringLiteral("1"));
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Role, number.record(), role.record()));
        role.record()->security = c.rights;
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Role, number.record(), role.record()));
        SceneMemoryManager& window = openManager();
        for (DWORD state = 0; state < 4; ++state) {
            SCOPED_TRACE(testing::Message() << "rights " << c.rights << " state " << state);
            setState(path(SceneIds::rack), state);
            settle();
            ASSERT_EQ(window.deviceState(), state);
            select(window, 5);
            EXPECT_EQ(enabledButtons(window), QString::fromLatin1(c.byState[state]));
            EXPECT_EQ(window.row(5)->renamable, c.rights == 7 && state != 2);
        }
    }
}

// A protected scene neither moves nor lets the rows above it be cut; the
// current scene cannot be cleared or cut; a fixed scene neither moves nor
// clears; an empty row offers Store and Paste but not Recall or Clear.
TEST_F(SceneManagerRows, TheRowsSceneNarrowsTheButtons)
{
    addDevice(SceneIds::rack, area, QStringLiteral("Rack"), QStringLiteral("ScnHundred"), 1);
    addScene(path(SceneIds::rack), 1, QStringLiteral("Protected"), 0x1);
    const QString current = addScene(path(SceneIds::rack), 2, QStringLiteral("Current"));
    addScene(path(SceneIds::rack), 3, QStringLiteral("Fixed"), 0x20000);
    logOnWithRights(7);
    KXCurInfo selection;
    selection.record()->flags = 0x10;
    ASSERT_TRUE(stringToGuid(current, selection.record()->scn.id));
    KXStrInfo at(path(SceneIds::rack));
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::CurrentState, at.record(), selection.record()));
    SceneMemoryManager& window = openManager();
    EXPECT_EQ(window.txtDevCurScn->text(), "02 : Current");
    EXPECT_EQ(window.listViewScene->currentItem(), window.row(2)) << "the current scene's row is selected";
    const struct {
        unsigned row;
        const char* enabled;
    } rows[] = {
        {0, "Store Copy Paste Safe"},
        {1, "Recall Copy Safe"},
        {2, "Store Recall Copy Insert Safe"},
        {3, "Store Recall Copy Paste Safe"},
        {5, "Store Cut Copy Paste Insert Safe"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        select(window, r.row);
        EXPECT_EQ(enabledButtons(window), QString::fromLatin1(r.enabled));
    }
}

TEST_F(SceneManagerRows, TheSamePickerEntryDoesNotReloadAndAnotherShowsItsAmplifier)
{
    addDevice(SceneIds::rack, area, QStringLiteral("Rack"), QStringLiteral("ScnHundred"), 1);
    addDevice(SceneIds::stage, area, QStringLiteral("Stage"), QStringLiteral("ScnFour"), 2);
    SceneMemoryManager& window = openManager();
    ASSERT_EQ(window.shownPath(), path(SceneIds::rack));
    select(window, 30);
    emit window.CmbboxAmpList->textActivated(path(SceneIds::rack));
    EXPECT_EQ(window.listViewScene->currentItem(), window.row(30));
    window.setCurrentDeviceChange(path(SceneIds::stage));
    EXPECT_EQ(window.shownPath(), path(SceneIds::stage));
    EXPECT_EQ(window.listViewScene->topLevelItemCount(), 4);
    EXPECT_FALSE(window.recallSafeAvailable());
    EXPECT_FALSE(window.pushBtnRecallSafe->isEnabled());
}

// Scenes the document stores, renames, recalls and deletes show in their rows
// once the event loop runs.
TEST_F(SceneManagerRows, TheRowsFollowTheDocumentsAnnouncements)
{
    addDevice(SceneIds::rack, area, QStringLiteral("Rack"), QStringLiteral("ScnHundred"), 1);
    SceneMemoryManager& window = openManager();
    const QString id = addScene(path(SceneIds::rack), 9, QStringLiteral("Late"));
    EXPECT_EQ(rowText(window, 9), "09|[No Data]|-") << "nothing before the event loop";
    settle();
    EXPECT_EQ(rowText(window, 9), "09|Late|OFF");

    KXScnInfo scene;
    KXStrInfo at(path(SceneIds::rack) + QLatin1Char('/') + id);
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Scene, at.record(), scene.record()));
    scene.setName(QStringLiteral("Renamed"));
    scene.record()->flags = 0x1;
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Scene, at.record(), scene.record()));
    settle();
    EXPECT_EQ(rowText(window, 9), "09|Renamed|ON");

    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::SceneRecall, at.record(), scene.record()));
    settle();
    EXPECT_EQ(window.txtDevCurScn->text(), "09 : Renamed");

    KXScnInfo empty;
    ASSERT_TRUE(removeDocRecord(list.get(), &DocGuid::Scene, at.record(), empty.record()));
    settle();
    EXPECT_EQ(rowText(window, 9), "09|[No Data]|-");
}

TEST_F(SceneManagerRows, AKeyOnTheListGoesToTheMainWindowFirst)
{
    addDevice(SceneIds::rack, area, QStringLiteral("Rack"), QStringLiteral("ScnHundred"), 1);
    SceneMemoryManager& window = openManager();
    select(window, 3);
    QList<int> offered;
    bool take = true;
    QObject::connect(&window, &SceneMemoryManager::accelKeyPressed, &window,
                     [&](const tagKXACCELKEY* key, bool& taken) {
                         offered << int(key->key);
                         taken = take;
                     });
    QKeyEvent taken(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(window.listViewScene, &taken);
    EXPECT_EQ(window.listViewScene->currentItem(), window.row(3)) << "the main window took the key";
    take = false;
    QKeyEvent passed(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(window.listViewScene, &passed);
    EXPECT_EQ(window.listViewScene->currentItem(), window.row(4));
    EXPECT_EQ(offered, QList<int>({Qt::Key_Down, Qt::Key_Down}));
}

TEST_F(SceneManagerRows, TheLayoutComesBackFromItsElement)
{
    SceneMemoryManager window;
    window.setGeometry(QRect(40, 60, 450, 500));
    const int widths[] = {70, 180, 90};
    for (int column = 0; column < 3; ++column)
        window.listViewScene->setColumnWidth(column, widths[column]);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("SceneManager"));
    document.appendChild(element);
    window.writeDlgState(element);
    EXPECT_EQ(element.firstChildElement(QStringLiteral("SceneManagerDlg")).attribute(QStringLiteral("width")), "450");

    SceneMemoryManager other;
    other.readDlgState(element);
    EXPECT_EQ(other.size(), QSize(450, 500));
    for (int column = 0; column < 2; ++column)
        EXPECT_EQ(other.listViewScene->columnWidth(column), widths[column]) << column;
    SceneMemoryManager untouched;
    const QSize first = untouched.size();
    untouched.readDlgState(document.createElement(QStringLiteral("Empty")));
    EXPECT_EQ(untouched.size(), first);
}

// What the window shows: the picker, every row, the labels and the buttons.
QStringList shownBy(const SceneMemoryManager& window)
{
    QStringList shown;
    for (int i = 0; i < window.CmbboxAmpList->count(); ++i)
        shown << QStringLiteral("entry ") + window.CmbboxAmpList->itemText(i);
    shown << QStringLiteral("picked ") + QString::number(window.CmbboxAmpList->currentIndex()) << window.shownPath()
          << window.txtDevCurScn->text() << window.txtDevIPAddr->text() << window.iconFile()
          << QString::number(window.deviceState());
    for (int i = 0; i < window.listViewScene->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = window.listViewScene->topLevelItem(i);
        shown << item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2) + QLatin1Char('|')
                     + QString::number(item->isSelected());
    }
    for (QPushButton* button : {window.pushBtnStore, window.pushBtnRecall, window.pushBtnCut, window.pushBtnPaste,
                                window.pushBtnClear, window.pushBtnRecallSafe})
        shown << button->objectName() + QString::number(button->isEnabled());
    return shown;
}

// A change of the document the scene manager hears of.
struct HeldManagerCase {
    const char* name;
    void (*change)(SceneFixture& fixture);
};

class SceneManagerHeld : public SceneManagerRows, public ::testing::WithParamInterface<HeldManagerCase> {
public:
    using SceneFixture::addDevice;
    using SceneFixture::addScene;
    using SceneFixture::area;
    using SceneFixture::list;
    using SceneFixture::path;
    using SceneFixture::setState;
};

SceneManagerHeld& heldBy(SceneFixture& fixture)
{
    return static_cast<SceneManagerHeld&>(fixture);
}

const QString rackScenes =
    QStringLiteral("{DE500000-0000-4000-8000-000000000001}/{00000000-0000-0000-0000-000000000000}");

const HeldManagerCase heldManagerCases[] = {
    {"DevicesCome",
     [](SceneFixture& f) {
         heldBy(f).addDevice(SceneIds::stage, heldBy(f).area, QStringLiteral("Stage"), QStringLiteral("ScnFour"), 2);
         heldBy(f).addDevice(SceneIds::plain, heldBy(f).area, QStringLiteral("Plain"), QStringLiteral("ScnFour"), 3);
     }},
    {"TheShownDevicesStateChangesTwice",
     [](SceneFixture& f) {
         heldBy(f).setState(rackScenes, 2);
         heldBy(f).setState(rackScenes, 1);
         heldBy(f).setState(rackScenes, 3);
     }},
    {"ScenesAreStoredRenamedAndDeleted",
     [](SceneFixture& f) {
         const QString late = heldBy(f).addScene(rackScenes, 9, QStringLiteral("Late"));
         heldBy(f).addScene(rackScenes, 12, QStringLiteral("Kept"), 0x1);
         KXScnInfo scene;
         KXStrInfo at(rackScenes + QLatin1Char('/') + late);
         ASSERT_TRUE(getDocRecord(heldBy(f).list.get(), &DocGuid::Scene, at.record(), scene.record()));
         scene.setName(QStringLiteral("Renamed"));
         ASSERT_TRUE(setDocRecord(heldBy(f).list.get(), &DocGuid::Scene, at.record(), scene.record()));
         ASSERT_TRUE(setDocRecord(heldBy(f).list.get(), &DocGuid::SceneRecall, at.record(), scene.record()));
         const QString gone = heldBy(f).addScene(rackScenes, 20, QStringLiteral("Gone"));
         KXScnInfo empty;
         KXStrInfo goneAt(rackScenes + QLatin1Char('/') + gone);
         ASSERT_TRUE(removeDocRecord(heldBy(f).list.get(), &DocGuid::Scene, goneAt.record(), empty.record()));
     }},
};

TEST_P(SceneManagerHeld, AHiddenWindowShownLaterShowsWhatOneShownAllAlongShows)
{
    ASSERT_EQ(path(SceneIds::rack), rackScenes);
    addDevice(SceneIds::rack, area, QStringLiteral("Rack"), QStringLiteral("ScnHundred"), 12);
    addScene(rackScenes, 7, QStringLiteral("Intro"));
    SceneMemoryManager& shown = openManager();
    shown.holdWhileHidden(true);
    shown.show();
    select(shown, 7);
    SceneMemoryManager hidden;
    hidden.holdWhileHidden(true);
    ASSERT_TRUE(hidden.initialize(gate.get()));
    const auto forward = sink1.onNotify;
    sink1.onNotify = [forward, &hidden](const Note& note) {
        forward(note);
        GUID event{};
        stringToGuid(note.event, event);
        hidden.notifyDocument(event, note.pathIsNull ? nullptr : reinterpret_cast<LPCWSTR>(note.path.utf16()),
                              note.size, note.dataPointer);
    };
    const auto restore = qScopeGuard([this, forward] { sink1.onNotify = forward; });
    settle();
    select(hidden, 7);
    const QStringList before = shownBy(shown);
    ASSERT_EQ(shownBy(hidden), before);

    GetParam().change(*this);
    settle();
    EXPECT_NE(shownBy(shown), before) << "a shown window follows live";
    EXPECT_EQ(shownBy(hidden), before) << "a hidden window waits";
    hidden.resize(shown.size());
    hidden.move(shown.pos());
    hidden.show();
    EXPECT_EQ(shownBy(hidden), shownBy(shown));
    settle();
    EXPECT_EQ(hidden.grab().toImage(), shown.grab().toImage());

    // Shown, both follow live.
    addScene(rackScenes, 30, QStringLiteral("Live"));
    settle();
    EXPECT_EQ(rowText(hidden, 30), "30|Live|OFF");
    EXPECT_EQ(shownBy(hidden), shownBy(shown));
}

INSTANTIATE_TEST_SUITE_P(Changes, SceneManagerHeld, ::testing::ValuesIn(heldManagerCases),
                         [](const ::testing::TestParamInfo<HeldManagerCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
