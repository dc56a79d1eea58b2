// Component libraries on the shipped document: a component editor of the
// list fixture's channel stores its values through the library strip of its
// form and recalls them through the recall menu, the store dialog, the file
// dialog and the warnings answered as a user would; the off-line recall goes
// through IKXEditor::Execute.

#include "EditorGuids.h"
#include "ForwardingDoubles.h"
#include "KXELibStoreDlg.h"
#include "LibraryData.h"
#include "LibMng.h"
#include "ListFixture.h"
#include "MyMessageBox.h"
#include "OverwriteMessageBox.h"
#include "PrmValText.h"
#include "ScopedBuffer.h"
#include "ScrambledFile.h"
#include "SpLibraryConvert.h"
#include "WindowDocFixture.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>

namespace {

// The id is fixed so that addDevice() in SetUp() and every path built by memPath() name the same
// rack.
const QString kLibDev = QStringLiteral("{D0000000-0000-4000-8000-000000000021}");

// A model on the list fixture whose channel of memory 1 may keep protected
// libraries and whose description shifts the equaliser's frequency by 10 and
// fixes the first bank gain at 7 on recall; memory 2's channel may not.
const char kLibModel[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<DeviceDescription>
 <Dev model="LibLists" version="V1.0" type="Slave" ch="2" ui_type="2" series="GRx"/>
 <Mems>
  <Mem id="1" storage="scn" role="1" alert="0" linkmax="16" label="Amp Control" safe="0">
   <Cpt type="built_in" db="ListFixture" cpt="Fixture Channel" label="Input" library="4" link="1" uid="1"/>
   <LibModifyValue id="1/3/0/0/1/0" modifyType="0" val="10"/>
   <LibModifyValue id="1/4/0/0/1/0" modifyType="1" val="7"/>
  </Mem>
  <Mem id="2" storage="dev" role="1" alert="0" linkmax="16" label="Outputs" safe="0">
   <Cpt type="built_in" db="ListFixture" cpt="Fixture Channel" label="Output" library="0" link="1" uid="1"/>
  </Mem>
  <Mem id="3" storage="scn" role="0" alert="0" linkmax="16" label="Signal Path" safe="1">
   <Cpt type="built_in" db="SpkProc" cpt="Speaker Processor  1 Way" label="Speaker" library="0" link="1" uid="1"/>
  </Mem>
 </Mems>
</DeviceDescription>
)";

// The speaker processor the main program's converter writes libraries for.
const char kSpeaker[] = "Speaker Processor  1 Way";

// The converter answered as a user would: the output folder given, an
// existing file replaced, the result taken.
class ConvertInto : public SpLibraryConvert {
public:
    // Holding the folder from the start lets convertFiles() run to its end without a dialog: each
    // question the base class would put to a user has its answer in an override.
    explicit ConvertInto(const QString& folder) : m_folder(folder) {}
    QStringList warnings;

protected:
    QString askOutputFolder(const QString&) override { return m_folder; }
    // Yes lets a second conversion into the same folder replace what the first one left there.
    int runOverwriteBox() override { return OverwriteMessageBox::Yes; }
    void runResultBox() override {}
    // Warnings are only collected, so a test can print them when the list of written files is not
    // the expected one.
    void showWarning(const QString& text) override { warnings << text; }

private:
    QString m_folder;
};

// The channel's form: the library strip and the library name.
const char kLibForm[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Cpt</class>
 <widget class="QWidget" name="Cpt">
  <property name="geometry"><rect><x>0</x><y>0</y><width>240</width><height>80</height></rect></property>
  <widget class="KXELibraryArea" name="library">
   <property name="geometry"><rect><x>0</x><y>0</y><width>120</width><height>30</height></rect></property>
  </widget>
  <widget class="KXELibraryFileName" name="libraryName">
   <property name="geometry"><rect><x>10</x><y>40</y><width>120</width><height>16</height></rect></property>
   <property name="namedAddress"><string>_0_1_0_0_1_</string></property>
  </widget>
 </widget>
</ui>
)";

// Parameters of the channel: both levels of Gain, the equaliser's frequency
// (shifted by the table), the first bank gain (fixed by it) and a chain
// frequency.
constexpr KXPRM_ID kLevel0 = ListFixture::prmId(1, 1, 0, 0, 1);
// The third argument is x: Gain's two levels differ only there, and in a library file they are the
// addresses 1/0/0/1/0 and 1/1/0/1/0.
constexpr KXPRM_ID kLevel1 = ListFixture::prmId(1, 1, 1, 0, 1);
// The same address as the first LibModifyValue of kLibModel, 1/3/0/0/1/0. A library file leaves
// the component number out and calls it 3/0/0/1/0.
constexpr KXPRM_ID kEqFreq = ListFixture::prmId(1, 3, 0, 0, 1);
constexpr KXPRM_ID kBank0 = ListFixture::prmId(1, 4, 0, 0, 1);
constexpr KXPRM_ID kChain9 = ListFixture::prmId(1, 6, 9, 0, 1);

// A library file taken apart for comparison. All three fields stay empty when the file can't be
// read, so a comparison with a real mask or value fails and needs no separate error flag.
struct LibraryText {
    QString mask;
    QString component;
    // An address stored without a value is present here with an empty text. value() gives an empty
    // text for an absent address too, so contains() is needed to tell the two apart.
    QMap<QString, QString> values; // address -> value text
};

// Drives the library commands as a user does. A test sets the answers through store(), recall() or
// the fields, a press on the strip starts the command, answer() and chooseInMenu() reply from
// those fields, and they record what was shown for the test to check. The answers stay set until
// they are overwritten, so a later command can still meet an earlier one's openChoice, hook or
// name.
class LibraryOnDocument : public WindowDocFixture {
protected:
    void SetUp() override
    {
        // This calls DocServerFixture's SetUp() directly, so the steps up to the running document
        // are made here by hand: prepare(), then the descriptions of the list fixture and of
        // LibLists, and only then startDocument(). The rack added further down is of that model.
        DocServerFixture::SetUp();
        prepare();
        QString error;
        ASSERT_TRUE(ListFixture::install(dir.filePath("app"), error)) << error.toStdString();
        writeFile(dir.filePath("app/Devices/LibLists"), kLibModel);
        startDocument();
        userRoot = dir.filePath("user");
        setUserLibraryRoot(userRoot);
        ListProject project(list.get());
        ASSERT_EQ(project.addArea(kDocArea, "Hall"), S_OK);
        ASSERT_EQ(project.addDevice(kLibDev, kDocArea, "Rack", "LibLists"), S_OK);
        selectArea(kDocArea);
        // Replaces the channel's form by the small one with the strip and the name label, which is
        // all these tests press or read.
        writeFile(CKXEditorMngCore::formsFolder() + ListFixture::kFormFolder + "/" + ListFixture::kChannel + ".ui",
                  kLibForm);
        // The speaker processor gets the same small form. The test of the shipped form has to take
        // this file away first.
        writeFile(CKXEditorMngCore::formsFolder() + "SpkProc/" + kSpeaker + ".ui", kLibForm);
    }

    // Memory 1 is the amplifier's path plus /1; its component 1 is then /1/1. Parameter access
    // takes the memory path, because the id carries the component number itself.
    static QString memPath(int mem) { return ampOf(kLibDev) + "/" + QString::number(mem); }
    // Ends in a slash, so a test appends a bare name: eq becomes eq.ce2 and, for a protected
    // store, eq.cep as well.
    QString userFolder() const { return userRoot + "/Library/ListFixture/Fixture Channel/"; }

    // Opens component 1 of a memory and puts both runners in place before the window is handed
    // out, so that no command waits for a real user. The window stays owned by the windows list;
    // the returned pointer survives later openings, since growing the list moves the owning
    // pointers and not the windows.
    CWidgetMng* openComponent(int mem)
    {
        KXCptInfo cpt;
        EXPECT_TRUE(mng->getCpt(memPath(mem) + "/1", cpt));
        windows.push_back(std::make_unique<CWidgetMng>(mng, memPath(mem) + "/1", *cpt.record(), EDITOR_CPT));
        CWidgetMng* window = windows.back().get();
        window->setModalRunner([this](QDialog* dialog) { return answer(dialog); });
        window->setMenuRunner([this](QMenu* menu, const QPoint&) { return chooseInMenu(menu); });
        return window;
    }

    QString valueOf(int mem, const KXPRM_ID& id) { return prmTextAt(memPath(mem), id); }
    void setValue(int mem, const KXPRM_ID& id, const QString& value)
    {
        // The value is read back because a text the document clipped or reformatted would make the
        // later comparisons meaningless. A failed ASSERT leaves only this helper, and the test
        // goes on.
        setPrmTextAt(memPath(mem), id, value);
        ASSERT_EQ(valueOf(mem, id), value);
    }
    QStringList values(int mem)
    {
        // The order here must stay the one in setValues(): the tests compare whole lists by
        // position, with the equaliser frequency third and the fixed bank gain fourth.
        QStringList out;
        for (const KXPRM_ID& id : {kLevel0, kLevel1, kEqFreq, kBank0, kChain9})
            out << valueOf(mem, id);
        return out;
    }
    void setValues(int mem, const QStringList& texts)
    {
        // The list may be shorter than the five ids, which leaves the remaining parameters alone,
        // but not longer, as the index isn't checked.
        const KXPRM_ID ids[] = {kLevel0, kLevel1, kEqFreq, kBank0, kChain9};
        for (int i = 0; i < texts.size(); ++i)
            setValue(mem, ids[i], texts[i]);
    }
    // The component's preset as the document keeps it: its name and mask.
    std::pair<QString, DWORD> presetOf(int mem)
    {
        KXCptPresetInfo preset;
        preset.record()->number = 1;
        preset.record()->select = 3;
        EXPECT_TRUE(mng->getCptPreset(memPath(mem) + "/1", preset));
        return {wideToString(preset.record()->name), preset.record()->mask};
    }

    // The arguments are only laid down here; answer() uses them when the strip's button brings up
    // the dialog. An empty name makes it reject the dialog after noting the filter, which is how a
    // test looks at the offer without writing a file.
    void store(CWidgetMng* window, const QString& name, bool protect = false, LibFile::Levels levels = {1, 1, 1})
    {
        storeName = name;
        storeProtect = protect;
        storeLevels = levels;
        pressLibraryStrip(window, LibraryButton::Store);
    }
    // An empty item matches no menu entry, so the menu is listed in menuSeen and nothing is
    // recalled. An item in a submenu needs its whole path, as in \"Folder > name.ce2\".
    void recall(CWidgetMng* window, const QString& item)
    {
        menuChoice = item;
        pressLibraryStrip(window, LibraryButton::Load);
    }

    // Stands in for the user in every modal dialog of the window. The store dialog is tried first,
    // then a plain file dialog, then the message boxes; what was offered is noted before the
    // answer is chosen, so a rejected dialog can be checked too.
    int answer(QDialog* dialog)
    {
        if (auto* storeDialog = qobject_cast<KXELibStoreDlg*>(dialog)) {
            storeFilter = storeDialog->fileDialog()->nameFilters().join(";");
            // isVisibleTo() asks whether the panel would show if the dialog did. isVisible() would
            // be false here whatever the panel's state, because the runner answers without showing
            // the dialog.
            storeShownProtection = storeDialog->protectPanel->isVisibleTo(storeDialog);
            if (storeName.isEmpty())
                return QDialog::Rejected;
            storeDialog->protectCheck->setChecked(storeProtect);
            // One button per category is pressed: levels {2, 1, 0} press 2 for the first, 1 for
            // the second and 0 for the third, and a protected file then carries the mask 2/1/0.
            for (int category = 0; category < 3; ++category)
                storeDialog->levelButton(category, storeLevels[size_t(category)])->setChecked(true);
            storeDialog->fileDialog()->selectFile(storeName);
            if (!grabAs.isEmpty())
                grab(storeDialog, "store");
            // accept() is protected in QFileDialog but public in QDialog, and virtual, so the call
            // through the base class still runs the file dialog's own version.
            static_cast<QDialog*>(storeDialog->fileDialog())->accept();
            // The hook runs after the dialog is accepted and before its result goes back to the
            // editor, so it can change the document's state between the user's answer and the
            // reading of the values.
            if (afterStoreDialog)
                afterStoreDialog();
            return storeDialog->result();
        }
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
            openFilter = files->nameFilters().join(";");
            // The start folder is taken before selectFile(), which may move the dialog to the
            // folder of the chosen file.
            openStart = files->directory().absolutePath();
            if (openChoice.isEmpty())
                return QDialog::Rejected;
            files->selectFile(openChoice);
            return QDialog::Accepted;
        }
        if (auto* box = qobject_cast<MyMessageBox*>(dialog)) {
            // The overwrite question is answered yes.
            if (box->codedButton(MyButton::Yes)) {
                // A box with a Yes button counts as a question and any other as a warning, so a
                // test can check that an overwrite was asked about once and apart from that
                // nothing was complained of.
                questions << box->text();
                return MyButton::Yes;
            }
            warnings << box->text();
            // Runs while the command that raised the warning is still waiting for the box, which
            // makes it the place to undo what afterStoreDialog did.
            if (afterWarning)
                afterWarning();
            return MyButton::Ok;
        }
        // Any other dialog is turned down without a record, so an unexpected one ends the command
        // instead of blocking the test run.
        return QDialog::Rejected;
    }
    QAction* chooseInMenu(QMenu* menu)
    {
        // Cleared at each menu, so a marker text that a test puts in beforehand survives only if
        // no menu was opened.
        menuSeen.clear();
        QAction* chosen = nullptr;
        // A std::function, because the walk calls itself for submenus and a lambda can't name
        // itself otherwise.
        std::function<void(QMenu*, const QString&)> walk = [&](QMenu* m, const QString& prefix) {
            for (QAction* action : m->actions()) {
                if (action->isSeparator()) {
                    menuSeen << prefix + "-";
                    continue;
                }
                // The mark is part of the text that is compared with menuChoice, so a disabled
                // entry isn't chosen by its plain name, just as a user couldn't click it.
                const QString text = prefix + action->text() + (action->isEnabled() ? "" : " (off)");
                menuSeen << text;
                if (action->menu())
                    walk(action->menu(), prefix + action->text() + " > ");
                else if (text == menuChoice)
                    chosen = action;
            }
        };
        walk(menu, QString());
        if (!grabAs.isEmpty())
            grab(menu, "menu");
        return chosen;
    }

    // A picture of what the user sees, beside the other editor pictures.
    void grab(QWidget* widget, const char* what)
    {
        const QString folder = QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        // The widget may not have been laid out yet, so it is brought to its preferred size before
        // the picture is taken.
        widget->adjustSize();
        widget->grab().save(folder + "/library-" + grabAs + "-" + what + ".png");
    }

    // Undoes the scrambling and reads the first Component only. Should an address occur twice, the
    // later value replaces the earlier one in the map.
    static LibraryText readLibrary(const QString& path)
    {
        LibraryText out;
        QString text;
        if (!readScrambledFileText(path, text))
            return out;
        QDomDocument document;
        if (!document.setContent(text))
            return out;
        const QDomElement root = document.documentElement();
        out.mask = root.attribute("mask");
        const QDomElement component = root.firstChildElement("Component");
        out.component = component.attribute("name");
        for (QDomElement p = component.firstChildElement("Parameter"); !p.isNull();
             p = p.nextSiblingElement("Parameter"))
            out.values.insert(p.attribute("Address"), p.firstChildElement("Value").text());
        return out;
    }
    // Writes a hand-made library in the scrambled form that the editor reads. A test that wants a
    // file which isn't a library uses writeFile() with plain text instead.
    static void writeLibrary(const QString& path, const QString& xml)
    {
        ScopedBuffer scrambler;
        BYTE* bytes = nullptr;
        DWORD length = 0;
        ASSERT_TRUE(scrambler.scrambleText(xml, &bytes, &length));
        writeFile(path, QByteArray(reinterpret_cast<const char*>(bytes), int(length)));
    }
    // Gives empty bytes for a missing file as well as for an empty one, so a test has to make sure
    // that its reference bytes are not empty before it compares.
    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString userRoot;
    QString grabAs;
    QString storeName;
    bool storeProtect = false;
    LibFile::Levels storeLevels{1, 1, 1};
    QString storeFilter;
    bool storeShownProtection = false;
    std::function<void()> afterStoreDialog;
    std::function<void()> afterWarning;
    QString openChoice;
    QString openFilter;
    QString openStart;
    QString menuChoice;
    QStringList menuSeen;
    QStringList warnings;
    QStringList questions;
};

} // namespace

// Covers the round trip in two halves: what the two files hold after one protected store, then
// what each of them does to the component on recall. The values are overwritten in between, so old
// values left in place can't pass for recalled ones.
TEST_F(LibraryOnDocument, StoredLibrariesRecallEveryValueAndAProtectedOneIsStoredProtectedAgain)
{
    CWidgetMng* window = openComponent(1);
    const QStringList stored{"33", "44", "25", "50", "9"};
    setValues(1, stored);

    // Protected copy with Polarity hidden, Level viewed, Others editable.
    grabAs = "first";
    store(window, userFolder() + "eq", true, {2, 1, 0});
    grabAs.clear();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("|").toStdString();
    EXPECT_EQ(storeFilter, "Library File (*.ce2 *.cep)");
    EXPECT_TRUE(storeShownProtection);
    const LibraryText plain = readLibrary(userFolder() + "eq.ce2");
    const LibraryText locked = readLibrary(userFolder() + "eq.cep");
    // The plain file is written beside the protected one and carries no levels, although the
    // dialog's buttons stood at 2, 1 and 0.
    EXPECT_EQ(plain.mask, "0/0/0");
    EXPECT_EQ(locked.mask, "2/1/0");
    EXPECT_EQ(plain.component, "ListFixture/Fixture Channel");
    // The equaliser relative to the table's 10, the fixed bank gain without a
    // value, every other value as it is.
    EXPECT_EQ(plain.values.value("1/0/0/1/0"), "33");
    // The channel had 25 and the table shifts by 10, so 25 - 10 = 15 is stored; the recall below
    // adds the 10 again and arrives at 25.
    EXPECT_EQ(plain.values.value("3/0/0/1/0"), "15");
    EXPECT_TRUE(plain.values.contains("4/0/0/1/0"));
    EXPECT_EQ(plain.values.value("4/0/0/1/0"), "");
    EXPECT_EQ(plain.values.value("6/9/0/1/0"), "9");
    // Storing a protected copy names the preset but leaves its mask at 0. The levels reach the
    // component only when the .cep file is recalled.
    EXPECT_EQ(presetOf(1), std::make_pair(QStringLiteral("eq"), DWORD(0)));

    setValues(1, {"1", "2", "3", "4", "5"});
    grabAs = "first";
    recall(window, "eq.ce2");
    grabAs.clear();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("|").toStdString();
    EXPECT_EQ(values(1), (QStringList{"33", "44", "25", "7", "9"})) << "the bank gain takes the table's value";
    EXPECT_EQ(window->formWidget()->findChild<QWidget*>("libraryName")->property("text").toString(), "eq");

    // The protected file puts its levels on the component; its next store
    // offers only a protected file, with the same levels.
    recall(window, "eq.cep");
    EXPECT_EQ(presetOf(1), std::make_pair(QStringLiteral("eq"), LibFile::packProtectionMask({2, 1, 0})));
    // The call leaves protection off and the levels at 1/1/1, yet the file must come out protected
    // with 2/1/0: the levels already on the component win over the answers in the dialog.
    store(window, userFolder() + "again");
    EXPECT_EQ(storeFilter, "Library File (*.cep)");
    EXPECT_FALSE(storeShownProtection);
    EXPECT_FALSE(QFileInfo::exists(userFolder() + "again.ce2"));
    EXPECT_EQ(readLibrary(userFolder() + "again.cep").mask, "2/1/0");
    EXPECT_EQ(presetOf(1), std::make_pair(QStringLiteral("again"), LibFile::packProtectionMask({2, 1, 0})));
}

TEST_F(LibraryOnDocument, RecallMenuListsTheFoldersAndOpensTheFileDialog)
{
    CWidgetMng* channel = openComponent(1);
    recall(channel, QString());
    EXPECT_EQ(menuSeen, (QStringList{"Project Library (off)", "-", "Open File Dialog..."}));

    setValues(1, {"12", "13", "14", "15", "16"});
    // The ampersand is there for the menu: a single one in an action's text marks a shortcut
    // letter, so the name has to appear with it doubled, while the file keeps one.
    store(channel, userFolder() + "a&b", true, {1, 1, 0});
    recall(channel, QString());
    EXPECT_EQ(menuSeen,
              (QStringList{"a&&b.ce2", "a&&b.cep", "-", "Project Library (off)", "-", "Open File Dialog..."}));

    // Memory 2's channel may not keep protected files: none is listed, and
    // it stores only the plain one.
    CWidgetMng* output = openComponent(2);
    recall(output, QString());
    EXPECT_EQ(menuSeen, (QStringList{"a&&b.ce2", "-", "Project Library (off)", "-", "Open File Dialog..."}));
    // With no name the dialog is rejected, and only its filter is of interest.
    store(output, QString());
    EXPECT_EQ(storeFilter, "Library File (*.ce2)");

    // The file dialog starts in the user folder, then in the folder it last
    // took a file from.
    const QString elsewhere = dir.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::copy(userFolder() + "a&b.ce2", elsewhere + "/copy.ce2"));
    openChoice = elsewhere + "/copy.ce2";
    recall(output, "Open File Dialog...");
    EXPECT_EQ(openFilter, "Library File(*.ce2 *.cel)");
    // Compared as QDir because userFolder() ends in a slash and the dialog's absolute path does
    // not.
    EXPECT_EQ(QDir(openStart), QDir(userFolder()));
    // Memory 2 keeps no modification table: the values as the file holds
    // them, the fixed bank gain's empty text as 0.
    EXPECT_EQ(values(2), (QStringList{"12", "13", "4", "0", "16"}));
    QString last;
    mng->libFolderPref(last);
    // The remembered folder was set through memory 2's window but is used by the channel's dialog
    // below, so it belongs to the editor and not to one component.
    EXPECT_EQ(last, elsewhere);
    // From here on the file dialog is turned down; its filter and start folder are still noted.
    openChoice.clear();
    recall(channel, "Open File Dialog...");
    EXPECT_EQ(openFilter, "Library File(*.ce2 *.cep *.cel)");
    EXPECT_EQ(QDir(openStart), QDir(elsewhere));
}

TEST_F(LibraryOnDocument, FilesThatDoNotFitWarnAndChangeNothing)
{
    CWidgetMng* window = openComponent(1);
    setValues(1, {"21", "22", "23", "24", "25"});
    // A value of 99 for the first level, an address the channel does have. It differs from 21 to
    // 25, so if a file that should be turned away were applied, the comparison would show it.
    const QString value = QStringLiteral("<Parameter Address=\"1/0/0/1/0\"><ValueType>5</ValueType>"
                                         "<Value>99</Value></Parameter>");
    writeLibrary(userFolder() + "speaker.ce2",
                 "<KXEditorLibrary Version=\"1.0.0\" mask=\"0/0/0\"><Component name=\"ListFixture/Fixture Speaker\">"
                     + value + "</Component></KXEditorLibrary>");
    // Plain text, not scrambled, so it fails at an earlier stage than other.ce2, which can be read
    // but has a foreign root element. Only the first gets a warning.
    writeFile(userFolder() + "junk.ce2", "no library at all");
    writeLibrary(userFolder() + "late.ce2",
                 "<KXEditorLibrary><Component name=\"ListFixture/Fixture Channel\"><Parameter "
                 "Address=\"1/0/0/1/0\"><Value>99</Value><ValueType>5</ValueType></Parameter></Component>"
                 "</KXEditorLibrary>");
    writeLibrary(userFolder() + "other.ce2", "<SomethingElse/>");
    const struct {
        const char* file;
        QString warning;
    } cases[] = {
        {"speaker.ce2", " File doesn't match component. speaker.ce2 is a Fixture Speaker file."},
        {"junk.ce2", "File doesn't match component. junk.ce2 is not a library file."},
        // The value before its type is not recalled; the file is no fault.
        {"late.ce2", QString()},
        {"other.ce2", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        warnings.clear();
        recall(window, QString::fromLatin1(c.file));
        EXPECT_EQ(warnings, c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
        EXPECT_EQ(values(1), (QStringList{"21", "22", "23", "24", "25"}));
    }
}

// The designer's library counts the element and the parameter from 0: its
// first element's first parameter is the component's level 1.
TEST_F(LibraryOnDocument, ADesignersLibraryRecallsItsUnderscoredAddressesInTheProgramsNumbering)
{
    CWidgetMng* window = openComponent(1);
    setValues(1, {"1", "2", "3", "4", "5"});
    // The address reads element 0, x 1, y 0, parameter 0, index 0. Adding 1 to the element and the
    // parameter only gives 1/1/0/1/0, which is kLevel1; if x were shifted as well, the value would
    // miss it.
    writeLibrary(userFolder() + "older.cel",
                 "<ZALEditorLibrary Version=\"2.1\"><Component name=\"ListFixture/Fixture Channel\">"
                 "<Parameter Address=\"_0__1_0_0_0_\"><ValueType>5</ValueType><Value>61</Value></Parameter>"
                 "</Component></ZALEditorLibrary>");
    recall(window, "older.cel");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("|").toStdString();
    EXPECT_EQ(valueOf(1, kLevel1), "61");
    // The older format has no mask here, and the preset ends up with 0, no protection.
    EXPECT_EQ(presetOf(1), std::make_pair(QStringLiteral("older"), DWORD(0)));
}

TEST_F(LibraryOnDocument, AStoreThatCannotReadTheValuesKeepsTheOldFile)
{
    CWidgetMng* window = openComponent(1);
    setValues(1, {"31", "32", "33", "34", "35"});
    store(window, userFolder() + "keep");
    const QByteArray good = fileBytes(userFolder() + "keep.ce2");
    ASSERT_FALSE(good.isEmpty());

    // The document is busy with another change when the values are read.
    setValues(1, {"1", "2", "3", "4", "5"});
    // The update is opened only after the dialog has been accepted, so the overwrite has already
    // been agreed to when the read fails. The values were changed first: a store that got through
    // would write different bytes.
    afterStoreDialog = [this] { ASSERT_EQ(list->BeginUpdate(1), S_OK); };
    // Closing the update at the warning gives the document back before store() returns.
    afterWarning = [this] { ASSERT_EQ(list->EndUpdate(), S_OK); };
    warnings.clear();
    store(window, userFolder() + "keep");
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(warnings, (QStringList{"Library File could not be stored."}));
    // Compares the whole contents, so an emptied or half-written file is noticed as well as one
    // with new values.
    EXPECT_EQ(fileBytes(userFolder() + "keep.ce2"), good);
    afterStoreDialog = nullptr;
    afterWarning = nullptr;

    // Without a user library folder nothing is asked or written.
    setUserLibraryRoot(QString());
    window = openComponent(1);
    warnings.clear();
    // Cleared so that a filter left by the earlier stores can't be taken for a new dialog.
    storeFilter.clear();
    store(window, userFolder() + "none");
    EXPECT_EQ(warnings, (QStringList{" User Library Folder doesn't exist. ."}));
    EXPECT_TRUE(storeFilter.isEmpty()) << "no store dialog";
}

TEST_F(LibraryOnDocument, CommandsNeedTheRightAndNoEditMode)
{
    CWidgetMng* window = openComponent(1);
    // A marker that no real menu yields; chooseInMenu() would wipe it.
    menuSeen = QStringList{"untouched"};
    mng->setEditMode(true);
    recall(window, QString());
    EXPECT_EQ(menuSeen, QStringList{"untouched"});
    // Edit mode ends before the role is changed, so the second half tests the missing rights
    // alone.
    mng->setEditMode(false);
    // A role with every right but the library ones.
    giveAdminRole(kDocArea, 1);
    // 0x30000 is bits 16 and 17; the complement grants every other bit, so a refusal can come only
    // from these two.
    setRoleRights(1, ~DWORD(0x30000));
    selectArea(kDocArea);
    recall(window, QString());
    store(window, userFolder() + "x");
    EXPECT_EQ(menuSeen, QStringList{"untouched"});
    EXPECT_TRUE(storeFilter.isEmpty());
}

TEST_F(LibraryOnDocument, OfflineRecallHandsTheObjectsPresetBack)
{
    CWidgetMng* window = openComponent(1);
    setValues(1, {"41", "42", "43", "44", "45"});
    store(window, userFolder() + "offline", true, {1, 2, 0});
    ASSERT_TRUE(warnings.isEmpty());

    KXComPtr<IKXEditor> execute = editor.query<IKXEditor>();
    ASSERT_TRUE(execute);
    // Builds the path the call expects: model, memory, component name, database, then the file's
    // full path. The preset goes in with its number and comes back filled by the same record,
    // hence a fresh one for each call.
    const auto recallOffline = [&](const QString& model, const QString& file, KXCptPresetInfo& preset,
                                   quint32 number = 1) {
        preset.record()->number = number;
        DocPath path(model + "/1/Fixture Channel/ListFixture/" + file);
        return execute->Execute(&EditorGuid::LoadLibraryPreset, path.record(), LONG(kxCptPresetRecordSize),
                                preset.record());
    };
    KXCptPresetInfo preset;
    EXPECT_EQ(recallOffline("LibLists", userFolder() + "offline.cep", preset), S_OK);
    EXPECT_EQ(wideToString(preset.record()->name), "offline");
    EXPECT_EQ(preset.record()->mask, LibFile::packProtectionMask({1, 2, 0}));
    EXPECT_NE(preset.record()->preset.data, nullptr) << "the object's values come back with the preset";

    // The speaker-processor library asks with its request code: the
    // component is the memory's one of the named type.
    KXCptPresetInfo byType;
    // 10013 goes in where a component number would stand, and the real number, 1, comes back in
    // the same field.
    EXPECT_EQ(recallOffline("LibLists", userFolder() + "offline.cep", byType, 10013), S_OK);
    EXPECT_EQ(byType.record()->number, 1u);
    EXPECT_EQ(wideToString(byType.record()->name), "offline");
    EXPECT_NE(byType.record()->preset.data, nullptr);

    KXCptPresetInfo none;
    // An unknown model is answered with S_FALSE, which SUCCEEDED() would accept, so the code
    // itself has to be compared. The name stays null.
    EXPECT_EQ(recallOffline("NoSuchModel", userFolder() + "offline.cep", none), S_FALSE);
    EXPECT_EQ(none.record()->name, nullptr);
}

// The document as the library image asks it for the editor server: the
// editor of this process, which the test's document did not make itself.
class EditorServices final : public ForwardingServices {
public:
    // The server is kept as a plain pointer without a reference of its own, so the caller must
    // hold the editor for as long as this object is used.
    EditorServices(IKXClientServices* services, IKXEditor* server) : ForwardingServices(services), m_server(server) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    HRESULT Get(const GUID* key, tagKXSTR* path, int size, void* data) override
    {
        if (!key || *key != DocGuid::EditorInterface)
            return ForwardingServices::Get(key, path, size, data);
        // The reference is taken for the receiver, who releases it under COM's rules; without it
        // that release would use up a reference belonging to the test.
        m_server->AddRef();
        // Converted to IUnknown first, because the receiver gets raw bytes through an untyped
        // pointer and no conversion can happen after the copy. The data must have room for one
        // pointer.
        IUnknown* handed = m_server;
        std::memcpy(data, &handed, sizeof handed);
        return S_OK;
    }

private:
    IKXEditor* m_server;
};

TEST_F(LibraryOnDocument, TheLibraryImageTakesItsEntriesFromTheOfflineRecall)
{
    CWidgetMng* window = openComponent(1);
    setValues(1, {"41", "42", "43", "44", "45"});
    store(window, userFolder() + "entry", true, {1, 2, 0});
    ASSERT_TRUE(warnings.isEmpty());
    const QString file = userFolder() + "entry.cep";

    KXComPtr<IKXEditor> execute = editor.query<IKXEditor>();
    ASSERT_TRUE(execute);
    // The direct call gives the reference bytes; the image is expected to hold exactly these for
    // each entry.
    KXCptPresetInfo direct;
    direct.record()->number = 1;
    DocPath path("LibLists/1/Fixture Channel/ListFixture/" + file);
    ASSERT_EQ(
        execute->Execute(&EditorGuid::LoadLibraryPreset, path.record(), LONG(kxCptPresetRecordSize), direct.record()),
        S_OK);
    const QByteArray expected(reinterpret_cast<const char*>(direct.record()->preset.data),
                              qsizetype(direct.record()->preset.size));
    ASSERT_FALSE(expected.isEmpty());

    // The image names the file as one section, "\" for each "/".
    EditorServices host(services.get(), execute.get());
    // The host lives on the stack. This extra reference is kept to the end of the test, so
    // balanced AddRef and Release calls by its users leave at least one.
    host.AddRef();
    CLibraryData image;
    ASSERT_TRUE(image.connectEditor(&host));
    CLibListManager list;
    list.append(new CLibListConrol(file));
    // The same file a second time: with the shared cache both entries must still come out
    // complete, each with its own name and data.
    list.append(new CLibListConrol(file));
    LibraryEntryCache cache;
    BYTE* block = nullptr;
    DWORD length = 0;
    ASSERT_TRUE(image.makeImage("LibLists/1/Fixture Channel/ListFixture", 1, &list, cache, &block, &length));
    CLibraryData reader;
    const bool read = reader.readImage(block, length);
    // Freed before the check, so a failed read doesn't leak the block. The reader is still used
    // afterwards, so it can't depend on this memory.
    CoTaskMemFree(block);
    ASSERT_TRUE(read);
    ASSERT_EQ(reader.itemCount(), 2);
    EXPECT_EQ(reader.itemName(1), "entry");
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(reader.copyItemData(i, &block, &length));
        // EXPECT and not ASSERT, so that a difference doesn't leave the test before the copy is
        // freed. Each copyItemData() hands over a new block.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block), qsizetype(length)), expected) << i;
        CoTaskMemFree(block);
    }
}

TEST_F(LibraryOnDocument, ALibraryTheConverterWroteRecallsIntoItsComponent)
{
    // Two numeric parameters of the speaker processor's first way, each to be
    // moved to the end of its range that it is not at.
    KXElmExData elements;
    ASSERT_TRUE(mng->getElmExList(memPath(3) + "/1", elements.list()));
    QVector<tagKXPRM> chosen;
    QStringList targets;
    for (ULONG e = 0; e < elements.count() && chosen.size() < 2; ++e) {
        const tagKXELM_EX& element = elements.items()[e];
        for (int y = 0; element.lists && y < element.elm.cols && chosen.size() < 2; ++y) {
            // Cells of one y lie elm.rows apart, so this takes the first cell of each y: with 4
            // rows, the indexes 0, 4, 8 and so on.
            const tagKXPRMS& cell = element.lists[element.elm.rows * y];
            for (ULONG k = 0; cell.items && k < cell.count && chosen.size() < 2; ++k) {
                const tagKXPRM& prm = cell.items[k];
                const KXPRM_VAL& value = prm.vals[kxPrmValueSlot];
                // Text and floating-point values are left out since the raw fields are compared
                // below, and a range with equal ends offers no other value to move to.
                if (value.type == KXPrmType::Text || value.type == KXPrmType::Float || value.type == KXPrmType::Double
                    || prm.vals[kxPrmMinSlot].value.raw == prm.vals[kxPrmMaxSlot].value.raw)
                    continue;
                // The target differs from the present value in either case: in a range of 0 to
                // 100, a value of 40 goes to 100 and a value of 100 goes to 0. A recall that does
                // nothing is therefore caught.
                KXPRM_VAL target = value.value.raw == prm.vals[kxPrmMaxSlot].value.raw ? prm.vals[kxPrmMinSlot]
                                                                                       : prm.vals[kxPrmMaxSlot];
                // The limits may be kept with another type than the value, and the text must be
                // written in the value's own.
                target.type = value.type;
                chosen.append(prm);
                targets << prmValToString(target);
            }
        }
    }
    ASSERT_EQ(chosen.size(), 2);
    // The designer counts elements and parameters from 0, the components
    // from 1.
    QString parameters;
    for (int i = 0; i < chosen.size(); ++i) {
        const KXPRM_ID& id = chosen[i].id;
        // Element and parameter go down by 1 while x, y and index stay: element 2, x 0, y 0,
        // parameter 2, index 0 becomes 1_0_0_1_0. This spelling has no outer underscores, unlike
        // the address in the older.cel test.
        parameters += QStringLiteral("<Parameter Address=\"%1_%2_%3_%4_%5\"><ValueType>%6</ValueType>"
                                     "<Value>%7</Value></Parameter>")
                          .arg(id.elm - 1)
                          .arg(id.x)
                          .arg(id.y)
                          .arg(id.prm - 1)
                          .arg(id.index)
                          .arg(chosen[i].vals[kxPrmValueSlot].type)
                          .arg(targets[i]);
    }
    const QString source = dir.filePath("designer/Speaker.cel");
    writeLibrary(source, QStringLiteral("<ZALEditorLibrary Version=\"2.1\"><Component name=\"SpkProc/%1\">%2"
                                        "</Component></ZALEditorLibrary>")
                             .arg(kSpeaker, parameters));
    // The folder the recall menu lists for this component, so the converted file can be picked
    // there without the file dialog.
    const QString folder = userRoot + "/Library/SpkProc/" + kSpeaker;
    ASSERT_TRUE(QDir().mkpath(folder));
    ConvertInto convert(folder);
    convert.convertFiles({source}, QString());
    // Exactly one file, with the designer's .cel ending changed to .ce2.
    ASSERT_EQ(convert.writtenFiles(), QStringList{"Speaker.ce2"}) << convert.warnings.join("|").toStdString();

    CWidgetMng* window = openComponent(3);
    recall(window, "Speaker.ce2");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("|").toStdString();
    for (int i = 0; i < chosen.size(); ++i) {
        KXPRM_VAL expected{};
        expected.type = chosen[i].vals[kxPrmValueSlot].type;
        ASSERT_TRUE(stringToPrmVal(targets[i], &expected));
        // The target goes through the value type and back to text, so both sides are written in
        // the same format.
        EXPECT_EQ(valueOf(3, chosen[i].id), CustomRangeControl::prmValToStr(expected)) << i;
    }
    EXPECT_EQ(presetOf(3).first, "Speaker");
}

// The speaker processor's shipped form: what an operator sets there (delay,
// crossover, an equaliser band, the equaliser switch) is stored through the
// form's library strip, and a recall after a change puts it back.
TEST_F(LibraryOnDocument, TheSpeakerProcessorsShippedFormStoresAndRecallsItsSettings)
{
    const QString form = CKXEditorMngCore::formsFolder() + "SpkProc/" + kSpeaker + ".ui";
    // QFile::copy() doesn't replace an existing file, and SetUp() has already put the small form
    // at this path.
    QFile::remove(form);
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(TARNEL_SHIPPED_APPDIR) + "/UI/SpkProc/" + kSpeaker + ".ui", form));
    CWidgetMng* window = openComponent(3);
    // The small form has no such widget, so finding it proves that the replacement was in time for
    // this window.
    ASSERT_NE(window->formWidget()->findChild<QWidget*>("peqGraph0"), nullptr) << "the shipped form is open";
    const QString folder = userRoot + "/Library/SpkProc/" + kSpeaker + "/";
    ASSERT_TRUE(QDir().mkpath(folder));

    // Delay, Band, PEQ and Out are elements 2, 3, 5 and 7; the second
    // equaliser band is y 1.
    const struct {
        KXPRM_ID id;
        const char* stored;
        const char* changed;
    } cases[] = {
        {ListFixture::prmId(1, 2, 0, 0, 2), "1500", "20"},  // delay time
        {ListFixture::prmId(1, 3, 0, 0, 4), "120", "40"},   // high-pass frequency
        {ListFixture::prmId(1, 5, 0, 1, 1), "40", "80"},    // band 2 Q
        {ListFixture::prmId(1, 5, 0, 1, 2), "1000", "200"}, // band 2 frequency
        {ListFixture::prmId(1, 5, 0, 1, 3), "-600", "300"}, // band 2 gain
        {ListFixture::prmId(1, 7, 0, 0, 3), "0", "1"},      // equaliser on
    };
    QStringList stored;
    for (const auto& c : cases) {
        setPrmTextAt(memPath(3), c.id, c.stored);
        // Keeps the text as the document gives it back, which may be written differently from the
        // text that was set.
        stored << valueOf(3, c.id);
    }
    store(window, folder + "speaker");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("|").toStdString();
    ASSERT_TRUE(QFileInfo::exists(folder + "speaker.ce2"));

    for (const auto& c : cases)
        setPrmTextAt(memPath(3), c.id, c.changed);
    // Makes sure that each change took effect; otherwise the last comparison could succeed without
    // any recall.
    for (int i = 0; i < int(std::size(cases)); ++i)
        ASSERT_NE(valueOf(3, cases[i].id), stored[i]) << i;
    recall(window, "speaker.ce2");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("|").toStdString();
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(valueOf(3, cases[i].id), stored[i]) << i;
    EXPECT_EQ(presetOf(3).first, "speaker");
}
