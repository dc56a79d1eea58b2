// The firmware version error dialog against the whole document with the
// Translator fake: what a row shows, the icon cache, the maker's page by
// locale, the link under the pointer, and that a device it cannot read
// means no dialog.
#include "AppDocTestSupport.h"
#include "ErrorVersionDlg.h"
#include "GuidPath.h"
#include "KXData.h"
#include "SharedGuids.h"
#include "TestPaths.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLocale>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Records the pages the dialog asks the desktop to open.
class PageCatcher : public QObject {
    Q_OBJECT
public:
    // The desktop services call the handler by its slot name, so open must remain a slot taking a
    // QUrl. The handler is registered for the whole process, and the destructor has to remove it
    // before the object is gone.
    PageCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~PageCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QStringList opened;
public slots:
    void open(const QUrl& url) { opened << url.toString(); }
};

// Three devices of one model in a document, with their records read back for the dialog. Tests may
// alter the Translator, the overlay or the records before calling open.
class ErrorVersion : public AppDocFixture {
protected:
    void SetUp() override
    {
        AppDocFixture::SetUp();
        if (HasFatalFailure())
            return;
        const struct {
            const char* label;
            WORD id;
            DWORD state;
            DWORD address;
        } devices[] = {{"Rack A", 10, 1, 0xC0A80001}, {"Rack B", 2, 1, 0x0A000102}, {"Rack C", 3, 3, 0x7F00000B}};
        int n = 0;
        for (const auto& d : devices) {
            ++n;
            addDevice(deviceId(n), areaGuid(1), QString::fromLatin1(d.label), QStringLiteral("TestNamed"), d.id);
            setStatus(deviceId(n), d.state);
            translator.versions.insert(deviceId(n), QStringLiteral("V0.%1").arg(n));
            translator.addresses.insert(deviceId(n), d.address);
        }
        KXStrInfo all{QString()};
        ASSERT_EQ(list->GetList(&DocGuid::Device, all.record(), records.list()), S_OK);
        ASSERT_EQ(records.count(), 3u);
    }

    void TearDown() override
    {
        // The dialog goes first, while the document it was initialized from still exists.
        dialog.reset();
        // The default locale is shared by the whole process; left Japanese, it would change the
        // page that later tests expect.
        QLocale::setDefault(QLocale::c());
        AppDocFixture::TearDown();
    }

    bool open()
    {
        // Makes a new dialog for each call, so nothing from an earlier one carries over. It is
        // filled but not shown, and the result is that of initialize.
        dialog = std::make_unique<ErrorVersionDlg>(nullptr, nullptr, false, Qt::Dialog);
        return dialog->initialize(&*document, records.count(), records.items());
    }

    // "<name>|<ID>|<model>|<address>|<version>" per row in list order.
    [[nodiscard]] QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < dialog->deviceList()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = dialog->deviceList()->topLevelItem(i);
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << row->text(c);
            texts << cells.join('|');
        }
        return texts;
    }

    KXDevData records;
    std::unique_ptr<ErrorVersionDlg> dialog;
};

TEST_F(ErrorVersion, RowsShowIdAddressAndVersionSortedById)
{
    const struct {
        bool hex;
        QStringList rows;
    } cases[] = {
        {false,
         {"Rack B|2|TestNamed|010.000.001.002|V0.2", "Rack C|3|TestNamed|127.000.000.011|V0.3",
          "Rack A|10|TestNamed|192.168.000.001|V0.1"}},
        {true,
         {"Rack B|02h|TestNamed|010.000.001.002|V0.2", "Rack C|03h|TestNamed|127.000.000.011|V0.3",
          "Rack A|0Ah|TestNamed|192.168.000.001|V0.1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        setHexIds(c.hex);
        ASSERT_TRUE(open());
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(dialog->deviceList()->headerItem()->text(3), "IP Address");
    }
    // The address column shows a whole address.
    QTreeWidget* list = dialog->deviceList();
    EXPECT_GE(list->columnWidth(3), list->fontMetrics().horizontalAdvance(QStringLiteral("192.168.000.001")));
    dialog->show();
    const QString screenshots = QString::fromUtf8(TARNEL_APP_DOCUMENT_SCREENSHOTS);
    // Saving a picture does not create missing directories, so the path is made first.
    QDir().mkpath(screenshots);
    EXPECT_TRUE(dialog->grab().save(screenshots + QStringLiteral("/ErrorVersionDlg.png")));
}

// Two devices of one model and state share an icon; the third, online,
// loads its own.
TEST_F(ErrorVersion, OneIconIsLoadedPerModelAndState)
{
    ASSERT_TRUE(open());
    // Rack A and Rack B have state 1 and share one load; Rack C has state 3 and needs the second.
    EXPECT_EQ(dialog->iconLoads(), 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(dialog->deviceList()->topLevelItem(i)->icon(0).isNull()) << i;
}

// A model name that is no plain file name names neither a description nor a
// picture: the row shows no icon.
TEST_F(ErrorVersion, AModelThatIsNoPlainNameGetsNoIcon)
{
    // The record owns its strings as COM task memory, so the old one is freed before the pointer
    // is replaced. The new string passes to the record in turn.
    CoTaskMemFree(records.items()[1].desc);
    records.items()[1].desc = toWideString(QStringLiteral("../Devices/TestNamed"));
    ASSERT_TRUE(open());
    const QList<QTreeWidgetItem*> rows = dialog->deviceList()->findItems(QStringLiteral("Rack B"), Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0)->text(2), "../Devices/TestNamed");
    EXPECT_TRUE(rows.at(0)->icon(0).isNull());
    // The changed name splits the shared pair, leaving three different combinations of model and
    // state. The attempt for Rack B counts although it yields no icon.
    EXPECT_EQ(dialog->iconLoads(), 3);
}

TEST_F(ErrorVersion, AnyDeviceThatCannotBeReadMeansNoDialog)
{
    // A device's state is stored under its id followed by the null GUID; failing this one path
    // spoils the state of device 1 and leaves the other reads alone.
    const QString statePath = deviceId(1) + "/" + QLatin1String(kxNullGuidText);
    const struct {
        const char* what;
        // Called with true it breaks one thing and with false it restores it. The first three
        // cases hit devices 2, 3 and 1 in turn, so a check of the first device alone would not
        // pass.
        std::function<void(bool)> spoil;
    } cases[] = {
        {"no version",
         [this](bool on) {
             if (on)
                 translator.versions.remove(deviceId(2));
             else
                 translator.versions.insert(deviceId(2), QStringLiteral("V0.2"));
         }},
        {"no address",
         [this](bool on) {
             if (on)
                 translator.addresses.remove(deviceId(3));
             else
                 translator.addresses.insert(deviceId(3), 0x7F00000B);
         }},
        {"no state",
         [&](bool on) {
             if (on)
                 overlay->failingReads << statePath;
             else
                 overlay->failingReads.clear();
         }},
        {"no translator", [this](bool on) { document->withoutTranslator = on; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil(true);
        EXPECT_FALSE(open());
        c.spoil(false);
        dialog.reset();
        // Opening again after the repair shows that the spoiled item alone caused the refusal, and
        // that the next case starts from a working fixture.
        EXPECT_TRUE(open());
        dialog.reset();
    }
}

// The texts set again keep the devices listed and the page for the language.
TEST_F(ErrorVersion, ALanguageChangeKeepsTheListedDevicesAndThePage)
{
    ASSERT_TRUE(open());
    const QStringList listed = rows();
    FormDialog<Ui_ErrorVersionDlg>& form = *dialog;
    form.languageChange();
    EXPECT_EQ(rows(), listed);
    // The dialog computes this text itself, so setting the form's texts again must not leave the
    // form's own wording in the label.
    EXPECT_EQ(dialog->textLabelUrl->text(), "<u>" + ErrorVersionDlg::internationalPage + "</u>");
}

TEST_F(ErrorVersion, TheLinkOpensTheMakersPageForTheUsersLanguage)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(dialog->webAddress(), ErrorVersionDlg::internationalPage);
    EXPECT_EQ(dialog->textLabelUrl->text(), "<u>" + ErrorVersionDlg::internationalPage + "</u>");
    dialog->show();
    PageCatcher pages;
    // The pointer over the address shows the hand; leaving restores it.
    QEvent enter(QEvent::Enter);
    // sendEvent delivers at once, so the cursor can be checked on the next line without running
    // the event loop.
    QApplication::sendEvent(dialog->textLabelUrl, &enter);
    // Has to be fatal, as the next line dereferences the cursor.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    QTest::mouseClick(dialog->textLabelUrl, Qt::LeftButton);
    QTest::mouseClick(dialog->textLabelUrl, Qt::RightButton);
    QKeyEvent enterKey(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::sendEvent(dialog->textLabelUrl, &enterKey);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(dialog->textLabelUrl, &leave);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Three inputs lead to two openings: the left click and the Enter key follow the link, the
    // right click does not.
    EXPECT_EQ(pages.opened, (QStringList{ErrorVersionDlg::internationalPage, ErrorVersionDlg::internationalPage}));

    // The locale must be set before the dialog is made. This one is not initialized with devices,
    // so its page is already settled by construction.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    ErrorVersionDlg japanese;
    EXPECT_EQ(japanese.webAddress(), ErrorVersionDlg::japanesePage);
    EXPECT_EQ(japanese.textLabelUrl->text(), "<u>" + ErrorVersionDlg::japanesePage + "</u>");
}

} // namespace

#include "ErrorVersionDlgTest.moc"
