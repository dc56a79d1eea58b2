// The signal path, graph view and link buttons as a form gives them: their
// defaults, pictures, clicks and dialogs against the stand-in host, and the
// view buttons' switch of the graphs beside them.

#include "BitmapText.h"
#include "ButtonFixtures.h"
#include "GraphChangeButton.h"
#include "PropertyScript.h"
#include "SignalPathButton.h"

namespace {

// Stands in for the graph plug-in's level and phase graphs: the view
// buttons find them by this class name and their properties.
class CustomGraph : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress MEMBER namedAddress)
    Q_PROPERTY(bool viewPeqParam MEMBER viewPeqParam)
    Q_PROPERTY(bool viewDelayParam MEMBER viewDelayParam)

public:
    using QWidget::QWidget;
    QString namedAddress;
    // Starts true, as the view button starts at state 1, so the first click has to turn it false
    // to leave a trace.
    bool viewPeqParam = true;
    bool viewDelayParam = true;
};

// A graph that takes no equaliser into its curve.
class DelayOnlyGraph : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress MEMBER namedAddress)
    Q_PROPERTY(bool viewDelayParam MEMBER viewDelayParam)

public:
    using QWidget::QWidget;
    QString namedAddress;
    bool viewDelayParam = true;
};

// Any other widget with the flag is no graph.
class NotAGraph : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress MEMBER namedAddress)
    Q_PROPERTY(bool viewPeqParam MEMBER viewPeqParam)

public:
    using QWidget::QWidget;
    QString namedAddress;
    // The same property name as CustomGraph's, in a class of another name. It staying true after a
    // click shows that the flag alone does not make a widget a target.
    bool viewPeqParam = true;
};

// The tests give this string to the graphs that should follow the button, and one with 8 in place
// of 7 to the graph that should not.
const QByteArray kPeqAddress = "<property name=\"namedAddress\"><string>_0_7_0_0_1_</string></property>";

} // namespace

// ---- signal path buttons ------------------------------------------------------------------

TEST(SignalPathButton, EachKindHasItsEditorLabelAndPicture)
{
    // memIDStr comes back as the first argument of the openLinkEditor request, as the click test
    // below shows with SlotOut.
    const struct {
        const char* className;
        const char* memIDStr;
        const char* text;
        const char* pixName;
    } cases[] = {
        {"KXESignalPathButton", "AmpSgPr", "SIGNAL PATH", "SignalPath.png"},
        {"KXEDeviceDetailButton", "AmpDetail", "DEVICE DETAIL", "DeviceDetail.png"},
        {"KXEDevicePropertyButton", "DeviceProperty", "PROPERTIES", "Properties.png"},
        {"KXESlotOutButton", "SlotOut", "SLOT OUT", "SlotOut.png"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.className);
        ButtonForm form(oneButton(k.className, QSize(90, 20)));
        // The four class names are reached through this one type, so each kind must stay derived
        // from it or the lookup gives null.
        auto* b = form.button<KXESignalPathButton>();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->memIDStr(), k.memIDStr);
        // Null, not merely empty: a default of "" would pass isEmpty() but fail here.
        EXPECT_TRUE(b->subID().isNull());
        EXPECT_EQ(b->offText(), k.text);
        EXPECT_EQ(b->onText(), k.text);
        EXPECT_EQ(b->offColor(), QColor(0x33, 0x33, 0x66));
        EXPECT_EQ(b->pixName(), k.pixName);
        EXPECT_EQ(b->type(), 0);
        // A KXEButton built without extra properties is not valid, as ButtonTest checks. These
        // are, because their click needs no parameter.
        EXPECT_TRUE(b->isValid());
        EXPECT_EQ(b->buttonState(), 0);
        const QPixmap picture = loadCachedPixmap(k.pixName);
        EXPECT_FALSE(picture.isNull()) << "the plug-in draws its own picture";
    }
}

TEST(SignalPathButton, TypeSwitchesBetweenLabelAndPictureKeepingThePicture)
{
    ButtonForm form(oneButton("KXEDevicePropertyButton", QSize(60, 24)));
    auto* b = form.button<KXESignalPathButton>();
    // Taken before the first setType, so this is the look of the default type 0, and the later
    // grabs are compared with it.
    const QImage label = b->grab().toImage();
    const QPixmap picture = loadCachedPixmap("Properties.png");
    ASSERT_FALSE(picture.isNull());
    // The picture sits centred: its middle pixel is the picture's own.
    const QPoint centre(picture.width() / 2, picture.height() / 2);
    const QPoint at((60 - picture.width()) / 2 + centre.x(), (24 - picture.height()) / 2 + centre.y());
    // The button starts at 0, so the order goes to the picture, back to the label and to the
    // picture again. The last step fails if going back to 0 drops the picture.
    for (int type : {1, 0, 1}) {
        SCOPED_TRACE(type);
        b->setType(type);
        EXPECT_EQ(b->type(), type);
        // The cast is unchecked, so the face of this class has to be a PictureFace. The picture
        // must be held at type 0 as well, when only the label shows.
        EXPECT_FALSE(static_cast<const PictureFace&>(b->face()).picture().isNull());
        b->update();
        const QImage shown = b->grab().toImage();
        if (type == 0)
            EXPECT_EQ(shown, label);
        else
            EXPECT_NE(shown, label);
    }
    // The setter keeps a value outside 0 and 1 as given, with no clamping.
    b->setType(2);
    EXPECT_EQ(b->type(), 2);
}

TEST(SignalPathButton, EveryClickAsksForItsEditorAlsoOffline)
{
    ButtonForm form(
        oneButton("KXESlotOutButton", QSize(60, 20), "<property name=\"subID\"><string>1/2</string></property>"));
    auto* b = form.button<KXESignalPathButton>();
    EXPECT_EQ(b->subID(), "1/2");
    click(b);
    click(b, Qt::RightButton);
    sendMouse(b, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
    // The button is 20 high, so a release at y 25 lies outside it and the press is dropped.
    sendMouse(b, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(5, 25));
    // The identifier is read at the click, not stored at construction: the next request carries
    // the new one beside the unchanged subID.
    b->setMemIDStr("{C0}/1");
    click(b);
    // Only the first and the last click ask; the right click and the release outside add nothing.
    // The inner parentheses are needed because the preprocessor would split the macro's arguments
    // at the commas within the braces.
    EXPECT_EQ(form.host.requests, (QStringList{"openLinkEditor(SlotOut,1/2)", "openLinkEditor({C0}/1,1/2)"}));
    EXPECT_TRUE(form.host.reports.isEmpty()) << "its value never changes";
}

TEST(SignalPathButton, DialogChangesTheOffTextColourAndType)
{
    ButtonForm form(oneButton("KXESignalPathButton", QSize(80, 20)));
    auto* b = form.button<KXESignalPathButton>();
    // Plays the user's part: it checks and edits the entries the dialog was given and returns the
    // dialog's result.
    PropertyScript script("KXEPushButtonPropertyDlg", [&](PropertyMap& map) {
        EXPECT_EQ(map.value("type").value.toInt(), 0);
        EXPECT_EQ(map.value("text").value.toString(), "SIGNAL PATH");
        edit(map, "text", "CHAIN");
        edit(map, "color", QColor(0, 0x66, 0));
        edit(map, "type", 1);
        return int(QDialog::Accepted);
    });
    b->openProperty();
    QStringList offered{"width", "height", "color", "text", "font", "type"};
    offered.sort();
    EXPECT_EQ(script.offered, offered);
    // The dialog's "text" and "color" are reported under the button's own names, offText and
    // offButtonColor. The list is compared in order, and that order is the button's, not that of
    // the edits: the colour comes first here although the text was edited first.
    EXPECT_EQ(form.host.propertyReports, QList<QStringList>{(QStringList{"offButtonColor", "offText", "type"})});
    EXPECT_EQ(b->offText(), "CHAIN");
    // The dialog has a single text entry, which goes to the off side, so the on text keeps its
    // default.
    EXPECT_EQ(b->onText(), "SIGNAL PATH");
    EXPECT_EQ(b->type(), 1);
}

// ---- graph view buttons ---------------------------------------------------------------------

TEST(ViewButton, PeqTogglesItselfAndOnlyTheGraphsOfItsAddress)
{
    ButtonForm form(oneButton("KXEViewPEQButton", QSize(40, 16), kPeqAddress));
    auto* b = form.button<KXEViewPEQButton>();
    ASSERT_NE(b, nullptr);
    // The form's top widget is the parent of the graphs and deletes them, so the test must not.
    auto* same = new CustomGraph(form.top.get());
    same->namedAddress = "_0_7_0_0_1_";
    auto* other = new CustomGraph(form.top.get());
    other->namedAddress = "_0_8_0_0_1_";
    auto* delayOnly = new DelayOnlyGraph(form.top.get());
    delayOnly->namedAddress = "_0_7_0_0_1_";
    auto* stranger = new NotAGraph(form.top.get());
    stranger->namedAddress = "_0_7_0_0_1_";
    // DelayOnlyGraph stands for a graph class of its own name.
    EXPECT_FALSE(delayOnly->inherits("CustomGraph"));

    EXPECT_EQ(b->offText(), "PEQ");
    EXPECT_EQ(b->onColor(), QColor(0xCC, 0x99, 0x33));
    // No setPrmInfo has been called: the button brings its own value and range.
    EXPECT_EQ(b->buttonState(), 1) << "on at first, as the graphs";
    EXPECT_EQ(bodyColour(b), qRgb(0xCC, 0x99, 0x33));
    click(b);
    EXPECT_EQ(b->buttonState(), 0);
    EXPECT_EQ(bodyColour(b), qRgb(0x33, 0x33, 0x33));
    // The graph's flag takes the button's new state: 1 to 0 at this click, back to 1 at the next
    // left one. The delay flag of the same graph is left as it was.
    EXPECT_FALSE(same->viewPeqParam);
    EXPECT_TRUE(same->viewDelayParam);
    EXPECT_TRUE(other->viewPeqParam);
    EXPECT_TRUE(stranger->viewPeqParam);
    click(b, Qt::RightButton);
    EXPECT_FALSE(same->viewPeqParam);
    click(b);
    EXPECT_TRUE(same->viewPeqParam);
    EXPECT_TRUE(form.host.reports.isEmpty()) << "the view is the window's, not the device's";
}

TEST(ViewButton, DelayTouchesOnlyGraphsWithTheDelayFlag)
{
    ButtonForm form(oneButton("KXEViewDelayButton", QSize(40, 16), kPeqAddress));
    auto* b = form.button<KXEViewDelayButton>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->offText(), "Delay");
    auto* graph = new CustomGraph(form.top.get());
    graph->namedAddress = "_0_7_0_0_1_";
    // Has the address but no viewDelayParam; its other flag must not be written in its place.
    auto* noDelay = new NotAGraph(form.top.get());
    noDelay->namedAddress = "_0_7_0_0_1_";
    click(b);
    EXPECT_FALSE(graph->viewDelayParam);
    EXPECT_TRUE(graph->viewPeqParam);
    EXPECT_TRUE(noDelay->viewPeqParam);
}

TEST(ViewButton, WithoutSiblingsOrParentOnlyTheLookChanges)
{
    KXEViewPEQButton alone(nullptr, "alone");
    WidgetHost host;
    host.attach(&alone);
    // No form sets a geometry here, so the size has to be given before the clicks.
    alone.resize(40, 16);
    click(&alone);
    EXPECT_EQ(alone.buttonState(), 0);
    click(&alone);
    EXPECT_EQ(alone.buttonState(), 1);
    EXPECT_TRUE(host.reports.isEmpty());

    QWidget parent;
    // This button has a parent but no attached host, so its click must change the state without
    // one.
    auto* child = new KXEViewDelayButton(&parent, "child");
    child->resize(40, 16);
    click(child);
    EXPECT_EQ(child->buttonState(), 0);
}

TEST(ViewButton, TheHostCanNeitherRebindNorDriveIt)
{
    ButtonForm form(oneButton("KXEViewPEQButton", QSize(40, 16), kPeqAddress));
    auto* b = form.button<KXEViewPEQButton>();
    // Value 0 at the button's own address: taken over, it would switch the state to 0.
    b->setValueStr(valueStr("_0_7_0_0_1_", "0", "0"));
    EXPECT_EQ(b->buttonState(), 1);
    // Taken over, this would make the top of the range 5 and the value 0; the checks below still
    // find 1 for both the state and the top.
    b->setPrmInfo(intInfo(0, 5, 0));
    EXPECT_EQ(b->buttonState(), 1);
    EXPECT_EQ(b->maxPrmValue().value.i8, 1);
    b->setShownPrmLinkFrame(true);
    EXPECT_FALSE(b->isShownPrmLinkFrame());
    // Through the properties the window writes, too.
    b->setProperty("prmInfo", intInfo(0, 5, 0));
    // setProperty goes through the meta-object to the setter named in the property's declaration,
    // so a direct call that is ignored does not prove that this way is closed too.
    b->setProperty("valueString", valueStr("_0_7_0_0_1_", "0", "0"));
    EXPECT_EQ(b->buttonState(), 1);
}

// ---- link button ----------------------------------------------------------------------------

TEST(LinkButton, OpensTheLayoutFileOrElseItsOwnName)
{
    ButtonForm form(formElement("KXELinkButton", "mixer", QRect(0, 0, 60, 20))
                    + formElement("KXELinkButton", "named", QRect(0, 30, 60, 20),
                                  "<property name=\"layoutFileName\"><string>Outputs</string></property>"));
    auto* mixer = form.button<KXELinkButton>("mixer");
    auto* named = form.button<KXELinkButton>("named");
    ASSERT_TRUE(mixer && named);
    // With no file name set, the click falls back to the object name, here "mixer".
    EXPECT_TRUE(mixer->layoutFileName().isNull());
    EXPECT_EQ(mixer->buttonState(), 0);
    EXPECT_EQ(mixer->offText(), "Off");
    click(mixer);
    click(named);
    click(named, Qt::RightButton);
    // A name set later takes the place of the fallback at the next click, which asks for Inputs
    // instead of mixer.
    mixer->setLayoutFileName("Inputs");
    click(mixer);
    EXPECT_EQ(form.host.requests,
              (QStringList{"openPanel(mixer,-1,-1,-1)", "openPanel(Outputs,-1,-1,-1)", "openPanel(Inputs,-1,-1,-1)"}));
    EXPECT_TRUE(form.host.reports.isEmpty());
}

#include "ButtonKindsTest.moc"
