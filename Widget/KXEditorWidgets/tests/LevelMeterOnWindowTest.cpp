// A wide level meter in a panel of a real editor window on the shipped
// document: the window sets it up and hears its property signals as it does
// for every control, opens its dialog on a double click in edit mode and
// marks what the dialog changed to be saved. The meter is built by this
// process's own catalogue, so the dialog runner that the test sets answers
// its level meter dialog.

#include "window/WindowDocFixture.h"

#include "ImageMeter.h"
#include "MetaDataBase.h"
#include "LevelMeterProperty.h"
#include "PropDlgHelper.h"
#include "WidgetCatalogue.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QSignalSpy>

#include <functional>

namespace {

class LevelMeterOnWindow : public WindowDocFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        prepare();
        startDocument();
        window = openPanel("ShapesPanel.ui");
        ASSERT_NE(window->formWidget(), nullptr);
        meter = qobject_cast<KXEWideLevelMeter*>(
            WidgetCatalogue::create(QStringLiteral("KXEWideLevelMeter"), window->formWidget(), "levelMeter"));
        ASSERT_NE(meter, nullptr);
        meter->setGeometry(QRect(20, 30, 4, 120));
        window->setupWidget(meter);
        window->setupWidgetProperties(meter);
        window->window()->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        setPropertyDialogRunner({});
        WindowDocFixture::TearDown();
    }
    // Answers the level meter dialog with what the user does to it.
    void answer(std::function<void(KXELevelMeterProperty&)> user, int result)
    {
        setPropertyDialogRunner([this, user, result](QDialog* d) {
            ++runs;
            auto* dialog = qobject_cast<KXELevelMeterProperty*>(d);
            EXPECT_NE(dialog, nullptr);
            if (dialog)
                user(*dialog);
            return result;
        });
    }
    static void pick(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    CWidgetMng* window = nullptr;
    KXEWideLevelMeter* meter = nullptr;
    int runs = 0;
};

} // namespace

TEST_F(LevelMeterOnWindow, AScaleOfWiderMarginsGrowsTheMeterToItsNewMinimum)
{
    QSignalSpy reports(meter, SIGNAL(propertiesChanged(QStringList)));
    QSignalSpy prepares(meter, SIGNAL(prepareProperty()));
    const int both4 = KXELevelMeterProperty::itemOfScaleType(KXEWideLevelMeter::Both4);
    answer([both4](KXELevelMeterProperty& d) { pick(d.comboBoxScaleType, both4); }, QDialog::Accepted);
    // The user's road: a double click on the meter of the panel in edit mode.
    mng->setEditMode(true);
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 60), meter->mapToGlobal(QPointF(2, 60)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(meter, &click);
    ASSERT_EQ(runs, 1);
    EXPECT_EQ(prepares.size(), 1);
    const QSize minimum = KXEWideLevelMeter::getMinSize(KXEWideLevelMeter::Both4, 60);
    EXPECT_EQ(meter->geometry(), QRect(QPoint(20, 30), minimum));
    EXPECT_EQ(meter->minimumSize(), minimum);
    EXPECT_EQ(meter->scaleType(), KXEWideLevelMeter::Both4);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.at(0).at(0).toStringList(), (QStringList{"size", "scaleType"}));
    EXPECT_TRUE(window->isModified());
    EXPECT_TRUE(MetaDataBase::changedProperties(meter).contains("scaleType"));
}

TEST_F(LevelMeterOnWindow, FewerSegmentsDropTheScaleAndCancelChangesNothing)
{
    meter->setScaleType(KXEWideLevelMeter::Left);
    meter->setGeometry(QRect(QPoint(20, 30), meter->getMinSize()));
    QSignalSpy reports(meter, SIGNAL(propertiesChanged(QStringList)));
    answer([](KXELevelMeterProperty& d) { pick(d.comboBoxSegment, 0); }, QDialog::Rejected);
    meter->setProperty("propertyStatus", true);
    EXPECT_EQ(meter->segmentNumber(), 60);
    EXPECT_EQ(meter->scaleType(), KXEWideLevelMeter::Left);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_FALSE(window->isModified());

    answer([](KXELevelMeterProperty& d) { pick(d.comboBoxSegment, 0); }, QDialog::Accepted);
    meter->setProperty("propertyStatus", true);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(meter->segmentNumber(), 2);
    EXPECT_EQ(meter->scaleType(), KXEWideLevelMeter::None);
    EXPECT_EQ(meter->minimumSize(), KXEWideLevelMeter::getMinSize(KXEWideLevelMeter::None, 2));
    EXPECT_EQ(meter->size(), KXEWideLevelMeter::getMinSize(KXEWideLevelMeter::Left, 60)) << "the size was not asked";
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.at(0).at(0).toStringList(), QStringList{"segmentNumber"});
}
