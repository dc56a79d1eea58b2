// The assignment lists with answers no editor window gives: amplifiers with
// identifiers of their own, entries without a device or cut short, one
// parameter listed twice under one address and labels beginning with "_"
// (the window leaves those out itself). The trees, the selection rules and the
// dialogs on a real window are in AssignTreesOnWindowTest.cpp.

#include "AssignHost.h"
#include "AssignList.h"
#include "TreeRows.h"

#include <gtest/gtest.h>

namespace {

// Component addresses here read device/amplifier/number/number. A and B share one device and one
// amplifier, so their rows land under the same amplifier. The address with the null amplifier
// hangs straight under the device, as "Clock" does beside "Amp 1".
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
    // The parent owns the host, so it lives as long as the test's top widget and no test deletes
    // it.
    auto* host = new AssignHost;
    host->setParent(parent);
    // Entries come in fours: address, device label, amplifier label, component label. B stands
    // before A on purpose, so that sorting and "first component wins" give different answers. The
    // last entry stops after two strings and must not yield a row or a read past the end.
    host->components =
        QStringList{kCptB,  "Rack",  "Amp 1",      "Output",   kCptA,  "Rack", "Amp 1", "Input",          kCptHidden,
                    "Rack", "Amp 1", "_Internal",  kCptDevice, "Rack", "",     "Clock", "nodevice/x/1/1", "?",
                    "?",    "Lost",  "incomplete", "Rack"};
    // Entries come in threes: path, group label, parameter label. The first five numbers of the
    // path are the key, the last two the rows and columns of the element. Only a dimension above 1
    // adds its index to the group: 0/1/3/0/5/2/4 gives "PEQ/1/3", with 1/4 at the end "PEQ/3",
    // with 2/1 "PEQ/1" and with 1/1 plain "PEQ". The last entry lacks its third string.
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
    // The signals carry their answer in a reference argument. Sender and host live in one thread,
    // so the slot runs inside the emit and the list is filled when the emit returns.
    QObject::connect(list, &KXEPrmAssignList::getCptList, host, &AssignHost::getCptList);
    QObject::connect(list, &KXEPrmAssignList::getParameterList, host, &AssignHost::getParameterList);
    QObject::connect(list, &KXEPrmAssignList::getID, host, &AssignHost::getID);
}

} // namespace

TEST(AssignList, AmplifierRowsAndEntriesWithoutADevice)
{
    QWidget top;
    AssignHost* host = makeHost(&top);
    KXEPrmAssignList prm(&top, "prm", 0);
    connectHost(&prm, host);
    prm.fillList();
    EXPECT_EQ(host->cptRequests, QList<int>{0});
    // "Lost" has no device in its address and the last entry is cut short, so neither adds a
    // top-level row.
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
    // The amplifier row keeps the address of "Output", which came first in the host's answer,
    // although "Input" is sorted above it.
    EXPECT_EQ(prm.itemInfo(amp)->addresses, QStringList{kCptB}) << "the first component that made the row";

    KXECptAssignList cpt(&top, "cpt", 1);
    connectHost(&cpt, host);
    cpt.fillList();
    EXPECT_EQ(host->cptRequests, (QList<int>{0, 1}));
    EXPECT_EQ(cpt.headerItem()->text(0), "Device / Amp / Component");
    amp = childNamed(cpt.topLevelItem(0), "Amp 1");
    // The component list keeps "_Internal", which the parameter list above drops from the same
    // answer.
    EXPECT_EQ(childTexts(amp), (QStringList{"Input", "Output", "_Internal"}));
    EXPECT_TRUE(childNamed(amp, "Input")->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(childNamed(amp, "Input")->childCount(), 0);
}

TEST(AssignList, OneRowPerLabelAndKeyAndNoInternalLabels)
{
    QWidget top;
    AssignHost* host = makeHost(&top);
    KXEPrmAssignList prm(&top, "prm", 0);
    connectHost(&prm, host);
    prm.fillList();
    QTreeWidgetItem* input = childNamed(childNamed(prm.topLevelItem(0), "Amp 1"), "Input");
    // Expanding is what triggers the load; until then the row has only its placeholder data and no
    // children.
    input->setExpanded(true);
    EXPECT_EQ(host->parameterRequests, QStringList{kCptA});
    EXPECT_EQ(childTexts(input), (QStringList{"Dyn", "HPF", "PEQ", "PEQ/1", "PEQ/1/3", "PEQ/2", "PEQ/3", "PEQ/10"}));
    // One row per label and key under one address: the later instances of the
    // key 0/1/3/0/5 leave their groups empty.
    EXPECT_EQ(childTexts(childNamed(input, "PEQ/1/3")), QStringList{"Gain"});
    EXPECT_EQ(childNamed(input, "PEQ/3")->childCount(), 0);
    // "Gain" and "Q" have the same key, 0/1/3/0/6, but different labels, so both get a row.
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
    // The labels go in unsorted. A plain text comparison would put "EQ/2/10" before "EQ/2/3" and
    // "PEQ/10" before "PEQ/2".
    for (const char* label : {"PEQ/10", "PEQ/2", "HPF", "EQ/2/10", "EQ/2/3", "EQ/1/30"})
        new AssignGroupItem(&tree, QStringList{label});
    tree.sortItems(0, Qt::AscendingOrder);
    QStringList order;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        order.append(tree.topLevelItem(i)->text(0));
    EXPECT_EQ(order, (QStringList{"EQ/1/30", "EQ/2/3", "EQ/2/10", "HPF", "PEQ/2", "PEQ/10"}));
}
