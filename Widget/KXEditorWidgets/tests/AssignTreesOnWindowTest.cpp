// The assignment lists and dialogs answered by a real editor window on the
// shipped document, whose area holds one device of the list fixture's model
// "Assign-Lists": its scene memory's components "Filters" (every element
// shape labelled "PEQ"), "Chain" (eleven rows labelled "PEQ" and an
// element labelled "HPF") and "_Internal", and its signal path's "Speaker"
// and "_Internal", both with a form.

#include "AssignDialog.h"
#include "AssignList.h"
#include "AssignProbe.h"
#include "ListFixture.h"
#include "TreeRows.h"
#include "window/WindowDocFixture.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The components differ only in the two numbers after the amplifier part: 1/1 and 1/2 are in the
// scene memory, 3/1 is in the signal path. The constants are built from kRack, so they must stay
// below it.
const QString kRack = QStringLiteral("{D0000000-0000-4000-8000-000000000021}");
const QString kFilters = ampOf(kRack) + "/1/1";
const QString kChain = ampOf(kRack) + "/1/2";
const QString kSpeaker = ampOf(kRack) + "/3/1";

class AssignTreesOnWindow : public WindowDocFixture {
protected:
    // Leaves the area without a device. Each test calls addRack itself, because one of them needs
    // the empty area first. A fatal failure here keeps the test body from running.
    void SetUp() override
    {
        DocServerFixture::SetUp();
        prepare();
        QString error;
        // The model is installed before the document is started, and the speaker's form is written
        // before the panel is opened.
        ASSERT_TRUE(ListFixture::install(dir.filePath("app"), error)) << error.toStdString();
        startDocument();
        ASSERT_EQ(ListProject(list.get()).addArea(kDocArea, "Hall"), S_OK);
        const QString forms = CKXEditorMngCore::formsFolder() + ListFixture::kFormFolder + "/";
        ASSERT_TRUE(ListFixture::writeForm(forms + ListFixture::kSpeaker + ".ui"));
        // The panel's registration numbers 0 and 1 are "Filters" and "Chain".
        window = openPanel("AssignPanel.ui", kRack, kRack);
        ASSERT_NE(window->formWidget(), nullptr);
        // The form widget owns the probe. setupWidget connects the probe's requests to the window;
        // without it every forwarded request would come back unanswered.
        probe = new AssignProbe(window->formWidget());
        window->setupWidget(probe);
    }
    // A failed assertion in here leaves only this helper; the calling test goes on and fails at
    // its own checks.
    void addRack() { ASSERT_EQ(ListProject(list.get()).addDevice(kRack, kDocArea, "Rack", "Assign-Lists"), S_OK); }

    // Forwards the list's or dialog's requests to the edited control, as the
    // property dialogs do, and records them.
    template <class Asker>
    void connectAsker(Asker* asker)
    {
        // Signal to signal: the asker's reference argument passes through the probe to the window,
        // which fills it before the emit returns. The second connection only notes the type and
        // leaves the list alone.
        QObject::connect(asker, &Asker::getCptList, probe, &AssignProbe::getCptList);
        QObject::connect(asker, &Asker::getCptList, probe, [this](int type, QStringList&) { cptRequests << type; });
        // The component dialog is left out at compile time, so it need not have these two signals.
        // KXECptAssignList still takes this branch, since it inherits them from the parameter
        // list.
        if constexpr (!std::is_same_v<Asker, KXECptAssignDialog>) {
            QObject::connect(asker, &Asker::getParameterList, probe, &AssignProbe::getParameterList);
            QObject::connect(asker, &Asker::getParameterList, probe,
                             [this](QString id, QStringList&) { parameterRequests << id; });
            QObject::connect(asker, &Asker::getID, probe, &AssignProbe::getID);
        }
    }
    // A parameter list of the panel's area, built.
    std::unique_ptr<KXEPrmAssignList> builtList(QWidget* top, const char* name = "prm")
    {
        // The tree has both a Qt parent and a unique_ptr. Callers declare the parent widget first,
        // so the tree is destroyed before it and takes itself off the parent's child list; the
        // other order would delete it twice.
        auto tree = std::make_unique<KXEPrmAssignList>(top, name, 0);
        connectAsker(tree.get());
        tree->fillList();
        return tree;
    }
    static QTreeWidgetItem* component(KXEPrmAssignList& tree, const char* label)
    {
        // Looks below the first device only, which is enough for the single rack, and returns null
        // for an empty tree.
        return tree.topLevelItemCount() ? childNamed(tree.topLevelItem(0), QString::fromLatin1(label)) : nullptr;
    }
    // The group row that holds the parameter row of `key`.
    static QString groupOf(KXEPrmAssignList& tree, QTreeWidgetItem* cpt, const QString& key)
    {
        for (int g = 0; g < cpt->childCount(); ++g) {
            for (int p = 0; p < cpt->child(g)->childCount(); ++p) {
                const AssignItemInfo* info = tree.itemInfo(cpt->child(g)->child(p));
                if (info && info->key == key)
                    return cpt->child(g)->text(0);
            }
        }
        return QStringLiteral("<none>");
    }

    CWidgetMng* window = nullptr;
    AssignProbe* probe = nullptr;
    QList<int> cptRequests;
    QStringList parameterRequests;
};

} // namespace

TEST_F(AssignTreesOnWindow, TheTreesShowTheDevicesComponentsButNoInternalOnes)
{
    addRack();
    QWidget top;
    const auto tree = builtList(&top);
    KXEPrmAssignList& prm = *tree;
    EXPECT_EQ(cptRequests, QList<int>{0});
    // One device for both components; its amplifier has the null identifier,
    // so the components hang under the device.
    ASSERT_EQ(prm.topLevelItemCount(), 1);
    QTreeWidgetItem* rack = prm.topLevelItem(0);
    EXPECT_EQ(rack->text(0), "Rack");
    EXPECT_TRUE(rack->isExpanded());
    EXPECT_FALSE(rack->flags() & Qt::ItemIsSelectable);
    // "Filters" came first in the window's answer, so the device row carries its address even
    // though "Chain" is sorted above it.
    EXPECT_EQ(prm.itemInfo(rack)->addresses, QStringList{kFilters}) << "the first component that made the row";
    EXPECT_EQ(childTexts(rack), (QStringList{"Chain", "Filters"})) << "no row for \"_Internal\"";
    QTreeWidgetItem* filters = childNamed(rack, "Filters");
    EXPECT_EQ(filters->childCount(), 0);
    EXPECT_EQ(filters->data(0, AssignItemRole::Placeholder).toString(), "------");
    EXPECT_EQ(filters->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_FALSE(filters->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(parameterRequests.isEmpty()) << "parameters wait for an expansion";

    KXECptAssignList cpt(&top, "cpt", 1);
    connectAsker(&cpt);
    cpt.fillList();
    // The number is the last constructor argument, handed on with the request: 0 asks for the
    // scene memory's components, 1 for those of the signal path that have a form.
    EXPECT_EQ(cptRequests, (QList<int>{0, 1}));
    EXPECT_EQ(cpt.headerItem()->text(0), "Device / Amp / Component");
    ASSERT_EQ(cpt.topLevelItemCount(), 1);
    rack = cpt.topLevelItem(0);
    // The same label "_Internal" that the parameter list leaves out is offered here.
    EXPECT_EQ(childTexts(rack), (QStringList{"Speaker", "_Internal"})) << "the signal path's components with a form";
    EXPECT_TRUE(childNamed(rack, "Speaker")->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(childNamed(rack, "Speaker")->childCount(), 0);
}

TEST_F(AssignTreesOnWindow, ExpandingLoadsParametersOnceInInstanceGroups)
{
    addRack();
    QWidget top;
    const auto tree = builtList(&top);
    KXEPrmAssignList& prm = *tree;
    QTreeWidgetItem* filters = component(prm, "Filters");
    ASSERT_NE(filters, nullptr);
    filters->setExpanded(true);
    EXPECT_EQ(parameterRequests, QStringList{kFilters});
    // A group per instance as the element's shape gives it: 2 by 4, 1 by 4,
    // 2 by 1 and 1 by 1, all labelled "PEQ".
    EXPECT_EQ(groupOf(prm, filters, "4/1/3/1/0"), "PEQ/1/3");
    // The second and third numbers of a key are row and column. Only a dimension larger than one
    // appears in the name: 5/0/3/1/0 belongs to the 1 by 4 element, so its row 0 is dropped and
    // column 3 gives "PEQ/3".
    EXPECT_EQ(groupOf(prm, filters, "5/0/3/1/0"), "PEQ/3");
    EXPECT_EQ(groupOf(prm, filters, "1/1/0/1/0"), "PEQ/1");
    EXPECT_EQ(groupOf(prm, filters, "3/0/0/1/0"), "PEQ");
    // The thirteen groups are one plain "PEQ", eight with row and column from the 2 by 4 element,
    // and "PEQ/0" to "PEQ/3" from the 1 by 4 element, of which the 2 by 1 element shares the first
    // two.
    EXPECT_EQ(childTexts(filters), (QStringList{"PEQ", "PEQ/0", "PEQ/0/0", "PEQ/0/1", "PEQ/0/2", "PEQ/0/3", "PEQ/1",
                                                "PEQ/1/0", "PEQ/1/1", "PEQ/1/2", "PEQ/1/3", "PEQ/2", "PEQ/3"}))
        << "no group of a \"_\" label or element";
    // Row 1 of the 2 by 1 element and column 1 of the 1 by 4 one share a
    // group; "_Hidden" is not offered.
    EXPECT_EQ(childTexts(childNamed(filters, "PEQ/1")), (QStringList{"Gain", "Level", "Muted", "Spare"}))
        << childTexts(childNamed(filters, "PEQ/1")).join(", ").toStdString();
    const AssignItemInfo* gain = prm.itemInfo(childNamed(filters, "PEQ/1/3")->child(0));
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->kind, AssignItemInfo::Parameter);
    EXPECT_EQ(gain->addresses, QStringList{kFilters});

    filters->setExpanded(false);
    // The second expansion finds the rows already there, so the request count stays at one.
    filters->setExpanded(true);
    EXPECT_EQ(parameterRequests.size(), 1) << "no second getParameterList";
}

TEST_F(AssignTreesOnWindow, GroupsSortByTheirInstanceNumbers)
{
    addRack();
    QWidget top;
    const auto tree = builtList(&top);
    KXEPrmAssignList& prm = *tree;
    QTreeWidgetItem* chain = component(prm, "Chain");
    ASSERT_NE(chain, nullptr);
    chain->setExpanded(true);
    // Eleven rows are needed to reach "PEQ/10", the first name that a text comparison would
    // misplace, right after "PEQ/1".
    EXPECT_EQ(childTexts(chain), (QStringList{"HPF", "PEQ/0", "PEQ/1", "PEQ/2", "PEQ/3", "PEQ/4", "PEQ/5", "PEQ/6",
                                              "PEQ/7", "PEQ/8", "PEQ/9", "PEQ/10"}));
}

TEST_F(AssignTreesOnWindow, SetCurrentItemSelectsOnlyWhileLoadingTheComponent)
{
    addRack();
    QWidget top;
    const auto tree = builtList(&top);
    KXEPrmAssignList& prm = *tree;
    prm.setCurrentItem(QString());
    // The first number of such an address is a registration number of the panel, which getID turns
    // into a component address. For an unknown number no component is found, so no parameters are
    // requested.
    prm.setCurrentItem("_8_4_1_3_1_0_"); // the panel has no component 8
    EXPECT_TRUE(parameterRequests.isEmpty());
    QString cpt, key, label;
    EXPECT_FALSE(prm.selectedParameter(cpt, key, label)) << "nothing selected";

    // Registration number 0 is "Filters" and the remaining numbers form the key 4/1/3/1/0. The
    // list loads the component by itself here; nobody has expanded it.
    prm.setCurrentItem("_0_4_1_3_1_0_");
    EXPECT_EQ(parameterRequests, QStringList{kFilters});
    ASSERT_TRUE(prm.selectedParameter(cpt, key, label));
    EXPECT_EQ(cpt, kFilters);
    EXPECT_EQ(key, "4/1/3/1/0");
    EXPECT_EQ(label, "Gain");
    EXPECT_EQ(prm.currentItem()->parent()->text(0), "PEQ/1/3");
    EXPECT_TRUE(prm.currentItem()->parent()->parent()->isExpanded()) << "scrolled into view";

    // Chain loaded before: nothing selected.
    const auto other = builtList(&top, "other");
    // A fresh list is used because the first one already has a selected row, which would hide
    // whether this call selects anything.
    component(*other, "Chain")->setExpanded(true);
    // Number 1 resolves to "Chain", but its rows were loaded by the expansion above. The selection
    // is made during loading, so this call leaves none.
    other->setCurrentItem("_1_6_2_0_1_0_");
    EXPECT_FALSE(other->selectedParameter(cpt, key, label)) << "the component was loaded before";
}

TEST_F(AssignTreesOnWindow, OnlyTheCurrentSelectedRowOfItsKindIsChosen)
{
    addRack();
    QWidget top;
    const auto tree = builtList(&top);
    KXEPrmAssignList& prm = *tree;
    QTreeWidgetItem* chain = component(prm, "Chain");
    chain->setExpanded(true);
    QSignalSpy chosen(&prm, &KXEPrmAssignList::selectionItem);
    QTreeWidgetItem* group = childNamed(chain, "HPF");
    ASSERT_NE(group, nullptr);
    QTreeWidgetItem* freq = group->child(0);
    // The row exists and is a parameter, yet it is neither current nor selected, so the check must
    // stay silent.
    prm.checkSelectionItem(freq);
    EXPECT_EQ(chosen.size(), 0) << "not current";
    prm.setCurrentItem(freq);
    freq->setSelected(true);
    prm.checkSelectionItem(freq);
    EXPECT_EQ(chosen.size(), 1);
    QString cpt, key, label;
    ASSERT_TRUE(prm.selectedParameter(cpt, key, label));
    // Component address and key are separate results; joined by a slash they name the parameter in
    // full.
    EXPECT_EQ(QStringLiteral("%1/%2 %3").arg(cpt, key, label), kChain + "/3/0/0/1/0 Freq");
    prm.setCurrentItem(group);
    // The group lacks the selectable flag, so this call has no effect. The group is then current
    // but not selected, and "HPF" must not be reported as a parameter.
    group->setSelected(true); // a group row cannot be selected
    prm.checkSelectionItem(group);
    // Null is accepted and ignored.
    prm.checkSelectionItem(nullptr);
    EXPECT_EQ(chosen.size(), 1);
    EXPECT_FALSE(prm.selectedParameter(cpt, key, label)) << "a group row is current";

    KXECptAssignList cptList(&top, "cpt", 1);
    connectAsker(&cptList);
    cptList.fillList();
    QSignalSpy cptChosen(&cptList, &KXEPrmAssignList::selectionItem);
    // The component list takes a whole component address here, not the underscore form with a
    // registration number.
    cptList.setCurrentItem(kSpeaker);
    ASSERT_TRUE(cptList.selectedComponent(cpt, label));
    EXPECT_EQ(cpt, kSpeaker);
    EXPECT_EQ(label, "Speaker");
    cptList.checkSelectionItem(cptList.currentItem());
    EXPECT_EQ(cptChosen.size(), 1);
    // The device row becomes current, and the earlier choice of "Speaker" no longer counts.
    cptList.setCurrentItem(cptList.topLevelItem(0));
    EXPECT_FALSE(cptList.selectedComponent(cpt, label)) << "a device row is not selectable";
}

TEST_F(AssignTreesOnWindow, TheParameterDialogBuildsItsTreeOnce)
{
    addRack();
    KXEPrmAssignDialog dialog(window->formWidget(), nullptr, true);
    // With a null name the dialog takes its class name as object name; a given name is used as it
    // is, as "cptDialog" shows further down.
    EXPECT_EQ(dialog.objectName(), "KXEPrmAssignDialog");
    EXPECT_EQ(dialog.windowTitle(), "Select Parameter");
    EXPECT_EQ(dialog.size(), QSize(395, 293));
    connectAsker(&dialog);

    // The dialog only remembers the address here. The tree is built when it opens, and the
    // remembered row is selected during that load.
    dialog.setCurrentItem("_0_4_1_3_1_0_");
    EXPECT_TRUE(cptRequests.isEmpty()) << "nothing asked before the dialog opens";
    dialog.show();
    EXPECT_EQ(cptRequests, QList<int>{0});
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    QString cpt, key, label;
    ASSERT_TRUE(dialog.selectedParameter(cpt, key, label));
    EXPECT_EQ(QStringLiteral("%1/%2").arg(cpt, key), kFilters + "/4/1/3/1/0");
    dialog.hide();

    // Chain's parameters are loaded now; choosing one of them later selects nothing.
    QTreeWidgetItem* chain = childNamed(dialog.list()->topLevelItem(0), "Chain");
    ASSERT_NE(chain, nullptr);
    chain->setExpanded(true);
    // Drops the choice left from the first opening. Otherwise selectedParameter could still
    // succeed with the old row and the last check would say nothing about the new address.
    dialog.list()->clearSelection();
    dialog.setCurrentItem("_1_6_2_0_1_0_");
    dialog.show();
    // The tree had rows after the first opening, so showing the dialog again asks nothing and
    // keeps the loaded parameters.
    EXPECT_EQ(cptRequests, QList<int>{0}) << "the tree is not rebuilt";
    EXPECT_FALSE(dialog.selectedParameter(cpt, key, label));
}

TEST_F(AssignTreesOnWindow, AnEmptyComponentListDisablesOkAndIsAskedAgain)
{
    KXEPrmAssignDialog dialog(window->formWidget());
    connectAsker(&dialog);
    dialog.show();
    EXPECT_EQ(dialog.list()->topLevelItemCount(), 0) << "the area holds no device yet";
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    dialog.hide();
    addRack();
    // An empty tree does not count as built, so the next opening asks again and picks up the
    // device added in between. Once there are rows, OK is enabled as well.
    dialog.show();
    EXPECT_EQ(cptRequests, (QList<int>{0, 0}));
    EXPECT_TRUE(dialog.okButton()->isEnabled());
}

TEST_F(AssignTreesOnWindow, TheComponentDialogRebuildsAtEveryOpening)
{
    addRack();
    KXECptAssignDialog dialog(window->formWidget(), "cptDialog");
    EXPECT_EQ(dialog.objectName(), "cptDialog");
    EXPECT_EQ(dialog.windowTitle(), "Select Component Editor");
    EXPECT_EQ(dialog.size(), QSize(395, 293));
    connectAsker(&dialog);
    dialog.setCurrentItem(kSpeaker);
    dialog.show();
    dialog.hide();
    // The address was set once, before the first opening. The rebuild discards the old rows, so
    // the dialog has to apply the address again for "Speaker" to be selected below.
    dialog.show();
    EXPECT_EQ(cptRequests, (QList<int>{1, 1}));
    QString cpt, label;
    ASSERT_TRUE(dialog.selectedComponent(cpt, label));
    EXPECT_EQ(cpt, kSpeaker);
    EXPECT_EQ(label, "Speaker");
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    // A disabled button would ignore the click, so the accepted result also depends on the rebuilt
    // tree having rows.
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
