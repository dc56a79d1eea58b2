// The routing matrix on the first road: a device of a model with a 4 x 4
// matrix mixer online in the simulator, and a panel whose router columns are
// the levels of the mixer's first input to its four outputs. A click writes
// the column's level to the device, and a mark lights only when a level
// comes back through the document, also one changed at the device.

#include "WindowOnlineFixture.h"

#include <QFile>
#include <QImage>
#include <QTest>

namespace {

class RouterOnline : public WindowOnline {
protected:
    QString simulatedModel() const override { return QStringLiteral("TestMatrix"); }
    int simulatedDevices() const override { return 1; }
    // The fixture model with the matrix mixer in place of its amplifier
    // component.
    void addDescriptions() override
    {
        QFile amp(dir.filePath("app/Devices/TestAmp"));
        ASSERT_TRUE(amp.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(amp.readAll());
        text.replace(R"(model="TestAmp")", R"(model="TestMatrix")");
        text.replace(
            R"(<Cpt type="built_in" db="RLQ" cpt="UVO  4 Channel" label="Amp" library="0" link="1" uid="1"/>)",
            R"(<Cpt type="built_in" db="XbarMix" cpt="Matrix Mixer  4 Input 4 Output" label="Mix" library="0" link="1" uid="1"/>)");
        QFile description(dir.filePath("app/Devices/TestMatrix"));
        ASSERT_TRUE(description.open(QIODevice::WriteOnly));
        description.write(text.toUtf8());
    }
    // The level of the crosspoint of input 0 and output `output` as the
    // simulated device keeps it (element 2, parameter 1).
    qint16 simLevel(int output) const { return simValue(0, 2, 0, quint16(output), 1); }
};

// The centre of a cross point, and of its mark, at scale 1.
QPoint routerPoint(int column, int row)
{
    return {18 + 14 * column + 6, 18 + 14 * row + 6};
}

const QColor kRouterMark(51, 51, 102);

} // namespace

TEST_F(RouterOnline, AClickWritesTheColumnAndMarksFollowTheLevelsThatComeBack)
{
    ASSERT_EQ(devices.size(), 1);
    goOnline(devices[0]);
    CWidgetMng* window = openPanel("RouterPanel.ui", devices[0], devices[0]);
    QWidget* router = control<QWidget>(window, "matrix");
    ASSERT_NE(router, nullptr);
    ASSERT_STREQ(router->metaObject()->className(), "KXERouter");
    window->window()->show();
    QCoreApplication::processEvents();
    const QPoint point = routerPoint(2, 1);
    EXPECT_NE(router->grab().toImage().pixelColor(point), kRouterMark);

    // The router only asks: its column lights when the document hands the
    // stored level back.
    QTest::mouseClick(router, Qt::LeftButton, Qt::NoModifier, point);
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return simLevel(2) == 2;
    })) << "the device stores row 1 + 1 as output 2's level, not "
        << simLevel(2);
    EXPECT_EQ(router->grab().toImage().pixelColor(point), kRouterMark);
    EXPECT_EQ(simLevel(1), 0x7FFF) << "no other column is written";
    EXPECT_NE(router->grab().toImage().pixelColor(routerPoint(1, 1)), kRouterMark);

    // A level changed at the device lights its column without a click.
    const QPoint changed = routerPoint(0, 2);
    EXPECT_NE(router->grab().toImage().pixelColor(changed), kRouterMark);
    sim.sendMessage(
        0, 0x0000, 0x01, 0x00,
        {{SimParam::u16(0x0100), SimParam::u32(1), SimParam::u16(2), SimParam::u16(0), SimParam::u16(0),
          SimParam::u16(1), SimParam::u32(0), SimParam::u16(0x0002), SimParam::blob(QByteArray::fromHex("0003"))}});
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return router->grab().toImage().pixelColor(changed) == kRouterMark;
    })) << "the mark of row 2 in column 0 lights when the device's level arrives";
    EXPECT_EQ(router->grab().toImage().pixelColor(point), kRouterMark);
}
