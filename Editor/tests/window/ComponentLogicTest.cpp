// A shipped amplifier view on the document whose memory engine runs the
// components' own logic: the attenuation link moves channel B with channel A,
// the bridged amplifier mode holds channel 2 (its controls not editable, the
// user's writes refused) and brings the bridged copies' ranges into the same
// controls, and a new speaker processor shows its bands at their initial
// frequencies.

#include "ProbeControl.h"
#include "ShippedFormsFixture.h"

#include "PropDlg.h"

#include <QCoreApplication>
#include <QTest>

namespace {

// The GR8x view's address keys: 0 the amplifier component (memory 1), 2 the
// limiter component (memory 5, with the doubled elements).
constexpr WORD kOutput = 11;
constexpr WORD kAttenuationLink = 12;
constexpr WORD kMode = 1;

class ComponentLogic : public ShippedForms {
protected:
    void SetUp() override
    {
        ShippedForms::SetUp();
        amp = addAmp(QStringLiteral("GR8x"));
        ASSERT_FALSE(amp.isEmpty());
        view = openView(amp, QString(), EDITOR_AMP_DETAIL);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->formWidget(), nullptr);
        view->window()->show();
    }

    void read(int memory, const KXPRM_ID& id, KXPrmInfo& record)
    {
        record.record()->id = id;
        record.record()->select = 0x1FF;
        EXPECT_TRUE(mng->getPrm(amp + "/" + QString::number(memory), record.record()));
    }
    int valueOf(int memory, const KXPRM_ID& id)
    {
        KXPrmInfo record;
        read(memory, id, record);
        return CPropDlg::prmValToInt(record.record()->vals[kxPrmValueSlot]);
    }
    // A write as the device or another window makes it, through the document.
    void write(int memory, const KXPRM_ID& id, int value)
    {
        KXPrmInfo record;
        read(memory, id, record);
        KXPRM_VAL& v = record.record()->vals[kxPrmValueSlot];
        v = CPropDlg::intToPrmVal(int(v.type), value);
        record.record()->select = 0x10;
        mng->setPrm(amp + "/" + QString::number(memory), record.record(), true);
        QCoreApplication::sendPostedEvents();
    }
    // A control of the view's own kind set up on the address, through which
    // the test changes values as the user does.
    ProbeControl* userControl(const QString& address)
    {
        probes.push_back(std::make_unique<ProbeControl>());
        ProbeControl* probe = probes.back().get();
        probe->setNamedAddress(address);
        view->setupWidget(probe);
        QMap<QString, QString> scratch;
        view->prepareWidget(probe, scratch);
        view->readWidgetParameters(probe);
        return probe;
    }
    // In the parameter's own type, as the window described it to the control.
    static void change(ProbeControl* probe, int value)
    {
        probe->change(CPropDlg::intToPrmVal(probe->prmInfo().value(0).toInt(), value));
    }
    QWidget* control(const char* name) const { return view->formWidget()->findChild<QWidget*>(name); }
    static QString shownValue(QWidget* control) { return control->property("valueString").toStringList().value(1); }
    static QStringList range(QWidget* control) { return control->property("prmInfo").toStringList().mid(1, 2); }
    // The value of the control's last description.
    static QString describedValue(QWidget* control) { return control->property("prmInfo").toStringList().value(5); }

    QString amp;
    CWidgetMng* view = nullptr;
    std::vector<std::unique_ptr<ProbeControl>> probes;
};

KXPRM_ID grx(WORD elm, WORD x, WORD prm)
{
    return KXPRM_ID{1, elm, x, 0, prm, 0, 0};
}

TEST_F(ComponentLogic, TheAttenuationLinkMovesChannelBWithChannelAOnScreenAndInTheDocument)
{
    QWidget* faderA = control("c0_e11_p2_x0_y0");
    QWidget* faderB = control("c0_e11_p2_x1_y0");
    ASSERT_TRUE(faderA && faderB);
    ProbeControl* link = userControl("_0_12_0_0_1_");
    ProbeControl* levelA = userControl("_0_11_0_0_2_");
    ProbeControl* levelB = userControl("_0_11_1_0_2_");
    change(levelA, -100);
    change(levelB, -300);
    change(link, 1);
    ASSERT_EQ(valueOf(1, grx(kAttenuationLink, 0, 1)), 1);

    // Every step of channel A, not only the first, takes channel B along at
    // the distance the link was switched on with.
    for (int a : {-150, -200, -120}) {
        SCOPED_TRACE(a);
        change(levelA, a);
        EXPECT_EQ(valueOf(1, grx(kOutput, 0, 2)), a);
        EXPECT_EQ(valueOf(1, grx(kOutput, 1, 2)), a - 200);
        EXPECT_EQ(shownValue(faderA), QString::number(a));
        EXPECT_EQ(shownValue(faderB), QString::number(a - 200));
    }
    change(levelB, -250);
    EXPECT_EQ(valueOf(1, grx(kOutput, 0, 2)), -50) << "and channel A follows channel B";
    EXPECT_EQ(shownValue(faderA), "-50");

    change(link, 0);
    change(levelA, -400);
    EXPECT_EQ(valueOf(1, grx(kOutput, 1, 2)), -250) << "unlinked, channel B stays";
    EXPECT_TRUE(faderB->isEnabled());
}

// The amplifier's mode as the device reports it: bridged, channel 2 takes
// channel 1's level and mute and is held there; its controls show it as a
// view-only role sees it and the user's writes to it are refused, while the
// values the logic copies still reach them. Stereo again frees them.
TEST_F(ComponentLogic, BridgeModeHoldsChannelTwoAndStereoFreesIt)
{
    QWidget* faderB = control("c0_e11_p2_x1_y0");
    QWidget* muteB = control("c0_e11_p1_x1_y0");
    QWidget* faderA = control("c0_e11_p2_x0_y0");
    ASSERT_TRUE(faderA && faderB && muteB);
    ProbeControl* levelA = userControl("_0_11_0_0_2_");
    ProbeControl* levelB = userControl("_0_11_1_0_2_");
    change(levelA, -100);
    change(levelB, -300);
    ASSERT_TRUE(faderB->isEnabled() && muteB->isEnabled());

    write(1, grx(kMode, 0, 1), 1);
    for (QWidget* held : {faderB, muteB}) {
        SCOPED_TRACE(held->objectName().toStdString());
        EXPECT_FALSE(held->isEnabled());
        const QStringList info = held->property("prmInfo").toStringList();
        ASSERT_GE(info.size(), 11);
        EXPECT_EQ(info[10].toUInt() & 0x3FFu, 0x155u) << "every role's field read only";
    }
    EXPECT_TRUE(faderA->isEnabled());
    EXPECT_EQ(levelB->prmInfo().value(10).toUInt() & KXPrmLogic::Fixed, KXPrmLogic::Fixed);

    change(levelB, -600);
    EXPECT_NE(valueOf(1, grx(kOutput, 1, 2)), -600) << "the user's write to the held channel is refused";
    change(levelA, -180);
    EXPECT_EQ(valueOf(1, grx(kOutput, 1, 2)), -180) << "the mirror still moves it";
    EXPECT_EQ(shownValue(faderB), "-180");

    write(1, grx(kMode, 0, 1), 0);
    EXPECT_TRUE(faderB->isEnabled());
    EXPECT_TRUE(muteB->isEnabled());
    change(levelB, -600);
    EXPECT_EQ(valueOf(1, grx(kOutput, 1, 2)), -600);
}

// The mode as the user picks it in the view's Mode control, which names the
// limiter component's parameter: the amplifier component's logic follows it
// as it follows the mode the device reports.
TEST_F(ComponentLogic, TheModePickedInTheViewHoldsChannelTwoAndStereoFreesIt)
{
    QWidget* bridge = control("c2_e1_p1_x0_y0_v1");
    QWidget* stereo = control("c2_e1_p1_x0_y0_v0");
    QWidget* faderB = control("c0_e11_p2_x1_y0");
    QWidget* muteB = control("c0_e11_p1_x1_y0");
    QWidget* link = control("c0_e12_p1_x0_y0");
    ASSERT_TRUE(bridge && stereo && faderB && muteB && link);
    ProbeControl* levelA = userControl("_0_11_0_0_2_");
    ProbeControl* levelB = userControl("_0_11_1_0_2_");
    change(levelA, -100);
    change(levelB, -300);
    const KXPRM_ID limiterMode{1, 1, 0, 0, 1, 0, 0};

    QTest::mouseClick(bridge, Qt::LeftButton, Qt::NoModifier, bridge->rect().center());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(valueOf(5, limiterMode), 1);
    EXPECT_EQ(valueOf(1, grx(kMode, 0, 1)), 1) << "the amplifier component's own mode follows";
    for (QWidget* held : {faderB, muteB, link}) {
        SCOPED_TRACE(held->objectName().toStdString());
        EXPECT_FALSE(held->isEnabled());
    }
    EXPECT_EQ(valueOf(1, grx(kOutput, 1, 2)), -100) << "channel 2 takes channel 1's level";
    change(levelA, -180);
    EXPECT_EQ(shownValue(faderB), "-180");

    QTest::mouseClick(stereo, Qt::LeftButton, Qt::NoModifier, stereo->rect().center());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(valueOf(5, limiterMode), 0);
    EXPECT_EQ(valueOf(1, grx(kMode, 0, 1)), 0);
    for (QWidget* freed : {faderB, muteB, link}) {
        SCOPED_TRACE(freed->objectName().toStdString());
        EXPECT_TRUE(freed->isEnabled());
    }
    change(levelB, -600);
    EXPECT_EQ(valueOf(1, grx(kOutput, 1, 2)), -600);
}

// The Hy and LM-Z series keep the mode the user picks in the output
// component (component 2) and the amplifier component's logic reads its own
// (component 1), in one memory.
TEST_F(ComponentLogic, TheModePickedInAHyViewHoldsChannelTwoAndStereoFreesIt)
{
    const QString hy = addAmp(QStringLiteral("H9y"));
    ASSERT_FALSE(hy.isEmpty());
    CWidgetMng* hyView = openView(hy, QString(), EDITOR_AMP_DETAIL);
    ASSERT_TRUE(hyView && hyView->formWidget());
    hyView->window()->show();
    const auto find = [hyView](const char* name) { return hyView->formWidget()->findChild<QWidget*>(name); };
    QWidget* bridge = find("c1_e1_p1_x0_y0_v1");
    QWidget* stereo = find("c1_e1_p1_x0_y0_v0");
    QWidget* muteB = find("c0_e3_p1_x1_y0");
    QWidget* levelB = find("c0_e3_p2_x1_y0");
    ASSERT_TRUE(bridge && stereo && muteB && levelB);
    const auto mode = [&](WORD component, WORD prm) {
        KXPrmInfo record;
        record.record()->id = KXPRM_ID{component, 1, 0, 0, prm, 0, 0};
        record.record()->select = 0x1FF;
        EXPECT_TRUE(mng->getPrm(hy + "/1", record.record()));
        return CPropDlg::prmValToInt(record.record()->vals[kxPrmValueSlot]);
    };
    for (const auto& [button, value] : {std::pair{bridge, 1}, std::pair{stereo, 0}}) {
        SCOPED_TRACE(value);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(mode(2, 1), value);
        EXPECT_EQ(mode(1, 1), value) << "the amplifier component's own mode follows";
        EXPECT_EQ(muteB->isEnabled(), value == 0);
        EXPECT_EQ(levelB->isEnabled(), value == 0);
    }
}

// The limiter component holds the sensitivity twice: the view's control
// names the first copy; in the bridged mode it reads, shows and writes the
// second, with the bridged range, without being opened again.
TEST_F(ComponentLogic, TheBridgedModeBringsTheBridgedCopysRangeIntoTheSameControl)
{
    QWidget* gain = control("c2_e2_p2_x0_y0");
    QWidget* bridge = control("c2_e1_p1_x0_y0_v1");
    ASSERT_TRUE(gain && bridge);
    EXPECT_EQ(range(gain), (QStringList{"198", "438"}));
    ProbeControl* user = userControl("_2_2_0_0_2_");
    // A control of the whole element gets the same copy's parameters.
    ProbeControl* element = userControl("_2_2_1_0_-1_");

    const KXPRM_ID mode{1, 1, 0, 0, 1, 0, 0};
    write(5, mode, 1);
    EXPECT_EQ(range(gain), (QStringList{"258", "498"}));
    const KXPRM_ID normal{1, 2, 0, 0, 2, 0, 0};
    const KXPRM_ID bridged{1, 3, 0, 0, 2, 0, 0};
    const int normalBefore = valueOf(5, normal);
    change(user, 470);
    EXPECT_EQ(valueOf(5, bridged), 470) << "the write reaches the copy that applies";
    EXPECT_EQ(valueOf(5, normal), normalBefore);
    EXPECT_EQ(shownValue(gain), "470");
    element->valueStrings.clear();
    view->reloadParameters(QString());
    QMap<QString, QString> listed;
    for (const QStringList& v : std::as_const(element->valueStrings))
        listed.insert(v.value(0), v.value(1));
    EXPECT_EQ(listed.value("_2_2_0_0_2_"), "470");

    write(5, mode, 0);
    EXPECT_EQ(range(gain), (QStringList{"198", "438"}));
    EXPECT_EQ(describedValue(gain), QString::number(normalBefore)) << "the normal copy's own value again";
}

} // namespace

namespace {

// A new amplifier's speaker processor starts from its initial values: the
// component editor of Speaker A shows its six bands at their own
// frequencies, not all at the table's one default.
TEST_F(ComponentLogic, ANewSpeakerProcessorShowsItsBandsAtTheirInitialFrequencies)
{
    const QString memory = amp + "/3";
    CWidgetMng* editor = openComponent(memory + "/2", "SpkProc");
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->formWidget(), nullptr);
    editor->window()->show();
    QList<int> hertz;
    QStringList texts;
    for (int band = 0; band < 6; ++band) {
        QWidget* box = editor->formWidget()->findChild<QWidget*>(QStringLiteral("t10_r1_c%1").arg(band));
        ASSERT_NE(box, nullptr) << band;
        const QStringList info = box->property("prmInfo").toStringList();
        ASSERT_GE(info.size(), 11);
        hertz << qRound(info[5].toDouble());
        texts << info[6];
    }
    EXPECT_EQ(hertz, (QList<int>{32, 100, 316, 1000, 3162, 10000}));
    EXPECT_EQ(texts, (QStringList{"31.5", "100", "315", "1.00k", "3.15k", "10.0k"})) << "the database's own texts";
    saveShot(editor->formWidget(), "speaker-processor-bands");
}

} // namespace
