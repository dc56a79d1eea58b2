/*
 * Drives a KXERouter the way a host and a user do and checks what it reports, stores and paints.
 * ShownRouter loads the router from form XML, attaches a ShapeHost and a RouterEcho and then shows
 * the form. Synthetic mouse events make the router emit valueChanged, which RouterEcho records
 * and, with echo on, answers through the valueString property. A column's value is its connected
 * row plus one, 0 meaning no connection; requests carry fixedStatus 1 and the confirmations at
 * release carry 0. The current role is shared by all routers, so a test that changes it must put
 * it back.
 */
#include "PropertyDialogRegistry.h"
#include "PropertyMapDialog.h"
#include "ResizeMarker.h"
#include "Router.h"
#include "RouterPropertyDlg.h"
#include "RouterCell.h"
#include "ShapeFixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QTimerEvent>

namespace {

struct RouterReport {
    QString address;
    int value;
    int fixedStatus;
};

// The host's side of the parameters: records each change and, when echo is
// on, stores it and sends it back as the editor does, with the column's
// access bits.
class RouterEcho : public QObject {
    Q_OBJECT

public:
    QList<RouterReport> reports;
    // While this is off the router gets no answer, so its data stays as it was and a release
    // confirms the old value. The drag test relies on that when it expects zeros at the end.
    bool echo = false;
    int access = 0;

    void attach(KXERouter* router)
    {
        // The signature strings are matched at run time, so the types must be spelled as the
        // router declares them. A mismatch still compiles and would leave the reports empty.
        connect(router, SIGNAL(valueChanged(QString, KXPRM_VAL, int, int)), this,
                SLOT(take(QString, KXPRM_VAL, int, int)));
    }

public slots:
    void take(QString address, KXPRM_VAL val, int prmStatus, int fixedStatus)
    {
        EXPECT_EQ(val.type, 2u);
        EXPECT_EQ(val.reserved, 0u);
        // The value travels in the low 16 bits; a set upper half would mean the union was not
        // cleared before i16 was written.
        EXPECT_EQ(val.value.raw >> 16, 0u);
        EXPECT_EQ(prmStatus, 0);
        // The report is stored before the answer goes out, because setProperty re-enters the
        // router while it is still emitting.
        reports.append({address, int(val.value.i16), fixedStatus});
        if (echo)
            sender()->setProperty("valueString", QStringList{address, QString::number(val.value.i16), QString(), "0",
                                                             QString::number(access)});
    }
};

// The router replaces the last two numbers of the base address when it sends: column 4 of
// _0_18_5_0_0_ is reported as _0_18_5_4_1_.
QByteArray routerProperties(int columns, int rows, const char* address = "_0_18_5_0_0_")
{
    return QStringLiteral("<property name=\"cellNum\"><point><x>%1</x><y>%2</y></point></property>"
                          "<property name=\"namedAddress\"><string>%3</string></property>")
        .arg(columns)
        .arg(rows)
        .arg(QLatin1String(address))
        .toUtf8();
}

// A router of a shown form, hosted outside edit mode.
struct ShownRouter {
    // Declared first so that it is destroyed last: the echo and the host are gone before the form
    // deletes its router.
    std::unique_ptr<QWidget> form;
    KXERouter* router = nullptr;
    ShapeHost host;
    RouterEcho echo;

    explicit ShownRouter(int columns = 5, int rows = 3, const QSize& size = QSize(90, 60))
    {
        form = loadShapeForm(
            formElement("KXERouter", "router", QRect(QPoint(10, 10), size), routerProperties(columns, rows)));
        router = form ? form->findChild<KXERouter*>("router") : nullptr;
        // A constructor cannot use ASSERT, so a failed load leaves the pointer null and each test
        // checks it before going on.
        if (!router)
            return;
        host.editMode = false;
        host.attach(router);
        echo.attach(router);
        form->show();
    }
    // Plays the host setting one column. The value is the row plus one and the access number holds
    // two bits per role, so value(0, 2, 1) connects column 0 to row 1 and makes it view-only for
    // role 0.
    void value(int column, int value, int access = 0) const
    {
        router->setProperty("valueString",
                            QStringList{QStringLiteral("_0_18_5_%1_1_").arg(column), QString::number(value), QString(),
                                        "0", QString::number(access)});
    }
    [[nodiscard]] QImage image() const { return router->grab().toImage(); }
};

// The centre of a cross point at scale 1.
QPoint pointCentre(int column, int row)
{
    // Lines start at 18, blocks of four repeat every 58 pixels, and lines within a block are 14
    // apart. Column 5 is the second line of the second block: 18 + 58 + 14 + 6 = 96.
    return {18 + 58 * (column / 4) + 14 * (column % 4) + 6, 18 + 58 * (row / 4) + 14 * (row % 4) + 6};
}

void sendRouterMouse(QWidget* w, QEvent::Type type, const QPoint& at)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    // The event is handled before sendEvent returns, so reports can be checked right away. It also
    // bypasses Qt's hit testing, so positions outside the widget reach it too.
    QCoreApplication::sendEvent(w, &e);
}

void click(QWidget* w, const QPoint& at)
{
    sendRouterMouse(w, QEvent::MouseButtonPress, at);
    sendRouterMouse(w, QEvent::MouseButtonRelease, at);
}

void tick(KXERouter* router)
{
    // Carries the router's own timer id, so one poll runs now and the test need not wait for the
    // real timer.
    QTimerEvent e(router->hoverTimer());
    QCoreApplication::sendEvent(router, &e);
}

const QColor kMark(51, 51, 102);
const QColor kViewOnlyMark(20, 20, 40);
const QColor kPoint(198, 198, 198);
const QColor kHover(153, 153, 255);

// The role is one for all routers: every test leaves it at 0.
struct RoleGuard {
    // A temporary router is enough, since the role is not kept per instance. Being a destructor,
    // it also runs when an ASSERT leaves the test early.
    ~RoleGuard() { KXERouter().setCurrentRoleID(0); }
};

} // namespace

TEST(Router, CellNumBuildsTheMatrixAndItsBaseSize)
{
    ShownRouter r;
    ASSERT_NE(r.router, nullptr);
    EXPECT_EQ(r.router->cellNum(), QPoint(5, 3));
    // Five columns are one full block and one line, 18 + 58 + 14 = 90; three rows are 18 + 3 x 14
    // = 60.
    EXPECT_EQ(r.router->baseSize(), QSize(90, 60));
    EXPECT_EQ(r.router->minimumSize(), QSize(90, 60));
    EXPECT_EQ(r.router->maximumSize(), QSize(2000, 2000));
    EXPECT_EQ(r.router->dataCount(), 5);
    ASSERT_EQ(r.router->cells().size(), 2u);
    EXPECT_EQ(r.router->cells()[0]->scaledRect(), QRect(18, 18, 54, 54));
    EXPECT_EQ(r.router->cells()[1]->scaledRect(), QRect(76, 18, 54, 54));
    EXPECT_EQ(r.router->scaleX(), 1.0f);
    // Whole blocks add 58 each to the border of 18, so 16 lines give 18 + 4 x 58 = 250.
    for (const auto& [lines, length] : {std::pair{4, 76}, {8, 134}, {16, 250}, {32, 482}}) {
        KXERouter router;
        router.setCellNum(QPoint(lines, 1));
        EXPECT_EQ(router.baseSize().width(), length) << lines;
    }
    // Every point of a block hits its own column and row.
    for (int column = 0; column < 8; ++column)
        for (int row = 0; row < 4; ++row) {
            // Starting at -1 makes a hit that leaves the outputs unwritten fail. The loop covers
            // both blocks whole, including columns 5 to 7 and row 3, which a 5 x 3 matrix lacks:
            // the blocks do not know the matrix's limits, so the router has to apply them.
            int c = -1;
            int w = -1;
            const QPoint p = pointCentre(column, row);
            ASSERT_TRUE(r.router->cells()[column / 4]->hitTest(p.x(), p.y(), c, w));
            EXPECT_EQ(QPoint(c, w), QPoint(column, row));
        }
    // A smaller widget grows to the base size.
    KXERouter small;
    small.resize(20, 20);
    small.setCellNum(QPoint(4, 4));
    EXPECT_EQ(small.size(), QSize(76, 76));
    // Counts nobody could see are cut, not built.
    small.setCellNum(QPoint(100000, -3));
    EXPECT_EQ(small.cellNum(), QPoint(KXERouter::kMaxLines, 0));
    EXPECT_EQ(small.dataCount(), KXERouter::kMaxLines);
}

TEST(Router, PressesBeyondTheMatrixChangeNothing)
{
    ShownRouter r;
    ASSERT_NE(r.router, nullptr);
    // Each of these points lies in an existing block but past column 4 or row 2, the last ones of
    // the matrix.
    for (const QPoint& point : {pointCentre(5, 0), pointCentre(7, 2), pointCentre(0, 3), pointCentre(4, 3)}) {
        click(r.router, point);
        EXPECT_TRUE(r.echo.reports.isEmpty()) << point.x() << "," << point.y();
    }
    click(r.router, pointCentre(4, 2));
    ASSERT_EQ(r.echo.reports.size(), 2);
    EXPECT_EQ(r.echo.reports.at(0).address, "_0_18_5_4_1_");
    EXPECT_EQ(r.echo.reports.at(0).value, 3);
}

TEST(Router, AClickOnAConnectedPointDisconnectsAndTheDragErases)
{
    ShownRouter r;
    ASSERT_NE(r.router, nullptr);
    // With the echo on, the press is already stored when the release comes, so the confirmation
    // repeats the 2 instead of an old 0.
    r.echo.echo = true;
    click(r.router, pointCentre(0, 1));
    ASSERT_EQ(r.echo.reports.size(), 2);
    EXPECT_EQ(r.echo.reports.at(0).value, 2);
    EXPECT_EQ(r.echo.reports.at(0).fixedStatus, 1);
    EXPECT_EQ(r.echo.reports.at(1).value, 2);
    EXPECT_EQ(r.echo.reports.at(1).fixedStatus, 0);
    EXPECT_EQ(r.router->data(0), 2);
    // Column 1 is connected to row 2, while the drag below crosses it at row 0.
    r.value(1, 3);
    r.echo.reports.clear();

    // The press lands on the connected point and so makes the whole drag an erasing one. Columns 0
    // and 1 each give a request and a confirmation; column 2 gives neither, hence four reports.
    sendRouterMouse(r.router, QEvent::MouseButtonPress, pointCentre(0, 1));
    sendRouterMouse(r.router, QEvent::MouseMove, pointCentre(1, 0));
    sendRouterMouse(r.router, QEvent::MouseMove, pointCentre(2, 0));
    sendRouterMouse(r.router, QEvent::MouseButtonRelease, pointCentre(2, 0));
    ASSERT_EQ(r.echo.reports.size(), 4);
    EXPECT_EQ(r.echo.reports.at(0).address, "_0_18_5_0_1_");
    EXPECT_EQ(r.echo.reports.at(0).value, 0);
    // Erasing disconnects column 1 wherever it was connected; column 2 holds
    // nothing to erase.
    EXPECT_EQ(r.echo.reports.at(1).address, "_0_18_5_1_1_");
    EXPECT_EQ(r.echo.reports.at(1).value, 0);
    EXPECT_EQ(r.echo.reports.at(2).fixedStatus, 0);
    EXPECT_EQ(r.echo.reports.at(3).fixedStatus, 0);
    EXPECT_EQ(r.router->data(0), 0);
    EXPECT_EQ(r.router->data(1), 0);
    EXPECT_EQ(r.router->selIndex(), QPoint(2, 0));
}

TEST(Router, ADragRequestsEachMoveAndConfirmsEachColumnAtRelease)
{
    ShownRouter r;
    ASSERT_NE(r.router, nullptr);
    sendRouterMouse(r.router, QEvent::MouseButtonPress, pointCentre(0, 0));
    sendRouterMouse(r.router, QEvent::MouseMove, pointCentre(1, 0));
    // No echo yet: the same point asks again.
    sendRouterMouse(r.router, QEvent::MouseMove, pointCentre(1, 0));
    sendRouterMouse(r.router, QEvent::MouseMove, pointCentre(2, 2));
    EXPECT_EQ(r.router->data(1), 0);
    sendRouterMouse(r.router, QEvent::MouseButtonRelease, pointCentre(2, 2));
    // Four requests, with column 1 asked twice, but one confirmation per touched column in the
    // order of touching. The confirmations read 0 because nothing was echoed.
    const QStringList expected = {"_0_18_5_0_1_ 1 1", "_0_18_5_1_1_ 1 1", "_0_18_5_1_1_ 1 1", "_0_18_5_2_1_ 3 1",
                                  "_0_18_5_0_1_ 0 0", "_0_18_5_1_1_ 0 0", "_0_18_5_2_1_ 0 0"};
    QStringList seen;
    for (const RouterReport& report : std::as_const(r.echo.reports))
        seen << QStringLiteral("%1 %2 %3").arg(report.address).arg(report.value).arg(report.fixedStatus);
    EXPECT_EQ(seen, expected);
    // A second release confirms nothing more.
    sendRouterMouse(r.router, QEvent::MouseButtonRelease, pointCentre(2, 2));
    EXPECT_EQ(r.echo.reports.size(), expected.size());
}

TEST(Router, AccessCodesDecideTheMarkAndTheClicks)
{
    const struct {
        int code;
        QColor mark;
        bool operable;
    } cases[] = {
        {0, kMark, true},
        {1, kViewOnlyMark, false},
        {2, kPoint, false},
        {3, kMark, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ShownRouter r;
        ASSERT_NE(r.router, nullptr);
        // Value 2 puts the mark on row 1, so the click on row 0 below meets a free point and asks
        // for a connection where the code allows it.
        r.value(0, 2, c.code);
        EXPECT_EQ(r.router->role(0), c.code);
        // The mark of row 1 at scale 1 is the 10 x 10 image at (19, 33).
        EXPECT_EQ(r.image().pixelColor(24, 38), c.mark);
        click(r.router, pointCentre(0, 0));
        EXPECT_EQ(r.echo.reports.size(), c.operable ? 2 : 0);
    }
}

TEST(Router, EachRoleReadsItsOwnBitsAndAnUnknownRoleOnlyLooks)
{
    // Declared before the router so that the role is reset after the router is gone.
    RoleGuard guard;
    ShownRouter r;
    ASSERT_NE(r.router, nullptr);
    const struct {
        DWORD role;
        int shift;
    } roles[] = {{0, 0}, {1, 2}, {2, 4}, {4, 6}, {8, 8}};
    for (const auto& c : roles) {
        SCOPED_TRACE(c.role);
        r.router->setCurrentRoleID(c.role);
        EXPECT_EQ(KXERouter::currentRole(), c.role);
        // First only this role's two bits are set, then all the others. For role 4 the shift is 6,
        // giving 192 and then 1023 - 192 = 831, so a read of a neighbour's bits fails one of the
        // two checks.
        r.value(0, 0, 3 << c.shift);
        EXPECT_EQ(r.router->role(0), 3);
        r.value(0, 0, 0x3FF & ~(3 << c.shift));
        EXPECT_EQ(r.router->role(0), 0);
    }
    // The matrix ends at column 4; a column beyond it reads as hidden, code 2.
    EXPECT_EQ(r.router->role(5), 2);
    for (const DWORD unknown : {3u, 5u, 16u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(unknown);
        r.router->setCurrentRoleID(unknown);
        // Access 0 would allow everything to a known role, so the view-only result comes from the
        // role alone.
        r.value(0, 2, 0);
        EXPECT_EQ(r.router->role(0), 1);
        EXPECT_EQ(r.image().pixelColor(24, 38), kViewOnlyMark);
        click(r.router, pointCentre(0, 0));
        EXPECT_TRUE(r.echo.reports.isEmpty());
    }
}

TEST(Router, SelectedInEditModeClicksChangeNothing)
{
    ShownRouter r;
    ASSERT_NE(r.router, nullptr);
    r.host.editMode = true;
    r.host.editorType = 6;
    r.router->setDrawSelectFrame(true);
    click(r.router, pointCentre(0, 0));
    EXPECT_TRUE(r.echo.reports.isEmpty());
    ASSERT_NE(r.router->marker(), nullptr);
    EXPECT_EQ(r.router->marker()->objectName(), "KXEResizeMarker_router");
    EXPECT_TRUE(r.router->marker()->isVisible());
    // The marker begins 3 pixels before the router at (10, 10) and is 7 larger each way: 90 + 7 =
    // 97 and 60 + 7 = 67.
    EXPECT_EQ(r.router->marker()->geometry(), QRect(7, 7, 97, 67));
    // Edit mode without the selection: the clicks count.
    r.router->setDrawSelectFrame(false);
    EXPECT_EQ(r.router->marker(), nullptr);
    click(r.router, pointCentre(0, 0));
    EXPECT_EQ(r.echo.reports.size(), 2);
}

TEST(Router, ItsMarkerResizesItInStepsAndReportsTheEnd)
{
    ShownRouter r(4, 4, QSize(76, 76));
    ASSERT_NE(r.router, nullptr);
    r.host.editMode = true;
    r.host.editorType = 6;
    r.host.gridStep = QPoint(2, 2);
    r.router->setDrawSelectFrame(true);
    KXERouterResizeMarker* marker = r.router->marker();
    ASSERT_NE(marker, nullptr);
    // Handle 7 sits at (75, 75) of the marker; drag it 40 pixels on.
    sendRouterMouse(marker, QEvent::MouseButtonPress, {78, 78});
    sendRouterMouse(marker, QEvent::MouseMove, {118, 118});
    // Forty pixels would make 116, a scale of about 1.53; the size settles on 1.5 x 76 = 114
    // instead.
    EXPECT_EQ(r.router->geometry(), QRect(10, 10, 114, 114));
    EXPECT_EQ(marker->geometry(), QRect(7, 7, 121, 121));
    EXPECT_FLOAT_EQ(r.router->scaleX(), 1.5f);
    sendRouterMouse(marker, QEvent::MouseButtonRelease, {118, 118});
    ASSERT_EQ(r.host.resizes.size(), 1);
    // The host hears of the drag once, at release, with the geometry before it and after it.
    EXPECT_EQ(r.host.resizes.at(0), std::make_pair(QRect(10, 10, 76, 76), QRect(10, 10, 114, 114)));
    r.router->showSizeHandle(false);
    EXPECT_FALSE(marker->isVisible());
    r.router->showSizeHandle(true);
    EXPECT_TRUE(marker->isVisible());
}

TEST(Router, ScaleFromTheDialogResizesAndDrawsLargerMarks)
{
    ShownRouter r(4, 4, QSize(76, 76));
    ASSERT_NE(r.router, nullptr);
    DialogScript script([](QDialog* d) {
        auto* dialog = qobject_cast<KXERouterPropertyDlg*>(d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        EXPECT_EQ(dialog->comboBoxScale->currentText(), "1.0");
        const int step = dialog->comboBoxScale->findText("2.0");
        dialog->comboBoxScale->setCurrentIndex(step);
        // setCurrentIndex does not emit activated, which Qt sends for a user's choice only, so the
        // script emits it itself.
        emit dialog->comboBoxScale->activated(step);
        dialog->pushButtonOK->click();
        return dialog->result();
    });
    r.value(0, 1);
    r.router->setProperty("propertyStatus", true);
    EXPECT_EQ(r.host.prepares, 1);
    EXPECT_EQ(r.router->geometry(), QRect(10, 10, 152, 152));
    ASSERT_EQ(r.host.changes.size(), 1);
    EXPECT_EQ(r.host.changes.at(0), QStringList{"size"});
    // Row 0's mark: an ellipse of 20 x 20 at (38, 38).
    const QImage image = r.image();
    // The mark covers pixels 38 to 57 both ways, twice the size at scale 1. Each edge is probed
    // near the middle of the ellipse, just inside and, on three sides, just outside.
    EXPECT_EQ(image.pixelColor(47, 38), kMark);
    EXPECT_EQ(image.pixelColor(47, 57), kMark);
    EXPECT_NE(image.pixelColor(47, 58), kMark);
    EXPECT_EQ(image.pixelColor(38, 47), kMark);
    EXPECT_NE(image.pixelColor(37, 47), kMark);
    EXPECT_EQ(image.pixelColor(57, 47), kMark);
    EXPECT_NE(image.pixelColor(58, 47), kMark);
}

TEST(Router, AScaleOfOneAcrossDrawsTheImageMarks)
{
    ShownRouter r(4, 4, QSize(76, 100));
    ASSERT_NE(r.router, nullptr);
    EXPECT_EQ(r.router->scaleX(), 1.0f);
    EXPECT_GT(r.router->scaleY(), 1.0f);
    r.value(0, 1);
    // The 10 x 10 image at (19, trunc(19 x 100 / 76)) = (19, 25).
    const QImage image = r.image();
    EXPECT_EQ(image.pixelColor(23, 25), kMark);
    // Rows 25 to 34 are the image's ten rows: the vertical scale moves the mark but does not
    // stretch it while the horizontal scale is 1.
    EXPECT_EQ(image.pixelColor(23, 34), kMark);
    EXPECT_NE(image.pixelColor(23, 35), kMark);
}

TEST(Router, HoverFollowsThePollAndGoesWithTheWindowsActivation)
{
    ShownRouter r;
    ASSERT_NE(r.router, nullptr);
    // A second window is needed to take the activation away from the form later on.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(r.form.get());
    ASSERT_TRUE(r.router->isActiveWindow());
    QCursor::setPos(r.router->mapToGlobal(pointCentre(1, 2)));
    tick(r.router);
    EXPECT_EQ(r.router->selIndex(), QPoint(1, 2));
    // The row and the column of the point, in every position.
    QImage image = r.image();
    for (const QPoint& p : {pointCentre(0, 2), pointCentre(4, 2), pointCentre(1, 0), pointCentre(1, 1)})
        EXPECT_EQ(image.pixelColor(p), kHover) << p.x() << "," << p.y();
    EXPECT_EQ(image.pixelColor(pointCentre(0, 0)), kPoint);
    // Not drawn in edit mode.
    r.host.editMode = true;
    EXPECT_EQ(r.image().pixelColor(pointCentre(0, 2)), kPoint);
    r.host.editMode = false;

    QApplication::setActiveWindow(&other);
    ASSERT_FALSE(r.router->isActiveWindow());
    tick(r.router);
    // Losing the activation removes the highlight from the picture, yet selIndex keeps its last
    // point, as the check after the next tick shows.
    EXPECT_EQ(r.image().pixelColor(pointCentre(0, 2)), kPoint);
    // Inactive, the poll does not follow the pointer.
    QCursor::setPos(r.router->mapToGlobal(pointCentre(3, 0)));
    tick(r.router);
    EXPECT_EQ(r.router->selIndex(), QPoint(1, 2));
    // Off the matrix the hover goes.
    QApplication::setActiveWindow(r.form.get());
    QCursor::setPos(r.router->mapToGlobal(QPoint(2, 2)));
    tick(r.router);
    EXPECT_EQ(r.router->selIndex(), QPoint(-1, -1));
}

TEST(Router, ValueStringsForColumnsItLacksAreIgnored)
{
    ShownRouter r;
    ASSERT_NE(r.router, nullptr);
    r.value(2, 3, 1);
    // Column 2 holds 3 with access 1 beforehand, so a wrongly accepted list would show either in
    // its data or role or in another column. The addresses name columns that are too large,
    // negative, not numeric or empty, and one names column 2 with a last number of 2.
    for (const QStringList& list :
         {QStringList{"_0_18_5_5_1_", "1", "", "0", "0"}, QStringList{"_0_18_5_-1_0_", "1", "", "0", "0"},
          QStringList{"_0_18_5_70000_0_", "1", "", "0", "0"}, QStringList{"_0_18_5_x_0_", "1", "", "0", "0"},
          QStringList{"_0_18_5__0_", "1", "", "0", "0"}, QStringList{"_0_18_5_2_2_", "1", "", "0", "0"},
          QStringList{"", "1"}, QStringList{}}) {
        SCOPED_TRACE(list.join(' ').toStdString());
        r.router->setProperty("valueString", list);
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(r.router->data(column), column == 2 ? 3 : 0);
    }
    EXPECT_EQ(r.router->role(2), 1);
    // A short list still names its column: the missing parts read 0.
    r.router->setProperty("valueString", QStringList{"_0_18_5_2_1_"});
    EXPECT_EQ(r.router->data(2), 0);
    EXPECT_EQ(r.router->role(2), 0);
    EXPECT_TRUE(r.router->property("valueString").toStringList().isEmpty());
}

TEST(Router, WithoutAnAddressNothingIsSent)
{
    // The matrix is built, so the press does hit a point; only the missing namedAddress keeps the
    // router silent.
    auto form = loadShapeForm(formElement("KXERouter", "router", QRect(0, 0, 90, 60),
                                          "<property name=\"cellNum\"><point><x>5</x><y>3</y></point></property>"));
    auto* router = form->findChild<KXERouter*>("router");
    ASSERT_NE(router, nullptr);
    RouterEcho echo;
    echo.attach(router);
    click(router, pointCentre(0, 0));
    EXPECT_TRUE(echo.reports.isEmpty());
}

#include "RouterTest.moc"
