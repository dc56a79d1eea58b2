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

TEST_F(AssignOnWindow, TheTreesShowTheDocumentsDevicesComponentsAndParameters)
{
    KXAreaInfo area;
    stringToGuid(kDocArea, area.record()->id);
    area.setName(QStringLiteral("Hall"));
    ASSERT_EQ(insertInWrite(DocGuid::Area, kDocArea, area.record(), sizeof(tagKXAREA)), S_OK);
    const QString dev3 = QStringLiteral("{D0000000-0000-4000-8000-000000000003}");
    KXDevInfo device;
    stringToGuid(dev3, device.record()->id);
    stringToGuid(kDocArea, device.record()->area);
    device.setLabel(QStringLiteral("Stage Left"));
    device.record()->desc = toWideString(QStringLiteral("TestAmp"));
    ASSERT_EQ(insertInWrite(DocGuid::Device, dev3, device.record(), sizeof(tagKXDEV)), S_OK);

    CWidgetMng* window = openPanel("GroupGainPanel.ui");
    ASSERT_NE(window->formWidget(), nullptr);
    auto* probe = new AssignProbe(window->formWidget());
    window->setupWidget(probe);
    KXEPrmAssignList list(window->formWidget(), "prm", 0);
    QObject::connect(&list, &KXEPrmAssignList::getCptList, probe, &AssignProbe::getCptList);
    QObject::connect(&list, &KXEPrmAssignList::getParameterList, probe, &AssignProbe::getParameterList);
    QObject::connect(&list, &KXEPrmAssignList::getID, probe, &AssignProbe::getID);
    list.fillList();
    const auto childTexts = [](QTreeWidgetItem* item) {
        QStringList texts;
        for (int i = 0; i < item->childCount(); ++i)
            texts << item->child(i)->text(0);
        return texts;
    };
    // The area's one device; its amplifier carries the device's label, so its
    // scene memories' components hang under the device.
    ASSERT_EQ(list.topLevelItemCount(), 1);
    QTreeWidgetItem* rack = list.topLevelItem(0);
    EXPECT_EQ(rack->text(0), "Stage Left");
    ASSERT_EQ(childTexts(rack), (QStringList{"Amp", "Out"}));
    QTreeWidgetItem* amp = rack->child(0);
    EXPECT_EQ(amp->childCount(), 0) << "parameters wait for an expansion";
    amp->setExpanded(true);
    const QStringList groups = childTexts(amp);
    EXPECT_EQ(groups.mid(groups.indexOf("DantePatch/0"), 8),
              (QStringList{"DantePatch/0", "DantePatch/1", "DantePatch/2", "DantePatch/3", "DantePatch/4",
                           "DantePatch/5", "DantePatch/6", "DantePatch/7"}))
        << "an element of eight rows gives a group per row, in number order";
    const int hpf = groups.indexOf("HPF/0");
    ASSERT_GE(hpf, 0) << groups.join(", ").toStdString();
    EXPECT_EQ(childTexts(amp->child(hpf)), QStringList{"HPF"});
    const AssignItemInfo* parameter = list.itemInfo(amp->child(hpf)->child(0));
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->kind, AssignItemInfo::Parameter);
    EXPECT_EQ(parameter->addresses, QStringList{ampOf(dev3) + "/1/1"});

    // An amplifier's own window lists what its device's area holds.
    tagKXAMP ampRecord{};
    CWidgetMng ampView(mng, ampOf(dev3), ampRecord, EDITOR_AMP_DETAIL);
    QStringList fromPanel;
    QStringList fromAmp;
    window->getCptList(2, fromPanel);
    ampView.getCptList(2, fromAmp);
    EXPECT_FALSE(fromAmp.isEmpty());
    EXPECT_EQ(fromAmp, fromPanel);
}
