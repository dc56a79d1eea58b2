// The property dialogs on the shipped document through the real editor
// manager: the manager's entries, visibility, trimming and captions as the
// open requests and current-state changes of the document drive them, and
// the dialog base's load, writes, commits, fall-backs, notifications and
// access modes on the fixture model's parameters. Timers are fired by hand.

#include "../window/WindowDocFixture.h"

#include "TestPropDlg.h"

#include "ManualDialogTimer.h"
#include "PropertyMng.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// With the fixture's kFormDev1 and kFormDev2 these devices make five amplifiers, one more than the
// four dialogs the manager keeps, so opening all of them forces one out.
const QString kDev3 = QStringLiteral("{D0000000-0000-4000-8000-000000000003}");
const QString kDev4 = QStringLiteral("{D0000000-0000-4000-8000-000000000004}");
const QString kDev5 = QStringLiteral("{D0000000-0000-4000-8000-000000000005}");
// Channel A's attenuation and the position the role test guards.
constexpr KXPRM_ID kKoblPos{1, 2, 0, 0, 2, 0, 0};
// The parameter behind the dialog's combo box, used where a pick is left unconfirmed.
constexpr KXPRM_ID kInputSelect{1, 8, 0, 0, 1, 0, 0};

// Every dialog here is a TestPropDlg whose timers run only when a test fires them. A test opens
// dialogs with open(), changes the document with write(), select() or a notification, and then
// looks at the manager's entries and the dialog's controls.
class PropDlgOnDocument : public WindowDocFixture {
protected:
    void SetUp() override
    {
        // DocServerFixture is named directly, so a SetUp of WindowDocFixture would not run;
        // prepare() and startDocument() are therefore called here, before any device can be
        // inserted.
        DocServerFixture::SetUp();
        prepare();
        startDocument();
        for (const QString& device : {kFormDev1, kFormDev2, kDev3, kDev4, kDev5})
            ASSERT_EQ(insertDevice(device), S_OK);
        pm = mng->propertyManager();
        ASSERT_NE(pm, nullptr);
        // Each reading is one higher than the last, from 1001 on. No two dialogs can thus be
        // hidden at the same time, and which one was hidden longest does not depend on how fast
        // the test runs.
        pm->setClock([this] { return ++seconds; });
        KXAmpInfo amp;
        // The maker is registered under a model name, so the name is read from the first
        // amplifier's record. The other devices must carry the same name, because dialogOf() casts
        // their dialogs to TestPropDlg without a check.
        ASSERT_TRUE(mng->getAmp(ampOf(kFormDev1), amp.record()));
        model = wideToString(amp.record()->desc);
        CPropertyMng::setDialogMaker(model, [this](CPropertyMng* manager, const QString& path, bool deferLoad) {
            auto* dialog = new TestPropDlg(manager, path, deferLoad);
            dialog->setTimerFactory([this](QObject* owner) {
                auto* timer = new ManualTimer(owner);
                // The list only watches the timers: a QPointer turns null when its timer is
                // deleted, so an element must be checked before use.
                timers.push_back(timer);
                return timer;
            });
            return dialog;
        });
    }
    void TearDown() override
    {
        // The maker is held per class, not per manager, and captures this fixture. It is replaced
        // by an empty one before the base tears down, or it would keep a pointer to a fixture that
        // is gone.
        CPropertyMng::setDialogMaker(model, {});
        WindowDocFixture::TearDown();
    }

    // The "AmpProp" request for the amplifier as the tree sends it, and the
    // events it posts.
    TestPropDlg* open(const QString& device, int page = 0)
    {
        mng->openEditor(QStringLiteral("AmpProp"), ampOf(device), 0, page);
        // A load that the request defers runs from the event loop, so the posted events are
        // delivered before the dialog is looked up.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        return dialogOf(device);
    }
    TestPropDlg* dialogOf(const QString& device) const
    {
        const auto found = pm->entries().constFind(ampOf(device));
        // Null has two causes: the amplifier has no entry, or its entry is still there but the
        // dialog was trimmed. Tests that need to tell them apart ask entries() as well.
        return found == pm->entries().constEnd() ? nullptr : static_cast<TestPropDlg*>(found->dialog);
    }
    int dialogCount() const
    {
        // Entries outlive trimmed dialogs, so the size of entries() would count too many; only
        // those still holding a dialog are added up.
        int n = 0;
        for (const PropDlgEntry& entry : pm->entries())
            n += entry.dialog ? 1 : 0;
        return n;
    }
    QStringList visible() const
    {
        QStringList shown;
        for (auto it = pm->entries().cbegin(); it != pm->entries().cend(); ++it) {
            // isHidden() reads the dialog's own hidden flag. The keys come out in the container's
            // order, not in the order of opening.
            if (it->dialog && !it->dialog->isHidden())
                shown << it.key();
        }
        return shown;
    }
    // The current-state change that selects a device, or its amplifier.
    void select(const QString& device, bool amp)
    {
        tagKXCUR cur{};
        // Bit 0x4 is what makes this an amplifier's selection. The amplifier GUID is null in both
        // forms, so without the bit the two records would be the same.
        cur.flags = amp ? 0x2 | 0x4 : 0x2;
        stringToGuid(device, cur.dev.id);
        stringToGuid(QString::fromLatin1(kxNullGuidText), cur.amp.id);
        ASSERT_EQ(mng->notify(&DocGuid::CurrentState, DocPath(QString()).record(), int(kxCurRecordSize), &cur), S_OK);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    }
    void write(const QString& device, const KXPRM_ID& id, int value, DWORD select = 0x10, DWORD access = 0)
    {
        // A read, change and write back: the whole record is fetched with 0x1FF, the new value
        // takes the type the document already holds, and select is then narrowed to what shall be
        // stored. 0x10 stands for the value and 0x100 for the access word, so with 0x100 alone the
        // value argument has no effect.
        KXPrmInfo record;
        record.record()->id = id;
        record.record()->select = 0x1FF;
        ASSERT_TRUE(mng->getPrm(ampOf(device) + "/1", record.record()));
        record.record()->vals[kxPrmValueSlot] =
            CPropDlg::intToPrmVal(int(record.record()->vals[kxPrmValueSlot].type), value);
        record.record()->select = select;
        record.record()->flags = access;
        mng->setPrm(ampOf(device) + "/1", record.record(), true);
    }
    int read(const QString& device, const KXPRM_ID& id, DWORD* access = nullptr)
    {
        KXPrmInfo record;
        record.record()->id = id;
        record.record()->select = 0x1FF;
        // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void.
        EXPECT_TRUE(mng->getPrm(ampOf(device) + "/1", record.record()));
        if (access)
            *access = record.record()->flags;
        return CPropDlg::prmValToInt(record.record()->vals[kxPrmValueSlot]);
    }
    // The cast holds because the factory set in SetUp makes nothing but ManualTimer objects.
    static ManualTimer* timer(DialogTimer* timer) { return static_cast<ManualTimer*>(timer); }
    void grab(QWidget* dialog, const char* name)
    {
        dialog->resize(dialog->sizeHint());
        const QString folder = QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR);
        // mkpath also succeeds when the folder exists, so several tests can save pictures into it.
        QDir().mkpath(folder);
        EXPECT_TRUE(dialog->grab().save(folder + "/" + name + ".png"));
    }

    CPropertyMng* pm = nullptr;
    QString model;
    quint32 seconds = 1000;
    std::vector<QPointer<ManualTimer>> timers;
};

// A list of one parameter record, for notifications the test sends itself.
struct OneRecord {
    // The list points at the record inside the same object. A copy's list would still point at the
    // first object's record, so the object is passed on by address and has to live until notify()
    // returns. The value always travels as Int16.
    explicit OneRecord(const KXPRM_ID& id, int value, DWORD select = 0x10, DWORD access = 0)
    {
        record.id = id;
        record.vals[kxPrmValueSlot] = CPropDlg::intToPrmVal(KXPrmType::Int16, value);
        record.select = select;
        record.flags = access;
        list.count = 1;
        list.items = &record;
    }
    tagKXPRM record{};
    tagKXPRMS list{};
};

} // namespace

// Opening A, B, C, D and E leaves B to E alive; opening A again drops B and leaves C, D, E and A.
// The page and the entry of a trimmed dialog have to survive its deletion.
TEST_F(PropDlgOnDocument, FourDialogsLiveAndTheOneHiddenLongestGoes)
{
    TestPropDlg* a = open(kFormDev1);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isReady()) << "a first opening loads at once";
    EXPECT_EQ(a->refreshes, 1);
    // A page other than the first, so that the reopening below can tell a remembered page from a
    // default one.
    a->setCurrentPage(2);
    for (const QString& device : {kFormDev2, kDev3, kDev4})
        ASSERT_NE(open(device), nullptr);
    EXPECT_EQ(visible(), QStringList{ampOf(kDev4)}) << "one visible dialog";
    EXPECT_EQ(dialogCount(), 4);
    ASSERT_NE(open(kDev5), nullptr);
    EXPECT_EQ(dialogCount(), 4);
    EXPECT_EQ(dialogOf(kFormDev1), nullptr) << "A was hidden longest ago";
    EXPECT_TRUE(pm->entries().contains(ampOf(kFormDev1)));

    // Page -1 asks for the page kept in the entry, where open()'s default of 0 would ask for the
    // first page.
    TestPropDlg* again = open(kFormDev1, -1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(dialogCount(), 4);
    EXPECT_EQ(dialogOf(kFormDev2), nullptr) << "B went next";
    EXPECT_EQ(again->currentPage(), 2) << "the page A showed when it was hidden";
    EXPECT_TRUE(again->isReady()) << "the deferred load ran from the event loop";
    // The count starts afresh because this is a new dialog object, not the one opened first.
    EXPECT_EQ(again->refreshes, 1);
    EXPECT_EQ(visible(), QStringList{ampOf(kFormDev1)});
    EXPECT_TRUE(again->windowTitle().startsWith(model + " Device Properties - 0(00h):Rack"))
        << qPrintable(again->windowTitle());
    grab(again, "PropertyDialogKeptPage");
    again->setCurrentPage(0);
    grab(again, "PropertyDialogControls");

    // The amplifier goes: its dialog and entry with it.
    ASSERT_EQ(mng->notify(&DocGuid::AmpRemoved, DocPath(ampOf(kFormDev1)).record(), 0, nullptr), S_OK);
    // Removal goes further than trimming, which left the entry in place. Of the four live dialogs
    // three remain.
    EXPECT_FALSE(pm->entries().contains(ampOf(kFormDev1)));
    EXPECT_EQ(dialogCount(), 3);
}

TEST_F(PropDlgOnDocument, TheCurrentAmplifierBringsItsDialogBack)
{
    TestPropDlg* a = open(kFormDev1);
    TestPropDlg* b = open(kFormDev2);
    ASSERT_TRUE(a && b);
    a->move(40, 60);
    EXPECT_EQ(visible(), QStringList{ampOf(kFormDev2)});
    select(kFormDev1, true);
    EXPECT_EQ(visible(), QStringList{ampOf(kFormDev1)}) << "hidden by the switch, shown again";
    // One refresh came from the opening and one from being shown again, so changes made while the
    // dialog was hidden are picked up.
    EXPECT_EQ(a->refreshes, 2);

    a->close();
    // B is hidden at this moment and was never moved itself: closing A hands its position on.
    EXPECT_EQ(b->pos(), a->pos()) << "the next dialog comes up where the last one was";
    select(kFormDev2, true);
    EXPECT_EQ(visible(), QStringList{ampOf(kFormDev2)});
    // The manager has to tell a dialog it hid itself from one the user closed. The same selection
    // brought A back above, but does nothing after close().
    select(kFormDev1, true);
    EXPECT_TRUE(visible().isEmpty()) << "closed by the user: only a request opens it again";

    // B is brought up first so that the next selection has a visible dialog to hide.
    select(kFormDev2, true);
    // The fixture's amplifiers have the null GUID: a device alone is another
    // device's selection here.
    select(kDev3, false);
    EXPECT_TRUE(visible().isEmpty()) << "a device alone hides every dialog";
}

TEST_F(PropDlgOnDocument, CaptionsNameDeviceAndAmplifier)
{
    // Numbers appear in decimal and as two hexadecimal digits, so 26 gives 26(1Ah). The
    // amplifier's number is shown one lower than stored: 16 becomes 15(0Fh). A stored 0 leaves the
    // amplifier part out, and its label with it.
    const struct {
        WORD id;
        const char* device;
        WORD amp;
        const char* label;
        const char* caption;
    } cases[] = {
        {26, "Rack A", 2, "Left", "26(1Ah):Rack A - 1(01h):Left"},
        {255, "Stage", 16, "Sub", "255(FFh):Stage - 15(0Fh):Sub"},
        {3, "FOH", 0, "Main", "3(03h):FOH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        KXDevInfo device;
        device.record()->no = c.id;
        device.setLabel(QString::fromLatin1(c.device));
        KXAmpInfo amp;
        amp.record()->no = c.amp;
        amp.setName(QString::fromLatin1(c.label));
        EXPECT_EQ(CPropertyMng::captionText(*device.record(), *amp.record()), QString::fromLatin1(c.caption));
    }

    // A renamed device rebuilds the captions of its amplifiers' dialogs
    // from the event loop.
    TestPropDlg* a = open(kFormDev1);
    ASSERT_NE(a, nullptr);
    KXDevInfo device;
    // The record is read first, so that the write changes the label and leaves the other fields as
    // they were.
    ASSERT_TRUE(mng->getDev(kFormDev1, device.record()));
    device.setLabel(QStringLiteral("Balcony"));
    ASSERT_EQ(setInWrite(DocGuid::Device, kFormDev1, device.record()), S_OK);
    QCoreApplication::sendPostedEvents();
    // The device's label ends the title, as this caption has no amplifier part.
    EXPECT_TRUE(a->windowTitle().endsWith(QStringLiteral("(00h):Balcony"))) << qPrintable(a->windowTitle());
}

TEST_F(PropDlgOnDocument, ChangesAreWrittenAtOnceAndCommittedOnce)
{
    TestPropDlg* dlg = open(kFormDev1);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->spin->minimum(), -99);
    EXPECT_EQ(dlg->spin->maximum(), 0);
    EXPECT_EQ(dlg->slider->minimum(), -99);
    EXPECT_EQ(dlg->slider->pageStep(), 9);
    EXPECT_EQ(dlg->spin->suffix(), QStringLiteral("dB"));
    EXPECT_EQ(dlg->spin->value(), read(kFormDev1, kGain));

    int writes = 0;
    sink1.onNotify = [&writes](const Note& note) {
        // Only announcements for item 1 count; other events and other paths would spoil the exact
        // numbers below.
        if (note.event == guidToString(DocGuid::ParametersChanged) && note.path.endsWith(QStringLiteral("/1")))
            ++writes;
    };
    // The loop runs from -90 to -81, ten different values, and a slider signals only a changed
    // value.
    for (int v = -90; v < -80; ++v)
        dlg->slider->setValue(v);
    EXPECT_EQ(writes, 10) << "ten ordinary writes";
    // The test never touches the spin box: its value arrives through the document's announcement
    // of the slider's write.
    EXPECT_EQ(dlg->spin->value(), -81) << "the spin box of the same parameter follows the document";
    EXPECT_EQ(gainOf(kFormDev1), QStringLiteral("-81"));
    ManualTimer* commit = timer(dlg->commitTimer());
    ManualTimer* refresh = timer(dlg->refreshTimer());
    EXPECT_TRUE(commit->active);
    EXPECT_EQ(commit->interval, 150);
    // Each write starts the timer anew, so ten quick changes lead to a single commit after the
    // last of them.
    EXPECT_EQ(commit->starts, 10);
    EXPECT_EQ(refresh->interval, 300);
    commit->fire();
    EXPECT_EQ(writes, 11) << "one final write";
    EXPECT_FALSE(commit->active);
    // The timer is no longer active, but a fire by hand still runs its handler. This shows that
    // the handler itself finds no pending change.
    commit->fire();
    EXPECT_EQ(writes, 11) << "nothing left to commit";

    // While the document rewrites the item in bulk its changes reach no
    // property dialog: an unconfirmed pick falls back to the value last read
    // when the refresh timer fires.
    const int input = read(kFormDev1, kInputSelect);
    const QString item = (ampOf(kFormDev1) + "/1").toLower();
    ASSERT_EQ(mng->notify(&DocGuid::LockWorkBegins, DocPath(item).record(), 0, nullptr), S_OK);
    dlg->combo->setCurrentIndex(input + 1);
    // setCurrentIndex() does not emit activated(), the signal of a user's pick, so the test emits
    // it.
    emit dlg->combo->activated(input + 1);
    EXPECT_EQ(read(kFormDev1, kInputSelect), input + 1);
    EXPECT_EQ(dlg->combo->currentIndex(), input + 1);
    // The document already holds input + 1, but its announcement was held back. The last value the
    // dialog read is still input, and the combo box returns to that.
    refresh->fire();
    EXPECT_EQ(dlg->combo->currentIndex(), input);
    ASSERT_EQ(mng->notify(&DocGuid::LockWorkEnds, DocPath(item).record(), 0, nullptr), S_OK);

    EXPECT_FALSE(dlg->isOnline());
    setAmpState(kFormDev1, 3);
    EXPECT_TRUE(dlg->isOnline());
}

TEST_F(PropDlgOnDocument, AccessModesAndNotificationPaths)
{
    // 0x100 selects the access word alone, so the 0 given as value is not stored. Access 2 means
    // hidden, 1 read-only and 0 editable.
    write(kFormDev1, kKoblPos, 0, 0x100, 2);
    DWORD access = 0;
    read(kFormDev1, kKoblPos, &access);
    ASSERT_EQ(access, 2u) << "the document keeps the access word";
    TestPropDlg* dlg = open(kFormDev1);
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->guarded->isHidden());
    // The returned 2 is the refusal; the role test gets the same code for a parameter hidden by
    // its role.
    EXPECT_EQ(dlg->onControlChanged(dlg->guarded, 5), 2) << "a hidden parameter takes no write";
    // The document announces no store-only write: the access changes come
    // as the announcements of a device would.
    const auto announce = [this](const KXPRM_ID& id, DWORD access) {
        OneRecord one(id, 0, 0x10, access);
        ASSERT_EQ(mng->notify(&DocGuid::ParametersChanged, DocPath(ampOf(kFormDev1) + "/1").record(),
                              int(kxPrmRecordSize), &one.list),
                  S_OK);
    };
    announce(kKoblPos, 1);
    EXPECT_FALSE(dlg->guarded->isEnabled());
    announce(kKoblPos, 0);
    EXPECT_TRUE(dlg->guarded->isEnabled());
    EXPECT_TRUE(dlg->guarded->isHidden()) << "nothing shows a hidden control again";

    // A control inside a checkable group box keeps the box's say.
    dlg->groupBox->setBoundValue(1);
    // The box has to be checked first, or the control would be disabled by the box and the next
    // check would prove nothing.
    ASSERT_TRUE(dlg->inBox->isEnabled());
    const KXPRM_ID attC{1, 5, 2, 0, 1, 0, 0};
    announce(attC, 1);
    // Access 1 disabled the guarded control above; here the same word leaves the control enabled.
    EXPECT_TRUE(dlg->inBox->isEnabled());

    // Item 1 and item 2 hold the same component: the path's third part
    // picks the bindings.
    const int shown1 = dlg->spin->value();
    const int shown2 = dlg->outSpin->value();
    ASSERT_EQ(dlg->outSpin->minimum(), -99) << "memory 2's parameter was read";
    // An amplifier's path has two parts and the item adds the third. The rows build on each other:
    // the -42 that item 2 receives is still expected in the last row. Each row sends its own
    // value, so a wrongly accepted path shows up at once.
    const struct {
        const char* what;
        QString path;
        int sent;
        int item1;
        int item2;
    } paths[] = {
        {"two parts", ampOf(kFormDev1), -40, shown1, shown2},
        {"four parts", ampOf(kFormDev1) + "/1/1", -41, shown1, shown2},
        {"another amplifier", ampOf(kFormDev2) + "/1", -44, shown1, shown2},
        {"item 2", ampOf(kFormDev1) + "/2", -42, shown1, -42},
        {"item 1", ampOf(kFormDev1) + "/1", -43, -43, -42},
    };
    for (const auto& c : paths) {
        SCOPED_TRACE(c.what);
        OneRecord one(kGain, c.sent);
        ASSERT_EQ(mng->notify(&DocGuid::ParametersChanged, DocPath(c.path).record(), int(kxPrmRecordSize), &one.list),
                  S_OK);
        EXPECT_EQ(dlg->spin->value(), c.item1);
        EXPECT_EQ(dlg->outSpin->value(), c.item2);
    }
}

TEST_F(PropDlgOnDocument, TheRoleDecidesWhatTheDialogShowsAndWrites)
{
    addArea(kDocArea);
    // Role value 2 becomes the dialog's access level and picks the two-bit field at bit 4 of the
    // access word: 0x20 shifted right by 4 gives 2, hidden.
    giveAdminRole(kDocArea, 2);
    setAdminPassword(QStringLiteral("secret"));
    selectArea(kDocArea);
    // Field 0 says editable, the field of role value 2 (bits 4 and 5) hidden.
    write(kFormDev1, kKoblPos, 3, 0x110, 0x20);
    TestPropDlg* dlg = open(kFormDev1);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->accessLevel(), 2);
    EXPECT_TRUE(dlg->guarded->isHidden());
    EXPECT_FALSE(dlg->spin->isHidden());
    EXPECT_EQ(dlg->onControlChanged(dlg->guarded, 7), 2);
    // The manager refuses the write even when a family dialog skips the check.
    KXPrmInfo change;
    change.record()->id = kKoblPos;
    change.record()->select = 0x1FF;
    // The full record is read so that the change carries the stored type; select is then cut down
    // to the value.
    ASSERT_TRUE(mng->getPrm(ampOf(kFormDev1) + "/1", change.record()));
    change.record()->vals[kxPrmValueSlot] = CPropDlg::intToPrmVal(int(change.record()->vals[kxPrmValueSlot].type), 7);
    change.record()->select = 0x10;
    dlg->setPrmChecked(ampOf(kFormDev1) + "/1", *change.record(), false);
    // The 3 written before the dialog opened is still there, so the 7 was dropped on its way to
    // the document.
    EXPECT_EQ(read(kFormDev1, kKoblPos), 3);

    // Without access management the dialogs read field 0.
    setAdminPassword(QString());
    // The selection makes the dialog take up the new level. Field 0 of 0x20 is 0, editable, so the
    // record refused above now goes through.
    select(kFormDev1, true);
    EXPECT_EQ(dlg->accessLevel(), 0);
    dlg->setPrmChecked(ampOf(kFormDev1) + "/1", *change.record(), true);
    EXPECT_EQ(read(kFormDev1, kKoblPos), 7);
}
