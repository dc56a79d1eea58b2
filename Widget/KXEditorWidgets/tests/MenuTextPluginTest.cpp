/*
 * Loads a form with Qt's own QUiLoader and checks the class, base class, parent, geometry and
 * stored properties of what it built. The widgets are reached by object name and read through the
 * meta-object, so the test needs none of their headers. Last it looks for the marker that belongs
 * to the linked caption.
 */
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QUiLoader>
#include <QWidget>

// The stock loader builds the menus, the library strip and every text from
// the plug-in with their stored properties; the strip keeps its picture's
// size and the linked caption carries its mark.
TEST(WidgetPlugin, StockLoaderBuildsTheMenusLibraryStripAndTexts)
{
    QFile form(QString::fromUtf8(TARNEL_WIDGET_FIXTURES) + "/MenusAndTexts.ui");
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    QUiLoader loader;
    std::unique_ptr<QWidget> top(loader.load(&form));
    ASSERT_NE(top, nullptr) << loader.errorString().toStdString();

    // The class name matters as much as the widget's presence: for a class without a plug-in the
    // loader can fall back to the base class named in the form, and a lookup by name alone would
    // still succeed.
    const struct {
        const char* name;
        const char* className;
        const char* base;
        QRect geometry;
    } built[] = {
        {"modeMenu", "KXEPullDownMenu", "KXERangeControlWidget", QRect(10, 10, 100, 20)},
        {"inputMenu", "KXEChannelSelectMenu", "KXEPullDownMenu", QRect(120, 10, 60, 20)},
        {"library", "KXELibraryArea", "QLabel", QRect(10, 40, 173, 26)},
        {"caption", "KXEParameterText", "QLabel", QRect(10, 90, 100, 20)},
        {"libraryName", "KXELibraryFileName", "KXEVariableText", QRect(120, 90, 120, 20)},
        {"rate", "KXEFsText", "KXEParameterText", QRect(250, 90, 70, 14)},
        {"unit", "KXEUnitText", "KXEParameterText", QRect(330, 90, 30, 14)},
        {"ampName", "KXEAmpName", "KXEParameterText", QRect(10, 120, 120, 20)},
        {"groupName", "KXEGroupName", "KXEParameterText", QRect(140, 120, 120, 20)},
        {"sceneName", "KXESceneName", "KXEParameterText", QRect(10, 150, 160, 20)},
        {"reading", "KXEMeterValueText", "KXEVariableText", QRect(180, 150, 50, 14)},
        {"value", "KXEVariableText", "KXEParameterText", QRect(240, 150, 60, 14)},
    };
    for (const auto& b : built) {
        SCOPED_TRACE(b.name);
        auto* w = top->findChild<QWidget*>(b.name);
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), b.className);
        EXPECT_STREQ(w->metaObject()->superClass()->className(), b.base);
        EXPECT_EQ(w->parentWidget(), top.get());
        EXPECT_EQ(w->geometry(), b.geometry);
    }
    // There is no null check because the loop above has already stopped the test if one of these
    // names is absent. An unknown property reads as an invalid QVariant, which converts to 0,
    // false or an empty string, so the values expected below all differ from those defaults.
    auto read = [&](const char* name, const char* property) {
        return top->findChild<QWidget*>(name)->property(property);
    };
    EXPECT_EQ(read("modeMenu", "namedAddress").toString(), "_0_4_0_0_9_");
    EXPECT_TRUE(read("modeMenu", "singleLine").toBool());
    EXPECT_EQ(read("modeMenu", "baseColor").value<QColor>(), QColor(10, 20, 30));
    EXPECT_EQ(read("modeMenu", "textColor").value<QColor>(), QColor(200, 210, 220));
    EXPECT_EQ(read("inputMenu", "channelType").toInt(), 1);
    EXPECT_EQ(read("inputMenu", "channelLength").toInt(), 2);
    EXPECT_EQ(read("inputMenu", "appendixElement").toString(), "A,B");
    EXPECT_EQ(read("inputMenu", "currentChannel").toInt(), -2);
    EXPECT_EQ(read("caption", "text").toString(), "Input");
    EXPECT_EQ(read("caption", "lineType").toInt(), 2);
    EXPECT_EQ(read("libraryName", "text").toString(), "Preset f");
    EXPECT_EQ(read("libraryName", "stringLimit").toInt(), 8);
    EXPECT_EQ(read("rate", "fs").toInt(), 48000);
    EXPECT_EQ(read("unit", "text").toString(), "V");
    EXPECT_EQ(read("unit", "meterType").toString(), "{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(read("ampName", "devID").toString(), "{D}");
    EXPECT_EQ(read("groupName", "groupLevel").toInt(), 2);
    EXPECT_EQ(read("sceneName", "format").toString(), "%1: %2");
    EXPECT_EQ(read("sceneName", "type").toInt(), 1);
    EXPECT_EQ(read("reading", "preposition").toString(), "L ");
    EXPECT_TRUE(read("reading", "repInf").toBool());
    EXPECT_EQ(read("value", "postposition").toString(), " dB");

    // The marker carries the same object name as its caption, so it is searched by class among the
    // form's direct children. The name lookups above reach the text only while it comes before the
    // marker in the child order.
    QWidget* mark = nullptr;
    for (QWidget* child : top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qstrcmp(child->metaObject()->className(), "KXELinkMarker") == 0)
            mark = child;
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->objectName(), "caption");
    // The marker fills the caption's lower right corner: the caption ends at 10 + 100 = 110 across
    // and 90 + 20 = 110 down, and 110 - 9 gives 101 for both.
    EXPECT_EQ(mark->geometry(), QRect(101, 101, 9, 9));
    // A child counts as visible only once its window is shown, so this has to precede the check.
    top->show();
    EXPECT_TRUE(mark->isVisible());
}
