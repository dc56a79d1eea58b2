// The equaliser graph: band curves and their total, the band rules, the
// sibling scan and the drag road with its reports.

#include "GraphFixtures.h"
#include "PEQGraph.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <vector>

namespace {

// The graph rect: left 19, top 3, right 646, bottom 91; H 88, middle 47.
constexpr int kMid = 47;
// Point i of a curve is drawn at x = 19 + i, so the 628 points fill 19 to 646.
constexpr int k1kHzX = 19 + k1kHzPoint;

// Each test builds its graph with equaliser(), plays the mouse on it and reads what the graph sent
// from host.reports.
class PEQGraphTest : public testing::Test {
protected:
    // Builds a shown form with one graph, attaches it to the host, then describes its bands.
    // `bandSlots` sets the length of the address list and thereby the band count, while `bands`
    // supplies the values. Returns null if the form or the graph is missing.
    KXEPEQGraph* equaliser(const QList<PeqBand>& bands, int bandSlots = 2)
    {
        form = loadGraphForm(formElement("KXEPEQGraph", "peq", QRect(0, 0, 664, 102),
                                         stringProperty("namedAddress", peqNamedAddress())
                                             + stringProperty("namedAddressList", peqAddressList(bandSlots))));
        if (!form)
            return nullptr;
        form->show();
        auto* graph = form->findChild<KXEPEQGraph*>("peq");
        if (!graph)
            return nullptr;
        // EXPECT instead of ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(host.attach(graph));
        describePeq(graph, bands);
        // The grab forces a paint. Tests that describe the bands again also grab before they read
        // the curves.
        graph->grab();
        return graph;
    }
    // A press, moves and a release with the left button, as a user drags.
    void drag(KXEPEQGraph* graph, QPoint from, const QList<QPoint>& path)
    {
        // The press point should lie near a handle, otherwise no drag starts and the moves go
        // unreported.
        QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, from);
        QPoint last = from;
        for (const QPoint& to : path) {
            // In a move event the changed button is NoButton and the held one stands in the
            // buttons argument. sendEvent delivers at once, so the reports are there when it
            // returns.
            QMouseEvent move(QEvent::MouseMove, QPointF(to), graph->mapToGlobal(QPointF(to)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(graph, &move);
            last = to;
        }
        // The release happens at the last point of the path, or at the press point if the path is
        // empty.
        QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, last);
    }
    // Addresses of the reports with this status, in order of arrival and with repeats: 1 selects
    // those sent during a drag, 0 those sent by the release.
    QStringList reported(int fixedStatus) const
    {
        QStringList list;
        for (const GraphHost::Report& r : host.reports) {
            if (r.fixedStatus == fixedStatus)
                list.append(r.address);
        }
        return list;
    }

    // Declared before `form`, so it is destroyed after it: the graph goes first, while its host
    // still exists.
    GraphHost host;
    std::unique_ptr<QWidget> form;
    // Within a band the order is Q, frequency, gain, bypass, type, so position 2 of band 0 is its
    // gain and position 1 its frequency.
    const QString gainAddress = "_3" + peqRelative(0, 2);
    const QString frequencyAddress = "_3" + peqRelative(0, 1);
};

// 6 dB at 1 kHz. Its partner is bypassed and adds nothing, so the total curve shows this band
// alone.
const PeqBand kBoost{40, 1000, 600, 0, 0};
const PeqBand kOff{40, 100, 0, 1, 0};

TEST_F(PEQGraphTest, BandCountFollowsTheAddressList)
{
    KXEPEQGraph* graph = equaliser({kBoost, kOff});
    ASSERT_NE(graph, nullptr);
    const struct {
        int addresses;
        int bands;
        int group;
    } cases[] = {{9, 0, 0}, {10, 2, 0}, {14, 2, 0}, {15, 3, 1}, {20, 4, 2}, {29, 4, 2}, {30, 6, 3}, {40, 8, 4}};
    // A band takes five addresses, and leftovers are ignored: 14 gives two bands like 10. Nine
    // addresses hold one full set but give no band, as two is the least. The count does not simply
    // rise by one per five, since 29 still gives four and 30 gives six.
    for (const auto& c : cases) {
        QStringList list;
        // Starts at 1 because the graph's own address is entry 0 of the resulting list. Entry 7,
        // for example, is band 1, position 2.
        for (int i = 1; i < c.addresses; ++i)
            list.append(peqRelative(i / 5, i % 5));
        graph->setAddressList(list.join(','));
        EXPECT_EQ(graph->addressList().size(), c.addresses);
        EXPECT_EQ(graph->bandCount(), c.bands) << c.addresses;
        EXPECT_EQ(graph->colourGroup(), c.group) << c.addresses;
    }
}

TEST_F(PEQGraphTest, ABoostOfSixDecibelsTotalsSixAtItsCentre)
{
    KXEPEQGraph* graph = equaliser({kBoost, kOff});
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->handleIndex(0), k1kHzPoint);
    EXPECT_NEAR(graph->bandCurve(0)[k1kHzPoint], 3072, 1) << "6 dB in 1/512 dB";
    // Rounded to the nearest tenth: 6.0 dB, not the 6.5 dB that adding a
    // whole 2560 before the division made of it.
    EXPECT_EQ(graph->totalCurve()[k1kHzPoint], 60);
    // The scale puts 40 dB, or 400 tenths, on 88 pixels. For 6 dB, 60 * 88 / 400 is 13 in whole
    // numbers, so the handle lies at y = 47 - 13 = 34.
    EXPECT_EQ(graph->handlePoint(0), QPoint(k1kHzX, kMid - 60 * 88 / 400));
    EXPECT_EQ(graph->totalCurve()[0], 0);

    describePeq(graph, {PeqBand{40, 1000, -600, 0, 0}, kOff});
    graph->grab();
    EXPECT_EQ(graph->totalCurve()[k1kHzPoint], -60);
}

TEST_F(PEQGraphTest, BandRulesAndFlatCurves)
{
    // Both bands are given 9 dB; type 5 is a high-pass and drops it, type 12 is no known type.
    KXEPEQGraph* graph = equaliser({PeqBand{40, 1000, 900, 0, 5}, PeqBand{40, 1000, 900, 0, 12}});
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->bandGain(0), 0) << "a high-pass keeps no gain";
    EXPECT_TRUE(graph->bandOff(1)) << "an unknown type is off";
    EXPECT_EQ(graph->totalCurve()[0], -200) << "the high-pass falls off to the left, to the -20 dB limit";
    EXPECT_EQ(graph->totalCurve()[627], 0);

    // A zero gain contributes nothing anywhere; with fewer than ten
    // addresses there are no bands and the line lies at 0 dB.
    describePeq(graph, {PeqBand{40, 1000, 0, 0, 0}, kOff});
    graph->grab();
    for (int i = 0; i < KXEPEQGraph::kPoints; ++i)
        ASSERT_EQ(graph->totalCurve()[i], 0) << i;
    // One slot makes five addresses, below the ten needed for any band, so even a real boost
    // leaves the line flat.
    graph->setAddressList(peqAddressList(1));
    describePeq(graph, {kBoost});
    graph->grab();
    EXPECT_EQ(graph->bandCount(), 0);
    EXPECT_EQ(graph->totalCurve()[k1kHzPoint], 0);
}

// A device whose Q range passes the table's 113 entries reads the table's
// last Q, never memory past its end.
TEST_F(PEQGraphTest, AQIndexPastTheTableReadsItsLastEntry)
{
    // 112 is the index of the last of the 113 entries, which makes this curve the yardstick for
    // the larger index.
    KXEPEQGraph* graph = equaliser({PeqBand{112, 1000, 600, 0, 0}, kOff});
    ASSERT_NE(graph, nullptr);
    // bandCurve() returns a pointer, so the values are copied before the next grab calculates the
    // curve again.
    const std::vector<qint16> sharpest(graph->bandCurve(0), graph->bandCurve(0) + KXEPEQGraph::kPoints);
    // The graph's own address is the Q of band 0, so setPrmInfo is enough to change it.
    graph->setPrmInfo(describe(KXPrmType::UInt16, "0", "255", "200"));
    // The value has to arrive as 200. Had it been limited on the way, equal curves would prove
    // nothing about the table.
    ASSERT_EQ(graph->rangeControl(0)->value(), 200);
    graph->grab();
    EXPECT_EQ(std::vector<qint16>(graph->bandCurve(0), graph->bandCurve(0) + KXEPEQGraph::kPoints), sharpest);
}

TEST_F(PEQGraphTest, MovesReportWhileDraggingAndTheReleaseFixes)
{
    KXEPEQGraph* graph = equaliser({kBoost, kOff});
    ASSERT_NE(graph, nullptr);
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, QPoint(k1kHzX, 34));
    EXPECT_TRUE(graph->isDragging());
    EXPECT_EQ(graph->cursor().shape(), Qt::SizeAllCursor);
    QMouseEvent move(QEvent::MouseMove, QPointF(400, 30), graph->mapToGlobal(QPointF(400, 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(graph, &move);
    ASSERT_EQ(host.reports.size(), 2);
    EXPECT_EQ(host.reports[0].address, frequencyAddress);
    EXPECT_EQ(host.reports[0].value.type, KXPrmType::Float);
    // The pixel is scaled to a point: (400 - 19) * 628 / 627 gives 381. The table holds tenths of
    // a Hz, hence the division by 10.
    EXPECT_FLOAT_EQ(host.reports[0].value.value.f, float(graph->frequencyPoints()[(400 - 19) * 628 / 627]) / 10);
    EXPECT_EQ(host.reports[0].fixedStatus, 1);
    EXPECT_EQ(host.reports[1].address, gainAddress);
    EXPECT_EQ(host.reports[1].value.type, KXPrmType::Int16);
    // The reverse of the handle's height: 17 pixels above the middle give 17 * 400 / 88 = 77
    // tenths, reported as 770 hundredths of a dB.
    EXPECT_EQ(host.reports[1].value.value.i16, (kMid - 30) * 400 / 88 * 10);
    EXPECT_EQ(host.reports[1].fixedStatus, 1);

    host.reports.clear();
    // The host does not echo here, so the graph's parameters still hold the values from before the
    // drag, and those are what the release sends.
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, QPoint(400, 30));
    ASSERT_EQ(host.reports.size(), 2);
    EXPECT_EQ(host.reports[0].address, frequencyAddress);
    EXPECT_FLOAT_EQ(host.reports[0].value.value.f, 1000.0f) << "the current value: the graph never sets its own";
    EXPECT_EQ(host.reports[0].fixedStatus, 0);
    EXPECT_EQ(host.reports[1].address, gainAddress);
    EXPECT_EQ(host.reports[1].value.value.i16, 600);
    EXPECT_EQ(host.reports[1].fixedStatus, 0);
    EXPECT_FALSE(graph->isDragging());
    EXPECT_EQ(graph->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PEQGraphTest, OnlyEverySecondMoveAfterTheFirstIsHandled)
{
    KXEPEQGraph* graph = equaliser({kBoost, kOff});
    ASSERT_NE(graph, nullptr);
    drag(graph, QPoint(k1kHzX, 34),
         {QPoint(300, 20), QPoint(310, 21), QPoint(320, 22), QPoint(330, 23), QPoint(340, 24)});
    // The first move, then two of the four that follow; frequency and gain
    // each time; then the release.
    EXPECT_EQ(reported(1).size(), 2 * 3);
    EXPECT_EQ(reported(0), QStringList({frequencyAddress, gainAddress}));

    // A move with another button or a modifier held is not a drag move.
    host.reports.clear();
    // The first move after a press would normally be handled, so the silence of the first event
    // below comes from its second button and not from the skipping.
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, QPoint(k1kHzX, 34));
    for (auto [buttons, modifiers] : {std::pair{Qt::MouseButtons(Qt::LeftButton | Qt::RightButton), Qt::NoModifier},
                                      std::pair{Qt::MouseButtons(Qt::LeftButton), Qt::ShiftModifier}}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(200, 20), graph->mapToGlobal(QPointF(200, 20)), Qt::NoButton,
                         buttons, modifiers);
        QCoreApplication::sendEvent(graph, &move);
    }
    EXPECT_TRUE(reported(1).isEmpty());
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, QPoint(200, 20));
}

TEST_F(PEQGraphTest, FilterAndAllPassBandsMoveAcrossOnly)
{
    KXEPEQGraph* graph = equaliser({PeqBand{40, 1000, 600, 0, 5}, kOff});
    ASSERT_NE(graph, nullptr);
    const QPoint handle = graph->handlePoint(0);
    EXPECT_EQ(handle, QPoint(k1kHzX, kMid)) << "a high-pass has no gain";
    // The horizontal cursor shows that only the frequency can be dragged.
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, handle);
    EXPECT_EQ(graph->cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, handle);
    // Drops whatever the plain press and release sent, so the lists below hold this drag alone.
    host.reports.clear();
    drag(graph, handle, {QPoint(500, 10)});
    EXPECT_EQ(reported(1), QStringList{frequencyAddress});
    EXPECT_EQ(reported(0), QStringList{frequencyAddress});

    host.reports.clear();
    // Type 7 is an all-pass. Its moves leave out the gain as the high-pass does, but its release
    // differs.
    describePeq(graph, {PeqBand{40, 1000, 600, 0, 7}, kOff});
    graph->grab();
    drag(graph, graph->handlePoint(0), {QPoint(500, 10)});
    EXPECT_EQ(reported(1), QStringList{frequencyAddress});
    EXPECT_EQ(reported(0), QStringList({frequencyAddress, gainAddress})) << "the release re-sends the gain";
}

TEST_F(PEQGraphTest, APressTwentyOnePixelsAwayStartsNothing)
{
    KXEPEQGraph* graph = equaliser({kBoost, kOff});
    ASSERT_NE(graph, nullptr);
    const QPoint handle = graph->handlePoint(0);
    drag(graph, handle + QPoint(21, 0), {QPoint(100, 10)});
    EXPECT_TRUE(host.reports.isEmpty());
    QTest::mousePress(graph, Qt::RightButton, Qt::NoModifier, handle);
    EXPECT_FALSE(graph->isDragging());
    QTest::mouseRelease(graph, Qt::RightButton, Qt::NoModifier, handle);

    // The reach of a handle includes 20 pixels; one more, as above, is outside.
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, handle + QPoint(20, 0));
    EXPECT_TRUE(graph->isDragging());
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, handle + QPoint(20, 0));
}

TEST_F(PEQGraphTest, EdgesGiveTheEndsOfTheFrequencyRange)
{
    KXEPEQGraph* graph = equaliser({kBoost, kOff});
    ASSERT_NE(graph, nullptr);
    // -40 is left of the graph's edge at 19 and 700 right of its edge at 646. The position is held
    // at the nearest end, which gives the first or last frequency. Frequency is reported before
    // gain, so report 0 is the one to read.
    drag(graph, graph->handlePoint(0), {QPoint(-40, 34)});
    ASSERT_FALSE(host.reports.isEmpty());
    EXPECT_FLOAT_EQ(host.reports[0].value.value.f, 20.0f);
    host.reports.clear();
    drag(graph, graph->handlePoint(0), {QPoint(700, 34)});
    ASSERT_FALSE(host.reports.isEmpty());
    EXPECT_FLOAT_EQ(host.reports[0].value.value.f, 20000.0f);
}

TEST_F(PEQGraphTest, SiblingsDecideTheDraggableDirections)
{
    KXEPEQGraph* graph = equaliser({kBoost, kOff});
    ASSERT_NE(graph, nullptr);
    auto* gainBox = new SiblingControl(form.get(), gainAddress);
    // A child added to a form that is already shown stays hidden until show() is called.
    gainBox->show();
    // Hidden, and a graph: neither counts.
    new SiblingControl(form.get(), frequencyAddress);
    auto* graphSibling = new KXEPEQGraph(form.get());
    graphSibling->setNamedAddress(frequencyAddress);
    graphSibling->show();
    // The signal makes the graph look through its siblings. The other tests do not emit it, and
    // there the bands can be dragged without any control beside the graph.
    emit host.updateGraph();
    EXPECT_TRUE(graph->gainEditable(0));
    EXPECT_FALSE(graph->frequencyEditable(0)) << "the only frequency control is hidden";
    // No control carries an address of band 1.
    EXPECT_FALSE(graph->gainEditable(1));

    const QPoint handle = graph->handlePoint(0);
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, handle);
    EXPECT_EQ(graph->cursor().shape(), Qt::SizeVerCursor);
    QMouseEvent move(QEvent::MouseMove, QPointF(500, 20), graph->mapToGlobal(QPointF(500, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(graph, &move);
    // The move goes sideways as well as up, yet only the gain is sent, because the frequency has
    // no visible control.
    EXPECT_EQ(reported(1), QStringList{gainAddress});
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, QPoint(500, 20));

    // With neither direction shown elsewhere the band does not move at all.
    delete gainBox;
    // Deleting the control is not relied on to change the directions; the scan is asked for again.
    emit host.updateGraph();
    host.reports.clear();
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, handle);
    EXPECT_FALSE(graph->isDragging());
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, handle);
    EXPECT_TRUE(host.reports.isEmpty());
}

TEST_F(PEQGraphTest, AReadOnlyGraphHasNoHandlesAndIgnoresPresses)
{
    KXEPEQGraph* graph = equaliser({kBoost, kOff});
    ASSERT_NE(graph, nullptr);
    const QPoint handle = graph->handlePoint(0);
    const QColor band0(206, 0, 206);
    // Looks for the exact colour of band 0 in a square of 9 by 9 pixels around the handle. Each
    // call takes a new grab, so it sees the current state.
    const auto hasHandle = [&] {
        const QImage image = graph->grab().toImage();
        for (int dx = -4; dx <= 4; ++dx) {
            for (int dy = -4; dy <= 4; ++dy) {
                if (QColor(image.pixel(handle + QPoint(dx, dy))) == band0)
                    return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(hasHandle());
    // The same values with the Disabled1 flag, so the access state is the only difference to the
    // graph above.
    describePeq(graph, {kBoost, kOff}, KXPrmExFlag::Disabled1);
    ASSERT_EQ(graph->accessState(), CustomGraph::ReadOnly);
    EXPECT_FALSE(hasHandle());
    drag(graph, handle, {QPoint(100, 10)});
    EXPECT_TRUE(host.reports.isEmpty());
}

TEST_F(PEQGraphTest, TheCurveFollowsTheEchoedValues)
{
    KXEPEQGraph* graph = equaliser({kBoost, kOff});
    ASSERT_NE(graph, nullptr);
    // With echo on, the host hands reported values back to the graph, so its parameters change
    // during the drag.
    host.echo = true;
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, graph->handlePoint(0));
    QMouseEvent move(QEvent::MouseMove, QPointF(k1kHzX, 25), graph->mapToGlobal(QPointF(k1kHzX, 25)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(graph, &move);
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, QPoint(k1kHzX, 25));
    graph->grab();
    // At y = 25 this is 22 * 400 / 88 = 100 tenths, or 10 dB. Turned back into pixels it is 100 *
    // 88 / 400 = 22, which puts the handle at 25 again.
    EXPECT_EQ(graph->bandGain(0), (kMid - 25) * 400 / 88);
    EXPECT_EQ(graph->handlePoint(0).y(), kMid - graph->bandGain(0) * 88 / 400);
    // The frequency is echoed too, so the curve is read at the handle's present index. One tenth
    // is allowed for rounding.
    EXPECT_NEAR(graph->totalCurve()[graph->handleIndex(0)], graph->bandGain(0), 1);
}

} // namespace
