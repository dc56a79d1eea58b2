// The total and step buttons on the first road, with two amplifiers online
// in the simulator: the total button sets a named parameter on every
// amplifier of its panel that the logged-on role may change, and the step
// button moves a gain by its steps up to the top of its range.

#include "WindowOnlineFixture.h"

#include <QTest>

namespace {

// The gain's name in the parameter table of the fixture model's ui type.
const QByteArray kGainTable = R"(<UIType><UIDesc><PrmTypes>
    <PrmType id="Gain/0" address="1/1/5/0/0/1"/>
    </PrmTypes></UIDesc></UIType>)";

} // namespace

class ValueButtonsOnline : public WindowOnline {
protected:
    void addDescriptions() override
    {
        QFile table(dir.filePath("app/Devices/uitype2"));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write(kGainTable);
    }
    void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center()); }
};

TEST_F(ValueButtonsOnline, TheTotalButtonSetsTheGainOnlyWhereTheRoleMayChangeIt)
{
    ASSERT_EQ(devices.size(), 2);
    for (const QString& device : devices)
        goOnline(device);
    for (const QString& device : devices)
        setGain(device, "-20");
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return simGain(0) == -20 && simGain(1) == -20;
    }));
    // Read only for role 0 on the first amplifier.
    setGain(devices[0], "-20", 0x100, 0x1);
    CWidgetMng* window = openPanel("ValueButtonPanel.ui", devices[0], devices[1]);
    QWidget* total = control<QWidget>(window, "gainAll");
    ASSERT_NE(total, nullptr);
    ASSERT_STREQ(total->metaObject()->className(), "KXETotalButton");
    window->window()->show();

    click(total);
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return simGain(1) == -40;
    })) << "the second amplifier stores the value, not "
        << simGain(1);
    EXPECT_EQ(gainOf(devices[1]), "-40");
    EXPECT_EQ(gainOf(devices[0]), "-20") << "read only for the role";
    EXPECT_EQ(simGain(0), -20);
}

TEST_F(ValueButtonsOnline, TheStepButtonMovesTheGainByItsStepsUpToTheTop)
{
    ASSERT_EQ(devices.size(), 2);
    for (const QString& device : devices)
        goOnline(device);
    CWidgetMng* window = openPanel("ValueButtonPanel.ui", devices[0], devices[1]);
    QWidget* step = control<QWidget>(window, "gainUp");
    ASSERT_NE(step, nullptr);
    ASSERT_STREQ(step->metaObject()->className(), "KXEStepButton");
    window->window()->show();
    const QStringList info = step->property("prmInfo").toStringList();
    ASSERT_EQ(info.size(), 11);
    const int top = qMax(info[1].toInt(), info[2].toInt());
    const int line = info[4].toInt();
    ASSERT_GT(line, 0);

    const auto shown = [&] { return step->property("valueString").toStringList().value(1).toInt(); };
    const int from = top - 12 * line;
    setGain(devices[1], QString::number(from));
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return simGain(1) == from && shown() == from;
    }));
    // Five steps a click, the last one cut at the top; each click starts
    // from the value the document sent back.
    for (const int to : {top - 7 * line, top - 2 * line, top}) {
        SCOPED_TRACE(to);
        click(step);
        EXPECT_TRUE(waitFor([&] {
            QCoreApplication::processEvents();
            return simGain(1) == to && shown() == to;
        })) << "the device stores "
            << simGain(1) << ", the button shows " << shown();
        EXPECT_EQ(gainOf(devices[1]), QString::number(to));
    }
    // At the top the step is refused.
    click(step);
    QCoreApplication::processEvents();
    EXPECT_EQ(gainOf(devices[1]), QString::number(top));
    EXPECT_EQ(simGain(1), top);
}
