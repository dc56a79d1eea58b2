#include "AssignDialog.h"
#include "AssignHost.h"
#include "AssignList.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kDev = QStringLiteral("{D0000000-0000-4000-8000-000000000001}");
const QString kAmp = QStringLiteral("{A0000000-0000-4000-8000-000000000001}");
const QString kNull = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
const QString kCptA = kDev + "/" + kAmp + "/1/2";
const QString kCptB = kDev + "/" + kAmp + "/1/3";
const QString kCptHidden = kDev + "/" + kAmp + "/1/4";
const QString kCptDevice = kDev + "/" + kNull + "/2/1";

// Two components of one amplifier, an internal one, one of the device
// itself and one whose address names no device.
AssignHost* makeHost(QObject* parent)
{
    auto* host = new AssignHost;
    host->setParent(parent);
    host->components =
        QStringList{kCptB,  "Rack",  "Amp 1",      "Output",   kCptA,  "Rack", "Amp 1", "Input",          kCptHidden,
                    "Rack", "Amp 1", "_Internal",  kCptDevice, "Rack", "",     "Clock", "nodevice/x/1/1", "?",
                    "?",    "Lost",  "incomplete", "Rack"};
    host->parameters[kCptA] = QStringList{
        "0/1/3/0/5/2/4", "PEQ",  "Gain", "0/1/3/0/5/1/4",  "PEQ", "Gain",   "0/1/3/0/5/2/1",   "PEQ", "Gain",
        "0/1/3/0/5/1/1", "PEQ",  "Gain", "0/1/3/0/6/1/1",  "PEQ", "Gain",   "0/1/3/0/6/1/1",   "PEQ", "Q",
        "0/5/0/0/1/1/1", "HPF",  "Freq", "0/2/0/0/1/10/1", "PEQ", "Freq",   "0/10/0/0/1/10/1", "PEQ", "Freq",
        "0/4/0/0/1/1/1", "_Hid", "Freq", "0/4/0/0/2/1/1",  "HPF", "_Slope", "1/3/0/5/2/1/1",   "Dyn", "Ratio",
        "0/9/0/0/1/1/1", "Tail"};
    host->addressMap["7"] = kCptA;
    return host;
}

void connectHost(KXEPrmAssignList* list, AssignHost* host)
{
    QObject::connect(list, &KXEPrmAssignList::getCptList, host, &AssignHost::getCptList);
    QObject::connect(list, &KXEPrmAssignList::getParameterList, host, &AssignHost::getParameterList);
    QObject::connect(list, &KXEPrmAssignList::getID, host, &AssignHost::getID);
}

QStringList childTexts(QTreeWidgetItem* item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i) {
        if (!item->child(i)->isHidden())
            texts.append(item->child(i)->text(0));
    }
    return texts;
}

QTreeWidgetItem* childNamed(QTreeWidgetItem* item, const QString& text)
{
    for (int i = 0; i < item->childCount(); ++i) {
        if (item->child(i)->text(0) == text)
            return item->child(i);
    }
    return nullptr;
}

} // namespace

TEST(AssignList, BuildsOneDeviceAndAmplifierAndSortsEveryLevel)
{
    QWidget top;
    AssignHost* host = makeHost(&top);
    KXEPrmAssignList prm(&top, "prm", 0);
    connectHost(&prm, host);
    prm.fillList();
    EXPECT_EQ(host->cptRequests, QList<int>{0});
    ASSERT_EQ(prm.topLevelItemCount(), 1);
    QTreeWidgetItem* device = prm.topLevelItem(0);
    EXPECT_EQ(device->text(0), "Rack");
    EXPECT_TRUE(device->isExpanded());
    EXPECT_FALSE(device->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(childTexts(device), (QStringList{"Amp 1", "Clock"}));
    QTreeWidgetItem* amp = childNamed(device, "Amp 1");
    EXPECT_EQ(childTexts(amp), (QStringList{"Input", "Output"})) << "no row for \"_Internal\"";
    QTreeWidgetItem* input = childNamed(amp, "Input");
    EXPECT_EQ(input->childCount(), 0);
    EXPECT_EQ(input->data(0, AssignItemRole::Placeholder).toString(), "------");
    EXPECT_EQ(input->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_TRUE(host->parameterRequests.isEmpty()) << "parameters wait for an expansion";
    EXPECT_EQ(prm.itemInfo(amp)->addresses, QStringList{kCptB}) << "the first component that made the row";

    KXECptAssignList cpt(&top, "cpt", 1);
    connectHost(&cpt, host);
    cpt.fillList();
    EXPECT_EQ(host->cptRequests, (QList<int>{0, 1}));
    EXPECT_EQ(cpt.headerItem()->text(0), "Device / Amp / Component");
    amp = childNamed(cpt.topLevelItem(0), "Amp 1");
    EXPECT_EQ(childTexts(amp), (QStringList{"Input", "Output", "_Internal"}));
    EXPECT_TRUE(childNamed(amp, "Input")->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(childNamed(amp, "Input")->childCount(), 0);
}

TEST(AssignList, ExpandingLoadsParametersOnceInInstanceGroups)
{
    QWidget top;
    AssignHost* host = makeHost(&top);
    KXEPrmAssignList prm(&top, "prm", 0);
    connectHost(&prm, host);
    prm.fillList();
    QTreeWidgetItem* input = childNamed(childNamed(prm.topLevelItem(0), "Amp 1"), "Input");
    input->setExpanded(true);
    EXPECT_EQ(host->parameterRequests, QStringList{kCptA});
    EXPECT_EQ(childTexts(input), (QStringList{"Dyn", "HPF", "PEQ", "PEQ/1", "PEQ/1/3", "PEQ/2", "PEQ/3", "PEQ/10"}));
    // One row per label and key under one address: the later instances of the
    // key 0/1/3/0/5 leave their groups empty.
    EXPECT_EQ(childTexts(childNamed(input, "PEQ/1/3")), QStringList{"Gain"});
    EXPECT_EQ(childNamed(input, "PEQ/3")->childCount(), 0);
    EXPECT_EQ(childTexts(childNamed(input, "PEQ")), (QStringList{"Gain", "Q"}));
    EXPECT_EQ(childTexts(childNamed(input, "HPF")), QStringList{"Freq"}) << "\"_\" labels are not shown";
    const AssignItemInfo* gain = prm.itemInfo(childNamed(input, "PEQ/1/3")->child(0));
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->kind, AssignItemInfo::Parameter);
    EXPECT_EQ(gain->key, "0/1/3/0/5");
    EXPECT_EQ(gain->addresses, QStringList{kCptA});

    input->setExpanded(false);
    input->setExpanded(true);
    EXPECT_EQ(host->parameterRequests.size(), 1) << "no second getParameterList";
}

TEST(AssignList, GroupsSortByTheirInstanceNumbers)
{
    QTreeWidget tree;
    for (const char* label : {"PEQ/10", "PEQ/2", "HPF", "EQ/2/10", "EQ/2/3", "EQ/1/30"})
        new AssignGroupItem(&tree, QStringList{label});
    tree.sortItems(0, Qt::AscendingOrder);
    QStringList order;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        order.append(tree.topLevelItem(i)->text(0));
    EXPECT_EQ(order, (QStringList{"EQ/1/30", "EQ/2/3", "EQ/2/10", "HPF", "PEQ/2", "PEQ/10"}));
}

TEST(AssignList, SetCurrentItemSelectsOnlyWhileLoadingTheComponent)
{
    QWidget top;
    AssignHost* host = makeHost(&top);
    KXEPrmAssignList prm(&top, "prm", 0);
    connectHost(&prm, host);
    prm.fillList();
    prm.setCurrentItem(QString());
    prm.setCurrentItem("_8_1_3_0_5_2_"); // no component for 8
    EXPECT_TRUE(host->parameterRequests.isEmpty());
    QString cpt, key, label;
    EXPECT_FALSE(prm.selectedParameter(cpt, key, label)) << "nothing selected";

    prm.setCurrentItem("_7_1_3_0_5_2_");
    EXPECT_EQ(host->parameterRequests, QStringList{kCptA});
    ASSERT_TRUE(prm.selectedParameter(cpt, key, label));
    EXPECT_EQ(cpt, kCptA);
    EXPECT_EQ(key, "1/3/0/5/2");
    EXPECT_EQ(label, "Ratio");
    EXPECT_EQ(prm.currentItem()->text(0), "Ratio");
    EXPECT_TRUE(prm.currentItem()->parent()->parent()->isExpanded()) << "scrolled into view";
}

TEST(AssignList, OnlyTheCurrentSelectedRowOfItsKindIsChosen)
{
    QWidget top;
    AssignHost* host = makeHost(&top);
    KXEPrmAssignList prm(&top, "prm", 0);
    connectHost(&prm, host);
    prm.fillList();
    QTreeWidgetItem* input = childNamed(childNamed(prm.topLevelItem(0), "Amp 1"), "Input");
    input->setExpanded(true);
    prm.setCurrentItem("_7_1_3_0_5_2_");
    QString cpt, key, label;
    EXPECT_FALSE(prm.selectedParameter(cpt, key, label)) << "the component was loaded before: nothing selected";

    QSignalSpy chosen(&prm, &KXEPrmAssignList::selectionItem);
    QTreeWidgetItem* group = childNamed(input, "HPF");
    QTreeWidgetItem* freq = group->child(0);
    prm.checkSelectionItem(freq);
    EXPECT_EQ(chosen.size(), 0) << "not current";
    prm.setCurrentItem(freq);
    freq->setSelected(true);
    prm.checkSelectionItem(freq);
    EXPECT_EQ(chosen.size(), 1);
    prm.setCurrentItem(group);
    group->setSelected(true); // a group row cannot be selected
    prm.checkSelectionItem(group);
    prm.checkSelectionItem(nullptr);
    EXPECT_EQ(chosen.size(), 1);
    EXPECT_FALSE(prm.selectedParameter(cpt, key, label)) << "a group row is current";

    KXECptAssignList cptList(&top, "cpt", 1);
    connectHost(&cptList, host);
    cptList.fillList();
    QSignalSpy cptChosen(&cptList, &KXEPrmAssignList::selectionItem);
    cptList.setCurrentItem(kCptB);
    ASSERT_TRUE(cptList.selectedComponent(cpt, label));
    EXPECT_EQ(cpt, kCptB);
    EXPECT_EQ(label, "Output");
    cptList.checkSelectionItem(cptList.currentItem());
    EXPECT_EQ(cptChosen.size(), 1);
    cptList.setCurrentItem(cptList.topLevelItem(0));
    EXPECT_FALSE(cptList.selectedComponent(cpt, label)) << "a device row is not selectable";
}

TEST(AssignDialog, TheParameterDialogBuildsItsTreeOnce)
{
    QWidget top;
    AssignHost* host = makeHost(&top);
    host->parameters[kCptB] = QStringList{"0/7/0/0/1/1/1", "Out", "Level"};
    host->addressMap["8"] = kCptB;
    KXEPrmAssignDialog dialog(&top, nullptr, true);
    EXPECT_EQ(dialog.objectName(), "KXEPrmAssignDialog");
    EXPECT_EQ(dialog.windowTitle(), "Select Parameter");
    EXPECT_EQ(dialog.size(), QSize(395, 293));
    QObject::connect(&dialog, &KXEPrmAssignDialog::getCptList, host, &AssignHost::getCptList);
    QObject::connect(&dialog, &KXEPrmAssignDialog::getParameterList, host, &AssignHost::getParameterList);
    QObject::connect(&dialog, &KXEPrmAssignDialog::getID, host, &AssignHost::getID);

    dialog.setCurrentItem("_7_1_3_0_5_2_");
    EXPECT_TRUE(host->cptRequests.isEmpty()) << "nothing asked before the dialog opens";
    dialog.show();
    EXPECT_EQ(host->cptRequests, QList<int>{0});
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    QString cpt, key, label;
    ASSERT_TRUE(dialog.selectedParameter(cpt, key, label));
    EXPECT_EQ(QStringLiteral("%1/%2").arg(cpt, key), kCptA + "/1/3/0/5/2");
    dialog.hide();

    // Output's parameters are loaded now; choosing one of them later selects nothing.
    QTreeWidgetItem* output = childNamed(childNamed(dialog.list()->topLevelItem(0), "Amp 1"), "Output");
    output->setExpanded(true);
    dialog.list()->clearSelection();
    dialog.setCurrentItem("_8_0_7_0_0_1_");
    dialog.show();
    EXPECT_EQ(host->cptRequests, QList<int>{0}) << "the tree is not rebuilt";
    EXPECT_FALSE(dialog.selectedParameter(cpt, key, label));
}

TEST(AssignDialog, AnEmptyComponentListDisablesOkAndIsAskedAgain)
{
    AssignHost host;
    KXEPrmAssignDialog dialog;
    QObject::connect(&dialog, &KXEPrmAssignDialog::getCptList, &host, &AssignHost::getCptList);
    dialog.show();
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    dialog.hide();
    host.components = QStringList{kCptA, "Rack", "Amp 1", "Input"};
    dialog.show();
    EXPECT_EQ(host.cptRequests, (QList<int>{0, 0}));
    EXPECT_TRUE(dialog.okButton()->isEnabled());
}

TEST(AssignDialog, TheComponentDialogRebuildsAtEveryOpening)
{
    QWidget top;
    AssignHost* host = makeHost(&top);
    KXECptAssignDialog dialog(&top, "cptDialog");
    EXPECT_EQ(dialog.objectName(), "cptDialog");
    EXPECT_EQ(dialog.windowTitle(), "Select Component Editor");
    EXPECT_EQ(dialog.size(), QSize(395, 293));
    QObject::connect(&dialog, &KXECptAssignDialog::getCptList, host, &AssignHost::getCptList);
    dialog.setCurrentItem(kCptA);
    dialog.show();
    dialog.hide();
    dialog.show();
    EXPECT_EQ(host->cptRequests, (QList<int>{1, 1}));
    QString cpt, label;
    ASSERT_TRUE(dialog.selectedComponent(cpt, label));
    EXPECT_EQ(cpt, kCptA);
    EXPECT_EQ(label, "Input");
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
