#include "WidgetCatalogue.h"

#include "CatalogueForms.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QSet>
#include <QWidget>

TEST(WidgetCatalogue, ListsTheKeysInCatalogueOrder)
{
    const QStringList keys = WidgetCatalogue::keys();
    ASSERT_EQ(keys.size(), 84);
    EXPECT_EQ(keys.first(), "KXELibraryFileName");
    EXPECT_EQ(keys.at(82), "KXERedundantLamp");
    EXPECT_EQ(keys.last(), "KXELibraryName");
    EXPECT_EQ(keys.at(43), "KXEValueText");
    EXPECT_EQ(keys.at(56), "KXEGroupLineVoltMeter");
    EXPECT_EQ(keys.at(64), "KXEValueGraph");
    EXPECT_EQ(keys.at(65), "KXERelativeStepButton");
    EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()).size(), 84);
    EXPECT_FALSE(keys.contains("-"));
}

TEST(WidgetCatalogue, CreatesTheClassOfTheKeyWithItsParentAndName)
{
    QWidget parent;
    for (const char* key : {"KXEValueText", "KXEValueGraph", "KXERelativeStepButton"}) {
        SCOPED_TRACE(key);
        QWidget* w = WidgetCatalogue::create(QLatin1String(key), &parent, "made");
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), key);
        EXPECT_EQ(w->parentWidget(), &parent);
        EXPECT_EQ(w->objectName(), "made");
        EXPECT_TRUE(w->inherits("KXERangeControlWidget"));
    }
}

// The full table stays for the forms; the built keys are the ones that make
// a widget, with the size a designer places them at.
TEST(WidgetCatalogue, BuiltKeysAreTheOnesThatMakeAWidget)
{
    QWidget parent;
    QStringList making;
    for (const QString& key : WidgetCatalogue::keys()) {
        SCOPED_TRACE(key.toStdString());
        const bool makes = WidgetCatalogue::create(key, &parent, nullptr) != nullptr;
        if (makes)
            making << key;
        EXPECT_EQ(WidgetCatalogue::defaultSize(key).isValid(), makes);
    }
    EXPECT_EQ(WidgetCatalogue::builtKeys(), making);
    EXPECT_EQ(WidgetCatalogue::defaultSize("KXEValueText"), QSize(48, 14));
    EXPECT_FALSE(WidgetCatalogue::defaultSize("kxevaluetext").isValid());
}

TEST(WidgetCatalogue, KeysThatBuildNothingGiveNull)
{
    QWidget parent;
    for (const char* key : {"kxevaluetext", "KXEVALUETEXT", "", "-", "KXEGroupLineVoltMeter", "KXEGroupFanSpeedMeter",
                            "QLabel", "KXEValueText "}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(WidgetCatalogue::create(QLatin1String(key), &parent, "x"), nullptr);
    }
    EXPECT_TRUE(parent.children().isEmpty());
}

// A form designer shows each key by its icon: every key of the catalogue,
// built yet or not, has a picture of its own; a key of no catalogue has none.
TEST(WidgetCatalogue, EveryKeyHasAPictureOfItsOwn)
{
    EXPECT_EQ(keysWithoutOwnIcon(WidgetCatalogue::keys(), &WidgetCatalogue::icon), QStringList());
    for (const char* key : {"kxefader", "KXEFader ", "", "KXEPEQGraph"})
        EXPECT_TRUE(WidgetCatalogue::icon(QLatin1String(key)).isNull()) << key;
}
