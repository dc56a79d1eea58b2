// The RLQ property dialog on the shipped RLQ4 and RLQ8-D descriptions,
// opened by the "AmpProp" request (FamilyPropDlgFixture.h): its pages by
// channel count, the input sources kept alike on both input tabs while
// offline, the HPF lists by online state and output setup, and the
// sensitivity questions of the redundancy.

#include "FamilyPropDlgFixture.h"

#include "FormTexts.h"
#include "MyMessageBox.h"
#include "PropControls.h"
#include "RLQPropDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QUiLoader>

#include <memory>

namespace {

using namespace familytest;

const char* const kV30Source = "2/1/_0_7_0_0_0_";
const char* const kSensitivity = "2/1/_0_10_0_0_0_";
const char* const kOutputSetupAB = "17/1/_0_10_0_0_0_";
const char* const kHpfA = "17/1/_0_13_0_0_0_";
const char* const kRedundantMode = "17/1/_0_16_0_0_0_";

QString channelSource(int channel)
{
    return QStringLiteral("2/1/_0_11_%1_0_0_").arg(channel);
}

class RLQPropDlgs : public FamilyPropDlgs {
protected:
    CRLQPropDlg* openRlq(const QString& device) { return open<CRLQPropDlg>(device); }
    int readSource(const QString& device, int channel) { return read(device, qPrintable(channelSource(channel))); }
    static QRadioButton* radio(CBaseButtonGroup* group, int id) { return group->findChildren<QRadioButton*>().at(id); }
    // Fires the pending timers: the writes of the last clicks are final.
    void settle()
    {
        for (const QPointer<ManualTimer>& timer : timers) {
            if (timer && timer->active)
                timer->fire();
        }
        QCoreApplication::sendPostedEvents();
    }
    static QStringList changed(const CPropDlg* dialog)
    {
        QStringList names;
        for (auto it = dialog->bindings().cbegin(); it != dialog->bindings().cend(); ++it) {
            if (it->commitState != PropCommit::Committed)
                names << it.key();
        }
        return names;
    }
    // The channels a box pages through, from the first until it comes
    // round again.
    static QStringList pageTexts(CChannelGroupBox* box)
    {
        const bool enabled = box->isEnabled();
        box->setEnabled(true);
        QStringList texts{box->shift()->currentText()};
        for (int i = 0; i < 9; ++i) {
            box->shift()->rightButton()->click();
            if (box->shift()->currentText() == texts.first())
                break;
            texts << box->shift()->currentText();
        }
        box->setEnabled(enabled);
        return texts;
    }
};

// Four channels show, page and bind only A to D; eight-channel models all
// eight; every binding reads a parameter of the shipped description.
TEST_F(RLQPropDlgs, TheChannelCountShapesTheDialog)
{
    const struct {
        QString device;
        int channels;
        int bindings;
        const char* digital;
    } cases[] = {{kRlq4, 4, 71, "KOBL"}, {kRlq8D, 8, 137, "Dante"}};
    for (const auto& c : cases) {
        CRLQPropDlg* dialog = openRlq(c.device);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), "CRLQPropDlg");
        EXPECT_EQ(dialog->channelCount(), c.channels);
        EXPECT_EQ(dialog->bindings().size(), c.bindings);
        for (auto it = dialog->bindings().cbegin(); it != dialog->bindings().cend(); ++it) {
            ASSERT_NE(it->control, nullptr) << qPrintable(it.key());
            EXPECT_EQ(it->control, dialog->findChild<QWidget*>(it.key()));
            // The HPF filters are read only while online.
            if (!it.key().startsWith("m_HPF_"))
                EXPECT_GT(it->max, it->min) << qPrintable(it.key()) << ": the description's parameter";
        }
        const bool eight = c.channels == 8;
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 dialog->textLabel3, dialog->m_output_setup_e_f, dialog->textLabel4, dialog->m_output_setup_g_h,
                 dialog->textLabel13, dialog->textLabel16, dialog->m_HPF_comboBoxE, dialog->m_HPF_comboBoxH})
            EXPECT_EQ(widget->isHidden(), !eight) << qPrintable(widget->objectName());
        const QStringList pages = eight ? QStringList{"CH A", "CH B", "CH C", "CH D", "CH E", "CH F", "CH G", "CH H"}
                                        : QStringList{"CH A", "CH B", "CH C", "CH D"};
        EXPECT_EQ(pageTexts(dialog->inputChannels()), pages);
        EXPECT_EQ(pageTexts(dialog->redundantChannels()), pages);
        EXPECT_EQ(dialog->m_input_source_digital->text(), c.digital);
        EXPECT_EQ(radio(dialog->inputSource(1), 1)->text(), QString::fromLatin1(c.digital) + " B");
        EXPECT_EQ(radio(dialog->inputSource(1), 0)->text(), "Analog B");
        EXPECT_TRUE(
            dialog->windowTitle().startsWith(eight ? "RLQ8-D Device Properties - " : "RLQ4 Device Properties - "));
        grabPages(dialog, dialog->tabWidget, QStringLiteral("PropertyDialog-RLQ%1").arg(c.channels));
        dialog->hide();
    }
}

// Offline the two input tabs are kept alike; online each click writes only
// its own parameter.
TEST_F(RLQPropDlgs, InputSourcesAreLinkedOfflineOnly)
{
    write(kRlq4, kV30Source, 1);
    for (int c = 0; c < 4; ++c)
        write(kRlq4, qPrintable(channelSource(c)), 1);
    CRLQPropDlg* dialog = openRlq(kRlq4);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->m_input_source_digital->isChecked());

    dialog->m_input_source_analog->click();
    EXPECT_EQ(read(kRlq4, kV30Source), 0);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(readSource(kRlq4, c), 0) << c;
    settle();
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(radio(dialog->inputSource(c), 0)->isChecked()) << "the notifications show it";

    radio(dialog->inputSource(1), 1)->click();
    EXPECT_EQ(readSource(kRlq4, 1), 1);
    EXPECT_EQ(read(kRlq4, kV30Source), 2) << "the channels differ";
    EXPECT_EQ(readSource(kRlq4, 0), 0);
    settle();
    EXPECT_FALSE(dialog->m_input_source_analog->isChecked());
    EXPECT_FALSE(dialog->m_input_source_digital->isChecked());

    radio(dialog->inputSource(1), 0)->click();
    EXPECT_EQ(changed(dialog), QStringList{"input_source_ch_B"});
    EXPECT_EQ(readSource(kRlq4, 1), 0);
    EXPECT_EQ(read(kRlq4, kV30Source), 2) << "a common source again leaves the V3.0 source";
    settle();

    setState(kRlq4, kOnline);
    dialog->m_input_source_digital->click();
    EXPECT_EQ(changed(dialog), QStringList{"m_input_source"});
    EXPECT_EQ(read(kRlq4, kV30Source), 1);
    EXPECT_EQ(readSource(kRlq4, 0), 0);
    settle();
    radio(dialog->inputSource(2), 1)->click();
    EXPECT_EQ(changed(dialog), QStringList{"input_source_ch_C"});
    EXPECT_EQ(read(kRlq4, kV30Source), 1);
}

// A V3.0 source of 2 from the document clears both V3.0 buttons.
TEST_F(RLQPropDlgs, DifferingSourcesClearTheV30Buttons)
{
    CRLQPropDlg* dialog = openRlq(kRlq4);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->m_input_source_analog->isChecked());
    write(kRlq4, kV30Source, 2);
    EXPECT_FALSE(dialog->m_input_source_analog->isChecked());
    EXPECT_FALSE(dialog->m_input_source_digital->isChecked());
    write(kRlq4, kV30Source, 1);
    EXPECT_TRUE(dialog->m_input_source_digital->isChecked());
}

// The HPF lists are the device's while online, without "OFF" for the 100 V
// and 70 V setups; offline they say nothing and are locked.
TEST_F(RLQPropDlgs, HpfListsFollowTheStateAndTheOutputSetup)
{
    write(kRlq4, kOutputSetupAB, 1);
    write(kRlq4, "17/1/_0_10_0_0_1_", 3);
    CRLQPropDlg* dialog = openRlq(kRlq4);
    ASSERT_NE(dialog, nullptr);
    const auto items = [](QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(items(dialog->hpfCombo(c)), QStringList{"---   "}) << c;
        EXPECT_FALSE(dialog->hpfCombo(c)->isEnabled()) << c;
    }

    setState(kRlq4, kOnline);
    for (int c : {0, 1})
        EXPECT_EQ(items(dialog->hpfCombo(c)), (QStringList{"40Hz ", "80Hz "})) << c;
    EXPECT_EQ(items(dialog->hpfCombo(2)), (QStringList{"OFF  ", "40Hz ", "80Hz "})) << "C/D drives loudspeakers";
    EXPECT_TRUE(dialog->hpfCombo(0)->isEnabled());
    write(kRlq4, kHpfA, 2);
    EXPECT_EQ(dialog->hpfCombo(0)->currentText(), "80Hz ");
    dialog->hpfCombo(0)->setCurrentIndex(0);
    emit dialog->hpfCombo(0)->activated(0);
    EXPECT_EQ(read(kRlq4, kHpfA), 1) << "40 Hz, though it is the first item";

    setState(kRlq4, kOffline);
    EXPECT_EQ(items(dialog->hpfCombo(0)), QStringList{"---   "});
    EXPECT_FALSE(dialog->hpfCombo(0)->isEnabled());
}

// A filter the device holds off shows as off whenever the setup has an
// "OFF" (also the setup it does not name, "---"), and a value the list does
// not hold shows no filter rather than another one.
TEST_F(RLQPropDlgs, TheHpfShowsWhatTheDeviceHolds)
{
    const struct {
        int setup;
        int hpf;
        const char* shown;
    } cases[] = {
        {0, 0, "OFF  "}, {3, 0, "OFF  "}, {0, 2, "80Hz "}, {1, 1, "40Hz "}, {1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "setup " << c.setup << ", filter " << c.hpf);
        write(kRlq4, kOutputSetupAB, c.setup);
        write(kRlq4, kHpfA, c.hpf);
        setState(kRlq4, kOffline);
        CRLQPropDlg* dialog = openRlq(kRlq4);
        ASSERT_NE(dialog, nullptr);
        setState(kRlq4, kOnline);
        EXPECT_EQ(dialog->hpfCombo(0)->currentText(), c.shown);
    }
}

// Switching a channel's redundancy on at -3 dBFS asks for -20 dBFS: No
// keeps both, Yes writes the sensitivity. Changing a sensitivity asks too.
TEST_F(RLQPropDlgs, RedundancyAsksForTheMatchingSensitivity)
{
    write(kRlq4, kRedundantMode, 1);
    CRLQPropDlg* dialog = openRlq(kRlq4);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->redundantChannels()->isEnabled());
    EXPECT_TRUE(dialog->auto_return->isEnabled());
    const Ui::CRLQRedundancyPage& a = dialog->redundancyPage(0);
    EXPECT_TRUE(a.backupGroup_X->isEnabledTo(a.redundantGroups_X));
    EXPECT_FALSE(a.overrideGroup_X->isEnabledTo(a.redundantGroups_X));
    EXPECT_FALSE(a.redundantGroups_X->isEnabledTo(dialog));

    bool asked = false;
    answerNextBox(MyButton::No, &asked);
    a.redundant_on_X->click();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(a.redundant_on_X->isChecked());
    EXPECT_TRUE(a.redundantGroups_X->isEnabled());
    EXPECT_EQ(read(kRlq4, "17/1/_0_17_0_0_0_"), 1);
    EXPECT_EQ(read(kRlq4, kSensitivity), 0);
    EXPECT_EQ(dialog->m_input_sensitivity_comboBox_V3_1->currentIndex(), 0);

    answerNextBox(MyButton::Yes, &asked);
    dialog->redundancyPage(1).redundant_on_X->click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(read(kRlq4, kSensitivity), 1);
    EXPECT_EQ(dialog->m_input_sensitivity_comboBox_V3_1->currentIndex(), 1);

    // Already -20 dBFS: nothing to ask.
    answerNextBox(MyButton::No, &asked);
    dialog->redundancyPage(2).redundant_on_X->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(asked);

    answerNextBox(MyButton::No, &asked);
    dialog->m_input_sensitivity_comboBox->setCurrentIndex(0);
    emit dialog->m_input_sensitivity_comboBox->activated(0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(dialog->m_input_sensitivity_comboBox->currentIndex(), 1) << "set back";
    EXPECT_EQ(read(kRlq4, kSensitivity), 1);

    // A box the load checks asks nothing.
    write(kRlq4, kSensitivity, 0);
    write(kRlq4, "17/1/_0_17_3_0_0_", 1);
    answerNextBox(MyButton::No, &asked);
    setState(kRlq4, kOffline);
    QCoreApplication::processEvents();
    EXPECT_FALSE(asked);
    EXPECT_TRUE(dialog->redundancyPage(3).redundant_on_X->isChecked());
}

// The output setup texts by variant, with the Omega sign for the ohms; the
// HPF texts and their reverse.
TEST_F(RLQPropDlgs, OutputSetupAndHpfTexts)
{
    const QString ohm(QChar(0x03A9));
    const struct {
        int variant;
        int value;
        QString text;
    } cases[] = {{1, 0, "---"},       {1, 3, "140W/8" + ohm},
                 {2, 1, "250W/100V"}, {2, 6, "560W/4" + ohm},
                 {1, 7, ""},          {3, 1, ""},
                 {0, 0, ""},          {2, -1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CRLQPropDlg::outputSetupText(c.variant, c.value), c.text) << c.variant << "/" << c.value;
    EXPECT_EQ(CRLQPropDlg::choiceText(0), "OFF  ");
    EXPECT_EQ(CRLQPropDlg::choiceText(3), "");
    EXPECT_EQ(CRLQPropDlg::choiceIndex("80Hz "), 2);
    EXPECT_EQ(CRLQPropDlg::choiceIndex("80Hz"), 0);

    write(kRlq4, kOutputSetupAB, 6);
    CRLQPropDlg dialog(pm, ampPath(kRlq4).toUpper(), nullptr, nullptr, CPropertyMng::dialogWindowFlags(), false, 4, 2,
                       false);
    EXPECT_EQ(dialog.m_output_setup_a_b->text(), "560W/4" + ohm);
    EXPECT_EQ(dialog.m_output_setup_c_d->text(), "---");
}

// Every shipped RLQ model opens the dialog from the "AmpProp" request with
// the output setup texts of its variant: the model texts carry no variant
// digit, and such a model shows the first variant's table.
TEST_F(RLQPropDlgs, EveryShippedModelShowsItsOutputSetups)
{
    const QString ohm(QChar(0x03A9));
    const QStringList shipped = QDir(QString::fromUtf8(TARNEL_SHIPPED_APPDIR) + "/Devices")
                                    .entryList({"RLQ*"}, QDir::Files)
                                    .filter(QRegularExpression("^RLQ[^_]*$"));
    ASSERT_EQ(shipped, QStringList({"RLQ4", "RLQ4-D", "RLQ8", "RLQ8-D"}));
    int number = 0x40;
    for (const QString& model : shipped) {
        SCOPED_TRACE(qPrintable(model));
        const QString device = QStringLiteral("{D2000000-0000-4000-8000-0000000000%1}").arg(number++, 2, 16);
        ASSERT_EQ(addDevice(device, model), S_OK);
        write(device, kOutputSetupAB, 3);
        write(device, "17/1/_0_10_0_0_1_", 6);
        CRLQPropDlg* dialog = openRlq(device);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->m_output_setup_a_b->text(), "140W/8" + ohm);
        EXPECT_EQ(dialog->m_output_setup_c_d->text(), "280W/4" + ohm);
    }
}

// The form opens in a stock Designer and the dialog shows its texts; the
// digital input's name, the output setups and the HPF lists are computed.
TEST_F(RLQPropDlgs, TheFormsOpenInStockDesignerWithTheDialogsTexts)
{
    CRLQPropDlg* dialog = openRlq(kRlq8D);
    ASSERT_NE(dialog, nullptr);
    QStringList computed{".windowTitle", "m_input_source_digital.text"};
    for (const char* pair : {"a_b", "c_d", "e_f", "g_h"})
        computed << QStringLiteral("m_output_setup_%1.text").arg(pair);
    for (QChar c = 'A'; c <= 'H'; c = QChar(c.unicode() + 1))
        computed << QStringLiteral("m_HPF_comboBox%1").arg(c);
    EXPECT_TRUE(textsAreTheForms(*dialog, formTexts<Ui::CRLQPropDlg, QWidget>(), computed));
    for (const char* file : {"RLQPropDlg.ui", "RLQRedundancyPage.ui"}) {
        QFile form(QString::fromUtf8(TARNEL_PROPDLG_FORMS) + "/" + file);
        ASSERT_TRUE(form.open(QIODevice::ReadOnly)) << file;
        QUiLoader stock;
        stock.clearPluginPaths();
        std::unique_ptr<QWidget> loaded(stock.load(&form));
        EXPECT_TRUE(loaded) << file << qPrintable(stock.errorString());
    }
}

} // namespace
