// The form as a whole on the shipped document: size and tab stops after a
// load, the tab order mode and its badges, the layout record the project file
// keeps, a template panel's group controls, the control services and the
// widget-count estimate of an open request.

#include "EditorSection.h"
#include "FormWidgetCount.h"
#include "MetaDataBase.h"
#include "MeterProbe.h"
#include "OrderIndicator.h"
#include "PluginControl.h"
#include "SafeXml.h"
#include "WidgetFactory.h"
#include "WindowDocFixture.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUiLoader>

namespace {

// A number box from the widget plug-in, the edit box that the window treats
// by its class name.
QWidget* makeEditBox(QWidget* parent)
{
    // The control comes back as a plain QWidget, so its kind can be checked only by class name
    // through the meta-object. A null box fails the expectation but is still returned, so callers
    // assert on it before use.
    QWidget* box = pluginControl(QStringLiteral("KXENumberBox"), parent);
    EXPECT_TRUE(box && box->inherits("KXEBaseEditBox"));
    return box;
}

// Counts the presses that reach a widget.
class PressCounter : public QObject {
public:
    int presses = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Only a real press counts: Qt delivers the second press of a double click as
        // MouseButtonDblClick, which leaves the number alone.
        if (e->type() == QEvent::MouseButtonPress)
            ++presses;
        // False lets the event go on to the widget, so counting does not change what the press
        // does there.
        return false;
    }
};

// Each test starts with a running document that holds the two devices named in the fixture forms.
// Signal path windows are opened on form text the test supplies, so the test itself fixes the size
// and the tab stops.
class WindowLayout : public WindowDocFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        // A fatal assertion in here returns only from startWithFormDevices. Googletest then skips
        // the test body, because SetUp has recorded a fatal failure.
        startWithFormDevices();
        if (HasFatalFailure())
            return;
    }
    // A small Designer form: "a" comes before "b" in the tree, so a stored order of b, a can be
    // told from the tree's own. `extra` lands after the root widget but inside the ui element,
    // where Designer keeps the tab stops.
    static QByteArray form(int width, int height, const QByteArray& extra = {})
    {
        return QByteArrayLiteral(
                   "<?xml version=\"1.0\"?>\n<ui version=\"4.0\">\n <widget class=\"QWidget\" name=\"F\">\n"
                   "  <property name=\"geometry\"><rect><x>0</x><y>0</y><width>")
               + QByteArray::number(width) + "</width><height>" + QByteArray::number(height)
               + "</height></rect></property>\n"
                 "  <widget class=\"KXEValueText\" name=\"a\"><property name=\"geometry\"><rect><x>0</x><y>0</y>"
                 "<width>250</width><height>180</height></rect></property></widget>\n"
                 "  <widget class=\"KXEValueText\" name=\"b\"/>\n </widget>\n"
               + extra + "</ui>\n";
    }
    // Opens the signal path window of the first form device on the given form. A later call
    // overwrites the same file, so a test can reopen the window with another form.
    CWidgetMng* openSignalPath(const QByteArray& text)
    {
        // The file is named after the model, "TestAmp", which insertDevice gives the device, and
        // it must be written before the window is made, since the constructor loads the form.
        writeFile(dir.filePath("app") + "/UI/SignalPath/TestAmp.ui", text);
        KXAmpInfo amp;
        EXPECT_TRUE(mng->getAmp(ampOf(kFormDev1), amp.record()));
        // The fixture's list owns the window; the returned pointer is good only until `windows` is
        // cleared.
        windows.push_back(std::make_unique<CWidgetMng>(mng, ampOf(kFormDev1), *amp.record(), EDITOR_AMP_SGPR));
        return windows.back().get();
    }
};

TEST_F(WindowLayout, AfterALoadTheFormTakesItsStoredSizeAndTabStops)
{
    CWidgetMng* loaded = openSignalPath(form(300, 200));
    ASSERT_NE(loaded->formWidget(), nullptr);
    EXPECT_EQ(loaded->formWidget()->size(), QSize(300, 200));
    struct Case {
        const char* what;
        QSize stored;
        bool applied;
    };
    // A form built at 50 by 40.
    const Case cases[] = {
        {"a 0 by 0 rect keeps the built size", QSize(0, 0), false},
        {"the built size changes nothing", QSize(50, 40), false},
        {"another size becomes size and limit", QSize(300, 200), true},
    };
    // The method is called on a separate widget, so the already loaded window only lends its code
    // and each case starts from a fresh 50 by 40.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget built;
        built.resize(50, 40);
        QDomDocument document;
        ASSERT_TRUE(document.setContent(form(c.stored.width(), c.stored.height())));
        loaded->applyFormSize(&built, document);
        EXPECT_EQ(built.size(), c.applied ? c.stored : QSize(50, 40));
        // QWIDGETSIZE_MAX is Qt's "no limit". Only the third case sets one: 50 by 40 becomes 300
        // by 200, and the maximum becomes 300 by 200 with it.
        EXPECT_EQ(built.maximumSize(), c.applied ? c.stored : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }
    // Closes the first window, so `loaded` must not be used from here on; the next window reads
    // the form with the tab stops.
    windows.clear();
    CWidgetMng* window = openSignalPath(form(300, 200,
                                             " <tabstops>\n  <tabstop>b</tabstop>\n  <tabstop>nothing</tabstop>\n"
                                             "  <tabstop>a</tabstop>\n </tabstops>\n"));
    ASSERT_NE(window->formWidget(), nullptr);
    const QList<QWidget*> order = MetaDataBase::displayOrder(window->formWidget());
    ASSERT_EQ(order.size(), 2) << "a name that matches nothing is skipped";
    EXPECT_EQ(order[0]->objectName(), "b");
    EXPECT_EQ(order[1]->objectName(), "a");
}

TEST_F(WindowLayout, TheTabOrderModeNumbersTheEditBoxesAndClicksLeadTheOrder)
{
    CWidgetMng* window = openPanel("GroupGainPanel.ui");
    ASSERT_NE(window->formWidget(), nullptr);
    window->window()->show();
    QList<QWidget*> boxes;
    // Boxes A, B and C stand side by side at x 10, 50 and 90. They are children of the form, which
    // deletes them with the window.
    for (int i = 0; i < 3; ++i) {
        boxes.append(makeEditBox(window->formWidget()));
        ASSERT_NE(boxes[i], nullptr);
        boxes[i]->setObjectName(QString(QChar('A' + i)));
        boxes[i]->setGeometry(10 + 40 * i, 40, 30, 16);
        boxes[i]->show();
    }
    // Emptying the stored order makes the mode start from the widget tree, whatever order the load
    // left behind.
    MetaDataBase::setDisplayOrder(window->formWidget(), {});
    window->setTabOrderMode(1);
    // Reads the badges in the window's order and leaves out the hidden ones, so a box that lost
    // its badge shows up as a shorter list.
    auto numbers = [window]() {
        QList<int> shown;
        for (OrderIndicator* badge : window->orderIndicators()) {
            if (!badge->isHidden())
                shown.append(badge->order());
        }
        return shown;
    };
    EXPECT_EQ(numbers(), (QList<int>{1, 2, 3})) << "in widget-tree order";
    EXPECT_EQ(window->tabOrder(), (QList<QWidget*>{boxes[0], boxes[1], boxes[2]}));
    // The picture is for looking at only: the result of save is not checked, so a missing folder
    // does not fail the test.
    window->window()->grab().save(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR) + "/tab-order.png");

    // Without B, C moves up from 3 to 2. Hiding a box does not renumber by itself in this test;
    // the call after it does.
    boxes[1]->hide();
    window->renumberOrderIndicators();
    EXPECT_EQ(numbers(), (QList<int>{1, 2})) << "a hidden box uses up no number";
    boxes[1]->show();
    window->renumberOrderIndicators();

    // Each click puts its box next in the order, starting at the front: C, then C, A, and B, never
    // clicked, stays behind them.
    window->tabOrderClick(boxes[2]);
    window->tabOrderClick(boxes[0]);
    EXPECT_EQ(window->tabOrder(), (QList<QWidget*>{boxes[2], boxes[0], boxes[1]})) << "C, then A, then the rest";
    // The clicks are stored in the form's metadata at once, not only when the mode ends.
    EXPECT_EQ(MetaDataBase::displayOrder(window->formWidget()), window->tabOrder());

    window->refreshAllWidgets();
    EXPECT_EQ(window->tabOrderMode(), 0) << "a refresh leaves the mode";
    EXPECT_TRUE(window->orderIndicators().isEmpty());
}

TEST_F(WindowLayout, ABadgeFitsItsNumberFollowsItsWidgetAndPassesPresses)
{
    QWidget form;
    form.resize(200, 100);
    QWidget* box = makeEditBox(&form);
    QWidget* other = makeEditBox(&form);
    ASSERT_TRUE(box && other);
    PressCounter counter;
    box->installEventFilter(&counter);
    box->setGeometry(40, 40, 30, 16);
    form.show();
    // The badges live on the stack but have `form` as parent. Being declared after it, they are
    // destroyed first and leave its child list; the other way round the form would delete them
    // too.
    OrderIndicator seven(&form, 7, box);
    EXPECT_EQ(seven.width(), seven.height()) << "one digit: a circle";
    EXPECT_EQ(seven.objectName(), "order_indicator");
    // The badge overlaps its widget's top left corner, a third of its size sticking out: one 18
    // wide would start at x 34 for the box at 40.
    EXPECT_EQ(seven.pos(), QPoint(40 - seven.width() / 3, 40 - seven.height() / 3));
    OrderIndicator twelve(&form, 12, box);
    EXPECT_GT(twelve.width(), twelve.height()) << "two digits: a wider ellipse";
    EXPECT_EQ(twelve.height(), seven.height());

    const QRect before = seven.geometry();
    seven.setOrder(9, other);
    EXPECT_EQ(seven.order(), 7) << "another widget changes nothing";
    // Moved away and hidden, so that the next call shows which of the two it undoes: it brings the
    // badge back but leaves it at 0, 0.
    seven.move(0, 0);
    seven.hide();
    seven.setOrder(7, box);
    EXPECT_FALSE(seven.isHidden()) << "the same number shows and raises";
    EXPECT_EQ(seven.pos(), QPoint(0, 0)) << "without moving";
    box->hide();
    seven.setOrder(7, box);
    EXPECT_TRUE(seven.isHidden()) << "a hidden widget hides its badge";
    box->show();
    seven.setOrder(7, box);
    EXPECT_FALSE(seven.isHidden());
    EXPECT_EQ(seven.size(), before.size());

    // The press is sent to the badge, while the counter watches only the box, so a count of 1
    // means it was passed on exactly once.
    QTest::mousePress(&seven, Qt::LeftButton, Qt::NoModifier, seven.rect().center());
    EXPECT_EQ(counter.presses, 1) << "a press on the badge goes to its widget";
}

TEST_F(WindowLayout, TheLayoutRecordNamesTheWindowAndItsPlace)
{
    CWidgetMng* sgpr = openSignalPath(form(300, 200));
    ASSERT_NE(sgpr->window(), nullptr);
    CWidgetMng* panel = openPanel("GroupGainPanel.ui");
    ASSERT_NE(panel->window(), nullptr);
    sgpr->showWindow(false);
    // The place recorded is the frame's, title bar included.
    sgpr->window()->resize(240, 180);
    sgpr->window()->move(120, 80);
    panel->showWindow(false);
    // The section is written and parsed back, so the checks below cover both directions. The
    // editors come in the order the windows were opened.
    const QByteArray section = buildEditorSection(QStringLiteral("dlg"), mng->windows());
    const EditorSectionData read = parseEditorSection(section);
    ASSERT_EQ(read.editors.size(), 2) << section.constData();
    EXPECT_EQ(read.editors[0].kind, "AmpSgPr");
    EXPECT_EQ(read.editors[0].path, ampOf(kFormDev1)) << "a signal path view without a sub-path";
    EXPECT_EQ(read.editors[0].frameId, "TestAmp/5");
    EXPECT_EQ(read.editors[0].rect, QRect(120, 80, 240, 180));
    EXPECT_EQ(sgpr->layoutRectText(), "120,80,240,180,0,0") << "six numbers, the scroll position last";
    EXPECT_EQ(read.editors[1].kind, "CCPanel");
    EXPECT_EQ(read.editors[1].path, kDocArea + "/" + kDocPanel);
    EXPECT_EQ(read.editors[1].frameId, kDocPanel + "/6");
    EXPECT_TRUE(read.hasLinkDialog);

    // A hidden window writes nothing; an amplifier view of a component form
    // writes its sub-path.
    sgpr->window()->hide();
    // Only the panel is left, though the hidden window still exists and is still in the manager's
    // list.
    EXPECT_EQ(parseEditorSection(buildEditorSection(QString(), mng->windows())).editors.size(), 1);
    KXCptInfo component;
    ASSERT_TRUE(mng->getCpt(ampOf(kFormDev1) + "/1/1", component));
    // This view finds its form by the component's name, so the file takes the name from the
    // document's record and is written before the window is made.
    writeFile(dir.filePath("app") + "/UI/Amp/" + wideToString(component.record()->name) + ".ui", form(300, 200));
    KXAmpInfo amp;
    ASSERT_TRUE(mng->getAmp(ampOf(kFormDev1), amp.record()));
    windows.push_back(std::make_unique<CWidgetMng>(mng, ampOf(kFormDev1) + "/1/1", *amp.record(), EDITOR_AMP_DETAIL));
    CWidgetMng* view = windows.back().get();
    ASSERT_NE(view->window(), nullptr);
    QDomDocument doc;
    QDomElement cpt = doc.createElement("Cpt");
    // Called directly on an element of the test's own, without the section around it, to see the
    // texts of this one window.
    view->saveLayout(doc, cpt);
    EXPECT_EQ(cpt.firstChildElement("CptType").text(), "AmpDetail");
    EXPECT_EQ(cpt.firstChildElement("CptInfo").text(), ampOf(kFormDev1) + "/1/1");
}

TEST_F(WindowLayout, ATemplatePanelKeepsTheGroupControlsItsItemOffers)
{
    CWidgetMng* window = openPanel("GroupGainPanel.ui");
    ASSERT_NE(window->formWidget(), nullptr);
    struct Case {
        int flags;
        bool mute;
        bool standby;
    };
    // Value 1 keeps the mute button alone, and 3 keeps both, so standby depends on the second bit.
    // Value 0 keeps neither, and -1 keeps both.
    const Case cases[] = {{1, true, false}, {3, true, true}, {0, false, false}, {-1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        QWidget* mute = pluginControl("KXETotalButton", window->formWidget());
        mute->setObjectName("all_mute_1");
        QWidget* standby = pluginControl("KXETotalButton", window->formWidget());
        standby->setObjectName("all_stanby_1");
        QWidget* other = pluginControl("KXETotalButton", window->formWidget());
        // Same class as the other two, but a name that is no group control's: removal goes by
        // object name, so this one stays in every case.
        other->setObjectName("total");
        window->removeGroupControls(c.flags);
        // A removed control is renamed and hidden, not deleted, which is why the pointers can
        // still be read here and deleted below.
        EXPECT_EQ(mute->objectName().startsWith("qt_dead_widget_"), !c.mute);
        EXPECT_EQ(standby->objectName().startsWith("qt_dead_widget_"), !c.standby);
        EXPECT_EQ(mute->isHidden(), !c.mute);
        EXPECT_EQ(other->objectName(), "total");
        // The next case makes controls with the same names, so these have to be gone before it
        // looks for them.
        delete mute;
        delete standby;
        delete other;
    }
}

TEST_F(WindowLayout, LibraryNamesAndTheExtentOfTheForm)
{
    CWidgetMng* window = openPanel("GroupGainPanel.ui");
    ASSERT_NE(window->formWidget(), nullptr);
    auto libraryName = [&](const char* address) {
        QWidget* name = pluginControl(QStringLiteral("KXELibraryFileName"), window->formWidget());
        name->setProperty("namedAddress", QString::fromLatin1(address));
        return name;
    };
    QWidget* mine = libraryName("_0_5_0_0_1_");
    QWidget* fixed = libraryName("_0_5_0_0_1_");
    fixed->setProperty("text", QStringLiteral("own"));
    fixed->setProperty("useText", true);
    QWidget* other = libraryName("_1_5_0_0_1_");
    tagKXCPT_PRESET preset{};
    // The record does not free its text: toWideString allocates it, and it is released with
    // CoTaskMemFree after the call.
    preset.name = toWideString(QStringLiteral("Warm"));
    window->componentPresetChanged(ampOf(kFormDev1) + "/1/1", preset);
    CoTaskMemFree(preset.name);
    EXPECT_EQ(mine->property("text").toString(), "Warm");
    EXPECT_EQ(fixed->property("text").toString(), "own") << "a control that shows its own text is never changed";
    EXPECT_EQ(other->property("text").toString(), "") << "another component";

    // The two coordinates are found separately and may come from different children.
    QPoint extent;
    window->childrenExtent(&extent);
    EXPECT_EQ(extent, QPoint(109, 37)) << "the step button's right and the form's lowest bottom edge";
}

TEST_F(WindowLayout, UnitTextsTakeTheUnitOfTheirPreference)
{
    CWidgetMng* window = openPanel("GroupGainPanel.ui");
    ASSERT_NE(window->formWidget(), nullptr);
    // The analog-input meter point of the first series group.
    const QString key = QStringLiteral("{CE1817F5-C1D5-4D05-97B5-09100332CB42}");
    QWidget* unit = pluginControl(QStringLiteral("KXEUnitText"), window->formWidget());
    unit->setProperty("meterType", key);
    QWidget* plain = pluginControl(QStringLiteral("KXEUnitText"), window->formWidget());
    plain->setProperty("unitType", 1);
    tagKXPREFERENCE pref{};
    // The preference's kind is the same GUID as the control's meter type; that match ties the two
    // together.
    stringToGuid(key, pref.kind);
    pref.value.type = KXPrmType::UInt32;
    pref.value.value.u32 = 2;
    DocPath none(QString{});
    // No event loop runs before the checks, so the change must reach the control before Set
    // returns.
    ASSERT_EQ(services->Set(&DocGuid::MeterPreference, none.record(), int(kxPrefRecordSize), &pref), S_OK);
    EXPECT_EQ(unit->property("unitType").toInt(), 2) << "the preference's change reaches the unit text";
    EXPECT_EQ(unit->property("text").toString(), "dBFS");
    EXPECT_EQ(plain->property("unitType").toInt(), 1) << "an empty meter type keeps its unit";
}

TEST_F(WindowLayout, TheWidgetCountEstimateReadsTheFormOrFallsBack)
{
    const QString folder = mng->dataFolder() + "/UI/CCPanel";
    writeFile(folder + "/" + kDocPanel + ".ui",
              "<?xml version=\"1.0\"?>\n<ui version=\"4.0\">\n <widget class=\"QWidget\" name=\"F\">\n"
              "  <property name=\"widgetnum\" stdset=\"0\"><number>250</number></property>\n </widget>\n</ui>\n");
    tagKXOPENWND request{};
    request.kind = DocGuid::CCPanel;
    tagKXCCPANEL panel{};
    stringToGuid(kDocPanel, panel.id);
    // The request carries the panel's record as raw bytes, so it is copied in whole.
    std::memcpy(request.item.bytes, &panel, sizeof panel);
    EXPECT_EQ(formWidgetCount(mng, kDocArea + "/" + kDocPanel, request), 250);
    writeFile(folder + "/older.ui", "<ui><widgetnum>12</widgetnum><widgetnum>31</widgetnum><widget/></ui>");
    // Of 12 and 31 the later one, 31, is taken.
    EXPECT_EQ(readWidgetNum(folder + "/older.ui"), 31) << "a root element, the last one wins";
    EXPECT_EQ(readWidgetNum(folder + "/missing.ui"), -1);
    // A form beyond what any form holds counts nothing.
    writeFile(folder + "/deep.ui", "<ui><widgetnum>12</widgetnum>" + QByteArray("<a>").repeated(formXmlLimits.depth)
                                       + QByteArray("</a>").repeated(formXmlLimits.depth) + "</ui>");
    // The nested elements sit inside ui, which makes them one level deeper than the limit. The 12
    // stands before them and is still not used.
    EXPECT_EQ(readWidgetNum(folder + "/deep.ui"), -1);

    // A component editor: its form without a count, then an element whose
    // form is found by the name before the two blanks.
    KXCptInfo component;
    ASSERT_TRUE(mng->getCpt(ampOf(kFormDev1) + "/1/1", component));
    const QString cptFolder = dir.filePath("app") + "/UI/" + wideToString(component.record()->dbName);
    writeFile(cptFolder + "/" + wideToString(component.record()->name) + ".ui", "<ui><widget/></ui>");
    writeFile(cptFolder + "/Gate.ui", "<ui><widgetnum>77</widgetnum></ui>");
    tagKXOPENWND cpt{};
    cpt.kind = DocGuid::Component;
    std::memcpy(cpt.item.bytes, component.record(), sizeof(tagKXCPT));
    // The component's form exists but has no count, so the component's fallback of 100 is given.
    EXPECT_EQ(formWidgetCount(mng, ampOf(kFormDev1) + "/1/1", cpt), 100);
    // "Gate  A" is cut at the two blanks to "Gate", and Gate.ui in the component's folder gives
    // 77.
    EXPECT_EQ(formWidgetCount(mng, ampOf(kFormDev1) + "/1/1/Gate  A", cpt), 77);
    EXPECT_EQ(formWidgetCount(mng, ampOf(kFormDev1) + "/1/1/..", cpt), 100) << "no plain name, no file";

    tagKXOPENWND amp{};
    amp.kind = DocGuid::Amplifier;
    EXPECT_EQ(formWidgetCount(mng, ampOf(kFormDev1), amp), 500);
    tagKXOPENWND unknown{};
    unknown.kind = DocGuid::Device;
    // A kind without a form gets 4000 before the manager or the path is needed, so a null manager
    // is allowed here.
    EXPECT_EQ(formWidgetCount(nullptr, QStringLiteral("/etc/passwd"), unknown), 4000) << "no file is read";
}

} // namespace

// The channel's name from its model's description; a description nested past
// any description's depth names none.
TEST(WindowChannelLabel, ComesFromTheDescriptionsLabelParameter)
{
    QTemporaryDir dir;
    // The label holds the channels' names split by a slash, and channels count from 1, so channel
    // 0 has no name.
    const QByteArray prm = "<Prm id=\"ampSetupChLabel\" label=\"Left/Right\"/>";
    // Placed inside Device and Memory, this nesting goes two levels past the limit. The "nested"
    // case would otherwise give "Right", as "second" does, since its label stands before the deep
    // part.
    const QByteArray deep = QByteArray("<a>").repeated(maxXmlDepth) + QByteArray("</a>").repeated(maxXmlDepth);
    const struct {
        const char* name;
        QByteArray inside;
        int channel;
        const char* label;
    } cases[] = {
        {"first", prm, 1, "Left"},
        {"second", prm, 2, "Right"},
        {"none", prm, 0, ""},
        {"nested", prm + deep, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QLatin1String(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Device><Memory>" + c.inside + "</Memory></Device>");
        // Closing writes out the buffered text, so channelLabelOf, which opens the file by its
        // path, reads all of it.
        file.close();
        EXPECT_EQ(CWidgetMng::channelLabelOf(path, c.channel), QLatin1String(c.label));
    }
}
