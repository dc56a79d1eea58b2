// The graph base as a window drives it: addresses, descriptions, values,
// the access state from the mode bits and the online list, the batching of
// repaints and what a hidden graph still draws.

#include "CustomGraph.h"
#include "DynamicsGraph.h"
#include "GraphFixtures.h"
#include "PEQGraph.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// The first component, 3, is the device that the online list also names; the remaining _6_1_0_2_
// is the relative address.
const QString kAddress = QStringLiteral("_3_6_1_0_2_");

// Modes of role 0 in the extra flag word: read only, hidden.
constexpr DWORD kRole0ReadOnly = 0x1;
constexpr DWORD kRole0Hidden = 0x2;

// Loads one graph into a shown form and counts its paints. The counter is null until load() has
// succeeded, so a test has to check the graph before it uses the counter.
class GraphBase : public testing::Test {
protected:
    // The current role is shared by all graphs, not kept per object, so a role set in one test
    // would otherwise reach the next.
    void TearDown() override { CustomGraph().setCurrentRoleID(0); }

    // A form with one graph of the class; the graph, shown.
    template <class G>
    G* load(const char* className, const QByteArray& properties)
    {
        form = loadGraphForm(formElement(className, "graph", QRect(10, 10, 680, 130), properties));
        if (!form)
            return nullptr;
        form->show();
        auto* graph = form->findChild<G*>("graph");
        if (graph) {
            counter = new PaintCounter(graph);
            // Showing the form causes paints of its own. They are drained and the count set to
            // zero, so every test starts from none.
            counter->settle();
            counter->paints = 0;
        }
        return graph;
    }
    // Has an address of its own and no address list, which makes exactly one control.
    KXEDynamicsGraph* limiter()
    {
        return load<KXEDynamicsGraph>("KXEDynamicsGraph", stringProperty("namedAddress", kAddress)
                                                              + "<property name=\"graphType\"><enum>"
                                                                "KXEDynamicsGraph::Limiter</enum></property>");
    }
    // Five parameters per band, band after band: parameter p of band b is control 5 * b + p, so
    // parameter 2 of band 1 is control 7.
    KXEPEQGraph* equaliser(int bands)
    {
        return load<KXEPEQGraph>("KXEPEQGraph", stringProperty("namedAddress", peqNamedAddress())
                                                    + stringProperty("namedAddressList", peqAddressList(bands)));
    }

    std::unique_ptr<QWidget> form;
    PaintCounter* counter = nullptr;
};

TEST_F(GraphBase, RelativeAddressStartsAtTheSecondUnderscore)
{
    // The results fit a search for an underscore that starts after the first character. That is
    // why the leading underscore may be absent, and why "_36", with no further underscore, gives
    // an empty address.
    EXPECT_EQ(CustomGraph::relativeAddress("_3_6_1_0_2_"), "_6_1_0_2_");
    EXPECT_EQ(CustomGraph::relativeAddress("3_6_1_0_2_"), "_6_1_0_2_");
    EXPECT_EQ(CustomGraph::relativeAddress("_36"), "");
}

TEST_F(GraphBase, OnlyAnElevenEntryDescriptionTakesAndRepaints)
{
    KXEDynamicsGraph* graph = limiter();
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->parameterCount(), 1);
    EXPECT_EQ(graph->addressList(), QStringList{"_6_1_0_2_"});

    QStringList eleven = describe(KXPrmType::Int8, "-54", "0", "-20", KXPrmExFlag::Disabled1);
    // Ten and twelve entries, one too few and one too many. Both must leave the control without a
    // type, which reads as 0, and cause no repaint.
    for (const QStringList& wrong : {eleven.mid(0, 10), eleven + QStringList{"0"}}) {
        graph->setPrmInfo(wrong);
        EXPECT_EQ(graph->valueType(), 0) << wrong.size();
        EXPECT_EQ(counter->settle(), 0) << wrong.size();
    }
    graph->setPrmInfo(eleven);
    EXPECT_EQ(graph->valueType(), int(KXPrmType::Int8));
    EXPECT_EQ(graph->rangeControl(0)->namedAddress(), kAddress);
    EXPECT_EQ(graph->rangeControl(0)->value(), -20);
    EXPECT_EQ(graph->accessState(), CustomGraph::ReadOnly) << "the read-only bit of the extra flags";
    // At least one, not exactly one: how many paints the description leads to is left open.
    EXPECT_GE(counter->settle(), 1);
}

TEST_F(GraphBase, IndexedDescriptionsNameTheirControl)
{
    KXEPEQGraph* graph = equaliser(2);
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->parameterCount(), 10);
    const QStringList info = describe(KXPrmType::UInt16, "0", "112", "40");

    // The index counts the address list, and the graph's own address comes before it as -1. Index
    // i therefore describes control i + 1.
    graph->setPrmInfoList(QStringList{"-1"} + info);
    EXPECT_EQ(graph->rangeControl(0)->valueType(), int(KXPrmType::UInt16));
    EXPECT_EQ(graph->rangeControl(0)->namedAddress(), "_3" + peqRelative(0, 0));
    EXPECT_EQ(graph->rangeControl(1)->valueType(), 0);

    graph->setPrmInfoList(QStringList{"0"} + info);
    EXPECT_EQ(graph->rangeControl(1)->valueType(), int(KXPrmType::UInt16));
    EXPECT_EQ(graph->rangeControl(1)->namedAddress(), "_3" + peqRelative(0, 1));

    // With ten controls the valid indexes are -1 to 8. So 9 is one past the end, -2 one before the
    // start, and the other two are not numbers.
    for (const char* index : {"x", "9", "-2", ""}) {
        // Int8 serves as a marker: neither description above uses it, so a control of that type
        // must have taken one of the wrong indexes.
        graph->setPrmInfoList(QStringList{QString::fromLatin1(index)} + describe(KXPrmType::Int8, "0", "1", "1"));
        for (int i = 0; i < graph->parameterCount(); ++i)
            EXPECT_NE(graph->rangeControl(i)->valueType(), int(KXPrmType::Int8)) << index << " control " << i;
    }
    EXPECT_EQ(counter->settle(), 0) << "descriptions by index repaint nothing";
}

TEST_F(GraphBase, AddressListTakesOnlyFullRelativeAddresses)
{
    KXEPEQGraph* graph = equaliser(2);
    ASSERT_NE(graph, nullptr);
    const QStringList before = graph->addressList();
    // An empty list is ignored rather than taken as a request to drop all controls.
    graph->setAddressList(QString());
    EXPECT_EQ(graph->addressList(), before);
    EXPECT_EQ(graph->namedAddressList(), peqAddressList(2));

    // The second entry is one component short and the third is empty; both are dropped. The two
    // that remain follow the graph's own address, which makes three controls.
    graph->setAddressList("_10_0_0_1_,_10_0_0_,,_10_0_0_3_");
    EXPECT_EQ(graph->addressList(), QStringList({peqRelative(0, 0), "_10_0_0_1_", "_10_0_0_3_"}));
    EXPECT_EQ(graph->parameterCount(), 3);
    // Three parameters do not fill a band of five, so there is no band at all.
    EXPECT_EQ(graph->bandCount(), 0);
}

TEST_F(GraphBase, AnotherDeviceKeepsTheControlsAndAnIndexExtendsTheAddresses)
{
    KXEDynamicsGraph* graph = limiter();
    ASSERT_NE(graph, nullptr);
    // Gives the control a recognisable value, to show below that it outlives the change of
    // address.
    graph->setPrmInfo(describe(KXPrmType::Int8, "-54", "0", "-20"));
    // Only the device changes, from 3 to 4, so the relative address and with it the control remain
    // valid.
    graph->setNamedAddress("_4_6_1_0_2_");
    EXPECT_EQ(graph->namedAddress(), "_4_6_1_0_2_");
    EXPECT_EQ(graph->rangeControl(0)->value(), -20) << "the control and its value stay";
    EXPECT_EQ(graph->addressList(), QStringList{"_6_1_0_2_"});

    // A sixth component is taken as part of the address, so the relative address grows by the
    // trailing 7.
    graph->setNamedAddress("_4_6_1_0_2_7_");
    EXPECT_EQ(graph->namedAddress(), "_4_6_1_0_2_7_");
    EXPECT_EQ(graph->addressList(), QStringList{"_6_1_0_2_7_"});
    // The control now bears the relative address, without the device in front.
    EXPECT_EQ(graph->rangeControl(0)->namedAddress(), "_6_1_0_2_7_");

    // Neither five nor six components: nothing.
    graph->setNamedAddress("_4_6_1_");
    EXPECT_EQ(graph->namedAddress(), "_4_6_1_0_2_7_");
}

TEST_F(GraphBase, ValuesReachTheControlOfTheirAddress)
{
    KXEPEQGraph* graph = equaliser(2);
    ASSERT_NE(graph, nullptr);
    describePeq(graph, {PeqBand{}, PeqBand{}});
    // Drains the repaints caused by the descriptions, so that the count below belongs to the value
    // alone.
    counter->settle();
    counter->paints = 0;
    graph->setValueStr(valueOf("_3" + peqRelative(1, 2), "-450"));
    EXPECT_EQ(graph->rangeControl(7)->value(), -450);
    // The same parameter of band 0. It shows that the band in the address counts, not just the
    // parameter number.
    EXPECT_EQ(graph->rangeControl(2)->value(), 0);
    EXPECT_GE(counter->settle(), 1);
}

TEST_F(GraphBase, AccessFollowsTheRoleModesAndAnUnknownRoleIsViewOnly)
{
    KXEPEQGraph* graph = equaliser(2);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->accessState(), CustomGraph::Editable);
    graph->updateParam(1);
    EXPECT_EQ(graph->accessState(), CustomGraph::Editable) << "controls without description: full";

    // The flag word holds two bits per role, read only below hidden, in the order of roles 0, 1,
    // 2, 4 and 8. For role 4 that is bits 6 and 7, so 0x40 is read only; for role 8 it is bits 8
    // and 9, so 0x200 is hidden. Bits of another role have no effect: role 1 stays editable under
    // role 0's hidden bit. Roles 3 and 16 have no bits of their own and get read only.
    struct Case {
        DWORD role;
        DWORD exFlags;
        int state;
    } cases[] = {
        {0, 0, CustomGraph::Editable},
        {0, kRole0ReadOnly, CustomGraph::ReadOnly},
        {0, kRole0Hidden, CustomGraph::Hidden},
        {1, kRole0Hidden, CustomGraph::Editable},
        {8, 0x200, CustomGraph::Hidden},
        {4, 0x40, CustomGraph::ReadOnly},
        {3, 0, CustomGraph::ReadOnly},
        {16, 0, CustomGraph::ReadOnly},
        {0, KXPrmExFlag::Disabled1, CustomGraph::ReadOnly},
        {0, KXPrmExFlag::Disabled2, CustomGraph::Hidden},
    };
    GraphHost host;
    ASSERT_TRUE(host.attach(graph));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "role " << c.role << " flags " << c.exFlags);
        // The role is set before the description arrives, so the state read afterwards belongs to
        // this role and these flags together.
        emit host.setCurrentRoleID(c.role);
        EXPECT_EQ(CustomGraph::currentRoleID(), c.role);
        describePeq(graph, {PeqBand{}, PeqBand{}}, c.exFlags);
        EXPECT_EQ(graph->accessState(), c.state);
    }
}

TEST_F(GraphBase, OnlineStateTwoMakesTheGraphReadOnly)
{
    KXEPEQGraph* graph = equaliser(2);
    ASSERT_NE(graph, nullptr);
    describePeq(graph, {PeqBand{}, PeqBand{}});
    GraphHost host;
    ASSERT_TRUE(host.attach(graph));
    // Entries are device and state. The graph belongs to device 3, so the first entry is not for
    // it; "3/x" has no number, which leaves "3/1".
    emit host.setOnlineList({"4/2", "3/x", "3/1"});
    EXPECT_EQ(graph->onlineState(), 1);
    EXPECT_EQ(graph->accessState(), CustomGraph::Editable);
    emit host.setOnlineList({"3/2"});
    EXPECT_EQ(graph->accessState(), CustomGraph::ReadOnly);
    // No entry for device 3, so the graph keeps state 2 from the list before.
    emit host.setOnlineList({"5/0"});
    EXPECT_EQ(graph->onlineState(), 2) << "another device's state changes nothing";
}

TEST_F(GraphBase, ABatchHoldsRepaintsBackUntilItEnds)
{
    KXEPEQGraph* graph = equaliser(2);
    ASSERT_NE(graph, nullptr);
    GraphHost host;
    ASSERT_TRUE(host.attach(graph));
    describePeq(graph, {PeqBand{}, PeqBand{}});
    counter->settle();
    // 0 opens the batch and 1 closes it. The 2 sent in between must not end it, so the new value
    // stays unpainted until the 1 arrives.
    emit host.updateParam(0);
    counter->paints = 0;
    graph->setValueStr(valueOf("_3" + peqRelative(0, 2), "600"));
    emit host.updateParam(2);
    EXPECT_EQ(counter->settle(), 0);
    emit host.updateParam(1);
    EXPECT_GE(counter->settle(), 1);
}

TEST_F(GraphBase, AHiddenGraphShowsItsPictureAndRectLinesOnly)
{
    // The graph's own address and three listed ones give the four parameters of a compressor.
    form = loadGraphForm(formElement("KXEDynamicsGraph", "graph", QRect(0, 0, 131, 122),
                                     stringProperty("namedAddress", "_3_6_1_0_1_")
                                         + stringProperty("namedAddressList", "_6_1_0_2_,_6_1_0_3_,_6_1_0_4_")));
    ASSERT_NE(form, nullptr);
    auto* graph = form->findChild<KXEDynamicsGraph*>("graph");
    ASSERT_NE(graph, nullptr);
    graph->setGraphType(KXEDynamicsGraph::Compressor);
    graph->setPrmInfo(describe(KXPrmType::Int8, "-54", "0", "-20"));
    graph->setPrmInfoList(QStringList{"0"} + describe(KXPrmType::UInt8, "0", "191", "40"));
    graph->setPrmInfoList(QStringList{"1"} + describe(KXPrmType::UInt8, "0", "5", "0"));
    // Only this last parameter carries the hidden bit; one hidden parameter is enough to hide the
    // graph.
    graph->setPrmInfoList(QStringList{"2"} + describe(KXPrmType::Int16, "-1800", "1800", "0", kRole0Hidden));
    graph->updateParam(1);
    ASSERT_EQ(graph->accessState(), CustomGraph::Hidden);

    QImage expected = QImage(":/graphs/DynamicsGraphBase.png").convertToFormat(QImage::Format_RGB32);
    {
        QPainter p(&expected);
        p.setPen(QColor(71, 97, 166));
        // The two lines run along the top and bottom edge of the graph rect and are drawn for a
        // hidden graph as well.
        p.drawLine(18, 3, 126, 3);
        p.drawLine(18, 111, 126, 111);
    }
    EXPECT_EQ(graph->grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
    // The curve is not merely left unpainted: no points are kept for it either.
    EXPECT_TRUE(graph->linePoints().isEmpty());
}

TEST_F(GraphBase, FramesLieOnTheWidgetsOwnEdge)
{
    KXEPEQGraph* graph = equaliser(2);
    ASSERT_NE(graph, nullptr);
    graph->setDrawSelectFrame(true);
    graph->setDrawPrmLinkFrame(true);
    const QImage image = graph->grab().toImage();
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(255, 0, 128));
    EXPECT_EQ(QColor(image.pixel(right, bottom)), QColor(0, 255, 128)) << "the link frame is drawn last";
    // With both frames on, the link frame starts one pixel further in, so the selection frame
    // remains visible along the left edge and at the top left corner.
    EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(0, 255, 128));
    EXPECT_EQ(QColor(image.pixel(0, bottom / 2)), QColor(255, 0, 128));

    graph->setDrawSelectFrame(false);
    // Without the selection frame the link frame moves out to the widget's corner.
    const QImage link = graph->grab().toImage();
    EXPECT_EQ(QColor(link.pixel(0, 0)), QColor(0, 255, 128));
}

TEST_F(GraphBase, ThePlainBaseDrawsItsFourPointLine)
{
    CustomGraph graph;
    // The widget takes the size of its picture.
    graph.setBaseImageName("DynamicsGraphBase.png");
    EXPECT_EQ(graph.size(), QSize(131, 122));
    EXPECT_EQ(graph.graphRect(), QRect(0, 0, 131, 122)) << "a picture sets the rect to the whole widget";
    graph.setGraphRect(QRect(10, 2, 120, 60));
    graph.grab();
    // The points divide the rect into thirds: x goes from 10 in steps of 120 / 3 = 40, and y takes
    // the bottom 62, then 22, 42 and the top 2. They are there only after the grab, which paints
    // the graph.
    EXPECT_EQ(graph.linePoints(), QPolygon({QPoint(10, 62), QPoint(50, 22), QPoint(90, 42), QPoint(130, 2)}));
}

TEST_F(GraphBase, AnUnknownPictureKeepsTheSizeAndDrawsNothing)
{
    CustomGraph graph;
    graph.resize(40, 30);
    graph.setBaseImageName("NoSuchPicture.png");
    // The name is kept even though no picture was found for it; size and rect stay as they were.
    EXPECT_EQ(graph.baseImageName(), "NoSuchPicture.png");
    EXPECT_EQ(graph.size(), QSize(40, 30));
    EXPECT_TRUE(graph.graphRect().isNull());
    // A width below 1 is raised to 1.
    graph.setLineWidth(0);
    EXPECT_EQ(graph.lineWidth(), 1);
    graph.setLineWidth(3);
    EXPECT_EQ(graph.lineWidth(), 3);
    // Starts as true, so the false checked below must have been written by the call.
    bool result = true;
    graph.widgetCategory(&graph, 1, &result);
    EXPECT_FALSE(result);
}

} // namespace
