/*
 * Pins how window geometry, column widths, the current page, a show flag and user-sized columns
 * are kept in preference XML. The geometry and column map writers move the element handed to them
 * on to the child they write, so the tests pass a copy of prefs.settings and keep that itself as
 * the parent to read from. Outputs are seeded with odd values first, so that an untouched result
 * can be told from one that was read.
 */
#include "WindowStateXml.h"

#include <gtest/gtest.h>

#include <QDomDocument>

namespace {

const QSize desktop(1024, 768);

// A preference document with one "Settings" element to write into.
struct Prefs {
    // QDomElement is a handle that shares its node, so settings and its copies all see what is
    // written below it.
    QDomDocument document;
    QDomElement settings;
    Prefs()
    {
        settings = document.createElement(QStringLiteral("Settings"));
        document.appendChild(settings);
    }
    explicit Prefs(const char* xml)
    {
        document.setContent(QByteArray(xml));
        settings = document.documentElement();
    }
};

TEST(WindowStateXml, GeometryWritesAndReadsBack)
{
    Prefs prefs;
    QDomElement element = prefs.settings;
    // QRect counts both corners as inside: 10 to 109 is a width of 100 and 20 to 219 a height of
    // 200, the numbers the attributes hold.
    const QRect stored(QPoint(10, 20), QPoint(109, 219));
    WindowStateXml::writeGeometryElement(element, QStringLiteral("MainPanel"), stored);
    EXPECT_EQ(element.tagName(), QStringLiteral("MainPanel"));
    EXPECT_EQ(element.attribute(QStringLiteral("posX")), QStringLiteral("10"));
    EXPECT_EQ(element.attribute(QStringLiteral("posY")), QStringLiteral("20"));
    EXPECT_EQ(element.attribute(QStringLiteral("width")), QStringLiteral("100"));
    EXPECT_EQ(element.attribute(QStringLiteral("height")), QStringLiteral("200"));

    // Reading starts at the parent again, since element now stands on the MainPanel child; a
    // successful read moves reader there too.
    QDomElement reader = prefs.settings;
    QRect rect;
    ASSERT_TRUE(WindowStateXml::readGeometryElement(reader, QStringLiteral("MainPanel"), rect, desktop));
    EXPECT_EQ(rect, stored);
    EXPECT_EQ(reader.tagName(), QStringLiteral("MainPanel"));
}

// A stored position is a window frame's: 0 is the screen's edge, where a
// window may stand; only a missing or negative one is no place.
TEST(WindowStateXml, PositionsOffTheDesktopMoveTo2And30)
{
    struct Case {
        const char* attributes;
        QPoint topLeft;
    };
    // A place is given up if either coordinate is missing or negative, or if both lie too far out:
    // on 1024 by 768, 924 and 738 together move, being 100 and 30 pixels from the edges. One
    // coordinate far out is kept, as 1000,100 and 100,760 show, and so is 923,738, one pixel
    // short.
    const Case cases[] = {
        {R"(posX="0" posY="100")", {0, 100}},       {R"(posY="100")", {2, 30}},
        {R"(posX="100" posY="0")", {100, 0}},       {R"(posX="-5" posY="-5")", {2, 30}},
        {R"(posX="-1" posY="100")", {2, 30}},       {R"(posX="100")", {2, 30}},
        {R"(posX="1000" posY="760")", {2, 30}},     {R"(posX="924" posY="738")", {2, 30}},
        {R"(posX="1000" posY="100")", {1000, 100}}, {R"(posX="100" posY="760")", {100, 760}},
        {R"(posX="923" posY="738")", {923, 738}},   {R"(posX="1" posY="1")", {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const QByteArray xml =
            QByteArray("<Settings><Dlg width=\"300\" height=\"200\" ") + c.attributes + "/></Settings>";
        Prefs prefs(xml.constData());
        QDomElement element = prefs.settings;
        // No case expects this rectangle, so a read that leaves it alone fails.
        QRect rect(5, 5, 1, 1);
        ASSERT_TRUE(WindowStateXml::readGeometryElement(element, QStringLiteral("Dlg"), rect, desktop));
        EXPECT_EQ(rect, QRect(c.topLeft, QSize(300, 200)));
    }
}

TEST(WindowStateXml, GeometryChildMissingOrNoElement)
{
    // A processing instruction's node name is its target, so the second child is called Dlg
    // without being an element.
    Prefs prefs(R"(<Settings><Other posX="50"/><?Dlg posX="50"?></Settings>)");
    QDomElement element = prefs.settings;
    QRect rect(7, 8, 9, 10);
    // A missing child is no failure: the answer is true, and rect and element stay as they were,
    // so a caller's default survives.
    EXPECT_TRUE(WindowStateXml::readGeometryElement(element, QStringLiteral("Missing"), rect, desktop));
    EXPECT_EQ(rect, QRect(7, 8, 9, 10));
    EXPECT_EQ(element, prefs.settings);
    // The first node of that name is not an element.
    EXPECT_FALSE(WindowStateXml::readGeometryElement(element, QStringLiteral("Dlg"), rect, desktop));
    EXPECT_EQ(rect, QRect(7, 8, 9, 10));

    // The form without a desktop size asks the screen and still reads.
    Prefs stored(R"(<Settings><Dlg posX="0" posY="0" width="40" height="30"/></Settings>)");
    element = stored.settings;
    ASSERT_TRUE(WindowStateXml::readGeometryElement(element, QStringLiteral("Dlg"), rect));
    EXPECT_EQ(rect, QRect(0, 0, 40, 30));
}

TEST(WindowStateXml, ColumnWidthMapWritesPagesInKeyOrder)
{
    Prefs prefs;
    QDomElement element = prefs.settings;
    WindowStateXml::ColumnWidthMap widths;
    // Page 1 goes in first and has no columns, so the checks below show both the sorting and that
    // an empty page is still written, with Num 0.
    widths.insert(1, {});
    widths.insert(0, {50, 80});
    WindowStateXml::writeColumnWidthMap(element, widths, 1);
    // element is the columnWidthMap by now, so the flag lands beside curPage, where readShowFlag
    // finds it from the parent.
    WindowStateXml::writeShowFlag(element, true);

    EXPECT_EQ(element.tagName(), QStringLiteral("columnWidthMap"));
    EXPECT_EQ(element.attribute(QStringLiteral("curPage")), QStringLiteral("1"));
    const QDomElement first = element.firstChildElement();
    const QDomElement second = first.nextSiblingElement();
    EXPECT_EQ(first.tagName(), QStringLiteral("page"));
    EXPECT_EQ(first.attribute(QStringLiteral("no")), QStringLiteral("0"));
    EXPECT_EQ(first.attribute(QStringLiteral("col0")), QStringLiteral("50"));
    EXPECT_EQ(first.attribute(QStringLiteral("col1")), QStringLiteral("80"));
    EXPECT_EQ(first.attribute(QStringLiteral("Num")), QStringLiteral("2"));
    EXPECT_EQ(second.attribute(QStringLiteral("no")), QStringLiteral("1"));
    EXPECT_EQ(second.attribute(QStringLiteral("Num")), QStringLiteral("0"));
    EXPECT_FALSE(second.hasAttribute(QStringLiteral("col0")));

    int page = -1;
    EXPECT_TRUE(WindowStateXml::readCurPage(prefs.settings, page));
    EXPECT_EQ(page, 1);
    bool show = false;
    EXPECT_TRUE(WindowStateXml::readShowFlag(prefs.settings, show));
    EXPECT_TRUE(show);

    WindowStateXml::ColumnWidthMap back;
    // Reading merges: page 7 is not in the XML and stays, while page 1 is, so its 99 gives way to
    // the empty list.
    back.insert(7, {1, 2, 3});
    back.insert(1, {99});
    WindowStateXml::readColumnWidthMap(prefs.settings, back);
    EXPECT_EQ(back.value(0), QList<int>({50, 80}));
    EXPECT_TRUE(back.value(1).isEmpty());
    EXPECT_EQ(back.value(7), QList<int>({1, 2, 3}));

    // The user's columns go on their page; a page that is not there, a page
    // without the mark and a damaged mark name none, or only what reads.
    WindowStateXml::writeUserSizedColumns(element, 0, {3, 1});
    // There is no page 5, so reading it back below names no column. These calls take the map
    // element itself, not its parent.
    WindowStateXml::writeUserSizedColumns(element, 5, {2});
    EXPECT_EQ(WindowStateXml::readUserSizedColumns(element, 0), QList<int>({3, 1}));
    EXPECT_TRUE(WindowStateXml::readUserSizedColumns(element, 1).isEmpty());
    EXPECT_TRUE(WindowStateXml::readUserSizedColumns(element, 5).isEmpty());
    // The copy of the const handle shares its node, so the page itself changes. Of the five parts,
    // x is no number, -2 is negative and one is empty, which leaves 4 and 7.
    QDomElement(first).setAttribute(QStringLiteral("userSized"), QStringLiteral("x,-2,4,,7"));
    EXPECT_EQ(WindowStateXml::readUserSizedColumns(element, 0), QList<int>({4, 7}));
}

TEST(WindowStateXml, ReadersWithoutAColumnWidthMap)
{
    // "show" on the element itself is not where the reader looks.
    Prefs prefs(R"(<Settings show="1" curPage="3"><page no="0" Num="1" col0="5"/></Settings>)");
    int page = 42;
    bool show = false;
    EXPECT_FALSE(WindowStateXml::readCurPage(prefs.settings, page));
    EXPECT_EQ(page, 42);
    EXPECT_FALSE(WindowStateXml::readShowFlag(prefs.settings, show));
    EXPECT_FALSE(show);
    WindowStateXml::ColumnWidthMap widths{{2, {9}}};
    WindowStateXml::readColumnWidthMap(prefs.settings, widths);
    // The page directly under Settings is not taken, so only the seeded page 2 is left.
    EXPECT_EQ(widths.size(), 1);

    Prefs bare(
        R"(<Settings><columnWidthMap><p no="4" Num="2" col0="11"/><q Num="5000000" col0="1"/></columnWidthMap></Settings>)");
    EXPECT_FALSE(WindowStateXml::readCurPage(bare.settings, page));
    EXPECT_FALSE(WindowStateXml::readShowFlag(bare.settings, show));
    WindowStateXml::readColumnWidthMap(bare.settings, widths);
    // Children of any name are pages; a missing column reads as 0; a damaged
    // count is bounded.
    EXPECT_EQ(widths.value(4), QList<int>({11, 0}));
    // q has no page number and so lands on page 0, its 5000000 columns cut to 1024.
    EXPECT_EQ(widths.value(0).size(), 1024);
    EXPECT_EQ(widths.value(2), QList<int>({9}));
}

} // namespace
