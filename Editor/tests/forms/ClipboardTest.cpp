#include "FormTestHost.h"
#include "MetaDataBase.h"
#include "UiWriter.h"
#include "WidgetFactory.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

namespace {

QString clipboard(const QString& comment, const QString& widgets)
{
    return QStringLiteral("<!DOCTYPE UI-SELECTION><UI-SELECTION>\n<comment>%1</comment>\n%2</UI-SELECTION>\n")
        .arg(comment, widgets);
}

QString labelAt(const char* name, int x, int y, int w = 20, int h = 10)
{
    return QStringLiteral("<widget class=\"QLabel\" name=\"%1\"><property name=\"geometry\"><rect><x>%2</x><y>%3</y>"
                          "<width>%4</width><height>%5</height></rect></property></widget>\n")
        .arg(QLatin1String(name))
        .arg(x)
        .arg(y)
        .arg(w)
        .arg(h);
}

struct PasteForm {
    QWidget form;
    FormTestHost host;
    PasteForm()
    {
        form.resize(100, 60);
        host.form = &form;
    }
};

} // namespace

TEST(FormClipboard, SplitsTheCommentUpToAnEmptyPiece)
{
    struct Case {
        const char* text;
        QStringList pieces;
    };
    const Case cases[] = {{"p,{},q,{},,{},r", {"p", "q"}}, {",{},p", {}}, {"", {}}, {"p", {"p"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList list;
        splitClipboardComment(QString::fromUtf8(c.text), list);
        EXPECT_EQ(list, c.pieces);
    }
}

TEST(FormClipboard, CopyThenPasteMovesByTheOffsetAndGrowsTheForm)
{
    PasteForm source;
    auto* label = new QLabel(&source.form);
    label->setObjectName("gain");
    label->setGeometry(10, 10, 20, 10);
    label->setText("a&b");
    MetaDataBase::addEntry(label);
    MetaDataBase::setPropertyChanged(label, "text");
    source.host.selection = {label};
    source.host.tableList = "amp/1,{},amp/2";
    const QString text = UiWriter(&source.host).copySelection();
    EXPECT_TRUE(text.startsWith("<!DOCTYPE UI-SELECTION><UI-SELECTION>\n<comment>amp/1,{},amp/2</comment>\n"
                                "<widget class=\"QLabel\" name=\"gain\">\n"))
        << text.toStdString();

    PasteForm target;
    QString withWide = text;
    withWide.insert(withWide.indexOf("</UI-SELECTION>"), labelAt("wide", 90, 55));
    UiWriter(&target.host).paste(withWide, &target.form);
    auto* pasted = target.form.findChild<QLabel*>("gain");
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->geometry(), QRect(11, 11, 20, 10));
    EXPECT_EQ(pasted->text(), "a&b");
    EXPECT_EQ(target.host.boundList, (QStringList{"amp/1", "amp/2"}));
    EXPECT_EQ(target.host.selection.size(), 2);
    ASSERT_EQ(target.host.inserts.size(), 1);
    EXPECT_EQ(target.form.size(), QSize(111, 66));
    EXPECT_EQ(target.host.scrollSize, QSize(111, 66));
}

TEST(FormClipboard, PasteAtPlacesFromThreePoints)
{
    PasteForm target;
    UiWriter writer(&target.host);
    writer.pasteAt(clipboard("amp/1", labelAt("moved", 30, 40)), &target.form, {100, 50}, {0, 0}, {20, 20});
    auto* moved = target.form.findChild<QLabel*>("moved");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->pos(), QPoint(110, 70));

    // An empty comment pastes nothing at a point; the plain paste takes it.
    PasteForm other;
    UiWriter(&other.host).pasteAt(clipboard("", labelAt("none", 1, 1)), &other.form, {}, {}, {});
    EXPECT_EQ(other.form.findChild<QLabel*>("none"), nullptr);
    UiWriter(&other.host).paste(clipboard("", labelAt("none", 1, 1)), &other.form);
    EXPECT_NE(other.form.findChild<QLabel*>("none"), nullptr);
}

TEST(FormClipboard, PassesOverLayoutsAndRefusesWhatItMustNotBuild)
{
    PasteForm target;
    const QString layout = QStringLiteral(
        "<widget class=\"QWidget\" name=\"box\"><hbox><widget class=\"QLabel\" name=\"inLayout\"/></hbox>"
        "<property name=\"toolTip\"><string>tip</string></property><widget class=\"QLabel\" name=\"child\"/></widget>"
        "<widget class=\"QQuickWidget\" name=\"foreign\"/><widget class=\"QLabel\" name=\"unbound\"/>\n");
    target.host.bindAllowed = true;
    UiWriter(&target.host).paste(clipboard("a", layout), &target.form);
    QWidget* box = target.form.findChild<QWidget*>("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->toolTip(), "tip");
    EXPECT_NE(box->findChild<QLabel*>("child"), nullptr);
    EXPECT_EQ(target.form.findChild<QWidget*>("inLayout"), nullptr);
    // Qt's own designer plug-ins are not this installation's.
    EXPECT_EQ(target.form.findChild<QWidget*>("foreign"), nullptr);

    PasteForm refusing;
    refusing.host.bindAllowed = false;
    UiWriter(&refusing.host).paste(clipboard("a", labelAt("unbound", 1, 1)), &refusing.form);
    EXPECT_EQ(refusing.form.findChild<QWidget*>("unbound"), nullptr);
    EXPECT_TRUE(refusing.host.inserts.isEmpty());
}

TEST(FormClipboard, ImportsPicturesOnlyFromTheProjectsImageFolders)
{
    QTemporaryDir project, outside;
    for (const QString& path : {project.filePath("p.png"), outside.filePath("p.png")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
    }
    const auto pictureAt = [](const QString& name, const QString& path) {
        return clipboard("a", QStringLiteral("<widget class=\"KXEUserPicture\" name=\"%1\"><property "
                                             "name=\"pixFilePath\"><string>%2</string></property></widget>\n")
                                  .arg(name, path));
    };
    PasteForm target;
    target.host.folders = {project.path()};
    UiWriter writer(&target.host);
    writer.pasteAt(pictureAt("inside", project.filePath("p.png")), &target.form, {}, {}, {});
    writer.pasteAt(pictureAt("relative", "p.png"), &target.form, {}, {}, {});
    writer.pasteAt(pictureAt("outside", outside.filePath("p.png")), &target.form, {}, {}, {});
    writer.pasteAt(pictureAt("climbing", project.filePath("../p.png")), &target.form, {}, {}, {});

    QWidget* inside = target.form.findChild<QWidget*>("inside");
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->property("pixFilePath").toString(), "imported.png");
    EXPECT_EQ(target.form.findChild<QWidget*>("relative")->property("pixFilePath").toString(), "p.png");
    EXPECT_EQ(target.form.findChild<QWidget*>("outside"), nullptr);
    EXPECT_EQ(target.form.findChild<QWidget*>("climbing"), nullptr);
    EXPECT_EQ(target.host.imports.size(), 1);
}

// The clipboard may hold text of any program: a selection nested or sized
// past what a form holds pastes nothing.
TEST(FormClipboard, ATextBeyondTheLimitsOfAFormPastesNothing)
{
    const int depth = formXmlLimits.depth;
    const QString cases[] = {
        clipboard("p", labelAt("deep", 1, 1) + QStringLiteral("<a>").repeated(depth)
                           + QStringLiteral("</a>").repeated(depth)),
        clipboard("p", labelAt("large", 1, 1) + QString(int(formXmlLimits.size), QLatin1Char(' '))),
    };
    for (const QString& text : cases) {
        PasteForm target;
        UiWriter(&target.host).paste(text, &target.form);
        EXPECT_TRUE(target.form.findChildren<QLabel*>().isEmpty());
    }
    PasteForm target;
    UiWriter(&target.host).paste(clipboard("p", labelAt("plain", 1, 1)), &target.form);
    EXPECT_NE(target.form.findChild<QLabel*>("plain"), nullptr);
}
