// What the per-class tables mark on a widget that nobody edited: real
// controls of the plug-ins, and stand-ins with the class names, bases and
// properties of those the plug-ins do not offer yet.

#include "FormTestHost.h"
#include "MetaDataBase.h"
#include "PropertyTables.h"
#include "WidgetFactory.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPoint>
#include <QPolygon>

#include <functional>
#include <memory>

// ---- stand-ins ----------------------------------------------------------------------------------------

class KXEParameterText : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER m_text)
    Q_PROPERTY(int alignment MEMBER m_alignment)
    Q_PROPERTY(bool useText MEMBER m_useText)
    Q_PROPERTY(QString namedAddress MEMBER m_address)
    Q_PROPERTY(bool fillBackground MEMBER m_fill)
    Q_PROPERTY(QColor fillColor MEMBER m_fillColor)
    Q_PROPERTY(int lineWidth MEMBER m_lineWidth)

public:
    using QWidget::QWidget;
    // Each Q_PROPERTY with MEMBER reads and writes its field directly, so a test can assign the
    // field in plain C++ and the property system reports the new value.
    QString m_text;
    int m_alignment = 0;
    bool m_useText = false;
    QString m_address;
    bool m_fill = false;
    // The unit text case compares the whole marked set, and neither fillColor nor lineWidth is in
    // it. Both start values must stay ones that the tables leave unmarked.
    QColor m_fillColor{32, 33, 43};
    int m_lineWidth = 1;
};

// The unit text case expects names declared here and in the base together, so the inheritance is
// part of what is tested and not just a way to save lines.
class KXEUnitText : public KXEParameterText {
    Q_OBJECT
    Q_PROPERTY(int meterType MEMBER m_meterType)

public:
    using KXEParameterText::KXEParameterText;
    int m_meterType = 0;
};

// The drag box's base under its own name: only names count for the tables.
class CustomColorFrame : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor frameColor MEMBER m_frame)
    Q_PROPERTY(int topLineWidth MEMBER m_top)

public:
    using QWidget::QWidget;
    QColor m_frame;
    // The drag box case leaves this at 3 and expects no topLineWidth mark; the last test sets 7
    // and expects one.
    int m_top = 3;
};

class KXEDragColorBox : public CustomColorFrame {
    Q_OBJECT
    Q_PROPERTY(QPolygon polygonArray MEMBER m_polygon)
    Q_PROPERTY(int polygonForm MEMBER m_form)

public:
    using CustomColorFrame::CustomColorFrame;
    QPolygon m_polygon;
    // Left at 3 in both drag box tests, where polygonForm must stay unmarked. Another start value
    // would break the exact comparison.
    int m_form = 3;
};

class CustomMeter : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QPoint meterImagePos MEMBER m_pos)
    Q_PROPERTY(int additionalIndex MEMBER m_index)
    Q_PROPERTY(QString namedAddress MEMBER m_address)

public:
    using QWidget::QWidget;
    QPoint m_pos;
    // The meter case expects neither additionalIndex nor meterImagePos, so -1 here and the null
    // point above have to remain values that earn no mark.
    int m_index = -1;
    QString m_address;
};

class KXEBaseMeter : public CustomMeter {
    Q_OBJECT
    Q_PROPERTY(int segmentNumber MEMBER m_segments)

public:
    using CustomMeter::CustomMeter;
    // The meter case changes this to 20 and still expects no mark for segmentNumber.
    int m_segments = 60;
};

class KXEWideLevelMeter : public KXEBaseMeter {
    Q_OBJECT
    Q_PROPERTY(int scaleType MEMBER m_scale)

public:
    using KXEBaseMeter::KXEBaseMeter;
    int m_scale = 0;
};

// Its one property must not be marked, so the expected set of its case is empty and is compared
// exactly.
class KXESnapArea : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int snapNumber MEMBER m_number)

public:
    using QWidget::QWidget;
    int m_number = 0;
};

// A class no table names, with binding properties of its own.
class UnlistedControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress MEMBER m_address)
    Q_PROPERTY(QString groupID MEMBER m_group)
    Q_PROPERTY(QColor fillColor MEMBER m_fill)

public:
    using QWidget::QWidget;
    QString m_address;
    QString m_group;
    // An arbitrary colour. It must stay unmarked, because the exact set for this class holds only
    // namedAddress and groupID.
    QColor m_fill{1, 2, 3};
};

namespace {

QSet<QString> asSet(const QStringList& list)
{
    // Order and repeats are lost here, so the tests check which names are marked but not how often
    // or in what sequence.
    return QSet<QString>(list.begin(), list.end());
}

// The properties the tables add to what the meta data entry marks itself.
QSet<QString> markedByTables(QWidget* widget)
{
    // The entry has to exist before the first snapshot, or its own marks would be counted as the
    // tables' work.
    MetaDataBase::addEntry(widget);
    const QSet<QString> before = asSet(MetaDataBase::changedProperties(widget));
    PropertyTables::markSavedProperties(widget);
    // A name that the entry marks by itself is subtracted even if the tables mark it too, so such
    // a name cannot appear in the expected list of a case.
    return asSet(MetaDataBase::changedProperties(widget)) - before;
}

// Members are destroyed in reverse order: the factory first, then the host it was given, and last
// the form with the widgets created on it.
struct PluginControls {
    QWidget form;
    FormTestHost host;
    std::unique_ptr<CWidgetFactory> factory;
    PluginControls()
    {
        // The host gets its form before the factory gets the host, so the factory never sees a
        // host without one.
        host.form = &form;
        factory = std::make_unique<CWidgetFactory>(&host);
    }
    // The widget becomes a child of the form, which deletes it. The result can be null, so callers
    // test it before they set a property.
    QWidget* make(const char* className) { return factory->createWidget(QString::fromLatin1(className), &form); }
};

} // namespace

TEST(PropertyTables, MarkWhatEachClassAlwaysSavesAndWhatDiffersFromItsDefaults)
{
    PluginControls plugins;
    QWidget form;
    struct Case {
        const char* what;
        std::function<QWidget*()> make;
        QStringList marked;   // exactly these when `exact`, else at least these
        QStringList unmarked; // never these
        bool exact;
    };
    // The lambdas run one at a time in the loop below, so a widget is created only when its own
    // case is reached.
    const Case cases[] = {
        {"a unit text: entry 3 with the alignment trio, entry 6 ends the walk, its base's address, its font",
         [&form] {
             auto* text = new KXEUnitText(&form);
             // The one value moved off its start value, and the reason fillBackground is expected.
             // useText and meterType stay at false and 0 and are expected all the same.
             text->m_fill = true;
             return text;
         },
         {"text", "alignment", "hAlign", "vAlign", "wordwrap", "useText", "meterType", "namedAddress", "font",
          "fillBackground"},
         {},
         true},
        {"a delay fader keeps its delay type at the default 2 and the fader entry's names",
         [&plugins] {
             // The value is set explicitly, so the case does not depend on what the plug-in starts
             // with. Without the null test a missing class would crash here instead of failing at
             // the ASSERT_NE in the loop.
             QWidget* fader = plugins.make("KXEDelayFader");
             if (fader)
                 fader->setProperty("delayType", 2);
             return fader;
         },
         {"lowerSignIndex", "showScale", "notchNumber", "delayType", "namedAddress", "namedAddressList"},
         {"direction", "signIndexOffset", "changeNamedAddress"},
         false},
        {"a level fader keeps the unit of its gain law",
         [&plugins] {
             // Read together with the next case: the same class must carry the gainLawUnit mark
             // after this assignment and must not carry it when left alone.
             QWidget* fader = plugins.make("KXEFader");
             if (fader)
                 fader->setProperty("gainLawUnit", 10);
             return fader;
         },
         {"lowerSignIndex", "showScale", "notchNumber", "gainLawUnit"},
         {},
         false},
        {"a plain fader has no gain law unit to keep",
         [&plugins] { return plugins.make("KXEFader"); },
         {"lowerSignIndex"},
         {"gainLawUnit"},
         false},
        {"a colour box with the palette's top line of 2",
         [&plugins] {
             // This case and the next one enclose the default: 2 must be marked and 3 must not,
             // while frameColor is marked in both.
             QWidget* box = plugins.make("KXEColorBox");
             if (box)
                 box->setProperty("topLineWidth", 2);
             return box;
         },
         {"frameColor", "topLineWidth"},
         {"bottomLineWidth", "boxStyle", "roundCorner", "cornerCurve"},
         false},
        {"a colour box at the default top line",
         [&plugins] {
             QWidget* box = plugins.make("KXEColorBox");
             if (box)
                 box->setProperty("topLineWidth", 3);
             return box;
         },
         {"frameColor"},
         {"topLineWidth"},
         false},
        {"a drag box: a point array never equals the number 0",
         [&form] { return new KXEDragColorBox(&form); },
         {"frameColor", "polygonArray"},
         {},
         true},
        {"a wide level meter is compared with the meter table, its segments never",
         [&form] {
             auto* meter = new KXEWideLevelMeter(&form);
             // scaleType moves from 0 to 1 and must be marked. The segments move from 60 to 20 and
             // must not be.
             meter->m_scale = 1;
             meter->m_segments = 20;
             return meter;
         },
         {"namedAddress", "scaleType"},
         {},
         true},
        {"an unlisted class: only its binding properties",
         [&form] { return new UnlistedControl(&form); },
         {"namedAddress", "groupID"},
         {},
         true},
        {"a snapshot area declares nothing the tables know", [&form] { return new KXESnapArea(&form); }, {}, {}, true},
        {"a dynamics graph ends its walk at its own entry",
         [&plugins] { return plugins.make("KXEDynamicsGraph"); },
         {"baseImageName", "lineWidth", "graphRect", "graphType"},
         {},
         false},
        {"the gate graph's entry matches nothing while no plug-in offers the class",
         [&plugins] { return plugins.make("KXEPEQGraph"); },
         {"baseImageName", "lineWidth", "graphRect"},
         {"graphType"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* widget = c.make();
        // A null widget ends the whole test, so the cases after it are not run.
        ASSERT_NE(widget, nullptr);
        const QSet<QString> marked = markedByTables(widget);
        // contains() with a set asks for a subset, so the loose form lets a plug-in control carry
        // further marks. On failure the message lists all that were marked.
        if (c.exact)
            EXPECT_EQ(marked, asSet(c.marked));
        else
            EXPECT_TRUE(marked.contains(asSet(c.marked))) << marked.values().join(',').toStdString();
        // Matters for the loose cases only; in the exact ones the equality above already rules out
        // extra names, and their lists are empty.
        for (const QString& name : c.unmarked)
            EXPECT_FALSE(marked.contains(name)) << name.toStdString();
    }
}

// Works on the full list of marks instead of markedByTables, because that helper would subtract
// the toolTip mark made by hand.
TEST(PropertyTables, OnlyMarkAndNeverChangeTheWidget)
{
    QWidget form;
    auto* box = new KXEDragColorBox(&form);
    box->m_top = 7;
    box->m_polygon = QPolygon({QPoint(1, 2), QPoint(3, 4)});
    MetaDataBase::addEntry(box);
    // Marked between the entry and the tables' pass, to show that the pass adds to the existing
    // marks and does not start a new list.
    MetaDataBase::setPropertyChanged(box, QStringLiteral("toolTip"));
    PropertyTables::markSavedProperties(box);
    EXPECT_EQ(box->m_top, 7);
    EXPECT_EQ(box->m_polygon.size(), 2);
    EXPECT_EQ(box->m_form, 3);
    const QStringList marked = MetaDataBase::changedProperties(box);
    EXPECT_TRUE(marked.contains("toolTip")) << "what was marked stays marked";
    EXPECT_TRUE(marked.contains("topLineWidth"));
    EXPECT_FALSE(marked.contains("polygonForm"));
}

#include "PropertyTablesTest.moc"
