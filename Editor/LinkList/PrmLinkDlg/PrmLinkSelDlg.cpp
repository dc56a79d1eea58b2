/*
 * Offers the components or parameters of one link in a combo box and gives back the tree row
 * behind the chosen entry. setLinkItem fills the box and a map from entry index to row, and
 * selectedItem reads that map, so setLinkItem has to run first. The rows still belong to the tree
 * and must outlive their use here.
 */
#include "PrmLinkSelDlg.h"

#include "LinkTreeRow.h"

#include <QPushButton>
#include <QTreeWidgetItem>

namespace {

const QSize kFormSize(294, 100);

int kindOf(const QTreeWidgetItem* row)
{
    const auto* info = dynamic_cast<const LinkTreeRow*>(row);
    return info ? info->rowKind() : -1;
}

} // namespace

KXEPrmLinkSelDlg::KXEPrmLinkSelDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(kFormSize);
    // The form wires accept and reject; a signal is no slot it can name.
    connect(m_pPushButtonOK, &QPushButton::clicked, this, &KXEPrmLinkSelDlg::selectOK);
}

// Both lists are cleared first, so a row of an unsuitable kind leaves the box empty.
void KXEPrmLinkSelDlg::setLinkItem(QTreeWidgetItem* row)
{
    m_pComboBox->clear();
    m_itemByIndex.clear();
    const auto* info = dynamic_cast<const LinkTreeRow*>(row);
    if (!info)
        return;
    // The caption, instruction and label name the link concerned, so they are
    // set here for each row, not in the form.
    if (info->inCptTree()) {
        QTreeWidgetItem* link = nullptr;
        if (info->rowKind() == LinkTreeRow::KindLink)
            link = row;
        else if (info->rowKind() == LinkTreeRow::KindParameter && row->parent())
            link = row->parent()->parent();
        if (!link)
            return;
        for (int i = 0; i < link->childCount(); ++i) {
            QTreeWidgetItem* child = link->child(i);
            if (kindOf(child) != LinkTreeRow::KindComponent)
                continue;
            // count() is the index the next entry will get, so the map has to be filled before
            // addItem: the first row goes under 0.
            m_itemByIndex.insert(m_pComboBox->count(), child);
            m_pComboBox->addItem(child->text(0));
        }
        setWindowTitle(QStringLiteral("Local Component Link : ") + link->text(0));
        m_pTextLabelMsg->setText(QStringLiteral("Choose a component you want to align all with:"));
        m_pTextLabelTitle->setText(QStringLiteral("Component:"));
        return;
    }
    if (info->rowKind() != LinkTreeRow::KindLink)
        return;
    for (int i = 0; i < row->childCount(); ++i) {
        QTreeWidgetItem* component = row->child(i);
        for (int j = 0; j < component->childCount(); ++j) {
            QTreeWidgetItem* member = component->child(j);
            m_itemByIndex.insert(m_pComboBox->count(), member);
            m_pComboBox->addItem(component->text(0) + QStringLiteral(" : ") + member->text(0));
        }
    }
    setWindowTitle(QStringLiteral("Local Parameter Link : ") + row->text(0));
    m_pTextLabelMsg->setText(QStringLiteral("Choose a parameter you want to align all with:"));
    m_pTextLabelTitle->setText(QStringLiteral("Parameter:"));
}

QTreeWidgetItem* KXEPrmLinkSelDlg::selectedItem() const
{
    // An empty box has the index -1, which is not in the map, and gives null.
    return m_itemByIndex.value(m_pComboBox->currentIndex(), nullptr);
}
