// The source choice of a local link, filled from link trees the tests build.

#include "FormTexts.h"
#include "LinkTreeRow.h"
#include "PrmLinkSelDlg.h"
#include "TestPaths.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

// Feeds the source dialog with rows that are plain tree items and also answer the LinkTreeRow
// questions about kind and tree, which is all the dialog learns of them beyond text and position.
// A test hands a row to setLinkItem, reads the combo box through entries and checks that
// selectedItem gives back the very row behind the chosen entry.
class Row : public QTreeWidgetItem, public LinkTreeRow {
public:
    Row(QTreeWidget* tree, int kind, bool cpt, const QString& text) : QTreeWidgetItem(tree), m_kind(kind), m_cpt(cpt)
    {
        setText(0, text);
    }
    Row(QTreeWidgetItem* parent, int kind, bool cpt, const QString& text)
        : QTreeWidgetItem(parent), m_kind(kind), m_cpt(cpt)
    {
        setText(0, text);
    }
    int rowKind() const override { return m_kind; }
    bool inCptTree() const override { return m_cpt; }

private:
    int m_kind;
    bool m_cpt;
};

QStringList entries(const KXEPrmLinkSelDlg& dialog)
{
    const auto* box = dialog.findChild<QComboBox*>("m_pComboBox");
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// A parameter link of two components with two members each.
struct ParameterTree {
    ParameterTree()
    {
        link = new Row(&tree, LinkTreeRow::KindLink, false, "Mains");
        for (const char* component : {"EQ", "Delay"}) {
            // The tree owns every row; the members list only keeps pointers, in the order the
            // dialog should list them.
            auto* c = new Row(link, LinkTreeRow::KindComponent, false, component);
            for (const char* member : {"Gain", "Freq"})
                members << new Row(c, LinkTreeRow::KindParameter, false, member);
        }
    }
    QTreeWidget tree;
    Row* link;
    QList<Row*> members;
};

TEST(LinkSourceDialog, AParameterLinkListsEachMemberAfterItsComponent)
{
    ParameterTree t;
    KXEPrmLinkSelDlg dialog;
    EXPECT_TRUE(textsAreTheForms(dialog, formTexts<Ui::KXEPrmLinkSelDlg>(), {}));
    dialog.setLinkItem(t.link);
    EXPECT_EQ(entries(dialog), (QStringList{"EQ : Gain", "EQ : Freq", "Delay : Gain", "Delay : Freq"}));
    EXPECT_EQ(dialog.windowTitle(), "Local Parameter Link : Mains");
    EXPECT_EQ(dialog.findChild<QLabel*>("m_pTextLabelTitle")->text(), "Parameter:");
    // Index 2 is the third entry, Delay : Gain, which is the third member made.
    dialog.findChild<QComboBox*>("m_pComboBox")->setCurrentIndex(2);
    EXPECT_EQ(dialog.selectedItem(), t.members[2]);

    QSignalSpy chosen(&dialog, &KXEPrmLinkSelDlg::selectOK);
    dialog.show();
    // Saving an image doesn't create missing folders, so the path is made first.
    QDir().mkpath(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR));
    dialog.grab().save(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR) + "/PrmLinkSelDlg.png");
    dialog.findChild<QPushButton*>("m_pPushButtonOK")->click();
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(LinkSourceDialog, AComponentLinkListsItsComponentsFromAParameterRow)
{
    QTreeWidget tree;
    auto* link = new Row(&tree, LinkTreeRow::KindLink, true, "Link3");
    auto* group = new Row(link, LinkTreeRow::KindGroup, true, "Parameter");
    auto* parameter = new Row(group, LinkTreeRow::KindParameter, true, "Gain");
    auto* a = new Row(link, LinkTreeRow::KindComponent, true, "EQ A");
    // A device row between the two components: entry 1 must still mean EQ B, so the index can't be
    // taken as the child's position.
    new Row(link, LinkTreeRow::KindDevice, true, "Amp rack");
    auto* b = new Row(link, LinkTreeRow::KindComponent, true, "EQ B");

    ParameterTree earlier;
    KXEPrmLinkSelDlg dialog;
    // Fills four entries first, which the next call has to replace and not extend.
    dialog.setLinkItem(earlier.link);
    // The dialog climbs from the parameter over its group to the link.
    dialog.setLinkItem(parameter);
    EXPECT_EQ(entries(dialog), (QStringList{"EQ A", "EQ B"}));
    EXPECT_EQ(dialog.windowTitle(), "Local Component Link : Link3");
    EXPECT_EQ(dialog.findChild<QLabel*>("m_pTextLabelMsg")->text(), "Choose a component you want to align all with:");
    dialog.findChild<QComboBox*>("m_pComboBox")->setCurrentIndex(1);
    EXPECT_EQ(dialog.selectedItem(), b);
    // Setting a link again puts the choice back on the first component, although the second was
    // chosen before.
    dialog.setLinkItem(link);
    EXPECT_EQ(dialog.selectedItem(), a);

    // A row of another kind empties the list and keeps the texts.
    dialog.setLinkItem(group);
    EXPECT_EQ(entries(dialog), QStringList());
    EXPECT_EQ(dialog.selectedItem(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Local Component Link : Link3");
    // A null row is accepted and leaves nothing selected.
    dialog.setLinkItem(nullptr);
    EXPECT_EQ(dialog.selectedItem(), nullptr);
}

} // namespace
