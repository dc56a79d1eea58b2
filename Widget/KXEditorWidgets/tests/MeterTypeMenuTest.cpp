#include "GroupMeters.h"
#include "MeterTypeMenu.h"
#include "WidgetCatalogue.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// A form with a type menu and group meters beside it, built by the
// catalogue as the form loader builds them.
struct MenuForm {
    QWidget form;
    KXEMeterTypeMenu* menu = nullptr;

    MenuForm(const QString& groupID, int index)
    {
        menu = qobject_cast<KXEMeterTypeMenu*>(WidgetCatalogue::create("KXEMeterTypeMenu", &form, "menu"));
        if (!menu)
            return;
        menu->setGroupID(groupID);
        menu->setWidgetIndex(index);
    }
    QWidget* meter(const char* key, const QString& groupID, int index)
    {
        QWidget* w = WidgetCatalogue::create(QLatin1String(key), &form, nullptr);
        w->setProperty("groupID", groupID);
        w->setProperty("widgetIndex", index);
        return w;
    }
};

QByteArray fileOf(const QTemporaryDir& dir)
{
    QFile file(dir.filePath("file.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Only meters of the menu's group ID and widget index follow it; an empty ID
// is an ID like any other.
TEST(MeterTypeMenu, ChoiceReachesOnlyMetersOfItsGroupAndIndex)
{
    for (const QString& id : {QStringLiteral("g1"), QString()}) {
        SCOPED_TRACE(id.toStdString());
        MenuForm f(id, 2);
        ASSERT_NE(f.menu, nullptr);
        QWidget* same = f.meter("KXEGroupPowerMeter", id, 2);
        QWidget* thermal = f.meter("KXEGroupThermalMeter", id, 2);
        QWidget* otherIndex = f.meter("KXEGroupPowerMeter", id, 1);
        QWidget* otherGroup = f.meter("KXEGroupPowerMeter", id.isEmpty() ? "g1" : "", 2);
        f.menu->selectedItem(0);
        EXPECT_EQ(f.menu->value(), 0);
        EXPECT_EQ(same->property("levelType").toInt(), 0);
        EXPECT_EQ(thermal->property("levelType").toInt(), 0);
        EXPECT_EQ(otherIndex->property("levelType").toInt(), 1);
        EXPECT_EQ(otherGroup->property("levelType").toInt(), 1);
        // The checked item sets nothing anew: a meter changed since keeps
        // its type.
        same->setProperty("levelType", 1);
        f.menu->selectedItem(0);
        EXPECT_EQ(same->property("levelType").toInt(), 1);
        f.menu->selectedItem(7);
        EXPECT_EQ(f.menu->value(), 0);
        f.menu->selectedItem(1);
        EXPECT_EQ(thermal->property("levelType").toInt(), 1);
    }
}

// The choice outlives the form in the settings file of the window's folder;
// a key never stored leaves the default.
TEST(MeterTypeMenu, ReopenedFormRestoresTheStoredChoice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int choice : {0, 1}) {
        SCOPED_TRACE(choice);
        {
            MenuForm f("g", 3);
            f.menu->setWidgetSettingDir(dir.path());
            f.menu->selectedItem(choice);
        }
        EXPECT_TRUE(fileOf(dir).contains(QStringLiteral("<value id=\"g/3\">%1</value>").arg(choice).toLatin1()))
            << fileOf(dir).toStdString();
        MenuForm again("g", 3);
        again.menu->setValue(1 - choice);
        QWidget* meter = again.meter("KXEGroupImpedanceMeter", "g", 3);
        again.menu->setWidgetSettingDir(dir.path());
        EXPECT_EQ(again.menu->value(), choice);
        EXPECT_EQ(meter->property("levelType").toInt(), choice);
    }
    MenuForm fresh("other", 0);
    fresh.menu->selectedItem(0);
    fresh.menu->setWidgetSettingDir(dir.path());
    EXPECT_EQ(fresh.menu->value(), 0);
}

TEST(MeterTypeMenu, FaceNamesTheChoice)
{
    MenuForm f("g", 0);
    f.menu->resize(30, 14);
    const QImage max = f.menu->grab().toImage();
    EXPECT_EQ(QColor(max.pixel(0, 0)), QColor(0x1E, 0x1E, 0x66));
    f.menu->selectedItem(0);
    const QImage min = f.menu->grab().toImage();
    EXPECT_NE(min, max);
}
