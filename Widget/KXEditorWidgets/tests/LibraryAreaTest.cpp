/*
 * Presses points on a library strip and checks which of its two signals answers, which global
 * point it carries and how the strip looks while the handler runs. A second test asks the strip
 * for other sizes and expects each request to be ignored. Both tell drawn states apart by
 * comparing grabbed images.
 */
#include "ControlFixtures.h"
#include "LibraryArea.h"
#include "WidgetCatalogue.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>

// A press on either button asks the host with the press's global point; the
// button shows pressed while the host handles it and plain after.
TEST(LibraryArea, PressesOnTheButtonsAskTheHost)
{
    QWidget form;
    // Form and strip both sit off the origin, so a point reported in local or form coordinates
    // differs from the global one.
    form.move(40, 30);
    auto* area = new KXELibraryArea(&form, "library");
    area->move(10, 20);
    form.show();
    const QImage plain = area->grab().toImage();
    QList<int> pressedDuring;
    QList<QImage> picturesDuring;
    QList<QPoint> stores;
    QList<QPoint> loads;
    // The lambda runs inside the emit, before the press event returns, so the state and picture
    // are those of the held button.
    QObject::connect(area, &KXELibraryArea::storeLibrary, [&](QPoint at) {
        stores << at;
        pressedDuring << area->pressedArea();
        picturesDuring << area->grab().toImage();
    });
    QObject::connect(area, &KXELibraryArea::loadLibrary, [&](QPoint at) {
        loads << at;
        pressedDuring << area->pressedArea();
    });
    // The points probe the edges: (104, 23) still belongs to the store button, while x 107 falls
    // in the gap before the load button.
    const struct {
        QPoint at;
        int stores, loads;
    } cases[] = {{{50, 10}, 1, 0}, {{120, 10}, 0, 1}, {{10, 10}, 0, 0}, {{107, 10}, 0, 0}, {{104, 23}, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        stores.clear();
        loads.clear();
        sendMouse(area, QEvent::MouseButtonPress, Qt::RightButton, c.at);
        sendMouse(area, QEvent::MouseButtonRelease, Qt::RightButton, c.at);
        EXPECT_EQ(stores.size(), c.stores);
        EXPECT_EQ(loads.size(), c.loads);
        for (const QPoint& p : stores + loads)
            EXPECT_EQ(p, area->mapToGlobal(c.at));
        EXPECT_EQ(area->pressedArea(), -1);
    }
    // This list is not cleared between cases: the first, second and last points add 1, 2 and 1,
    // the silent ones nothing.
    EXPECT_EQ(pressedDuring, (QList<int>{1, 2, 1}));
    ASSERT_FALSE(picturesDuring.isEmpty());
    EXPECT_NE(picturesDuring.at(0), plain) << "the store button shows pressed";
    EXPECT_EQ(area->grab().toImage(), plain) << "and plain again after";
}

TEST(LibraryArea, KeepsItsPictureSizeWhateverAFormAsks)
{
    QWidget form;
    QWidget* area = WidgetCatalogue::create("KXELibraryArea", &form, "library");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->size(), QSize(173, 26));
    for (const QSize& asked : {QSize(300, 60), QSize(20, 10), QSize(173, 27)}) {
        area->resize(asked);
        EXPECT_EQ(area->size(), QSize(173, 26));
    }
    const QImage picture = area->grab().toImage();
    EXPECT_NE(picture.pixelColor(80, 12), picture.pixelColor(20, 12)) << "the buttons are drawn";
}
