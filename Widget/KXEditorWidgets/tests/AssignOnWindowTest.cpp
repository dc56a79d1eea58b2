// The assignment dialogs against a real editor window on the shipped document:
// the dialog forwards its requests to the edited control, which the window
// connected when it set the control up, and the window's answers build the
// tree.

#include "AssignDialog.h"
#include "AssignList.h"
#include "AssignProbe.h"
#include "window/WindowDocFixture.h"

#include <QPushButton>

namespace {

class AssignOnWindow : public WindowDocFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        prepare();
        startDocument();
        for (const QString& device : {kFormDev1, kFormDev2})
            ASSERT_EQ(insertDevice(device), S_OK);
    }
};

} // namespace

TEST_F(AssignOnWindow, TheDialogAsksTheWindowThroughTheEditedControl)
{
    CWidgetMng* window = openPanel("GroupGainPanel.ui");
    ASSERT_NE(window->formWidget(), nullptr);
    auto* probe = new AssignProbe(window->formWidget());
    window->setupWidget(probe);

    KXEPrmAssignDialog dialog(probe, nullptr, true);
    QObject::connect(&dialog, &KXEPrmAssignDialog::getCptList, probe, &AssignProbe::getCptList);
    QObject::connect(&dialog, &KXEPrmAssignDialog::getParameterList, probe, &AssignProbe::getParameterList);
    QObject::connect(&dialog, &KXEPrmAssignDialog::getID, probe, &AssignProbe::getID);

    // The window maps the form's registration numbers to component addresses.
    ASSERT_FALSE(window->addressMap().isEmpty());
    const QString number = window->addressMap().firstKey();
    QString id;
    emit dialog.getID(QStringLiteral("_%1_5_0_0_1_").arg(number), id);
    EXPECT_EQ(id, window->addressMap().value(number));
    EXPECT_TRUE(id.startsWith(kFormDev1) || id.startsWith(kFormDev2)) << id.toStdString();

    // The tree is what the window answers, and OK is there only with rows.
    QStringList components;
    window->getCptList(0, components);
    dialog.setCurrentItem(QStringLiteral("_%1_5_0_0_1_").arg(number));
    dialog.show();
    EXPECT_EQ(dialog.list()->topLevelItemCount() > 0, components.size() >= 4);
    EXPECT_EQ(dialog.okButton()->isEnabled(), dialog.list()->topLevelItemCount() > 0);
    dialog.hide();
}
