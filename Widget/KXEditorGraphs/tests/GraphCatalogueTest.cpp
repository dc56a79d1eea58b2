// The catalogue of graph keys: the five keys in order, exact matching, and
// the icon of each key.

#include "CatalogueForms.h"
#include "GraphCatalogue.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QWidget>

#include <memory>

namespace {

TEST(GraphCatalogue, FiveKeysInOrderMatchedExactly)
{
    EXPECT_EQ(GraphCatalogue::keys(),
              QStringList({"KXEDynamicsGraph", "KXEPEQGraph", "KXELevelGraph", "KXEPhaseGraph", "KXEPEQPhaseGraph"}));
    EXPECT_EQ(GraphCatalogue::builtKeys(), GraphCatalogue::keys());
    QWidget parent;
    // The wrong keys differ from a real one only by letter case or a trailing space, or are empty
    // or name another widget. A lookup that folded case or trimmed would build a graph here
    // instead of answering null.
    for (const char* key : {"kxepeqgraph", "KXEPeqGraph", "KXEPEQGraph ", "", "kxelevelgraph", "KXEFader"})
        EXPECT_EQ(GraphCatalogue::create(QString::fromLatin1(key), &parent, nullptr), nullptr) << key;
    // Made without a parent, so the unique_ptr is the sole owner; with a parent both would delete
    // the graph.
    std::unique_ptr<QWidget> graph(GraphCatalogue::create("KXEPEQGraph", nullptr, "eq"));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->objectName(), "eq");
    EXPECT_EQ(graph->size(), QSize(664, 102));
    // defaultSize() must agree with the size a fresh graph really has, so a changed picture size
    // has to reach both.
    for (const QString& key : GraphCatalogue::builtKeys()) {
        std::unique_ptr<QWidget> made(GraphCatalogue::create(key, nullptr, nullptr));
        EXPECT_EQ(GraphCatalogue::defaultSize(key), made->size()) << key.toStdString();
    }
    EXPECT_EQ(GraphCatalogue::defaultSize("KXELevelGraph"), QSize(664, 146));
    EXPECT_FALSE(GraphCatalogue::defaultSize("KXEFader").isValid());
}

TEST(GraphCatalogue, EveryKeyHasAPictureOfItsOwn)
{
    // Comparing the list of failing keys with an empty one makes a failure print their names.
    EXPECT_EQ(keysWithoutOwnIcon(GraphCatalogue::keys(), &GraphCatalogue::icon), QStringList());
    for (const char* key : {"kxepeqgraph", "KXEFader", ""})
        EXPECT_TRUE(GraphCatalogue::icon(QLatin1String(key)).isNull()) << key;
}

} // namespace
