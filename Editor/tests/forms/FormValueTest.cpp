/*
 * Checks the two helpers beneath loading and saving: readPropertyValue, which turns one XML value
 * element into a QVariant, and MetaDataBase, which keeps a record of changed properties and
 * display order per object. The value tests parse small snippets and need no form. The record
 * tests call addEntry before they mark or order anything, and also ask about objects that have no
 * record.
 */
#include "MetaDataBase.h"
#include "PropertyValue.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFont>
#include <QLabel>
#include <QPolygon>
#include <QRect>

#include <memory>

namespace {

// Wraps the snippet in a property element, as in a form, and returns its first child element.
// Later siblings stay reachable from it, which is how a comment after a string can be found.
QDomElement valueElement(QDomDocument& document, const QString& xml)
{
    EXPECT_TRUE(document.setContent(QStringLiteral("<property>%1</property>").arg(xml))) << xml.toStdString();
    return document.documentElement().firstChildElement();
}

} // namespace

TEST(FormValue, ReadsEachValueKindByItsTag)
{
    // The font that partial font values start from: Sans, 11 points, italic. sized and bold each
    // differ from it in one member, so a reader that dropped the italic or the family would fail.
    QFont reference(QStringLiteral("Sans"), 11);
    reference.setItalic(true);
    QFont sized = reference;
    sized.setPointSize(9);
    QFont bold = reference;
    bold.setWeight(QFont::Bold);
    struct Case {
        const char* xml;
        QVariant expected;
    };
    // The less obvious results: a number with a decimal point is a double; "True" with a capital
    // is false; an XML comment ends a rect, which leaves width and height 0; a point without y
    // gets 0; a size among points is skipped; a palette read here yields an invalid QVariant.
    const Case cases[] = {
        {"<number>12</number>", 12},
        {"<number>1.5</number>", 1.5},
        {"<double>1e+06</double>", 1e6},
        {"<bool>True</bool>", false},
        {"<bool>1</bool>", true},
        {"<color/>", QColor(0, 0, 0)},
        {"<rect><x>1</x><y>2</y><!-- c --><width>3</width><height>4</height></rect>", QRect(1, 2, 0, 0)},
        {"<font><pointsize>9</pointsize></font>", sized},
        {"<font><bold>true</bold></font>", bold},
        {"<pointarray><point><x>1</x><y>2</y></point><point><x>3</x></point><size/><point><x>5</x><y>6</y></point>"
         "</pointarray>",
         QPolygon({QPoint(1, 2), QPoint(3, 0), QPoint(5, 6)})},
        {"<pointarray/>", QPolygon()},
        {"<stringlist><string>a</string><string>b</string></stringlist>", QStringList{"a", "b"}},
        {"<enum>Box</enum>", QStringLiteral("Box")},
        {"<palette/>", QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        QDomDocument document;
        QString comment;
        const QVariant value = readPropertyValue(valueElement(document, QString::fromUtf8(c.xml)), reference, comment);
        // The type is checked separately because QVariant converts between numbers when it
        // compares, so an int 12 would also equal a double 12.0.
        EXPECT_EQ(value.metaType(), c.expected.metaType());
        EXPECT_EQ(value, c.expected);
    }
}

TEST(FormValue, StringTakesTheCommentThatFollowsIt)
{
    QDomDocument document;
    // Filled in beforehand to show that a string with no comment after it leaves the caller's text
    // alone.
    QString comment = QStringLiteral("kept");
    EXPECT_EQ(readPropertyValue(valueElement(document, "<string>a</string>"), {}, comment), QStringLiteral("a"));
    EXPECT_EQ(comment, QStringLiteral("kept"));
    EXPECT_EQ(readPropertyValue(valueElement(document, "<string>a</string><comment>why</comment>"), {}, comment),
              QStringLiteral("a"));
    EXPECT_EQ(comment, QStringLiteral("why"));
}

TEST(FormMetaData, MarksOnceAndKeepsTheAlignmentGroupTogether)
{
    struct Case {
        std::vector<const char*> marks;
        QStringList expected;
    };
    // Marking alignment brings in hAlign, vAlign and wordwrap, while marking any of those three
    // brings in alignment only. In the last case hAlign has already added alignment, so vAlign
    // adds just itself.
    const Case cases[] = {
        {{"text", "text"}, {"objectName", "geometry", "text"}},
        {{"alignment"}, {"objectName", "geometry", "alignment", "hAlign", "vAlign", "wordwrap"}},
        {{"wordwrap"}, {"objectName", "geometry", "wordwrap", "alignment"}},
        {{"hAlign", "vAlign"}, {"objectName", "geometry", "hAlign", "alignment", "vAlign"}},
    };
    for (const Case& c : cases) {
        QWidget widget;
        MetaDataBase::addEntry(&widget);
        for (const char* mark : c.marks)
            MetaDataBase::setPropertyChanged(&widget, QString::fromLatin1(mark));
        // Adding an entry that exists must not reset it: the marks made above are still expected
        // below.
        MetaDataBase::addEntry(&widget);
        EXPECT_EQ(MetaDataBase::changedProperties(&widget), c.expected);
    }
}

// A record belongs to its object: one made later at the same address starts
// with the initial marks only.
TEST(FormMetaData, AWidgetWhereADeletedOneStoodStartsClean)
{
    // Raw storage, aligned for a label, lets the test build two labels at the very same address,
    // which the heap wouldn't guarantee.
    alignas(QLabel) unsigned char place[sizeof(QLabel)];
    auto* first = new (place) QLabel;
    MetaDataBase::addEntry(first);
    MetaDataBase::setPropertyChanged(first, QStringLiteral("alignment"));
    first->~QLabel();
    // No removeEntry was called, so the record has to go with the object. The pointer serves only
    // as a lookup key here, as no object lives there now.
    EXPECT_FALSE(MetaDataBase::hasEntry(reinterpret_cast<QObject*>(place)));

    auto* second = new (place) QLabel;
    MetaDataBase::addEntry(second);
    EXPECT_EQ(MetaDataBase::changedProperties(second), (QStringList{"objectName", "geometry"}));
    second->~QLabel();
}

TEST(FormMetaData, DisplayOrderAndUnknownObjects)
{
    QWidget form;
    // Declared after form and so destroyed before it. Each child then leaves its parent in time,
    // and form doesn't try to delete a stack object.
    QWidget a(&form), b(&form);
    MetaDataBase::addEntry(&form);
    // The reverse of the order of creation, so the result can't come from the list of children.
    MetaDataBase::setDisplayOrder(&form, {&b, &a});
    EXPECT_EQ(MetaDataBase::displayOrder(&form), (QList<QWidget*>{&b, &a}));
    QWidget stranger;
    // An object without a record gives empty lists, without even the initial marks.
    EXPECT_TRUE(MetaDataBase::changedProperties(&stranger).isEmpty());
    EXPECT_TRUE(MetaDataBase::displayOrder(&stranger).isEmpty());
    MetaDataBase::removeEntry(&form);
    EXPECT_FALSE(MetaDataBase::hasEntry(&form));
}
