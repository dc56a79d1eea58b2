// Editor windows on the shipped document with two fixture amplifiers that
// the test inserts: a panel's relative controls move a group link over both
// gains, and a plain control writes one parameter; the document's
// notifications bring the values back to every window. A shipped amplifier's
// window keeps the database's value texts through a whole component write.

#include "ProbeControl.h"
#include "WindowDocFixture.h"

#include <QTest>

namespace {

class WindowOnDocument : public WindowDocFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        prepare();
        startDocument();
        for (const QString& device : {kFormDev1, kFormDev2})
            ASSERT_EQ(insertDevice(device), S_OK);
    }
};

TEST_F(WindowOnDocument, ARelativeStepMovesBothLinkedGainsAndEveryWindowShowsTheLowerOne)
{
    setGain(kFormDev1, "-20");
    setGain(kFormDev2, "-30");
    ASSERT_EQ(gainOf(kFormDev1), "-20");
    ASSERT_EQ(gainOf(kFormDev2), "-30");
    linkBothGains();

    CWidgetMng* first = openPanel("GroupGainPanel.ui");
    CWidgetMng* second = openPanel("GroupGainPanel.ui");
    for (CWidgetMng* window : {first, second}) {
        ASSERT_NE(window->formWidget(), nullptr) << "the loader builds both controls from the plug-in";
        ASSERT_NE(window->window(), nullptr);
        EXPECT_EQ(window->window()->windowTitle(), "Custom Control Panel - Gains");
    }
    QWidget* text = control<QWidget>(first, "gainText");
    QWidget* button = control<QWidget>(first, "gainUp");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(text->metaObject()->className(), "KXEValueText");
    EXPECT_STREQ(button->metaObject()->className(), "KXERelativeStepButton");
    EXPECT_EQ(text->property("namedAddress").toString(), "_0_5_0_0_1_/_1_5_0_0_1_");
    EXPECT_EQ(first->widgetsAt("_1_5_0_0_1_"), (QList<QWidget*>{text, button}));
    // The refresh shows the lower gain.
    EXPECT_EQ(text->property("shownText").toString(), "-30");

    first->window()->show();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    const QString moved1 = gainOf(kFormDev1);
    const QString moved2 = gainOf(kFormDev2);
    EXPECT_NE(moved1, "-20") << "the document moved the first gain";
    EXPECT_EQ(moved2.toInt() - moved1.toInt(), -10) << "and kept their distance";
    for (CWidgetMng* window : {first, second}) {
        SCOPED_TRACE(window == first ? "first" : "second");
        EXPECT_EQ(control<QWidget>(window, "gainText")->property("shownText").toString(), moved2);
    }
    // Kept in the build tree for a person to look at.
    QDir().mkpath(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR));
    first->window()->grab().save(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR) + "/group-gain-panel.png");
}

// A control set up like any form control, on the plain road: its change is
// stored and every control of the address gets the stored value back.
TEST_F(WindowOnDocument, APlainChangeIsStoredAndComesBackToTheControls)
{
    setGain(kFormDev1, "-20");
    CWidgetMng* window = openPanel("GroupGainPanel.ui");
    window->setTemplateTable("3=" + ampOf(kFormDev1) + "/1/1");
    ProbeControl probe;
    ProbeControl watcher;
    for (ProbeControl* c : {&probe, &watcher}) {
        c->setNamedAddress("_3_5_0_0_1_");
        window->setupWidget(c);
        QMap<QString, QString> scratch;
        window->prepareWidget(c, scratch);
    }
    KXPRM_VAL value{};
    value.type = KXPrmType::Int16;
    value.value.i16 = -25;
    probe.change(value);
    EXPECT_EQ(gainOf(kFormDev1), "-25");
    ASSERT_FALSE(watcher.valueStrings.isEmpty());
    EXPECT_EQ(watcher.valueStrings.last().mid(0, 2), (QStringList{"_3_5_0_0_1_", "-25"}));

    // A transaction the document refuses to open writes nothing.
    ASSERT_EQ(list->BeginUpdate(1), S_OK);
    value.value.i16 = -40;
    probe.change(value);
    ASSERT_EQ(list->EndUpdate(), S_OK);
    EXPECT_EQ(gainOf(kFormDev1), "-25");

    // Read only for role 0 (the first two bits): the window writes nothing,
    // whatever the control sends.
    setGain(kFormDev1, "-25", 0x100, 0x1);
    probe.change(value);
    EXPECT_EQ(gainOf(kFormDev1), "-25");
}

// A control bound to a whole element gets each of its parameters under the
// address the document reads it by: the element by its number, the
// parameters from 1 without the internal ones.
TEST_F(WindowOnDocument, ARangeControlGetsEveryParameterOfItsElementUnderItsAddress)
{
    setGain(kFormDev1, "-20");
    CWidgetMng* window = openPanel("GroupGainPanel.ui");
    window->setTemplateTable("3=" + ampOf(kFormDev1) + "/1/1");
    ProbeControl range;
    range.setNamedAddress("_3_5_3_0_-1_");
    window->setupWidget(&range);
    QMap<QString, QString> scratch;
    window->prepareWidget(&range, scratch);
    range.valueStrings.clear();
    window->reloadParameters(QString());
    QMap<QString, QString> seen;
    for (const QStringList& v : std::as_const(range.valueStrings))
        seen.insert(v.value(0), v.value(1));
    // The four channels of the signal processing, four listed parameters each.
    EXPECT_EQ(seen.size(), 16);
    EXPECT_EQ(seen.value("_3_5_0_0_1_"), "-20") << "the gain that was set";
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        KXPrmInfo record;
        QString path;
        ASSERT_TRUE(window->addressToPrm(it.key(), record.record(), &path));
        record.record()->select = ParameterFlag::ReadAll;
        ASSERT_TRUE(mng->getPrm(path, record.record()));
        EXPECT_EQ(CustomRangeControl::prmValToStr(record.record()->vals[kxPrmValueSlot]), it.value());
    }
}

// The shipped GR8x and its amplifier window, whose value texts show the
// channels' levels in tenths of a dB by the database's text. A
// synchronisation from the device writes the component's values into the
// project in one bulk update, during which only the amplifier windows hear
// of each changed value: they show it by the text its report carries.
class WindowValueTexts : public WindowDocFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        prepare();
        const QString shipped = QString::fromUtf8(TARNEL_SHIPPED_APPDIR);
        ASSERT_TRUE(QFile::copy(shipped + "/Devices/GR8x", dir.filePath("app/Devices/GR8x")));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("app/UI/Amp")));
        ASSERT_TRUE(QFile::copy(shipped + "/UI/Amp/GR8x.ui", dir.filePath("app/UI/Amp/GR8x.ui")));
        startDocument();
        KXDevInfo device;
        stringToGuid(kFormDev1, device.record()->id);
        device.setLabel(QStringLiteral("Rack"));
        device.record()->desc = toWideString(QStringLiteral("GR8x"));
        ASSERT_EQ(insertInWrite(DocGuid::Device, kFormDev1, device.record(), sizeof(tagKXDEV)), S_OK);
    }
    CWidgetMng* openAmp()
    {
        KXAmpInfo amp;
        EXPECT_TRUE(mng->getAmp(ampOf(kFormDev1), amp.record()));
        windows.push_back(std::make_unique<CWidgetMng>(mng, ampOf(kFormDev1), *amp.record(), EDITOR_AMP_DETAIL));
        return windows.back().get();
    }
    // The whole preset of component 1 of memory 1, and its write.
    QByteArray componentValues()
    {
        KXCptPresetInfo preset;
        preset.record()->number = 1;
        preset.record()->select = 4;
        DocPath memory(ampOf(kFormDev1) + "/1");
        EXPECT_EQ(list->Get(&DocGuid::CptPreset, memory.record(), preset.record()), S_OK);
        return QByteArray(reinterpret_cast<const char*>(preset.record()->preset.data),
                          qsizetype(preset.record()->preset.size));
    }
    HRESULT writeComponentValues(QByteArray bytes)
    {
        tagKXCPT_PRESET preset{};
        preset.number = 1;
        preset.select = 4;
        preset.preset = {DWORD(bytes.size()), reinterpret_cast<BYTE*>(bytes.data()), 0};
        DocPath memory(ampOf(kFormDev1) + "/1");
        KXRecordArea area{};
        std::memcpy(area.bytes, &preset, sizeof preset);
        EXPECT_EQ(list->BeginUpdate(1), S_OK);
        const HRESULT hr = list->Set(&DocGuid::CptPreset, memory.record(), area.bytes);
        EXPECT_EQ(list->EndUpdate(), S_OK);
        return hr;
    }
};

TEST_F(WindowValueTexts, AWholeComponentWriteShowsTheDatabasesTextsInTheAmplifierWindow)
{
    const KXPRM_ID level{1, 11, 0, 0, 2, 0, 0};
    setPrmValue(level, kFormDev1, "-405");
    const QByteArray synchronised = componentValues();
    ASSERT_FALSE(synchronised.isEmpty());
    setPrmValue(level, kFormDev1, "-150");

    CWidgetMng* window = openAmp();
    QWidget* text = control<QWidget>(window, "c0_e11_p2_x0_y0_value");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->property("text").toString(), "-15.0 dB") << "as the window opens";

    ASSERT_EQ(writeComponentValues(synchronised), S_OK);
    QCoreApplication::processEvents();
    EXPECT_EQ(text->property("text").toString(), "-40.5 dB");
}

} // namespace
