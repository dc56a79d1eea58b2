// The installation's editor forms: every one builds through the editor's
// loader and through stock QUiLoader with the widget plug-in, an amplifier
// view opens for every shipped model on the document, and a component
// editor's snapshot strip leaves its form's controls free.

#include "FormWidgetCount.h"
#include "SnapMng.h"
#include "WidgetFactory.h"
#include "WidgetMngFactory.h"
#include "ShippedFormsFixture.h"

#include <QDirIterator>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <QUiLoader>

#include <algorithm>

namespace {

QStringList shippedForms()
{
    QStringList forms;
    QDirIterator it(shippedFolder() + "/UI", {"*.ui"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        forms << it.next();
    forms.sort();
    return forms;
}

// The models the installation describes.
QStringList shippedModels()
{
    QStringList models;
    for (const QString& name : QDir(shippedFolder() + "/Devices").entryList(QDir::Files)) {
        QFile file(shippedFolder() + "/Devices/" + name);
        if (file.open(QIODevice::ReadOnly) && file.read(200).contains("<DeviceDescription>"))
            models << name;
    }
    return models;
}

// Every text of a control fits it: a label's or a value's text, a button's
// caption and a lamp's word.
void expectUnclipped(QWidget* control)
{
    SCOPED_TRACE(control->objectName().toStdString());
    const QFontMetrics metrics = control->fontMetrics();
    if (auto* text = qobject_cast<QLabel*>(control)) {
        EXPECT_LE(metrics.horizontalAdvance(text->text()), text->width()) << "no text is clipped";
        return;
    }
    for (const char* caption : {"offText", "onText"}) {
        const QString words = control->property(caption).toString();
        if (!words.isEmpty())
            EXPECT_LE(metrics.horizontalAdvance(words), control->width() - 4) << caption << " is clipped";
    }
}

// A window opens as wide as its form within the room the screen gives it:
// a form that fits beside the vertical bar shows no sideways bar.
void expectNoSidewaysBar(QWidget* window)
{
    auto* area = qobject_cast<QScrollArea*>(window);
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->widget(), nullptr);
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (area->widget()->width() + bar > CWidgetMng::availableWindowSize().width())
        return;
    area->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible())
        << "form " << area->widget()->width() << " wide, viewport " << area->viewport()->width();
}

// What an operator reads of a window: every bound control lies in a titled
// frame, a fader shows its value beside it, no text is clipped, and the
// window shows the whole form or scrolls to each control, with no sideways
// bar on a form as wide as the screen.
void expectReadable(CWidgetMng* view)
{
    auto* window = qobject_cast<QScrollArea*>(view->window());
    ASSERT_NE(window, nullptr);
    QWidget* form = view->formWidget();
    EXPECT_FALSE(window->windowIcon().isNull());
    window->show();
    const QList<QWidget*> controls = form->findChildren<QWidget*>();
    int bound = 0;
    for (QWidget* control : controls) {
        expectUnclipped(control);
        if (control->property("namedAddress").toString().isEmpty() && !control->inherits("KXEBaseButton"))
            continue;
        ++bound;
        SCOPED_TRACE(control->objectName().toStdString());
        auto* frame = qobject_cast<QGroupBox*>(control->parentWidget());
        ASSERT_NE(frame, nullptr) << "a control sits in its frame";
        EXPECT_FALSE(frame->title().isEmpty());
        if (control->inherits("KXEFader")) {
            auto* value = frame->findChild<QLabel*>(control->objectName() + "_value");
            ASSERT_NE(value, nullptr);
            EXPECT_TRUE(value->inherits("KXEVariableText"));
            EXPECT_EQ(value->property("namedAddress"), control->property("namedAddress"));
            EXPECT_FALSE(value->geometry().intersects(control->geometry()));
        }
        // Every control can be brought into the window.
        window->ensureWidgetVisible(control, 0, 0);
        const QRect shown(control->mapTo(window->viewport(), QPoint()), control->size());
        EXPECT_TRUE(window->viewport()->rect().contains(shown)) << "the window scrolls to every control";
    }
    EXPECT_EQ(bound == 0, view->formFile().contains("WOP3")) << "only the control device's form has no controls";
    // A screen of 1280 x 800 shows the form's whole width beside the
    // vertical bar; a taller form scrolls.
    EXPECT_LE(form->width() + window->style()->pixelMetric(QStyle::PM_ScrollBarExtent), 1280);
    expectNoSidewaysBar(window);
    window->ensureVisible(0, 0);
}

TEST_F(ShippedForms, EveryFormBuildsThroughTheLoaderAndStockQUiLoader)
{
    const QStringList forms = shippedForms();
    ASSERT_GT(forms.size(), 20) << "the build writes the forms beside the programs";
    for (const QString& form : {QStringLiteral("CCPanel/CCPanel.ui"), QStringLiteral("CCPanel/CCPanelSimple.ui"),
                                QStringLiteral("CCPanel/CCPanelSimpleAll1.ui")})
        EXPECT_TRUE(forms.contains(shippedFolder() + "/UI/" + form)) << qPrintable(form);
    QUiLoader stock;
    stock.clearPluginPaths();
    stock.addPluginPath(CWidgetFactory::pluginFolder());
    for (const QString& path : forms) {
        SCOPED_TRACE(path.toStdString());
        std::unique_ptr<QWidget> ours(CWidgetFactory::loadFile(nullptr, path, nullptr, nullptr, nullptr));
        EXPECT_NE(ours, nullptr);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        std::unique_ptr<QWidget> theirs(stock.load(&file));
        EXPECT_NE(theirs, nullptr) << qPrintable(stock.errorString());
    }
}

TEST_F(ShippedForms, AnAmplifierViewOpensForEveryShippedModel)
{
    const QStringList models = shippedModels();
    ASSERT_GT(models.size(), 5);
    for (const QString& model : std::as_const(models)) {
        SCOPED_TRACE(model.toStdString());
        const QString amp = addAmp(model);
        ASSERT_FALSE(amp.isEmpty());
        CWidgetMng* view = openView(amp, QString(), EDITOR_AMP_DETAIL);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->formWidget(), nullptr);
        EXPECT_TRUE(view->formFile().endsWith("/UI/Amp/" + model + ".ui"));
        EXPECT_GE(readWidgetNum(view->formFile()), 0) << "every shipped form counts its controls";
        expectReadable(view);
        saveShot(view->window(), "amp-view-" + model);
        saveShot(view->formWidget(), "amp-form-" + model);
        windows.clear();
    }
}

bool isMeterAddress(const QString& address)
{
    const QStringList n = address.split('_', Qt::SkipEmptyParts);
    return n.size() == 5 && n[1] == "-1" && n[2] == "-1" && n[3] == "-1";
}

// A parameter address names a parameter of the component its key maps to in
// the window's address list.
bool resolves(CKXEditorMngCore* mng, CWidgetMng* view, const QString& address)
{
    QList<int> n;
    if (!scanAddress(address, 5, &n) || isMeterAddress(address))
        return false;
    const QString component = view->addressMap().value(QString::number(n[0]));
    if (component.count('/') != 3)
        return false;
    KXPrmInfo record;
    record.record()->id = {
        WORD(lastPathPart(component).toUInt()), WORD(n[1]), WORD(n[2]), WORD(n[3]), WORD(n[4]), 0, 0};
    record.record()->select = ParameterFlag::ReadAll;
    return mng->getPrm(pathHead(3, component), record.record());
}

// The controls an operator works with, by what their parameter is: a meter
// shows a meter of a memory the model holds, an on/off parameter is a button
// or lamp that lights, a choice among named values a menu, and no alert
// threshold leads the view: each has its alert view, which a button opens.
struct Family {
    const char* model;
    int channels;
    // Per channel: the level meters (input and output), the gain-reduction
    // meters and the speaker-output voltage meters the model reports.
    int levelMeters;
    int reductionMeters;
    int voltageMeters;
    // Per channel: the output power and load impedance meters.
    int powerMeters;
    int impedanceMeters;
    // The link of the two channels' levels, and the power button that
    // blinks while the power sequence runs.
    bool attLink;
    bool blinkingPower;
};

void PrintTo(const Family& family, std::ostream* out)
{
    *out << family.model;
}

class AmpViewControls : public ShippedForms, public ::testing::WithParamInterface<Family> {};

// The controls' value-text failures logged while it is alive: a control that
// asks its window for a text the window cannot give (an address no parameter
// describes, or one without a formatter) shows a raw number instead.
class ValueTextFailures {
public:
    ValueTextFailures() { s_previous = qInstallMessageHandler(&ValueTextFailures::take); }
    ~ValueTextFailures() { qInstallMessageHandler(s_previous); }
    static QStringList seen;

private:
    static void take(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (message.contains(QLatin1String("emit valueToStr")))
            seen << message.trimmed();
        else if (s_previous)
            s_previous(type, context, message);
    }
    static QtMessageHandler s_previous;
};
QStringList ValueTextFailures::seen;
QtMessageHandler ValueTextFailures::s_previous = nullptr;

TEST_P(AmpViewControls, EachParameterHasTheControlItCallsFor)
{
    const Family family = GetParam();
    const QString model = QString::fromLatin1(family.model);
    const QString amp = addAmp(model);
    ASSERT_FALSE(amp.isEmpty());
    ValueTextFailures::seen.clear();
    CWidgetMng* view = nullptr;
    {
        ValueTextFailures failures;
        view = openView(amp, QString(), EDITOR_AMP_DETAIL);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->formWidget(), nullptr);
        view->window()->show();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(ValueTextFailures::seen.isEmpty()) << qPrintable(ValueTextFailures::seen.join(QLatin1Char('\n')));
    QSet<QString> meters;
    int levelMeters = 0;
    int reductionMeters = 0;
    int voltageMeters = 0;
    int powerMeters = 0;
    int impedanceMeters = 0;
    int bound = 0;
    int mutes = 0;
    QStringList levels;
    QStringList attLinks;
    int blinkingPower = 0;
    QMap<QString, QSet<int>> radioValues;
    QMap<QString, QList<int>> steps;
    for (QWidget* control : view->formWidget()->findChildren<QWidget*>()) {
        // A drawn meter lists its meter first, then its peak and thresholds.
        const QString address = control->property("namedAddress").toString().section('/', 0, 0);
        if (address.isEmpty())
            continue;
        if (control->inherits("KXEMultiAddrButton")) {
            // Each of its addresses is a parameter of the amplifier.
            SCOPED_TRACE(control->objectName().toStdString());
            const QStringList parts = control->property("namedAddress").toString().split('/');
            for (const QString& part : parts)
                EXPECT_TRUE(resolves(mng, view, part)) << qPrintable(part);
            if (control->inherits("KXEAttLinkButton")) {
                EXPECT_EQ(parts.size(), 3) << "the link switch and the two levels";
                attLinks << parts.mid(1);
            }
            if (control->inherits("KXEBlinkButton")) {
                EXPECT_EQ(parts.size(), 2) << "the power switch and the sequencer's state";
                EXPECT_EQ(control->property("direction").toInt(), 2) << "it switches both ways";
                ++blinkingPower;
            }
            continue;
        }
        ++bound;
        SCOPED_TRACE(control->objectName().toStdString() + " " + address.toStdString());
        EXPECT_FALSE(control->toolTip().contains("Alert")) << "alert settings go to their own view";
        if (isMeterAddress(address)) {
            EXPECT_TRUE(control->inherits("CustomMeter") || control->inherits("KXEMeter"));
            EXPECT_FALSE(meters.contains(address)) << "one meter per meter address";
            meters.insert(address);
            levelMeters += control->inherits("KXEWideLevelMeter");
            reductionMeters += control->inherits("KXEGainReductionMeter");
            // Power and impedance meters take their range and scale from
            // their thresholds, which are parameters; the last arms them.
            const QStringList parts = control->property("namedAddress").toString().split('/');
            if (control->inherits("KXEPowerMeter") || control->inherits("KXEImpedanceMeter")) {
                powerMeters += control->inherits("KXEPowerMeter");
                impedanceMeters += control->inherits("KXEImpedanceMeter");
                EXPECT_EQ(parts.size(), control->inherits("KXEPowerMeter") ? 3 : 4);
                for (const QString& part : parts.mid(1))
                    EXPECT_TRUE(resolves(mng, view, part)) << qPrintable(part);
            }
            if (control->inherits("KXEOutputLevelMeter")) {
                ++voltageMeters;
                // Its scale comes from the alert threshold, which is no meter.
                const QStringList parts = control->property("namedAddress").toString().split('/');
                ASSERT_EQ(parts.size(), 3);
                EXPECT_FALSE(isMeterAddress(parts.at(1)));
            }
            // The meter's block is a component of a memory of the model.
            const QString block = view->addressMap().value(address.split('_', Qt::SkipEmptyParts).at(0));
            KXCptInfo component;
            EXPECT_TRUE(mng->getCpt(block, component)) << qPrintable(block);
            continue;
        }
        EXPECT_FALSE(control->inherits("CustomMeter") || control->inherits("KXEMeter"));
        if (control->inherits("QLabel"))
            continue;
        // The descriptor the window gave the control: its range and its
        // value as the database writes it, words for a choice.
        const QStringList info = control->property("prmInfo").toStringList();
        ASSERT_GE(info.size(), 10) << "the window binds every control";
        const bool onOff = info.at(1) == "0" && info.at(2) == "1";
        const bool choice =
            info.at(2).toInt() - info.at(1).toInt() <= 31 && !info.at(6).contains(QRegularExpression("[0-9]"));
        SCOPED_TRACE(info.join(',').toStdString());
        if (onOff)
            EXPECT_TRUE(control->inherits("KXEBaseButton") || control->inherits("KXEBaseLamp")
                        || control->inherits("KXEPullDownMenu"))
                << "a switch is a button, a choice of two named values a menu";
        else if (choice)
            EXPECT_TRUE(control->inherits("KXEPullDownMenu") || control->inherits("KXERadioButton"))
                << "a choice is a menu";
        else
            EXPECT_TRUE(control->inherits("KXEFader") || control->inherits("KXENumberBox")
                        || control->inherits("KXEStepButton"));
        mutes += control->inherits("KXEButton") && control->property("offText").toString() == "MUTE";
        if (control->inherits("KXEFader") && control->parentWidget()->objectName().startsWith("frameCh"))
            levels << address;
        if (control->inherits("KXEStepButton"))
            steps[address] << control->property("stepValue").toInt();
        if (control->inherits("KXERadioButton")) {
            const int value = control->property("activeValue").toString().toInt();
            EXPECT_GE(value, info.at(1).toInt());
            EXPECT_LE(value, info.at(2).toInt());
            radioValues[address].insert(value);
        }
    }
    // A row of radio buttons offers every value of its parameter.
    for (auto it = radioValues.cbegin(); it != radioValues.cend(); ++it) {
        const auto [low, high] = std::minmax_element(it.value().cbegin(), it.value().cend());
        EXPECT_EQ(it.value().size(), 1 + *high - *low) << qPrintable(it.key());
        EXPECT_EQ(*low, 0) << qPrintable(it.key());
    }
    // Each channel's level trims a step down and a step up.
    EXPECT_EQ(steps.keys(), [&] {
        QStringList sorted = levels;
        sorted.sort();
        return sorted;
    }());
    for (const QList<int>& trims : std::as_const(steps))
        EXPECT_EQ(trims, (QList<int>{-1, 1}));
    EXPECT_EQ(powerMeters, family.powerMeters * family.channels);
    EXPECT_EQ(impedanceMeters, family.impedanceMeters * family.channels);
    EXPECT_EQ(blinkingPower, family.blinkingPower ? 1 : 0);
    if (family.attLink)
        EXPECT_EQ(attLinks, levels.mid(0, 2)) << "the link joins the two channels' level faders";
    else
        EXPECT_TRUE(attLinks.isEmpty());
    // The window names the amplifier and its last scene, and opens its
    // property window; a control unit's view has none of them.
    const int shown = family.channels > 0 ? 1 : 0;
    for (const char* cls : {"KXEAmpName", "KXESceneName", "KXEDevicePropertyButton"}) {
        const QList<QWidget*> all = view->formWidget()->findChildren<QWidget*>();
        EXPECT_EQ(std::count_if(all.cbegin(), all.cend(), [cls](QWidget* w) { return w->inherits(cls); }), shown)
            << cls;
    }
    if (family.channels > 0) {
        // Filled in for the amplifier the window shows.
        auto* name = view->formWidget()->findChild<QWidget*>("ampName");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->property("devID").toString(), firstPathPart(amp));
        EXPECT_EQ(name->property("ampID").toString(), lastPathPart(amp));
    }
    EXPECT_EQ(mutes, family.channels) << "a mute button per channel";
    EXPECT_EQ(levelMeters, family.levelMeters * family.channels) << "input and output level per channel";
    EXPECT_EQ(reductionMeters, family.reductionMeters * family.channels);
    EXPECT_EQ(voltageMeters, family.voltageMeters * family.channels);
    if (family.channels == 0)
        EXPECT_EQ(bound, 0) << "a control unit holds no memory that a control could show";
    // The alert views open from the amplifier view, as component forms.
    for (QWidget* link : view->formWidget()->findChildren<QWidget*>()) {
        if (!link->inherits("KXELinkButton"))
            continue;
        const QString target = appendPath(amp, link->property("layoutFileName").toString());
        SCOPED_TRACE(target.toStdString());
        KXCptInfo component;
        ASSERT_TRUE(mng->getCpt(pathHead(4, target), component));
        const QString form =
            shippedFolder() + "/UI/" + wideToString(component.record()->dbName) + "/" + lastPathPart(target) + ".ui";
        EXPECT_TRUE(QFileInfo::exists(form)) << qPrintable(form);
    }
    // The meters set themselves up from their thresholds' descriptors.
    QCoreApplication::processEvents();
    saveShot(view->formWidget(), "amp-family-" + model);
    if (model == "GR8x") {
        saveShot(view->formWidget(), "amp-grx-view");
        windows.push_back(std::make_unique<CWidgetMng>(
            mng, amp + "/1/1/GRx Alert",
            *[&] {
                static KXCptInfo alerts;
                EXPECT_TRUE(mng->getCpt(amp + "/1/1", alerts));
                return alerts.record();
            }(),
            EDITOR_CPT));
        QWidget* alertForm = windows.back()->formWidget();
        ASSERT_NE(alertForm, nullptr);
        for (QWidget* control : alertForm->findChildren<QWidget*>())
            expectUnclipped(control);
        saveShot(alertForm, "amp-grx-alerts");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Families, AmpViewControls,
    ::testing::Values(Family{"GR2x", 2, 2, 1, 0, 1, 1, true, true}, Family{"GR6x", 2, 2, 1, 0, 1, 1, true, true},
                      Family{"GR8x", 2, 2, 1, 0, 1, 1, true, true}, Family{"RLQ8", 8, 2, 1, 0, 0, 0, false, false},
                      Family{"H9y", 2, 2, 1, 0, 1, 1, true, true}, Family{"LM5306Z", 2, 2, 1, 0, 1, 1, true, true},
                      Family{"QN500", 2, 2, 0, 1, 0, 0, false, false}, Family{"WOP3", 0, 0, 0, 0, 0, 0, false, false}),
    [](const auto& info) {
        QString name = QString::fromLatin1(info.param.model);
        return name.remove('-').toStdString();
    });

// A QN500's speaker-output meters and the unit texts under them show volts
// or dBu as the project's meter point of its series group says.
TEST_F(ShippedForms, AQn500sSpeakerOutputMetersFollowTheirSeriesMeterPoint)
{
    CWidgetMng* view = openAmpView(QStringLiteral("QN500"));
    ASSERT_NE(view, nullptr) << "the view and its form";
    QList<QWidget*> meters;
    QList<QLabel*> units;
    for (QWidget* control : view->formWidget()->findChildren<QWidget*>()) {
        if (control->inherits("KXEOutputLevelMeter"))
            meters << control;
        if (control->inherits("KXEUnitText"))
            units << qobject_cast<QLabel*>(control);
    }
    ASSERT_EQ(meters.size(), 2);
    ASSERT_EQ(units.size(), 2);
    for (const DWORD point : {DWORD(1), DWORD(0)}) {
        SCOPED_TRACE(point);
        tagKXPREFERENCE pref{};
        pref.kind = DocGuid::SpeakerOutMeterPoint[2];
        pref.value.type = KXPrmType::UInt32;
        pref.value.value.u32 = point;
        tagKXPREFERENCES prefs{1, &pref};
        ASSERT_EQ(mng->notify(&DocGuid::MeterPreferences, DocPath(QString()).record(), int(kxPrefRecordSize), &prefs),
                  S_OK);
        QCoreApplication::sendPostedEvents();
        view->refreshUnitTypes();
        for (QWidget* meter : std::as_const(meters))
            EXPECT_EQ(meter->property("unitType").toInt(), int(point)) << "0 volts, 1 decibels";
        for (QLabel* unit : std::as_const(units))
            EXPECT_EQ(unit->text(), point == 1 ? QStringLiteral("dBu") : QStringLiteral("V"));
    }
}

// The knob's offset from the bottom of a vertical fader's travel: its
// lower edge is the first bright row above the fader's foot.
int knobOffset(QWidget* fader)
{
    const QImage image = fader->grab().toImage();
    for (int along = 0; along < image.height(); ++along)
        if (qGray(image.pixel(image.width() / 2, image.height() - 1 - along)) > 150)
            return along;
    return -1;
}

// A GR8x level (tenths of a decibel over -200 to 0 dB, -80.5 dB shown as
// -INFINITY) moves along the gain law of a table ending at 0 dB: 0 dB at the
// top, -10 dB at 116 and -40 dB at 42 parts of 146, -80 dB inside the law's
// bottom row, so most of the travel shows values an operator uses.
TEST_F(ShippedForms, AGr8xLevelFaderMovesAlongTheGainLaw)
{
    CWidgetMng* view = openAmpView(QStringLiteral("GR8x"));
    ASSERT_NE(view, nullptr) << "the view and its form";
    view->window()->show();
    QWidget* fader = nullptr;
    for (QWidget* control : view->formWidget()->findChildren<QWidget*>())
        if (control->inherits("KXEFader") && control->toolTip().endsWith("Attenuation") && !fader)
            fader = control;
    ASSERT_NE(fader, nullptr);
    const QStringList info = fader->property("prmInfo").toStringList();
    ASSERT_GE(info.size(), 11);
    EXPECT_EQ(info.mid(0, 3), (QStringList{"2", "-2000", "0"})) << "the documented range and unit stay";
    EXPECT_EQ(fader->property("gainLawUnit").toInt(), 10);
    const int span = fader->height() - fader->property("thumbSize").toSize().height();
    struct Case {
        int tenths;
        int offset;
    };
    for (const Case& c : {Case{0, span}, Case{-100, span * 116 / 146}, Case{-400, span * 42 / 146},
                          Case{-800, span * 79 * 12 / 17958}, Case{-2000, 0}}) {
        SCOPED_TRACE(c.tenths);
        const QString address = fader->property("namedAddress").toString();
        fader->setProperty("valueString",
                           QStringList{address, QString::number(c.tenths), QString(), info[9], info[10]});
        EXPECT_EQ(knobOffset(fader), c.offset);
    }
}

// The status meters of a GR8x offline: each thermal and the fan meter is set
// up from its bound parameters and paints its scale's ticks (light grey) and
// its unlit bar, not a black area.
TEST_F(ShippedForms, AGr8xsThermalAndFanMetersPaintTheirScaleOffline)
{
    CWidgetMng* view = openAmpView(QStringLiteral("GR8x"));
    ASSERT_NE(view, nullptr) << "the view and its form";
    view->window()->show();
    QCoreApplication::processEvents();
    int meters = 0;
    for (QWidget* meter : view->formWidget()->findChildren<QWidget*>()) {
        if (!meter->inherits("KXEThermalMeter") && !meter->inherits("KXEFanSpeedMeter"))
            continue;
        SCOPED_TRACE(meter->objectName().toStdString());
        ++meters;
        const QImage image = meter->grab().toImage();
        int ticks = 0;
        int unlit = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                ticks += (image.pixel(x, y) & 0xFFFFFF) == 0xC0C0C0;
                unlit += (image.pixel(x, y) & 0xFFFFFF) == 0x292929;
            }
        EXPECT_GT(ticks, 0) << "the scale is drawn";
        EXPECT_GT(unlit, 0) << "the bar is drawn";
    }
    EXPECT_EQ(meters, 3) << "two thermal meters and the fan meter";
}

// The simple view is the channel strip in small: per channel its level
// fader, mute and level meters; two devices' views side by side show both
// devices' meters.
TEST_F(ShippedForms, TheSimpleViewIsEachChannelsStripInSmall)
{
    const QString amp = addAmp(QStringLiteral("GR8x"));
    ASSERT_FALSE(amp.isEmpty());
    CWidgetMng* view = openView(amp, QStringLiteral("Standard"), EDITOR_AMP_SIMPLE);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->formWidget(), nullptr);
    EXPECT_TRUE(view->formFile().endsWith("/UI/AmpSimple/Standard/GR8x.ui"));
    int faders = 0, mutes = 0, meters = 0;
    QList<QWidget*> controls;
    for (QWidget* control : view->formWidget()->findChildren<QWidget*>()) {
        expectUnclipped(control);
        if (!control->inherits("QGroupBox") && control->parentWidget() == view->formWidget())
            controls << control;
        // The cell opens its device's view and property window for the
        // amplifier its meter names.
        if (control->inherits("KXEDeviceDetailButton") || control->inherits("KXEDevicePropertyButton"))
            EXPECT_TRUE(isMeterAddress(control->property("namedAddress").toString()));
        faders += control->inherits("KXEFader");
        mutes += control->inherits("KXEButton");
        meters +=
            control->inherits("KXEWideLevelMeter") && isMeterAddress(control->property("namedAddress").toString());
        if (!control->inherits("QGroupBox"))
            EXPECT_EQ(control->parentWidget(), view->formWidget()) << "a copied view keeps only the form's own widgets";
    }
    EXPECT_EQ(faders, 2);
    EXPECT_EQ(mutes, 2);
    EXPECT_EQ(meters, 4);
    EXPECT_NE(view->formWidget()->findChild<QWidget*>("deviceDetail"), nullptr);
    EXPECT_NE(view->formWidget()->findChild<QWidget*>("deviceProperty"), nullptr);
    // A meter grows to its picture's size: a rectangle smaller than that
    // spreads it under the fader beside it.
    for (qsizetype a = 0; a < controls.size(); ++a)
        for (qsizetype b = a + 1; b < controls.size(); ++b)
            EXPECT_FALSE(controls[a]->geometry().intersects(controls[b]->geometry()))
                << qPrintable(controls[a]->objectName()) << " and " << qPrintable(controls[b]->objectName());
    saveShot(view->formWidget(), "amp-grx-simple");
}

// A panel template's all-channel buttons read as what they do and send it:
// each shows a caption of its own (its value stays 0, so its off text shows),
// names parameters that the shipped UI descriptions know and gives a value.
TEST_F(ShippedForms, ThePanelTemplatesTotalButtonsAreCaptionedAndBound)
{
    QString names;
    for (const QString& file : QDir(shippedFolder() + "/Devices").entryList({"UIType*"}, QDir::Files)) {
        QFile description(shippedFolder() + "/Devices/" + file);
        ASSERT_TRUE(description.open(QIODevice::ReadOnly));
        names += QString::fromUtf8(description.readAll());
    }
    for (const char* form : {"CCPanel", "CCPanelSimple", "CCPanelSimpleAll1"}) {
        SCOPED_TRACE(form);
        std::unique_ptr<QWidget> panel(CWidgetFactory::loadFile(
            nullptr, shippedFolder() + "/UI/CCPanel/" + form + ".ui", nullptr, nullptr, nullptr));
        ASSERT_NE(panel, nullptr);
        int buttons = 0;
        for (QWidget* button : panel->findChildren<QWidget*>()) {
            if (!button->inherits("KXETotalButton"))
                continue;
            ++buttons;
            SCOPED_TRACE(button->objectName().toStdString());
            const QString caption = button->property("offText").toString();
            EXPECT_FALSE(caption.isEmpty());
            EXPECT_NE(caption, QStringLiteral("Off"));
            EXPECT_FALSE(button->property("totalValue").toString().isEmpty());
            const QStringList ids = button->property("namedID").toString().split(',', Qt::SkipEmptyParts);
            EXPECT_FALSE(ids.isEmpty());
            for (const QString& id : ids) {
                // "*" for every channel resolves through the first channel's name.
                QStringList parts = id.split('/');
                if (parts.size() > 1 && parts[1] == "*")
                    parts[1] = "0";
                EXPECT_TRUE(names.contains("id=\"" + parts.join('/') + "\"")) << qPrintable(id);
            }
        }
        EXPECT_GE(buttons, 2);
    }
}

TEST_F(ShippedForms, AComponentEditorsSnapshotStripCoversNoControl)
{
    CWidgetMngFactory::install();
    const QString amp = addAmp("GR8x");
    ASSERT_FALSE(amp.isEmpty());
    const QString cpt = amp + "/1/1";
    KXCptInfo component;
    ASSERT_TRUE(mng->getCpt(cpt, component));
    auto* editor = static_cast<CWidgetMng*>(
        mng->registerEditor(CKXEditorMngCore::windowFactory()->create(mng, cpt, component.record(), 4), false));
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->snapshots(), nullptr);
    QWidget* strip = editor->snapshots()->area();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->geometry(), QRect(26, 8, 162, 26));
    int controls = 0;
    for (QWidget* child : editor->formWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child == strip)
            continue;
        ++controls;
        EXPECT_FALSE(child->geometry().intersects(strip->geometry())) << qPrintable(child->objectName());
    }
    EXPECT_GT(controls, 0);
    editor->window()->show();
    saveShot(editor->window(), "component-editor");
    editor->closeWindow();
    QCoreApplication::sendPostedEvents(mng, QEvent::MetaCall);
}

// Every component editor of every shipped model: each name, value and
// caption shows whole, nothing of the form lies under another control, and
// the window is as wide as its form.
TEST_F(ShippedForms, EveryComponentEditorShowsEveryTextWhole)
{
    QSet<QString> forms;
    QStringList opened;
    for (const QString& model : shippedModels()) {
        const QString amp = addAmp(model);
        ASSERT_FALSE(amp.isEmpty()) << qPrintable(model);
        for (int memory = 1; memory <= 32; ++memory) {
            for (int uid = 1; uid <= 8; ++uid) {
                const QString path = QStringLiteral("%1/%2/%3").arg(amp).arg(memory).arg(uid);
                KXCptInfo component;
                if (!mng->getCpt(path, component))
                    continue;
                // A component's form is its database's form of its name.
                const QString form =
                    wideToString(component.record()->dbName) + "/" + wideToString(component.record()->name);
                if (forms.contains(form))
                    continue;
                forms.insert(form);
                SCOPED_TRACE((model + " " + path).toStdString());
                windows.push_back(std::make_unique<CWidgetMng>(mng, path, *component.record(), EDITOR_CPT));
                CWidgetMng* editor = windows.back().get();
                ASSERT_NE(editor->formWidget(), nullptr);
                opened << wideToString(component.record()->dbName);
                editor->window()->show();
                for (QWidget* control : editor->formWidget()->findChildren<QWidget*>())
                    expectUnclipped(control);
                for (auto* frame : editor->formWidget()->findChildren<QGroupBox*>()) {
                    const QList<QWidget*> controls = frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
                    for (int i = 0; i < controls.size(); ++i) {
                        for (int j = i + 1; j < controls.size(); ++j)
                            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                                << qPrintable(controls[i]->objectName() + " " + controls[j]->objectName());
                    }
                }
                expectNoSidewaysBar(editor->window());
                if (model == "GR8x")
                    saveShot(editor->window(), "component-" + wideToString(component.record()->dbName));
                windows.clear();
            }
        }
    }
    EXPECT_TRUE(opened.contains("SpkProc") && opened.contains("LongDly") && opened.contains("XbarMix")
                && opened.contains("RLQ"))
        << opened.join(',').toStdString();
}

// The speaker processor's graphs read parameters of their own component:
// every address a graph holds, those it adds itself included, names a
// parameter the document has, and every number box is bound.
TEST_F(ShippedForms, TheSpeakerProcessorsGraphsAndBoxesNameParametersOfItsComponent)
{
    const QString amp = addAmp("GR8x");
    ASSERT_FALSE(amp.isEmpty());
    const QString memory = amp + "/3";
    CWidgetMng* editor = openComponent(memory + "/2", "SpkProc");
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->formWidget(), nullptr);
    EXPECT_NE(editor->formWidget()->findChild<QWidget*>("library"), nullptr);

    QMap<QString, int> sizes;
    for (QWidget* graph : editor->formWidget()->findChildren<QWidget*>()) {
        if (!graph->inherits("CustomGraph"))
            continue;
        SCOPED_TRACE(graph->metaObject()->className());
        QStringList addresses{graph->property("namedAddress").toString()};
        const int key = addressNumber(addresses.first(), 1);
        for (const QString& tail : graph->property("namedAddressList").toString().split(',', Qt::SkipEmptyParts))
            addresses << QStringLiteral("_%1%2").arg(key).arg(tail);
        sizes[graph->metaObject()->className()] = int(addresses.size());
        for (const QString& address : std::as_const(addresses)) {
            SCOPED_TRACE(address.toStdString());
            QList<int> n;
            ASSERT_TRUE(scanAddress(address, 5, &n));
            KXPrmInfo record;
            record.record()->id = {2, WORD(n[1]), WORD(n[2]), WORD(n[3]), WORD(n[4]), 0, 0};
            record.record()->select = ParameterFlag::ReadAll;
            EXPECT_TRUE(mng->getPrm(memory, record.record()));
        }
    }
    // Six bands of five parameters; one way's crossover and the equaliser
    // block the level graph adds for it, the phase graph that with the way's
    // polarity and its delay; the limiter's curve its threshold.
    EXPECT_EQ(sizes.value("KXEPEQGraph"), 30);
    EXPECT_EQ(sizes.value("KXEPEQPhaseGraph"), 30);
    EXPECT_EQ(sizes.value("KXELevelGraph"), 8 + 31);
    EXPECT_EQ(sizes.value("KXEPhaseGraph"), 9 + 31 + 2);
    EXPECT_EQ(sizes.value("KXEDynamicsGraph"), 1);

    // The knobs and faders name parameters of the component.
    for (const char* cls : {"KXESignDial", "KXEDial", "KXEFsDial", "KXEFsFader", "KXEDelayFader"}) {
        const QList<QWidget*> found = editor->formWidget()->findChildren<QWidget*>();
        const auto control = std::find_if(found.begin(), found.end(), [cls](QWidget* w) {
            return QLatin1String(w->metaObject()->className()) == QLatin1String(cls);
        });
        ASSERT_NE(control, found.end()) << cls;
        QList<int> n;
        ASSERT_TRUE(scanAddress((*control)->property("namedAddress").toString(), 5, &n)) << cls;
        KXPrmInfo record;
        record.record()->id = {2, WORD(n[1]), WORD(n[2]), WORD(n[3]), WORD(n[4]), 0, 0};
        record.record()->select = ParameterFlag::ReadAll;
        EXPECT_TRUE(mng->getPrm(memory, record.record())) << cls;
    }
    // The release time shows its text at the rate the controls beside it
    // name; before, it had none until a rate was told. Its unit follows the
    // thousandths' "m", and the whole text fits its place.
    auto* release = editor->formWidget()->findChild<QLabel*>("t20_r0_c2_value");
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(release->text().trimmed(), QStringLiteral("80ms"));
    EXPECT_LE(release->fontMetrics().horizontalAdvance(release->text()), release->contentsRect().width());
    auto* rate = editor->formWidget()->findChild<QLabel*>("fsText0");
    ASSERT_NE(rate, nullptr);
    EXPECT_TRUE(rate->inherits("KXEFsText"));

    int boxes = 0;
    for (QWidget* box : editor->formWidget()->findChildren<QWidget*>()) {
        if (!box->inherits("KXENumberBox"))
            continue;
        ++boxes;
        // The window gives a box its parameter's descriptor only for an
        // address it finds; the delay box also gets its unit's.
        EXPECT_EQ(box->property("prmInfo").toStringList().size(), 11) << qPrintable(box->objectName());
        if (box->inherits("KXEDelayNumberBox"))
            EXPECT_EQ(box->property("namedAddressList").toString().count(','), 2);
    }
    EXPECT_GE(boxes, 6 * 4 + 1) << "type, frequency, gain and Q of six bands and the delay";
    editor->window()->show();
    expectNoSidewaysBar(editor->window());
    saveShot(editor->window(), "speaker-processor");
}

// The signal path view: one button per scene component, left to right in
// the description's order, each asking for its component's editor.
TEST_F(ShippedForms, TheSignalPathViewsButtonsOpenTheirComponentsEditors)
{
    const QString amp = addAmp("GR8x");
    ASSERT_FALSE(amp.isEmpty());
    KXAmpInfo record;
    ASSERT_TRUE(mng->getAmp(amp, record.record()));
    windows.push_back(std::make_unique<CWidgetMng>(mng, amp, *record.record(), EDITOR_AMP_SGPR));
    CWidgetMng* view = windows.back().get();
    ASSERT_NE(view->formWidget(), nullptr);
    view->window()->show();
    QList<QWidget*> buttons;
    for (QWidget* child : view->formWidget()->findChildren<QWidget*>()) {
        if (child->inherits("KXESignalPathButton"))
            buttons << child;
    }
    std::sort(buttons.begin(), buttons.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    QStringList opened;
    for (QWidget* button : std::as_const(buttons)) {
        sink1.notes.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        for (const Note& note : std::as_const(sink1.notes)) {
            if (note.event != text(DocGuid::WindowRequest))
                continue;
            tagKXOPENWND request{};
            std::memcpy(&request, note.data.constData(), std::min<std::size_t>(note.data.size(), sizeof request));
            EXPECT_EQ(guidToString(request.kind), text(DocGuid::Component));
            opened << note.path.mid(amp.size());
        }
    }
    EXPECT_EQ(opened, (QStringList{"/1/1", "/3/1", "/3/2", "/3/3", "/3/4", "/5/1"}));
    // The amplifier shows its power switch and the long delay its bypass;
    // the other components have no switch of their own for it.
    QStringList states;
    for (QWidget* state : view->formWidget()->findChildren<QWidget*>()) {
        if (state->inherits("KXEButton"))
            states << state->objectName();
    }
    EXPECT_EQ(states, (QStringList{"state0", "state4"}));
    expectNoSidewaysBar(view->window());
    saveShot(view->window(), "signal-path-GR8x");
}

// Every model's signal path view shows its buttons' and switches' texts
// whole in a window as wide as the view.
TEST_F(ShippedForms, EverySignalPathViewShowsItsTextsWhole)
{
    int views = 0;
    for (const QString& model : shippedModels()) {
        SCOPED_TRACE(model.toStdString());
        const QString amp = addAmp(model);
        ASSERT_FALSE(amp.isEmpty());
        CWidgetMng* view = openView(amp, QString(), EDITOR_AMP_SGPR);
        ASSERT_NE(view, nullptr);
        if (!view->formWidget()) {
            windows.clear();
            continue;
        }
        ++views;
        view->window()->show();
        for (QWidget* control : view->formWidget()->findChildren<QWidget*>())
            expectUnclipped(control);
        expectNoSidewaysBar(view->window());
        windows.clear();
    }
    EXPECT_GT(views, 5);
}

} // namespace
