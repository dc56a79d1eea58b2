/*
 * Feeds form documents, written inline or read from fixtures, to the widget factory and checks the
 * widgets, the property marks and the host values that result. Inline text goes through loadText,
 * which hands the finished form to the test as an owning pointer, or null where the document
 * yields no form. Each load gets a FormTestHost that collects what belongs to the editor window
 * rather than to a widget, such as the background. Two tests go further: one writes the loaded
 * form back and compares bytes, the other reads the same fixture with Qt's own loader.
 */
#include "FormTestHost.h"
#include "MetaDataBase.h"
#include "TestPaths.h"
#include "UiWriter.h"
#include "WidgetFactory.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QUiLoader>

#include <functional>
#include <memory>

namespace {

// The buffer lives only for this call, so a load must take all it needs before it returns. The
// unique_ptr frees the whole form when the test lets go of it.
std::unique_ptr<QWidget> loadText(FormTestHost& host, const QByteArray& text)
{
    QBuffer buffer;
    // The data has to be set before the buffer is opened, as QBuffer ignores setData on an open
    // buffer.
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    return std::unique_ptr<QWidget>(CWidgetFactory::loadDevice(&host, &buffer, nullptr, nullptr, nullptr));
}

QString fixture(const char* name)
{
    return QString::fromUtf8(EDITOR_FORM_FIXTURES) + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

TEST(FormLoader, AppliesTheLoaderRules)
{
    struct Case {
        const char* name;
        const char* body; // inside <ui version="4.0">
        // Runs after the load with the form's root and the host that took part, so a case can
        // check either.
        std::function<void(QWidget*, const FormTestHost&)> check;
    };
    const Case cases[] = {
        {"an XML comment ends a walk",
         "<widget class='QWidget'><property name='windowTitle'><string>a</string></property><!-- x -->"
         "<property name='toolTip'><string>b</string></property></widget>",
         [](QWidget* top, const FormTestHost&) {
             // The title stands before the XML comment and is applied. The tool tip after it is
             // never reached, so it keeps its empty default.
             EXPECT_EQ(top->windowTitle(), "a");
             EXPECT_TRUE(top->toolTip().isEmpty());
         }},
        {"an unknown enum key leaves the default but stays marked; a scoped key is read",
         "<widget class='QWidget'><widget class='QLabel' name='l'><property name='textFormat'><enum>Nope</enum>"
         "</property></widget><widget class='QFrame' name='f'><property name='frameShape'><enum>QFrame::Box</enum>"
         "</property></widget></widget>",
         [](QWidget* top, const FormTestHost&) {
             auto* label = top->findChild<QLabel*>("l");
             ASSERT_NE(label, nullptr);
             // AutoText is a label's own default, so the unknown key changed nothing. The mark on
             // the next line shows that the property still counts as changed.
             EXPECT_EQ(label->textFormat(), Qt::AutoText);
             EXPECT_TRUE(MetaDataBase::changedProperties(label).contains("textFormat"));
             EXPECT_EQ(top->findChild<QFrame*>("f")->frameShape(), QFrame::Box);
         }},
        {"the root's geometry only resizes; a child's places it",
         "<widget class='QWidget'><property name='geometry'><rect><x>10</x><y>20</y><width>300</width>"
         "<height>200</height></rect></property><widget class='QLabel' name='c'><property name='geometry'><rect>"
         "<x>10</x><y>20</y><width>30</width><height>40</height></rect></property></widget></widget>",
         [](QWidget* top, const FormTestHost&) {
             // Both widgets get a rect at 10, 20. The root takes only its 300 x 200 and stays at
             // 0, 0, while the child takes all four numbers.
             EXPECT_EQ(top->size(), QSize(300, 200));
             EXPECT_EQ(top->pos(), QPoint(0, 0));
             EXPECT_EQ(top->findChild<QLabel*>("c")->geometry(), QRect(10, 20, 30, 40));
         }},
        {"a partial font keeps the parent's other members",
         "<widget class='QWidget'><property name='font'><font><family>Courier</family><bold>1</bold></font>"
         "</property><widget class='QLabel' name='c'><property name='font'><font><pointsize>19</pointsize></font>"
         "</property></widget></widget>",
         [](QWidget* top, const FormTestHost&) {
             const QFont font = top->findChild<QLabel*>("c")->font();
             // The child's font names only a point size, 19. Family and bold come from the root's
             // font, so reading a font must start from the inherited one and not from a blank one.
             EXPECT_EQ(font.family(), "Courier");
             EXPECT_TRUE(font.bold());
             EXPECT_EQ(font.pointSize(), 19);
         }},
        {"a child of an unknown class is left out, the plug-in's classes are built",
         "<widget class='QWidget'><widget class='NoSuchClass' name='x'/><widget class='KXEValueText' name='v'>"
         "<property name='viewType'><number>1</number></property></widget></widget>",
         [](QWidget* top, const FormTestHost&) {
             EXPECT_EQ(top->findChild<QWidget*>("x"), nullptr);
             QWidget* value = top->findChild<QWidget*>("v");
             ASSERT_NE(value, nullptr);
             // The class is checked by its name at run time, and its property is read by name
             // below, so the test needs no header from the plug-in.
             EXPECT_STREQ(value->metaObject()->className(), "KXEValueText");
             EXPECT_EQ(value->property("viewType").toInt(), 1);
         }},
        {"a second root widget belongs to no form and does not outlive the load",
         "<widget class='QWidget' name='first'/><widget class='QLabel' name='second'/>",
         [](QWidget* top, const FormTestHost&) {
             EXPECT_EQ(top->objectName(), "first");
             // A widget left behind without a parent would be listed here, so this finds a second
             // root that was built but not deleted.
             for (QWidget* w : QApplication::topLevelWidgets())
                 EXPECT_NE(w->objectName(), "second");
         }},
        {"the older form's own tags: name, caption, background, comment",
         "<comment>0=a</comment><widget class='QWidget'><property name='name'><cstring>old</cstring></property>"
         "<property name='caption'><string>Old</string></property></widget><background><type>1</type>"
         "<color>#102030</color></background>",
         [](QWidget* top, const FormTestHost& host) {
             // The older name and caption properties end up as the object name and the window
             // title. The comment and the background are not widget properties and arrive through
             // the host.
             EXPECT_EQ(top->objectName(), "old");
             EXPECT_EQ(top->windowTitle(), "Old");
             EXPECT_EQ(host.table, "0=a");
             EXPECT_EQ(host.kind, 1);
             EXPECT_EQ(host.color, QColor(0x10, 0x20, 0x30));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each case, so a background or table read by one case can't satisfy the
        // checks of the next.
        FormTestHost host;
        auto top = loadText(host, QByteArray("<ui version=\"4.0\">") + c.body + "</ui>");
        // Ends the whole test, not just this case, because check would otherwise be handed a null
        // root.
        ASSERT_NE(top, nullptr);
        c.check(top.get(), host);
    }
}

// propertyStatus opens a control's property dialog when written true; a
// form that stores it loads without a dialog and is not saved with it.
TEST(FormLoader, LoadingAFormOpensNoPropertyDialog)
{
    bool dialogRan = false;
    // Ties the timer to this test: if it hasn't fired when context is destroyed, the call is
    // dropped. Since context is declared after dialogRan it also goes first, so the lambda never
    // writes to a dead variable.
    QObject context;
    // A dialog that does run is closed again, so that the load returns.
    QTimer::singleShot(0, &context, [&dialogRan] {
        // The zero timer fires once events are processed, which a modal dialog's own loop would do
        // in the middle of the load. Without such a dialog there is nothing to reject and the flag
        // stays false.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogRan = true;
            dialog->reject();
        }
    });
    FormTestHost host;
    auto top = loadText(host, "<ui version=\"4.0\"><widget class='QWidget'><widget class='KXEColorFrame' name='f'>"
                              "<property name='propertyStatus'><bool>true</bool></property>"
                              "<property name='topLineWidth'><number>5</number></property></widget></widget></ui>");
    ASSERT_NE(top, nullptr);
    QWidget* frame = top->findChild<QWidget*>("f");
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(dialogRan);
    // This property follows propertyStatus in the document, so its value of 5 shows that the load
    // carried on past the skipped one.
    EXPECT_EQ(frame->property("topLineWidth").toUInt(), 5u);
    EXPECT_FALSE(MetaDataBase::changedProperties(frame).contains("propertyStatus"));
}

TEST(FormLoader, YieldsNoFormForBadDocuments)
{
    // In order: an XML comment ahead of the root element, a root widget of an unknown class, a
    // document cut off before its end tags, and a form with no widget at all.
    const char* documents[] = {
        "<!-- first --><ui version='4.0'><widget class='QWidget'/></ui>",
        "<ui version='4.0'><widget class='NoSuchClass'/></ui>",
        "<ui version='4.0'><widget class='QWidget'>",
        "<ui version='4.0'><comment>c</comment></ui>",
    };
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        FormTestHost host;
        EXPECT_EQ(loadText(host, document), nullptr);
    }
}

// A form loaded and saved again is the same text, byte for byte.
TEST(FormLoader, LoadThenSaveIsStable)
{
    // The fixture has to be in exactly the form the writer produces, down to line ends and
    // indentation, since the saved bytes are compared with it.
    QFile file(fixture("Panel.ui"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    FormTestHost host;
    auto top = loadText(host, original);
    ASSERT_NE(top, nullptr);
    // The load returns the form but doesn't place it in the host, so the test does that before the
    // writer asks the host for it.
    host.form = top.get();
    EXPECT_EQ(host.kind, 1);
    EXPECT_EQ(top->palette().color(QPalette::Window), QColor(0x20, 0x30, 0x40));
    QWidget* title = top->findChild<QWidget*>("title");
    QWidget* store = top->findChild<QWidget*>("store");
    // The order recorded for the form, store before title, has to survive the load for the second
    // save to come out the same.
    EXPECT_EQ(MetaDataBase::displayOrder(top.get()), (QList<QWidget*>{store, title}));

    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    ASSERT_TRUE(UiWriter(&host).writeForm(&saved));
    // Compared as std::string so that a mismatch is printed as text.
    EXPECT_EQ(saved.data().toStdString(), original.toStdString());
}

// Qt's own loader refuses the older format, as Qt Designer does, and reads
// every form we write.
TEST(FormLoader, StockLoaderRefusesTheOlderFormatAndReadsOurs)
{
    QUiLoader stock;
    // The default plug-in paths are cleared first, so custom widgets can come only from the folder
    // the factory names.
    stock.clearPluginPaths();
    stock.addPluginPath(CWidgetFactory::pluginFolder());
    QBuffer older;
    older.setData("<!DOCTYPE UI><UI version=\"3.2\" stdsetdef=\"1\"><class>f</class>"
                  "<widget class=\"QWidget\"><property name=\"name\"><cstring>f</cstring></property></widget></UI>");
    older.open(QIODevice::ReadOnly);
    // The unique_ptr also frees the form if the loader unexpectedly builds one.
    EXPECT_EQ(std::unique_ptr<QWidget>(stock.load(&older)), nullptr);

    QFile panel(fixture("Panel.ui"));
    ASSERT_TRUE(panel.open(QIODevice::ReadOnly));
    std::unique_ptr<QWidget> top(stock.load(&panel));
    ASSERT_NE(top, nullptr) << stock.errorString().toStdString();
    EXPECT_EQ(top->objectName(), "panel");
    // Qt's loader has no host to give the background to. It ends up as a string list property on
    // the root: the kind, the colour and the file name.
    EXPECT_EQ(top->property("background").toStringList(), (QStringList{"1", "#203040", "back.png"}));
    auto* title = top->findChild<QLabel*>("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Gain & level <dB>");
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(top->findChild<QFrame*>("box")->frameShadow(), QFrame::Sunken);
    QWidget* value = top->findChild<QWidget*>("levelText");
    ASSERT_NE(value, nullptr);
    // 18, 52, 86 is #123456 in decimal.
    EXPECT_EQ(value->property("fillColor").value<QColor>(), QColor(18, 52, 86));
}

// A form that nests or holds more than any form, from a file a user was sent
// or any program's device, builds nothing; each is just past one limit.
TEST(FormLoader, RefusesFormsBeyondTheLimitsOfAForm)
{
    // The cases are sized from the loader's own limits, so they follow when a limit changes.
    const XmlLimits& limits = formXmlLimits;
    const auto within = [](const QByteArray& inside) {
        return "<ui version='4.0'><widget class='QWidget' name='f'>" + inside + "</widget></ui>";
    };
    // The wrapper counts too. For nesting, limits.depth elements inside ui and widget reach
    // limits.depth + 2 levels; for elements, limits.nodes of them make limits.nodes + 2. For size,
    // limits.size blanks alone use up the limit and the wrapper's tags go past it.
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"nesting", within(QByteArray("<a>").repeated(limits.depth) + QByteArray("</a>").repeated(limits.depth))},
        {"elements", within(QByteArray("<a/>").repeated(limits.nodes))},
        {"size", within(QByteArray(limits.size, ' '))},
        {"text", within("<property name='toolTip'><string>" + QByteArray(limits.text, 'x') + "</string></property>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormTestHost host;
        EXPECT_EQ(loadText(host, c.text), nullptr);
    }
    // The bare wrapper has to load, or the refusals above could come from the wrapper and prove
    // nothing about the limits.
    FormTestHost host;
    EXPECT_NE(loadText(host, within(QByteArray())), nullptr) << "the same form without them loads";
}
