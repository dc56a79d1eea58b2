// The catalogue of graph keys: the five keys in order, exact matching, the
// keys that build nothing yet, and the one icon.

#include "GraphCatalogue.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <memory>

namespace {

TEST(GraphCatalogue, FiveKeysInOrderMatchedExactly)
{
    EXPECT_EQ(GraphCatalogue::keys(),
              QStringList({"KXEDynamicsGraph", "KXEPEQGraph", "KXELevelGraph", "KXEPhaseGraph", "KXEPEQPhaseGraph"}));
    EXPECT_EQ(GraphCatalogue::builtKeys(), QStringList({"KXEDynamicsGraph", "KXEPEQGraph", "KXEPEQPhaseGraph"}));
    QWidget parent;
    for (const char* key :
         {"kxepeqgraph", "KXEPeqGraph", "KXEPEQGraph ", "", "KXELevelGraph", "KXEPhaseGraph", "KXEFader"})
        EXPECT_EQ(GraphCatalogue::create(QString::fromLatin1(key), &parent, nullptr), nullptr) << key;
    std::unique_ptr<QWidget> graph(GraphCatalogue::create("KXEPEQGraph", nullptr, "eq"));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->objectName(), "eq");
    EXPECT_EQ(graph->size(), QSize(664, 102));
    for (const QString& key : GraphCatalogue::builtKeys()) {
        std::unique_ptr<QWidget> made(GraphCatalogue::create(key, nullptr, nullptr));
        EXPECT_EQ(GraphCatalogue::defaultSize(key), made->size()) << key.toStdString();
    }
    EXPECT_FALSE(GraphCatalogue::defaultSize("KXELevelGraph").isValid());
}

TEST(GraphCatalogue, IconIsAFramedWhiteRectangle)
{
    const QImage icon = GraphCatalogue::icon().pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), QSize(22, 22));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "rows 1 to 4 are transparent";
    EXPECT_EQ(qAlpha(icon.pixel(0, 4)), 0) << "the frame's corners are cut";
    EXPECT_EQ(QColor(icon.pixel(1, 4)), QColor(Qt::black));
    EXPECT_EQ(QColor(icon.pixel(5, 5)), QColor(0x4f, 0x50, 0x4f)) << "the dark inner top edge";
    EXPECT_EQ(QColor(icon.pixel(1, 10)), QColor(0x4f, 0x50, 0x4f)) << "the dark inner left edge";
    EXPECT_EQ(QColor(icon.pixel(10, 10)), QColor(Qt::white));
    EXPECT_EQ(QColor(icon.pixel(10, 16)), QColor(0xf7, 0xf7, 0xf7)) << "the light inner bottom edge";
    EXPECT_EQ(qAlpha(icon.pixel(10, 21)), 0);
}

} // namespace
