// The dialog on offline devices of the document: the picker, the card and its
// channel pairs, the source with its rate, the user's choices, the
// notifications it takes and the rights it needs.

#include "WordClockTestSupport.h"

#include "GuidPath.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLCDNumber>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <cstring>

namespace {

// The device setup memory's word clock source and another of its parameters.
constexpr KXPRM_ID kSourceId{1, 7, 0, 0, 1, 0, 0};
constexpr KXPRM_ID kAutoScanId{1, 7, 0, 0, 2, 0, 0};

class WordClockDialog : public WordClockFixture {
protected:
    void SetUp() override
    {
        WordClockFixture::SetUp();
        startDocument();
    }

    // A device with the named card in its slot and the source stored.
    void addCardDevice(const QString& id, WORD number, WORD source, const QString& card = QStringLiteral("Others"))
    {
        addDevice(id, WordClockModels::slot, number);
        insertCard(id, cardNames().value(card), card == "Others" ? QStringLiteral("NZ_Others") : card);
        setSource(id, source);
    }
    static QMap<QString, QString> cardNames()
    {
        return {{"Others", "VORNU Card  Others"}, {"DigIO", "Dig-IO"}, {"NZ24_RB18", "VORNU Card  NZ24-RB18"}};
    }
    // Shows the picker's entry n as a user's choice does.
    void choose(int n)
    {
        dialog->comboBoxAmp->setCurrentIndex(n);
        emit dialog->comboBoxAmp->textActivated(dialog->comboBoxAmp->currentText());
        deliver();
    }
    // Chooses the kHz menu's entry n while the menu runs.
    void chooseRate(int n)
    {
        QTimer::singleShot(0, dialog.get(), [n] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            menu->setActiveAction(menu->actions().at(n));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        dialog->pushButtonKHzTooltip->click();
        deliver();
    }
    void click(int source)
    {
        dialog->sourceButton(source)->click();
        deliver();
    }
    [[nodiscard]] int parameterNotes() const
    {
        int count = 0;
        for (const Note& note : sink1.notes)
            count += note.event == text(DocGuid::ParametersChanged) ? 1 : 0;
        return count;
    }
    [[nodiscard]] int storedAutoScan(const QString& device)
    {
        KXPrmInfo record;
        record.record()->id = kAutoScanId;
        record.record()->select = 16;
        KXStrInfo path(QStringLiteral("%1/%2/17/%3").arg(device, kxNullGuidText, prmIdToString(kAutoScanId)));
        if (!getDocRecord(list.get(), &DocGuid::Parameter, path.record(), record.record()))
            return -1;
        return record.record()->vals[kxPrmValueSlot].value.u16;
    }
    // The document's parameter notification for one record of the device's
    // setup memory, the path lowered as the document sends it.
    void notifyParameter(const QString& device, const KXPRM_ID& id, WORD value)
    {
        KXPrmInfo record;
        record.record()->id = id;
        record.record()->vals[kxPrmValueSlot].type = 2;
        record.record()->vals[kxPrmValueSlot].value.u16 = value;
        tagKXPRMS changed{1, record.record()};
        KXStrInfo path(QStringLiteral("%1/%2/17").arg(device, kxNullGuidText).toLower());
        services->Notify(&DocGuid::ParametersChanged, path.record(), int(kxPrmRecordSize), &changed);
        deliver();
    }
    void notifyLockStates(const QString& device, QList<DWORD> states)
    {
        KXRecordList<DWORD> list{ULONG(states.size()), states.data()};
        KXStrInfo path(device);
        services->Notify(&DocGuid::GetWordClock, path.record(), int(sizeof(DWORD)), &list);
        deliver();
    }
    [[nodiscard]] QList<WordClockDlg::LockState> lamps() const
    {
        QList<WordClockDlg::LockState> states;
        for (int source = 0; source < WordClockDlg::sourceCount; ++source)
            states << dialog->lampState(source);
        return states;
    }
    void addUser()
    {
        KXUserInfo user;
        ASSERT_TRUE(stringToGuid(QStringLiteral("{05E40000-0000-4000-8000-000000000001}"), user.record()->id));
        user.record()->name = toWideString(QStringLiteral("Operator"));
        user.record()->password = toWideString(QStringLiteral("secret"));
        KXStrInfo path(guidToString(user.record()->id));
        ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::User, path.record(), user.record(), nullptr));
    }
    [[nodiscard]] bool onlyThePickerIsEnabled() const
    {
        return dialog->comboBoxAmp->isEnabled() && sourcesEnabled().isEmpty()
               && !dialog->pushButtonKHzTooltip->isEnabled() && !dialog->buttonGroupAutoScanMode->isEnabled();
    }
};

const QStringList kInternal{"44.1k", "48k", "88.2k", "96k"};

// A device whose slot cannot be removed, and one whose model names a path
// out of the Devices folder, are not offered, though a description with a
// removable slot waits at that path.
TEST_F(WordClockDialog, WithoutADeviceWithARemovableSlotEverythingIsDisabled)
{
    QFile::copy(appDir + "/Devices/" + WordClockModels::slot, appDir + "/x");
    addDevice(kDevice1, WordClockModels::fixedSlot, 1);
    addDevice(kDevice2, QStringLiteral("../x"), 2);
    openDialog();
    EXPECT_EQ(dialog->comboBoxAmp->count(), 1);
    EXPECT_EQ(dialog->comboBoxAmp->currentText(), "No Device");
    EXPECT_FALSE(dialog->comboBoxAmp->isEnabled());
    EXPECT_EQ(sourcesEnabled(), QStringList());
    EXPECT_EQ(sourcesOn(), QStringList());
    EXPECT_FALSE(dialog->pushButtonKHzTooltip->isEnabled());
    EXPECT_FALSE(dialog->buttonGroupAutoScanMode->isEnabled());
    grab("WordClockNoDevice");
}

TEST_F(WordClockDialog, AnEmptySlotRunsTheDeviceOnTheInternal96kHzSource)
{
    addDevice(kDevice1, WordClockModels::slot, 1);
    setSource(kDevice1, 1);
    openDialog();
    EXPECT_EQ(dialog->comboBoxAmp->currentText(), "1:Rack");
    EXPECT_EQ(dialog->txtLblSlotName1->text(), "No Card");
    EXPECT_EQ(sourcesEnabled(), kInternal);
    EXPECT_EQ(sourcesOn(), QStringList{"96k"});
    EXPECT_DOUBLE_EQ(dialog->LCDNumberFs->value(), 96.0);
    EXPECT_EQ(storedSource(kDevice1), 3);
    EXPECT_TRUE(dialog->pushButtonKHzTooltip->isEnabled());
    grab("WordClockNoCard");
}

// Nobody logged on grants the right only while the project has no access
// management: with a user in it, nobody logged on has the rights of the
// built-in administrator's role, here one without the setup right, so nothing
// may be changed and nothing is written.
TEST_F(WordClockDialog, WithAccessManagementAndNobodyLoggedOnOnlyThePickerIsEnabled)
{
    addUser();
    KXRoleInfo role;
    KXStrInfo rolePath(QStringLiteral("1"));
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Role, rolePath.record(), role.record()));
    role.record()->security = 0x4;
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Role, rolePath.record(), role.record()));
    KXStrInfo adminRole(appendPath(QLatin1String(kxNullGuidText), guidToString(currentArea())));
    KXRecordArea number{};
    number.bytes[0] = 1;
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::UserAreaRole, adminRole.record(), number.bytes));
    addDevice(kDevice1, WordClockModels::slot, 1);
    setSource(kDevice1, 1);
    openDialog();
    EXPECT_TRUE(onlyThePickerIsEnabled());
    EXPECT_EQ(storedSource(kDevice1), 1);
    click(0);
    EXPECT_EQ(storedSource(kDevice1), 1);
}

// One bit per pair: bits 0, 2, 4, ... of the card's channel mask.
TEST_F(WordClockDialog, TheCardsChannelMaskEnablesEveryPairWhoseFirstChannelItHolds)
{
    struct Case {
        const char* card;
        QStringList pairs;
    };
    const Case cases[] = {
        {"DigIO", {"CH 1/2"}},
        {"NZ24_RB18", {"CH 1/2", "CH 3/4", "CH 5/6", "CH 7/8"}},
        {"Others", {"CH 1/2", "CH 3/4", "CH 5/6", "CH 7/8", "CH 9/10", "CH 11/12", "CH 13/14", "CH 15/16"}},
    };
    const QString ids[] = {kDevice1, kDevice2, QStringLiteral("{0C000000-0000-4000-8000-000000000003}")};
    for (int n = 0; n < 3; ++n)
        addCardDevice(ids[n], WORD(n + 1), 0, QString::fromLatin1(cases[n].card));
    openDialog();
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(cases[n].card);
        choose(n);
        EXPECT_EQ(sourcesEnabled(), kInternal + cases[n].pairs);
        EXPECT_NE(dialog->txtLblSlotName1->text(), "No Card");
        EXPECT_FALSE(dialog->txtLblSlotName1->text().isEmpty());
        EXPECT_EQ(sourcesOn(), QStringList{"44.1k"});
    }
    grab("WordClockCard");
}

// A channel pair shows with the device's rate when that is a table rate; a
// rate outside the table shows nothing and leaves the LCD.
TEST_F(WordClockDialog, TheStoredSourceShowsWithItsRate)
{
    addCardDevice(kDevice1, 1, 2);
    addCardDevice(kDevice2, 2, 6);
    setRate(kDevice2, 48000);
    const QString third = QStringLiteral("{0C000000-0000-4000-8000-000000000003}");
    addCardDevice(third, 3, 6);
    setRate(third, 32000);
    openDialog();
    EXPECT_EQ(sourcesOn(), QStringList{"88.2k"});
    EXPECT_DOUBLE_EQ(dialog->LCDNumberFs->value(), 88.2);
    choose(1);
    EXPECT_EQ(sourcesOn(), QStringList{"CH 5/6"});
    EXPECT_DOUBLE_EQ(dialog->LCDNumberFs->value(), 48.0);
    grab("WordClockChannel");
    choose(2);
    EXPECT_EQ(sourcesOn(), QStringList());
    EXPECT_DOUBLE_EQ(dialog->LCDNumberFs->value(), 48.0);
}

TEST_F(WordClockDialog, ChoicesWriteTheSourceAndTheRateOfAnUnconnectedDevice)
{
    addCardDevice(kDevice1, 1, 2);
    openDialog();
    const int before = parameterNotes();
    click(2);
    EXPECT_EQ(sourcesOn(), QStringList{"88.2k"});
    EXPECT_EQ(parameterNotes(), before) << "the source that is on is not written again";

    click(1);
    EXPECT_EQ(sourcesOn(), QStringList{"48k"});
    EXPECT_EQ(storedSource(kDevice1), 1);
    EXPECT_EQ(storedRate(kDevice1), 48000u);
    EXPECT_DOUBLE_EQ(dialog->LCDNumberFs->value(), 48.0);

    click(5);
    EXPECT_EQ(sourcesOn(), QStringList{"CH 3/4"});
    EXPECT_EQ(storedSource(kDevice1), 5);
    EXPECT_EQ(storedRate(kDevice1), 48000u);

    // On a channel pair the menu tells the rate of the external clock.
    chooseRate(3);
    EXPECT_EQ(storedRate(kDevice1), 96000u);
    EXPECT_DOUBLE_EQ(dialog->LCDNumberFs->value(), 96.0);
    EXPECT_EQ(sourcesOn(), QStringList{"CH 3/4"});
    EXPECT_EQ(storedSource(kDevice1), 5);

    // On an internal source it selects that rate's source.
    click(0);
    chooseRate(2);
    EXPECT_EQ(sourcesOn(), QStringList{"88.2k"});
    EXPECT_EQ(storedSource(kDevice1), 2);
    EXPECT_EQ(storedRate(kDevice1), 88200u);

    // Return on a source that is off selects it; on the one that is on it
    // changes nothing.
    dialog->sourceButton(1)->setFocus();
    QTest::keyClick(dialog->sourceButton(1), Qt::Key_Return);
    deliver();
    EXPECT_EQ(sourcesOn(), QStringList{"48k"});
    EXPECT_EQ(storedSource(kDevice1), 1);
    QTest::keyClick(dialog->sourceButton(1), Qt::Key_Return);
    deliver();
    EXPECT_EQ(sourcesOn(), QStringList{"48k"});

    dialog->AutoScanOnButton->click();
    deliver();
    EXPECT_EQ(storedAutoScan(kDevice1), 1);
    dialog->AutoScanOffButton->click();
    deliver();
    EXPECT_EQ(storedAutoScan(kDevice1), 0);
    EXPECT_TRUE(dialog->AutoScanOffButton->isChecked());
}

TEST_F(WordClockDialog, OnlyTheShownDevicesHeldParametersAndLockStatesChangeIt)
{
    addCardDevice(kDevice1, 1, 2);
    addCardDevice(kDevice2, 2, 2);
    openDialog();
    // The document changes without the dialog hearing of it.
    sink.dialog = nullptr;
    setSource(kDevice1, 1);
    sink.dialog = dialog.get();

    notifyParameter(kDevice2, kSourceId, 1);
    EXPECT_EQ(sourcesOn(), QStringList{"88.2k"});
    notifyParameter(kDevice1, KXPRM_ID{1, 7, 0, 0, 3, 0, 0}, 1);
    EXPECT_EQ(sourcesOn(), QStringList{"88.2k"});
    notifyParameter(kDevice1, kSourceId, 1);
    EXPECT_EQ(sourcesOn(), QStringList{"48k"});

    sink.dialog = nullptr;
    KXStrInfo scanPath(QStringLiteral("%1/%2/17/%3").arg(kDevice1, kxNullGuidText, prmIdToString(kAutoScanId)));
    KXPrmInfo scan;
    scan.record()->id = kAutoScanId;
    scan.record()->select = 16;
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Parameter, scanPath.record(), scan.record()));
    scan.record()->vals[kxPrmValueSlot].value.u16 = 1;
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Parameter, scanPath.record(), scan.record()));
    sink.dialog = dialog.get();
    EXPECT_TRUE(dialog->AutoScanOffButton->isChecked());
    notifyParameter(kDevice1, kAutoScanId, 1);
    EXPECT_TRUE(dialog->AutoScanOnButton->isChecked());

    // The internal source that is on locks, the others do not; the channel
    // pairs show their status bytes.
    notifyLockStates(kDevice1, {0, 0, 0, 0, 0x00, 0x01, 0x03, 0x07, 0x07, 0x07, 0x07, 0x07, 0x01});
    using L = WordClockDlg::LockState;
    const QList<L> shown{L::NotSync, L::Lock, L::NotSync, L::NotSync, L::Unknown, L::Unlock,
                         L::NotSync, L::Lock, L::Lock,    L::Lock,    L::Lock,    L::Lock};
    EXPECT_EQ(lamps(), shown);
    grab("WordClockLamps");
    notifyLockStates(kDevice2, QList<DWORD>(12, 0x01));
    EXPECT_EQ(lamps(), shown);
    // A failed lock-state request is not reported: the lamps stay.
    KXRESULT failed{0x80000000u, 0, nullptr, DocGuid::GetWordClock};
    KXStrInfo devicePath(kDevice1);
    services->Notify(&DocGuid::RequestResult, devicePath.record(), int(kxResultRecordSize), &failed);
    deliver();
    EXPECT_EQ(lamps(), shown);
}

// The document refuses the source while the setup component is gone: the
// clicked button goes back off and no rate is stored, so that only the
// stored source shows as selected.
TEST_F(WordClockDialog, ARefusedSourceWriteLeavesOnlyTheStoredSourceOn)
{
    addCardDevice(kDevice1, 1, 2);
    setRate(kDevice1, 44100);
    openDialog();
    sink.dialog = nullptr;
    KXCptInfo setup;
    KXStrInfo setupPath(QStringLiteral("%1/%2/17/1").arg(kDevice1, kxNullGuidText));
    ASSERT_TRUE(removeDocRecord(list.get(), &DocGuid::Component, setupPath.record(), setup.record()));
    sink.dialog = dialog.get();

    click(1);
    EXPECT_EQ(sourcesOn(), QStringList{"88.2k"});
    EXPECT_EQ(storedRate(kDevice1), 44100u);
    click(6);
    EXPECT_EQ(sourcesOn(), QStringList{"88.2k"});
    EXPECT_EQ(storedRate(kDevice1), 44100u);
    EXPECT_DOUBLE_EQ(dialog->LCDNumberFs->value(), 88.2);
}

} // namespace
