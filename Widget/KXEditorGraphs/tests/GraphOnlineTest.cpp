// Graphs in an editor window on the shipped document. An equaliser graph,
// its device online in the simulator: dragging band 1's handle up changes
// the device's gain, and the curve follows the value the document sends
// back. The crossover level and phase graphs with the view buttons beside
// them: each button switches the equalisers or delays of both graphs.

#include "FilterResponse.h"
#include "window/WindowDocFixture.h"

#include <DeviceSimulator.h>
#include <DocumentDiscovery.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <algorithm>

namespace {

// Band 1's gain of the fixture model's speaker processor: memory 1,
// component 1, element 5 (the equaliser), band 0, parameter 3.
const QByteArray kBandGain = QByteArray::fromHex("0100"
                                                 "00000001"
                                                 "0005"
                                                 "0000"
                                                 "0000"
                                                 "0003"
                                                 "00000000");

class GraphOnline : public WindowDocFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        prepare({QString::fromUtf8(TARNEL_TRANSLATOR_TEST_SERVER)});
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(TARNEL_GRAPH_FIXTURES) + "/Devices/TestPeq",
                                dir.filePath("app/Devices/TestPeq")));
        SimDeviceProfile profile = SimDeviceProfile::numbered(0, loopback(10));
        profile.identity[0].second = QStringLiteral("TestPeq");
        sim.addDevice(profile);
        ASSERT_TRUE(sim.start());
        qputenv("TARNEL_TEST_DEVICE_PORT", QByteArray::number(sim.port()));
        startDocument();
        DocPath none(QString{});
        ASSERT_EQ(services->Get(&DocGuid::TranslatorInterface, none.record(), int(kxStrRecordSize), trans.putVoid()),
                  S_OK);
        ASSERT_TRUE(discoverIntoDocument(trans.get(), list.get(), 1, loopback(2)));
        device = guidToString(documentDevices(list.get()).value(0).id);
    }
    void TearDown() override
    {
        trans.reset();
        WindowDocFixture::TearDown();
        sim.stop();
        EXPECT_EQ(sim.deviations(), QStringList());
    }
    qint16 simBandGain() const
    {
        const QByteArray value = sim.parameterValue(0, kBandGain).second;
        return value.size() == 2 ? qint16((quint8(value[0]) << 8) | quint8(value[1])) : qint16(0x7FFF);
    }

    DeviceSimulator sim;
    KXComPtr<IKXTrans> trans;
    QString device;
};

// The row of the response curve in a column of the graph's picture; -1 when
// the column does not show it.
int curveRowAt(QWidget* graph, int column)
{
    const QImage image = graph->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        if (QColor(image.pixel(column, y)) == QColor(145, 204, 238))
            return y;
    }
    return -1;
}

// The first row from the top in a column of a picture in the colour.
int rowOf(QWidget* graph, int column, const QColor& colour)
{
    const QImage image = graph->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        if (QColor(image.pixel(column, y)) == colour)
            return y;
    }
    return -1;
}

// The crossover forms: one lists every address of its graphs, the other
// only their crossover blocks, so that the graphs add the equaliser and delay
// addresses themselves.
class GraphOnlineXover : public GraphOnline, public testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(Forms, GraphOnlineXover, testing::Values("XoverPanel.ui", "XoverGeneratedPanel.ui"));

TEST_P(GraphOnlineXover, TheViewButtonsSwitchTheEqualisersAndDelaysOfTheirGraphs)
{
    // Band 1 of the speaker processor: 1 kHz, +12 dB; its delay: 1 ms.
    setPrmValue(KXPRM_ID{1, 5, 0, 0, 2, 0, 0}, device, "1000");
    setPrmValue(KXPRM_ID{1, 5, 0, 0, 3, 0, 0}, device, "1200");
    setPrmValue(KXPRM_ID{1, 2, 0, 0, 2, 0, 0}, device, "1000");
    CWidgetMng* window = openPanel(QString::fromUtf8(GetParam()), device);
    QWidget* level = control<QWidget>(window, "levelGraph");
    QWidget* phase = control<QWidget>(window, "phaseGraph");
    QWidget* peq = control<QWidget>(window, "peqButton");
    QWidget* delay = control<QWidget>(window, "delayButton");
    ASSERT_TRUE(level && phase && peq && delay);
    EXPECT_STREQ(level->metaObject()->className(), "KXELevelGraph");
    EXPECT_STREQ(peq->metaObject()->className(), "KXEViewPEQButton");
    window->window()->show();
    QCoreApplication::processEvents();

    // A single way's curve: its dark colour down the middle of the line.
    const QColor way(65, 102, 112);
    const auto& points = FilterResponse::frequencyPoints();
    const int at1k = int(std::lower_bound(points.begin(), points.end(), 10000) - points.begin());
    const int at250 = int(std::lower_bound(points.begin(), points.end(), 2500) - points.begin());
    // +12 dB at 1 kHz in the level graph.
    const int boosted = 5 + (200 - 120) * 132 / 600;
    const int flat = 5 + 200 * 132 / 600;
    EXPECT_NEAR(rowOf(level, 19 + at1k, way), boosted, 1);
    const int delayed = rowOf(phase, 21 + at250, way);

    // 1 ms is 90 degrees at 250 Hz, a quarter of the phase graph's 88 rows.
    QTest::mouseClick(delay, Qt::LeftButton);
    EXPECT_FALSE(phase->property("viewDelayParam").toBool());
    EXPECT_TRUE(phase->property("viewPeqParam").toBool());
    EXPECT_NEAR(delayed - rowOf(phase, 21 + at250, way), 22, 2);
    EXPECT_NEAR(rowOf(level, 19 + at1k, way), boosted, 1) << "the levels have no delay";

    QTest::mouseClick(peq, Qt::LeftButton);
    EXPECT_FALSE(level->property("viewPeqParam").toBool());
    EXPECT_FALSE(phase->property("viewPeqParam").toBool());
    EXPECT_NEAR(rowOf(level, 19 + at1k, way), flat, 1);

    // Both come back with the values the graphs kept.
    QTest::mouseClick(peq, Qt::LeftButton);
    QTest::mouseClick(delay, Qt::LeftButton);
    EXPECT_NEAR(rowOf(level, 19 + at1k, way), boosted, 1);
    EXPECT_EQ(rowOf(phase, 21 + at250, way), delayed);
}

TEST_F(GraphOnline, ADragChangesTheDevicesGainAndTheCurveFollows)
{
    DocPath unit(ampOf(device));
    DWORD online = 3;
    ASSERT_EQ(services->Notify(&DocGuid::DeviceStatus, unit.record(), int(sizeof online), &online), S_OK);
    CWidgetMng* window = openPanel("PeqPanel.ui", device);
    // Built by the plug-in the window's loader found: its own class, seen
    // here only through its meta-object and its picture.
    QWidget* graph = control<QWidget>(window, "peqGraph");
    ASSERT_NE(graph, nullptr);
    EXPECT_STREQ(graph->metaObject()->className(), "KXEPEQGraph");
    // The band's gain and frequency are shown by other controls of the
    // form, so the band can be dragged both ways.
    ASSERT_NE(control<QWidget>(window, "gainText"), nullptr);
    window->window()->show();
    QCoreApplication::processEvents();

    // Band 1 as a new speaker processor starts it: 31.6 Hz, 0 dB. Its handle
    // sits on the 0 dB line (the middle row, 47) at the first point at or
    // above 31.6 Hz.
    const auto& points = FilterResponse::frequencyPoints();
    const int index = int(std::lower_bound(points.begin(), points.end(), 316) - points.begin());
    const QPoint handle(19 + index, 3 + 88 / 2);
    EXPECT_EQ(curveRowAt(graph, handle.x()), handle.y()) << "a flat curve";

    const QPoint up = handle - QPoint(0, 22);
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, handle);
    QMouseEvent move(QEvent::MouseMove, QPointF(up), graph->mapToGlobal(QPointF(up)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(graph, &move);
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, up);

    // 22 of the 88 pixels that span 40 dB: 10 dB, in hundredths.
    constexpr int dragged = 1000;
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return simBandGain() == dragged;
    })) << "the device stores the dragged gain; it holds "
        << simBandGain();
    // The graph never sets its own parameters: the curve moves with the
    // value the document sends back.
    EXPECT_EQ(curveRowAt(graph, handle.x()), up.y()) << "10 dB at the band's centre";
}

} // namespace
