/*
 * Loads the widget plug-in directly and through Qt's stock form loader, and checks which widgets
 * it offers and what the fixture forms turn into. The widgets are reached only as QWidget, through
 * class names and properties looked up by name, so a renamed class or property fails a test here
 * and not the build. The form tests share one path: open a fixture, load it into a unique_ptr that
 * owns the tree, find children by object name and compare them with what the form stores or with
 * the widget's default.
 */
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QPluginLoader>
#include <QUiLoader>
#include <QWidget>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

namespace {

// Gives null when the library does not load or its root object lacks the interface, so callers
// check the result. The loader is static, so the library is loaded on the first call and later
// calls get the same root object.
QDesignerCustomWidgetCollectionInterface* collection()
{
    static QPluginLoader loader(QString::fromUtf8(TARNEL_WIDGET_PLUGIN));
    return qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
}

// A child that a fixture form should hold: of a class and its direct base,
// right under the form's top widget, at a geometry.
struct BuiltChild {
    // The names are plain pointers, meant for string literals in a table written at the call.
    const char* name;
    const char* className;
    const char* base;
    QRect geometry;
};

// Checks each child of the list, traced by its name; a missing one is a
// fatal failure.
void expectBuilt(QWidget* top, std::initializer_list<BuiltChild> children)
{
    for (const BuiltChild& b : children) {
        SCOPED_TRACE(b.name);
        // findChild searches the whole tree, so a child nested too deep would be found as well;
        // the parent check below is what pins it right under the form.
        auto* w = top->findChild<QWidget*>(b.name);
        // Leaves only this function, not the test that called it. A caller can ask
        // HasFatalFailure() before it uses the children, as the tests of the dials and the lamps
        // do.
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), b.className);
        // Looks one step up only, so a class slipped in between a widget and its base shows here
        // even though inherits() would still hold.
        EXPECT_STREQ(w->metaObject()->superClass()->className(), b.base);
        EXPECT_EQ(w->parentWidget(), top);
        EXPECT_EQ(w->geometry(), b.geometry);
    }
}

} // namespace

TEST(WidgetPlugin, MetadataNamesTheCollectionInterface)
{
    // A loader of its own, asked only for metadata. Qt reads that from the library file without
    // creating the plug-in's root object, so this test does not depend on the widgets at all.
    QPluginLoader loader(QString::fromUtf8(TARNEL_WIDGET_PLUGIN));
    EXPECT_EQ(loader.metaData().value("IID").toString(), "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface");
    EXPECT_EQ(loader.metaData().value("className").toString(), "EditorWidgetsPlugin");
}

// Designer builds every key it is offered and reports each one that builds
// nothing, so only the keys whose widgets exist are offered, each placed at a
// size of its own.
TEST(WidgetPlugin, OffersTheBuiltKeysInOrderWithTheirDescription)
{
    QDesignerCustomWidgetCollectionInterface* plugin = collection();
    ASSERT_NE(plugin, nullptr);
    const auto widgets = plugin->customWidgets();
    QStringList names;
    for (QDesignerCustomWidgetInterface* w : widgets)
        names << w->name();
    // Compared as one string, so order, spelling and number of keys are all fixed at once. A
    // widget added to the plug-in has to be added here at the same position.
    EXPECT_EQ(
        names.join(' ').toStdString(),
        "KXELibraryFileName KXEParameterText KXEVariableText KXEFsText KXESignDial KXEFader KXEFsFader "
        "KXEDelayFader KXEViewDelayButton KXEViewPEQButton KXEMessageToggleButton KXELinkButton KXERadioButton "
        "KXENumberBox KXEDelayNumberBox "
        "KXEPullDownMenu KXEChannelSelectMenu KXEColorLine "
        "KXEColorFrame KXEColorBox KXEColorEllipse KXEWideLevelMeter KXEGainReductionMeter KXELibraryArea "
        "KXEUserPicture KXERouter KXESnapArea KXEDragColorBox KXEDragColorLine KXELamp KXEGroupLamp KXEAlert "
        "KXEGroupAlert KXEButton KXEGroupToggleButton KXESignalPathButton KXEDeviceDetailButton "
        "KXEDevicePropertyButton "
        "KXESlotOutButton KXESoloModeButton KXEExitButton KXEOnlineButton KXEAttLinkButton KXEValueText "
        "KXEImpedanceMeter KXEPowerMeter "
        "KXEThermalMeter KXEOverLevelMeter "
        "KXEOutputLevelMeter KXELineVoltMeter KXEFanSpeedMeter KXEGroupImpedanceMeter KXEGroupPowerMeter "
        "KXEGroupThermalMeter KXEGroupOverLevelMeter KXEGroupOutputLevelMeter KXEGRMeter "
        "KXESceneStoreButton KXESceneRecallButton KXEUnitText "
        "KXEMeterTypeMenu KXEPlacard KXEValueGraph KXERelativeStepButton KXERelativeNumberBox KXEDial KXEDelayDial "
        "KXEFsDial KXERelativeFader KXEStepButton KXEAmpName KXEGroupName KXESceneName KXEQualNumberBox "
        "KXEMeterValueText KXETotalButton KXEBlinkButton KXELampMeter KXEOutputLevelMeter2 KXEAlertMeter "
        "KXERedundantLamp KXELibraryName");
    // Owns the widgets created in the loop, which are deleted with it at the end of the test.
    QWidget parent;
    QList<QImage> icons;
    for (QDesignerCustomWidgetInterface* w : widgets) {
        SCOPED_TRACE(w->name().toStdString());
        EXPECT_EQ(w->group(), "KXEditorWidgets");
        // The help texts and the include file must be null strings and not just empty ones, as
        // isNull tells the two apart.
        EXPECT_TRUE(w->toolTip().isNull());
        EXPECT_TRUE(w->whatsThis().isNull());
        EXPECT_TRUE(w->includeFile().isNull());
        EXPECT_FALSE(w->isContainer());
        // The widget box tells the widgets apart by their pictures.
        ASSERT_FALSE(w->icon().isNull());
        // Taken as an image at one common size, because images compare by their pixels while
        // pixmaps have no such comparison.
        const QImage icon = w->icon().pixmap(22, 22).toImage();
        EXPECT_FALSE(icons.contains(icon)) << "the icon of another widget";
        // Kept for the following rounds, so each icon is compared with those of all the widgets
        // before it and every pair is covered once.
        icons << icon;
        QWidget* made = w->createWidget(&parent);
        ASSERT_NE(made, nullptr);
        // The key must be the exact class name, since a form names its widgets by class and the
        // loader looks the key up from that.
        EXPECT_EQ(QString::fromLatin1(made->metaObject()->className()), w->name());

        // The description Designer places a new widget from: the class, and a
        // geometry of a few pixels at least each way.
        QDomDocument dom;
        // Fatal when the XML is malformed, since the elements read below would then all be null.
        ASSERT_TRUE(dom.setContent(w->domXml())) << w->domXml().toStdString();
        // The description wraps the widget in an outer element, so the widget is looked up as a
        // child of the document's root.
        const QDomElement widget = dom.documentElement().firstChildElement("widget");
        EXPECT_EQ(widget.attribute("class"), w->name());
        // Takes the first property only, so the geometry has to lead the description.
        const QDomElement property = widget.firstChildElement("property");
        EXPECT_EQ(property.attribute("name"), "geometry");
        const QDomElement rect = property.firstChildElement("rect");
        // A missing rect or width reads as empty text and converts to 0, so this one comparison
        // also catches an absent size.
        EXPECT_GE(rect.firstChildElement("width").text().toInt(), 8);
        EXPECT_GE(rect.firstChildElement("height").text().toInt(), 8);
    }

    // The stock loader looks for Designer plug-ins in its own plug-in paths and not at the path
    // used above. This shows that the plug-in is also where an ordinary program would find it.
    QUiLoader loader;
    const QStringList available = loader.availableWidgets();
    for (QDesignerCustomWidgetInterface* w : widgets)
        EXPECT_TRUE(available.contains(w->name())) << w->name().toStdString();
}

// The basic case: a text and a button are built by a loader that knows nothing of them but the
// plug-in, and their own properties are set from the form.
TEST(WidgetPlugin, StockLoaderBuildsAFormWithStoredProperties)
{
    QFile form(QString::fromUtf8(TARNEL_WIDGET_FIXTURES) + "/RelativeControls.ui");
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    QUiLoader loader;
    // The loader returns the form's top widget without a parent, so the unique_ptr must own it.
    // Deleting it deletes the children found below.
    std::unique_ptr<QWidget> top(loader.load(&form));
    // On failure the loader's own message is printed, which tells a class that could not be
    // created from a broken form.
    ASSERT_NE(top, nullptr) << loader.errorString().toStdString();

    auto* text = top->findChild<QWidget*>("levelText");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->metaObject()->className(), "KXEValueText");
    EXPECT_EQ(text->parentWidget(), top.get());
    EXPECT_EQ(text->geometry(), QRect(10, 20, 60, 14));
    // An unknown property would give an invalid QVariant, which converts to 0. A stored value
    // other than 0 therefore also proves that the widget has the property.
    EXPECT_EQ(text->property("viewType").toInt(), 1);
    EXPECT_FALSE(text->property("fillBackground").toBool());
    // Three different parts in the colour, so red, green and blue can't be swapped unnoticed.
    EXPECT_EQ(text->property("fillColor").value<QColor>(), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(text->property("templateNamedID").toString(), "gain");
    EXPECT_EQ(text->property("parameterType").toInt(), 3);

    auto* button = top->findChild<QWidget*>("stepDown");
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->metaObject()->className(), "KXERelativeStepButton");
    EXPECT_EQ(button->parentWidget(), top.get());
    // A negative step has to come through with its sign, as the sign gives the button its
    // direction.
    EXPECT_EQ(button->property("stepValue").toInt(), -2);
    EXPECT_EQ(button->property("markType").toInt(), 1);
    EXPECT_EQ(button->property("widgetIndex").toInt(), 4);
    EXPECT_EQ(button->property("offButtonColor").value<QColor>(), QColor(0x80, 0x00, 0x00));
    EXPECT_EQ(button->property("parameterType").toInt(), 2);
}

// Checks the shapes, where each side of a frame has its own width and colour, so a value stored
// for one side must not end up on another.
TEST(WidgetPlugin, StockLoaderBuildsTheShapesWithTheirStoredProperties)
{
    QFile form(QString::fromUtf8(TARNEL_WIDGET_FIXTURES) + "/Shapes.ui");
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    QUiLoader loader;
    std::unique_ptr<QWidget> top(loader.load(&form));
    ASSERT_NE(top, nullptr) << loader.errorString().toStdString();

    auto* frame = top->findChild<QWidget*>("panelFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_STREQ(frame->metaObject()->className(), "KXEColorFrame");
    // The direct base is a class with a name of its own kind, not a KXE one, and it is part of
    // what is fixed here.
    EXPECT_STREQ(frame->metaObject()->superClass()->className(), "CustomColorFrame");
    EXPECT_EQ(frame->geometry(), QRect(5, 6, 90, 70));
    EXPECT_EQ(frame->property("frameColor").value<QColor>(), QColor(0, 128, 255));
    // The widths 2, 4 and 1 all differ, so a setter that wrote to the wrong side would show up in
    // one of these lines.
    EXPECT_EQ(frame->property("topLineWidth").toUInt(), 2u);
    EXPECT_EQ(frame->property("rightLineWidth").toUInt(), 4u);
    EXPECT_EQ(frame->property("bottomLineWidth").toUInt(), 1u);
    // This colour is kept as text with its parts split by commas, unlike frameColor, so it is
    // compared as a string and must not be reformatted.
    EXPECT_EQ(frame->property("rightLineColor").toString(), "255,0,0");
    EXPECT_TRUE(frame->property("insideDense").toBool());
    EXPECT_EQ(frame->property("insideColor").value<QColor>(), QColor(16, 32, 48));

    auto* ellipse = top->findChild<QWidget*>("lampRing");
    ASSERT_NE(ellipse, nullptr);
    EXPECT_STREQ(ellipse->metaObject()->className(), "KXEColorEllipse");
    EXPECT_EQ(ellipse->geometry(), QRect(100, 10, 60, 40));
    EXPECT_EQ(ellipse->property("topLineWidth").toUInt(), 5u);
    EXPECT_EQ(ellipse->property("lineType").toInt(), 3);
    // The gradient settings are stored by older forms and do nothing.
    EXPECT_EQ(ellipse->property("gradMode").toInt(), 0);
    EXPECT_FALSE(ellipse->property("drawSelectFrame").toBool());
}

// Checks three kinds of fader from one form, each with other properties, so that together they
// cover numbers, colours, sizes, lists and switches.
TEST(WidgetPlugin, StockLoaderBuildsTheFadersWithTheirStoredProperties)
{
    QFile form(QString::fromUtf8(TARNEL_WIDGET_FIXTURES) + "/Faders.ui");
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    QUiLoader loader;
    std::unique_ptr<QWidget> top(loader.load(&form));
    ASSERT_NE(top, nullptr) << loader.errorString().toStdString();

    auto* gain = top->findChild<QWidget*>("gainFader");
    ASSERT_NE(gain, nullptr);
    EXPECT_STREQ(gain->metaObject()->className(), "KXEFader");
    EXPECT_STREQ(gain->metaObject()->superClass()->className(), "KXEBaseSlider");
    EXPECT_EQ(gain->geometry(), QRect(10, 10, 50, 170));
    EXPECT_EQ(gain->property("namedAddress").toString(), "_0_5_0_0_1_");
    EXPECT_EQ(gain->property("notchNumber").toInt(), 3);
    EXPECT_EQ(gain->property("thumbColor").value<QColor>(), QColor(255, 160, 60));
    // A list with one entry. The comma belongs to the entry, which pairs a class with a word, and
    // must not split it in two.
    EXPECT_EQ(gain->property("convertWidgetList").toStringList(), QStringList{"KXESignDial,Knob"});

    auto* frequency = top->findChild<QWidget*>("frequencyFader");
    ASSERT_NE(frequency, nullptr);
    EXPECT_STREQ(frequency->metaObject()->className(), "KXEFsFader");
    EXPECT_EQ(frequency->property("direction").toInt(), 1);
    // The type must survive as well: a size stored as text would convert to an invalid QSize and
    // not to 41 by 23.
    EXPECT_EQ(frequency->property("thumbSize").toSize(), QSize(41, 23));
    EXPECT_EQ(frequency->property("signIndexOffset").toInt(), 2);

    auto* delay = top->findChild<QWidget*>("delayFader");
    ASSERT_NE(delay, nullptr);
    EXPECT_STREQ(delay->metaObject()->className(), "KXEDelayFader");
    // Both switches are expected off, next to a base colour that is stored in the same widget.
    EXPECT_FALSE(delay->property("fillBackground").toBool());
    EXPECT_FALSE(delay->property("showScale").toBool());
    EXPECT_EQ(delay->property("baseColor").value<QColor>(), QColor(10, 20, 30));
}

// The dials derive from one another, KXEDelayDial from KXEFsDial and that from KXEDial, so this
// test fixes the chain of classes as well as the stored values.
TEST(WidgetPlugin, StockLoaderBuildsTheDialsWithTheirStoredProperties)
{
    QFile form(QString::fromUtf8(TARNEL_WIDGET_FIXTURES) + "/Dials.ui");
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    QUiLoader loader;
    std::unique_ptr<QWidget> top(loader.load(&form));
    ASSERT_NE(top, nullptr) << loader.errorString().toStdString();

    expectBuilt(top.get(), {{"gainKnob", "KXEDial", "KXEBaseDial", QRect(10, 10, 33, 38)},
                            {"frequencyKnob", "KXEFsDial", "KXEDial", QRect(50, 10, 42, 38)},
                            {"panKnob", "KXESignDial", "KXEDial", QRect(100, 10, 33, 38)},
                            {"delayKnob", "KXEDelayDial", "KXEFsDial", QRect(140, 10, 40, 51)}});
    // Stops here if a dial is missing, because the lines further down use the dials without
    // another look.
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        const char* name;
        const char* conversion;
    } conversions[] = {{"gainKnob", "KXEFader,Slider"},
                       {"frequencyKnob", "KXEFsFader,Slider"},
                       {"panKnob", "KXEFader,Slider"},
                       {"delayKnob", "KXEDelayFader,Slider"}};
    for (const auto& c : conversions) {
        SCOPED_TRACE(c.name);
        QWidget* w = top->findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->property("convertWidgetList").toStringList(), QStringList{c.conversion});
        // Grabbing runs the paint code, so a dial has to draw itself even though no host has sent
        // it a descriptor or a value.
        EXPECT_FALSE(w->grab().isNull());
    }

    QWidget* gain = top->findChild<QWidget*>("gainKnob");
    EXPECT_EQ(gain->property("namedAddress").toString(), "_0_5_0_0_1_");
    // Belongs to the first dial alone; the same property is 1 and 0 on the two dials checked next.
    EXPECT_EQ(gain->property("lowerSignIndex").toInt(), 126);
    EXPECT_EQ(gain->property("knobColor").value<QColor>(), QColor(255, 160, 60));
    EXPECT_EQ(gain->property("fillColor").value<QColor>(), QColor(41, 41, 41)) << "not in the form";
    QWidget* frequency = top->findChild<QWidget*>("frequencyKnob");
    EXPECT_EQ(frequency->property("signIndexOffset").toInt(), 8);
    EXPECT_EQ(frequency->property("lowerSignIndex").toInt(), 1) << "the offset waits for the host's rate";
    // The rate a dial assumes until a host tells it another one.
    EXPECT_EQ(frequency->property("fs").toInt(), 48000);
    QWidget* pan = top->findChild<QWidget*>("panKnob");
    EXPECT_EQ(pan->property("knobType").toInt(), 1);
    EXPECT_FALSE(pan->property("fillBackground").toBool());
    EXPECT_EQ(pan->property("lowerSignIndex").toInt(), 0);
    QWidget* delay = top->findChild<QWidget*>("delayKnob");
    // One string holding three addresses split by commas, which has to come back whole and in the
    // same order.
    EXPECT_EQ(delay->property("namedAddressList").toString(), "_7_0_0_2_,_7_0_0_3_,_7_0_0_4_");
    EXPECT_EQ(delay->property("delayType").toInt(), 0);
    EXPECT_EQ(delay->property("fillColor").value<QColor>(), QColor(10, 20, 30));
    // Building from a form brings in addresses but no descriptor, so the list stays empty until a
    // host sends one.
    EXPECT_TRUE(delay->property("prmInfoList").toStringList().isEmpty());
}

// Lamps and alerts come in parallel families, single and group, each with its own base. The two
// meter kinds derive from the finished lamp and alert, so they have the properties of those too.
TEST(WidgetPlugin, StockLoaderBuildsTheLampsAndAlertsWithTheirStoredProperties)
{
    QFile form(QString::fromUtf8(TARNEL_WIDGET_FIXTURES) + "/Lamps.ui");
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    QUiLoader loader;
    std::unique_ptr<QWidget> top(loader.load(&form));
    ASSERT_NE(top, nullptr) << loader.errorString().toStdString();

    expectBuilt(top.get(), {{"protectLamp", "KXELamp", "KXEBaseLamp", QRect(10, 10, 40, 14)},
                            {"muteLamps", "KXEGroupLamp", "KXEBaseGroupLamp", QRect(60, 10, 40, 14)},
                            {"clipLamp", "KXELampMeter", "KXELamp", QRect(110, 10, 30, 12)},
                            {"redundancy", "KXERedundantLamp", "KXELamp", QRect(150, 10, 40, 14)},
                            {"faultAlert", "KXEAlert", "KXEBaseAlert", QRect(10, 40, 21, 11)},
                            {"groupAlert", "KXEGroupAlert", "KXEBaseGroupAlert", QRect(40, 40, 21, 11)},
                            {"meterAlert", "KXEAlertMeter", "KXEAlert", QRect(70, 40, 25, 13)}});
    // The checks below go straight through findChild, so the test ends here when one of the
    // children is missing.
    ASSERT_FALSE(HasFatalFailure());

    QWidget* lamp = top->findChild<QWidget*>("protectLamp");
    EXPECT_EQ(lamp->property("namedAddress").toString(), "_0_3_0_0_7_");
    // Three texts for three states, all different, so a mix-up between on, off and disabled would
    // be seen.
    EXPECT_EQ(lamp->property("onText").toString(), "PROT");
    EXPECT_EQ(lamp->property("offText").toString(), "OK");
    EXPECT_EQ(lamp->property("disableText").toString(), "---");
    EXPECT_EQ(lamp->property("onBackgroundColor").value<QColor>(), QColor(200, 0, 0));
    EXPECT_TRUE(lamp->property("logicReverse").toBool());
    EXPECT_EQ(lamp->property("offBackgroundColor").value<QColor>(), QColor(2, 131, 99)) << "not in the form";

    QWidget* group = top->findChild<QWidget*>("muteLamps");
    EXPECT_EQ(group->property("templateNamedID").toString(), "mute");
    // The group lamp has a text and a colour for a mixed state in addition to those of a single
    // lamp.
    EXPECT_EQ(group->property("mixText").toString(), "MIX");
    EXPECT_EQ(group->property("mixTextColor").value<QColor>(), QColor(1, 2, 3));
    EXPECT_FALSE(group->property("fillBackground").toBool());

    QWidget* meter = top->findChild<QWidget*>("clipLamp");
    EXPECT_EQ(meter->property("onText").toString(), "CLIP");
    // Set through a property of the lamp, which shows that the derived meter lamp still takes the
    // settings of its base from a form.
    EXPECT_EQ(meter->property("offTextColor").value<QColor>(), QColor(10, 20, 30));
    EXPECT_EQ(meter->property("meterValue").toInt(), 0);
    EXPECT_EQ(top->findChild<QWidget*>("redundancy")->property("disableBackgroundColor").value<QColor>(),
              QColor(40, 50, 60));
    EXPECT_EQ(top->findChild<QWidget*>("faultAlert")->property("namedAddress").toString(), "_0_9_0_0_1_");
    EXPECT_EQ(top->findChild<QWidget*>("groupAlert")->property("templateNamedID").toString(), "faults");
    EXPECT_EQ(top->findChild<QWidget*>("meterAlert")->property("meterValue2").toString(), QString());
}

// Each drawn meter must have its own base class and also KXEMeter further up, as both are relied
// on. The stored settings are then read one meter at a time.
TEST(WidgetPlugin, StockLoaderBuildsTheDrawnMetersWithTheirStoredProperties)
{
    QFile form(QString::fromUtf8(TARNEL_WIDGET_FIXTURES) + "/Meters.ui");
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    QUiLoader loader;
    std::unique_ptr<QWidget> top(loader.load(&form));
    ASSERT_NE(top, nullptr) << loader.errorString().toStdString();

    const struct {
        const char* name;
        const char* className;
        const char* base;
        QRect geometry;
    } built[] = {
        {"impedance", "KXEImpedanceMeter", "KXEBaseImpedanceMeter", QRect(10, 10, 70, 120)},
        {"power", "KXEPowerMeter", "KXEBasePowerMeter", QRect(90, 10, 70, 120)},
        {"thermal", "KXEThermalMeter", "KXEBaseThermalMeter", QRect(170, 10, 70, 120)},
        {"overLevel", "KXEOverLevelMeter", "KXEBaseOverLevelMeter", QRect(250, 10, 70, 130)},
        {"outputLevel", "KXEOutputLevelMeter", "KXEBaseOutputLevelMeter", QRect(330, 10, 70, 120)},
        {"lineVolt", "KXELineVoltMeter", "KXEBaseLineVoltMeter", QRect(410, 10, 70, 120)},
        {"fanSpeed", "KXEFanSpeedMeter", "KXEBaseFanSpeedMeter", QRect(490, 10, 70, 120)},
        {"reduction", "KXEGRMeter", "KXEMeter", QRect(570, 10, 24, 100)},
        {"levelCodes", "KXEOutputLevelMeter2", "KXEOutputLevelMeter", QRect(610, 10, 70, 120)},
    };
    for (const auto& b : built) {
        SCOPED_TRACE(b.name);
        auto* w = top->findChild<QWidget*>(b.name);
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), b.className);
        // The direct base differs from row to row. Two rows stand out: KXEGRMeter comes straight
        // from KXEMeter, and KXEOutputLevelMeter2 from the finished KXEOutputLevelMeter.
        EXPECT_STREQ(w->metaObject()->superClass()->className(), b.base);
        EXPECT_EQ(w->geometry(), b.geometry);
        // The editor window finds every drawn meter by its base class.
        EXPECT_TRUE(w->inherits("KXEMeter"));
        // No host has fed the meter, so it has to start at 0 and not at some leftover number.
        EXPECT_EQ(w->property("meterValue").toInt(), 0);
    }
    // Two addresses joined by a slash in one string, which the property must return unsplit.
    EXPECT_EQ(top->findChild<QWidget*>("impedance")->property("namedAddress").toString(), "_0_2_0_0_1_/_0_2_0_0_2_");
    EXPECT_FALSE(top->findChild<QWidget*>("impedance")->property("showThreshold").toBool());
    EXPECT_EQ(top->findChild<QWidget*>("power")->property("scaleType").toInt(), 1);
    EXPECT_EQ(top->findChild<QWidget*>("thermal")->property("fillColor").value<QColor>(), QColor(10, 20, 30));
    // Two neighbouring settings with different numbers, 1 and 2, so neither can be read in place
    // of the other.
    EXPECT_EQ(top->findChild<QWidget*>("overLevel")->property("meterValueType").toInt(), 1);
    EXPECT_EQ(top->findChild<QWidget*>("overLevel")->property("unitType").toInt(), 2);
    EXPECT_EQ(top->findChild<QWidget*>("outputLevel")->property("scalePos").toInt(), 0);
    EXPECT_FALSE(top->findChild<QWidget*>("lineVolt")->property("fillBackground").toBool());
    // The type is an identifier kept as text, braces and capitals included, so it is compared
    // letter by letter.
    EXPECT_EQ(top->findChild<QWidget*>("fanSpeed")->property("meterType").toString(),
              "{0D1E5C3A-52A4-4F1B-9F11-6C0E2F9B7A10}");
    EXPECT_FALSE(top->findChild<QWidget*>("reduction")->property("showScale").toBool());
    // Defaults the form leaves alone.
    EXPECT_EQ(top->findChild<QWidget*>("levelCodes")->property("doubleType").toInt(), 1);
    EXPECT_EQ(top->findChild<QWidget*>("reduction")->property("fillColor").value<QColor>(), QColor(102, 102, 102));
}

// The special number boxes all derive from KXENumberBox and the relative fader from KXEFader, so
// properties of the bases are checked on the derived widgets as well.
TEST(WidgetPlugin, StockLoaderBuildsTheNumberBoxesAndTheRelativeFader)
{
    QFile form(QString::fromUtf8(TARNEL_WIDGET_FIXTURES) + "/ValueBoxes.ui");
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    QUiLoader loader;
    std::unique_ptr<QWidget> top(loader.load(&form));
    ASSERT_NE(top, nullptr) << loader.errorString().toStdString();

    const struct {
        const char* name;
        const char* className;
        const char* base;
        QRect geometry;
    } built[] = {
        {"gainBox", "KXENumberBox", "KXEBaseEditBox", QRect(10, 10, 48, 16)},
        {"qBox", "KXEQualNumberBox", "KXENumberBox", QRect(10, 40, 48, 16)},
        {"offsetBox", "KXERelativeNumberBox", "KXENumberBox", QRect(10, 70, 48, 16)},
        {"delayBox", "KXEDelayNumberBox", "KXENumberBox", QRect(10, 100, 48, 16)},
        {"groupFader", "KXERelativeFader", "KXEFader", QRect(80, 10, 50, 170)},
    };
    for (const auto& b : built) {
        SCOPED_TRACE(b.name);
        auto* w = top->findChild<QWidget*>(b.name);
        ASSERT_NE(w, nullptr);
        // The class is compared first: if the loader had put a plain widget in place of an unknown
        // class, the name alone would show it.
        EXPECT_STREQ(w->metaObject()->className(), b.className);
        EXPECT_STREQ(w->metaObject()->superClass()->className(), b.base);
        EXPECT_EQ(w->parentWidget(), top.get());
        EXPECT_EQ(w->geometry(), b.geometry);
    }
    QWidget* gain = top->findChild<QWidget*>("gainBox");
    EXPECT_EQ(gain->property("namedAddress").toString(), "_0_5_0_0_1_");
    EXPECT_EQ(gain->property("spinboxMode").toInt(), 1);
    EXPECT_EQ(gain->property("sensitivity").toInt(), 4);
    EXPECT_EQ(gain->property("textColor").value<QColor>(), QColor(10, 20, 30));
    EXPECT_EQ(top->findChild<QWidget*>("qBox")->property("baseColor").value<QColor>(), QColor(1, 2, 3));
    QWidget* offset = top->findChild<QWidget*>("offsetBox");
    // The step is kept as text, so 0.25 comes back exactly as written and is not rounded or
    // printed anew.
    EXPECT_EQ(offset->property("step").toString(), "0.25");
    EXPECT_EQ(offset->property("templateNamedID").toString(), "gain");
    EXPECT_EQ(offset->property("widgetIndex").toInt(), 3);
    // Stored as 4 here, whereas the relative fader below has no stored value and shows its default
    // of 2.
    EXPECT_EQ(offset->property("parameterType").toInt(), 4);
    EXPECT_FALSE(offset->property("showSpinbox").toBool()) << "not in the form";
    QWidget* delay = top->findChild<QWidget*>("delayBox");
    // Three addresses with commas between them in one string, as on the delay dial, but under
    // names of another form.
    EXPECT_EQ(delay->property("namedAddressList").toString(), "_0_0_1_,_0_0_2_,_0_0_3_");
    EXPECT_EQ(delay->property("scaleType").toInt(), 5);
    EXPECT_FALSE(delay->property("showSpinbox").toBool());
    QWidget* fader = top->findChild<QWidget*>("groupFader");
    EXPECT_EQ(fader->property("templateNamedID").toString(), "level");
    // A property of the fader family, set on the relative fader beside the template name and index
    // that serve its group role.
    EXPECT_EQ(fader->property("notchNumber").toInt(), 7);
    EXPECT_EQ(fader->property("widgetIndex").toInt(), 2);
    EXPECT_EQ(fader->property("parameterType").toInt(), 2) << "not in the form";
}

// Covers the meters that show pictures, the group versions of the drawn meters, and the menu for
// the meter type. The first two differ in their bases: KXEBaseMeter or CustomMeter on one side,
// KXEMeter on the other.
TEST(WidgetPlugin, StockLoaderBuildsThePictureMetersWithTheirStoredProperties)
{
    QFile form(QString::fromUtf8(TARNEL_WIDGET_FIXTURES) + "/ImageMeters.ui");
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    QUiLoader loader;
    std::unique_ptr<QWidget> top(loader.load(&form));
    ASSERT_NE(top, nullptr) << loader.errorString().toStdString();

    auto* wide = top->findChild<QWidget*>("wide");
    ASSERT_NE(wide, nullptr);
    EXPECT_STREQ(wide->metaObject()->className(), "KXEWideLevelMeter");
    EXPECT_STREQ(wide->metaObject()->superClass()->className(), "KXEBaseMeter");
    EXPECT_EQ(wide->geometry(), QRect(10, 10, 80, 245));
    EXPECT_EQ(wide->property("scaleType").toInt(), 3);
    // The two wide meters store 60 and 6 segments, so a number fixed inside the class would fail
    // one of them.
    EXPECT_EQ(wide->property("segmentNumber").toInt(), 60);
    EXPECT_EQ(wide->property("namedAddress").toString(), "_0_7_0_0_1_");
    EXPECT_EQ(wide->property("meterImagePos").toPoint(), QPoint(33, 2));
    auto* six = top->findChild<QWidget*>("six");
    ASSERT_NE(six, nullptr);
    EXPECT_EQ(six->property("segmentNumber").toInt(), 6);
    // The second wide meter has scale 0 where the first has 3, so the setting is held by each
    // widget and not shared.
    EXPECT_EQ(six->property("scaleType").toInt(), 0);
    auto* reduction = top->findChild<QWidget*>("reduction");
    ASSERT_NE(reduction, nullptr);
    EXPECT_STREQ(reduction->metaObject()->superClass()->className(), "CustomMeter");
    EXPECT_EQ(reduction->geometry(), QRect(120, 10, 15, 107));
    EXPECT_EQ(reduction->property("additionalIndex").toInt(), 3);

    // The base named here is not the direct one, which is why the rows are checked with inherits()
    // and not with expectBuilt.
    const struct {
        const char* name;
        const char* className;
        const char* base;
    } groups[] = {
        {"groupImpedance", "KXEGroupImpedanceMeter", "KXEBaseImpedanceMeter"},
        {"groupPower", "KXEGroupPowerMeter", "KXEBasePowerMeter"},
        {"groupThermal", "KXEGroupThermalMeter", "KXEBaseThermalMeter"},
        {"groupOverLevel", "KXEGroupOverLevelMeter", "KXEBaseOverLevelMeter"},
        {"groupOutputLevel", "KXEGroupOutputLevelMeter", "KXEBaseOutputLevelMeter"},
    };
    for (const auto& g : groups) {
        SCOPED_TRACE(g.name);
        auto* w = top->findChild<QWidget*>(g.name);
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), g.className);
        // Past the group behaviour's own (unnamed) layer, the kind base.
        EXPECT_TRUE(w->inherits(g.base));
        EXPECT_TRUE(w->inherits("KXEMeter"));
        // The five group meters carry the same index, template name and level type, so one set of
        // checks in the loop serves them all.
        EXPECT_EQ(w->property("widgetIndex").toInt(), 2);
        EXPECT_EQ(w->property("templateNamedID").toString(), "amp");
        EXPECT_EQ(w->property("levelType").toInt(), 1);
    }
    auto* menu = top->findChild<QWidget*>("meterType");
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->metaObject()->className(), "KXEMeterTypeMenu");
    // The menu has the same index as the group meters above, 2.
    EXPECT_EQ(menu->property("widgetIndex").toInt(), 2);
}

// The stock loader builds every button from the plug-in with its stored
// properties.
TEST(WidgetPlugin, StockLoaderBuildsEveryButton)
{
    QFile form(QString::fromUtf8(TARNEL_WIDGET_FIXTURES) + "/Buttons.ui");
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    QUiLoader loader;
    std::unique_ptr<QWidget> top(loader.load(&form));
    ASSERT_NE(top, nullptr) << loader.errorString().toStdString();

    // Besides the bases, the table fixes the geometry of each button. Four kinds come from other
    // finished classes than KXEBaseButton: the detail, property and slot buttons share
    // KXESignalPathButton, and the two view buttons share KXEGraphChangeButton.
    expectBuilt(top.get(), {
                               {"mute", "KXEButton", "KXEBaseButton", QRect(10, 10, 40, 16)},
                               {"exit", "KXEExitButton", "KXEBaseButton", QRect(60, 10, 60, 20)},
                               {"online", "KXEOnlineButton", "KXEBaseButton", QRect(130, 10, 60, 20)},
                               {"chain", "KXESignalPathButton", "KXEBaseButton", QRect(10, 40, 80, 20)},
                               {"detail", "KXEDeviceDetailButton", "KXESignalPathButton", QRect(100, 40, 80, 20)},
                               {"props", "KXEDevicePropertyButton", "KXESignalPathButton", QRect(190, 40, 80, 20)},
                               {"slot", "KXESlotOutButton", "KXESignalPathButton", QRect(280, 40, 80, 20)},
                               {"viewDelay", "KXEViewDelayButton", "KXEGraphChangeButton", QRect(10, 70, 40, 16)},
                               {"viewPeq", "KXEViewPEQButton", "KXEGraphChangeButton", QRect(60, 70, 40, 16)},
                               {"outputs", "KXELinkButton", "KXEBaseButton", QRect(110, 70, 60, 20)},
                               {"allOn", "KXETotalButton", "KXEBaseButton", QRect(10, 95, 60, 20)},
                               {"up", "KXEStepButton", "KXEBaseButton", QRect(80, 95, 20, 20)},
                               {"modeB", "KXERadioButton", "KXEBaseButton", QRect(110, 95, 40, 16)},
                               {"power", "KXEMessageToggleButton", "KXEBaseButton", QRect(160, 95, 60, 20)},
                           });
    // Shortens the many reads below. It does not check for a missing child, so it takes only names
    // that stand in the table above.
    auto read = [&](const char* name, const char* property) {
        return top->findChild<QWidget*>(name)->property(property);
    };
    // Two steps up from the view button: past KXEGraphChangeButton comes KXEButton, so a view
    // button also has what an ordinary button offers.
    EXPECT_STREQ(top->findChild<QWidget*>("viewPeq")->metaObject()->superClass()->superClass()->className(),
                 "KXEButton");
    EXPECT_EQ(read("mute", "namedAddress").toString(), "_0_5_0_0_2_");
    EXPECT_EQ(read("mute", "offText").toString(), "MUTE");
    EXPECT_EQ(read("mute", "onText").toString(), "MUTED");
    // The off and on colours differ, as do the two texts above, so a swap between the states would
    // be noticed.
    EXPECT_EQ(read("mute", "offButtonColor").value<QColor>(), QColor(0, 0, 102));
    EXPECT_EQ(read("mute", "onButtonColor").value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(read("mute", "parameterType").toInt(), 1);
    EXPECT_TRUE(read("mute", "useOffStatus").toBool());
    EXPECT_TRUE(read("mute", "reverseStatus").toBool());
    EXPECT_EQ(read("exit", "offText").toString(), "EXIT");
    // Both identifiers are compared as text with their braces, in the form in which they are
    // stored.
    EXPECT_EQ(read("online", "devID").toString(), "{D0000000-0000-4000-8000-000000000001}");
    EXPECT_EQ(read("online", "ampID").toString(), "{00000000-0000-0000-0000-000000000000}");
    // The text after the slash is part of the value. The property returns the whole string and
    // leaves any splitting to its user.
    EXPECT_EQ(read("chain", "memIDStr").toString(), "{C0000000-0000-4000-8000-000000000001}/1");
    EXPECT_EQ(read("chain", "subID").toString(), "2");
    EXPECT_EQ(read("chain", "type").toInt(), 1);
    // A word in place of an identifier is accepted too, since the property is plain text and is
    // not parsed when it is set.
    EXPECT_EQ(read("props", "memIDStr").toString(), "DeviceProperty");
    EXPECT_EQ(read("slot", "subID").toString(), "3");
    EXPECT_EQ(read("viewPeq", "offText").toString(), "PEQ");
    EXPECT_EQ(read("outputs", "layoutFileName").toString(), "Outputs");
    // A path of five parts joined by slashes, which has to stay in one piece.
    EXPECT_EQ(read("allOn", "namedID").toString(), "Power/0/0/PowerSwitch/0");
    EXPECT_EQ(read("allOn", "totalValue").toString(), "1");
    // The %1 is still in place: storing the message does not fill it in, so it must come back as
    // written.
    EXPECT_EQ(read("allOn", "message").toString(), "Switch on every amplifier of %1?");
    EXPECT_EQ(read("allOn", "dlgCaption").toString(), "Power");
    // The negative step is stored beside a mark type of its own, and the two are independent
    // properties.
    EXPECT_EQ(read("up", "stepValue").toInt(), -10);
    EXPECT_EQ(read("up", "markType").toInt(), 2);
    // The value is text, although it looks like a number, so it is compared as a string.
    EXPECT_EQ(read("modeB", "activeValue").toString(), "2");
    EXPECT_EQ(read("modeB", "onButtonColor").value<QColor>(), QColor(0xFF, 0x99, 0x00));
    // Off and on have separate questions under one caption, and each must come from its own
    // property.
    EXPECT_EQ(read("power", "turnOffMessage").toString(), "Switch off?");
    EXPECT_EQ(read("power", "turnOnMessage").toString(), "Switch on?");
    EXPECT_EQ(read("power", "dlgCaption").toString(), "Power");
}
