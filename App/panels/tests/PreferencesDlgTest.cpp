// The preferences dialog against the whole document and its preference store
// in the test's own documents folder: loading and writing back the three
// groups, the folder check, the MAC clearing and the rights.
#include "PanelsTestSupport.h"
#include "PreferencesDlg.h"

#include "GuidPath.h"
#include "SharedGuids.h"

#include <QDir>
#include <QFile>
#include <QTabWidget>

namespace {

// The dialog with its boxes and its folder question answered here.
class TestPreferences : public PreferencesDlg {
public:
    using PreferencesDlg::PreferencesDlg;

    // The texts of the message boxes in order, with the kind in front, so a test can tell a
    // warning from a critical box. Nothing is shown, so no test waits for a click.
    QStringList boxes;
    QStringList asked;
    QString directory;

protected:
    void showWarning(const QString& text) override { boxes << QStringLiteral("warning:") + text; }
    void showCritical(const QString& text) override { boxes << QStringLiteral("critical:") + text; }
    QString chooseDirectory(const QString& start) override
    {
        // Notes the folder the dialog wanted to start from and answers with `directory`. An empty
        // answer is what a cancelled folder dialog gives.
        asked << start;
        return directory;
    }
};

const GUID sceneStoreKey = kxGuid("{7624C1F8-2F06-4783-994C-9C84D99CC70A}");
const GUID saveAfterSyncKey = kxGuid("{30F439C8-B27B-4A45-8E4F-6F92E92B6DD2}");
const GUID closeRecallKey = kxGuid("{07C21E45-146E-4E15-A997-F76734B5E209}");
const GUID closeEditKey = kxGuid("{497FFD37-0113-4CD8-8A37-37EF31813DCD}");
const GUID analogInGrKey = kxGuid("{CE1817F5-C1D5-4D05-97B5-09100332CB42}");
const GUID speakerOutGrKey = kxGuid("{D5EE9BD7-AB4F-4701-BE16-D156694E78CD}");
const GUID analogInHyKey = kxGuid("{DEA590C4-A01E-4686-943C-3936005F7167}");
const GUID speakerOutHyKey = kxGuid("{6C3BB922-8A57-4772-92AD-E398739BB5BA}");
const GUID speakerOutDwKey = kxGuid("{F886A440-4EF9-4B6D-9BB0-2A28A295FE32}");
const GUID speakerOutRlqKey = kxGuid("{00437D02-F85F-4DC1-85A0-B43C74239141}");
const GUID meterTimeKey = kxGuid("{3AC53ED3-D4C4-4C64-B961-A0E0CFB282EF}");

struct KeyValue {
    GUID group;
    GUID key;
    DWORD value;
};

// A value other than the default for every numeric key of the dialog, the
// hidden "Save after Synchronization" and the removed meter interval among them.
const KeyValue changedValues[] = {
    {DocGuid::AppPreferences, DocGuid::StartupChoice, 0},
    {DocGuid::AppPreferences, sceneStoreKey, 1},
    {DocGuid::AppPreferences, saveAfterSyncKey, 1},
    {DocGuid::AppPreferences, DocGuid::AutoSaveOn, 1},
    {DocGuid::AppPreferences, DocGuid::AutoSaveMinutes, 45},
    {DocGuid::AppPreferences, DocGuid::KeepBindingOffline, 1},
    {DocGuid::AppPreferences, closeRecallKey, 1},
    {DocGuid::AppPreferences, closeEditKey, 1},
    {DocGuid::AppPreferences, DocGuid::HexIdPreference, 1},
    {DocGuid::EditorPreferences, DocGuid::KnobMouseMode, 1},
    {DocGuid::EditorPreferences, DocGuid::SliderMouseMode, 2},
    {DocGuid::MeterPreferences, analogInGrKey, 2},
    {DocGuid::MeterPreferences, speakerOutGrKey, 0},
    {DocGuid::MeterPreferences, analogInHyKey, 0},
    {DocGuid::MeterPreferences, speakerOutHyKey, 0},
    {DocGuid::MeterPreferences, speakerOutDwKey, 0},
    {DocGuid::MeterPreferences, speakerOutRlqKey, 0},
    {DocGuid::MeterPreferences, DocGuid::PeakHold, 1},
    {DocGuid::MeterPreferences, DocGuid::MeterSwitch, 0},
    {DocGuid::MeterPreferences, meterTimeKey, 275},
};

// The log entry of the write that clears the MAC addresses. Its path is empty, and the blank that
// precedes the path stays at the end; a refusal key needs the text without that blank.
QString macClear()
{
    return QStringLiteral("Set ") + guidToString(DocGuid::DeviceValue) + QLatin1Char(' ');
}

} // namespace

// Starts each test with a library folder that really exists. OK refuses an empty or missing
// folder, so without it no test could get as far as writing the groups.
class Preferences : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        if (HasFatalFailure())
            return;
        library = dir.filePath(QStringLiteral("library folder"));
        ASSERT_TRUE(QDir().mkpath(library));
        // Stored with a closing slash, which the tests below expect to get back unchanged in the
        // text field and in the folder question.
        storeText(DocGuid::AppPreferences, DocGuid::LibraryFolder, library + QLatin1Char('/'));
    }

    QString library;
};

TEST_F(Preferences, FormHasThePartsTextsTabsAndHiddenControls)
{
    TestPreferences dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Preferences"));
    // Lower bounds, because the style and fonts of a platform may make the form larger.
    EXPECT_GE(dialog.width(), 422);
    EXPECT_GE(dialog.height(), 541);
    ASSERT_EQ(dialog.tabPreferences->count(), 3) << "the debug tab is removed";
    EXPECT_EQ(dialog.tabPreferences->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(dialog.tabPreferences->tabText(1), QStringLiteral("Component Editor"));
    EXPECT_EQ(dialog.tabPreferences->tabText(2), QStringLiteral("Meter Unit"));
    // The dialog is never shown here, so isVisible() would be false for each widget. isHidden() is
    // true only for those hidden explicitly.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{dialog.chkBoxSaveAfterSync, dialog.textLabelEditBoxZoom, dialog.cmbBoxZoom,
                                         dialog.textLabelEditBoxFont, dialog.cmbBoxFont})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_GT(dialog.cmbBoxFont->count(), 0) << "the installed font families";
    EXPECT_EQ(dialog.spinBoxMeterTime->suffix(), QStringLiteral(" msec"));
    EXPECT_EQ(dialog.spinBoxMeterTime->singleStep(), 5);
    // The shared accelerators stay as the form has them.
    EXPECT_EQ(dialog.radioButtonDec->shortcut(), dialog.chkBoxCloseEdit->shortcut());
    EXPECT_EQ(dialog.checkBoxEnableAutoSave->shortcut(), dialog.checkBoxMeterEnable->shortcut());
    EXPECT_EQ(dialog.radioButtonDec->shortcut(), QKeySequence(QStringLiteral("Alt+D")));
    EXPECT_TRUE(dialog.buttonOk->isDefault());

    // The tab order as the form gives it, also for the hidden and removed controls.
    const QStringList order = {"tabPreferences",
                               "cmbBoxOnStartup",
                               "lineEditUserLibrary",
                               "pushButtonBrowse",
                               "checkBoxEnableAutoSave",
                               "spinBoxAutoSaveInterval",
                               "radioButtonStrictMatching",
                               "radioButtonLooseMatching",
                               "chkBoxCnfSceneStore",
                               "chkBoxCloseRecall",
                               "chkBoxCloseEdit",
                               "radioButtonDec",
                               "radioButtonHex",
                               "cmbBoxKnobMode",
                               "cmbBoxSliderMode",
                               "cmbBoxZoom",
                               "cmbBoxFont",
                               "comboBoxAnalogIn_GR",
                               "comboBoxSpeakerOut_GR",
                               "comboBoxAnalogIn_Hy",
                               "comboBoxSpeakerOut_Hy",
                               "comboBoxSpeakerOut_DwFjQn",
                               "comboBoxSpeakerOut_RLQ",
                               "checkBoxPankHold",
                               "checkBoxMeterEnable",
                               "buttonOk",
                               "buttonCancel",
                               "chkBoxSaveAfterSync",
                               "spinBoxMeterTime"};
    // The focus chain is a ring, so the walk starts at the tab widget and ends when it comes back
    // to it. Only names from the list above are kept, which skips the inner parts of combo and
    // spin boxes. The comparison is then on the order alone, and a missing control fails it too.
    QStringList chain;
    QWidget* w = dialog.tabPreferences;
    do {
        if (order.contains(w->objectName()) && !chain.contains(w->objectName()))
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != dialog.tabPreferences);
    EXPECT_EQ(chain, order);
}

// A full round trip: non-default values are stored, loaded into the controls and written back by
// OK with no control touched. A key that is not loaded would come back as something else, also
// when its control is hidden.
TEST_F(Preferences, EveryValueIsShownAndWrittenBackUnchanged)
{
    for (const KeyValue& v : changedValues)
        storeNumber(v.group, v.key, v.value);
    TestPreferences dialog;
    ASSERT_TRUE(dialog.setDocument(&*host));
    EXPECT_EQ(dialog.cmbBoxOnStartup->currentIndex(), 0);
    EXPECT_TRUE(dialog.chkBoxSaveAfterSync->isChecked());
    // The interval can be edited because the stored auto-save switch is 1; with the default, off,
    // the box is disabled.
    EXPECT_TRUE(dialog.spinBoxAutoSaveInterval->isEnabled());
    EXPECT_EQ(dialog.spinBoxAutoSaveInterval->value(), 45);
    // A stored KeepBindingOffline of 1 selects strict matching, and the default selects loose
    // matching.
    EXPECT_TRUE(dialog.radioButtonStrictMatching->isChecked());
    EXPECT_TRUE(dialog.radioButtonHex->isChecked());
    // The sample ID is ten, shown as "0Ah" in hexadecimal and as "10" in decimal.
    EXPECT_EQ(dialog.textLabelID->text(), QStringLiteral("0Ah"));
    // The stored number is the item's index: 2 selects "dBFS" here and "Jump" in the slider mode
    // below.
    EXPECT_EQ(dialog.comboBoxAnalogIn_GR->currentText(), QStringLiteral("dBFS"));
    EXPECT_EQ(dialog.cmbBoxSliderMode->currentText(), QStringLiteral("Jump"));
    EXPECT_EQ(dialog.spinBoxMeterTime->value(), 275);
    EXPECT_FALSE(dialog.checkBoxMeterEnable->isChecked());
    EXPECT_EQ(dialog.lineEditUserLibrary->text(), QDir::toNativeSeparators(library + QLatin1Char('/')));

    dialog.buttonOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.boxes.isEmpty());
    // An exact list, so it checks three things at once: each group is written once, none is left
    // out, and the order is application, editor, meter.
    EXPECT_EQ(host->sets, (QStringList{guidToString(DocGuid::AppPreferences), guidToString(DocGuid::EditorPreferences),
                                       guidToString(DocGuid::MeterPreferences)}));
    for (const KeyValue& v : changedValues) {
        SCOPED_TRACE(guidToString(v.key).toStdString());
        // The values also keep their type: the 45 minutes stored as an unsigned 32-bit number must
        // read "6:45" again.
        EXPECT_EQ(stored(v.group, v.key), QStringLiteral("6:%1").arg(v.value));
    }
    EXPECT_FALSE(recordingList->writes.contains(macClear())) << "strict matching keeps the MAC addresses";
}

TEST_F(Preferences, TheDefaultsOfAFreshStoreAreShown)
{
    // The fixture has stored only the library folder, so what the other controls show comes from
    // the defaults.
    TestPreferences dialog;
    ASSERT_TRUE(dialog.setDocument(&*host));
    EXPECT_EQ(dialog.cmbBoxOnStartup->currentText(), QStringLiteral("Create an empty file"));
    EXPECT_FALSE(dialog.checkBoxEnableAutoSave->isChecked());
    EXPECT_FALSE(dialog.spinBoxAutoSaveInterval->isEnabled());
    EXPECT_FALSE(dialog.textLabelAutoSaveInterval->isEnabled());
    EXPECT_EQ(dialog.spinBoxAutoSaveInterval->value(), 30);
    EXPECT_TRUE(dialog.radioButtonLooseMatching->isChecked());
    EXPECT_TRUE(dialog.radioButtonDec->isChecked());
    EXPECT_EQ(dialog.textLabelID->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog.comboBoxAnalogIn_GR->currentText(), QStringLiteral("dBu"));
    EXPECT_TRUE(dialog.checkBoxMeterEnable->isChecked());
    EXPECT_EQ(dialog.spinBoxMeterTime->value(), 150);
}

TEST_F(Preferences, ValuesOfEveryTypeReachTheControls)
{
    // One stored value and what it should become in a combo box and in a check box. With `text`
    // set, the string replaces `raw` in the union.
    struct Case {
        const char* what;
        DWORD type;
        quint64 raw;
        const char* text;
        int item;     // the combo's item
        bool checked; // the check box
    };
    // An integer is first cut to the width of its type. 0x10001 as 16 bits is 1, so it selects
    // item 1 and checks the box; 0x100 as 8 bits is 0 and does neither. 0x10000 as 32 bits stays
    // non-zero and checks the box, but lies past the last item, so the combo falls back to item 0.
    // A text is matched against the items and never checks the box.
    const Case cases[] = {
        {"unsigned 32", KXPrmType::UInt32, 1, nullptr, 1, true},
        {"an index past the items", KXPrmType::UInt32, 2, nullptr, 0, true},
        {"16 bits of more", KXPrmType::UInt16, 0x10001, nullptr, 1, true},
        {"8 bits, low byte 0", KXPrmType::UInt8, 0x100, nullptr, 0, false},
        {"32 bits, high half only", KXPrmType::Bits32, 0x10000, nullptr, 0, true},
        {"float", KXPrmType::Float, 0, nullptr, 0, false},
        {"no value", 0, 1, nullptr, 0, false},
        {"an item's text", KXPrmType::Text, 0, "Create an empty file", 1, false},
        {"a text no item has", KXPrmType::Text, 0, "Open a project", 0, false},
    };
    TestPreferences dialog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KXPrefInfo holder;
        KXPRM_VAL& value = holder.record()->value;
        value.type = c.type;
        // Fills the whole union, so the bits above the type's width are really there to be
        // ignored. For the float case, 0 is also the bit pattern of 0.0.
        value.value.raw = c.raw;
        if (c.text)
            value.value.str = toWideString(QString::fromLatin1(c.text));
        // Starts from item 1, so an expected 0 proves that the call moved the combo and did not
        // just leave it alone.
        dialog.cmbBoxOnStartup->setCurrentIndex(1);
        PreferencesDlg::setComboFromValue(dialog.cmbBoxOnStartup, value);
        EXPECT_EQ(dialog.cmbBoxOnStartup->currentIndex(), c.item);
        PreferencesDlg::setButtonFromValue(dialog.chkBoxCloseEdit, value);
        EXPECT_EQ(dialog.chkBoxCloseEdit->isChecked(), c.checked);
    }
    KXPRM_VAL half{};
    half.type = KXPrmType::Float;
    // A half is not zero and has to check the box; a conversion to an integer first would make it
    // 0.
    half.value.f = 0.5f;
    PreferencesDlg::setButtonFromValue(dialog.chkBoxCloseEdit, half);
    EXPECT_TRUE(dialog.chkBoxCloseEdit->isChecked());

    // And through the store, which keeps the type it is given.
    storeText(DocGuid::AppPreferences, DocGuid::StartupChoice, QStringLiteral("Create an empty file"));
    // A second dialog, since this part checks the path through setDocument() and not the static
    // helpers.
    TestPreferences matching;
    ASSERT_TRUE(matching.setDocument(&*host));
    EXPECT_EQ(matching.cmbBoxOnStartup->currentIndex(), 1);
    storeText(DocGuid::AppPreferences, DocGuid::StartupChoice, QStringLiteral("Something else"));
    // A text is no number: the spin box does not take the pointer's bits.
    storeText(DocGuid::MeterPreferences, meterTimeKey, QStringLiteral("300"));
    TestPreferences unknown;
    ASSERT_TRUE(unknown.setDocument(&*host));
    EXPECT_EQ(unknown.cmbBoxOnStartup->currentIndex(), 0);
    // The text "300" is not converted to a number either; the box ends at its minimum.
    EXPECT_EQ(unknown.spinBoxMeterTime->value(), unknown.spinBoxMeterTime->minimum());
}

TEST_F(Preferences, TheFolderIsStoredWithSlashesAndBrowsingStartsThere)
{
    const QString other = dir.filePath(QStringLiteral("other/lib"));
    ASSERT_TRUE(QDir().mkpath(other));
    TestPreferences dialog;
    ASSERT_TRUE(dialog.setDocument(&*host));
    // An empty answer stands for a cancelled choice.
    dialog.directory = QString();
    dialog.pushButtonBrowse->click();
    // The question starts from the folder with forward slashes, while the text field shows it with
    // the platform's separators.
    EXPECT_EQ(dialog.asked, QStringList{library + QLatin1Char('/')});
    EXPECT_EQ(dialog.lineEditUserLibrary->text(), QDir::toNativeSeparators(library + QLatin1Char('/')))
        << "a cancelled choice changes nothing";
    dialog.directory = other;
    dialog.pushButtonBrowse->click();
    // The chosen folder is taken as it is, without a closing slash added, and the stored text
    // below has none either.
    EXPECT_EQ(dialog.lineEditUserLibrary->text(), QDir::toNativeSeparators(other));
    dialog.buttonOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(stored(DocGuid::AppPreferences, DocGuid::LibraryFolder), QStringLiteral("11:") + other);
}

TEST_F(Preferences, AnEmptyOrMissingFolderWarnsAndStaysOpen)
{
    // An ordinary file gives the third case below: a path that exists but is no folder.
    QFile file(dir.filePath(QStringLiteral("plain file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Three texts that name no usable folder: none at all, a path that does not exist, and a file.
    // Each gets a new dialog, so no state carries over from the case before.
    for (const QString& text : {QString(), dir.filePath(QStringLiteral("missing")), file.fileName()}) {
        SCOPED_TRACE(text.toStdString());
        TestPreferences dialog;
        ASSERT_TRUE(dialog.setDocument(&*host));
        dialog.lineEditUserLibrary->setText(text);
        dialog.buttonOk->click();
        EXPECT_EQ(dialog.boxes, QStringList{"warning:Choose User Library Folder."});
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // The folder is checked before the first group is written, so a refused OK leaves the
        // store and the document as they were.
        EXPECT_TRUE(host->sets.isEmpty());
        EXPECT_TRUE(recordingList->writes.isEmpty());
    }
}

TEST_F(Preferences, LooseMatchingClearsTheMacAddressesOnEveryOk)
{
    // The second run repeats the first on a document whose addresses were just cleared. The write
    // has to come again, so it must not depend on anything having changed.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // The log belongs to the fixture and outlives the dialog; without clearing it the second
        // run would see two entries.
        recordingList->writes.clear();
        TestPreferences dialog;
        ASSERT_TRUE(dialog.setDocument(&*host));
        ASSERT_TRUE(dialog.radioButtonLooseMatching->isChecked());
        dialog.buttonOk->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The complete log: one write for the whole document, and no other change to it.
        EXPECT_EQ(recordingList->writes, QStringList{macClear()});
        EXPECT_TRUE(dialog.boxes.isEmpty());
    }
    recordingList->writes.clear();
    // Refusals are looked up as "<op> <type>", so the blank before the empty path has to go; with
    // it the key would match nothing.
    recordingList->refused.insert(macClear().trimmed());
    TestPreferences failing;
    ASSERT_TRUE(failing.setDocument(&*host));
    failing.buttonOk->click();
    EXPECT_EQ(failing.boxes, QStringList{"critical:Mac Address could not be cleard."});
    // A failed clearing is reported but does not hold the dialog back, unlike a refused group
    // write, which keeps it open.
    EXPECT_EQ(failing.result(), QDialog::Accepted) << "it closes all the same";
}

TEST_F(Preferences, ARefusedGroupWriteStaysOpenAndWritesNoLaterGroup)
{
    // The middle one of the three groups is refused, which shows both sides: the group before it
    // is kept and the one after it is never tried.
    host->refused.insert(guidToString(DocGuid::EditorPreferences));
    TestPreferences dialog;
    ASSERT_TRUE(dialog.setDocument(&*host));
    // One change in the first group and one in the last, so that the store tells which of them was
    // written.
    dialog.chkBoxCnfSceneStore->setChecked(true);
    dialog.checkBoxPankHold->setChecked(true);
    dialog.buttonOk->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.boxes.isEmpty());
    // The editor group is listed because the host logs an attempt before refusing it. The meter
    // group is missing, so the dialog stopped there.
    EXPECT_EQ(host->sets,
              (QStringList{guidToString(DocGuid::AppPreferences), guidToString(DocGuid::EditorPreferences)}));
    EXPECT_EQ(stored(DocGuid::AppPreferences, sceneStoreKey), QStringLiteral("6:1")) << "already written";
    // Still the default 0, although the box was checked: the last group never reached the store.
    EXPECT_EQ(stored(DocGuid::MeterPreferences, DocGuid::PeakHold), QStringLiteral("6:0"));
    EXPECT_TRUE(recordingList->writes.isEmpty()) << "no MAC clearing";
}

TEST_F(Preferences, WithoutTheRightTheValuesShowButCannotChange)
{
    // A value other than the default 30, so the 12 seen below must have been loaded from the
    // store.
    storeNumber(DocGuid::AppPreferences, DocGuid::AutoSaveMinutes, 12);
    denyRights();
    TestPreferences dialog;
    // Missing rights do not make loading fail; the dialog opens for reading.
    ASSERT_TRUE(dialog.setDocument(&*host));
    EXPECT_EQ(dialog.spinBoxAutoSaveInterval->value(), 12);
    EXPECT_FALSE(dialog.tabPreferences->isEnabled());
    EXPECT_FALSE(dialog.buttonOk->isEnabled());
    // Cancel has to stay usable, as OK is disabled.
    EXPECT_TRUE(dialog.buttonCancel->isEnabled());
}

TEST_F(Preferences, TheRightIsCheckedAgainAtOk)
{
    TestPreferences dialog;
    ASSERT_TRUE(dialog.setDocument(&*host));
    ASSERT_TRUE(dialog.buttonOk->isEnabled());
    // The right is withdrawn only after the dialog has loaded with OK enabled, so the check made
    // at loading cannot catch it.
    denyRights();
    // Called directly and not through the button, so the check inside accept() itself is tested.
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(host->sets.isEmpty());
    // denyRights() writes to the document below the recording list, so its own changes do not show
    // here.
    EXPECT_TRUE(recordingList->writes.isEmpty());
    // The failed check also brings the controls up to date: they end as if the dialog had been
    // opened without the right.
    EXPECT_FALSE(dialog.buttonOk->isEnabled());
    EXPECT_FALSE(dialog.tabPreferences->isEnabled());
}

TEST_F(Preferences, ARefusedInterfaceMeansNothingToShow)
{
    TestPreferences dialog;
    EXPECT_FALSE(dialog.setDocument(nullptr));
    host->withoutEventList = true;
    // The host itself answers, but its event list is refused, and that alone has to make
    // setDocument() fail.
    EXPECT_FALSE(dialog.setDocument(&*host));
    host->withoutEventList = false;
    EXPECT_FALSE(dialog.setDocument(&*recordingList)) << "an object without client services";
    // The same dialog object accepts a complete host after three refusals, so a failed call must
    // leave nothing behind that blocks a later one.
    EXPECT_TRUE(dialog.setDocument(&*host));
}

// The series of the installed descriptions title the meter groups; a family
// with none keeps an empty title and its controls still load and save.
TEST_F(Preferences, SeriesTitlesComeFromTheInstalledDescriptions)
{
    // Writes a small description with one device, using the name both as file name and as model.
    // The file is closed when the lambda returns, so its content is on disk before the dialog
    // reads it. A failed ASSERT leaves only the lambda.
    const auto describe = [this](const QString& name, const QString& series) {
        QFile file(appDir + QStringLiteral("/Devices/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<DeviceDescription><Dev model=\"%1\" version=\"V1.0\" type=\"Slave\" ch=\"2\" "
                                  "ui_type=\"1\" series=\"%2\"/></DeviceDescription>")
                       .arg(name, series)
                       .toUtf8());
    };
    // The files are written with LM-Z first and Hy twice, but the title expected below is
    // "Hy/LM-Z": a series is named once, and its place does not follow the order of writing.
    describe(QStringLiteral("lm1z"), QStringLiteral("LM-Z"));
    describe(QStringLiteral("H6y"), QStringLiteral("Hy"));
    describe(QStringLiteral("H7y"), QStringLiteral("Hy"));
    describe(QStringLiteral("QN1"), QStringLiteral("QN"));
    describe(QStringLiteral("WOP3"), QStringLiteral("WOP3"));
    // The only description with the RLQ series has a name ending in "_VerDesc". The RLQ title
    // stays empty below, so such a file must not count as a device.
    describe(QStringLiteral("H6y_VerDesc"), QStringLiteral("RLQ"));
    QFile broken(appDir + QStringLiteral("/Devices/Broken"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // XML that breaks off inside a tag. It must neither stop the reading nor change the titles the
    // other files give.
    broken.write("<DeviceDescription><Dev");
    broken.close();
    storeNumber(DocGuid::MeterPreferences, speakerOutRlqKey, 0);

    TestPreferences dialog;
    // Checked before setDocument(), as the titles depend on the installed files and not on the
    // document.
    EXPECT_EQ(dialog.groupBoxGrx->title(), QStringLiteral("GRx")) << "the fixture model";
    EXPECT_EQ(dialog.groupBoxHyLm7z->title(), QStringLiteral("Hy/LM-Z"));
    // Only the series that are installed are named, so one of them gives a title without a slash.
    EXPECT_EQ(dialog.groupBoxDwFjQn->title(), QStringLiteral("QN"));
    EXPECT_EQ(dialog.groupBoxRlq->title(), QString());
    ASSERT_TRUE(dialog.setDocument(&*host));
    // The stored 0 selects "V" although the group has no title; choosing item 1 and pressing OK
    // then has to store "6:1".
    EXPECT_EQ(dialog.comboBoxSpeakerOut_RLQ->currentText(), QStringLiteral("V"));
    dialog.comboBoxSpeakerOut_RLQ->setCurrentIndex(1);
    dialog.buttonOk->click();
    EXPECT_EQ(stored(DocGuid::MeterPreferences, speakerOutRlqKey), QStringLiteral("6:1"));
}
