#include "BoxPropertyDlg.h"
#include "LinePropertyDlg.h"
#include "ShapeFixtures.h"

#include <gtest/gtest.h>

#include <QPointer>

// The shape closed while its property dialog runs (its form closed by the
// editor): the dialog goes with it, and the opening returns as cancelled,
// touching neither the shape nor the dialog again.
TEST(PropertyOwnerGone, EveryShapesOpeningReturnsAsCancelledWhenTheShapeGoesInTheLoop)
{
    for (const char* className : {"KXEColorFrame", "KXEColorEllipse", "KXEColorBox", "KXEColorLine"}) {
        SCOPED_TRACE(className);
        const std::unique_ptr<QWidget> form =
            loadShapeForm(formElement(className, "shape", QRect(10, 10, 100, 50), {}));
        ASSERT_TRUE(form);
        QPointer<QWidget> shape = form->findChild<QWidget*>("shape");
        ASSERT_TRUE(shape);
        ShapeHost host;
        host.attach(shape);
        QPointer<QDialog> seen;
        DialogScript script([&](QDialog* dialog) {
            seen = dialog;
            delete shape.data();
            return int(QDialog::Accepted);
        });
        shape->setProperty("propertyStatus", true);
        EXPECT_EQ(script.runs, 1);
        EXPECT_TRUE(shape.isNull());
        EXPECT_TRUE(seen.isNull());
        EXPECT_TRUE(host.changes.isEmpty());
    }
}
