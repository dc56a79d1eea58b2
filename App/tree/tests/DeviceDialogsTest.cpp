// The rename, change-ID and card selection dialogs against the whole document
// and the tree model, the tree's rename and change-ID launchers, and pictures
// of the dialogs kept in the build tree for a person to look at.
#include "DeviceDialogTestSupport.h"
#include "InsertNewAmpDlg.h"
#include "KXData.h"
#include "KXCpt.h"
#include "NZCardSelectDlg.h"
#include "Registry.h"
#include "TestDatabases.h"
#include "TestPaths.h"
#include "TreeChgIDDlg.h"
#include "TreeRenameDlg.h"
#include "TreeViewTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace {

using DeviceDialogsTest = DeviceDialogFixture;

// A tree view that renames and renumbers the row whose path is a device GUID text.
class RenamingView : public TestTreeView {
public:
    using TestTreeView::TestTreeView;
    bool getRenameInfo(QString, QString& caption, QString& fieldName, QString& label) override
    {
        caption = QStringLiteral("Rename Device");
        fieldName = QStringLiteral("Label");
        label = QStringLiteral("Rack");
        return true;
    }
    bool getChangeIdInfo(QString path, QString& docPath, QString& caption, GUID& type) override
    {
        docPath = path;
        caption = QStringLiteral("Change Device ID");
        type = DocGuid::Device;
        return true;
    }
    bool setLabel(QString path, QString label) override { return renameDevice(path, label); }
};

void keepPicture(QWidget& widget, const char* file)
{
    widget.show();
    const QImage shot = widget.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(QDir().mkpath(QLatin1String(TARNEL_TREE_SCREENSHOT_DIR)));
    EXPECT_TRUE(shot.save(QLatin1String(TARNEL_TREE_SCREENSHOT_DIR) + QLatin1Char('/') + QLatin1String(file)));
}

} // namespace

// ---- rename -------------------------------------------------------------------------------------

TEST(TreeRenameDlg, LimitsFollowTheModel)
{
    struct Case {
        const char* model;
        int label;
        int channel;
    };
    const Case cases[] = {{"", 17, 17}, {"TreeGrouped", 17, 17}, {"TreeRLQ4", 31, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CTreeRenameDlg single;
        single.setInfo(QLatin1String(c.model), QStringLiteral("Name"), QStringLiteral("Old"));
        EXPECT_EQ(single.m_NameEdit->maxLength(), c.label);

        CTreeRenameDlg multi;
        multi.setMultiInfo(QLatin1String(c.model), QStringLiteral("Name"), QStringLiteral("Old"), QStringLiteral("A/B"),
                           {QStringLiteral("a"), QStringLiteral("b")});
        EXPECT_EQ(multi.m_NameEdit->maxLength(), c.label);
        ASSERT_EQ(multi.channelEdits().size(), 2);
        EXPECT_EQ(multi.channelEdits().at(1)->maxLength(), c.channel);

        // Entered past the brim: every character is one Windows-1252 byte, and
        // one the code page lacks counts as one "?" byte as well.
        const QString full = QString(c.label - 1, QLatin1Char('x')) + QChar(0x263A);
        multi.m_NameEdit->clear();
        multi.m_NameEdit->insert(full + QStringLiteral("yy"));
        multi.channelEdits().at(0)->clear();
        multi.channelEdits().at(0)->insert(QString(c.channel + 3, QChar(0xE9)));
        EXPECT_TRUE(closingBoxes([&multi] { multi.buttonOk->click(); }).isEmpty());
        EXPECT_EQ(multi.result(), int(QDialog::Accepted));
        QString label;
        QStringList channels;
        multi.getNames(label, channels);
        EXPECT_EQ(label, full);
        EXPECT_EQ(channels, (QStringList{QString(c.channel, QChar(0xE9)), QStringLiteral("b")}));
    }
}

TEST(TreeRenameDlg, OkFollowsTheLabelInTheSingleFormOnly)
{
    CTreeRenameDlg single;
    single.setInfo(QString(), QStringLiteral("Name"), QStringLiteral("A"));
    EXPECT_TRUE(single.buttonOk->isEnabled());
    single.m_NameEdit->clear();
    EXPECT_FALSE(single.buttonOk->isEnabled());
    QTest::keyClicks(single.m_NameEdit, QStringLiteral("B"));
    EXPECT_TRUE(single.buttonOk->isEnabled());
    single.buttonOk->click();
    EXPECT_EQ(single.name(), QStringLiteral("B"));

    CTreeRenameDlg multi;
    multi.setMultiInfo(QString(), QStringLiteral("Name"), QStringLiteral("A"), QStringLiteral("Left"),
                       {QStringLiteral("l"), QStringLiteral("r"), QStringLiteral("c")});
    multi.m_NameEdit->clear();
    EXPECT_TRUE(multi.buttonOk->isEnabled()) << "empty labels are accepted in this form";
    // Fewer row labels than channels: the rows past them are unnamed.
    QStringList rowTexts;
    for (QLabel* label : multi.findChildren<QLabel*>())
        if (label != multi.textLabel1)
            rowTexts << label->text();
    EXPECT_EQ(rowTexts, (QStringList{QStringLiteral("Left"), QString(), QString()}));
}

TEST_F(DeviceDialogsTest, TreeRenameWritesTheAcceptedLabel)
{
    addDevice(deviceId(1), areaGuid(1));
    attach();
    RenamingView view(&*model, nullptr);
    view.setColumnCount(2);
    new QTreeWidgetItem(&view, {QStringLiteral("Rack"), deviceId(1)});
    ASSERT_TRUE(view.attachDocument(KXComPtr<IUnknown>(doc())));
    QString caption;
    answering<CTreeRenameDlg>(
        [&caption](CTreeRenameDlg& dialog) {
            caption = dialog.windowTitle();
            dialog.m_NameEdit->setText(QStringLiteral("Stage"));
            dialog.buttonOk->click();
        },
        [&view] { EXPECT_TRUE(view.rename({deviceId(1)})); });
    EXPECT_EQ(caption, QStringLiteral("Rename Device"));
    EXPECT_EQ(readDevice(deviceId(1)).second, QStringLiteral("Stage"));
    EXPECT_FALSE(view.rename({}));
}

// ---- change ID ----------------------------------------------------------------------------------

TEST_F(DeviceDialogsTest, DeviceIdsAreTheFreeOnesOfTheRangeInDecimalOrHex)
{
    for (DWORD hex : {0u, 1u}) {
        SCOPED_TRACE(hex);
        setHexIds(hex);
        const QString own = deviceId(2);
        if (hex == 0) {
            AppDocFixture::addDevice(deviceId(1), areaGuid(1), QStringLiteral("A"), DialogModels::grouped, 1);
            AppDocFixture::addDevice(own, areaGuid(1), QStringLiteral("B"), DialogModels::grouped, 2);
            AppDocFixture::addDevice(deviceId(3), areaGuid(1), QStringLiteral("C"), DialogModels::grouped, 3);
            AppDocFixture::addDevice(deviceId(4), areaGuid(2), QStringLiteral("D"), DialogModels::grouped, 4);
        }
        attach();
        CTreeChgIDDlg dialog;
        ASSERT_TRUE(dialog.setTarget(doc(), own, DocGuid::Device, &*model));
        // The second pass starts from the ID the first one wrote.
        EXPECT_EQ(dialog.m_curIDEdit->text(), hex ? QStringLiteral("09h") : QStringLiteral("2"));
        ASSERT_EQ(dialog.m_newIDEdit->count(), 29) << "1 to 32 without 1, 3 and the own ID";
        EXPECT_EQ(dialog.m_newIDEdit->itemText(0), hex ? QStringLiteral("02h") : QStringLiteral("4"));
        EXPECT_EQ(dialog.m_newIDEdit->itemText(28), hex ? QStringLiteral("20h") : QStringLiteral("32"));
        dialog.m_newIDEdit->setCurrentText(hex ? QStringLiteral("0Ah") : QStringLiteral("9"));
        dialog.buttonOk->click();
        EXPECT_EQ(readDevice(own).first, hex ? 10 : 9);
    }
}

TEST_F(DeviceDialogsTest, AmpIdsAreOneBelowTheStoredNumbers)
{
    struct Case {
        QString model;
        int offered;
        QString first;
    };
    // The default range starts at 0: its IDs still start at 0, never -1.
    const Case cases[] = {{DialogModels::grouped, 30, QStringLiteral("1")},
                          {TreeModels::plain, 253, QStringLiteral("1")}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model.toStdString());
        const QString device = deviceId(10 + n);
        const QString amp = appendPath(device, ampId(10 + n));
        ++n;
        addDevice(device, areaGuid(1), QStringLiteral("Rack"), c.model);
        // The device's own amp holds the number 0 and would hide a -1.
        KXStrInfo ownAmp(appendPath(device, QLatin1String(kxNullGuidText)));
        KXAmpInfo removed;
        ASSERT_TRUE(removeDocRecord(list.get(), &DocGuid::Amplifier, ownAmp.record(), removed.record()));
        addAmp(device, ampId(20 + n), c.model, 5);
        addAmp(device, lastPathPart(amp), c.model, 1);
        attach();
        CTreeChgIDDlg dialog;
        ASSERT_TRUE(dialog.setTarget(doc(), amp, DocGuid::Amplifier, &*model));
        EXPECT_EQ(dialog.m_curIDEdit->text(), QStringLiteral("0"));
        EXPECT_EQ(dialog.m_newIDEdit->count(), c.offered);
        EXPECT_EQ(dialog.m_newIDEdit->itemText(0), c.first);
        EXPECT_EQ(dialog.m_newIDEdit->findText(QStringLiteral("-1")), -1);
        EXPECT_EQ(dialog.m_newIDEdit->findText(QStringLiteral("4")), -1) << "the other amp's";
        dialog.m_newIDEdit->setCurrentText(QStringLiteral("2"));
        dialog.buttonOk->click();
        EXPECT_EQ(readAmp(amp), 3);
    }
}

TEST_F(DeviceDialogsTest, RefusalsWriteNothing)
{
    for (int id = 1; id <= 32; ++id)
        AppDocFixture::addDevice(deviceId(id), areaGuid(1), QStringLiteral("D"), DialogModels::grouped, WORD(id));
    const QString device = deviceId(40);
    AppDocFixture::addDevice(device, areaGuid(2), QStringLiteral("E"), DialogModels::grouped, 1);
    const QString amp = appendPath(device, ampId(1));
    addAmp(device, ampId(1), DialogModels::grouped, 1);
    attach();

    CTreeChgIDDlg full;
    EXPECT_EQ(closingBoxes([&] { EXPECT_FALSE(full.setTarget(doc(), deviceId(5), DocGuid::Device, &*model)); }),
              QStringList{QStringLiteral("All ID are already in use.")});

    CTreeChgIDDlg taken;
    ASSERT_TRUE(taken.setTarget(doc(), device, DocGuid::Device, &*model));
    taken.m_newIDEdit->setCurrentText(QStringLiteral("6"));
    AppDocFixture::addDevice(deviceId(41), areaGuid(2), QStringLiteral("F"), DialogModels::grouped, 6);
    EXPECT_EQ(closingBoxes([&] { taken.buttonOk->click(); }),
              QStringList{QStringLiteral("This ID is already in use. \nPlease change selection.")});
    EXPECT_EQ(taken.result(), int(QDialog::Accepted));
    EXPECT_EQ(readDevice(device).first, 1);

    CTreeChgIDDlg online;
    ASSERT_TRUE(online.setTarget(doc(), amp, DocGuid::Amplifier, &*model));
    setState(amp, 1);
    EXPECT_EQ(closingBoxes([&] { online.buttonOk->click(); }),
              QStringList{QStringLiteral("It is not possible to renumber as the amplifier is not virtual.")});
    EXPECT_EQ(readAmp(amp), 1);
}

TEST_F(DeviceDialogsTest, TreeChangeIdOpensTheDialogBesideTheRow)
{
    AppDocFixture::addDevice(deviceId(1), areaGuid(1), QStringLiteral("A"), DialogModels::grouped, 1);
    attach();
    RenamingView view(&*model, nullptr);
    view.setColumnCount(2);
    auto* row = new QTreeWidgetItem(&view, {QStringLiteral("A"), deviceId(1)});
    ASSERT_TRUE(view.attachDocument(KXComPtr<IUnknown>(doc())));
    // Shown, so that its frame does not change when the dialog opens.
    view.show();
    QPoint at;
    QPoint beside;
    answering<CTreeChgIDDlg>(
        [&](CTreeChgIDDlg& dialog) {
            at = dialog.pos();
            EXPECT_TRUE(
                view.placeDialog(row, &view, dialog.frameGeometry().width(), dialog.frameGeometry().height(), beside));
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change Device ID"));
            dialog.m_newIDEdit->setCurrentText(QStringLiteral("7"));
            dialog.buttonOk->click();
        },
        [&view] { EXPECT_TRUE(view.changeId({deviceId(1)})); });
    EXPECT_EQ(at, beside);
    EXPECT_EQ(readDevice(deviceId(1)).first, 7);
}

// ---- card selection -----------------------------------------------------------------------------

namespace {

class CardDialogTest : public DeviceDialogFixture {
protected:
    void SetUp() override
    {
        DeviceDialogFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(runRegsvr({QStringLiteral("/s"), testLibraryPath("NZ40_RU")}), 0);
        addDevice(deviceId(1), areaGuid(1), QStringLiteral("Rack"), TreeModels::carded);
    }

    struct SlotCard {
        DWORD number;
        QString label;
        QString name;
        QString dbType;
        DWORD version;
    };
    // The slot's record, or none.
    std::optional<SlotCard> slotCard()
    {
        KXStrInfo path(slotPath(deviceId(1), QStringLiteral("30/1")));
        KXCptInfo card;
        if (!getDocRecord(list.get(), &DocGuid::Component, path.record(), card.record()))
            return std::nullopt;
        const tagKXCPT* r = card.record();
        return SlotCard{r->number, wideToString(r->label), wideToString(r->name), wideToString(r->dbType), r->version};
    }

    QStringList cardsOf(CNZCardSelectDlg& dialog)
    {
        QStringList items;
        for (int i = 0; i < dialog.comboNzCard->count(); ++i)
            items << dialog.comboNzCard->itemText(i);
        return items;
    }

    QString devicePath() const { return appendPath(deviceId(1), QLatin1String(kxNullGuidText)); }

    // The carded model's first removable slot given the card type `type`.
    void setSlotType(const QString& type)
    {
        QFile file(appDir + QStringLiteral("/Devices/") + TreeModels::carded);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QString text = QString::fromUtf8(file.readAll());
        text.replace(QRegularExpression(QStringLiteral("(<Slot label=\"A\"[^>]* reg=)\"[^\"]*\"")),
                     QStringLiteral("\\1\"%1\"").arg(type.toHtmlEscaped()));
        ASSERT_TRUE(file.resize(0) && file.seek(0));
        ASSERT_GT(file.write(text.toUtf8()), 0);
    }
};

} // namespace

TEST_F(CardDialogTest, WithoutACardNoneComesFirstAndWritesNothing)
{
    attach();
    CNZCardSelectDlg dialog;
    ASSERT_TRUE(dialog.setDevice(doc(), &*model, devicePath()));
    EXPECT_EQ(cardsOf(dialog),
              (QStringList{QStringLiteral("none"), QStringLiteral("NZ40-RU"), QStringLiteral("NZ40-VFF")}));
    EXPECT_EQ(dialog.comboNzCard->currentText(), QStringLiteral("none"));
    dialog.pushBtnOK->click();
    EXPECT_FALSE(slotCard());
}

TEST_F(CardDialogTest, InstalledCardIsListedOnceAndReplacedOrRemoved)
{
    insertCard(deviceId(1), QStringLiteral("30"), 1);
    attach();
    {
        CNZCardSelectDlg dialog;
        ASSERT_TRUE(dialog.setDevice(doc(), &*model, devicePath()));
        EXPECT_EQ(cardsOf(dialog),
                  (QStringList{QStringLiteral("NZ40-VFF"), QStringLiteral("none"), QStringLiteral("NZ40-RU")}));
        dialog.comboNzCard->setCurrentText(QStringLiteral("NZ40-RU"));
        dialog.pushBtnOK->click();
    }
    const std::optional<SlotCard> card = slotCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->number, 1u) << "the slot key's last part";
    EXPECT_EQ(card->label, QStringLiteral("NZ40-RU"));
    EXPECT_EQ(card->dbType, QStringLiteral("NZ40-RU"));
    EXPECT_EQ(card->name, QStringLiteral("VORNU Card  NZ40-RU"));
    EXPECT_EQ(card->version, 0x1E000000u) << "the database's packed 30.00.00";

    catchUp();
    CNZCardSelectDlg none;
    ASSERT_TRUE(none.setDevice(doc(), &*model, devicePath()));
    EXPECT_EQ(none.comboNzCard->currentText(), QStringLiteral("NZ40-RU"));
    none.comboNzCard->setCurrentText(QStringLiteral("none"));
    none.pushBtnOK->click();
    EXPECT_FALSE(slotCard());
}

TEST_F(CardDialogTest, UnregisteredInstalledCardConfirmedKeepsItsRecord)
{
    insertCard(deviceId(1), QStringLiteral("30"), 1, "NZ40_RU", "VORNU Card  NZ40-RU");
    ASSERT_EQ(runRegsvr({QStringLiteral("/u"), QStringLiteral("/s"), testLibraryPath("NZ40_RU")}), 0);
    attach();
    CNZCardSelectDlg dialog;
    ASSERT_TRUE(dialog.setDevice(doc(), &*model, devicePath()));
    EXPECT_EQ(cardsOf(dialog),
              (QStringList{QStringLiteral("NZ40-RU"), QStringLiteral("none"), QStringLiteral("NZ40-VFF")}));
    dialog.pushBtnOK->click();
    const std::optional<SlotCard> card = slotCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->name, QStringLiteral("VORNU Card  NZ40-RU"));
    EXPECT_EQ(card->dbType, QStringLiteral("NZ40-RU"));
}

// The slot's card type names the key below the databases' own whose cards
// the dialog offers; a type that names no key offers none, and one that is
// not a plain key name is refused.
TEST_F(CardDialogTest, OnlyTheCardsRegisteredForTheSlotsTypeAreOffered)
{
    const TestDatabase* ru = nullptr;
    for (const TestDatabase& db : kTestDatabases)
        if (QLatin1String(db.library) == QLatin1String("NZ40_RU"))
            ru = &db;
    ASSERT_NE(ru, nullptr);
    HKEY created = nullptr;
    const QByteArray ownKey = QByteArray(kxDatabaseRegistryRoot) + "\\TestCardType\\" + ru->clsid;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, ownKey.constData(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &created, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(created);

    struct Case {
        const char* type;
        bool offered;
        QStringList cards;
    };
    const Case cases[] = {
        {"Cards", true, {"none", "NZ40-RU", "NZ40-VFF"}},
        {"TestCardType", true, {"none", "NZ40-RU"}},
        {"NoSuchType", true, {"none"}},
        {"", false, {}},
        {"TestCardType\\..", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        setSlotType(QLatin1String(c.type));
        attach();
        CNZCardSelectDlg dialog;
        ASSERT_EQ(dialog.setDevice(doc(), &*model, devicePath()), c.offered);
        if (c.offered)
            EXPECT_EQ(cardsOf(dialog), c.cards);
    }
}

// ---- pictures -----------------------------------------------------------------------------------

TEST_F(CardDialogTest, Pictures)
{
    AppDocFixture::addDevice(deviceId(2), areaGuid(1), QStringLiteral("Master"), DialogModels::wop3, 4);
    addAmp(deviceId(2), ampId(1), DialogModels::grouped, 1);
    attach();

    CTreeRenameDlg single;
    single.setInfo(QString(), QStringLiteral("Label"), QStringLiteral("Stage left"));
    keepPicture(single, "rename-single.png");
    CTreeRenameDlg multi;
    multi.setMultiInfo(
        DialogModels::rlq, QStringLiteral("Label"), QStringLiteral("Stage left"), QStringLiteral("Ch A/Ch B/Ch C/Ch D"),
        {QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Sub"), QStringLiteral("Fill")});
    keepPicture(multi, "rename-channels.png");

    CTreeChgIDDlg changeId;
    ASSERT_TRUE(changeId.setTarget(doc(), appendPath(deviceId(2), ampId(1)), DocGuid::Amplifier, &*model));
    keepPicture(changeId, "change-id.png");

    CInsertNewAmpDlg insert;
    ASSERT_TRUE(insert.init(doc(), &*model, DocGuid::Device, deviceId(2)));
    QTreeWidgetItem* grouped =
        insert.m_ampListView->findItems(DialogModels::grouped, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(grouped, nullptr);
    insert.m_ampListView->setCurrentItem(grouped);
    for (int i = 0; i < 3; ++i)
        insert.pushBtnAdd->click();
    keepPicture(insert, "insert-new-device.png");

    CNZCardSelectDlg card;
    ASSERT_TRUE(card.setDevice(doc(), &*model, devicePath()));
    keepPicture(card, "card-selection.png");
}
