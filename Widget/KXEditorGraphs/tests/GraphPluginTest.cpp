// The graph plug-in as a form loader finds it: beside the widget plug-in in
// <build>/designer, its keys in order with their description, and a form of
// graphs built by the stock loader with the properties the form stores.

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPluginLoader>
#include <QUiLoader>
#include <QWidget>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include <memory>

namespace {

QDesignerCustomWidgetCollectionInterface* collection()
{
    // Static, so the library is loaded once and the interface stays usable for later calls. If
    // loading fails, instance() is null and the cast passes that null on.
    static QPluginLoader loader(QString::fromUtf8(TARNEL_GRAPH_PLUGIN));
    return qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
}

TEST(GraphPlugin, OffersTheBuiltGraphKeysInOrder)
{
    // This loader only reads the metadata embedded in the library, which needs no loading; the
    // instance comes from collection().
    QPluginLoader loader(QString::fromUtf8(TARNEL_GRAPH_PLUGIN));
    EXPECT_EQ(loader.metaData().value("className").toString(), "EditorGraphsPlugin");
    QDesignerCustomWidgetCollectionInterface* plugin = collection();
    ASSERT_NE(plugin, nullptr) << loader.errorString().toStdString();
    QStringList names;
    QWidget parent;
    QList<QImage> icons;
    for (QDesignerCustomWidgetInterface* w : plugin->customWidgets()) {
        names << w->name();
        SCOPED_TRACE(w->name().toStdString());
        EXPECT_EQ(w->group(), "KXEditorWidgets");
        EXPECT_TRUE(w->toolTip().isNull());
        EXPECT_TRUE(w->whatsThis().isNull());
        EXPECT_TRUE(w->includeFile().isNull());
        EXPECT_FALSE(w->isContainer());
        // actualSize() does not scale up, so asking for 64 x 64 and getting 22 x 22 shows that the
        // icon holds nothing larger.
        EXPECT_EQ(w->icon().actualSize(QSize(64, 64)), QSize(22, 22));
        // Turned into an image because QImage compares by pixels, which lets the check below find
        // two keys sharing one picture.
        const QImage icon = w->icon().pixmap(22, 22).toImage();
        EXPECT_FALSE(icons.contains(icon)) << "the icon of another graph";
        icons << icon;
        // The parent on the stack owns the graph and deletes it when the test ends.
        QWidget* made = w->createWidget(&parent);
        ASSERT_NE(made, nullptr);
        // The key must equal the class name in the meta-object.
        EXPECT_EQ(QString::fromLatin1(made->metaObject()->className()), w->name());
        EXPECT_TRUE(made->inherits("CustomGraph"));
        // The width in the XML offered to a form editor has to match that of a freshly made graph.
        EXPECT_TRUE(w->domXml().contains(QStringLiteral("<width>%1</width>").arg(made->width())));
    }
    EXPECT_EQ(names,
              QStringList({"KXEDynamicsGraph", "KXEPEQGraph", "KXELevelGraph", "KXEPhaseGraph", "KXEPEQPhaseGraph"}));

    // Both plug-ins serve one loader; keys compare exactly.
    QUiLoader uiLoader;
    // The loader merges the keys of the plug-ins it finds, so KXEFader shows that the widget
    // plug-in is still served next to the graphs.
    const QStringList available = uiLoader.availableWidgets();
    for (const QString& name : names)
        EXPECT_TRUE(available.contains(name)) << name.toStdString();
    EXPECT_TRUE(available.contains("KXEFader"));
    EXPECT_EQ(uiLoader.createWidget("kxepeqgraph", &parent), nullptr);
}

TEST(GraphPlugin, StockLoaderAppliesTheStoredGraphProperties)
{
    QFile form(QString::fromUtf8(TARNEL_GRAPH_FIXTURES) + "/Graphs.ui");
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    QUiLoader loader;
    // Loaded without a parent, so the unique_ptr owns the form and through it each graph looked up
    // below.
    std::unique_ptr<QWidget> top(loader.load(&form));
    ASSERT_NE(top, nullptr) << loader.errorString().toStdString();

    auto* dynamics = top->findChild<QWidget*>("dynamics");
    ASSERT_NE(dynamics, nullptr);
    EXPECT_STREQ(dynamics->metaObject()->className(), "KXEDynamicsGraph");
    EXPECT_EQ(dynamics->size(), QSize(131, 122)) << "the picture's size";
    EXPECT_EQ(dynamics->property("lineWidth").toInt(), 3);
    EXPECT_EQ(dynamics->property("graphRect").toRect(), QRect(20, 4, 100, 96));
    EXPECT_EQ(dynamics->property("graphType").toInt(), 2);
    EXPECT_EQ(dynamics->property("baseImageName").toString(), "DynamicsGraphBase.png");
    EXPECT_EQ(dynamics->property("namedAddressList").toString(), "_7_0_0_1_,_7_0_0_2_,_7_0_0_3_");

    auto* peq = top->findChild<QWidget*>("peq");
    ASSERT_NE(peq, nullptr);
    EXPECT_STREQ(peq->metaObject()->className(), "KXEPEQGraph");
    EXPECT_EQ(peq->property("baseImageName").toString(), "PhaseGraphBase.png");
    // Without a stored picture this class is 664 x 102, so the 670 shows that setting
    // baseImageName resized the graph.
    EXPECT_EQ(peq->size(), QSize(670, 102)) << "another picture, another size";
    EXPECT_EQ(peq->property("graphRect").toRect(), QRect(21, 3, 628, 89));
    EXPECT_EQ(peq->property("lineWidth").toInt(), 1);

    auto* phase = top->findChild<QWidget*>("phase");
    ASSERT_NE(phase, nullptr);
    EXPECT_STREQ(phase->metaObject()->className(), "KXEPEQPhaseGraph");
    EXPECT_TRUE(phase->inherits("KXEPEQGraph"));
    EXPECT_EQ(phase->size(), QSize(670, 102));
    // The corner form of QRect includes both points: the width is 648 - 21 + 1 = 628 and the
    // height 91 - 3 + 1 = 89, the same rectangle as the equaliser's above.
    EXPECT_EQ(phase->property("graphRect").toRect(), QRect(QPoint(21, 3), QPoint(648, 91)));
    EXPECT_EQ(phase->property("namedAddress").toString(), "_0_10_0_0_0_");

    // The crossover graphs, with the equaliser (and delay) addresses they
    // add to the stored two ways.
    auto* level = top->findChild<QWidget*>("level");
    ASSERT_NE(level, nullptr);
    EXPECT_STREQ(level->metaObject()->className(), "KXELevelGraph");
    EXPECT_TRUE(level->inherits("KXECrossoverGraph"));
    EXPECT_EQ(level->size(), QSize(664, 146));
    EXPECT_EQ(level->property("graphType").toInt(), 1);
    EXPECT_FALSE(level->property("editGainParam").toBool());
    EXPECT_TRUE(level->property("viewPeqParam").toBool());
    // Two ways have 9 + 5 crossover parameters, and less the named one that leaves 13. The graph
    // adds six bands of five parameters and one switch per way, 2 * 31 = 62.
    EXPECT_EQ(level->property("namedAddressList").toString().split(',').size(), 13 + 62);

    auto* xoverPhase = top->findChild<QWidget*>("xoverPhase");
    ASSERT_NE(xoverPhase, nullptr);
    EXPECT_STREQ(xoverPhase->metaObject()->className(), "KXEPhaseGraph");
    // Being a level graph by inheritance, it also generates the equaliser addresses counted below.
    EXPECT_TRUE(xoverPhase->inherits("KXELevelGraph"));
    EXPECT_EQ(xoverPhase->size(), QSize(670, 102));
    EXPECT_EQ(xoverPhase->property("fs").toInt(), 48000);
    // Polarity adds one parameter per way, so 10 + 6 - 1 = 15 are stored. After the same 62
    // equaliser addresses come a switch and a time for each way's delay, 2 * 2 = 4, which makes 81
    // in all.
    EXPECT_EQ(xoverPhase->property("namedAddressList").toString().split(',').size(), 15 + 62 + 4);
}

} // namespace
