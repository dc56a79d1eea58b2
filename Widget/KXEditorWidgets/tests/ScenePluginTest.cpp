/*
 * Loads two stored forms through QUiLoader and checks that the widgets in them are the plug-in's
 * own classes, with the properties the forms give them. Each test opens a fixture, lets the loader
 * build the tree, then finds widgets by object name. Classes are compared as text through the
 * meta-object and values are read through property(), so no widget header is needed here. The tree
 * belongs to a local pointer, and the widgets found in it are borrowed.
 */
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QUiLoader>
#include <QWidget>

#include <memory>

// The stock loader builds the scene and solo buttons from the plug-in with
// their stored bindings and faces.
TEST(WidgetPlugin, StockLoaderBuildsTheSceneAndSoloButtons)
{
    QFile form(QString::fromUtf8(TARNEL_WIDGET_FIXTURES) + "/SceneButtons.ui");
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    QUiLoader loader;
    // load() gets no parent, so this pointer owns the whole tree; the pointers from findChild die
    // with it.
    std::unique_ptr<QWidget> top(loader.load(&form));
    ASSERT_NE(top, nullptr) << loader.errorString().toStdString();

    QWidget* recall = top->findChild<QWidget*>("recall");
    QWidget* store = top->findChild<QWidget*>("store");
    // The checks below dereference both pointers, so a missing widget has to end the test here.
    ASSERT_TRUE(recall && store);
    // A custom class that the loader cannot create can fall back to its base class, so a loaded
    // form alone does not prove that the plug-in was used. STREQ compares the characters;
    // EXPECT_EQ would compare two addresses.
    EXPECT_STREQ(recall->metaObject()->className(), "KXESceneRecallButton");
    EXPECT_STREQ(recall->metaObject()->superClass()->className(), "KXEBaseButton");
    EXPECT_STREQ(store->metaObject()->className(), "KXESceneStoreButton");
    // The store button derives from the recall button, which is why both are asked for the same
    // scene properties below.
    EXPECT_STREQ(store->metaObject()->superClass()->className(), "KXESceneRecallButton");
    EXPECT_EQ(recall->geometry(), QRect(10, 10, 80, 20));
    EXPECT_EQ(recall->property("offText").toString(), "SCENE 3");
    EXPECT_EQ(recall->property("devID").toString(), "{D0000000-0000-4000-8000-000000000001}");
    EXPECT_EQ(recall->property("sceneNo").toInt(), 3);
    EXPECT_EQ(recall->property("sceneRecallType").toInt(), 1);
    EXPECT_TRUE(recall->property("editMark").toBool());
    EXPECT_EQ(recall->property("editMarkText").toString(), " + ");
    EXPECT_EQ(recall->property("titleAlign").toInt(), 2);
    EXPECT_EQ(store->property("offText").toString(), "SCENE STORE");
    EXPECT_EQ(store->property("sceneNo").toInt(), 4);
    EXPECT_EQ(store->property("sceneRecallType").toInt(), -1);
    EXPECT_EQ(store->property("editMarkText").toString(), " * ");
    QWidget* solo = top->findChild<QWidget*>("lastSolo");
    ASSERT_NE(solo, nullptr);
    EXPECT_STREQ(solo->metaObject()->className(), "KXESoloModeButton");
    EXPECT_STREQ(solo->metaObject()->superClass()->className(), "KXEBaseButton");
    EXPECT_EQ(solo->property("soloMode").toInt(), 1);
    EXPECT_EQ(solo->property("offText").toString(), "SOLO");
}

// The stock loader builds the multi-address buttons and the placard from the
// plug-in on their bases, with their stored properties.
TEST(WidgetPlugin, StockLoaderBuildsTheMultiAddressButtonsAndThePlacard)
{
    QFile form(QString::fromUtf8(TARNEL_WIDGET_FIXTURES) + "/MultiAddressButtons.ui");
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    QUiLoader loader;
    std::unique_ptr<QWidget> top(loader.load(&form));
    ASSERT_NE(top, nullptr) << loader.errorString().toStdString();

    // One row checks one property, so a widget with several properties has several rows, and its
    // class and base are compared again for each. The QVariant keeps the expected type as well:
    // int, bool or QString.
    const struct {
        const char* name;
        const char* className;
        const char* base;
        const char* property;
        QVariant value;
    } cases[] = {
        {"link", "KXEAttLinkButton", "KXEMultiAddrButton", "namedAddress",
         QString("_0_5_0_0_1_/_0_5_0_0_2_/_0_5_0_0_3_")},
        {"group", "KXEGroupToggleButton", "KXERangeControlWidget", "mixText", QString("Some")},
        {"group", "KXEGroupToggleButton", "KXERangeControlWidget", "reverseStatus", true},
        {"group", "KXEGroupToggleButton", "KXERangeControlWidget", "templateNamedID", QString("power")},
        {"power", "KXEBlinkButton", "KXEMultiAddrButton", "direction", 2},
        {"power", "KXEBlinkButton", "KXEMultiAddrButton", "enabledBlink", false},
        {"power", "KXEBlinkButton", "KXEMultiAddrButton", "onText", QString("ON")},
        {"front", "KXEPlacard", "KXEBasePlacard", "pixFolderPath", QString("Front")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QWidget* w = top->findChild<QWidget*>(k.name);
        // A missing widget ends the whole test, not just its row, because the lines below
        // dereference it.
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), k.className);
        EXPECT_STREQ(w->metaObject()->superClass()->className(), k.base);
        // The trace gives only the widget's name, so the property name is added to tell the rows
        // of one widget apart.
        EXPECT_EQ(w->property(k.property), k.value) << k.property;
    }
    EXPECT_EQ(top->findChild<QWidget*>("front")->geometry(), QRect(180, 10, 64, 48));
}
