/*
 * Drives the form writer from widgets built in code and checks the text it produces. ProbeForm
 * supplies a form with all the encoded value types; its text is compared with a golden file and
 * then read back property by property through Qt's loader. Further tests build small forms to show
 * which widgets and tab stops are written, and the last ones make the output fail part-way.
 * Throughout, the writer finds the form through the host, so host.form has to be set before a
 * write.
 */
#include "EncodingProbe.h"
#include "FormTestHost.h"
#include "MetaDataBase.h"
#include "PropertyValue.h"
#include "TestPaths.h"
#include "UiWriter.h"
#include "WidgetFactory.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDockWidget>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUiLoader>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

// Reports a failed write as a test failure but still returns what was written, so the caller's
// comparison shows how far it got.
QByteArray writeText(FormTestHost& host)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(UiWriter(&host).writeForm(&buffer));
    return buffer.data();
}

// Gives each of the 48 pairs of group and role its own colour, so a swapped role or group shows
// up. Role 5 in the Disabled group, for example, is 50, 100, 200.
QPalette probePalette()
{
    QPalette palette;
    const QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Disabled, QPalette::Inactive};
    for (int g = 0; g < 3; ++g) {
        for (int role = 0; role < 16; ++role)
            palette.setColor(groups[g], QPalette::ColorRole(role), QColor(role * 10, g * 100, 200));
    }
    return palette;
}

// The form of the golden text: a probe with every encoded value, each marked
// as changed.
struct ProbeForm {
    // Has to come before probe, whose initializer takes its address. It also owns the probe and
    // deletes it as its child.
    QWidget form;
    EncodingProbe* probe = new EncodingProbe(&form);
    FormTestHost host;

    ProbeForm()
    {
        form.setObjectName("probeForm");
        form.setGeometry(0, 0, 300, 200);
        // Both kinds of quote are here to test escaping in text; m_text below adds < and &.
        form.setWindowTitle("Probe \"1\" 'a'");
        probe->setObjectName("probe");
        probe->setGeometry(5, 6, 70, 80);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        policy.setHorizontalStretch(2);
        policy.setVerticalStretch(3);
        probe->setSizePolicy(policy);
        probe->setPalette(probePalette());
        QFont font = form.font();
        font.setPointSize(13);
        font.setBold(true);
        font.setItalic(true);
        probe->setFont(font);
        probe->setCursor(Qt::PointingHandCursor);
        probe->m_text = "a<b& \"q\" 's'";
        probe->m_code = "x>y";
        probe->m_flag = true;
        // The values are chosen for their encoding: a negative count, a total too large for 16
        // bits, negative coordinates, and doubles that come out as 0.1, 1e+06 and 1.23457e+06 in
        // six significant digits.
        probe->m_count = -7;
        probe->m_total = 70000;
        probe->m_tenth = 0.1;
        probe->m_million = 1000000;
        probe->m_rounded = 1234567;
        probe->m_area = QRect(1, 2, 3, 4);
        probe->m_spot = QPoint(-5, 6);
        probe->m_extent = QSize(7, 8);
        probe->m_tint = QColor(1, 2, 3);
        probe->m_items = QStringList{"one", "t&o"};
        probe->m_day = QDate(2024, 5, 6);
        probe->m_clock = QTime(7, 8, 9);
        probe->m_stamp = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
        probe->m_outline = QPolygon({QPoint(1, 2), QPoint(3, -4)});
        probe->m_mode = EncodingProbe::Sunken;
        // The first side is converted to Sides explicitly, because | on two plain enum values
        // gives an int, which doesn't convert to the flags type. The result is 1 | 4 = 5.
        probe->m_sides = EncodingProbe::Sides(EncodingProbe::Left) | EncodingProbe::Top;
        MetaDataBase::addEntry(probe);
        // objectName and geometry aren't listed, as addEntry marks them itself. picture is marked
        // although no pixmap was set, which covers the encoding of an empty one.
        for (const char* name :
             {"sizePolicy", "palette", "font",    "cursor",  "text",    "code",    "flag",   "count",
              "total",      "tenth",   "million", "rounded", "area",    "spot",    "extent", "tint",
              "items",      "day",     "clock",   "stamp",   "outline", "picture", "mode",   "sides"})
            MetaDataBase::setPropertyChanged(probe, QString::fromLatin1(name));
        host.form = &form;
    }
};

QByteArray fixtureBytes(const char* name)
{
    QFile file(QString::fromUtf8(EDITOR_FORM_FIXTURES) + QLatin1Char('/') + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Qt's own loader, taught to build the probe.
class ProbeLoader : public QUiLoader {
public:
    // Builds the probe itself, since Qt's loader doesn't know that class, and leaves all other
    // classes to the base. The name must be set here, because the test looks the probe up by it.
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
    {
        if (className == QLatin1String("EncodingProbe")) {
            auto* probe = new EncodingProbe(parent);
            probe->setObjectName(name);
            return probe;
        }
        return QUiLoader::createWidget(className, parent, name);
    }
};

} // namespace

TEST(FormWriter, WritesEveryValueEncodingExactly)
{
    ProbeForm probe;
    // If the writer's format changes on purpose, the golden file has to change with it.
    EXPECT_EQ(writeText(probe.host).toStdString(), fixtureBytes("EveryValue.ui").toStdString());
}

// Every property written reads back equal, through Qt's loader and through
// ours; doubles as their six significant digits.
TEST(FormWriter, EveryWrittenPropertyReadsBackEqual)
{
    ProbeForm probe;
    QBuffer buffer;
    buffer.setData(writeText(probe.host));
    buffer.open(QIODevice::ReadOnly);
    ProbeLoader stock;
    // The probe is built by createWidget above, so no plug-in installed on the machine should have
    // a say.
    stock.clearPluginPaths();
    std::unique_ptr<QWidget> top(stock.load(&buffer));
    ASSERT_NE(top, nullptr) << stock.errorString().toStdString();
    EXPECT_EQ(top->windowTitle(), probe.form.windowTitle());
    auto* read = top->findChild<EncodingProbe*>("probe");
    ASSERT_NE(read, nullptr);

    QDomDocument document;
    // data() returns the whole text wherever the loader stopped reading.
    ASSERT_TRUE(document.setContent(buffer.data()));
    // The first widget element is the form and the one inside it is the probe.
    const QDomElement widget = document.documentElement().firstChildElement("widget").firstChildElement("widget");
    const QMetaObject* meta = probe.probe->metaObject();
    // Walks the properties found in the text, not a fixed list, so a newly written property is
    // compared without a change here.
    for (QDomElement p = widget.firstChildElement("property"); !p.isNull(); p = p.nextSiblingElement("property")) {
        const QByteArray name = p.attribute("name").toLatin1();
        SCOPED_TRACE(name.constData());
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        QVariant expected = property.read(probe.probe);
        // The expected value goes through the same rounding as the text: 1234567 prints as
        // 1.23457e+06 and so reads back as 1234570.
        if (expected.metaType().id() == QMetaType::Double)
            expected = QString::asprintf("%g", expected.toDouble()).toDouble();
        // Qt's loader has no point arrays: it leaves the string list unset,
        // and only our loader turns it back into points.
        if (name == "outline") {
            QString comment;
            EXPECT_EQ(pointArrayFromTexts(readPropertyValue(p.firstChildElement(), {}, comment).toStringList()),
                      expected.value<QPolygon>());
        } else if (name == "palette") {
            for (int role = 0; role < 16; ++role)
                EXPECT_EQ(read->palette().color(QPalette::Disabled, QPalette::ColorRole(role)),
                          probe.probe->palette().color(QPalette::Disabled, QPalette::ColorRole(role)));
        } else if (name == "picture") {
            // The empty picture property has to load as no picture.
            EXPECT_TRUE(read->m_picture.isNull());
        } else if (name == "cursor") {
            EXPECT_EQ(read->cursor().shape(), Qt::PointingHandCursor);
        } else {
            EXPECT_EQ(property.read(read), expected);
        }
    }
}

TEST(FormWriter, AppliesTheWriterRules)
{
    QWidget form;
    form.setObjectName("form");
    FormTestHost host;
    host.form = &form;
    auto* shown = new QLabel(&form);
    shown->setObjectName("b");
    auto* hidden = new QPushButton(&form);
    hidden->setObjectName("hiddenButton");
    // The form itself is never shown, so no child is visible on screen. hide() adds the explicit
    // hidden state that sets this button apart from the labels.
    hidden->hide();
    auto* dead = new QLabel(&form);
    // An ordinary label like b in all but its name, so the name alone keeps it out.
    dead->setObjectName("qt_dead_widget_old");
    auto* parent = new QLabel(&form);
    parent->setObjectName("a");
    // A child of label a, not of the form: a is written, but what lies inside it is not.
    auto* grandchild = new QLabel(parent);
    grandchild->setObjectName("grandchild");
    auto* dock = new QDockWidget(&form);
    dock->setObjectName("dock");
    auto* pictured = new QLabel(&form);
    pictured->setObjectName("pictured");
    QPixmap picture(4, 4);
    picture.fill(Qt::red);
    pictured->setPixmap(picture);
    // Every widget is marked for pixmap, so the single property element counted below can't be
    // explained by the marks; only the label with a real picture writes one.
    for (QWidget* w : QList<QWidget*>{shown, hidden, dead, parent, grandchild, dock, pictured}) {
        MetaDataBase::addEntry(w);
        MetaDataBase::setPropertyChanged(w, "pixmap");
    }
    const QString text = QString::fromUtf8(writeText(host));
    EXPECT_TRUE(text.contains("name=\"b\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("name=\"a\""));
    for (const char* missing : {"hiddenButton", "qt_dead_widget_old", "grandchild", "dock"})
        EXPECT_FALSE(text.contains(QLatin1String(missing))) << missing;
    // A label writes "pixmap" only with a picture, and then as an empty
    // property element.
    EXPECT_EQ(text.count("<property name=\"pixmap\">"), 1);
    // Pins down the layout as well: CRLF line ends and eight blanks before the closing tag.
    EXPECT_TRUE(text.contains("<property name=\"pixmap\">\r\n        </property>"));
}

// Tab stops b, (empty), x, a where no widget is named x: the focus chain is
// display order b, a, and only written, visible, named widgets are saved.
TEST(FormWriter, ReadsAndWritesTabStops)
{
    QWidget form;
    MetaDataBase::addEntry(&form);
    auto* a = new QLineEdit(&form);
    a->setObjectName("a");
    auto* b = new QLineEdit(&form);
    b->setObjectName("b");
    // Both widgets get records, as a widget built by a load would have.
    for (QWidget* w : QList<QWidget*>{a, b})
        MetaDataBase::addEntry(w);
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral(
        "<tabstops><tabstop>b</tabstop><tabstop></tabstop><tabstop>x</tabstop><tabstop>a</tabstop></tabstops>")));
    FormTestHost host;
    host.form = &form;
    UiWriter(&form, &host).loadTabStops(document.documentElement());
    // The empty stop and the unknown x are dropped without breaking the order of the rest.
    EXPECT_EQ(MetaDataBase::displayOrder(&form), (QList<QWidget*>{b, a}));
    EXPECT_EQ(b->nextInFocusChain(), a);
    // The form leads into its first tab stop, so the chain runs form, b, a.
    EXPECT_EQ(form.nextInFocusChain(), b);

    // Hidden only after the chain has been checked, so a stays in the display order while the
    // saved list shrinks to b.
    a->hide();
    const QString text = QString::fromUtf8(writeText(host));
    EXPECT_TRUE(text.endsWith("<tabstops>\r\n    <tabstop>b</tabstop>\r\n</tabstops>\r\n</ui>\r\n"))
        << text.toStdString();
}

namespace {

// A device that takes a few bytes and then refuses.
class FailingDevice : public QIODevice {
public:
    // Bytes still accepted. A write of 60 is taken whole, a second one only up to the remaining
    // 40, and the next fails with -1.
    qint64 room = 100;

protected:
    // QIODevice requires an override; the device is only ever written to.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        if (room <= 0)
            return -1;
        const qint64 taken = qMin(size, room);
        room -= taken;
        return taken;
    }
};

} // namespace

// The probe's text is far longer than the 100 bytes the device takes, so the failure falls in the
// middle of the document and not on opening.
TEST(FormWriter, AWriteThatFailsMidwayIsReported)
{
    ProbeForm probe;
    FailingDevice device;
    device.open(QIODevice::WriteOnly);
    EXPECT_FALSE(UiWriter(&probe.host).writeForm(&device));
}

// The file system refuses the save part-way (the file size limit): the save
// reports it and the old form still loads.
TEST(FormWriter, AFailedSaveKeepsTheOldForm)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("form.ui");
    {
        // The inner scope closes the file, so the old form is fully on disk before the save
        // starts.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(fixtureBytes("Panel.ui"));
    }
    ProbeForm probe;
    struct rlimit saved {};
    // The limit applies to the whole process, so the old one is kept to be put back.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, which lets the process raise the soft
    // one again without privileges.
    small.rlim_cur = 512;
    // Past the limit the system sends SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error instead, so this must come before the limit is set.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = UiWriter(&probe.host).saveForm(path);
    // Limit and handler are restored before any check, so a failing check can't leave the test
    // early with either still in force.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);

    FormTestHost host;
    std::unique_ptr<QWidget> top(CWidgetFactory::loadFile(&host, path, nullptr, nullptr, nullptr));
    ASSERT_NE(top, nullptr);
    // The old form's root is called panel and the probe's probeForm, so the name tells which of
    // the two is on disk.
    EXPECT_EQ(top->objectName(), "panel");
}
